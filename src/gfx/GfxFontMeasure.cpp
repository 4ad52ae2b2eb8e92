/*
 * Turns UTF-8 text and a font instance's generation-size glyph metrics into display-size
 * measurements. Each text walk decodes one character at a time through DecodeUtf8, looks up its
 * glyph and sums advances, so malformed bytes count as characters the same way everywhere. Nothing
 * here keeps state between calls.
 */
#include "gfx/GfxFontMeasure.h"

#include "core/FontRegistry.h"
#include "gfx/GfxFontInstance.h"

#include <utf8.h>

#include <algorithm>

namespace Tarvo
{
// The caller must keep position below the text size. A bad sequence advances one byte only, so
// loops always progress: a text ending in the cut-off bytes E2 82 yields two replacement
// characters.
uint32_t DecodeUtf8(std::string_view text, size_t& position)
{
    const char* begin = text.data() + position;
    const char* it = begin;
    uint32_t code = 0;
    if (utf8::internal::validate_next(it, text.data() + text.size(), code) != utf8::internal::UTF8_OK)
    {
        ++position;
        return kReplacementCharacter;
    }
    position += size_t(it - begin);
    return code;
}

uint32_t CountUtf8(std::string_view text)
{
    uint32_t count = 0;
    for (size_t position = 0; position < text.size(); ++count)
        DecodeUtf8(text, position);
    return count;
}

// The cast truncates toward zero after adding a half: 16.5 gives 17, while -2.6 gives -2.
int16_t RoundFontMetric(float value)
{
    return int16_t(int(value + 0.5f));
}

SGfxFontMetrics SGfxFontMetrics::Compute(const SFontDesc& desc, const CGfxFontInstance& instance)
{
    SGfxFontMetrics m;
    m.size = int16_t(desc.size);
    m.genSize = int16_t(desc.genSize);
    // Size 18 generated at 24 gives 0.75, so an ascender of 22 becomes 16.5, then 17.
    m.scale = m.genSize != 0 ? float(m.size) / float(m.genSize) : 1.0f;
    m.ascender = RoundFontMetric(float(instance.GetAscender()) * m.scale);
    m.descender = RoundFontMetric(float(instance.GetDescender()) * m.scale);
    m.lineHeight = RoundFontMetric(float(instance.GetLineHeight()) * m.scale);
    m.maxTop = RoundFontMetric(float(instance.GetMaxTop()) * m.scale);
    m.minBottom = RoundFontMetric(float(instance.GetMinBottom()) * m.scale);
    // Description overrides replace the computed values last and are taken as display pixels,
    // unscaled.
    if (desc.hasLineHeight)
        m.lineHeight = int16_t(desc.lineHeight);
    if (desc.hasAscender)
        m.ascender = int16_t(desc.ascender);
    if (desc.hasDescender)
        m.descender = int16_t(desc.descender);
    return m;
}

// Non-null arrays need room for one entry per character visited, at most count; the result tells
// how many were filled.
uint32_t GetTextAdvances(const CGfxFontInstance& instance, float scale, std::string_view text, uint32_t count,
                         float* positions, float* advances)
{
    float pen = 0.0f;
    uint32_t i = 0;
    for (size_t position = 0; i < count && position < text.size(); ++i)
    {
        const float advance = float(instance.GetGlyph(DecodeUtf8(text, position)).advance) * scale;
        if (positions)
            positions[i] = pen;
        if (advances)
            advances[i] = advance;
        pen += advance;
    }
    return i;
}

float SpacedAdvance(uint32_t code, int advance, float spaceWidth)
{
    // A no-break space (0xA0) is not stretched.
    if (code != U' ' || spaceWidth == 1.0f)
        return float(advance);
    return std::max(0.0f, float(advance) * spaceWidth);
}

float MeasureTextChars(const CGfxFontInstance& instance, float scale, uint32_t count, std::string_view text,
                       float* top, float* bottom, float spaceWidth)
{
    float width = 0.0f;
    // Starting at zero keeps the baseline inside the extent, even for empty text.
    int highest = 0;
    int lowest = 0;
    uint32_t i = 0;
    for (size_t position = 0; i < count && position < text.size(); ++i)
    {
        const uint32_t code = DecodeUtf8(text, position);
        const SGlyph& glyph = instance.GetGlyph(code);
        width += SpacedAdvance(code, glyph.advance, spaceWidth);
        highest = std::max<int>(highest, glyph.top);
        // A top of 10 and height of 13 reach -3, below the baseline.
        lowest = std::min<int>(lowest, glyph.top - glyph.height);
    }
    if (top)
        *top = float(highest) * scale;
    if (bottom)
        *bottom = float(lowest) * scale;
    return width * scale;
}

float MeasureWholeText(const CGfxFontInstance& instance, float scale, std::string_view text, float* top,
                       float* bottom)
{
    return MeasureTextChars(instance, scale, UINT32_MAX, text, top, bottom);
}
} // namespace Tarvo
