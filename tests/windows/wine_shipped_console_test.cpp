// The calculator as it is shipped (vexlar-calc.exe, the program of the win64
// zip, with no watch of its key wait) in Wine's terminal console, driven by
// the console driver (console_driver.h), which sees from outside the program
// when its closing wait takes keys: the wait discards what was typed before
// it, lets events that are no key press go by, ends at one key press or at
// a Ctrl+C event from another program, and puts the console's input mode
// back.

#include "program/program_process.h"
#include "windows/console_driver.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Generous, as Wine starts slowly on a busy machine; the driver's own
// deadlines (60 s for the wait to begin, 20 s for the program to end after
// the key) come first, and the test's time-out (120 s) after.
constexpr auto runLimit = 90s;

struct DriverCase {
    const char* name;
    const char* scenario;
};

void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShippedCalculatorInConsole : public ::testing::TestWithParam<DriverCase> {};

TEST_P(ShippedCalculatorInConsole, EndsAsItShouldWithTheConsoleModeRestored)
{
    Command command = wineCommand(windowsConsoleDriver());
    command.push_back(GetParam().scenario);
    command.push_back(windowsPath(windowsCalculator()));
    TerminalSession session(command);
    // Wine's console draws blanks as cursor moves: compared without them.
    const auto shows = [](const std::string& shown, const char* text) {
        return visibleCharacters(shown).find(visibleCharacters(text)) != std::string::npos;
    };
    ASSERT_TRUE(session.waitForScreen(
        [&](const std::string& shown) {
            return shows(shown, console_driver::failed) || shows(shown, console_driver::endedWithStatus);
        },
        runLimit))
        << "the driver said nothing:\n" << session.screen();
    EXPECT_FALSE(shows(session.screen(), console_driver::failed)) << session.screen();
    const ProcessEnd end = session.waitForEnd(runLimit);
    ASSERT_TRUE(end.finished) << "the driver did not end";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus) << session.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ShippedCalculatorInConsole,
    ::testing::Values(DriverCase{"KeyTypedBeforeTheWaitThenOneKey", console_driver::typedAheadThenKey},
                      DriverCase{"EventsThatAreNoKeyPressThenOneKey", console_driver::noPressesThenKey},
                      DriverCase{"CtrlCEvent", console_driver::ctrlC}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

} // namespace
