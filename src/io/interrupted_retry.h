#pragma once

#include <cerrno>

namespace vexlar {

// Makes the system call in `call` again for as long as it fails with EINTR (a
// signal came before it could finish), and returns its first other result.
// `call` returns a negative result on failure with errno set, as read, write,
// open, poll and tcsetattr do. It does nothing but call `call` and read
// errno, so it is async-signal-safe when `call` is.
template <typename Call> auto retryInterrupted(Call call) -> decltype(call())
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace vexlar
