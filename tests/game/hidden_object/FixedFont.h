/*
 * Answers text measurements by plain arithmetic on the string's byte count, so expected widths can
 * be worked out by hand: "Coin 0/3" is 80 wide.
 */
#pragma once
// A font of fixed metrics for measuring labels without font files.
#include "gfx/GfxFont.h"

#include <algorithm>
#include <string>

namespace Tarvo::Test
{
// A font of fixed metrics: 10 pixels a character, lines of 20.
class FixedFont : public IGfxFont
{
public:
    int GetSize() override { return 20; }
    int GetGenSize() override { return 20; }
    // Ascender minus descender, 16 - (-4), equals the line height of 20.
    int GetAscender() override { return 16; }
    int GetDescender() override { return -4; }
    int GetLineHeight() override { return 20; }
    int GetCellHeight() override { return 20; }
    int GetMaxTop() override { return 16; }
    int GetMinBottom() override { return -4; }
    int GetGlyphSpan() override { return 20; }
    bool HasShadow() override { return false; }
    vec2 GetShadowOffset() override { return vec2(0.0f, 0.0f); }
    color GetShadowColor() override { return color(0.0f, 0.0f, 0.0f, 0.0f); }
    void GetAdvances(const std::string& text, uint32_t count, float* positions, float* advances) override
    {
        // Stops at the shorter of count and the text; entries past the text's end stay unwritten.
        for (uint32_t i = 0; i < count && i < text.size(); ++i)
        {
            if (positions != nullptr)
                positions[i] = 10.0f * static_cast<float>(i);
            if (advances != nullptr)
                advances[i] = 10.0f;
        }
    }
    // The two pointer arguments are ignored and nothing is written through them.
    float MeasureText(const std::string& text, float*, float*) override { return 10.0f * static_cast<float>(text.size()); }
    float MeasureChars(uint32_t count, const std::string& text, float*, float*) override
    {
        // A count past the end measures the whole text: 9 of "Vase" gives 40. The explicit size_t
        // lets min take both integer types.
        return 10.0f * static_cast<float>(std::min<size_t>(count, text.size()));
    }
    bool Rebuild() override { return true; }
};
} // namespace Tarvo::Test
