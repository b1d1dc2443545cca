#pragma once

// The one way the tests wait for what another process brings about (a
// screen, a terminal mode, a line in a file, a window): a check made at
// once, then after each pause, until it holds or its deadline has passed.
// Free of GoogleTest and of any one system's calls, so that the harness on
// Linux and the programs built with MinGW-w64 share it.

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace waiting {

using Clock = std::chrono::steady_clock;

// What one check of an awaited condition found. A check that can tell the
// condition will never hold (the process it awaits has ended) says so, and
// why, and the wait stops at once.
class Look {
public:
    static Look holds() { return Look(true, {}); }
    static Look notYet() { return Look(false, {}); }
    static Look never(std::string why) { return Look(false, std::move(why)); }
    // A plain yes or no: holds, or not yet.
    Look(bool holds) : holds_(holds) {}

    bool held() const { return holds_; }
    // Why the condition will never hold; empty while it still may.
    const std::string& never() const { return never_; }

private:
    Look(bool holds, std::string never) : holds_(holds), never_(std::move(never)) {}

    bool holds_ = false;
    std::string never_;
};

// How a wait ended: true when what it awaited came by the deadline;
// otherwise a failure's message that names what was awaited and why it did
// not come.
class Awaited {
public:
    static Awaited came() { return Awaited(true, {}); }
    static Awaited missed(std::string failure) { return Awaited(false, std::move(failure)); }

    explicit operator bool() const { return came_; }
    // "still no <what> after <N> ms", or "no <what>: <why it never will>".
    const std::string& failure() const { return failure_; }

private:
    Awaited(bool came, std::string failure) : came_(came), failure_(std::move(failure)) {}

    bool came_;
    std::string failure_;
};

// Waits until `check()` (a bool, or a Look) holds, or says it never will, or
// `deadline` has passed; `what` names what is awaited, for the failure's
// message. Between checks, `pause` is either a time to sleep (cut short at
// the deadline) or a callable that takes the time left and waits up to that
// long for something that may change the check (output on a descriptor).
template <class Check, class Pause>
Awaited waitUntil(Clock::time_point deadline, const std::string& what, Check check, Pause pause)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        const Look look = check();
        if (look.held())
            return Awaited::came();
        if (!look.never().empty())
            return Awaited::missed("no " + what + ": " + look.never());
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
            return Awaited::missed("still no " + what + " after " + std::to_string(waited.count()) + " ms");
        }
        // Rounded up, so that a pause never ends just short of the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if constexpr (std::is_invocable_v<Pause&, std::chrono::milliseconds>)
            pause(left);
        else
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, left));
    }
}

// The same, checking every millisecond.
template <class Check>
Awaited waitUntil(Clock::time_point deadline, const std::string& what, Check check)
{
    return waitUntil(deadline, what, check, std::chrono::milliseconds(1));
}

} // namespace waiting
