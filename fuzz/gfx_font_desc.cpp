// Fuzzes prepared font data (".desc": a 284-byte header and 40 bytes per
// glyph) and the text geometry built from what it accepts. Accepted data
// holds every glyph it announces; every index of a text's geometry points at
// a vertex of it and every batch stays within the indices.
#include "FuzzSupport.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxTextGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    CGfxFontInstance instance;
    if (!instance.ReadFixedData(data, size, "fuzz.desc"))
        return 0;
    Check(instance.IsReady());
    Check(CGfxFontInstance::kDescHeaderSize + uint64_t(instance.GetGlyphs().size()) * 40 <= size);

    // A text of the font's characters (as UTF-8), plus one it lacks.
    std::u32string codes;
    for (const auto& entry : instance.GetGlyphs())
    {
        if (codes.size() >= 64)
            break;
        if (entry.first < 0x110000 && (entry.first < 0xD800 || entry.first > 0xDFFF))
            codes.push_back(char32_t(entry.first));
    }
    codes.push_back(U'\uE000');
    std::string text;
    for (char32_t c : codes)
    {
        if (c < 0x80)
            text += char(c);
        else if (c < 0x800)
            text += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            text += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            text += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                     char(0x80 | (c & 0x3F))};
    }
    for (bool shadow : {false, true})
    {
        STextStyle style;
        style.shadow = shadow;
        std::vector<STextVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<TextBatch> batches;
        BuildTextVertices(instance, text, style, vertices);
        BuildTextIndices(instance, text, shadow, indices, batches);
        for (uint16_t index : indices)
            Check(index < vertices.size());
        for (const TextBatch& batch : batches)
        {
            Check(batch.page <= instance.GetPageCount());
            Check(batch.firstIndex >= 0 && batch.triangleCount > 0);
            Check(size_t(batch.firstIndex) + size_t(batch.triangleCount) * 3 <= indices.size());
        }
    }
    return 0;
}
