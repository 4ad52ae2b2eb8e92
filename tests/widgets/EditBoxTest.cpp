// The edit box: what it takes (the valid characters, whole multi-byte
// characters, the length limit in code points or pixels), caret moves and
// erasing, Enter and Esc, and when it listens at all (active, visible, in the
// top dialog).
#include "widgets/EditBox.h"

#include "gfx/GfxText2D.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "support/NullInput.h"
#include "widgets/WidgetSupport.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <limits>

#include <utf8.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::Each;
using testing::Eq;
using testing::IsEmpty;
using testing::Not;

namespace
{
// Each test starts with an active box inside a dialog, since a box that is inactive or outside a
// dialog ignores keys. The recorder listens to the box, and the box's class logs its action lists,
// so both kinds of entry land in one event log in the order they happen.
class EditBoxTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before anything is built on its results.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_dialog = Make<CWidget>("CDialog", "dialog");
        ASSERT_NE(m_dialog, nullptr);
        m_box = Make<CEditBox>("CLoggedEditBox", "name", m_dialog);
        ASSERT_NE(m_box, nullptr);
        m_recorder->Listen(m_box);
        m_box->SetFontName("Text24");
        m_box->SetActive(true);
    }
    void TearDown() override
    {
        // The query is set through a free function and not on the box, so it is cleared here even
        // when a test stopped before clearing it; the next test then starts with the default.
        SetTopDialogQuery(nullptr);
        RecordingFixture::TearDown();
    }
    // Decodes the UTF-8 text and sends one KeyboardChar per code point: "\xc3\xa9" arrives as the
    // single value 0xE9. The text must be valid UTF-8, because utf8::next throws on a broken
    // sequence.
    void Type(const std::string& text)
    {
        for (auto it = text.begin(); it != text.end();)
            m_box->KeyboardChar(int(utf8::next(it, text.end())));
    }

    std::shared_ptr<CWidget> m_dialog;
    std::shared_ptr<CEditBox> m_box;
};

TEST_F(EditBoxTest, TakesValidCharactersUpToItsLimitAndAcceptsWithEnter)
{
    m_box->SetValidCharset(std::string("PlayerXyz\xc3\xa9"));
    // The limit counts code points: "Player" is six, and the two-byte character makes seven,
    // although the text is then eight bytes long.
    m_box->SetMaxWidth(7.0f);
    Type("Play#er");
    EXPECT_EQ(m_box->GetText(), "Player") << "a character outside the set is refused";
    Type("\xc3\xa9");
    EXPECT_EQ(m_box->GetText(), "Player\xc3\xa9") << "a multi-byte character is taken whole";
    EXPECT_EQ(m_box->GetCaretPosition(), 7);
    Type("X");
    EXPECT_EQ(m_box->GetText(), "Player\xc3\xa9") << "no character past the limit";
    m_box->KeyboardKeyDown(CEditBox::kKeyBackspace);
    EXPECT_EQ(m_box->GetText(), "Player") << "Backspace erases the whole character";
    m_box->KeyboardKeyDown(CEditBox::kKeyEnter);
    m_box->KeyboardKeyDown(CEditBox::kKeyEscape);
    // Enter leaves two entries, the event and then its action list, while Escape leaves the action
    // list alone.
    EXPECT_THAT(WidgetEventLog(), ElementsAre("name OnAccept", "name actions OnAccept", "name actions OnCancel"));
}

// For font generation "Valid Charset" is drawn in the box's font, and the
// caret "|" besides its characters; another property gets the base answer.
TEST_F(EditBoxTest, TheValidCharsetIsDrawnInTheFontWithTheCaret)
{
    m_box->SetValidCharset(std::string("abc"));
    std::vector<std::string> fonts;
    // Starting from "x" instead of an empty string shows that the call adds to what the caller
    // already gathered.
    std::string characters = "x";
    EXPECT_TRUE(m_box->GetTextFontName("Valid Charset", 0, fonts, characters));
    EXPECT_EQ(fonts, std::vector<std::string>{"Text24"});
    EXPECT_EQ(characters, "x|") << "appended";
    fonts.clear();
    characters.clear();
    EXPECT_TRUE(m_box->GetTextFontName("Text", 0, fonts, characters));
    EXPECT_EQ(fonts, std::vector<std::string>{"Text24"}) << "the box's \"Font Name\"";
    EXPECT_EQ(characters, "") << "no characters of its own";
}

