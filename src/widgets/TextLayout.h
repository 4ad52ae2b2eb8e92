#pragma once
// The text layout of the labels: line breaking at the Unicode line-break
// opportunities of the text (libunibreak, for the current language) and the
// glyph advances of the font, and the arithmetic that places the lines.
//
// Guarantees:
// - Text is decoded with the checked decoder the fonts use (gfx/GfxFontMeasure.h):
//   an invalid byte counts as one U+FFFD code point for the break analysis,
//   the measurement and the cut alike, so lines are always valid UTF-8 and
//   never split a character. U+FFFF, which libunibreak takes for the end of
//   its text, counts as U+FFFD too. A line so holds at most 3 bytes for each
//   byte of the text (an invalid byte becomes the 3 bytes of U+FFFD).
// - One measurement call per text gives every advance; wrapping makes no
//   further font calls.
// - A word without an inner break opportunity is never split: its line
//   overflows the width until the next opportunity.
// - Separators stay in the lines (a line broken after a space ends with it);
//   one trailing line feed is removed from every line; a text that ends with
//   a line feed gets one empty last line from WrapTextLines, none from
//   SplitTextParagraphs.
// - Placement uses whole pixels: round(v) is v + 0.5 truncated toward zero.
//
// Main thread only (libunibreak's one-time set-up is guarded).
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxFont;

// Horizontal and vertical alignment values of labels and buttons.
enum EHorizontalAlign : int
{
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignCenter = 2,
};
enum EVerticalAlign : int
{
    kAlignNone = 0,
    kAlignTop = 1,
    kAlignMiddle = 2,
    kAlignBottom = 3,
    kAlignFill = 4,
};

// Splits the text into lines no wider than maxWidth where the text allows a
// break; lines is cleared first. No lines for an empty text or a null font.
// The language is passed to the break analysis ("" for none).
void WrapTextLines(const std::string& text, float maxWidth, IGfxFont* font, const std::string& language,
                   std::vector<std::string>& lines);
// The same with the engine core's current language.
void WrapTextLines(const std::string& text, float maxWidth, const std::shared_ptr<IGfxFont>& font,
                   std::vector<std::string>& lines);
// Looks the font up by name through the core's renderer and wraps; without a
// renderer or the font, lines is only cleared.
void WrapTextLinesWithFontName(const std::string& text, float maxWidth, const std::string& fontName,
                               std::vector<std::string>& lines);
// Splits the text at its mandatory breaks only (paragraphs).
void SplitTextParagraphs(const std::string& text, const std::string& language, std::vector<std::string>& paragraphs);
void SplitTextParagraphs(const std::string& text, std::vector<std::string>& paragraphs);

// Every two-character sequence backslash, "n" becomes one line feed.
std::string ReplaceEscapedLineBreaks(std::string text);

// round(v): v + 0.5 truncated toward zero, held within a million pixels
// either way (not a number is 0).
int RoundHalfUp(float value);
// x of a line of the given width in a label of the given width.
float ComputeAlignedLineX(int horizontalAlign, float labelWidth, float lineWidth);

// What the vertical placement of the lines depends on.
struct STextLinesGeometry
{
    float lineHeight = 0.0f;
    float lineSpacing = 0.0f;
    float labelHeight = 0.0f;
    unsigned lineCount = 0;
    int verticalAlign = kAlignNone;
};
// y of line i (0 for a line past the count).
float ComputeAlignedLineY(const STextLinesGeometry& geometry, unsigned line);
// How many lines of the given step fit the height when clamping applies
// (count itself when the step is not positive).
size_t CountLinesThatFit(size_t count, float lineHeight, float lineSpacing, float labelHeight);
} // namespace Tarvo
