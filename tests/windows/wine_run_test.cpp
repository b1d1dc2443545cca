// The cross-built calculator under Wine, its entries in a file and no
// console: the closing wait must end at once, and the output must be the
// Linux program's, but for CR LF line ends. Without a standard input or
// output at all, it ends as well. On a console that nobody types at, as a
// CI runner gives it, its wait does not end.

#include "program/program_process.h"
#include "support/dialogue_texts.h"
#include "support/unattended_runs.h"
#include "windows/key_wait_watch_file.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Generous, as Wine starts slowly on a busy machine; a wait that hung would
// still be caught.
constexpr auto runLimit = 60s;

class WindowsProgramWithoutConsole : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(WindowsProgramWithoutConsole, WritesTheLinuxScreenWithCrLfAndExitsZero)
{
    const CommandRun run = runWithoutTerminal(GetParam().input, wineCommand(windowsCalculator()), runLimit);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the wait did not end";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_TRUE(allLineEndsAreCrLf(run.output)) << run.output;
    EXPECT_EQ(GetParam().screen, foldLineEnds(run.output));
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsProgramWithoutConsole, ::testing::ValuesIn(unattendedRuns()),
                         UnattendedCaseName());

// No descriptor 0: no entries, every field keeps its starting value, and a
// read that fails is not made again and again.
TEST(WindowsProgramWithoutStandardInput, WritesTheScreenOfNoEntriesAndExitsZero)
{
    Plumbing plumbing;
    plumbing.entries = EntriesFrom::closed;
    const CommandRun run = runWithoutTerminal("", wineCommand(windowsCalculator()), runLimit, plumbing);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the failed read went on";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(dialogue_texts::unechoedScreen("0", "nan"), foldLineEnds(run.output));
}

// No descriptor 1: nothing can be written, and a write that fails is not
// made again and again.
TEST(WindowsProgramWithoutStandardOutput, ExitsZero)
{
    Plumbing plumbing;
    plumbing.output = OutputTo::closed;
    const CommandRun run =
        runWithoutTerminal(dialogue_texts::exampleInput(), wineCommand(windowsCalculator()), runLimit, plumbing);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the failed write went on";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
}

// As a CI runner starts a step on Windows: on a console of its own with no
// window (tools/windows-launch.cpp --hidden-console), which nobody types at.
// The closing wait takes keys from that console, and so would wait for
// ever: tools/try-windows-archive starts the program with no console for
// that (package.TryWindowsArchiveInAHiddenConsole).
TEST(WindowsProgramInAHiddenConsole, ItsClosingWaitTakesKeysThere)
{
    KeyWaitWatchFile watch;
    Command command = wineCommand(windowsLaunch(), watch.environment());
    command.insert(command.end(), {"--hidden-console", windowsPath(windowsWatchedCalculator())});
    BackgroundProcess program(command);
    watch.waitUntilStarted(wineStartLimit);
    EXPECT_TRUE(watch.waitUntilTakesKeys(runLimit)) << "the wait found no console: " << watch.contents();
    EXPECT_TRUE(program.running());
}

} // namespace
