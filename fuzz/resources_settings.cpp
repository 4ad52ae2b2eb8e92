// Fuzzes the resources settings file reader (the scene document form and the
// earlier form) and the checked UTF-8 decoding of font texts. A tree that
// loads writes XML that loads again to the same tree;
// the decoder yields only Unicode scalar values, which encode back to bytes
// found in the input in order, and never reads past the text.
#include "SceneFuzzSupport.h"
#include "io/MemoryStream.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "resources/resourceinfo/ResourcesSettings.h"

#include <cstdint>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
void StartSettingsClasses()
{
    static const bool started = [] {
        Fuzz::StartSceneClasses();
        RegisterResourceSettingsClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    Check(started);
}

std::string Encode(int32_t c)
{
    std::string out;
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    StartSettingsClasses();
    const std::string text(reinterpret_cast<const char*>(data), size);

    size_t at = 0;
    DecodeUtf8Checked(text,
                      [&](int32_t c)
                      {
                          Check(c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
                          const std::string bytes = Encode(c);
                          const size_t found = text.find(bytes, at);
                          Check(found != std::string::npos);
                          at = found + bytes.size();
                      });

    CResourcesSettings settings;
    auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.kelmresources");
    if (!settings.LoadFromStream(reader, "fuzz"))
    {
        Check(settings.GetRoot() == nullptr);
        return 0;
    }
    const std::string first = settings.ToXml();
    CResourcesSettings again;
    auto copy = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(first.data()),
                                                      uint32_t(first.size()), "again");
    Check(again.LoadFromStream(copy, "again"));
    Check(again.ToXml() == first);
    return 0;
}
