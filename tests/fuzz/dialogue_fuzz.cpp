// Fuzzes the whole dialogue in memory: any bytes as standard input, the text
// into memory, a key wait that only counts. Checks what holds for every
// input, whatever the figures come to.

#include "dialogue/dialogue_flow.h"
#include "support/dialogue_texts.h"
#include "support/figure_rendering.h"
#include "fuzz_check.h"
#include "support/memory_streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vexlar;

namespace {

struct DialogueOutcome {
    std::string text;
    std::string onScreenAtWait;
    int waits = 0;
    int status = -1;
};

// One run over `input`, handed over `chunk` bytes per read into a stream
// with a buffer of `blockSize`.
DialogueOutcome runOver(const std::string& input, std::size_t chunk, std::size_t blockSize)
{
    MemorySource source(input, chunk);
    MemorySink sink;
    EntryStream entries(source, sink, blockSize);
    DialogueOutcome outcome;
    outcome.status = runDialogueOn(entries, sink, [&] {
        ++outcome.waits;
        outcome.onScreenAtWait = sink.flushed;
    });
    outcome.text = sink.written;
    return outcome;
}

// Takes `prefix` off the front of `text`; false when it is not there.
bool consume(std::string_view& text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes the figure that runs up to `terminator` off the front of `text`;
// false unless it is a valid figure.
bool consumeFigure(std::string_view& text, std::string_view terminator)
{
    const std::size_t end = text.find(terminator);
    if (end == std::string_view::npos || !isFigureRendering(text.substr(0, end)))
        return false;
    text.remove_prefix(end + terminator.size());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const DialogueOutcome outcome = runOver(input, input.size() + 1, EntryStream::defaultBlockSize);

    fuzzCheck(outcome.status == 0, "the dialogue returns 0");
    fuzzCheck(outcome.waits == 1, "the key wait comes once");
    fuzzCheck(outcome.onScreenAtWait == outcome.text, "all the text is on screen when the wait begins");

    // Nothing is echoed in memory, so the prompts follow one another directly.
    std::string_view text = outcome.text;
    fuzzCheck(consume(text, dialogue_texts::heading), "the banner, underline and empty line come first");
    for (const char* prompt : dialogue_texts::prompts)
        fuzzCheck(consume(text, prompt), "the nine prompts follow in order");
    fuzzCheck(consume(text, "The Required Garrison is: "), "the first figure line follows the prompts");
    fuzzCheck(consumeFigure(text, "\n"), "the required garrison is a valid figure");
    fuzzCheck(consume(text, "Percent: "), "the percent line follows");
    fuzzCheck(consumeFigure(text, "%\n"), "the percent is a valid figure");
    fuzzCheck(text == dialogue_texts::closingPrompt, "the closing prompt ends the text");

    fuzzCheck(runOver(input, input.size() + 1, EntryStream::defaultBlockSize).text == outcome.text,
              "the same bytes give the same text");
    // However the bytes arrive and however small the buffer, the text is the same.
    fuzzCheck(runOver(input, 1, EntryStream::minimumBlockSize).text == outcome.text,
              "bytes that arrive one at a time give the same text");
    fuzzCheck(runOver(input, 7, EntryStream::minimumBlockSize).text == outcome.text,
              "bytes that arrive a few at a time give the same text");
    return 0;
}
