#pragma once

// Helpers of the package tests: a throw-away folder to unpack a package
// into, running a tool to its end, and the time that every file in the
// packages carries.

#include "program/program_process.h"
#include "support/file_contents.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// A new empty folder under the system's temporary folder, removed with all
// that it holds when this goes.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlar-package-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a tool with no input and no terminal; its standard output and how it ended.
inline CommandRun runTool(const Command& command)
{
    return runWithoutTerminal("", command, std::chrono::seconds(60));
}

// Every path below `root`, relative to it and sorted, folders ending in '/'.
inline std::string fileTree(const std::filesystem::path& root)
{
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string path = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory())
            path += '/';
        paths.insert(path);
    }
    std::string tree;
    for (const std::string& path : paths)
        tree += path + '\n';
    return tree;
}

// `text` without the line end a tool writes after it.
inline std::string withoutLineEnd(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The time that `make package` gives every file in the packages, in seconds
// since 1970 UTC, found as cmake/VexlarSourceDateEpoch.cmake finds it:
// SOURCE_DATE_EPOCH when it is set, else the date of the source tree's last
// commit (the tree holds .git), else the fixed date. -1 when
// SOURCE_DATE_EPOCH is not a whole number, or git cannot give the date in a
// checkout.
inline long long packagedFileTime()
{
    const char* const given = std::getenv("SOURCE_DATE_EPOCH");
    std::string text = given != nullptr ? given : "";
    if (text.empty()) {
        const std::string source = VEXLAR_SOURCE_DIR;
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::path(source) / ".git", ignored))
            return VEXLAR_FALLBACK_SOURCE_DATE_EPOCH;
        const CommandRun date = runTool({"git", "-C", source, "log", "-1", "--format=%ct"});
        if (!succeeded(date))
            return -1;
        text = withoutLineEnd(date.output);
    }
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && seconds >= 0 ? seconds : -1;
}
