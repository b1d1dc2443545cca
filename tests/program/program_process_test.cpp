// The harness's own failures: a set-up step that fails stops the test at
// once, naming the call and its error, rather than leaving it to wait for
// what will never come.

#include "program/program_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace {

TEST(TerminalSessionSetUp, KeysThatCannotBeTypedFailTheTestNamingTheCall)
{
    TerminalSession session;
    session.hangUp();
    try {
        session.type("q");
        ADD_FAILURE() << "typed to a terminal whose end is closed";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(EBADF, failure.code().value());
        EXPECT_EQ("write", std::string(failure.what()).substr(0, 5)) << failure.what();
    }
}

} // namespace
