// Starts a Windows console program with its console as the first argument
// says, and exits with the program's exit code:
//
//   windows-launch --no-console PROGRAM [ARGUMENT...]
//   windows-launch --hidden-console PROGRAM [ARGUMENT...]
//
// --no-console starts it detached, with no console at all: a program that
// waits for a key on its console ("CONIN$") finds none and goes on. So
// tools/try-windows-archive runs the calculator on a CI runner, whose steps
// have a console that nobody types at. --hidden-console starts it as such a
// runner starts a step: on a console of its own that has no window, where
// that wait lasts for ever (the tests stand in for the runner with it).
//
// Either way the program's standard input, output and error are this
// launcher's (pipes, as a rule), and it runs in a job that ends with the
// launcher, so that a time bound that ends the launcher (tools/smoke-test)
// ends the program too. Windows' own calls only: built with MinGW-w64 by
// tools/try-windows-archive, and by the Windows test builds.

#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

// The launcher's own failures: usage, and a call of its own that failed.
constexpr int usageStatus = 2;
constexpr int failedStatus = 127;

int failed(const char* call)
{
    std::fprintf(stderr, "windows-launch: %s failed with error %lu\n", call, GetLastError());
    return failedStatus;
}

// `line` less its first word, and the blanks after it. The first word is a
// program's name by the system's rule: up to the next quote when it begins
// with one, else up to the first blank.
const char* afterFirstWord(const char* line)
{
    if (*line == '"') {
        line = std::strchr(line + 1, '"');
        if (line == nullptr)
            return "";
        ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

// The launcher's standard handle `which` as one that the program inherits;
// a missing one stays missing.
HANDLE inheritable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return handle;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}

int usage()
{
    std::fputs("usage: windows-launch --no-console|--hidden-console PROGRAM [ARGUMENT...]\n", stderr);
    return usageStatus;
}

} // namespace

int main()
{
    // The program's command line is this one's after the option, so that its
    // arguments reach it quoted as the caller quoted them.
    const char* afterName = afterFirstWord(GetCommandLineA());
    const std::string option(afterName, std::strcspn(afterName, " \t"));
    const DWORD console = option == "--no-console"       ? DETACHED_PROCESS
                          : option == "--hidden-console" ? CREATE_NO_WINDOW
                                                         : 0;
    std::string command = afterFirstWord(afterName);
    if (console == 0 || command.empty())
        return usage();

    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return failed("CreateJobObject");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return failed("SetInformationJobObject");

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    if (startup.hStdInput == INVALID_HANDLE_VALUE || startup.hStdOutput == INVALID_HANDLE_VALUE ||
        startup.hStdError == INVALID_HANDLE_VALUE)
        return failed("DuplicateHandle");
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that nothing it starts is left out.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, console | CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process))
        return failed("CreateProcess");
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        const int status = failed("AssignProcessToJobObject");
        TerminateProcess(process.hProcess, static_cast<UINT>(failedStatus));
        return status;
    }
    if (ResumeThread(process.hThread) == static_cast<DWORD>(-1))
        return failed("ResumeThread");
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0)
        return failed("WaitForSingleObject");
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.hProcess, &exitCode))
        return failed("GetExitCodeProcess");
    return static_cast<int>(exitCode);
}
