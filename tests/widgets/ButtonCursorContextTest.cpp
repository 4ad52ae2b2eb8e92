// A button with "Cursor Context Text" shows it, in its colour and on its
// background texture, in the HUD's cursor-context label while the pointer is
// over it, and the label gets its earlier text back when the pointer leaves;
// the text is preloaded in the HUD label's font.
#include "reflection/Property.h"
#include "widgets/Button.h"
#include "widgets/HUDLink.h"
#include "widgets/WidgetSupport.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using Strings = std::vector<std::string>;

// Keeps the label's text as the HUD does and notes each call.
class LabelHUD final : public IHUDLink
{
public:
    // Remembers one earlier label only: with "TXT_BEFORE" showing, a show of "TXT_OK" sets
    // previous to "TXT_BEFORE" and label to "TXT_OK". A second show without a hide between them
    // would overwrite previous with "TXT_OK", and the first text would be lost.
    void ShowCursorContextText(const std::string& textKey, const color& colour,
                               const std::string& background) override
    {
        calls.push_back("show " + textKey + " on '" + background + "'");
        shownColour = colour;
        // Must come before label is overwritten, or hiding would bring back the text just shown.
        previous = label;
        label = textKey;
    }
    void HideCursorContextText() override
    {
        calls.push_back("hide");
        label = previous;
    }
    // The result is false while font is empty, which stands for a HUD that names no font.
    bool GetCursorContextFontName(std::string& out) override
    {
        out = font;
        return !font.empty();
    }
    std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() override { return nullptr; }
    bool IsInteractive() override { return true; }
    std::shared_ptr<CHierarchyObject> GetHUDObject() override { return nullptr; }

    Strings calls;
    std::string label = "TXT_BEFORE";
    std::string previous;
    std::string font;
    // Starts at zero in each channel, so the colour checks can't pass unless a show delivered the
    // button's colour.
    color shownColour{0.0f, 0.0f, 0.0f, 0.0f};
};

class ButtonCursorContextTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here. TearDown still runs after a skip, with m_hud null.
        if (IsSkipped())
            return;
        m_hud = std::make_shared<LabelHUD>();
        SetHUDLink(m_hud);
    }
    void TearDown() override
    {
        ClearHUDLink(m_hud.get());
        RecordingFixture::TearDown();
    }

    // Uses EXPECT and returns null on failure, because GoogleTest's ASSERT macros need a void
    // function; callers assert on the result. The counter gives each button of a test its own
    // name: ok_1, then ok_2.
    std::shared_ptr<CButton> MakeButton(const std::string& text)
    {
        auto button = Make<CButton>("CButton", "ok_" + std::to_string(++m_made));
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        EXPECT_TRUE(SetPropertyValue(*button, "Cursor Context Text", text));
        EXPECT_TRUE(SetPropertyValue(*button, "Cursor Context Background Texture", std::string("tip.png")));
        return button;
    }

    std::shared_ptr<LabelHUD> m_hud;
    int m_made = 0;
};

TEST_F(ButtonCursorContextTest, HoverShowsTheTextAndLeavingRestoresTheLabel)
{
    auto button = MakeButton("TXT_OK");
    ASSERT_NE(button, nullptr);
    const std::shared_ptr<IProperty> colour = button->FindProperty("Cursor Context Color", "");
    ASSERT_NE(colour, nullptr);
    // Green and blue differ, so swapped channels would show; 0.5 and 0.25 are exact as floats and
    // can be compared with EXPECT_EQ.
    colour->SetValue(color(1.0f, 0.5f, 0.25f, 1.0f));

    button->MouseEnter(nullptr, vec2());
    EXPECT_EQ(m_hud->label, "TXT_OK");
    EXPECT_EQ(m_hud->shownColour.g, 0.5f);
    EXPECT_EQ(m_hud->shownColour.b, 0.25f);
    button->MouseLeave(nullptr, vec2());
    EXPECT_EQ(m_hud->calls, (Strings{"show TXT_OK on 'tip.png'", "hide"}));
    EXPECT_EQ(m_hud->label, "TXT_BEFORE");
}

TEST_F(ButtonCursorContextTest, NoTextOrNoHUDShowsNothing)
{
    auto silent = MakeButton("");
    ASSERT_NE(silent, nullptr);
    silent->MouseEnter(nullptr, vec2());
    silent->MouseLeave(nullptr, vec2());
    // Not even a "hide" may arrive: withdrawing a text that was never shown would put previous,
    // still empty, into the label.
    EXPECT_TRUE(m_hud->calls.empty());

    auto button = MakeButton("TXT_OK");
    ASSERT_NE(button, nullptr);
    // The link is removed after the button is made, while m_hud keeps the object alive so that its
    // calls can still be examined.
    ClearHUDLink(m_hud.get());
    button->MouseEnter(nullptr, vec2());
    button->MouseLeave(nullptr, vec2());
    EXPECT_TRUE(m_hud->calls.empty());
    EXPECT_EQ(m_hud->label, "TXT_BEFORE");
}

TEST_F(ButtonCursorContextTest, TheContextTextIsShownAndHiddenWithoutAHover)
{
    // A button's owner may show or withdraw the context text itself (a key
    // that selects the button), without the pointer entering or leaving it.
    auto button = MakeButton("TXT_OK");
    ASSERT_NE(button, nullptr);
    button->ShowCursorContext();
    EXPECT_EQ(m_hud->label, "TXT_OK");
    EXPECT_FALSE(button->IsHovered());
    button->HideCursorContext();
    EXPECT_EQ(m_hud->calls, (Strings{"show TXT_OK on 'tip.png'", "hide"}));
    EXPECT_EQ(m_hud->label, "TXT_BEFORE");

    auto silent = MakeButton("");
    ASSERT_NE(silent, nullptr);
    silent->ShowCursorContext();
    silent->HideCursorContext();
    // The two calls are the first button's show and hide.
    EXPECT_EQ(m_hud->calls.size(), 2u) << "a button without context text leaves the HUD alone";
}

TEST_F(ButtonCursorContextTest, ContextTextIsGatheredInTheHUDLabelsFont)
{
    auto button = MakeButton("TXT_OK");
    ASSERT_NE(button, nullptr);
    const std::pair<std::string, std::string> expected{"Hint18", "TXT_OK"};

    std::vector<std::pair<std::string, std::string>> pairs;
    button->GatherFontTexts(pairs);
    // Counts the one pair instead of comparing the whole list, so other pairs the button gathers
    // don't matter.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), expected), 0) << "the HUD names no font";

    m_hud->font = "Hint18";
    // Emptied so that the count of exactly one covers the second gathering alone.
    pairs.clear();
    button->GatherFontTexts(pairs);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), expected), 1);
}
} // namespace