TEST_F(EditBoxTest, TheCaretMovesAndErasesByCodePoint)
{
    // Three code points in four bytes, with the caret at 3. Two steps left put it at 1, before the
    // two-byte character, and Delete must then remove both of its bytes.
    m_box->SetTextAndCaretToEnd("a\xc3\xa9z");
    m_box->KeyboardKeyDown(CEditBox::kKeyLeft);
    m_box->KeyboardKeyDown(CEditBox::kKeyLeft);
    EXPECT_EQ(m_box->GetCaretPosition(), 1);
    m_box->KeyboardKeyDown(CEditBox::kKeyDelete);
    EXPECT_EQ(m_box->GetText(), "az");
    Type("b");
    EXPECT_EQ(m_box->GetText(), "abz");
    EXPECT_EQ(m_box->GetCaretPosition(), 2);
    // Row 3 of the matrix holds the translation, so this is the x at which the bar is drawn.
    const float caretX = m_box->GetCaretDrawable()->GetTransform().m[3][0];
    // The insertion point after "ab" lies at Width("ab"); the bar starts half its own width before
    // it.
    const float expected = Width("ab") - 0.5f * Width("|");
    EXPECT_FLOAT_EQ(caretX, expected) << "the bar is centred on the insertion point";
    m_box->KeyboardKeyDown(CEditBox::kKeyLeft);
    m_box->KeyboardKeyDown(CEditBox::kKeyLeft);
    // The caret stood at 2, so the third step left meets the start of the text and must stay at 0.
    // Backspace there has nothing to erase.
    m_box->KeyboardKeyDown(CEditBox::kKeyLeft);
    EXPECT_EQ(m_box->GetCaretPosition(), 0);
    m_box->KeyboardKeyDown(CEditBox::kKeyBackspace);
    EXPECT_EQ(m_box->GetText(), "abz");
}

TEST_F(EditBoxTest, ReplaceOnTypeClearsTheSuggestionFirst)
{
    m_box->SetTextAndCaretToEnd("Guest");
    // The flag serves one character: the first one typed replaces the suggestion and switches the
    // flag off, so later ones are added as usual.
    m_box->SetReplaceOnType(true);
    Type("Z");
    EXPECT_EQ(m_box->GetText(), "Z");
    EXPECT_FALSE(m_box->IsReplaceOnType());
}

TEST_F(EditBoxTest, TextIsClampedInCodePointsOrPixels)
{
    // Twenty characters come back as sixteen, the limit a box has before any "Max Width" is set
    // here.
    m_box->SetText(std::string("abcdefghijklmnopqrst"));
    EXPECT_EQ(m_box->GetText(), "abcdefghijklmnop");
    // A new limit trims the text already in the box, and a limit of 2.5 leaves room for three
    // characters.
    m_box->SetMaxWidth(2.5f);
    EXPECT_EQ(m_box->GetText(), "abc");
    // The stray 0xff is not valid UTF-8. It lies past the limit of three characters, and the clamp
    // must still keep the three whole ones before it.
    m_box->SetText("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xff");
    EXPECT_EQ(m_box->GetText(), "\xc3\xa9\xc3\xa9\xc3\xa9");
    // The limit is raised while it still counts characters, so that the ten characters survive
    // until the pixel limit trims them.
    m_box->SetMaxWidth(100.0f);
    m_box->SetText("wwwwwwwwww");
    m_box->SetPixelWidth(true);
    // One pixel of slack keeps the comparison away from an exact fit, yet leaves no room for a
    // fourth "w".
    m_box->SetMaxWidth(Width("www") + 1.0f);
    EXPECT_EQ(m_box->GetText(), "www") << "pixel mode trims from the end until the text fits";
    Type("w");
    EXPECT_EQ(m_box->GetText(), "www");
}

namespace
{
// Notes the virtual keyboard requests that reach the input's source.
class KeyboardSource final : public ILowLevelInputSource
{
public:
    // The capability bits are chosen by the test; the calls are noted whatever the bits say, so
    // the test sees what the box and the input let through.
    explicit KeyboardSource(uint32_t capabilities) : m_capabilities(capabilities) {}
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return m_capabilities; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return vec2(); }
    bool ShowVirtualKeyboard() override
    {
        calls.push_back("show");
        return true;
    }
    void HideVirtualKeyboard() override { calls.push_back("hide"); }
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return true; }
    bool IsCursorOverWindow() override { return true; }
    vec2 GetClientSize() override { return vec2(1024, 768); }
    float GetDPI() override { return 96.0f; }

    std::vector<std::string> calls;

