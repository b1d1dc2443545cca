#pragma once

// The pipe over which a child of the harness reports a set-up call that
// failed between fork() and exec() (program/child_set_up.h). Both ends are
// close-on-exec: end of file means that every child holding the write end
// has reached its exec (or ended after reporting); a report is the failed
// call and its errno, which fails the test's set-up at once, naming them.

#include "program/child_set_up.h"
#include "program/unique_descriptor.h"

#include <chrono>

class ExecErrorPipe {
public:
    // Makes the pipe; its failure fails the set-up ("pipe2").
    ExecErrorPipe();

    // In the child: its set-up, reporting to this pipe.
    ChildSetUp inChild() const { return ChildSetUp(writeEnd_.get()); }
    // In the test, after the fork: gives up the test's own write end, so that
    // only the children hold one.
    void closeWriteEnd() { writeEnd_.reset(); }
    // In the test: waits up to `limit` for the end of the pipe; a child's
    // report fails the set-up with its call and error ("execvp /no/such:
    // No such file or directory"), and so does a child that neither
    // reports nor execs within `limit`.
    void awaitExec(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    UniqueDescriptor readEnd_;
    UniqueDescriptor writeEnd_;
};
