#include "windows/window_console.h"

#include "program/file_if_present.h"
#include "program/proc_files.h"
#include "support/ends_with.h"
#include "support/file_contents.h"
#include "support/set_up_failure.h"
#include "support/wait_until.h"
#include "windows/wine_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The names in a run's folder.
constexpr const char* inputName = "input";
constexpr const char* outputName = "output";
constexpr const char* wineErrorsName = "wine-errors";

std::string baseName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

bool stopWindowConsoleWine(std::chrono::milliseconds limit)
{
    const Command server{"/usr/bin/env", "WINEPREFIX=" VEXLAR_WINE_PREFIX, VEXLAR_WINESERVER};
    // -k fails when no server runs, which is as good; -w waits until the
    // server has ended, which -k alone does not (it asks, then kills it
    // after ten seconds).
    Command kill = server;
    kill.push_back("-k");
    runWithoutTerminal("", kill, limit);
    Command wait = server;
    wait.push_back("-w");
    return succeeded(runWithoutTerminal("", wait, limit));
}

std::string windowConsoleWineProcesses()
{
    std::string list;
    const std::string prefixVariable = std::string("WINEPREFIX=") + VEXLAR_WINE_PREFIX;
    for (const pid_t process : listedOwnProcesses()) {
        // Each variable of the environment ends with a NUL, as each word of
        // the command line does.
        const std::string nul(1, '\0');
        if ((nul + procFile(process, "environ")).find(nul + prefixVariable + nul) == std::string::npos)
            continue;
        std::string command = procFile(process, "cmdline");
        for (char& c : command)
            if (c == '\0')
                c = ' ';
        list += std::to_string(process) + " " + command + "\n";
    }
    return list.empty() ? "no Wine process of the prefix\n" : list;
}

WindowConsoleRun::WindowConsoleRun(const VirtualDisplay& display, const std::string& exe,
                                   const std::vector<std::string>& environment)
    : display_(display), exe_(exe), environment_(environment)
{
    start();
}

WindowConsoleRun::~WindowConsoleRun()
{
    discard();
}

void WindowConsoleRun::start()
{
    // A call that fails removes what the run made so far (the destructor
    // does not run for a constructor that throws) and fails the test.
    const auto fail = [this](const char* call) {
        const int error = errno;
        discard();
        failSetUp(call, error);
    };
    char folder[] = "/tmp/vexlar-console-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        fail("mkdtemp");
    folder_ = folder;
    title_ = baseName(folder_);
    program_ = baseName(exe_);
    // The test holds both ends of the pipe, so that opening it never waits
    // and the program's reads wait for the test's writes.
    const std::string input = folder_ + "/" + inputName;
    if (mkfifo(input.c_str(), 0600) != 0)
        fail("mkfifo");
    if (symlink(exe_.c_str(), (folder_ + "/" + program_).c_str()) != 0)
        fail("symlink");
    input_ = open(input.c_str(), O_RDWR | O_CLOEXEC);
    if (input_ < 0)
        fail("open");
    // Started in its folder, cmd finds the program and the files by their
    // names alone; `title` names the window (the name ends at the &).
    // Wine's errors go to a file of the run, for a run that goes wrong.
    Command command{
        "/usr/bin/env", "-C", folder_, "/bin/sh", "-c", std::string("exec \"$@\" 2>") + wineErrorsName, "sh"};
    Command wine{"/usr/bin/env", "WINEPREFIX=" VEXLAR_WINE_PREFIX, "WINEDEBUG=fixme-all"};
    wine.insert(wine.end(), environment_.begin(), environment_.end());
    wine.insert(wine.end(), {VEXLAR_WINE, "wineconsole"});
    const Command console = display_.on(wine);
    command.insert(command.end(), console.begin(), console.end());
    command.insert(
        command.end(),
        {"cmd", "/c", "title " + title_ + "& " + program_ + " < " + inputName + " > " + outputName});
    wine_ = std::make_unique<BackgroundProcess>(command);
}

void WindowConsoleRun::discard()
{
    wine_.reset();
    if (input_ >= 0)
        close(input_);
    input_ = -1;
    if (folder_.empty())
        return;
    for (const std::string& name :
         {std::string(inputName), std::string(outputName), std::string(wineErrorsName), program_})
        unlink((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
    folder_.clear();
}

bool WindowConsoleRun::showWindow(std::chrono::milliseconds firstLimit, std::chrono::milliseconds limit)
{
    if (!wine_)
        return false;
    std::string window = display_.findWindow(title_, firstLimit);
    if (window.empty()) {
        // Nothing has been typed or pressed yet: only the start is done
        // again, and said so.
        std::printf(
            "[ SET-UP AGAIN ] no console window after %lld s; starting Wine's console once more. "
            "What there was:\n%s",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(firstLimit).count()),
            whyNoWindow().c_str());
        std::fflush(stdout);
        discard();
        if (!stopWindowConsoleWine())
            return false;
        start();
        if (!wine_)
            return false;
        window = display_.findWindow(title_, limit);
    }
    return !window.empty() && display_.focus(window);
}

std::string WindowConsoleRun::whyNoWindow() const
{
    return "windows on the display:\n" + display_.describeWindows() + "Wine processes of the prefix:\n" +
           windowConsoleWineProcesses() + "Wine's errors:\n" + fileContents(folder_ + "/" + wineErrorsName);
}

void WindowConsoleRun::giveInput(const std::string& text)
{
    writeAll(input_, text, "write (the program's input)");
}

::testing::AssertionResult WindowConsoleRun::waitForOutputEnding(const std::string& text,
                                                                 std::chrono::milliseconds limit)
{
    const auto ending = [this, &text] {
        if (endsWith(output(), text))
            return waiting::Look::holds();
        return running() ? waiting::Look::notYet() : waiting::Look::never("Wine's console has ended");
    };
    return asAssertion(
        waiting::waitUntil(std::chrono::steady_clock::now() + limit, "output awaited", ending, 20ms));
}

std::string WindowConsoleRun::output() const
{
    // Not there until cmd has started the program.
    return fileIfPresent(folder_ + "/" + outputName, {ENOENT}).value_or("");
}

bool WindowConsoleRun::press(const std::string& key)
{
    return display_.press(key);
}

bool WindowConsoleRun::running()
{
    return wine_ && wine_->running();
}

ProcessEnd WindowConsoleRun::waitForEnd(std::chrono::milliseconds limit)
{
    return wine_ ? wine_->waitForEnd(limit) : ProcessEnd{};
}
