// Options given to make with CMAKE_FLAGS reach CMake whenever they change,
// in a folder configured before, and are gone again once dropped.

#include "program/program_process.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(ChangedCmakeFlags, ReconfigureTheBuildEachTime)
{
    const CommandRun builds =
        runWithoutTerminal("", {"/bin/sh", VEXLAR_FLAGS_SCRIPT, VEXLAR_SOURCE_DIR, VEXLAR_FLAGS_WORK_DIR},
                           std::chrono::minutes(10));
    ASSERT_TRUE(builds.end.exited) << builds.output;
    EXPECT_EQ(0, builds.end.exitStatus) << builds.output;
}
