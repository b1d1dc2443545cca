// Inputs far larger than the entry buffer, built on the fly in a temporary
// file: the entries must be read exactly as from a short file, with the
// stream's buffer and the program's memory staying as they are.

#include "support/dialogue_texts.h"
#include "program/command_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// A file in the temporary folder, removed when the test is done.
class TemporaryInput {
public:
    TemporaryInput()
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vexlar-input-XXXXXX";
        descriptor_ = ::mkstemp(path_.data());
    }
    ~TemporaryInput()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            ::unlink(path_.c_str());
        }
    }
    TemporaryInput(const TemporaryInput&) = delete;
    TemporaryInput& operator=(const TemporaryInput&) = delete;

    // Appends `text`, `times` times over; false when the file cannot hold it.
    bool append(const std::string& text, std::size_t times = 1)
    {
        for (std::size_t i = 0; i < times; ++i) {
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t wrote = ::write(descriptor_, text.data() + done, text.size() - done);
                if (wrote <= 0)
                    return false;
                done += static_cast<std::size_t>(wrote);
            }
        }
        return true;
    }

    bool created() const { return descriptor_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int descriptor_ = -1;
};

// The calculator with `input` as its standard input and no terminal.
CommandRun runOn(const TemporaryInput& input)
{
    // The shell opens the file and runs the calculator's command (which may
    // start it under a checker) with the file as its standard input.
    Command fromFile = {"/bin/sh", "-c", "exec \"$@\" < \"$0\"", input.path()};
    for (const std::string& word : calculatorCommand())
        fromFile.push_back(word);
    // Generous: the sanitizer and memory-checking builds run this too.
    return runWithoutTerminal("", fromFile, 300s);
}

void expectScreen(const CommandRun& run, const std::string& screen)
{
    ASSERT_TRUE(run.end.finished) << "still running after the time limit";
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(0, run.end.exitStatus);
    EXPECT_EQ(screen, run.output);
}

TEST(LargeInput, HalfAGibibyteOfBlanksBeforeTheEntries)
{
    // Every kind of blank, in a pattern that does not line up with the
    // stream's blocks.
    const std::string kinds = " \t  \n \r\n\t\v \f";
    std::string block;
    while (block.size() < mebibyte)
        block += kinds;
    block.resize(mebibyte);

    TemporaryInput input;
    ASSERT_TRUE(input.created());
    ASSERT_TRUE(input.append(block, 512));
    ASSERT_TRUE(input.append(dialogue_texts::exampleInput()));
    expectScreen(runOn(input), dialogue_texts::unechoedScreen("15", "14.999"));
}

TEST(LargeInput, AHundredMebibyteEntryIsReadFifteenCharactersAtATime)
{
    // One entry of digits only, read by five readers in turn. Its leading
    // zeros make each whole-number read octal, so its first four windows of
    // fifteen characters give 3, 1, 2 and 2; the real read then takes its
    // limit of twenty, which gives 2 and fails the stream. The rest of the
    // entry stays unread and the later fields keep their starting values.
    const std::string windows = "000000000000003"
                                "000000000000001"
                                "000000000000002"
                                "000000000000002"
                                "00000000000000000002";
    TemporaryInput input;
    ASSERT_TRUE(input.created());
    ASSERT_TRUE(input.append(windows));
    ASSERT_TRUE(input.append(std::string(mebibyte, '0'), 100));
    // (3 + 2) x 2 x 2 x (1 / 1) is 20; with no garrison and no distance the
    // percent is 20 - 0 / 0.
    expectScreen(runOn(input), dialogue_texts::unechoedScreen("20", "nan"));
}

} // namespace
