// The closing key wait, built from the product's own sources, with a fault
// of the process itself during it: a second thread waits until the wait has
// the terminal (its standard input) in raw mode, then commits the fault that
// the one argument names (segv, bus, fpe, ill, abrt). Run by the job-control
// tests inside a pseudo-terminal.

#include "keyboard/key_wait.h"
#include "support/wait_until.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace vexlar;

namespace {

// True once standard input, the terminal, no longer echoes: the wait's raw
// mode. Gives up after ten seconds, saying so on standard error (the
// terminal, which the test shows).
bool waitForRawMode()
{
    const waiting::Awaited raw =
        waiting::waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10), "raw mode", [] {
            termios mode{};
            return tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & ECHO) == 0;
        });
    if (!raw)
        std::fprintf(stderr, "key_wait_fault_probe: %s\n", raw.failure().c_str());
    return static_cast<bool>(raw);
}

// A store through a null pointer; not instrumented, as the division below.
__attribute__((no_sanitize("undefined"))) void segmentationFault()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// A read of a mapped file's page that lies wholly beyond the file's end.
void busError()
{
    std::FILE* empty = std::tmpfile();
    if (empty == nullptr)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fileno(empty), 0);
    if (mapped == MAP_FAILED)
        return;
    [[maybe_unused]] volatile char byte = *static_cast<volatile char*>(mapped);
}

// An integer division by zero, which traps on x86; elsewhere the processor
// may give a number instead, and the signal is raised. Not instrumented: the
// undefined-behaviour sanitizer would report the division instead.
__attribute__((no_sanitize("undefined"))) void arithmeticFault()
{
    volatile int zero = 0;
    [[maybe_unused]] volatile int quotient = 1 / zero;
    std::raise(SIGFPE);
}

// An instruction the processor does not know (ud2 on x86); elsewhere the
// signal is raised.
void illegalInstruction()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("ud2");
#endif
    std::raise(SIGILL);
}

void commit(const std::string& fault)
{
    if (fault == "segv")
        segmentationFault();
    else if (fault == "bus")
        busError();
    else if (fault == "fpe")
        arithmeticFault();
    else if (fault == "ill")
        illegalInstruction();
    else if (fault == "abrt")
        std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string fault = argv[1];
    std::thread faulting([&fault] {
        if (waitForRawMode())
            commit(fault);
        // Still alive: the fault did not end the process.
        _exit(3);
    });
    waitForKey();
    faulting.join();
    return 0;
}
