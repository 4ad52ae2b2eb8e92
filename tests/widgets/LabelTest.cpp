// Labels in a scene with the real font (DejaVu Sans 24 through FreeType):
// lines, their drawables' texts and positions after alignment, the height of
// a label that follows its text, paragraphs, clamping, the typing effect and
// the loading label's text.
#include "widgets/Label.h"

#include "core/DeviceTypes.h"
#include "gfx/GfxText2D.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "io/Json.h"
#include "kernel/Matrix4.h"
#include "support/LogCapture.h"
#include "widgets/TextLayout.h"
#include "widgets/WidgetSupport.h"

#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
// Makes labels with a real font. Most expected positions and sizes are computed from Width, Font
// and LineHeight instead of being written as pixel numbers, so they come from the same metrics the
// labels lay out with.
class LabelTest : public FontFixture
{
protected:
    // Returns a label already laid out. A width, height and font are set before the text, and the
    // closing update does the layout. The class name may be that of a CLabel subclass such as
    // CText; the names run label1, label2 and so on within a test, which one log check relies on.
    std::shared_ptr<CLabel> MakeLabel(const std::string& text, float width, float height = 0.0f,
                                      const std::string& className = "CLabel")
    {
        auto label = Make<CLabel>(className, "label" + std::to_string(++m_count));
        // ASSERT_NE would need a function that returns void, so the check here is the non-fatal
        // one.
        EXPECT_NE(label, nullptr);
        label->SetFontName("Text24");
        label->SetWidth(width);
        label->SetHeight(height);
        label->SetText(text);
        // A step of zero seconds lays the text out without moving any timed effect forward.
        label->Update(0.0f);
        return label;
    }
    static std::vector<std::string> Lines(CBaseLabel& label)
    {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < label.GetLineCount(); ++i)
            lines.push_back(label.GetLineText(i));
        return lines;
    }
    // The translation stands in row 3 of the matrix, x in column 0 and y in column 1. The line
    // must have a drawable, since the pointer is used unchecked.
    static vec2 LinePosition(CBaseLabel& label, unsigned line)
    {
        const matrix4& m = label.GetLineDrawable(line)->GetTransform();
        return vec2(m.m[3][0], m.m[3][1]);
    }
    float LineHeight() { return float(Font()->GetLineHeight()); }

    int m_count = 0;
};

TEST_F(LabelTest, BreaksItsTextIntoOneDrawablePerLine)
{
    // In the C++ source "\\n" is a backslash and an n, two characters that the label reads as a
    // line break. The width ends inside "three", so that word wraps, and the space before it stays
    // on the second line.
    auto label = MakeLabel("one\\ntwo three", Width("two thr"));
    EXPECT_THAT(Lines(*label), ElementsAre("one", "two ", "three"));
    EXPECT_EQ(label->GetGfxCount(), 3u);
    EXPECT_EQ(label->GetLineDrawable(2)->GetText(), "three");
    EXPECT_FALSE(label->IsLayoutDirty());
    EXPECT_FALSE(label->ArePositionsDirty());

    // Fewer lines drop the extra drawables.
    label->SetText("one");
    label->Update(0.0f);
    EXPECT_THAT(Lines(*label), ElementsAre("one"));
    EXPECT_EQ(label->GetGfxCount(), 1u);
}

TEST_F(LabelTest, AHeightFollowingLabelIsAsHighAsItsLastLineBox)
{
    // The descender lies below the baseline and is negative, so subtracting it adds its depth.
    // This box is the height of one line, a different measure from the step between two lines.
    const float lineBox = float(Font()->GetAscender() - Font()->GetDescender());
    // The height of 5 does not last: without a vertical alignment the label sets its height from
    // its text.
    auto label = MakeLabel("a\\nb\\nc", 200.0f, 5.0f);
    const float step = float(RoundHalfUp(LineHeight()));
    EXPECT_EQ(LinePosition(*label, 1), vec2(0, step));
    EXPECT_EQ(LinePosition(*label, 2), vec2(0, 2 * step));
    // Three lines start at 0, step and 2 * step; the last one adds its full line box, not another
    // step.
    EXPECT_EQ(label->GetHeight(), 2 * step + lineBox);
    EXPECT_FALSE(label->IsLayoutDirty()) << "the label's own height change does not mark it";

    auto empty = MakeLabel("", 200.0f, 50.0f);
    EXPECT_EQ(empty->GetLineCount(), 0u);
    EXPECT_EQ(empty->GetHeight(), lineBox) << "an empty label is one line box high";

    // Width decides where lines break, so setting it has to ask for a new layout, unlike the
    // height the label gave itself.
    label->SetWidth(10.0f);
    EXPECT_TRUE(label->IsLayoutDirty()) << "a size change from outside does";
}

TEST_F(LabelTest, RightAndCentreAlignmentOffsetLinesByTheirMeasuredWidth)
{
    auto label = MakeLabel("wide line\\nab", 301.0f, 100.0f);
    label->SetVerticalAlign(kAlignTop);
    // The height is set again because MakeLabel's update ran before the label had a vertical
    // alignment and replaced the 100 with the height of the text.
    label->SetHeight(100.0f);
    label->SetHorizontalAlign(kAlignRight);
    label->Update(0.0f);
    // Positions are built from rounded widths, so the expected values round first and subtract
    // afterwards.
    const int wide = RoundHalfUp(Width("wide line"));
    const int ab = RoundHalfUp(Width("ab"));
    EXPECT_EQ(LinePosition(*label, 0).x, float(301 - wide));
    EXPECT_EQ(LinePosition(*label, 1).x, float(301 - ab));
    label->SetHorizontalAlign(kAlignCenter);
    label->Update(0.0f);
    EXPECT_EQ(LinePosition(*label, 0).x, float((301 - wide) / 2));
    EXPECT_EQ(LinePosition(*label, 1).x, float((301 - ab) / 2));
    label->SetVerticalAlign(kAlignBottom);
    label->Update(0.0f);
    const int lh = RoundHalfUp(LineHeight());
    // From the bottom, the last line stands one rounded line height above the edge and the line
    // before it two.
    EXPECT_EQ(LinePosition(*label, 1).y, float(100 - lh));
    EXPECT_EQ(LinePosition(*label, 0).y, float(100 - 2 * lh));
    EXPECT_EQ(label->GetHeight(), 100.0f) << "only a label without vertical alignment follows its text";
}

