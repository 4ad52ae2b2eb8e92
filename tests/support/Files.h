#pragma once
// Whole-file reads for checks on what the code under test wrote, and the
// writes that set up its input.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace Tarvo::Test
{
// The bytes of an open stream from where it stands to its end, copied in
// blocks (a copy by characters is slow in the unoptimised test programs).
inline std::string ReadRest(std::istream& in)
{
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? ReadRest(in) : std::string();
}

// The same, but "<missing>" when the file cannot be read, so that a failure
// message tells a missing file from an empty one.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return ReadRest(in);
}

// Replaces the file's content with the text.
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
} // namespace Tarvo::Test
