// The harness's reader of /proc: a process that has gone reads as none, and
// any other error fails the set-up at once, naming the call and the error,
// rather than reading as a process that does nothing.

#include "program/proc_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {

// For its lifetime, this process's open-file limit at its lowest free
// descriptor, so that the next open() fails with EMFILE.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        EXPECT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved_));
        const int lowestFree = open("/dev/null", O_RDONLY);
        EXPECT_GE(lowestFree, 0);
        close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        EXPECT_EQ(0, setrlimit(RLIMIT_NOFILE, &lowered));
    }
    ~NoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &saved_); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

private:
    rlimit saved_{};
};

TEST(ProcFiles, AProcessThatHasGoneReadsAsNone)
{
    const pid_t gone = fork();
    ASSERT_GE(gone, 0) << "fork failed";
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(gone, waitpid(gone, nullptr, 0));
    EXPECT_EQ("", procFile(gone, "stat"));
    EXPECT_EQ(0, processState(gone));
    EXPECT_EQ(-1, procNumber(gone, "io", "syscr: "));
}

TEST(ProcFiles, AnyOtherErrorFailsTheSetUpNamingTheCallAndTheFile)
{
    const std::string file = "/proc/" + std::to_string(getpid()) + "/stat";
    try {
        const NoFreeDescriptor noneFree;
        processState(getpid());
        ADD_FAILURE() << "read " << file << " with no descriptor free";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(EMFILE, failure.code().value());
        EXPECT_EQ("open " + file + ": ", std::string(failure.what()).substr(0, file.size() + 7)) << failure.what();
    }
}

} // namespace