TEST_F(LabelTest, ParagraphsOfATextCarryTheirSpacing)
{
    auto text = Make<CText>("CText", "text");
    ASSERT_NE(text, nullptr);
    text->SetFontName("Text24");
    // One pixel more than "aa bb " needs, so "cc" has to move to the next line.
    text->SetWidth(Width("aa bb ") + 1);
    text->SetHeight(300.0f);
    ASSERT_TRUE(SetPropertyValue(*text, "Paragraph Spacing", 10.0f));
    text->SetVerticalAlign(kAlignTop);
    // The text mixes two written "\\n" breaks with one real newline at its end. The empty
    // paragraph between the two breaks gives no line but still takes number 1, and the closing
    // newline adds no line, which is why the paragraphs read 0, 0, 2.
    text->SetText("aa bb cc\\n\\ndd\n");
    text->Update(0.0f);
    EXPECT_THAT(Lines(*text), ElementsAre("aa bb ", "cc", "dd"));
    EXPECT_THAT(text->GetLineParagraphs(), ElementsAre(0, 0, 2));
    const int step = RoundHalfUp(LineHeight());
    EXPECT_EQ(LinePosition(*text, 1).y, float(step));
    // As the third line it stands two steps down, and as paragraph 2 it adds the spacing twice: 2
    // * 10. The empty paragraph therefore still shows as a gap.
    EXPECT_EQ(LinePosition(*text, 2).y, float(2 * step + 2 * 10)) << "two paragraph spacings before dd";
}

