#include "keyboard/key_sequence.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexlar;

namespace {

struct KeyCase {
    const char* name;
    std::string bytes; // everything one key press sends
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompletesKey : public ::testing::TestWithParam<KeyCase> {};

// Every byte of the key is needed, and no byte more: each shorter run is not
// yet the whole key, and the whole run is.
TEST_P(CompletesKey, ExactlyAtTheKeysLastByte)
{
    const std::string& bytes = GetParam().bytes;
    for (std::size_t length = 1; length < bytes.size(); ++length)
        EXPECT_FALSE(completesKey(bytes.substr(0, length))) << "after " << length << " bytes";
    EXPECT_TRUE(completesKey(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CompletesKey,
    ::testing::Values(
        KeyCase{"Letter", "q"}, KeyCase{"Enter", "\r"}, KeyCase{"Space", " "}, KeyCase{"Tab", "\t"},
        KeyCase{"Backspace", "\x7f"}, KeyCase{"CtrlC", "\x03"}, KeyCase{"CtrlBackslash", "\x1c"},
        KeyCase{"TwoByteCharacter", "\xc3\xa9"}, KeyCase{"ThreeByteCharacter", "\xe2\x82\xac"},
        KeyCase{"FourByteCharacter", "\xf0\x9f\x98\x80"}, KeyCase{"F1", "\x1bOP"}, KeyCase{"F4", "\x1bOS"},
        KeyCase{"F5", "\x1b[15~"}, KeyCase{"F12", "\x1b[24~"}, KeyCase{"LinuxConsoleF1", "\x1b[[A"},
        KeyCase{"ArrowUp", "\x1b[A"}, KeyCase{"ApplicationArrowLeft", "\x1bOD"},
        KeyCase{"CtrlArrowRight", "\x1b[1;5C"}, KeyCase{"Home", "\x1b[H"}, KeyCase{"End", "\x1b[4~"},
        KeyCase{"PageUp", "\x1b[5~"}, KeyCase{"PageDown", "\x1b[6~"}, KeyCase{"Insert", "\x1b[2~"},
        KeyCase{"Delete", "\x1b[3~"}, KeyCase{"ShiftF5", "\x1b[15;2~"}, KeyCase{"AltLetter", "\x1bq"},
        KeyCase{"AltArrowRxvt", "\x1b\x1b[A"}, KeyCase{"AltTwoByteCharacter", "\x1b\xc3\xa9"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(CompletesKeyEscape, AloneWaitsForWhatMayFollow)
{
    // Escape itself sends only ESC; the wait tells it from a sequence by the
    // silence after it.
    EXPECT_FALSE(completesKey("\x1b"));
}

TEST(CompletesKeyMalformed, EndsInsteadOfWaitingForever)
{
    // A broken multi-byte character ends at the byte that cannot continue it.
    EXPECT_TRUE(completesKey("\xc3q"));
    // A control sequence cut by a control byte ends there.
    EXPECT_TRUE(completesKey("\x1b[1\x03"));
    // However a run goes on, it is cut at the longest key length.
    EXPECT_FALSE(completesKey(std::string(longestKeySequence - 1, '\x1b')));
    EXPECT_TRUE(completesKey(std::string(longestKeySequence, '\x1b')));
    EXPECT_TRUE(completesKey("\x1b[" + std::string(longestKeySequence, '1')));
}

} // namespace
