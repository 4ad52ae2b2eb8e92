// Passive elements: a click fires "OnCloseUp" and plays "Close_up" (silent
// while fast-forwarding), items change nothing; the pointer over the element
// puts its cursor on layer 4 and its context text in the HUD, and fades in
// the passive-element highlight of the highlight settings (frames of 1/64 s).
#include "SwitcherTestSupport.h"

#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/PassiveElement.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

// Adds a renderer of type Null to the switcher fixture, so that the tests can read the colour,
// blend mode and draw order of an element's images. It is in the service slots before a test body
// makes its first element.
class PassiveElementTest : public SwitcherFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the renderer is created against whatever core is
        // current afterwards.
        SwitcherFixture::SetUp();
        renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(renderer, nullptr);
        CKelm::GetServiceSlots().renderer = renderer;
    }
    void TearDown() override
    {
        // The scene ends before its renderer, so elements let go of their images while the
        // renderer still exists. GoogleTest runs TearDown even after a failed assertion in SetUp,
        // hence the null test here and the tolerant cast below.
        if (scene && scene->IsAlive())
            scene->Finalize();
        // Finalize is called on the concrete class, so the interface pointer is cast first.
        // Casting a null pointer gives null, which skips the call when no renderer was created.
        if (auto gfx = std::dynamic_pointer_cast<CGfxRenderer>(renderer))
            gfx->Finalize();
        renderer.reset();
        SwitcherFixture::TearDown();
    }

    // A window on the stage at (100, 100), 200 x 100, showing window.png,
    // with a note action under each named event ("<event>_note").
    std::shared_ptr<CPassiveElement> MakeElement(const Strings& events)
    {
        auto element = Make<CPassiveElement>("CPassiveElement", "Window", stage);
        EXPECT_NE(element, nullptr);
        // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
        // by EXPECT and null is returned. Callers therefore assert the result themselves.
        if (!element)
            return nullptr;
        // The element covers x from 100 to 300 and y from 100 to 200. A direct click at (150, 150)
        // is inside, and the pointer tests rely on kOnDoor being inside and kOnOther outside.
        element->SetPosition(vec2(100.0f, 100.0f));
        element->SetWidth(200.0f);
        element->SetHeight(100.0f);
        element->SetTextureName("window.png");
        element->SetNoInput(false);
        // An event that is not in the list can still fire, but it leaves no entry in the journal.
        // Tests see just the events they name here.
        for (const std::string& event : events)
            EXPECT_NE(AddAction(element, event + "_note"), nullptr) << event;
        return element;
    }
    // Highlight settings with the passive-element record as given.
    std::shared_ptr<CObjectHighlightSettings> MakeSettings(bool enabled, float intensity, float fadeIn,
                                                           float fadeOut)
    {
        auto settings = Make<CObjectHighlightSettings>("CObjectHighlightSettings", "Highlights");
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return nullptr;
        EXPECT_TRUE(SetPropertyValue(*settings, "PasiveElement.Enabled", enabled));
        EXPECT_TRUE(SetPropertyValue(*settings, "PasiveElement.Intensity", intensity));
        EXPECT_TRUE(SetPropertyValue(*settings, "PasiveElement.FadeIn Time", fadeIn));
        EXPECT_TRUE(SetPropertyValue(*settings, "PasiveElement.FadeOut Time", fadeOut));
        return settings;
    }
    // Takes the journal, which empties it, and cuts each entry at the "@" before the frame number:
    // "OnClick_note@3" becomes "OnClick_note". An entry without "@" is kept whole, since find then
    // returns npos.
    static Strings Fired()
    {
        Strings names;
        for (const std::string& entry : TakeJournal())
            names.push_back(entry.substr(0, entry.find('@')));
        return names;
    }
    static float HighlightAlpha(const CPassiveElement& element)
    {
        const std::shared_ptr<IGfxImage2D>& image = element.GetHighlight().image;
        // The -1 stands for "no image". It differs from 0, the alpha of a highlight that has faded
        // out, so the two cannot be confused in an expectation.
        return image ? image->GetColor().a : -1.0f;
    }

    std::shared_ptr<IGfxRenderer> renderer;
};

TEST_F(PassiveElementTest, ItsPropertiesAreInTheLogicGroup)
{
    const std::shared_ptr<CClassTypeInfo> type = CPassiveElement::GetStaticTypeInfo();
    Strings keys;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
    {
        keys.push_back(field->GetKey());
        EXPECT_EQ(field->GetGroup(), "Logic") << field->GetKey();
    }
    // The comparison covers number and order, so adding, dropping or moving a field fails here. An
    // event's key carries its prefix, as in "Events.OnCloseUp", although its group is "Logic" like
    // the others.
    EXPECT_EQ(keys, (Strings{"Close up cursor", "Cursor Context", "Events.OnCloseUp", "Cursor type"}));
    EXPECT_NE(type->FindFunction("UseOnObject"), nullptr);
    EXPECT_EQ(type->FindFunction("UseObject"), nullptr);

    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetCursorType(), CPassiveElement::kCloseUpCursorKind);
    // The cursor type already has the close-up value by default, but it has no effect until "Close
    // up cursor" is switched on.
    EXPECT_FALSE(element->HasCloseUpCursor());
    EXPECT_FALSE(element->CanGlimmer());
}