// A label clamps to the lines that fit its height once it is aligned
// vertically; a text never clamps: it keeps every line of every paragraph.
TEST_F(LabelTest, ClampingKeepsTheLinesThatFitTheHeightOfALabelButNotOfAText)
{
    const struct
    {
        const char* kind;
        std::vector<std::string> aligned;
    } cases[] = {
        {"CLabel", {"a", "b"}},
        {"CText", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        auto label = MakeLabel("a\\nb\\nc\\nd", 200.0f, 2.5f * LineHeight(), c.kind);
        ASSERT_TRUE(SetPropertyValue(*label, "Clamp text", true));
        label->Update(0.0f);
        // Without vertical alignment the height follows the text, so it cannot be a bound to clamp
        // against.
        EXPECT_EQ(label->GetLineCount(), 4u) << "no clamping without vertical alignment";
        label->SetVerticalAlign(kAlignTop);
        // The update above changed the height to that of all four lines, so it is set again. Two
        // and a half line heights have room for two whole lines.
        label->SetHeight(2.5f * LineHeight());
        label->Update(0.0f);
        EXPECT_EQ(Lines(*label), c.aligned);
        if (const auto text = std::dynamic_pointer_cast<CText>(label))
        {
            // With nothing clamped away, the paragraph numbers must still match the lines one to
            // one.
            EXPECT_THAT(text->GetLineParagraphs(), ElementsAre(0, 1, 2, 3));
        }
    }
}

// A refresh takes the font's metrics and lays the text out at once, without
// waiting for an update.
TEST_F(LabelTest, ARefreshLaysTheTextOutAtOnce)
{
    auto label = MakeLabel("one", 200.0f);
    label->SetText("one\\ntwo");
    // SetText alone makes no drawable; asking for a line that does not exist yet gives null.
    EXPECT_EQ(label->GetLineDrawable(1), nullptr) << "nothing laid out before the refresh";
    label->RefreshLayout();
    ASSERT_NE(label->GetLineDrawable(1), nullptr);
    EXPECT_EQ(label->GetLineDrawable(1)->GetText(), "two");
    EXPECT_EQ(label->GetLineHeight(), LineHeight());
}

// A measure set by content may be any float: one far past any screen, or
// not a number, still lays the lines out, the far ones far along.
TEST_F(LabelTest, MeasuresFarPastAnyScreenOrNotANumberStillLayTheLinesOut)
{
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        float width, height, lineSpacing;
        int horizontal, vertical;
        bool clamp;
        // Whether the first line's x, or the second line's y, is expected past 100000.
        bool farRight, farDown;
    } cases[] = {
        {"right aligned in a width of 1e30", huge, 100, 0, kAlignRight, kAlignTop, false, true, false},
        {"centred in a width of -1e30", -huge, 100, 0, kAlignCenter, kAlignTop, false, false, false},
        {"centred in a width that is not a number", nan, 100, 0, kAlignCenter, kAlignTop, false, false, false},
        {"at the bottom of a height of 1e30", 200, huge, 0, kAlignLeft, kAlignBottom, false, false, true},
        {"in the middle of a height that is not a number", 200, nan, 0, kAlignLeft, kAlignMiddle, false, false, false},
        {"lines 1e30 apart", 200, 100, huge, kAlignLeft, kAlignTop, false, false, true},
        {"clamped to a height of 1e30", 200, huge, 0, kAlignLeft, kAlignTop, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The label is laid out once with ordinary measures; the row's extreme ones replace them
        // afterwards.
        auto label = MakeLabel("one\\ntwo", 200.0f, 100.0f);
        ASSERT_TRUE(SetPropertyValue(*label, "Clamp text", c.clamp));
        ASSERT_TRUE(SetPropertyValue(*label, "Line Spacing", c.lineSpacing));
        label->SetHorizontalAlign(c.horizontal);
        // The alignment comes before the size, because a label without vertical alignment would
        // replace the height given to it.
        label->SetVerticalAlign(c.vertical);
        label->SetWidth(c.width);
        label->SetHeight(c.height);
        label->Update(0.0f);
        // The lines must break as before, even with a width of -1e30 or one that is not a number.
        ASSERT_THAT(Lines(*label), ElementsAre("one", "two"));
        const vec2 first = LinePosition(*label, 0);
        const vec2 second = LinePosition(*label, 1);
        // Comparisons with a value that is not a number are false, so a lost position could pass
        // for "not far away" below; checking for finite values first rules that out.
        EXPECT_TRUE(std::isfinite(first.x) && std::isfinite(first.y) && std::isfinite(second.y));
        EXPECT_GT(second.y, first.y) << "the second line stays below the first";
        // The limit of 100000 separates ordinary places from far ones without fixing the exact
        // position, which a float near 1e30 could not hold to the pixel anyway.
        EXPECT_EQ(first.x > 1e5f, c.farRight);
        EXPECT_EQ(second.y > 1e5f, c.farDown);
    }
}

// A typing time far below a frame types the whole text in the first update.
TEST_F(LabelTest, ATypingTimeFarBelowAFrameTypesTheWholeTextAtOnce)
{
    auto label = MakeLabel("", 1000.0f);
    // After 0.25 s the elapsed share is 0.25 / 1e-30 = 2.5e29. The number of characters taken from
    // it has to be bounded by the text, as no integer type could hold it.
    label->StartTypingEffect("hello", 1e-30f, 0.0f);
    label->Update(0.25f);
    EXPECT_EQ(label->GetLineText(0), "hello");
    EXPECT_FALSE(label->HasEffect());
}

// The loading label centred in a width of 1e30 stands far to the right;
// in one that is not a number it stands at a defined place.
TEST_F(LabelTest, TheLoadingLabelCentredInAWidthFarPastAnyScreenStandsFarRight)
{
    for (const float width : {1e30f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(width);
        auto label = Make<CLoadingLabel>("CLoadingLabel", "loading" + std::to_string(++m_count));
        ASSERT_NE(label, nullptr);
        label->SetFontName("Text24");
        label->SetHorizontalAlign(kAlignCenter);
        label->SetWidth(width);
        // One step of 0.6 s passes the label's 0.5 s interval, so it has a first text to place.
        label->Update(0.6f);
        label->UpdateLinePositions();
        ASSERT_EQ(label->GetLineCount(), 1u);
        const float x = LinePosition(*label, 0).x;
        EXPECT_TRUE(std::isfinite(x));
        // A comparison with a value that is not a number is false, so that row expects the label
        // not to stand far right.
        EXPECT_EQ(x > 1e5f, width > 0.0f);
    }
}

// A 10 MB caption laid out whole took 1.9 GB and a quarter of a second a
// frame, one drawable a wrapped line; a text of many short lines made one
// drawable each. The label lays out the first kMaxTextLength bytes (cut
// before a whole character) and keeps kMaxLines lines, with one error naming
// it and "Caption" for the text.
TEST_F(LabelTest, AnOverlongCaptionStopsAtTheLabelsBounds)
{
    // The capture starts before the label is made, because MakeLabel's own update already does the
    // layout that reports the error.
    LogCapture log;
    std::string caption;
    caption.reserve(10u << 20);
    // The unit is 6 bytes long, so the loop ends at the first multiple of 6 that reaches 10485760:
    // 1747627 * 6 = 10485762, the size named in the message.
    while (caption.size() < (10u << 20))
        caption += "\xc3\xa9t\xc3\xa9 ";
    auto label = MakeLabel(caption, 200.0f);
    // Two further updates must not lay the text out and report it again; the count of one below
    // covers them.
    label->Update(0.0f);
    label->Update(0.0f);
    ASSERT_GT(label->GetLineCount(), 0u);
    EXPECT_LE(label->GetLineCount(), CBaseLabel::kMaxLines);
    EXPECT_EQ(label->GetGfxCount(), label->GetLineCount());
    std::string shown;
    for (const std::string& line : Lines(*label))
        shown += line;
    EXPECT_LE(shown.size(), CBaseLabel::kMaxTextLength);
    EXPECT_TRUE(utf8::is_valid(shown.begin(), shown.end()));
    // The wrapped lines keep their spaces, so joined they must equal the start of the caption byte
    // for byte.
    EXPECT_EQ(caption.compare(0, shown.size(), shown), 0) << "the lines show the caption's start";
    EXPECT_EQ(log.Count("label1: its \"Caption\" gives a text of 10485762 bytes, more than the 65536 a label lays "
                        "out; it shows the first 65536"),
              1u)
        << testing::PrintToString(log.Lines());

    // A whole character is kept: a cut in its middle goes back before it.
    auto odd = MakeLabel("x" + std::string(CBaseLabel::kMaxTextLength, 'a').replace(
                                   CBaseLabel::kMaxTextLength - 2, 2, "\xc3\xa9"),
                         100000.0f);
    // The lines are joined so that the check holds whether or not so long a text wraps.
    std::string oddShown;
    for (const std::string& line : Lines(*odd))
        oddShown += line;
    // The text is 65537 bytes, and its last character takes the bytes at 65535 and 65536. A cut
    // after 65536 bytes would split it, so the label goes back to 65535.
    EXPECT_EQ(oddShown.size(), CBaseLabel::kMaxTextLength - 1);

    // Short lines: kMaxLines of them, for the label and the paragraph text.
    std::string many;
    // 5000 lines of 3 bytes make 15000 bytes, below the 65536 of the text bound, so the bound on
    // lines is the one that acts.
    for (int i = 0; i < 5000; ++i)
        many += "l\\n";
    for (const char* className : {"CLabel", "CText"})
    {
        auto lines = MakeLabel(many, 200.0f, 0.0f, className);
        EXPECT_EQ(lines->GetLineCount(), CBaseLabel::kMaxLines) << className;
        EXPECT_EQ(lines->GetGfxCount(), CBaseLabel::kMaxLines) << className;
        // The last line kept must still have a position of its own in the layout, not one above
        // the first line.
        EXPECT_GE(lines->GetLineY(CBaseLabel::kMaxLines - 1), lines->GetLineY(0)) << className;
    }
    // One error for each of the two classes, though both labels hold far more lines than the
    // bound.
    EXPECT_EQ(log.Count("lines, more than the 1024 a label keeps; it shows the first 1024"), 2u)
        << testing::PrintToString(log.Lines());
}

TEST_F(LabelTest, AnUnknownFontShowsNothingUntilItExists)
{
    auto label = MakeLabel("hello", 200.0f);
    label->SetFontName("Later");
    label->Update(0.0f);
    EXPECT_EQ(label->GetLineCount(), 1u) << "the old lines stay";
    // The layout stays due while the font is missing. That is what lets a plain update pick the
    // font up once it exists, with no further call on the label.
    EXPECT_TRUE(label->IsLayoutDirty());
    AddFont("Later", 24);
    label->Update(0.0f);
    EXPECT_FALSE(label->IsLayoutDirty());
    EXPECT_EQ(label->GetLineDrawable(0)->GetFontName(), "Later");

    // Unlike the label above, this one never had a font that exists, so there are no older lines
    // to keep.
    auto blank = Make<CLabel>("CLabel", "blank");
    blank->SetFontName("Missing");
    blank->SetText("text");
    blank->Update(0.0f);
    EXPECT_EQ(blank->GetLineCount(), 0u);
}

TEST_F(LabelTest, DeprecatedFieldsAreReportedAndIgnored)
{
    auto label = MakeLabel("x", 100.0f);
    LogCapture log;
    // False tells the loader that the field was not taken; the message is the other trace checked
    // here.
    EXPECT_FALSE(label->LoadMissingField("Background", "", "bg.png"));
    EXPECT_FALSE(label->LoadMissingField("Adjust Width", "", "1"));
    EXPECT_TRUE(log.Contains("Background in Label is deprecated! Use LabelWithBackground instead! Object "));
    EXPECT_TRUE(log.Contains("Adjust Width in Label is deprecated! Object "));
}

TEST_F(LabelTest, TheTypingEffectRevealsCodePointsOverTime)
{
    // Ten code points, two of them two-byte characters.
    auto label = MakeLabel("", 1000.0f);
    // The text is typed at ten code points a second. The updates reach 2.5, 5, 7.5 and 10 of them,
    // and the fraction is dropped, which gives 2, 5, 7 and 10 characters.
    label->StartTypingEffect("h\xc3\xa9llo w\xc3\xb6rl", 1.0f, 0.0f);
    EXPECT_TRUE(label->IsBusy());
    // The line is there from the start, with nothing of it revealed yet.
    EXPECT_EQ(label->GetLineText(0), "");
    const std::vector<std::string> expected = {"h\xc3\xa9", "h\xc3\xa9llo", "h\xc3\xa9llo w",
                                               "h\xc3\xa9llo w\xc3\xb6rl"};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        label->Update(0.25f);
        // Counting bytes would cut the two-byte character in the first step, where two code points
        // take three bytes.
        EXPECT_EQ(label->GetLineText(0), expected[i]) << "after " << (i + 1) * 0.25 << " s";
    }
    EXPECT_FALSE(label->HasEffect()) << "ended in the fourth update";
    EXPECT_TRUE(label->IsVisible());
}

TEST_F(LabelTest, TheTypingEffectHidesAfterItsDelayAndFastForwardCompletesIt)
{
    // The width fits "first line " with one pixel to spare, so "second" wraps to a line of its
    // own.
    auto label = MakeLabel("", Width("first line ") + 1);
    label->StartTypingEffect("first line second", 2.0f, 0.5f);
    // The whole text is laid out when the effect starts, so the lines do not break anew while
    // characters appear.
    ASSERT_EQ(label->GetLineCount(), 2u);
    label->Update(0.25f);
    EXPECT_TRUE(label->IsVisible());
    // The delay of 0.5 s has now passed while the typing, at 2 s, is a quarter done; hiding ends
    // the effect early.
    label->Update(0.25f);
    EXPECT_FALSE(label->IsVisible()) << "hidden before the text was complete";
    EXPECT_FALSE(label->HasEffect());
    EXPECT_EQ(label->GetLineText(1), "second") << "finishing restores the full lines";

    // The first effect left the label hidden, so it is shown again before the second part of the
    // test.
    label->Show();
    label->StartTypingEffect("first line second", 2.0f, 0.0f);
    // A quarter of 17 code points is 4.25, so four are shown and the second line is still blank.
    label->Update(0.5f);
    EXPECT_EQ(label->GetLineText(1), "");
    label->FastForward();
    EXPECT_FALSE(label->HasEffect());
    EXPECT_EQ(label->GetLineText(0), "first line ");
    EXPECT_EQ(label->GetLineText(1), "second");
    // With a delay of 0, completing the text must not hide the label.
    EXPECT_TRUE(label->IsVisible());
}

// The hide delay counts from the start, alongside the typing: a typing time
// of 0 shows the whole text at once and the label hides when the delay has
// passed; a delay of 0 or below never hides it, and the effect ends as soon
// as the text is complete.
TEST_F(LabelTest, TheTypingEffectHidesOnlyAfterAPositiveDelay)
{
    const struct
    {
        float typingTime, hideDelay;
        int updatesTyping;    // updates of 0.5 s before the text is complete
        int updatesToHide;    // updates of 0.5 s before the label hides, -1 never
    } cases[] = {
        {0.0f, 3.0f, 0, 6},
        {1.0f, 3.0f, 2, 6},
        {1.0f, 0.0f, 2, -1},
        {1.0f, -2.0f, 2, -1},
        {0.0f, -1.0f, 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typing " << c.typingTime << " hide " << c.hideDelay);
        auto label = MakeLabel("", 1000.0f);
        label->StartTypingEffect("typed", c.typingTime, c.hideDelay);
        EXPECT_EQ(label->GetLineText(0), c.updatesTyping == 0 ? "typed" : "") << "at the start";
        // Two updates beyond the last change show that the state then stays as it is.
        const int last = std::max(c.updatesToHide, c.updatesTyping) + 2;
        for (int update = 1; update <= last; ++update)
        {
            SCOPED_TRACE(update);
            label->Update(0.5f);
            // At 0.5 s an update, a delay of 3 s is reached in the sixth.
            const bool hidden = c.updatesToHide >= 0 && update >= c.updatesToHide;
            EXPECT_EQ(label->IsVisible(), !hidden);
            // With a positive delay the effect lives until the label hides, even when the text was
            // complete long before: typing 1 s and hiding at 3 s completes in update 2 and runs
            // until update 6. Without one it ends with the typing.
            const bool running = c.updatesToHide >= 0 ? update < c.updatesToHide : update < c.updatesTyping;
            EXPECT_EQ(label->HasEffect(), running);
            EXPECT_EQ(label->IsBusy(), running);
            if (update >= c.updatesTyping)
            {
                // The text stays complete after the label has been hidden, so showing it again
                // would show the whole text.
                EXPECT_EQ(label->GetLineText(0), "typed");
            }
        }
    }
}

// One entry, "GREETING"; any other key is missing and gives the key.
class CGreetingDictionary final : public ILocaleSystem
{
public:
    void Reload(const std::vector<std::string>&) override {}
    void LoadDictionaries(const std::string&) override {}
    bool TryGetText(const char* key, std::string& out) override
    {
        out = std::string(key) == "GREETING" ? "good day" : key;
        // Compares contents, not pointers, because out is a string. An entry whose text equals its
        // key would therefore count as missing.
        return out != key;
    }
    std::string GetText(const char* key) override
    {
        std::string text;
        TryGetText(key, text);
        return text;
    }
    std::string ExpandString(const std::string& text) override { return text; }
    bool ContainsKey(const std::string& key) override { return key == "GREETING"; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetLocaleEditor() override { return nullptr; }
    void SetFlag(bool) override {}
    bool GetFlag() override { return false; }
};

// The typed text is the dictionary's entry for the key (a missing entry types
// the key itself); a second effect first completes the one that runs, so that
// it captures its own text's lines.
TEST_F(LabelTest, TheTypingEffectTypesTheLookedUpTextAndASecondEffectReplacesTheFirst)
{
    // The dictionary goes into the slot before the effect starts, since the key is looked up when
    // the effect begins.
    CKelm::GetServiceSlots().localeSystem = std::make_shared<CGreetingDictionary>();

    auto label = MakeLabel("", 1000.0f);
    label->StartTypingEffect("GREETING", 1.0f, 0.0f);
    label->Update(0.5f);
    EXPECT_EQ(label->GetLineText(0), "good") << "four of the entry's eight code points";
    label->Update(0.5f);
    EXPECT_EQ(label->GetLineText(0), "good day");
    EXPECT_FALSE(label->HasEffect());

    label->StartTypingEffect("NO_SUCH_KEY", 1.0f, 0.0f);
    label->Update(0.5f);
    EXPECT_EQ(label->GetLineText(0), "NO_SU") << "the key itself, five of its eleven code points";

    // The effect for the missing key is still running here. If the new one captured the lines as
    // they stood, it would later restore the half-typed key.
    label->StartTypingEffect("GREETING", 1.0f, 0.0f);
    EXPECT_TRUE(label->HasEffect());
    EXPECT_EQ(label->GetLineText(0), "") << "the new effect starts blank";
    label->Update(0.25f);
    // A quarter of the entry's eight code points, counted from the start of the new effect and not
    // of the old one.
    EXPECT_EQ(label->GetLineText(0), "go");
    label->Update(0.75f);
    EXPECT_EQ(label->GetLineText(0), "good day") << "the new text's own line, not the key's";
    EXPECT_FALSE(label->HasEffect());
}

TEST_F(LabelTest, TheLoadingLabelAppendsWholeCharactersAndStartsOver)
{
    auto label = Make<CLoadingLabel>("CLoadingLabel", "loading");
    ASSERT_NE(label, nullptr);
    // Three characters in six bytes. The literal is split before "a" because a is a hex digit, and
    // the escape \xa6 would otherwise swallow it.
    ASSERT_TRUE(SetPropertyValue(*label, "Progress text", std::string("\xe2\x80\xa6" "a\xc3\xa9")));
    std::vector<std::string> shown;
    label->Update(0.5f);
    EXPECT_TRUE(label->GetShownText().empty()) << "exactly the interval does not step";
    for (int i = 0; i < 5; ++i)
    {
        // The first 0.3 s takes the timer from 0.5 to 0.8 and steps; the second must not. So the
        // timer restarts from zero at a step: with the surplus of 0.3 carried over, 0.3 + 0.3
        // would step again within this first pair.
        label->Update(0.3f);
        label->Update(0.3f);
        shown.push_back(label->GetShownText());
        EXPECT_TRUE(utf8::is_valid(shown.back().begin(), shown.back().end())) << shown.back();
        EXPECT_EQ(label->GetText(), shown.back());
    }
    // The base text plus three characters makes a cycle of four texts, so the fifth step is back
    // at "Loading".
    EXPECT_THAT(shown, ElementsAre("Loading", "Loading\xe2\x80\xa6", "Loading\xe2\x80\xa6" "a",
                                   "Loading\xe2\x80\xa6" "a\xc3\xa9", "Loading"));
}

TEST_F(LabelTest, BackgroundsFollowTheLinesAndTakeTheAlphaMultiplier)
{
    auto label = Make<CLabelWithBackground>("CLabelWithBackground", "bg");
    ASSERT_NE(label, nullptr);
    label->SetFontName("Text24");
    label->SetWidth(500.0f);
    label->SetText("a\\nbb\\nccc");
    label->Update(0.0f);
    EXPECT_EQ(label->GetBackgroundCount(), 0u) << "no texture, no background";
    label->SetBackgroundTexture("bg.png");
    label->SetBackgroundPerLine(true);
    label->Update(0.0f);
    ASSERT_EQ(label->GetBackgroundCount(), 3u);
    // The background is 60 wider and 20 higher than its line, with the background offset left as
    // it was made.
    EXPECT_EQ(label->GetBackground(2)->GetWidth(), Width("ccc") + 60.0f);
    EXPECT_EQ(label->GetBackground(2)->GetHeight(), LineHeight() + 20.0f);
    // The label's alpha of 1 is multiplied by 0.6 for the background, while the text keeps its
    // own.
    EXPECT_FLOAT_EQ(label->GetBackground(0)->GetColor().a, 0.6f);
    EXPECT_FLOAT_EQ(label->GetLineDrawable(0)->GetColor().a, 1.0f);
    label->SetText("one");
    label->Update(0.0f);
    EXPECT_EQ(label->GetBackgroundCount(), 1u);
    label->SetBackgroundTexture("");
    // No update lies between, so clearing the texture has to drop the backgrounds by itself.
    EXPECT_EQ(label->GetBackgroundCount(), 0u);
}
// UpdateBackgrounds builds the backgrounds from the fields as they stand:
// one for the whole text, one per line, none without a texture.
TEST_F(LabelTest, UpdateBackgroundsRebuildsFromTheFieldsAsTheyStand)
{
    auto label = Make<CLabelWithBackground>("CLabelWithBackground", "rebuilt");
    ASSERT_NE(label, nullptr);
    label->SetFontName("Text24");
    label->SetWidth(500.0f);
    label->SetText("a\\nbb");
    label->Update(0.0f);
    label->SetBackgroundTexture("bg.png");
    // Called directly, with no update in between, so the result depends on the fields and on the
    // lines laid out above.
    label->UpdateBackgrounds();
    EXPECT_EQ(label->GetBackgroundCount(), 1u);
    label->SetBackgroundPerLine(true);
    label->UpdateBackgrounds();
    EXPECT_EQ(label->GetBackgroundCount(), 2u);
    label->SetBackgroundTexture("");
    label->UpdateBackgrounds();
    EXPECT_EQ(label->GetBackgroundCount(), 0u);
}
// Every background takes a draw-order number below every text line's, so
// the text draws over it: the first one, made after the lines, and those a
// longer text adds later.
TEST_F(LabelTest, TheBackgroundsDrawBeneathTheTextLines)
{
    auto label = Make<CLabelWithBackground>("CLabelWithBackground", "under");
    ASSERT_NE(label, nullptr);
    label->SetFontName("Text24");
    label->SetWidth(500.0f);
    label->SetText("a\\nbb");
    label->Update(0.0f);
    // The texture comes after the first layout, so the text drawables already exist when the
    // background is made. Draw order that followed creation would put the background on top.
    label->SetBackgroundTexture("bg.png");
    label->Update(0.0f);
    const auto expectBeneath = [&](size_t backgrounds, unsigned lines)
    {
        ASSERT_EQ(label->GetBackgroundCount(), backgrounds);
        ASSERT_EQ(label->GetLineCount(), lines);
        // Numbering restarts at 1 before the label hands out its numbers, so the comparison sees
        // one fresh pass over both kinds of drawable.
        m_renderer->SetNextId(1);
        label->UpdateDrawOrder();
        for (size_t b = 0; b < backgrounds; ++b)
            for (unsigned line = 0; line < lines; ++line)
                EXPECT_LT(label->GetBackground(b)->GetDrawOrder(), label->GetLineDrawable(line)->GetDrawOrder())
                    << "background " << b << ", line " << line;
    };
    expectBeneath(1, 2);
    label->SetBackgroundPerLine(true);
    // Going from one background to three, with a new third line, makes drawables of both kinds
    // while older ones remain.
    label->SetText("a\\nbb\\nccc");
    label->Update(0.0f);
    expectBeneath(3, 3);
}
} // namespace

namespace
{
TEST(VersionLabel, TheBuildDateReadsAsYearMonthDay)
{
    EXPECT_EQ(CVersionLabel::FormatBuildDate("Dec 17 2026"), "20261217");
    // In this date format a day below 10 is padded with a space; the result pads it with a zero,
    // so it is always eight digits long.
    EXPECT_EQ(CVersionLabel::FormatBuildDate("Jan  5 2024"), "20240105");
    EXPECT_EQ(CVersionLabel::FormatBuildDate("Foo 5 2024"), "");
    EXPECT_EQ(CVersionLabel::FormatBuildDate("an 5 2024"), "") << "a month name must start at a month";
    EXPECT_EQ(CVersionLabel::FormatBuildDate(""), "");
}

// The project a scene answers to, with its version text.
class VersionedProject final : public IHierarchyProject
{
public:
    explicit VersionedProject(std::string version) : m_version(std::move(version)) {}
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    std::string GetVersion() const override { return m_version; }

private:
    std::string m_version;
};

// The game description's values by key.
class FixedJson final : public IJSONManager
{
public:
    explicit FixedJson(std::map<std::string, std::string> values) : m_values(std::move(values)) {}
    // On a missing key it returns false and leaves the caller's string untouched, which is how a
    // row tells a lacking value apart from an empty one.
    bool GetValue(const std::string& key, std::string& out) override
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        out = found->second;
        return true;
    }
    const std::string& GetString(const std::string& key) override
    {
        const auto found = m_values.find(key);
        // The function returns a reference, so a missing key needs a string that lives as long as
        // this object; a temporary would dangle.
        return found == m_values.end() ? m_empty : found->second;
    }
    int GetArraySize(const std::string&) override { return 0; }
    const std::string& GetArrayItem(const std::string&, int, const std::string&) override { return m_empty; }

private:
    std::map<std::string, std::string> m_values;
    std::string m_empty;
};

TEST_F(LabelTest, TheVersionLabelShowsItsProjectsVersionAndTheBuildDate)
{
    // The date the label's code was built: this file may have been compiled
    // on another day.
    const std::string date = CVersionLabel::GetBuildDate();
    // Four digits of the year, two of the month and two of the day. An empty date, the answer to
    // an unreadable one, would let the rows with a date pass without showing it.
    ASSERT_EQ(date.size(), 8u);
    const auto project = std::make_shared<VersionedProject>("1.0.2");
    const struct
    {
        const char* name;
        bool inProject;
        int deviceType;          // -1: no device description
        const char* jsonVersion; // null: no game description
        bool appendDate;
        std::string text;
    } cases[] = {
        // Without the date the underscore keeps its place at the end.
        {"desktop without the date", true, 0, nullptr, false, "vCE_1.0.2_"},
        {"desktop with the date", true, 0, nullptr, true, "vCE_1.0.2_" + date},
        {"no device description", true, -1, nullptr, true, "vCE_1.0.2_" + date},
        {"android reads the project too", true, 3, "9.9", false, "vCE_1.0.2_"},
        {"iOS without a game description", true, 2, nullptr, false, "v   "},
        {"iOS with a description lacking the value", true, 2, "", false, "v   "},
        {"iOS with the value and the date", true, 2, "2.5", true, "v 2.5  " + date},
        {"no project", false, 0, nullptr, true, "v (error: no project) " + date},
        {"no project keeps the date", false, 0, nullptr, false, "v (error: no project) " + date},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row, so that neither the project nor the label named "version" of
        // the row before remains.
        m_scene = MakeHierarchy();
        if (c.inProject)
            m_scene->SetProject(project);
        // The device type is the last argument; a negative one stands for having no description at
        // all, which is a separate case.
        CKelm::GetCurrent()->SetDeviceTypeInfo(
            c.deviceType < 0 ? nullptr : CreateDeviceTypeInfo(1, "device", "device", {}, c.deviceType));
        // Three cases come out of one field: null gives no manager, an empty string a manager
        // without the "version" key, and any other text a manager that holds it.
        CKelm::GetServiceSlots().jsonManager =
            c.jsonVersion == nullptr
                ? nullptr
                : std::make_shared<FixedJson>(
                      *c.jsonVersion != 0 ? std::map<std::string, std::string>{{"version", c.jsonVersion}}
                                          : std::map<std::string, std::string>{});
        auto version = Make<CVersionLabel>("CVersionLabel", "version");
        ASSERT_NE(version, nullptr);
        ASSERT_TRUE(SetPropertyValue(*version, "Version label prefix", std::string("v")));
        ASSERT_TRUE(SetPropertyValue(*version, "Append build date", c.appendDate));
        // Builds the text directly, so the test needs neither a font on the label nor an update.
        version->LayoutText();
        EXPECT_EQ(version->GetText(), c.text);
    }
    // The device description and the game description live in the shared kernel, so they are taken
    // out again for the tests that follow.
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
    CKelm::GetServiceSlots().jsonManager.reset();
}

TEST_F(LabelTest, TheVersionLabelAsksForItsProjectsVersionInItsFont)
{
    const auto project = std::make_shared<VersionedProject>("7.3b");
    m_scene = MakeHierarchy();
    // Made before the scene has a project. The same label is asked again later, which shows that
    // the project is looked up at the time of the call.
    auto loose = Make<CVersionLabel>("CVersionLabel", "loose");
    ASSERT_NE(loose, nullptr);
    loose->SetFontName("Text24");
    std::vector<std::pair<std::string, std::string>> pairs;
    loose->GatherFontTexts(pairs);
    const auto hasVersion = [](const std::vector<std::pair<std::string, std::string>>& all) {
        return std::count(all.begin(), all.end(), std::make_pair(std::string("Text24"), std::string("7.3b")));
    };
    EXPECT_EQ(hasVersion(pairs), 0) << "a label outside a project asks for no version";

    m_scene->SetProject(project);
    pairs.clear();
    loose->GatherFontTexts(pairs);
    EXPECT_EQ(hasVersion(pairs), 1);
    // The error text is asked for even inside a project, so the font has its characters should the
    // label ever be without one.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(),
                         std::make_pair(std::string("Text24"), std::string("(error: no project)"))),
              1);
}

