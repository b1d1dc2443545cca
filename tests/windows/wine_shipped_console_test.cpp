// The calculator as it is shipped (vexlar-calc.exe, the program of the win64
// zip, with no watch of its key wait) in Wine's terminal console, driven by
// the console driver (console_driver.h), which sees from outside the program
// when its closing wait takes keys: the wait discards what was typed before
// it, lets events that are no key press go by, ends at one key press with
// status 0 or at a Ctrl+C event from another program as the system ends any
// process at one, and puts the console's input mode back.

#include "program/program_process.h"
#include "support/set_up_failure.h"
#include "windows/console_driver.h"
#include "windows/wine_process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// From the driver's start to its verdict: generous, as Wine is slow on a
// busy machine; the driver's own deadlines (60 s for the wait to begin, 20 s
// for the program to end after the key) come first.
constexpr auto runLimit = 90s;

struct DriverCase {
    const char* name;
    const char* scenario;
    // The program's exit code; none where it must be the reference process's
    // (console_driver::ctrlC).
    std::optional<unsigned long> exitCode;
};

void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << c.name;
}

// Wine's console draws blanks as cursor moves: compared without them.
bool shows(const std::string& shown, const char* text)
{
    return visibleCharacters(shown).find(visibleCharacters(text)) != std::string::npos;
}

// The decimal number that the screen shows right after `label`; none when
// it shows no such line.
std::optional<unsigned long> numberAfter(const std::string& shown, const char* label)
{
    const std::string visible = visibleCharacters(shown);
    const std::string wanted = visibleCharacters(label);
    const std::size_t at = visible.find(wanted);
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t end = at + wanted.size();
    while (end < visible.size() && std::isdigit(static_cast<unsigned char>(visible[end])))
        ++end;
    if (end == at + wanted.size())
        return std::nullopt;
    return std::stoul(visible.substr(at + wanted.size(), end - at - wanted.size()));
}

class ShippedCalculatorInConsole : public ::testing::TestWithParam<DriverCase> {};

TEST_P(ShippedCalculatorInConsole, EndsAsItShouldWithTheConsoleModeRestored)
{
    Command command = wineCommand(windowsConsoleDriver());
    command.push_back(GetParam().scenario);
    command.push_back(windowsPath(windowsCalculator()));
    TerminalSession session(command);
    if (!session.waitForScreen([](const std::string& shown) { return shows(shown, console_driver::started); },
                               wineStartLimit))
        failSetUpBecause(wineDidNotStart("the console driver", wineStartLimit) + ":\n" + session.screen());
    ASSERT_TRUE(session.waitForScreen(
        [&](const std::string& shown) {
            return shows(shown, console_driver::failed) || shows(shown, console_driver::endedWithStatus);
        },
        runLimit))
        << "the driver said nothing:\n"
        << session.screen();
    EXPECT_FALSE(shows(session.screen(), console_driver::failed)) << session.screen();
    const ProcessEnd end = session.waitForEnd(runLimit);
    ASSERT_TRUE(end.finished) << "the driver did not end";
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(0, end.exitStatus) << session.screen();

    const std::optional<unsigned long> status =
        numberAfter(session.screen(), console_driver::endedWithStatus);
    ASSERT_TRUE(status) << "no exit code of the program:\n" << session.screen();
    if (GetParam().exitCode) {
        EXPECT_EQ(*GetParam().exitCode, *status) << session.screen();
    } else {
        const std::optional<unsigned long> reference =
            numberAfter(session.screen(), console_driver::referenceEndedWithStatus);
        ASSERT_TRUE(reference) << "no exit code of the reference process:\n" << session.screen();
        EXPECT_EQ(*reference, *status) << "the program did not end as the system ends a process at Ctrl+C";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ShippedCalculatorInConsole,
    ::testing::Values(DriverCase{"KeyTypedBeforeTheWaitThenOneKey", console_driver::typedAheadThenKey, 0},
                      DriverCase{"EventsThatAreNoKeyPressThenOneKey", console_driver::noPressesThenKey, 0},
                      DriverCase{"CtrlCEvent", console_driver::ctrlC, std::nullopt}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

} // namespace