// One row per click kind or setting. The fired names include the "_note" suffix and are compared
// in order, so "OnCloseUp" has to come before "OnClick".
struct SPassiveElementClickCase
{
    const char* name;
    int kind;
    bool fastForwarding;
    Strings events; // the events holding an action
    Strings fired;
    Strings gameSounds;
    // A left click or touch counts 2, while a direct UseObject counts 1 per call (see
    // UsesFromScriptsAndItems). The click path thus hides the comments once more than the use
    // alone.
    int commentsHidden;
};

// Joins the parameter interface to the existing fixture, so these tests get GetParam while the
// TEST_F tests of PassiveElementTest stay without parameters.
class PassiveElementClick : public PassiveElementTest, public testing::WithParamInterface<SPassiveElementClickCase>
{
};

TEST_P(PassiveElementClick, AClickOpensTheCloseUp)
{
    const SPassiveElementClickCase& c = GetParam();
    auto element = MakeElement(c.events);
    ASSERT_NE(element, nullptr);
    project->fastForwarding = c.fastForwarding;

    // Calls the handler directly, so hit testing and input routing play no part;
    // APointerClickOnTheElementOpensTheCloseUp covers that route.
    element->Click(c.kind, vec2(150.0f, 150.0f));

    EXPECT_EQ(Fired(), c.fired);
    EXPECT_EQ(project->gameSounds, c.gameSounds);
    EXPECT_EQ(services->commentsHidden, c.commentsHidden);
}

// The lambda turns a row's name into the last part of the test's name, as in
// "AClickOpensTheCloseUp/Touch". Names must therefore be unique within the list and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PassiveElementClick,
    testing::Values(
        SPassiveElementClickCase{"Left", ClickLeft, false, {"OnCloseUp", "OnClick"}, {"OnCloseUp_note", "OnClick_note"}, {"Close_up"}, 2},
        SPassiveElementClickCase{"Touch", ClickTouch, false, {"OnCloseUp", "OnClick"}, {"OnCloseUp_note", "OnClick_note"}, {"Close_up"}, 2},
        // The sound plays even when no action fired.
        SPassiveElementClickCase{"NothingUnderOnCloseUp", ClickLeft, false, {"OnClick"}, {"OnClick_note"}, {"Close_up"}, 2},
        // Fast-forwarding: the same events, no sound.
        SPassiveElementClickCase{"FastForward", ClickLeft, true, {"OnCloseUp", "OnClick"}, {"OnCloseUp_note", "OnClick_note"}, {}, 2},
        // Other buttons: only the widget's own events of that button.
        SPassiveElementClickCase{"Right", ClickRight, false, {"OnCloseUp", "OnClick"}, {}, {}, 0},
        SPassiveElementClickCase{"Middle", ClickMiddle, false, {"OnCloseUp", "OnClick"}, {}, {}, 0}),
    [](const testing::TestParamInfo<SPassiveElementClickCase>& info) { return std::string(info.param.name); });

// The player's click through the input reaches the element.
TEST_F(PassiveElementTest, APointerClickOnTheElementOpensTheCloseUp)
{
    auto element = MakeElement({"OnCloseUp"});
    ASSERT_NE(element, nullptr);
    // The click beside the element comes first and must fire nothing, which shows that the second
    // result depends on the position.
    LeftClickAt(kOnOther);
    EXPECT_EQ(Fired(), Strings{});
    LeftClickAt(kOnDoor);
    EXPECT_EQ(Fired(), Strings{"OnCloseUp_note"});
    EXPECT_EQ(project->gameSounds, Strings{"Close_up"});
}

