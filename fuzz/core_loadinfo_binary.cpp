// Fuzzes the binary load-information reader with arbitrary bytes for a named
// device and checks that the object stays consistent: a failed read of a
// malformed file changes nothing, and the accessors keep their bounds.
#include "FuzzSupport.h"
#include "core/LoadInfo.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    for (const char* device : {"iphone4", "windows"})
    {
        CLoadInfo info;
        auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.binldinfo");
        const bool read = info.Load(reader, device);
        if (read)
            Check(info.GetAtlases().empty());
        else
            Check(info.GetPackages().empty() && info.GetTexts().empty() && info.GetFontScript().empty() &&
                  info.GetAtlasFormat() == kUnknownAtlasFormat);
        Check(info.IsLoaded() == !info.GetLanguagePacks().empty());
        Check(info.GetMaxZoomFactor(kLoadInfoZoomFactorCount) == 1.0f);
        size_t total = 0;
        for (const auto& entry : info.GetLanguagePacks())
        {
            total += entry.first.size();
            for (const std::string& pack : entry.second)
                total += pack.size();
        }
        for (const std::string& package : info.GetPackages())
            total += package.size();
        Check(total <= size);
    }
    return 0;
}
