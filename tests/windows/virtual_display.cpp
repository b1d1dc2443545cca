/*
 * Runs an Xvfb server for as long as the object lives and drives xdotool against it. The
 * constructor reads the display number the server writes and keeps it in name_. findWindow,
 * describeWindows, focus and press all run xdotool through on(), which prefixes env DISPLAY=name_.
 * findWindow polls until a window with exactly the given title appears, while focus and press
 * return whether xdotool succeeded. The destructor sends SIGTERM and waits up to ten seconds for
 * the server to end.
 */
#include "windows/virtual_display.h"

#include "support/wait_until.h"

#include <csignal>

namespace {

using namespace std::chrono_literals;

// xdotool's own runs are short; a busy machine may hold them up.
constexpr auto toolLimit = 20s;

} // namespace

VirtualDisplay::VirtualDisplay()
    // -displayfd: the server picks the first free display number itself and
    // writes it to standard output once it takes clients. -noreset: it keeps
    // its state, lock keys included, when the last client goes.
    : server_({VEXLAR_XVFB, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"})
{
    std::string number;
    // On a failed or empty read name_ stays empty, so ready() reports false.
    if (server_.readLine(number, 30s) && !number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    server_.sendSignal(SIGTERM);
    server_.waitForEnd(10s);
}

Command VirtualDisplay::on(const Command& command) const
{
    Command onDisplay{"/usr/bin/env", "DISPLAY=" + name_};
    onDisplay.insert(onDisplay.end(), command.begin(), command.end());
    return onDisplay;
}

std::string VirtualDisplay::findWindow(const std::string& title, std::chrono::milliseconds limit) const
{
    std::string window;
    const auto found = [&] {
        // The ^ and $ anchor the name pattern to the whole title, so title "abc" does not match a
        // window named "abcd".
        const CommandRun search =
            runWithoutTerminal("", on({VEXLAR_XDOTOOL, "search", "--name", "^" + title + "$"}), toolLimit);
        // One window id a line; the first is the one.
        if (succeeded(search) && !search.output.empty())
            window = search.output.substr(0, search.output.find('\n'));
        return !window.empty();
    };
    // Retries every 100 ms; when `limit` passes with no match, `window` is still empty and is
    // returned as such.
    waiting::waitUntil(std::chrono::steady_clock::now() + limit, "window " + title, found, 100ms);
    return window;
}

std::string VirtualDisplay::describeWindows() const
{
    const auto ids = [this](bool visibleOnly) {
        Command search{VEXLAR_XDOTOOL, "search"};
        if (visibleOnly)
            search.push_back("--onlyvisible");
        // The pattern "." matches any window whose name has at least one character.
        search.insert(search.end(), {"--name", "."});
        return runWithoutTerminal("", on(search), toolLimit).output;
    };
    const std::string visible = ids(true);
    std::string description;
    std::size_t start = 0;
    const std::string all = ids(false);
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string id = all.substr(start, end - start);
        // Skips the newline. On a last line without one, end is the size, so the loop stops.
        start = end + 1;
        std::string name =
            runWithoutTerminal("", on({VEXLAR_XDOTOOL, "getwindowname", id}), toolLimit).output;
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        // Matching "\n" + id + "\n" compares whole lines, so id "12" does not match a visible line
        // "123".
        const bool mapped = ("\n" + visible).find("\n" + id + "\n") != std::string::npos;
        description += id + (mapped ? " mapped   \"" : " unmapped \"") + name + "\"\n";
    }
    return description.empty() ? "no named window\n" : description;
}

bool VirtualDisplay::focus(const std::string& window) const
{
    return succeeded(
        runWithoutTerminal("", on({VEXLAR_XDOTOOL, "windowfocus", "--sync", window}), toolLimit));
}

bool VirtualDisplay::press(const std::string& key) const
{
    return succeeded(runWithoutTerminal("", on({VEXLAR_XDOTOOL, "key", key}), toolLimit));
}