// The script's use does what a click does, whatever its argument; an item
// used on the element only hides the comments.
TEST_F(PassiveElementTest, UsesFromScriptsAndItems)
{
    auto element = MakeElement({"OnCloseUp"});
    ASSERT_NE(element, nullptr);
    for (const bool fromScript : {false, true})
    {
        element->UseObject(fromScript);
        EXPECT_EQ(Fired(), Strings{"OnCloseUp_note"}) << fromScript;
    }
    EXPECT_EQ(project->gameSounds, (Strings{"Close_up", "Close_up"}));
    EXPECT_EQ(services->commentsHidden, 2);

    // A null item is enough here: the call counts one more hidden comment, from 2 to 3, without an
    // event or a second look at the item.
    element->UseOnObject(nullptr);
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds.size(), 2u);
    EXPECT_EQ(services->commentsHidden, 3);

    // The hint system's dry runs find nothing here.
    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    element->DryRunUseObject();
    element->DryRunUseOnObject();
    // The answer is read before the second ResetDryRun. Mode and record are reached through static
    // calls, so leaving them set would carry over into later tests of the same process.
    const bool hit = CActionLogic::WasDryRunHit();
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    EXPECT_FALSE(hit);
    EXPECT_EQ(Fired(), Strings{});
}

// One row per cursor setting. The cursor type selects a name, 7 giving "Close Up" and 9 giving
// "Use", while 99 gives "Unknown" instead of failing.
struct SHoverCase
{
    const char* name;
    bool closeUpCursor;
    int cursorType;
    const char* context;
    const char* shown; // on layer 4 while hovered; null: left as it was
    // Entering adds "show <text>" and leaving adds "hide". With an empty context text neither call
    // is made.
    Strings hudCalls;
};

class PassiveElementHover : public PassiveElementTest, public testing::WithParamInterface<SHoverCase>
{
};

TEST_P(PassiveElementHover, ThePointerOverTheElementShowsItsCursorAndContextText)
{
    const SHoverCase& c = GetParam();
    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(SetPropertyValue(*element, "Close up cursor", c.closeUpCursor));
    ASSERT_TRUE(SetPropertyValue(*element, "Cursor type", c.cursorType));
    ASSERT_TRUE(SetPropertyValue(*element, "Cursor Context", std::string(c.context)));
    // Both layers get a known cursor before the hover, so a layer that was left alone can be told
    // from one that was written or cleared.
    cursor->SetLayerCursor(CPassiveElement::kCursorLayer, "Nav Back");
    cursor->SetLayerCursor(5, "Pointer");

    PointerTo(kOnDoor);
    EXPECT_EQ(cursor->GetLayerCursor(CPassiveElement::kCursorLayer).name, c.shown ? c.shown : "Nav Back");
    PointerTo(kOnOther);
    // Leaving clears the layer to an empty name; the "Nav Back" that was there before the hover
    // does not come back. A row that put up no cursor clears nothing either.
    EXPECT_EQ(cursor->GetLayerCursor(CPassiveElement::kCursorLayer).name, c.shown ? "" : "Nav Back");
    EXPECT_EQ(hud->calls, c.hudCalls);
    EXPECT_EQ(cursor->GetLayerCursor(5).name, "Pointer") << "layer 5 belongs to active elements";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PassiveElementHover,
    testing::Values(SHoverCase{"CloseUp", true, 7, "", "Close Up", {}},
                    SHoverCase{"Use", true, 9, "Look out", "Use", {"show Look out", "hide"}},
                    SHoverCase{"OutOfTable", true, 99, "", "Unknown", {}},
                    // Without "Close up cursor" the cursor is left alone; the text still shows.
                    SHoverCase{"NoCursor", false, 7, "Look out", nullptr, {"show Look out", "hide"}}),
    [](const testing::TestParamInfo<SHoverCase>& info) { return std::string(info.param.name); });

