/*
 * Breaks label text into lines and computes where those lines go. A text is first decoded and
 * analysed into an SBreakText, whose offsets and actions are indexed by code point; the wrapping
 * and paragraph functions then walk it and cut their lines out of its repaired copy. The overloads
 * without a language or with a font name look these up and pass on. The placement functions are
 * separate arithmetic on measures given by the caller, rounded to whole pixels by RoundHalfUp.
 */
#include "widgets/TextLayout.h"

#include "core/Kelm.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxRenderer.h"
#include "values/IntRange.h"

#include <linebreak.h>
#include <utf8.h>

#include <algorithm>
#include <mutex>

namespace Tarvo
{
namespace
{
// libunibreak reads U+FFFF as the end of its text: one inside the text trips
// the library's own assertion (the program aborts), one leading leaves every
// break unset. It is laid out as the replacement character instead, as an
// invalid byte is.
constexpr uint32_t kLineBreakEndMark = 0xFFFF;

// A text decoded once: valid UTF-8 (invalid bytes and U+FFFF replaced as the
// fonts replace invalid bytes), the byte offset of every code point (plus the
// end) and the break action after every code point.
struct SBreakText
{
    std::string utf8;
    std::vector<size_t> offsets;
    std::vector<char> actions;

    size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    // Both code point indices are inclusive. offsets[last + 1] exists even for the last code
    // point, because the end of the text is stored as an extra offset.
    std::string Cut(size_t first, size_t last) const
    {
        return utf8.substr(offsets[first], offsets[last + 1] - offsets[first]);
    }
};

void InitLineBreaking()
{
    // The library must be set up before its first analysis, so AnalyseBreaks comes through here
    // each time and the flag lets one call do the work.
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

SBreakText AnalyseBreaks(const std::string& text, const std::string& language)
{
    InitLineBreaking();
    SBreakText result;
    result.utf8.reserve(text.size());
    result.offsets.reserve(text.size() + 1);
    for (size_t position = 0; position < text.size();)
    {
        result.offsets.push_back(result.utf8.size());
        const uint32_t code = DecodeUtf8(text, position);
        utf8::append(char32_t(code == kLineBreakEndMark ? kReplacementCharacter : code),
                     std::back_inserter(result.utf8));
    }
    result.offsets.push_back(result.utf8.size());
    const size_t count = result.Count();
    if (count == 0)
        return result;
    std::vector<char> byteActions(result.utf8.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(result.utf8.data()), result.utf8.size(),
                        language.empty() ? nullptr : language.c_str(), byteActions.data());
    result.actions.resize(count);
    // The library writes one action per byte, and the one that counts for a character stands at
    // its last byte. For "é " the offsets are 0, 2, 3, so é takes byteActions[1] and the space
    // byteActions[2].
    for (size_t i = 0; i < count; ++i)
        result.actions[i] = byteActions[result.offsets[i + 1] - 1];
    // The end of the text is always a mandatory break.
    result.actions[count - 1] = LINEBREAK_MUSTBREAK;
    return result;
}

void DropTrailingLineFeed(std::string& line)
{
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
}

std::string CurrentLanguage()
{
    IKelm* kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetLanguage() : std::string();
}
} // namespace

// Greedy wrapping: a line grows until a code point passes maxWidth, then is cut after the latest
// break opportunity. With "aa bb", 10 per character and maxWidth 35, the first b ends at 40, so
// "aa " is cut and the next line starts at x 30; the second b then measures 50 - 30 = 20 and the
// end of the text closes "bb".
void WrapTextLines(const std::string& text, float maxWidth, IGfxFont* font, const std::string& language,
                   std::vector<std::string>& lines)
{
    lines.clear();
    if (text.empty() || !font)
        return;
    const SBreakText broken = AnalyseBreaks(text, language);
    const size_t n = broken.Count();
    if (n == 0)
        return;
    std::vector<float> pos(n), adv(n);
    // The repaired copy is measured, not the caller's text, so that pos, adv and actions share one
    // index. Positions run on through the whole text; a line's width is a difference from
    // lineStartX.
    font->GetAdvances(broken.utf8, uint32_t(n), pos.data(), adv.data());

    size_t lineStart = 0;
    size_t lastBreak = 0;
    float lineStartX = pos[0];
    for (size_t i = 0; i < n; ++i)
    {
        const float right = pos[i] + adv[i];
        const bool mustBreak = broken.actions[i] == LINEBREAK_MUSTBREAK;
        if (right - lineStartX > maxWidth && i > 0)
        {
            // A break before lineStart belongs to a line already cut. One cut is enough here:
            // lastBreak is the latest opportunity, so the rest up to i has nowhere else to break.
            if (lastBreak > lineStart)
            {
                lines.push_back(broken.Cut(lineStart, lastBreak));
                lineStartX = pos[lastBreak] + adv[lastBreak];
                lineStart = lastBreak + 1;
            }
            // The code point that overflows may also end its line. The rest left after the cut
            // above is then a line of its own.
            if (mustBreak && lineStart <= i)
            {
                lines.push_back(broken.Cut(lineStart, i));
                lineStartX = right;
                lineStart = i + 1;
            }
        }
        else if (mustBreak)
        {
            lines.push_back(broken.Cut(lineStart, i));
            lineStartX = right;
            lineStart = i + 1;
        }
        // Recorded after the width test, because a break after i can only serve once i itself has
        // fitted or been passed over.
        if (mustBreak || broken.actions[i] == LINEBREAK_ALLOWBREAK)
            lastBreak = i;
    }
    if (lineStart < n)
        lines.push_back(broken.Cut(lineStart, n - 1));
    // The loop closes a line at the final line feed but opens none after it: "a\n" gives "a" here
    // and then the empty line.
    if (broken.utf8.back() == '\n')
        lines.emplace_back();
    for (std::string& line : lines)
        DropTrailingLineFeed(line);
}

void WrapTextLines(const std::string& text, float maxWidth, const std::shared_ptr<IGfxFont>& font,
                   std::vector<std::string>& lines)
{
    WrapTextLines(text, maxWidth, font.get(), CurrentLanguage(), lines);
}

void WrapTextLinesWithFontName(const std::string& text, float maxWidth, const std::string& fontName,
                               std::vector<std::string>& lines)
{
    lines.clear();
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    WrapTextLines(text, maxWidth, renderer->FindFont(fontName), lines);
}

void SplitTextParagraphs(const std::string& text, const std::string& language, std::vector<std::string>& paragraphs)
{
    paragraphs.clear();
    if (text.empty())
        return;
    const SBreakText broken = AnalyseBreaks(text, language);
    const size_t n = broken.Count();
    size_t lineStart = 0;
    for (size_t i = 0; i < n; ++i)
    {
        // The last code point always carries a mandatory break, so the final paragraph is closed
        // here too. "a\nb" gives "a" and "b".
        if (broken.actions[i] != LINEBREAK_MUSTBREAK)
            continue;
        paragraphs.push_back(broken.Cut(lineStart, i));
        lineStart = i + 1;
    }
    if (lineStart < n)
        paragraphs.push_back(broken.Cut(lineStart, n - 1));
    for (std::string& paragraph : paragraphs)
        DropTrailingLineFeed(paragraph);
}

void SplitTextParagraphs(const std::string& text, std::vector<std::string>& paragraphs)
{
    SplitTextParagraphs(text, CurrentLanguage(), paragraphs);
}

std::string ReplaceEscapedLineBreaks(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash at the very end is copied as it is. A doubled backslash is no escape: of
        // backslash, backslash, "n" the first is kept and the other two become a line feed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out.push_back('\n');
            ++i;
        }
        else
            out.push_back(text[i]);
    }
    return out;
}

