#pragma once
// Whole-file reads for checks on what the code under test wrote.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Tarvo::Test
{
// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same, but "<missing>" when the file cannot be read, so that a failure
// message tells a missing file from an empty one.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace Tarvo::Test
