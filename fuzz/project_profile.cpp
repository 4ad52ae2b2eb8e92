// Fuzzes the reading of a profile file with arbitrary bytes and checks its
// promises: a file that exists always loads (damage gives a corrupted
// profile, never a crash), and a profile that loads sound writes a file that
// reads back equal and sound.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "project/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
const std::string& ProfileFolder()
{
    static const std::string folder = Fuzz::ScratchFolder("profile").string() + "/";
    return folder;
}

void WriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const std::string path = ProfileFolder() + "Profile_01.prf";
    WriteFile(path, data, size);

    auto profile = std::make_shared<CProfile>();
    Check(profile->LoadProfile(path));
    if (profile->IsCorrupted())
        return 0;

    std::vector<uint8_t> bytes;
    Check(profile->BuildDocument()->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    WriteFile(path, bytes.data(), bytes.size());
    auto reread = std::make_shared<CProfile>();
    Check(reread->LoadProfile(path));
    Check(!reread->IsCorrupted());
    Check(reread->GetName() == profile->GetName());
    Check(reread->ComputeHash() == profile->ComputeHash());
    Check(reread->GetLastObjectives() == profile->GetLastObjectives());
    return 0;
}