namespace
{
// A measure set by content may be any float: whole pixel measures are held
// within a million pixels either way (1e30 has no int, and one near the int
// range overflowed the line arithmetic that follows).
constexpr int kPixelBound = 1 << 20;
} // namespace

int RoundHalfUp(float value)
{
    // Halves go up and truncation pulls negatives toward zero: 2.5 gives 3, -2.5 gives -2 and -1.2
    // gives 0.
    return FloatToIntWithin(double(value + 0.5f), -kPixelBound, kPixelBound, 0);
}

float ComputeAlignedLineX(int horizontalAlign, float labelWidth, float lineWidth)
{
    if (horizontalAlign == kAlignLeft)
        return 0.0f;
    const int free = RoundHalfUp(labelWidth) - RoundHalfUp(lineWidth);
    return horizontalAlign == kAlignRight ? float(free) : float(free / 2);
}

float ComputeAlignedLineY(const STextLinesGeometry& g, unsigned line)
{
    if (line >= g.lineCount)
        return 0.0f;
    const int lh = RoundHalfUp(g.lineHeight);
    const int step = lh + RoundHalfUp(g.lineSpacing);
    const int height = RoundHalfUp(g.labelHeight);
    const int n = int(g.lineCount);
    const int last = n >= 2 ? n - 1 : 0;
    const int firstHeight = n > 0 ? lh : 0;
    const int i = int(line);
    // With line height 20, spacing 4, label height 100 and three lines, step is 24 and last is 2.
    // Middle gives 16, 40, 64; bottom 32, 56, 80; fill 0, 40, 80, ignoring the spacing.
    switch (g.verticalAlign)
    {
    case kAlignNone:
    case kAlignTop:
        return float(i * step);
    case kAlignMiddle:
        return float(i * step + (height - firstHeight - last * step) / 2);
    case kAlignBottom:
        return float(height - firstHeight + (i - last) * step);
    case kAlignFill:
        // The first line returns early, which also keeps a single line from dividing by n - 1 = 0.
        return i == 0 ? 0.0f : float((height - lh) * i / (n - 1));
    default:
        return 0.0f;
    }
}

size_t CountLinesThatFit(size_t count, float lineHeight, float lineSpacing, float labelHeight)
{
    const int step = RoundHalfUp(lineHeight + lineSpacing);
    if (step <= 0)
        return count;
    const float fit = labelHeight / float(step);
    // Written as a negation so that a fit that is not a number also gives 0.
    if (!(fit > 0.0f))
        return 0;
    // A height far past the count (1e30) holds every line.
    return fit < float(count) ? size_t(fit) : count;
}
} // namespace Tarvo
