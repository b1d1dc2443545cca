// Waits for SIGUSR1 and says who sent it, for the harness's tests that a
// program is signalled only by its parent: first "waiting PID" (its own
// process id), then "sent by SENDER, parent PARENT" once the signal came.

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main()
{
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGUSR1);
    if (sigprocmask(SIG_BLOCK, &awaited, nullptr) != 0)
        return 2;
    std::printf("waiting %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    siginfo_t info{};
    if (sigwaitinfo(&awaited, &info) != SIGUSR1)
        return 2;
    std::printf("sent by %d, parent %d\n", static_cast<int>(info.si_pid), static_cast<int>(getppid()));
    return 0;
}
