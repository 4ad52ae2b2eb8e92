/*
 * Turns one run of UTF-8 text into glyph quads, 16-bit indices grouped by glyph page, and a world
 * matrix that can lock the text to whole pixels. BuildTextVertices and BuildTextIndices walk the
 * text separately and share no state. Their results fit together only when both get the same
 * instance, text and shadow setting, because both cut at GetTextDrawnGlyphs and number the glyphs
 * in text order. ComputeTextTransform depends on neither of them.
 */
#include "gfx/GfxTextGeometry.h"

#include "gfx/GfxFontInstance.h"
#include "gfx/GfxFontMeasure.h"
#include "render/RenderTypes.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// The page a glyph is drawn with: its own, or the placeholder page (one past
// the last) for the default glyph and for any index outside the pages.
size_t DrawPage(const CGfxFontInstance& instance, const SGlyph& glyph)
{
    // The answer is at most the page count, so it always fits a table with one slot more than the
    // pages.
    const size_t pages = instance.GetPageCount();
    return glyph.page >= 0 && size_t(glyph.page) < pages ? size_t(glyph.page) : pages;
}

void LogCut(uint32_t characters, uint32_t drawn, std::string_view owner)
{
    // A string_view need not end in a zero byte, so the owner is printed with an explicit length.
    if (owner.empty())
        TARVO_RENDERER_LOG(3, "Text of %u characters is longer than a text drawable holds; only the first %u are drawn",
                           characters, drawn);
    else
        TARVO_RENDERER_LOG(3,
                           "Text of %u characters of \"%.*s\" is longer than a text drawable holds; only the first %u "
                           "are drawn",
                           characters, int(owner.size()), owner.data(), drawn);
}
} // namespace

// The limit counts quads, so a shadow halves the glyphs: 5460 without one, 2730 with one.
uint32_t GetTextDrawnGlyphs(uint32_t characters, bool shadow)
{
    return std::min(characters, shadow ? kMaxTextQuads / 2 : kMaxTextQuads);
}

// Seven characters with a shadow need 14 quads and get 20; 21 without a shadow get 40; an empty
// text gets 0. The quad limit is itself a multiple of the step, so rounding up never passes it.
uint32_t GetTextQuadCapacity(uint32_t characters, bool shadow)
{
    const uint32_t quads = GetTextDrawnGlyphs(characters, shadow) * (shadow ? 2u : 1u);
    return (quads + kTextQuadStep - 1) / kTextQuadStep * kTextQuadStep;
}

void BuildTextVertices(const CGfxFontInstance& instance, std::string_view text, const STextStyle& style,
                       std::vector<STextVertex>& out, std::string_view owner)
{
    out.clear();
    const uint32_t characters = CountUtf8(text);
    const uint32_t drawn = GetTextDrawnGlyphs(characters, style.shadow);
    // The cut is reported only here; BuildTextIndices cuts at the same glyph silently.
    if (drawn < characters)
        LogCut(characters, drawn, owner);
    out.reserve(size_t(drawn) * (style.shadow ? 8u : 4u));
    const int baseline = instance.GetAscender();
    float pen = 0.0f;
    size_t position = 0;
    for (uint32_t i = 0; i < drawn; ++i)
    {
        const uint32_t code = DecodeUtf8(text, position);
        const SGlyph& g = instance.GetGlyph(code);
        const float x0 = pen + float(g.left);
        const float x1 = pen + float(g.left + g.width);
        // With an ascender of 20, a glyph of top 15 and height 18 spans y 5 to 23, reaching 3
        // pixels below the baseline.
        const float y0 = float(baseline - g.top);
        const float y1 = float(baseline - g.top + g.height);
        if (style.shadow)
        {
            // The shadow's four vertices must come first: the index builder takes 8i as the
            // shadow's base and 8i + 4 as the glyph's.
            const float ox = style.shadowX;
            const float oy = style.shadowY;
            const uint32_t c = style.shadowColor;
            out.push_back({x0 + ox, y0 + oy, 0.0f, c, g.u0, g.v0});
            out.push_back({x1 + ox, y0 + oy, 0.0f, c, g.u1, g.v0});
            out.push_back({x0 + ox, y1 + oy, 0.0f, c, g.u0, g.v1});
            out.push_back({x1 + ox, y1 + oy, 0.0f, c, g.u1, g.v1});
        }
        out.push_back({x0, y0, 0.0f, style.color, g.u0, g.v0});
        out.push_back({x1, y0, 0.0f, style.color, g.u1, g.v0});
        out.push_back({x0, y1, 0.0f, style.color, g.u0, g.v1});
        out.push_back({x1, y1, 0.0f, style.color, g.u1, g.v1});
        // The pen moves by the advance, not by the quad's width, and the shadow offset never
        // enters it.
        pen += SpacedAdvance(code, g.advance, style.spaceWidth);
    }
}

