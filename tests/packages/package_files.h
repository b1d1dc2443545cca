#pragma once

// Helpers of the package tests: a throw-away folder to unpack a package
// into, whole files as text, and running a tool to its end.

#include "program/program_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The whole of a file, byte for byte; empty when it cannot be read.
inline std::string fileContents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs a tool with no input and no terminal; its standard output and how it ended.
inline UnattendedRun runTool(const Command& command)
{
    return runWithoutTerminal("", command, std::chrono::seconds(60));
}

// True when a tool's run ended by itself with status 0.
inline bool succeeded(const UnattendedRun& run)
{
    return run.end.finished && run.end.exited && run.end.exitStatus == 0;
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
