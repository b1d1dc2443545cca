// A newcomer's first `make build`: in a clean copy of the sources, on a
// machine without any test tool, the product configures and builds alone and
// the program it makes writes the worked example's screen.

#include "program/program_process.h"
#include "support/dialogue_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

TEST(ProductAlone, BuildsWithoutTestToolsAndRunsTheWorkedExample)
{
    const std::string work = VEXLAR_SETUP_WORK_DIR;
    const CommandRun build = runWithoutTerminal("", {"/bin/sh", VEXLAR_SETUP_SCRIPT, VEXLAR_SOURCE_DIR, work},
                                                std::chrono::minutes(5));
    ASSERT_TRUE(build.end.exited) << build.output;
    ASSERT_EQ(0, build.end.exitStatus) << build.output;

    const CommandRun run =
        runWithoutTerminal(dialogue_texts::exampleInput(), {work + "/copy/build/vexlar-calc"});
    EXPECT_EQ(dialogue_texts::unechoedScreen("15", "14.999"), run.output);
    EXPECT_TRUE(run.end.exited);
    EXPECT_EQ(0, run.end.exitStatus);
}
