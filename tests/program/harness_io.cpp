/*
 * Wraps poll, read and write on descriptors so that a failing call ends the set-up. readAvailable
 * builds on readableWithin, and drainInto repeats readAvailable with no wait under
 * waiting::waitUntil until a look finds nothing. writeAll loops over short writes, and fileWith
 * gives an unlinked temporary file's descriptor.
 */
#include "program/harness_io.h"

#include "support/set_up_failure.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool readableWithin(int fd, std::chrono::milliseconds limit)
{
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(limit.count()));
    // An interrupted poll returns false, as if nothing were readable, so a caller's loop simply
    // looks again.
    if (ready < 0 && errno != EINTR)
        failSetUp("poll");
    return ready > 0;
}

bool readAvailable(int fd, std::string& into, std::chrono::milliseconds limit)
{
    // Nothing readable within `limit` returns true: the descriptor is not known to be at its end.
    if (!readableWithin(fd, limit))
        return true;
    char block[4096];
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno != EINTR)
        failSetUp("read");
    if (got > 0)
        into.append(block, static_cast<std::size_t>(got));
    // An interrupted read also returns true, so only a read of zero bytes means the end.
    return got != 0;
}

waiting::Awaited drainInto(int fd, std::string& into, std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono_literals;
    bool atEnd = false;
    return waiting::waitUntil(
        deadline, "end of what the descriptor holds",
        [fd, &atEnd] { return atEnd || !readableWithin(fd, 0ms); },
        [fd, &into, &atEnd](std::chrono::milliseconds) { atEnd = !readAvailable(fd, into, 0ms); });
}

void writeAll(int fd, const std::string& bytes, const char* call)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            failSetUp(call);
        if (wrote == 0)
            failSetUpBecause(std::string(call) + " took no byte");
        done += static_cast<std::size_t>(wrote);
    }
}

int fileWith(const std::string& contents)
{
    char path[] = "/tmp/vexlar-entries-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        failSetUp("mkstemp");
    // Unlinked at once: the open descriptor keeps the file until its last copy is closed.
    unlink(path);
    const ssize_t wrote = write(fd, contents.data(), contents.size());
    if (wrote != static_cast<ssize_t>(contents.size()) || lseek(fd, 0, SEEK_SET) != 0) {
        // A short write sets no errno: say so in its place.
        const int error = wrote < 0 || wrote == static_cast<ssize_t>(contents.size()) ? errno : ENOSPC;
        close(fd);
        // The call is named lseek only when the write took every byte.
        failSetUp(wrote == static_cast<ssize_t>(contents.size()) ? "lseek" : "write", error);
    }
    return fd;
}
