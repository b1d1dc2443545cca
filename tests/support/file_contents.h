#pragma once

// Reading a whole file in a test.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The whole of a file, byte for byte; empty when it cannot be read.
inline std::string fileContents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
