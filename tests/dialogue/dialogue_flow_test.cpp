#include "dialogue/dialogue_flow.h"
#include "support/dialogue_texts.h"
#include "support/memory_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexlar;

namespace {

// Runs the dialogue over `input`, recording what had been flushed to the
// screen when the closing wait began.
struct DialogueRun {
    explicit DialogueRun(const std::string& input, std::size_t chunk = 1 << 16)
        : source(input, chunk), entries(source, output)
    {
        status = runDialogueOn(entries, output, [this] {
            ++waits;
            onScreenAtWait = output.flushed;
        });
    }

    MemorySource source;
    MemorySink output;
    EntryStream entries;
    int status = -1;
    int waits = 0;
    std::string onScreenAtWait;
};

TEST(RunDialogue, WorkedExampleGivesFifteenAndFourteenPointNineNineNine)
{
    // One entry per read, as a terminal hands over one line at a time.
    DialogueRun run(dialogue_texts::exampleInput(), 2);
    const std::string screen = dialogue_texts::unechoedScreen("15", "14.999");
    EXPECT_EQ(screen, run.output.written);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(1, run.waits);
    // The closing prompt was on screen, with nothing after it, during the wait.
    EXPECT_EQ(screen, run.onScreenAtWait);
}

// Hands over one line per read, as a terminal does, and notes what was on
// the screen each time the dialogue had to wait for typing.
class TypedLines final : public ByteSource {
public:
    TypedLines(const std::string& text, const MemorySink& screen) : text_(text), screen_(screen) {}

    std::size_t readSome(char* into, std::size_t capacity) override
    {
        screenAtRead.push_back(screen_.flushed);
        std::size_t count = 0;
        while (position_ < text_.size() && count < capacity) {
            into[count++] = text_[position_++];
            if (into[count - 1] == '\n')
                break;
        }
        return count;
    }

    std::vector<std::string> screenAtRead;

private:
    std::string text_;
    std::size_t position_ = 0;
    const MemorySink& screen_;
};

TEST(RunDialogue, EachPromptIsOnScreenWhenItsEntryIsAwaited)
{
    MemorySink output;
    TypedLines typing(dialogue_texts::exampleInput(), output);
    EntryStream entries(typing, output);
    runDialogueOn(entries, output, [] {});

    ASSERT_EQ(9u, typing.screenAtRead.size());
    std::string expected = dialogue_texts::heading;
    for (std::size_t i = 0; i < 9; ++i) {
        expected += dialogue_texts::prompts[i];
        EXPECT_EQ(expected, typing.screenAtRead[i]) << "waiting for entry " << i + 1;
    }
}

TEST(RunDialogue, BadFirstEntryLeavesStartingValues)
{
    // foreigners is 0; distance and garrison keep 0, so the percent is 0 / 0.
    DialogueRun run("x\n1\n2\n");
    EXPECT_EQ(dialogue_texts::unechoedScreen("0", "nan"), run.output.written);
    EXPECT_EQ(1, run.waits);
}

} // namespace
