#include "entries/entry_stream.h"

#include "entries/entry_blanks.h"

#include <algorithm>
#include <cstring>

namespace vexlar {

EntryStream::EntryStream(ByteSource& source, TextSink& tiedOutput, std::size_t blockSize)
    : source_(source), tiedOutput_(tiedOutput), capacity_(std::max(blockSize, minimumBlockSize)),
      buffer_(new char[capacity_])
{
}

bool EntryStream::beginEntry()
{
    if (entriesStopped())
        return false;
    // The prompt must be on the screen before the read waits for its entry.
    tiedOutput_.flush();
    for (;;) {
        const char* const buffered = buffer_.get();
        begin_ = static_cast<std::size_t>(skipEntryBlanks(buffered + begin_, buffered + end_) - buffered);
        if (begin_ < end_)
            return true;
        if (!fillMore()) {
            state_ = State::ended;
            return false;
        }
    }
}

int EntryStream::peek(std::size_t offset)
{
    while (end_ - begin_ <= offset) {
        if (!fillMore())
            return -1;
    }
    return static_cast<unsigned char>(buffer_[begin_ + offset]);
}

void EntryStream::take(std::size_t count)
{
    begin_ += count;
    // Only what is already known counts: looking further could block on a
    // terminal for input the user has not typed yet.
    if (sourceExhausted_ && begin_ == end_ && state_ == State::good)
        state_ = State::ended;
}

void EntryStream::fail()
{
    state_ = State::failed;
}

bool EntryStream::fillMore()
{
    if (sourceExhausted_)
        return false;
    if (begin_ > 0) {
        // Keep the unread bytes at the front so a whole block fits behind them.
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_)
        return false; // lookahead never needs this much
    const std::size_t got = source_.readSome(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
        sourceExhausted_ = true;
        return false;
    }
    end_ += got;
    return true;
}

} // namespace vexlar