void BuildTextIndices(const CGfxFontInstance& instance, std::string_view text, bool shadow,
                      std::vector<uint16_t>& indices, std::vector<TextBatch>& batches)
{
    indices.clear();
    batches.clear();
    const uint32_t drawn = GetTextDrawnGlyphs(CountUtf8(text), shadow);
    const size_t pages = instance.GetPageCount() + 1;
    // Glyph numbers are sorted into pages first, so each page becomes one contiguous index run
    // even when the text alternates between pages.
    std::vector<std::vector<uint32_t>> byPage(pages);
    size_t position = 0;
    for (uint32_t i = 0; i < drawn; ++i)
        byPage[DrawPage(instance, instance.GetGlyph(DecodeUtf8(text, position)))].push_back(i);

    indices.reserve(size_t(drawn) * (shadow ? 12u : 6u));
    for (size_t page = 0; page < pages; ++page)
    {
        const std::vector<uint32_t>& glyphs = byPage[page];
        if (glyphs.empty())
            continue;
        TextBatch batch;
        batch.page = uint16_t(page);
        // At the limit there are 6 x 5460 = 32760 indices, still inside a signed 16-bit value;
        // raising the quad limit would overflow this field first.
        batch.firstIndex = int16_t(indices.size());
        batch.triangleCount = int16_t(glyphs.size() * (shadow ? 4u : 2u));
        batches.push_back(batch);
        for (uint32_t i : glyphs)
        {
            const uint32_t b = shadow ? 8u * i : 4u * i;
            for (uint32_t quad = 0; quad < (shadow ? 2u : 1u); ++quad)
            {
                // Glyph 2 with a shadow has b = 16: its shadow uses vertices 16 to 19 and the
                // glyph itself 20 to 23.
                const uint32_t q = b + 4u * quad;
                for (uint32_t offset : {0u, 1u, 2u, 1u, 3u, 2u})
                    indices.push_back(uint16_t(q + offset));
            }
        }
    }
}

int RoundToPixel(float x)
{
    // A text placed past the int range by its object snaps to the end of the
    // range it passes.
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    const int whole = FloatToIntWithin(x, kLowest, kHighest, 0);
    // Positions close to a half pixel go to the lower pixel: 2.55 gives 2, where adding 0.5 and
    // cutting would give 3. 2.7 lies outside the band and gives 3.
    const float fraction = x - float(whole);
    if (fraction > 0.4f && fraction < 0.6f)
        return whole;
    return FloatToIntWithin(x + 0.5f, kLowest, kHighest, 0);
}

int ComputeTextTransform(int genSize, int size, const matrix4& global, const matrix4& view, bool pixelSnap,
                         bool debugView, matrix4& out)
{
    const float g = float(genSize);
    // A font without a generation size (0 from bad data) would scale by an
    // infinite factor and snap a matrix of not-a-numbers: no scale, no snap.
    if (genSize > 0 && size != genSize)
    {
        // Size 24 from glyphs generated at 16 gives k = 1.5. The factor stands left of global, so
        // it stretches the glyph quads and leaves the object's translation alone.
        const float k = float(double(size) / double(genSize));
        const matrix4 scale(k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        out = scale * global;
    }
    else
        out = global;
    if (!pixelSnap)
        return TextSnap::SnapOff;
    if (genSize <= 0)
        return debugView ? TextSnap::Degenerate : TextSnap::NotSnapped;

    const matrix4 vm = view * out;
    // The corner (g, g) of a generation-size square is carried through the matrix without
    // translation. A quarter turn at full size takes it to (±g, ±g), so dx and dy measure how far
    // the drawn size is off. With g = 16, a scale of 1.02 gives 0.2048 and snaps; 1.03 gives
    // 0.4608 and does not.
    const float xs = g * vm.m[0][0] + g * vm.m[1][0];
    const float ys = g * vm.m[0][1] + g * vm.m[1][1];
    const float dx = g - std::fabs(xs);
    const float dy = g - std::fabs(ys);
    if (dx * dx + dy * dy <= 0.25f)
    {
        // The signs of the carried corner choose the turn: (+, +) is 1, (+, -) 2, (-, +) 3 and (-,
        // -) 4. Each matrix below sends (1, 1) to those same signs.
        const int q = 1 + (xs < 0.0f ? 2 : 0) + (ys < 0.0f ? 1 : 0);
        const float tx = float(RoundToPixel(out.m[3][0]));
        const float ty = float(RoundToPixel(out.m[3][1]));
        matrix4 snapped(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1);
        switch (q)
        {
        case 1: snapped.m[0][0] = 1; snapped.m[1][1] = 1; break;
        case 2: snapped.m[0][1] = -1; snapped.m[1][0] = 1; break;
        case 3: snapped.m[0][1] = 1; snapped.m[1][0] = -1; break;
        default: snapped.m[0][0] = -1; snapped.m[1][1] = -1; break;
        }
        // Only this path replaces the scaled matrix; with every other answer out keeps it
        // unsnapped.
        out = snapped;
        return TextSnap::Snapped;
    }
    if (!debugView)
        return TextSnap::NotSnapped;
    // The lengths of the first two columns give the scale along x and y; a zero, or a difference
    // above 0.05, counts as degenerate.
    const float a = std::sqrt(out.m[0][0] * out.m[0][0] + out.m[1][0] * out.m[1][0] + out.m[2][0] * out.m[2][0]);
    const float b = std::sqrt(out.m[0][1] * out.m[0][1] + out.m[1][1] * out.m[1][1] + out.m[2][1] * out.m[2][1]);
    if (a == 0.0f || b == 0.0f || std::fabs(a - b) > 0.05f)
        return TextSnap::Degenerate;
    // Comparing diagonal lengths ignores direction. With g = 16 the diagonal is about 22.63, and a
    // text turned by 30 degrees keeps that length, so it is SameSize although it failed the snap
    // test.
    const float lg = std::sqrt(2.0f * g * g);
    const float lt = std::sqrt(xs * xs + ys * ys);
    if (lt > lg + 0.5f)
        return TextSnap::Magnified;
    if (lt < lg - 0.5f)
        return TextSnap::Minified;
    return TextSnap::SameSize;
}
} // namespace Tarvo