private:
    uint32_t m_capabilities;
};
} // namespace

TEST_F(EditBoxTest, ShowingTheBoxOrTouchingItAsksForTheVirtualKeyboard)
{
    auto& slots = CKelm::GetServiceSlots();
    // The input slot belongs to the shared kernel, so the previous input is kept and put back
    // after the loop.
    const auto previous = slots.input;
    for (const uint32_t capabilities : {uint32_t(IInput::CapabilityVirtualKeyboard), uint32_t(0)})
    {
        SCOPED_TRACE(capabilities);
        // The clock always answers 1000, so no time passes for this input during the test.
        const auto input = CNewInput::Create([] { return uint32_t(1000); });
        const auto source = std::make_shared<KeyboardSource>(capabilities);
        input->SetLowLevelInputSource(source);
        slots.input = input;
        m_box->Hide();
        EXPECT_THAT(source->calls, Each(Eq("hide")));
        // Each also accepts an empty list, so this second check is what proves that a request was
        // made. How many requests were made is left open.
        EXPECT_THAT(source->calls, Not(IsEmpty()));
        source->calls.clear();
        // Showing and hiding the box reach the source even with no capability bit set; only the
        // touch below depends on the bit.
        m_box->Show();
        EXPECT_THAT(source->calls, Each(Eq("show")));
        EXPECT_THAT(source->calls, Not(IsEmpty()));
        source->calls.clear();
        // The list was cleared just before, so a request found here could come only from the mouse
        // click.
        m_box->Click(ClickLeft, vec2());
        EXPECT_THAT(source->calls, IsEmpty()) << "a mouse click";
        m_box->Click(ClickTouch, vec2());
        if (capabilities != 0)
            EXPECT_THAT(source->calls, ElementsAre("show"));
        else
            EXPECT_THAT(source->calls, IsEmpty()) << "an input without a virtual keyboard";
    }
    slots.input = previous;
}

TEST_F(EditBoxTest, InPixelModeWithoutATextDrawableTypedCharactersAreDropped)
{
    auto& slots = CKelm::GetServiceSlots();
    const auto renderer = slots.renderer;
    // The box is made while there is no renderer, which leaves it without a text drawable. The
    // renderer returns right after, so the other widgets keep working.
    slots.renderer = nullptr;
    auto bare = Make<CEditBox>("CEditBox", "bare", m_dialog);
    slots.renderer = renderer;
    ASSERT_NE(bare, nullptr);
    bare->SetActive(true);
    bare->SetPixelWidth(true);
    // A limit of 500 pixels has ample room for one character, so the refusal below cannot come
    // from the width.
    bare->SetMaxWidth(500.0f);
    bare->KeyboardChar('a');
    EXPECT_EQ(bare->GetText(), "") << "nothing to measure the text on";
    bare->SetPixelWidth(false);
    bare->KeyboardChar('a');
    EXPECT_EQ(bare->GetText(), "a") << "a limit in characters needs no drawable";
}

TEST_F(EditBoxTest, TheDefaultCharsetListsLettersInKeyboardOrderThenDigitsAndPunctuation)
{
    const auto box = Make<CEditBox>("CEditBox", "fresh", m_dialog);
    ASSERT_NE(box, nullptr);
    // The comparison is exact, order and repeats included: the apostrophe stands twice, after the
    // semicolon and at the end.
    EXPECT_EQ(box->GetValidCharset(), "zxcvbnmasdfghjklqwertyuiopZXCVBNMASDFGHJKLQWERTYUIOP 1234567890"
                                      "~!@#$%^&*()_+{}:\"|<>?,./;'\\[]=-'");
}