// For font generation "Version label prefix" is drawn in the label's font
// with every character the version text can hold, the project's version
// last; another property gets the base answer.
TEST_F(LabelTest, TheVersionLabelNamesTheCharactersOfItsVersionText)
{
    const auto project = std::make_shared<VersionedProject>("7.3b");
    m_scene = MakeHierarchy();
    m_scene->SetProject(project);
    auto version = Make<CVersionLabel>("CVersionLabel", "version");
    ASSERT_NE(version, nullptr);
    version->SetFontName("Text24");
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(version->GetTextFontName("Version label prefix", 0, fonts, characters));
    EXPECT_EQ(fonts, std::vector<std::string>{"Text24"});
    // The version is appended as it is: its characters already stand earlier in the list, and
    // repeats are not removed.
    EXPECT_EQ(characters, "JanFebMarAprMayJunJulAugSepOctNovDec(error: no project)0123456789"
                          "+-. /_!:;=@*[]()#%^&vVeErRsion7.3b");
    fonts.clear();
    characters.clear();
    EXPECT_TRUE(version->GetTextFontName("Caption", 0, fonts, characters));
    EXPECT_EQ(fonts, std::vector<std::string>{"Text24"});
    EXPECT_EQ(characters, "");
}

// The fields a label kind adds are plain editable fields: the comment label's
// look, the background label's texture, offset and alpha multiplier.
TEST_F(LabelTest, TheFieldsOfTheLabelKindsAreEditable)
{
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"CCommentLabel", "Default Font"},
        {"CCommentLabel", "Default Color"},
        {"CLabelWithBackground", "Background offset"},
        {"CLabelWithBackground", "Background alpha multiplier"},
        {"CText", "Paragraph Spacing"},
    };
    for (const auto& [className, fieldName] : fields)
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
        ASSERT_NE(type, nullptr) << className;
        const std::shared_ptr<CClassField> field = type->FindField(fieldName, "");
        ASSERT_NE(field, nullptr) << className << " " << fieldName;
        // No flag is set on these fields, which is what makes them plain ones; a flag added to a
        // field would fail here.
        EXPECT_EQ(field->GetFlags(), 0u) << className << " " << fieldName;
    }
}

