// Fuzzes the font-script reader: the first byte picks the language and the
// factor, the rest is the script. The registry must stay within its bounds
// and answer consistently for every font it registered.
#include "FuzzSupport.h"
#include "core/FontRegistry.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size < 1 || size > 256 * 1024)
        return 0;
    static const char* const kLanguages[] = {"", "en", "de", "DE"};
    static const float kFactors[] = {1.0f, 0.46875f, 0.9375f, 1e30f};
    const std::string language = kLanguages[data[0] & 3];
    const float factor = kFactors[(data[0] >> 2) & 3];
    auto reader = std::make_shared<CMemoryStreamReader>(data + 1, uint32_t(size - 1), "fuzz.kelmfont");

    CFontRegistry registry;
    registry.LoadFontScript(reader, language, factor);
    const std::vector<std::string> names = registry.GetFontNames();
    Check(names.size() <= kMaxFonts);
    for (const std::string& name : names)
    {
        SFontDesc desc;
        Check(registry.GetFontDesc(name, desc));
        Check(!name.empty());
        Check(desc.size != 0);
        std::set<int> characters;
        // Every registered description was indexed unless the index was full.
        Check(desc.characters != nullptr);
        if (registry.GetFontCharacters(desc.source, desc.genSize, characters))
        {
            for (int code : *desc.characters)
                Check(characters.count(code) == 1);
        }
        CFontRegistry::MakeFontKey(desc);
    }
    return 0;
}
