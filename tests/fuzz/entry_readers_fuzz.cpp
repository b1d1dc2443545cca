// Fuzzes the two entry readers alone: any bytes as the input, read by a run
// of whole-number reads, of real reads, and of both in the dialogue's order,
// with the bytes arriving all at once or a few at a time. Checks what holds
// for every read, whatever the value it gives.

#include "entries/entry_readers.h"
#include "fuzz_check.h"
#include "support/ends_with.h"
#include "support/memory_streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace vexlar;

namespace {

enum class Reader { whole, real };

constexpr std::size_t longestWhole = 15;
constexpr std::size_t longestReal = 20;
// What a field holds before a read, so a read that leaves it alone shows.
constexpr std::int32_t wholeBefore = 77;
constexpr float realBefore = 7.5f;

enum class State { good, ended, failed };

// An entry stream over `text`, with the smallest buffer, so reads cross its
// refills.
struct Entries {
    Entries(const std::string& text, std::size_t chunk)
        : source(text, chunk), entries(source, sink, EntryStream::minimumBlockSize)
    {
    }

    State state() const
    {
        return entries.failed() ? State::failed : entries.ended() ? State::ended : State::good;
    }

    MemorySource source;
    MemorySink sink;
    EntryStream entries;
};

// What one read did.
struct ReadResult {
    double value = 0; // the field afterwards
    State before = State::good;
    State after = State::good;
    int sourceReads = 0; // reads of the source it made
    int flushes = 0;     // flushes of the tied output it made
};

ReadResult readOne(Entries& e, Reader reader)
{
    ReadResult result;
    result.before = e.state();
    const int readsBefore = e.source.reads;
    const int flushesBefore = e.sink.flushes;
    if (reader == Reader::whole) {
        std::int32_t field = wholeBefore;
        readWholeNumber(e.entries, field);
        result.value = field;
    } else {
        float field = realBefore;
        readRealNumber(e.entries, field);
        result.value = field;
    }
    result.after = e.state();
    result.sourceReads = e.source.reads - readsBefore;
    result.flushes = e.sink.flushes - flushesBefore;
    return result;
}

// Everything the stream has not taken, taken byte by byte.
std::string drain(Entries& e)
{
    std::string rest;
    for (int byte; (byte = e.entries.peek(0)) >= 0; e.entries.take(1))
        rest += static_cast<char>(byte);
    return rest;
}

// What is left of `text` after the first `count` reads of `readers`.
std::string leftAfter(const std::string& text, std::size_t chunk, const std::vector<Reader>& readers,
                      std::size_t count)
{
    Entries e(text, chunk);
    for (std::size_t i = 0; i < count; ++i)
        readOne(e, readers[i]);
    return drain(e);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

std::size_t leadingBlanks(const std::string& text)
{
    std::size_t count = 0;
    while (count < text.size() && isBlank(text[count]))
        ++count;
    return count;
}

// When `rest` holds, after its blanks, a plain decimal entry of one to nine
// digits (a sign allowed, no leading zero) that nothing after it continues,
// sets its value and length and returns true.
bool shortDecimalEntry(const std::string& rest, Reader reader, double& value, std::size_t& length)
{
    std::size_t at = leadingBlanks(rest);
    const std::size_t start = at;
    bool negative = false;
    if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) {
        negative = rest[at] == '-';
        ++at;
    }
    const std::size_t firstDigit = at;
    std::int64_t magnitude = 0;
    while (at < rest.size() && isDigit(rest[at]) && at - firstDigit < 10)
        magnitude = magnitude * 10 + (rest[at++] - '0');
    const std::size_t digits = at - firstDigit;
    if (digits == 0 || digits > 9 || rest[firstDigit] == '0')
        return false;
    if (at < rest.size()) {
        const char next = rest[at];
        if (isDigit(next) || (reader == Reader::real && (next == '.' || next == 'e' || next == 'E')))
            return false;
    }
    const double exact = static_cast<double>(negative ? -magnitude : magnitude);
    value = reader == Reader::whole ? exact : static_cast<double>(static_cast<float>(exact));
    length = at - start;
    return true;
}

// Runs `readers` in turn over `text`, checking each read against what was
// left before it.
void checkReads(const std::string& text, std::size_t chunk, const std::vector<Reader>& readers)
{
    Entries e(text, chunk);
    std::vector<ReadResult> reads;
    std::vector<std::string> left{text}; // left[i]: what the first i reads left
    for (std::size_t i = 0; i < readers.size(); ++i) {
        reads.push_back(readOne(e, readers[i]));
        left.push_back(leftAfter(text, chunk, readers, i + 1));
    }

    for (std::size_t i = 0; i < readers.size(); ++i) {
        const Reader reader = readers[i];
        const ReadResult& read = reads[i];
        const std::string& before = left[i];
        const std::string& after = left[i + 1];
        fuzzCheck(endsWith(before, after), "what is left is the end of what was left before");
        const std::size_t taken = before.size() - after.size();

        if (read.before != State::good) {
            fuzzCheck(read.after == read.before, "a stream that has ended or failed stays so");
            fuzzCheck(taken == 0, "a stream that has ended or failed takes nothing");
            fuzzCheck(read.sourceReads == 0, "a stream that has ended or failed reads no more");
            fuzzCheck(read.flushes == 0, "a stream that has ended or failed flushes nothing");
            fuzzCheck(read.value == (reader == Reader::whole ? wholeBefore : realBefore),
                      "a stream that has ended or failed leaves the field alone");
            continue;
        }

        const std::size_t blanks = leadingBlanks(before);
        fuzzCheck(read.flushes == 1, "a read that goes ahead flushes the output first");
        fuzzCheck(taken >= blanks, "a read skips the blanks before its entry");
        fuzzCheck(taken - blanks <= (reader == Reader::whole ? longestWhole : longestReal),
                  "a read takes no more than an entry's length");
        if (blanks == before.size())
            fuzzCheck(read.after == State::ended, "input of nothing but blanks ends the stream");

        double value = 0;
        std::size_t length = 0;
        if (shortDecimalEntry(before, reader, value, length)) {
            fuzzCheck(read.value == value, "a decimal entry of at most nine digits reads as its own value");
            fuzzCheck(taken == blanks + length, "a decimal entry of at most nine digits is taken whole");
            fuzzCheck(read.after != State::failed, "a decimal entry of at most nine digits is a good entry");
        }

        // The stream keeps nothing but the bytes it has not taken: a new
        // stream over those, the bytes arriving one at a time, reads alike.
        if (i + 1 < readers.size() && read.after == State::good) {
            Entries fresh(after, 1);
            const ReadResult there = readOne(fresh, readers[i + 1]);
            fuzzCheck(there.value == reads[i + 1].value,
                      "what is not taken is what the next read sees: the same value");
            fuzzCheck(there.after == reads[i + 1].after,
                      "what is not taken is what the next read sees: the same state");
            fuzzCheck(drain(fresh) == left[i + 2],
                      "what is not taken is what the next read sees: the same rest");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Reader w = Reader::whole;
    const Reader r = Reader::real;
    const std::vector<std::vector<Reader>> runs = {
        std::vector<Reader>(12, w),
        std::vector<Reader>(12, r),
        {w, w, w, w, r, w, w, w, r, w, r, r},
    };
    for (const std::vector<Reader>& readers : runs) {
        checkReads(text, text.size() + 1, readers);
        checkReads(text, 3, readers);
    }
    return 0;
}