TEST_F(LabelTest, TheLabelKindsMakeTheirOwnTexts)
{
    auto version = Make<CVersionLabel>("CVersionLabel", "version");
    ASSERT_NE(version, nullptr);
    ASSERT_TRUE(SetPropertyValue(*version, "Version label prefix", std::string("v")));
    version->LayoutText();
    EXPECT_EQ(version->GetText(), "v (error: no project) " + CVersionLabel::GetBuildDate());

    auto comment = Make<CCommentLabel>("CCommentLabel", "comment");
    ASSERT_NE(comment, nullptr);
    comment->SetFontName("Text24");
    comment->SetColor(color{1.0f, 0.5f, 0.25f, 1.0f});
    // Loading takes the font and colour the label has at that moment as its defaults, so they are
    // set before this call.
    comment->OnLoad();
    EXPECT_EQ(comment->GetDefaultFont(), "Text24");
    EXPECT_EQ(comment->GetDefaultColor().g, 0.5f);

    // The scene is replaced by one made for its data, so the labels made from here on belong to
    // that scene.
    m_scene = MakeHierarchy(true);
    auto dynamic = Make<CDynamicLabel>("CDynamicLabel", "dynamic");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetText(), "dynamic") << "a placeholder in a hierarchy loaded for its data";

    auto plain = Make<CLabel>("CLabel", "plain");
    // A text set this way is taken literally, not as a key, so a change of language has nothing to
    // look up for it.
    plain->SetText("literal");
    EXPECT_FALSE(plain->IsTranslated());
    plain->Clear();
    EXPECT_TRUE(plain->IsTranslated()) << "Clear stores the empty text as a key";
    EXPECT_EQ(plain->GetText(), "");
}
// Every label enters the locale-refresh registry when it is made; a label
// that is destroyed takes its entry with it at once, not at the next change
// of language (a long session visits scene after scene), and a whole scene
// finalised leaves none behind; a refresh keeps the label that stays.
TEST_F(LabelTest, ADestroyedLabelLeavesNoEntryInTheLocaleRegistry)
{
    // The registry is shared by the whole process, so the test compares differences from this
    // count and not absolute numbers.
    const size_t before = CHierarchyObject2D::GetLocaleRefreshCount();
    auto kept = MakeLabel("kept", 200.0f);
    std::vector<std::shared_ptr<CLabel>> labels;
    for (int i = 0; i < 5; ++i)
        labels.push_back(MakeLabel("gone", 200.0f));
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 6);
    for (std::shared_ptr<CLabel>& label : labels)
    {
        m_scene->DestroyObject(label);
        // The test's own reference goes too, so the vector cannot keep a destroyed label alive
        // while the entries are counted.
        label.reset();
    }
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 1);

    const std::shared_ptr<CHierarchy> other = MakeHierarchy();
    // The returned pointers are dropped: the scene alone holds these labels, and finalising it is
    // what ends them.
    for (int i = 0; i < 5; ++i)
        other->CreateObject("label" + std::to_string(i), "CLabel", nullptr);
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 6);
    other->Finalize();
    // Only the entries of the other scene go; the label kept in the first scene still has its own.
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 1);

    CHierarchyObject2D::RefreshLocalizedObjects();
    // Had the destroyed labels merely been waiting for a refresh to be cleaned up, the count would
    // change here instead of above.
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 1);
}
TEST_F(LabelTest, FittingTheWidthTakesTheWidestParagraph)
{
    struct SCase
    {
        const char* text;
        const char* widest;
        unsigned lines; // at the fitted width
    } cases[] = {
        {"aa\\naaaa", "aaaa", 2},
        {"aaaa\nb", "aaaa", 2},
        {"one two three", "one two three", 1},
        {"", "", 0},
    };
    for (const SCase& c : cases)
    {
        // Starting from a width of 5 gives a narrow layout, so the fitted width must come from the
        // unwrapped paragraphs and not from the lines in place.
        auto label = MakeLabel(c.text, 5.0f);
        label->FitWidthToText();
        EXPECT_FLOAT_EQ(label->GetWidth(), Width(c.widest)) << c.text;
        // The lines are counted without an update in between, so fitting has to lay the text out
        // at the new width as well. At that width no paragraph wraps, and the empty text has no
        // line.
        EXPECT_EQ(label->GetLineCount(), c.lines) << c.text;
    }
}

TEST_F(LabelTest, ClearLeavesAnEmptyKeyToTranslate)
{
    // This is a real newline character, where most texts here use the written "\\n"; both break
    // the line.
    auto label = MakeLabel("two lines\nhere", 500.0f);
    ASSERT_EQ(label->GetLineCount(), 2u);
    ASSERT_FALSE(label->IsTranslated());
    label->Clear();
    EXPECT_TRUE(label->IsTranslated());
    EXPECT_EQ(label->GetText(), "");
    // This update lays out the empty text, and the two drawables of the old lines have to go with
    // it.
    label->Update(0.0f);
    EXPECT_EQ(label->GetLineCount(), 0u);
    EXPECT_EQ(label->GetGfxCount(), 0u);
}

} // namespace
