// Whether a run of terminal bytes is one whole key: the bytes of each key of
// the closing wait's table (support/closing_wait_keys.h), and runs that are
// cut short or broken.

#include "keyboard/key_sequence.h"
#include "support/closing_wait_keys.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexlar;

namespace {

class CompletesKey : public ::testing::TestWithParam<closing_wait_keys::Key> {};

// Every byte of the key is needed, and no byte more: each shorter run is not
// yet the whole key, and the whole run is: the wait takes it whole, leaving
// none of it behind for the shell.
TEST_P(CompletesKey, ExactlyAtTheKeysLastByte)
{
    const std::string& bytes = GetParam().terminalBytes;
    if (bytes == "\x1b") {
        // Escape sends only ESC, which begins the other keys' sequences too:
        // it waits for what may follow, and the wait tells it from a
        // sequence by the silence after it.
        EXPECT_FALSE(completesKey(bytes));
        return;
    }
    for (std::size_t length = 1; length < bytes.size(); ++length)
        EXPECT_FALSE(completesKey(bytes.substr(0, length))) << "after " << length << " bytes";
    EXPECT_TRUE(completesKey(bytes));
}

INSTANTIATE_TEST_SUITE_P(Keys, CompletesKey, ::testing::ValuesIn(closing_wait_keys::terminalKeys()),
                         closing_wait_keys::caseName<::testing::TestParamInfo<closing_wait_keys::Key>>);

// A terminal sends bytes only for keys that end the wait: the keys that yield
// nothing alone (Shift, Ctrl, the lock keys) send none. The terminal suites
// rely on it and have no case of a key that leaves the wait going.
TEST(TerminalKeys, EveryKeyATerminalSendsEndsTheWait)
{
    for (const closing_wait_keys::Key& key : closing_wait_keys::terminalKeys())
        EXPECT_TRUE(key.endsTheWait) << key.name << " has terminal bytes but leaves the wait going";
}

TEST(CompletesKeyMalformed, EndsInsteadOfWaitingForever)
{
    // A broken multi-byte character ends at the byte that cannot continue it.
    EXPECT_TRUE(completesKey("\xc3q"));
    // A control sequence cut by a control byte ends there.
    EXPECT_TRUE(completesKey("\x1b[1\x03"));
    // However a run goes on, it is cut at 32 bytes, the longest key: what
    // follows is the shell's.
    EXPECT_FALSE(completesKey(std::string(31, '\x1b')));
    EXPECT_TRUE(completesKey(std::string(32, '\x1b')));
    EXPECT_FALSE(completesKey("\x1b[" + std::string(29, '1')));
    EXPECT_TRUE(completesKey("\x1b[" + std::string(30, '1')));
}

} // namespace
