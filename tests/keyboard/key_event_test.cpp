#include "keyboard/key_event.h"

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

namespace vk = virtual_key;

// Virtual keys of character keys, as the console reports them.
constexpr std::uint16_t letterQ = 'Q';
constexpr std::uint16_t letterC = 'C';
constexpr std::uint16_t digit7 = '7';
constexpr std::uint16_t enter = 0x0D;
constexpr std::uint16_t space = 0x20;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t backspace = 0x08;
constexpr std::uint16_t comma = 0xBC;
constexpr std::uint16_t f13 = 0x7C;
constexpr std::uint16_t printScreen = 0x2C; // between the arrows and Insert

INSTANTIATE_TEST_SUITE_P(CharacterKeys, EndsKeyWait,
                         ::testing::Values(EventCase{"Letter", press(letterQ, 'q'), true},
                                           EventCase{"ShiftedLetter", press(letterQ, 'Q'), true},
                                           EventCase{"Digit", press(digit7, '7'), true},
                                           EventCase{"Punctuation", press(comma, ','), true},
                                           EventCase{"Enter", press(enter, '\r'), true},
                                           EventCase{"Escape", press(vk::escape, '\x1b'), true},
                                           EventCase{"Space", press(space, ' '), true},
                                           EventCase{"Tab", press(tab, '\t'), true},
                                           EventCase{"Backspace", press(backspace, '\b'), true},
                                           // With processed input off, Ctrl+C is the C key yielding ETX.
                                           EventCase{"CtrlC", press(letterC, '\x03'), true},
                                           // The 2 key of a French keyboard: a character beyond ASCII.
                                           EventCase{"AccentedLetter", press('2', '\xe9'), true},
                                           // Num Lock on: the keypad yields digits and a point.
                                           EventCase{"Keypad0NumLockOn", press(vk::numpad0, '0'), true},
                                           EventCase{"KeypadPointNumLockOn", press(vk::decimal, '.'), true}),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                             return std::string(info.param.name);
                         });

// Escape counts by its key too: Wine's terminal console hands it over without
// its character.
INSTANTIATE_TEST_SUITE_P(
    KeysThatCountWithoutCharacter, EndsKeyWait,
    ::testing::Values(
        EventCase{"EscapeWithoutCharacter", press(vk::escape), true}, EventCase{"F1", press(vk::f1), true},
        EventCase{"F5", press(vk::f1 + 4), true}, EventCase{"F12", press(vk::f12), true},
        EventCase{"ArrowLeft", press(vk::left), true}, EventCase{"ArrowUp", press(vk::up), true},
        EventCase{"ArrowRight", press(vk::right), true}, EventCase{"ArrowDown", press(vk::down), true},
        EventCase{"Home", press(vk::home), true}, EventCase{"End", press(vk::end), true},
        EventCase{"PageUp", press(vk::pageUp), true}, EventCase{"PageDown", press(vk::pageDown), true},
        EventCase{"Insert", press(vk::insert), true}, EventCase{"Delete", press(vk::del), true}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    KeysThatDoNotCount, EndsKeyWait,
    ::testing::Values(
        EventCase{"ShiftAlone", press(vk::shift), false}, EventCase{"CtrlAlone", press(vk::control), false},
        EventCase{"AltAlone", press(vk::alt), false}, EventCase{"CapsLockAlone", press(vk::capsLock), false},
        EventCase{"NumLockAlone", press(vk::numLock), false},
        EventCase{"ScrollLockAlone", press(vk::scrollLock), false},
        // Keypad 5 with Num Lock off is neither a cursor key nor a character.
        EventCase{"Keypad5NumLockOff", press(vk::clear), false},
        // Keys next to the ranges that count.
        EventCase{"F13", press(f13), false},
        EventCase{"KeypadSlashWithoutCharacter", press(vk::f1 - 1), false},
        EventCase{"SpaceWithoutCharacter", press(vk::pageUp - 1), false},
        EventCase{"PrintScreen", press(printScreen), false}, EventCase{"Help", press(vk::del + 1), false},
        EventCase{"UnassignedBeforeEscape", press(vk::escape - 1), false},
        EventCase{"ImeConvert", press(vk::escape + 1), false},
        // A dead key, or a letter with no character, on its own.
        EventCase{"LetterWithoutCharacter", press(letterQ), false}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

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
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
