#pragma once
// Text measurement in a font instance scaled to a display size, and the one
// UTF-8 decoder that measuring and drawing share (so both count the same
// characters).
//
// Decoding is checked: a byte that does not start a valid UTF-8 sequence
// (bad lead byte, missing or wrong continuation, overlong form, surrogate or
// a code past U+10FFFF) yields U+FFFD and moves on by one byte; the decoder
// never reads past the end it is given.
//
// Scale is size / gensize as a 32-bit float; metrics are rounded as
// "whole part of (value x scale + 0.5)", and explicit description values
// replace the computed ones unscaled.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvo
{
class CGfxFontInstance;
struct SFontDesc;

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the character at position (advanced past it); position must be
// below text.size().
uint32_t DecodeUtf8(std::string_view text, size_t& position);
// The number of characters DecodeUtf8 finds in the text.
uint32_t CountUtf8(std::string_view text);

// The display metrics of a font: an instance at its generation size scaled
// to the description's size.
struct SGfxFontMetrics
{
    int16_t size = 0;
    int16_t genSize = 0;
    float scale = 1.0f; // size / gensize; 1 for a gensize of 0
    int16_t ascender = 0;
    int16_t descender = 0;
    int16_t lineHeight = 0;
    int16_t maxTop = 0;
    int16_t minBottom = 0;

    static SGfxFontMetrics Compute(const SFontDesc& desc, const CGfxFontInstance& instance);
    int GetCellHeight() const { return ascender - descender; }
    int GetGlyphSpan() const { return maxTop - minBottom; }
};

// round(v): the whole part, toward zero, of v + 0.5.
int16_t RoundFontMetric(float value);

// Per-character advances (scaled) and pen positions (the sum of the earlier
// advances) of the first count characters of the text; either output may be
// null, each holds count floats. Answers the number of characters handled
// (fewer when the text is shorter).
uint32_t GetTextAdvances(const CGfxFontInstance& instance, float scale, std::string_view text, uint32_t count,
                         float* positions, float* advances);
// The pen's move past a character: its advance, a space's (U+0020) times
// spaceWidth (never below 0).
float SpacedAdvance(uint32_t code, int advance, float spaceWidth);
// Width (sum of the scaled advances, each space's times spaceWidth) of the
// first count characters; the highest glyph top and the lowest glyph bottom
// (top - height), both starting at 0, scaled, when asked for.
float MeasureTextChars(const CGfxFontInstance& instance, float scale, uint32_t count, std::string_view text,
                       float* top, float* bottom, float spaceWidth = 1.0f);
// The same over the whole text.
float MeasureWholeText(const CGfxFontInstance& instance, float scale, std::string_view text, float* top,
                       float* bottom);
} // namespace Tarvo
