#include "dialogue/entry_stream.h"

#include <algorithm>
#include <cstring>

bool isEntryBlank(int byte)
{
    switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
        return true;
    default:
        return false;
    }
}

EntryStream::EntryStream(ByteSource& source, std::ostream& tiedOutput, std::size_t blockSize)
    : source_(source), tiedOutput_(tiedOutput), buffer_(std::max(blockSize, minimumBlockSize))
{
}

bool EntryStream::beginEntry()
{
    if (entriesFailed())
        return false;
    tiedOutput_.flush();
    for (;;) {
        const int next = peek(0);
        if (next < 0) {
            state_ = State::ended;
            return false;
        }
        if (!isEntryBlank(next))
            return true;
        ++begin_;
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
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        return false; // lookahead never needs this much
    const std::size_t got = source_.readSome(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        sourceExhausted_ = true;
        return false;
    }
    end_ += got;
    return true;
}
