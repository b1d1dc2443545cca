// The cross-built calculator under Wine, its entries in a file and no
// console: the closing wait must end at once, and the output must be the
// Linux program's, but for CR LF line ends.

#include "program_process.h"
#include "unattended_runs.h"
#include "wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Generous, as Wine starts slowly on a busy machine; a wait that hung would
// still be caught.
constexpr auto runLimit = 60s;

// Every LF is the second byte of a CR LF, and no CR stands alone.
bool allLineEndsAreCrLf(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (crlf)
            ++i;
        else if (text[i] == '\r' || text[i] == '\n')
            return false;
    }
    return true;
}

class WindowsProgramWithoutConsole : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(WindowsProgramWithoutConsole, WritesTheLinuxScreenWithCrLfAndExitsZero)
{
    const UnattendedRun run =
        runWithoutTerminal(GetParam().input, wineCommand(windowsCalculator()), runLimit);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the wait did not end";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_TRUE(allLineEndsAreCrLf(run.output)) << run.output;
    EXPECT_EQ(GetParam().screen, foldLineEnds(run.output));
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsProgramWithoutConsole, ::testing::ValuesIn(unattendedRuns()),
                         UnattendedCaseName());

} // namespace
