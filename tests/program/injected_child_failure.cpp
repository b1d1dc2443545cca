/*
 * Keeps one call name and errno in file-scope variables, set by the constructor and cleared by the
 * destructor. failsNow compares a child's call with strcmp.
 */
#include "program/injected_child_failure.h"

#include "support/set_up_failure.h"

#include <cerrno>
#include <cstring>

namespace {

const char* injectedCall = nullptr;
int injectedError = 0;

} // namespace

InjectedChildFailure::InjectedChildFailure(const char* call, int error)
{
    if (injectedCall != nullptr)
        failSetUpBecause("a child's call is made to fail already");
    injectedCall = call;
    injectedError = error;
}

InjectedChildFailure::~InjectedChildFailure()
{
    // Only the name is cleared; the stale error is never read while the name is null.
    injectedCall = nullptr;
}

bool InjectedChildFailure::failsNow(const char* call)
{
    if (injectedCall == nullptr || std::strcmp(injectedCall, call) != 0)
        return false;
    errno = injectedError;
    return true;
}
