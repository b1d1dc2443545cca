// The plain CMake way (cmake -S . -B build, cmake --build build, ctest) with
// the generator that `make` did not use, in a clean copy of the sources: the
// product configures, builds and has its tests run, and the program it makes
// writes the worked example's screen.

#include "program/program_process.h"
#include "support/dialogue_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

TEST(PlainCMakeWay, BuildsTheProductWithTheOtherGenerator)
{
    const std::string work = VEXLAR_PORTABILITY_WORK_DIR;
    const CommandRun build = runWithoutTerminal(
        "", {"/bin/sh", VEXLAR_PORTABILITY_SCRIPT, VEXLAR_SOURCE_DIR, work, VEXLAR_OTHER_GENERATOR},
        std::chrono::minutes(10));
    ASSERT_TRUE(succeeded(build)) << build.output;

    const CommandRun run =
        runWithoutTerminal(dialogue_texts::exampleInput(), {work + "/copy/build/vexlar-calc"});
    EXPECT_EQ(dialogue_texts::unechoedScreen("15", "14.999"), run.output);
    EXPECT_TRUE(succeeded(run));
}
