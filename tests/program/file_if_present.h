#pragma once

// Reading a whole file that another process writes or owns (a watch file
// not written yet, a /proc file of a process that may have ended), telling
// "not there" from a read that failed: the first is an answer, the second a
// failed set-up (support/set_up_failure.h), never an empty file.

#include <initializer_list>
#include <optional>
#include <string>

// The whole of the file at `path`, byte for byte; none when open() or read()
// fails with one of `absent` (ENOENT: not written yet; ESRCH: the process
// of a /proc file has gone). Any other error fails the set-up, naming the
// call, the path and the error.
std::optional<std::string> fileIfPresent(const std::string& path, std::initializer_list<int> absent);
