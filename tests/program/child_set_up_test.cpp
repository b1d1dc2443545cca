// A set-up call that fails in a child of the harness, before its exec, or in
// the test's own set-up of it: the test fails at once, naming the call and
// its error, whichever way the child was started. The calls fail for real
// where the test can make them (too few descriptors left, a program that is
// not there) and are made to fail otherwise (program/injected_child_failure.h).

#include "program/background_process.h"
#include "program/command_run.h"
#include "program/injected_child_failure.h"
#include "program/terminal_session.h"
#include "support/set_up_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How the run meets its fault.
enum class Start {
    terminal,        // TerminalSession, the program leading the session
    shell,           // TerminalSession, the program as the stand-in shell's job
    backgroundShell, // the same as its background job
    background,      // BackgroundProcess
    unattended,      // runWithoutTerminal, standard input closed
};

struct SetUpFault {
    const char* name;
    Start start;
    const char* program;
    const char* injectedCall; // made to fail, or nullptr
    int injectedError;
    int descriptorsLeft; // that the test may still open, or -1 for no limit
    const char* failure; // the message the test fails with
};

void PrintTo(const SetUpFault& fault, std::ostream* os)
{
    *os << fault.name;
}

// While the object lives, the test may open only `left` more descriptors
// (RLIMIT_NOFILE), whatever descriptors it holds already.
class DescriptorsLeft {
public:
    explicit DescriptorsLeft(int left)
    {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0)
            ADD_FAILURE() << "getrlimit: " << std::strerror(errno);
        // The undefined-behaviour sanitizer's first check of an object's
        // type opens a pipe: let it see the failure's type while it can.
        try {
            failSetUp("(none)", EMFILE);
        } catch (const std::exception& seen) {
            static_cast<void>(seen.what());
        }
        // The lowest free ones, as the next opens take them.
        std::vector<int> free;
        for (int i = 0; i < left + 1; ++i) {
            const int fd = open("/dev/null", O_RDONLY);
            if (fd < 0)
                break;
            free.push_back(fd);
        }
        if (free.size() != static_cast<std::size_t>(left + 1))
            ADD_FAILURE() << "fewer than " << left + 1 << " descriptors free";
        const int highest = free.empty() ? 0 : free.back();
        for (const int fd : free)
            close(fd);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest); // the last one of those is left out
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            ADD_FAILURE() << "setrlimit: " << std::strerror(errno);
    }
    ~DescriptorsLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorsLeft(const DescriptorsLeft&) = delete;
    DescriptorsLeft& operator=(const DescriptorsLeft&) = delete;

private:
    rlimit saved_{};
};

// Starts `program` as `start` says and lets it go again at once.
void startAndLetGo(Start start, const Command& program)
{
    switch (start) {
    case Start::terminal: {
        const TerminalSession session(program, {}, SessionLeader::program);
        break;
    }
    case Start::shell: {
        const TerminalSession session(program, {}, SessionLeader::shell);
        break;
    }
    case Start::backgroundShell: {
        const TerminalSession session(program, {}, SessionLeader::backgroundShell, "");
        break;
    }
    case Start::background: {
        const BackgroundProcess process(program);
        break;
    }
    case Start::unattended: {
        Plumbing plumbing;
        plumbing.entries = EntriesFrom::closed;
        runWithoutTerminal("", program, 10s, plumbing);
        break;
    }
    }
}

class ChildSetUpFault : public ::testing::TestWithParam<SetUpFault> {};

