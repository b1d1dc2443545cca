// The cross-built calculator under Wine, its entries in a file and no
// console: the closing wait must end at once, and the output must be the
// Linux program's, but for CR LF line ends.

#include "dialogue_texts.h"
#include "program_process.h"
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

struct UnattendedCase {
    const char* name;
    std::string input;
    std::string screen; // as the Linux program writes it
};

void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

class WindowsProgramWithoutConsole : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(WindowsProgramWithoutConsole, WritesTheLinuxScreenWithCrLfAndExitsZero)
{
    const UnattendedRun run = runWithoutTerminal(GetParam().input, wineCommand(windowsCalculator()), runLimit);
    ASSERT_TRUE(run.end.finished) << "still running after the time limit: the wait did not end";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_TRUE(allLineEndsAreCrLf(run.output)) << run.output;
    EXPECT_EQ(GetParam().screen, foldLineEnds(run.output));
}

using dialogue_texts::unechoedScreen;

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowsProgramWithoutConsole,
    ::testing::Values(
        UnattendedCase{"WorkedExample", dialogue_texts::exampleInput(), unechoedScreen("15", "14.999")},
        // Windows line ends in the file are blanks like any other.
        UnattendedCase{"WorkedExampleWithCrLf", "3\r\n1\r\n2\r\n2\r\n.5\r\n300\r\n100\r\n2\r\n1\r\n",
                       unechoedScreen("15", "14.999")},
        // foreigners 0, the rest as they start: 0 required, 0 / 0 percent.
        UnattendedCase{"BadFirstEntry", "x\n1\n2\n2\n.5\n300\n100\n2\n1\n", unechoedScreen("0", "nan")},
        // (3 + 2) * 2 * 1 * (1 / 1) = 10; garrison and distance stay 0.
        UnattendedCase{"InputRunsOutAfterFourEntries", "3\n1\n2\n2\n", unechoedScreen("10", "nan")},
        UnattendedCase{"EmptyInput", "", unechoedScreen("0", "nan")},
        // The Windows C runtime spells these its own way; the build must not.
        UnattendedCase{"OwnCultureZero", "3 1 2 2 .5 300 0 2 1\n", unechoedScreen("inf", "inf")},
        UnattendedCase{"DistanceZero", "3 1 2 2 .5 300 100 2 0\n", unechoedScreen("15", "-inf")},
        // Scientific notation, whose exponent that runtime pads to three digits.
        UnattendedCase{"LargeFigures", "1000000 0 500000 2 1 3 1 0 1\n", unechoedScreen("9e+06", "9e+06")},
        // Octal and hexadecimal entries, and whole numbers beyond 32 bits.
        UnattendedCase{"EntryBasesAndLimits", "03 0x1 02 2 .5 0x12C 0144 2 1\n", unechoedScreen("15", "14.999")},
        UnattendedCase{"Clamped", "99999999999 0 0 1 1 1 1 0 1\n", unechoedScreen("2.14748e+09", "2.14748e+09")}),
    [](const ::testing::TestParamInfo<UnattendedCase>& info) { return std::string(info.param.name); });

} // namespace