// However wide the limit (a huge "Max Width" in characters or pixels),
// typing stops at the box's byte limit: each character lays the whole text
// out again, so a flood of keys could stall the game.
TEST_F(EditBoxTest, TypingStopsAtTheByteLimitWhateverTheWidthAllows)
{
    // The set holds each character the rows type, so a refusal can come only from a length limit.
    m_box->SetValidCharset(std::string("ab\xc3\xa9"));
    const struct
    {
        const char* name;
        bool pixels;
        float maxWidth;
        std::string typed; // typed over and over
    } cases[] = {
        {"characters", false, 1.0e9f, "a"},
        {"pixels", true, 1.0e9f, "b"},
        {"two-byte characters", false, 1.0e9f, "\xc3\xa9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The text goes first; otherwise changing the mode or the limit would work on the long
        // text of the row before.
        m_box->Clear();
        m_box->SetPixelWidth(c.pixels);
        m_box->SetMaxWidth(c.maxWidth);
        // Ten characters more than the limit has bytes, so the box is overrun even with one-byte
        // characters.
        for (size_t i = 0; i < CEditBox::kMaxTypedBytes + 10; ++i)
            Type(c.typed);
        // The largest multiple of the character's size within the limit, since a character is
        // taken whole or not at all. With a limit of 7 bytes, a two-byte character would stop at 7
        // / 2 * 2 = 6.
        const size_t most = CEditBox::kMaxTypedBytes / c.typed.size() * c.typed.size();
        EXPECT_EQ(m_box->GetText().size(), most);
        // The caret counts code points, so for the two-byte character it is half the size in
        // bytes.
        EXPECT_EQ(m_box->GetCaretPosition(), int(most / c.typed.size()));
        // Below the limit again, it takes characters again.
        m_box->KeyboardKeyDown(CEditBox::kKeyBackspace);
        Type(c.typed);
        EXPECT_EQ(m_box->GetText().size(), most);
    }
}

// A "Max Width" in code points past the int range (or infinite) sets no
// limit: the box keeps a text set by a script and takes what is typed. One of
// 0, below 0 or no number holds nothing.
TEST_F(EditBoxTest, AMaxWidthInCodePointsPastTheIntRangeSetsNoLimit)
{
    const struct
    {
        float maxWidth;
        bool takes;
    } cases[] = {
        {3.0e9f, true}, {1.0e30f, true},  {std::numeric_limits<float>::infinity(), true},
        {0.0f, false},  {-3.0e9f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maxWidth);
        m_box->Clear();
        m_box->SetMaxWidth(c.maxWidth);
        // Twenty characters are more than the sixteen a fresh box holds, so keeping them shows
        // that the limit is really gone and did not fall back to the default.
        m_box->SetTextAndCaretToEnd(std::string("abcdefghijklmnopqrst"));
        Type("a");
        EXPECT_EQ(m_box->GetText(), c.takes ? "abcdefghijklmnopqrsta" : "");
    }
}

TEST_F(EditBoxTest, KeysCountOnlyWhenActiveVisibleAndInTheTopDialog)
{
    m_box->SetActive(false);
    Type("a");
    EXPECT_EQ(m_box->GetText(), "");
    m_box->SetActive(true);
    // This query answers false for whatever dialog it is asked about, so the box's own dialog no
    // longer counts as the top one.
    SetTopDialogQuery([](const std::shared_ptr<IHierarchyObject>&) { return false; });
    Type("b");
    EXPECT_EQ(m_box->GetText(), "") << "a dialog below the top";
    // Without a query the test's dialog counts as the top again, so the next refusal comes from
    // the hidden box alone.
    SetTopDialogQuery(nullptr);
    m_box->Hide();
    Type("c");
    EXPECT_EQ(m_box->GetText(), "");
    m_box->Show();
    Type("d");
    EXPECT_EQ(m_box->GetText(), "d");

    // Made without a parent; it is active like the boxes above, so the missing dialog is what
    // keeps the key out.
    auto loose = Make<CEditBox>("CEditBox", "loose");
    loose->SetActive(true);
    loose->KeyboardChar('e');
    EXPECT_EQ(loose->GetText(), "") << "outside any dialog";
}

// A key asks the boxes that hold the keyboard: those of the tree that take
// keys now, in the order made; a box destroyed is not asked.
TEST_F(EditBoxTest, TheKeyboardHoldersAreTheBoxesOfTheTreeThatTakeKeys)
{
    const std::shared_ptr<IHierarchy> tree = m_box->GetHierarchy();
    ASSERT_NE(tree, nullptr);
    EXPECT_THAT(CEditBox::KeyboardHolders(tree), ElementsAre(m_box));
    auto second = Make<CEditBox>("CEditBox", "second", m_dialog);
    ASSERT_NE(second, nullptr);
    EXPECT_THAT(CEditBox::KeyboardHolders(tree), ElementsAre(m_box)) << "the second box is not active";
    second->SetActive(true);
    EXPECT_THAT(CEditBox::KeyboardHolders(tree), ElementsAre(m_box, second));
    // Hiding the box takes it off the list without destroying it; showing it again below brings it
    // back.
    m_box->Hide();
    EXPECT_THAT(CEditBox::KeyboardHolders(tree), ElementsAre(second));
    tree->DestroyObject(second);
    // The test drops its own reference too, so nothing here keeps the destroyed box alive when the
    // holders are asked again.
    second.reset();
    EXPECT_TRUE(CEditBox::KeyboardHolders(tree).empty());
    m_box->Show();
    EXPECT_THAT(CEditBox::KeyboardHolders(tree), ElementsAre(m_box));
    EXPECT_TRUE(CEditBox::KeyboardHolders(nullptr).empty());
}

TEST_F(EditBoxTest, TheCaretBlinksEveryHalfSecond)
{
    EXPECT_TRUE(m_box->IsCaretVisible());
    // Exactly half a second does not flip the caret yet; the time has to go past it.
    m_box->Update(0.5f);
    EXPECT_TRUE(m_box->IsCaretVisible());
    m_box->Update(0.01f);
    EXPECT_FALSE(m_box->IsCaretVisible());
    EXPECT_FALSE(m_box->GetCaretDrawable()->IsVisible());
    // This flip shows that the surplus 0.01 is kept: 0.01 + 0.5 passes the half second, whereas a
    // timer set back to zero would stand at exactly 0.5 and not flip.
    m_box->Update(0.5f);
    EXPECT_TRUE(m_box->GetCaretDrawable()->IsVisible());
    // The blink is in its visible phase here, so it is the lost activity that hides the bar.
    m_box->SetActive(false);
    EXPECT_FALSE(m_box->GetCaretDrawable()->IsVisible());
}
namespace
{
// An input that reports a modifier mask of its own and no key as held.
class ModifierInput final : public NullInput
{
public:
    int GetModifiers() override { return modifiers; }
    // Public, so that the test can change the mask between two key presses on the same input.
    int modifiers = 0;
};
} // namespace

// Enter accepts only while the input reports no modifier held; Escape cancels
// whatever is held.
TEST_F(EditBoxTest, EnterAcceptsOnlyWithoutAModifierHeld)
{
    auto& slots = CKelm::GetServiceSlots();
    const auto previous = slots.input;
    const auto input = std::make_shared<ModifierInput>();
    slots.input = input;
    const struct
    {
        int modifiers;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"name OnAccept", "name actions OnAccept", "name actions OnCancel"}},
        {1, {"name actions OnCancel"}},
        {2, {"name actions OnCancel"}},
        {4, {"name actions OnCancel"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modifiers);
        input->modifiers = c.modifiers;
        // Throws away what earlier steps logged, because the row compares the whole log with its
        // expected events.
        TakeLog();
        m_box->KeyboardKeyDown(CEditBox::kKeyEnter);
        m_box->KeyboardKeyDown(CEditBox::kKeyEscape);
        EXPECT_EQ(TakeLog(), c.events);
    }
    slots.input = previous;
}

// In pixel mode a character is taken only when the text with it is at most
// "Max Width" wide: a limit of 0 or below takes no visible character (though
// it trims no text that code sets).
TEST_F(EditBoxTest, InPixelModeALimitOfZeroOrBelowTakesNoCharacter)
{
    for (const float maxWidth : {0.0f, -5.0f})
    {
        SCOPED_TRACE(maxWidth);
        m_box->Clear();
        m_box->SetPixelWidth(true);
        m_box->SetMaxWidth(maxWidth);
        Type("ab");
        EXPECT_EQ(m_box->GetText(), "");
        EXPECT_EQ(m_box->GetCaretPosition(), 0);
    }
    // The limit is still -5 from the loop's last row, and pixel mode is still on.
    m_box->SetText("abc");
    EXPECT_EQ(m_box->GetText(), "abc") << "a text set by code is kept whole without a positive limit";
    m_box->Clear();
    // Half a pixel more than "a" needs: the first character fits, and the second would pass the
    // limit.
    m_box->SetMaxWidth(Width("a") + 0.5f);
    Type("ab");
    EXPECT_EQ(m_box->GetText(), "a") << "one that fits is taken";
}
} // namespace