TEST_P(ChildSetUpFault, FailsTheTestAtOnceNamingTheCallAndItsError)
{
    const SetUpFault& fault = GetParam();
    const auto began = std::chrono::steady_clock::now();
    std::string failure = "(started all the same)";
    {
        std::optional<InjectedChildFailure> injected;
        if (fault.injectedCall != nullptr)
            injected.emplace(fault.injectedCall, fault.injectedError);
        std::optional<DescriptorsLeft> descriptors;
        if (fault.descriptorsLeft >= 0)
            descriptors.emplace(fault.descriptorsLeft);
        try {
            startAndLetGo(fault.start, {fault.program});
        } catch (const std::exception& thrown) {
            failure = thrown.what();
        }
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    EXPECT_EQ(fault.failure, failure);
    EXPECT_LT(took, 1s) << "the failure was named after " << took.count() << " ms";
}

constexpr const char* missing = "/nonexistent/vexlar-no-such-program";

INSTANTIATE_TEST_SUITE_P(
    Faults, ChildSetUpFault,
    ::testing::Values(
        // The test's own set-up, out of descriptors.
        SetUpFault{"Openpty", Start::terminal, "true", nullptr, 0, 0, "openpty: Too many open files"},
        SetUpFault{"ShellRequestSocket", Start::shell, "true", nullptr, 0, 4,
                   "socketpair: Too many open files"},
        SetUpFault{"OutputPipe", Start::background, "true", nullptr, 0, 0, "pipe2: Too many open files"},
        SetUpFault{"UnattendedOutputPipe", Start::unattended, "true", nullptr, 0, 0,
                   "pipe: Too many open files"},
        // The child's, out of descriptors: its output pipe and the exec-error
        // pipe took the last four.
        SetUpFault{"ChildOpen", Start::background, "true", nullptr, 0, 4,
                   "open /dev/null: Too many open files"},
        // The child's, made to fail.
        SetUpFault{"LoginTty", Start::terminal, "true", "login_tty", ENOTTY, -1,
                   "login_tty: Inappropriate ioctl for device"},
        SetUpFault{"Dup2", Start::unattended, "true", "dup2 (standard output)", EBADF, -1,
                   "dup2 (standard output): Bad file descriptor"},
        SetUpFault{"JobDup2", Start::backgroundShell, "true", "dup2 (standard input)", EBADF, -1,
                   "dup2 (standard input): Bad file descriptor"},
        SetUpFault{"ShellFork", Start::shell, "true", "fork (the stand-in shell's, for its job)", EAGAIN, -1,
                   "fork (the stand-in shell's, for its job): Resource temporarily unavailable"},
        SetUpFault{"ShellSetpgid", Start::shell, "true", "setpgid (the stand-in shell, for its job)", EPERM,
                   -1, "setpgid (the stand-in shell, for its job): Operation not permitted"},
        SetUpFault{"ShellTcsetpgrp", Start::shell, "true", "tcsetpgrp (the stand-in shell, for its job)",
                   EPERM, -1, "tcsetpgrp (the stand-in shell, for its job): Operation not permitted"},
        SetUpFault{"JobSetpgid", Start::shell, "true", "setpgid (the stand-in shell's job)", EPERM, -1,
                   "setpgid (the stand-in shell's job): Operation not permitted"},
        SetUpFault{"JobTcsetpgrp", Start::shell, "true", "tcsetpgrp (the stand-in shell's job)", ENOTTY, -1,
                   "tcsetpgrp (the stand-in shell's job): Inappropriate ioctl for device"},
        // A program that is not there, however it is started.
        SetUpFault{"ExecInTerminal", Start::terminal, missing, nullptr, 0, -1,
                   "execvp /nonexistent/vexlar-no-such-program: No such file or directory"},
        SetUpFault{"ExecAsJob", Start::shell, missing, nullptr, 0, -1,
                   "execvp /nonexistent/vexlar-no-such-program: No such file or directory"},
        SetUpFault{"ExecInBackground", Start::background, missing, nullptr, 0, -1,
                   "execvp /nonexistent/vexlar-no-such-program: No such file or directory"},
        SetUpFault{"ExecUnattended", Start::unattended, missing, nullptr, 0, -1,
                   "execvp /nonexistent/vexlar-no-such-program: No such file or directory"}),
    [](const ::testing::TestParamInfo<SetUpFault>& info) { return std::string(info.param.name); });

} // namespace
