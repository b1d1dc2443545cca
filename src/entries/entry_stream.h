#pragma once

#include "io/byte_source.h"
#include "io/text_sink.h"

#include <cstddef>
#include <memory>

namespace vexlar {

// The buffered stream of typed entries, tied to the output that shows the
// prompts. Its state goes from good to ended (input exhausted) or failed (a
// bad entry), and once it has left good it never returns.
class EntryStream {
public:
    // Reads from `source` in blocks of up to `blockSize` bytes (at least
    // minimumBlockSize); `tiedOutput` is flushed before every entry read that
    // goes ahead.
    explicit EntryStream(ByteSource& source, TextSink& tiedOutput, std::size_t blockSize = defaultBlockSize);

    // True once the stream has stopped, whether the input ran out (ended) or
    // a bad entry failed it: every later read takes nothing.
    bool entriesStopped() const { return state_ != State::good; }
    // True once a bad entry has failed the stream.
    bool failed() const { return state_ == State::failed; }
    // True once the input ran out (and no bad entry came first).
    bool ended() const { return state_ == State::ended; }

    // Begins an entry read: when the stream is still good, flushes the tied
    // output and skips blanks. Returns true when an entry character waits;
    // false when the stream had already left good or the input ran out while
    // blanks were skipped (the stream has then ended).
    bool beginEntry();

    // The byte `offset` places past the read position, without taking it,
    // or -1 when the input ends before it. Needs offset < minimumBlockSize.
    int peek(std::size_t offset);

    // Takes `count` bytes that peek() has shown; when peek() has already met
    // the end of input right after them, the stream ends.
    void take(std::size_t count);

    // Fails the stream: a bad entry.
    void fail();

    // Room for the longest lookahead of any reader, and then some.
    static constexpr std::size_t minimumBlockSize = 64;
    // Large enough that reading a long input costs little more than the
    // system's own copying, small enough to stay within a few pages.
    static constexpr std::size_t defaultBlockSize = 64 * 1024;

private:
    enum class State { good, ended, failed };

    // Reads one more block behind what is buffered; false at end of input.
    bool fillMore();

    ByteSource& source_;
    TextSink& tiedOutput_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_; // left uninitialised: only bytes read are looked at
    std::size_t begin_ = 0;          // read position in buffer_
    std::size_t end_ = 0;            // end of the bytes read so far
    bool sourceExhausted_ = false;
    State state_ = State::good;
};

} // namespace vexlar
