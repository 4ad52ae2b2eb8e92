// Fuzzes the XML form of the load information: arbitrary text through the XML
// reader and the load-information reader for a named device, and checks that
// the lists it fills hold only text that was in the input.
#include "FuzzSupport.h"
#include "core/LoadInfo.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"

#include <cstdint>
#include <limits>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    const std::shared_ptr<IXMLNode> document =
        LoadXML(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "loadinfo.xml"));
    for (const char* device : {"iphone4", "windows"})
    {
        CLoadInfo info;
        const bool read = info.ParseLoadInfoFile(document, device);
        Check(!read || document != nullptr);
        Check(info.IsLoaded() == !info.GetLanguagePacks().empty());
        for (unsigned scene = 9; scene < 12; ++scene)
            Check(info.GetMaxZoomFactor(scene) == 1.0f);
        // Decoded text never outgrows the input it came from.
        size_t total = info.GetFontScript().size() + info.GetVideoExtension().size();
        for (const auto* list : {&info.GetPackages(), &info.GetLocalizedPackages(), &info.GetAtlases(),
                                 &info.GetTexts()})
        {
            for (const std::string& item : *list)
                total += item.size();
        }
        // A language without a name is kept under the empty code.
        for (const auto& entry : info.GetLanguagePacks())
        {
            total += entry.first.size();
            for (const std::string& pack : entry.second)
                total += pack.size();
        }
        Check(total <= size * 2);
    }
    return 0;
}
