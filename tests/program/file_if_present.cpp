/*
 * Opens the path close-on-exec and reads it in 4096-byte blocks to end of file, sorting each errno
 * from open or read into absent or a set-up failure.
 */
#include "program/file_if_present.h"

#include "support/set_up_failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> fileIfPresent(const std::string& path, std::initializer_list<int> absent)
{
    const auto isAbsent = [absent](int error) { return std::find(absent.begin(), absent.end(), error) != absent.end(); };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, before anything else runs, so the sorting sees open's own error.
        const int error = errno;
        if (isAbsent(error))
            return std::nullopt;
        failSetUp("open " + path, error);
    }
    std::string contents;
    char block[4096];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got > 0) {
            contents.append(block, static_cast<std::size_t>(got));
            continue;
        }
        const int error = errno;
        // An interrupted read is tried again; it is not sorted as an error.
        if (got < 0 && error == EINTR)
            continue;
        // Closed before any return or failure, on end of file and on error alike.
        close(fd);
        if (got == 0)
            return contents;
        if (isAbsent(error))
            return std::nullopt;
        failSetUp("read " + path, error);
    }
}