// "FadeIn Time" 0.25, "Intensity" 0.5: after the pointer entered, 8 frames
// bring the highlight's alpha to 0.25; after it left, the alpha falls from
// there at the fade-out rate.
TEST_F(PassiveElementTest, TheHighlightFadesInUnderThePointerAndOutAfterIt)
{
    MakeSettings(true, 0.5f, 0.25f, 0.5f);
    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetHighlight().image, nullptr) << "no image before the first hover";

    PointerTo(kOnDoor);
    ASSERT_NE(element->GetHighlight().image, nullptr);
    EXPECT_EQ(element->GetHighlight().image->GetTextureName(), "window.png");
    EXPECT_EQ(element->GetHighlight().image->GetBlendMode(), AlphaBlend::Additive);
    // 8 frames are 0.125 s, half of the 0.25 s fade-in, so the level is 0.5. The alpha is level
    // times intensity: 0.5 * 0.5 = 0.25.
    Step(8);
    EXPECT_FLOAT_EQ(HighlightAlpha(*element), 0.25f);
    // The element passing its colour to its images keeps the highlight's.
    element->ApplyColorToGfx();
    EXPECT_FLOAT_EQ(HighlightAlpha(*element), 0.25f);
    ASSERT_NE(element->GetImage(), nullptr);
    // The fade touches the highlight's image alone; the element's own image stays opaque.
    EXPECT_EQ(element->GetImage()->GetColor().a, 1.0f);

    PointerTo(kOnOther);
    Step(4); // 4/64 s of 0.5 s: the level falls from 0.5 to 0.375
    EXPECT_FLOAT_EQ(HighlightAlpha(*element), 0.375f * 0.5f);
    // At 1/32 per frame the remaining 0.375 is used up after 12 frames. The other 16 show that the
    // level stops at 0 and does not go negative.
    Step(28);
    EXPECT_EQ(HighlightAlpha(*element), 0.0f);
    EXPECT_EQ(element->GetHighlight().phase, SHoverHighlight::kSteady);

    // At full strength the highlight follows the element's own colour.
    PointerTo(kOnDoor);
    // 16 frames are exactly the 0.25 s fade-in, so the phase is already steady on the frame that
    // reaches full level.
    Step(16);
    EXPECT_EQ(element->GetHighlight().phase, SHoverHighlight::kSteady);
    EXPECT_FLOAT_EQ(HighlightAlpha(*element), 0.5f);
    element->SetColor(color(1.0f, 1.0f, 1.0f, 0.5f));
    Step(1);
    // Level 1 times intensity 0.5 times the element's own alpha 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(HighlightAlpha(*element), 0.25f);

    // The highlight follows the element's size and draws over its image.
    element->SetWidth(120.0f);
    // No frame is stepped in between: the new width reaches the highlight's image at once.
    EXPECT_EQ(element->GetHighlight().image->GetWidth(), 120.0f);
    scene->Render();
    EXPECT_GT(element->GetHighlight().image->GetDrawOrder(), element->GetImage()->GetDrawOrder());
}

// Each row takes away one of the three conditions for a highlight and keeps the other two. Without
// settings the enabled value is not used.
struct SNoHighlightCase
{
    const char* name;
    bool settings;
    bool enabled;
    bool texture;
};

class PassiveElementNoHighlight : public PassiveElementTest, public testing::WithParamInterface<SNoHighlightCase>
{
};

TEST_P(PassiveElementNoHighlight, NoHighlightWithoutEnabledSettingsOrTexture)
{
    const SNoHighlightCase& c = GetParam();
    if (c.settings)
        MakeSettings(c.enabled, 0.5f, 0.25f, 0.25f);
    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    // MakeElement has already set "window.png", so the name is emptied before the pointer arrives.
    if (!c.texture)
        element->SetTextureName("");
    PointerTo(kOnDoor);
    // With a fade-in of 0.25 s these 8 frames would bring the level to 0.5 if a fade were running.
    Step(8);
    EXPECT_EQ(element->GetHighlight().image, nullptr);
    EXPECT_EQ(element->GetHighlight().level, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassiveElementNoHighlight,
                         testing::Values(SNoHighlightCase{"NoSettings", false, true, true},
                                         SNoHighlightCase{"Disabled", true, false, true},
                                         SNoHighlightCase{"NoTexture", true, true, false}),
                         [](const testing::TestParamInfo<SNoHighlightCase>& info)
                         { return std::string(info.param.name); });

// The fade runs only while settings exist: their end freezes it.
TEST_F(PassiveElementTest, TheFadeStopsWhenTheSettingsGo)
{
    auto settings = MakeSettings(true, 1.0f, 1.0f, 1.0f);
    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    PointerTo(kOnDoor);
    Step(16);
    EXPECT_FLOAT_EQ(element->GetHighlight().level, 0.25f);
    scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(settings));
    // The test's own reference has to go too, or the settings object would outlive its removal
    // from the scene.
    settings.reset();
    // Another 16 frames would raise the level to 0.5 if the fade went on.
    Step(16);
    EXPECT_FLOAT_EQ(element->GetHighlight().level, 0.25f);
}

TEST_F(PassiveElementTest, TheContextTextIsPreloadedInTheHUDsFont)
{
    auto element = MakeElement({});
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(SetPropertyValue(*element, "Cursor Context", std::string("TXT_WINDOW")));
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(element->GetTextFontName("Cursor Context", 1, fonts, characters));
    EXPECT_EQ(fonts, Strings{"CursorContext_CE"});

    // GatherFontTexts pairs the text with the font the HUD names at the time of the call, so
    // changing the HUD's font is enough to change the pair.
    hud->font = "Hint18";
    std::vector<std::pair<std::string, std::string>> pairs;
    element->GatherFontTexts(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"Hint18", "TXT_WINDOW"}}));

    hud->font.clear();
    // Emptied so that an empty list afterwards means the call added nothing. The log capture also
    // starts here, so the count of 1 belongs to this call alone.
    pairs.clear();
    LogCapture log;
    element->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for CursorContext from HUD in " +
                        element->GetFullName() + "!"),
              1u);
}
} // namespace
} // namespace Tarvo::Test
