// The output sink on a descriptor that takes only part of each write: a
// non-blocking pipe, as another program may hand over, that is full when the
// text comes.

#include "io/standard_output_sink.h"
#include "support/awaited_assertion.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace vexlar;

namespace {

using Clock = std::chrono::steady_clock;

// Writes to the non-blocking pipe `fd` until it takes no more, and returns
// what it wrote: the pipe is then full to its last byte. Blocks of 512 bytes
// first, then single bytes: a write of up to PIPE_BUF bytes goes in whole or
// not at all.
std::string fillUp(int fd)
{
    std::string filler;
    const auto writeWhileTaken = [&](std::size_t block) {
        for (;;) {
            const std::string more(block, static_cast<char>('0' + filler.size() % 10));
            if (::write(fd, more.data(), block) != static_cast<ssize_t>(block))
                return;
            filler += more;
        }
    };
    writeWhileTaken(512);
    writeWhileTaken(1);
    return filler;
}

// Reads `fd` until its end, or until `deadline`; a failure that says why
// when the deadline came first.
::testing::AssertionResult readToEnd(int fd, Clock::time_point deadline, std::string& into)
{
    bool ended = false;
    int readError = 0;
    const auto atEnd = [&] {
        if (readError != 0)
            return waiting::Look::never(std::strerror(readError));
        return waiting::Look(ended);
    };
    const auto readMore = [&](std::chrono::milliseconds left) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            return;
        char block[65536];
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0)
            into.append(block, static_cast<std::size_t>(got));
        ended = got == 0;
        if (got < 0 && errno != EINTR)
            readError = errno;
    };
    return asAssertion(waiting::waitUntil(deadline, "end of the pipe", atEnd, readMore));
}

TEST(StandardOutputSinkOnNonBlockingPipe, WritesTheWholeTextOnceInOrderThoughEachWriteTakesPart)
{
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    ASSERT_EQ(0, ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK));
    const std::string filler = fillUp(ends[1]);
    ASSERT_FALSE(filler.empty());

    // Larger than any pipe's default capacity, so no single write can take
    // it all, numbered so that a lost, repeated or reordered piece shows. It
    // is written in pieces of many lengths, some that the sink holds and some
    // that pass straight through.
    std::string text;
    for (int piece = 0; text.size() < 1024 * 1024; ++piece) {
        text += "[" + std::to_string(piece) + "]";
        text.append(static_cast<std::size_t>(piece * 7919 % 9000), static_cast<char>('a' + piece % 26));
    }

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child: its standard output is the full pipe.
        ::close(ends[0]);
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        {
            StandardOutputSink sink;
            std::size_t step = 1;
            for (std::size_t at = 0; at < text.size(); at += step) {
                step = (step * 31 + 17) % 9000 + 1;
                writeText(sink, std::string_view(text).substr(at, step));
            }
            sink.flush();
        }
        ::_exit(0);
    }
    ::close(ends[1]);

    std::string received;
    const ::testing::AssertionResult ended =
        readToEnd(ends[0], Clock::now() + std::chrono::seconds(30), received);
    ::close(ends[0]);
    if (!ended)
        ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(writer, ::waitpid(writer, &status, 0));

    EXPECT_TRUE(ended) << "the writer did not finish within 30 seconds";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(filler.size() + text.size(), received.size());
    EXPECT_TRUE(received.compare(0, filler.size(), filler) == 0);
    EXPECT_TRUE(received.compare(filler.size(), text.size(), text) == 0);
}

} // namespace
