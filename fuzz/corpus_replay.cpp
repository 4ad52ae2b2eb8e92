// Replays every file of the given folders (or the given files) through the
// fuzz target named first, so that each corpus also runs as an ordinary
// regression test: replay_corpus <target> <folder or file>...
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Finds the target by name, then hands it each file's bytes in one call, walking folders
// recursively. Files that cannot be opened add up in failures, while the target's own return value
// is ignored. The exit code is 2 without a known target, 1 when nothing was replayed or a file
// could not be opened, and 0 otherwise.
int Replay(FuzzEntry run, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(bytes.data(), bytes.size());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    FuzzEntry run = nullptr;
    // Testing argc inside the condition keeps argv[1] from being read when no target was given.
    for (size_t t = 0; argc > 1 && t < kFuzzTargetCount; ++t)
        if (std::strcmp(kFuzzTargets[t].name, argv[1]) == 0)
            run = kFuzzTargets[t].run;
    if (run == nullptr)
    {
        std::fprintf(stderr, "usage: %s <fuzz target> <folder or file>...; no target %s\n", argv[0],
                     argc > 1 ? argv[1] : "given");
        return 2;
    }
    size_t count = 0;
    int failures = 0;
    for (int i = 2; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            {
                if (entry.is_regular_file())
                {
                    failures += Replay(run, entry.path());
                    ++count;
                }
            }
        }
        else
        {
            // A path that does not exist also lands here, so it is reported and counted as a
            // failure.
            failures += Replay(run, path);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    // An empty corpus fails, so a wrong folder cannot pass as a successful run.
    return (count == 0 || failures != 0) ? 1 : 0;
}
