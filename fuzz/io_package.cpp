// The package loader on arbitrary bytes: the structure check in memory for
// both formats, then the whole loader over a temporary file and every entry
// read with seeks and reads derived from the input. Checks that every accepted
// entry lies inside the file and that reads stay within their entry.
#include "FuzzSupport.h"
#include "io/FileSystemMap.h"
#include "io/PackageFormat.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// A file of this process for the loader to open, removed when the process ends.
struct Scratch
{
    std::string base;
    Scratch()
    {
        DisableLogSinks(LogSinkAll);
        std::random_device device;
        base = (std::filesystem::temp_directory_path() / ("tarvo_fuzz_package_" + std::to_string(device())))
                   .string();
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove(base + ".kls", ignored);
    }
};

const std::string& ScratchBase()
{
    static const Scratch scratch;
    return scratch.base;
}

void CheckEntries(const std::vector<SPackageEntryRecord>& entries, size_t fileSize)
{
    for (const auto& entry : entries)
    {
        Check(IsValidPackageEntryName(entry.name));
        Check(uint64_t(entry.offset) + entry.size + kPackageTrailerSize <= fileSize);
        Check(entry.offset >= kPackageHeaderSize);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The structure check alone, in memory, as both kinds of device read it.
    const PackageReadAt readAt = [data, size](void* buffer, int64_t count, uint64_t offset) -> int64_t
    {
        if (offset >= size)
            return 0;
        const size_t n = size_t(std::min<uint64_t>(uint64_t(count), size - offset));
        std::memcpy(buffer, data + offset, n);
        return int64_t(n);
    };
    for (bool mobile : {true, false})
    {
        const SPackageFormat format = MakePackageFormat(mobile);
        std::vector<SPackageEntryRecord> entries;
        std::string reason;
        if (ParsePackageEntries(readAt, size, format, entries, reason))
            CheckEntries(entries, size);
        CheckPackageIntegrity(data, size, format);
    }

    // The loader over a file, and every entry read.
    {
        std::ofstream out(ScratchBase() + ".kls", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::mt19937 random(uint32_t(size) * 2654435761u + (size > 0 ? data[size / 2] : 0));
    for (bool mobile : {true, false})
    {
        auto loader = std::make_shared<CPackageLoader>(ScratchBase(), MakePackageFormat(mobile));
        CFileMap map;
        if (!loader->TryToLoadPackage(map, (random() & 1) != 0))
        {
            Check(map.Empty());
            continue;
        }
        for (const auto& item : map.Entries())
        {
            const SFileMapEntry& entry = item.entry;
            Check(entry.package == loader);
            auto reader = loader->OpenEntry(entry.path, entry.offset, entry.size);
            Check(reader != nullptr);
            std::vector<uint8_t> buffer(4096);
            for (int step = 0; step < 8; ++step)
            {
                switch (random() % 3)
                {
                case 0:
                    reader->Seek(random());
                    break;
                case 1:
                    reader->Skip(int32_t(random()));
                    break;
                default:
                    break;
                }
                Check(reader->GetPosition() <= entry.size);
                const uint32_t want = random() % uint32_t(buffer.size());
                const uint32_t before = reader->GetPosition();
                const int got = reader->Read(buffer.data(), want);
                Check(got >= 0 && uint32_t(got) <= want && uint32_t(got) <= entry.size - before);
                Check(reader->GetPosition() == before + uint32_t(got));
            }
            std::string text;
            reader->Seek(0);
            reader->ReadString(text);
            Check(text.size() <= entry.size);
        }
    }
    return 0;
}
