// The closing wait's decision on a Windows console's key events: each key of
// the closing wait's table (support/closing_wait_keys.h) as a console
// reports it, and the events around them that are no key press.

#include "keyboard/key_event.h"
#include "support/closing_wait_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace vexlar;

namespace {

struct EventCase {
    const char* name;
    ConsoleInputEvent event;
    bool endsWait;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

// A key going down, yielding `character` ('\0' for none).
ConsoleInputEvent press(std::uint16_t key, char character = '\0')
{
    return ConsoleInputEvent{true, true, key, character};
}

// The same key coming back up.
ConsoleInputEvent release(std::uint16_t key, char character = '\0')
{
    return ConsoleInputEvent{true, false, key, character};
}

// A mouse, focus, window-size or menu event: none has key fields.
ConsoleInputEvent notAKey()
{
    return ConsoleInputEvent{false, false, 0, '\0'};
}

class EndsKeyWait : public ::testing::TestWithParam<EventCase> {};

TEST_P(EndsKeyWait, DecidesByPressCharacterAndKey)
{
    EXPECT_EQ(GetParam().endsWait, endsKeyWait(GetParam().event));
}

class EndsKeyWaitForKey : public ::testing::TestWithParam<closing_wait_keys::Key> {};

// Each key of the closing wait's table, pressed as a Windows console reports
// it: it ends the wait as the table says.
TEST_P(EndsKeyWaitForKey, AsTheTableSays)
{
    const closing_wait_keys::Key& key = GetParam();
    EXPECT_EQ(key.endsTheWait, endsKeyWait(press(key.console.virtualKey, key.console.character)));
    // Its release never does.
    EXPECT_FALSE(endsKeyWait(release(key.console.virtualKey, key.console.character)));
}

INSTANTIATE_TEST_SUITE_P(Keys, EndsKeyWaitForKey, ::testing::ValuesIn(closing_wait_keys::consoleKeys()),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

namespace vk = virtual_key;

// Virtual keys of character keys, as the console reports them.
constexpr std::uint16_t letterQ = 'Q';
constexpr std::uint16_t enter = 0x0D;

// Key events that are no key of a keyboard as a console reports it, next
// to the ranges and characters that count.
INSTANTIATE_TEST_SUITE_P(
    EventsNextToTheKeys, EndsKeyWait,
    ::testing::Values(
        // Escape counts by its key too: Wine's terminal console hands it over
        // without its character.
        EventCase{"EscapeWithoutCharacter", press(vk::escape), true},
        EventCase{"KeypadSlashWithoutCharacter", press(vk::f1 - 1), false},
        EventCase{"SpaceWithoutCharacter", press(vk::pageUp - 1), false},
        EventCase{"UnassignedBeforeEscape", press(vk::escape - 1), false},
        // A dead key, or a letter with no character, on its own.
        EventCase{"LetterWithoutCharacter", press(letterQ), false}),
    [](const ::testing::TestParamInfo<EventCase>& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(ReleasesAndOtherEvents, EndsKeyWait,
                         ::testing::Values(EventCase{"LetterReleased", release(letterQ, 'q'), false},
                                           EventCase{"EnterReleased", release(enter, '\r'), false},
                                           EventCase{"F1Released", release(vk::f1), false},
                                           EventCase{"EscapeReleased", release(vk::escape), false},
                                           EventCase{"ArrowUpReleased", release(vk::up), false},
                                           EventCase{"NotAKeyEvent", notAKey(), false},
                                           // Fields left over in a non-key record do not make it a key.
                                           EventCase{"NotAKeyEventWithKeyFields",
                                                     ConsoleInputEvent{false, true, vk::f1, 'q'}, false}),
                         [](const ::testing::TestParamInfo<EventCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
