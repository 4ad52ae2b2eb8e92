// Active elements: a click fires the event of the element's cursor type and
// then "OnClickWithNoItem" (a close-up also plays "Close_up"); the dry run
// asks only the first of them and changes nothing; the automatic play clicks
// the element as a player would, silently; the cursor and the context text
// follow the pointer.
#include "SwitcherTestSupport.h"

#include "game/actions/ActivationActions.h"
#include "game/logic/ActiveElement.h"
#include "reflection/Property.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"
#include "support/ScopedGameObjectServices.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Tarvo::Test
{
// A note action that counts as progress in the game.
class CGamePlayNoteAction : public CNoteAction
{
    TARVO_DECLARE_CLASS(CGamePlayNoteAction, CNoteAction)

public:
    bool IsGamePlayAction() override { return true; }
};

TARVO_IMPLEMENT_CLASS(CGamePlayNoteAction, 0)

bool CGamePlayNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
using Strings = std::vector<std::string>;

const char* const kEvents[] = {"OnUse", "OnCloseUp", "OnSpeech", "OnClickWithNoItem", "OnUseItem",
                               "OnUseStaticItem"};

class ActiveElementTest : public SwitcherFixture
{
protected:
    void SetUp() override
    {
        SwitcherFixture::SetUp();
        static const bool registered = []
        {
            CGamePlayNoteAction::GetStaticTypeInfo();
            CDeactivateAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        SwitcherFixture::TearDown();
    }

    // An element on the stage at (100, 100), 200 x 100, of the cursor type,
    // with the action class under each named event ("<event>_note").
    std::shared_ptr<CActiveElement> MakeElement(const std::string& cursorType, const Strings& events,
                                                const std::string& actionClass = "CGamePlayNoteAction")
    {
        auto element = Make<CActiveElement>("CActiveElement", "Chest", stage);
        EXPECT_NE(element, nullptr);
        if (!element)
            return nullptr;
        element->SetPosition(vec2(100.0f, 100.0f));
        element->SetWidth(200.0f);
        element->SetHeight(100.0f);
        EXPECT_TRUE(SetPropertyValue(*element, "Cursor type", cursorType));
        for (const std::string& event : events)
            EXPECT_NE(scene->CreateObject(event + "_note", actionClass, element), nullptr) << event;
        return element;
    }
    bool DryRunHits(CActiveElement& element)
    {
        CActionLogic::SetDryRunMode(true);
        CActionLogic::ResetDryRun();
        element.DryRunUseObject();
        const bool hit = CActionLogic::WasDryRunHit();
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        return hit;
    }
    static Strings Fired()
    {
        Strings names;
        for (const std::string& entry : TakeJournal())
            names.push_back(entry.substr(0, entry.find('@')));
        return names;
    }
};

struct SClickCase
{
    const char* cursorType;
    Strings fired;
    Strings gameSounds;
};

class ActiveElementClick : public ActiveElementTest, public testing::WithParamInterface<SClickCase>
{
};

// Every event holds an action; only those of the cursor type fire, in order,
// followed by the widget's own click actions.
TEST_P(ActiveElementClick, ALeftClickFiresTheEventsOfTheCursorType)
{
    const SClickCase& c = GetParam();
    Strings events(std::begin(kEvents), std::end(kEvents));
    events.push_back("OnClick");
    auto element = MakeElement(c.cursorType, events);
    ASSERT_NE(element, nullptr);

    element->Click(ClickLeft, vec2(150.0f, 150.0f));

    EXPECT_EQ(Fired(), c.fired);
    EXPECT_EQ(project->gameSounds, c.gameSounds);
    // Once by the click, once by the use.
    EXPECT_EQ(services->commentsHidden, 2);
}

INSTANTIATE_TEST_SUITE_P(
    CursorTypes, ActiveElementClick,
    testing::Values(SClickCase{"Use", {"OnUse_note", "OnClickWithNoItem_note", "OnClick_note"}, {}},
                    SClickCase{"Close Up",
                               {"OnCloseUp_note", "OnClickWithNoItem_note", "OnClick_note"},
                               {"Close_up"}},
                    SClickCase{"Speech", {"OnSpeech_note", "OnClickWithNoItem_note", "OnClick_note"}, {}},
                    // Letter case counts: a plain use, without the close-up sound.
                    SClickCase{"close up", {"OnUse_note", "OnClickWithNoItem_note", "OnClick_note"}, {}},
                    SClickCase{"Nav Back", {"OnUse_note", "OnClickWithNoItem_note", "OnClick_note"}, {}},
                    SClickCase{"", {"OnUse_note", "OnClickWithNoItem_note", "OnClick_note"}, {}}));

TEST_F(ActiveElementTest, OnlyLeftAndTouchClicksUseTheElement)
{
    auto element = MakeElement("Use", {"OnUse", "OnClickWithNoItem"});
    ASSERT_NE(element, nullptr);

    element->Click(ClickRight, vec2(150.0f, 150.0f));
    element->Click(ClickMiddle, vec2(150.0f, 150.0f));
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(services->commentsHidden, 0);

    element->Click(ClickTouch, vec2(150.0f, 150.0f));
    EXPECT_EQ(Fired(), (Strings{"OnUse_note", "OnClickWithNoItem_note"}));
    EXPECT_EQ(services->commentsHidden, 2);
}

// The player's click through the input reaches the element as a left click.
TEST_F(ActiveElementTest, APointerClickOnTheElementUsesIt)
{
    auto element = MakeElement("Speech", {"OnSpeech", "OnUse"});
    ASSERT_NE(element, nullptr);

    LeftClickAt(kOnOther);
    EXPECT_EQ(Fired(), Strings{});
    LeftClickAt(kOnDoor);
    EXPECT_EQ(Fired(), Strings{"OnSpeech_note"});
}

struct SDryRunCase
{
    const char* cursorType;
    const char* event;       // the one event holding an action
    const char* actionClass; // the action's class
    bool hit;
};

class ActiveElementDryRun : public ActiveElementTest, public testing::WithParamInterface<SDryRunCase>
{
};

TEST_P(ActiveElementDryRun, TheDryRunAsksOnlyTheFirstEventOfTheClick)
{
    const SDryRunCase& c = GetParam();
    auto element = MakeElement(c.cursorType, {c.event}, c.actionClass);
    ASSERT_NE(element, nullptr);

    EXPECT_EQ(DryRunHits(*element), c.hit);
    // Nothing was performed and nothing was heard.
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds, Strings{});
    EXPECT_EQ(services->commentsHidden, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ActiveElementDryRun,
    testing::Values(SDryRunCase{"Use", "OnUse", "CGamePlayNoteAction", true},
                    SDryRunCase{"Use", "OnUse", "CNoteAction", false},
                    SDryRunCase{"Use", "OnClickWithNoItem", "CGamePlayNoteAction", false},
                    SDryRunCase{"Use", "OnCloseUp", "CGamePlayNoteAction", false},
                    SDryRunCase{"Close Up", "OnCloseUp", "CGamePlayNoteAction", true},
                    SDryRunCase{"Close Up", "OnUse", "CGamePlayNoteAction", false},
                    SDryRunCase{"Close Up", "OnClickWithNoItem", "CGamePlayNoteAction", false},
                    SDryRunCase{"Speech", "OnSpeech", "CGamePlayNoteAction", true},
                    SDryRunCase{"Speech", "OnUse", "CGamePlayNoteAction", false},
                    SDryRunCase{"speech", "OnUse", "CGamePlayNoteAction", true}));

// The automatic play clicks the element at (0, 0) like a player; the
// close-up sound stays silent while the project fast-forwards.
TEST_F(ActiveElementTest, TheAutomaticPlayClicksTheElementSilently)
{
    auto element = MakeElement("Close Up", {"OnCloseUp", "OnClickWithNoItem", "OnUse"});
    ASSERT_NE(element, nullptr);
    project->fastForwarding = true;

    element->ExecuteFastForwardAction(nullptr);

    EXPECT_EQ(Fired(), (Strings{"OnCloseUp_note", "OnClickWithNoItem_note"}));
    EXPECT_EQ(project->gameSounds, Strings{});
    EXPECT_EQ(services->commentsHidden, 2);
}

// With an item the automatic play hands the use to the inventory; without
// one there is nothing to do but say so.
TEST_F(ActiveElementTest, AnItemUseWithoutInventoryIsLoggedAndDoesNothing)
{
    auto element = MakeElement("Use", {"OnUse", "OnClickWithNoItem", "OnUseItem", "OnUseStaticItem"});
    ASSERT_NE(element, nullptr);
    const Tarvo::Test::ScopedGameObjectServices none(nullptr);
    // An item handle that is never looked into (no item class lives below the game).
    int storage = 0;
    const std::shared_ptr<CItem> item(std::shared_ptr<void>(), reinterpret_cast<CItem*>(&storage));
    LogCapture log;

    element->ExecuteFastForwardAction(item);

    EXPECT_EQ(log.Count("FastForward: there is no inventory to use an item on " + element->GetFullName()), 1u);
    EXPECT_EQ(Fired(), Strings{});
    EXPECT_EQ(project->gameSounds, Strings{});
}

struct SCursorCase
{
    const char* cursorType;
    const char* customUseCursor;
    const char* shown; // on layer 5 while the pointer is over the element; null: unchanged
};

class ActiveElementCursor : public ActiveElementTest, public testing::WithParamInterface<SCursorCase>
{
};

TEST_P(ActiveElementCursor, ThePointerOverTheElementShowsItsCursorAndContextText)
{
    const SCursorCase& c = GetParam();
    auto element = MakeElement(c.cursorType, {});
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(SetPropertyValue(*element, "Custom Use Cursor", std::string(c.customUseCursor)));
    ASSERT_TRUE(SetPropertyValue(*element, "Cursor Context", std::string("Open the chest")));
    cursor->SetLayerCursor(CActiveElement::kCursorLayer, "Nav Back");
    const std::string before = cursor->GetLayerCursor(CActiveElement::kCursorLayer).name;

    PointerTo(kOnDoor);
    EXPECT_TRUE(element->IsMouseOver());
    EXPECT_EQ(cursor->GetLayerCursor(CActiveElement::kCursorLayer).name, c.shown ? c.shown : before);
    EXPECT_EQ(hud->calls, Strings{"show Open the chest"});

    PointerTo(kOnOther);
    EXPECT_FALSE(element->IsMouseOver());
    EXPECT_EQ(cursor->GetLayerCursor(CActiveElement::kCursorLayer).name, "");
    EXPECT_EQ(hud->calls, (Strings{"show Open the chest", "hide"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActiveElementCursor,
                         testing::Values(SCursorCase{"Use", "", "Use"},
                                         SCursorCase{"Use", "hand_cursor.png", "hand_cursor.png"},
                                         SCursorCase{"Speech", "hand_cursor.png", "Speech"},
                                         SCursorCase{"Close Up", "", "Close Up"},
                                         // No cursor of its own: what was there stays.
                                         SCursorCase{"", "hand_cursor.png", nullptr}));

// The deactivate action takes its targets out of play, or with none named
// the logic object that owns it; it is progress when a game object goes.
struct SDeactivateCase
{
    const char* name;
    const char* target;     // "": none named; "Lid" a game object; "Label" a plain panel; "Gone" destroyed
    const char* under;      // the action's parent: "Chest" (the element), "Events" (a folder under it),
                            // "Frame" (a plain panel under it)
    bool gamePlay;          // the dry run of the chest's use hits
    bool fired;             // FireAction's answer
    Strings withoutInput;   // the objects that take no input afterwards
};

class DeactivateActionTable : public ActiveElementTest, public testing::WithParamInterface<SDeactivateCase>
{
};

TEST_P(DeactivateActionTable, TheActionDeactivatesItsTargetsOrItsOwner)
{
    const SDeactivateCase& c = GetParam();
    auto chest = MakeElement("Use", {});
    ASSERT_NE(chest, nullptr);
    auto lid = Make<CActiveElement>("CActiveElement", "Lid", stage);
    auto label = Make<CPanel>("CPanel", "Label", stage);
    auto gone = Make<CActiveElement>("CActiveElement", "Gone", stage);
    auto folder = Make<CHierarchyObject>("CHierarchyObject", "OnUse", chest);
    auto frame = Make<CPanel>("CPanel", "Frame", chest);
    ASSERT_TRUE(lid && label && gone && folder && frame);
    for (const std::shared_ptr<CWidget>& widget : {std::static_pointer_cast<CWidget>(chest),
                                                  std::static_pointer_cast<CWidget>(lid),
                                                  std::static_pointer_cast<CWidget>(label),
                                                  std::static_pointer_cast<CWidget>(frame)})
        widget->SetNoInput(false);
    const std::map<std::string, std::shared_ptr<IHierarchyObject>> parents = {
        {"Chest", chest}, {"Events", folder}, {"Frame", frame}};
    // Under the chest directly, the action belongs to its "OnUse" event by name.
    const std::string actionName = std::string(c.under) == "Chest" ? "OnUse_off" : "Off";
    auto action = Make<CDeactivateAction>("CDeactivateAction", actionName, parents.at(c.under));
    ASSERT_NE(action, nullptr);
    const std::map<std::string, std::shared_ptr<CHierarchyObject>> targets = {
        {"Lid", lid}, {"Label", label}, {"Gone", gone}};
    if (std::string(c.target) != "")
    {
        const std::shared_ptr<IProperty> list = action->FindProperty("Target", "");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->InsertElementFromReference(0, targets.at(c.target)->GetGUID()));
    }
    scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gone));
    gone.reset();

    if (std::string(c.under) != "Frame")
    {
        EXPECT_EQ(DryRunHits(*chest), c.gamePlay);
    }
    EXPECT_EQ(action->IsGamePlayAction(), c.gamePlay);
    EXPECT_EQ(action->FireAction(), c.fired);

    Strings withoutInput;
    for (const auto& [name, widget] : std::vector<std::pair<std::string, std::shared_ptr<CWidget>>>{
             {"Chest", chest}, {"Lid", lid}, {"Label", label}, {"Frame", frame}})
        if (!widget->AcceptsInput())
            withoutInput.push_back(name);
    EXPECT_EQ(withoutInput, c.withoutInput);
    if (std::find(c.withoutInput.begin(), c.withoutInput.end(), "Chest") != c.withoutInput.end())
    {
        EXPECT_FALSE(chest->IsActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, DeactivateActionTable,
    testing::Values(SDeactivateCase{"OwnerItself", "", "Chest", true, true, {"Chest"}},
                    SDeactivateCase{"OwnerThroughAFolder", "", "Events", true, true, {"Chest"}},
                    // A plain widget between the action and the element hides the element.
                    SDeactivateCase{"PanelBetween", "", "Frame", false, false, {}},
                    SDeactivateCase{"AnotherGameObject", "Lid", "Chest", true, true, {"Lid"}},
                    SDeactivateCase{"APlainWidget", "Label", "Chest", false, true, {"Label"}},
                    // Named but gone: nothing is deactivated, not even the owner.
                    SDeactivateCase{"ATargetThatIsGone", "Gone", "Chest", false, true, {}}),
    [](const testing::TestParamInfo<SDeactivateCase>& info) { return std::string(info.param.name); });

// The hint texts are preloaded in the hint bar's fonts, the context text in
// the font of the HUD's cursor-context label; a HUD without one is an error
// of the content.
TEST_F(ActiveElementTest, FontsOfTheHintAndContextTexts)
{
    auto element = MakeElement("Use", {});
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(SetPropertyValue(*element, "Cursor Context", std::string("TXT_CHEST")));
    struct SFontCase
    {
        const char* property;
        int contentType;
        const char* font;
    };
    for (const SFontCase& c : {SFontCase{"GPAction Hint", 0, "BlackBar_SE"},
                               SFontCase{"Hint text on switcher", 1, "BlackBar_CE"},
                               SFontCase{"GPAction Hint", 7, "BlackBar"},
                               SFontCase{"Cursor Context", 2, "CursorContext_Extras"},
                               SFontCase{"Cursor Context", 0, "CursorContext_SE"}})
    {
        std::vector<std::string> fonts;
        std::string characters;
        EXPECT_TRUE(element->GetTextFontName(c.property, c.contentType, fonts, characters));
        EXPECT_EQ(fonts, Strings{c.font}) << c.property << " " << c.contentType;
    }

    hud->font = "Hint18";
    std::vector<std::pair<std::string, std::string>> pairs;
    element->GatherFontTexts(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"Hint18", "TXT_CHEST"}}));

    hud->font.clear();
    pairs.clear();
    LogCapture log;
    element->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for CursorContext from HUD in " +
                        element->GetFullName() + "!"),
              1u);
}

// The hint texts are the element's own fields.
TEST_F(ActiveElementTest, TheHintTextsComeFromTheFields)
{
    auto element = MakeElement("Use", {});
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(SetPropertyValue(*element, "GPAction Hint", std::string("HINT_CHEST")));
    ASSERT_TRUE(SetPropertyValue(*element, "Hint text on switcher", std::string("HINT_HALL")));
    CGameObject& object = *element;
    EXPECT_EQ(object.GetGPActionHint(), "HINT_CHEST");
    EXPECT_EQ(object.GetHintTextOnSwitcher(), "HINT_HALL");
    EXPECT_EQ(element->GetCurrentState(), "Default");
}
} // namespace
} // namespace Tarvo::Test
