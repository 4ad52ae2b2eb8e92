// Hierarchy switchers driven as the player drives them: pointer moves and
// clicks go into the widgets input manager, which hit-tests the stage and
// calls the switcher; taps call the switcher's touch click. A click checks
// the target and the conditions, plays the switch scenario (restricting the
// widgets' input until it ends), zooms towards the switcher, fires "OnMove",
// plays the switch sound and raises the request ("Active") that the project
// takes. Frames are 1/64 s.
#include "SwitcherTestSupport.h"

#include "input/ActiveWidgetsFilter.h"
#include "input/CursorPreset.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Tarvo::Test
{
// Notes, when fired, whether its parent switcher had raised its request.
class CRequestProbeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRequestProbeAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        const auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(GetParent());
        ScenarioJournal().push_back(std::string("OnMove active=") +
                                    (switcher && switcher->IsActiveRequest() ? "1" : "0"));
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CRequestProbeAction, 0)

bool CRequestProbeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
using Strings = std::vector<std::string>;

class HierarchySwitcherTest : public SwitcherFixture
{
protected:
    void SetUp() override
    {
        SwitcherFixture::SetUp();
        static const bool registered = []
        {
            CRequestProbeAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }

    // A door with "OnMove" noting the request, a switch sound and the given kind.
    std::shared_ptr<CHierarchySwitcher> MakeDoor(const std::string& className = "CLocationSwitcher")
    {
        auto door = MakeSwitcher(className);
        if (!door)
            return nullptr;
        EXPECT_NE(Make<CRequestProbeAction>("CRequestProbeAction", "OnMove_note", door), nullptr);
        EXPECT_TRUE(SetPropertyValue(*door, "Switch sound", std::string("knock.snd")));
        return door;
    }
    // A scenario of the scene that runs 0.25 s: it ends in its 17th frame
    // (its time must pass the length).
    std::shared_ptr<CScenario> MakeQuarterSecondScenario(const std::string& name)
    {
        auto scenario = MakeScenario(name);
        AddProbe(scenario, 0.25f);
        return scenario;
    }
    static unsigned EndConnections(const std::shared_ptr<CScenario>& scenario)
    {
        const std::shared_ptr<CTrigger> trigger = scenario->FindTrigger("OnEnd");
        return trigger ? trigger->GetConnectionCount() : 0u;
    }
};

// Without a switch scenario the click raises the request at once; "OnMove"
// and the switch sound follow in the same call, comments are hidden first.
TEST_F(HierarchySwitcherTest, LeftClickRaisesTheRequestThenMovesAndSounds)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    LeftClickAt(kOnDoor);

    EXPECT_TRUE(door->IsActiveRequest());
    EXPECT_EQ(TakeJournal(), Strings{"OnMove active=1"});
    EXPECT_EQ(sounds->played, Strings{"knock.snd"});
    EXPECT_EQ(services->commentsHidden, 1);
}

// The automatic play-through acts on a game object without an item by
// clicking it: on a switcher that is a switch.
TEST_F(HierarchySwitcherTest, FastForwardWithoutItemClicksTheSwitcher)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    door->ExecuteFastForwardAction(nullptr);
    EXPECT_TRUE(door->IsActiveRequest());
    EXPECT_EQ(sounds->played, Strings{"knock.snd"});
}

// Each of these keeps a click from doing anything: no request, no scenario,
// no zoom, no "OnMove", no sound.
TEST_F(HierarchySwitcherTest, ClickDoesNothingWhenTheSwitchIsNotPossible)
{
    struct Case
    {
        const char* what;
        bool conditionHolds;
        bool targetIsOwnScene;
        bool itemPicked;
        bool switches;
    };
    const Case cases[] = {
        {"a possible switch", true, false, false, true},
        {"a condition fails", false, false, false, false},
        {"the target is the switcher's own scene", true, true, false, false},
        {"an item is held on the cursor", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto door = MakeDoor();
        ASSERT_NE(door, nullptr);
        AddCondition(door, true);
        AddCondition(door, c.conditionHolds);
        if (c.targetIsOwnScene)
            door->SetTarget(hereNode);
        auto scenario = MakeQuarterSecondScenario("Knock");
        Refer(*door, "On Switch Target Scenario", scenario);
        ASSERT_TRUE(SetPropertyValue(*door, "Enable", true));
        services->itemPicked = c.itemPicked;
        sounds->played.clear();
        TakeJournal();

        LeftClickAt(kOnDoor);
        EXPECT_EQ(scenario->IsPlaying(), c.switches);
        EXPECT_EQ(stage->IsViewAnimating(), c.switches);
        EXPECT_EQ(TakeJournal().size(), c.switches ? 1u : 0u);
        EXPECT_EQ(sounds->played.size(), c.switches ? 1u : 0u);
        Step(17);
        EXPECT_EQ(door->IsActiveRequest(), c.switches);

        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(scenario));
        stage->ZoomToAnchor(0.0f);
        PointerTo(vec2(1000.0f, 700.0f));
    }
}

// The switch scenario plays first; while it runs the widgets take no input
// (the switcher's own second click is refused), a script's second start
// connects its end only once, and the request comes with its end, after
// which the input is free again and the end is no longer connected.
TEST_F(HierarchySwitcherTest, SwitchScenarioHoldsTheInputAndRaisesTheRequestAtItsEnd)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    auto other = MakeOtherWidget();
    auto scenario = MakeQuarterSecondScenario("Knock");
    Refer(*door, "On Switch Target Scenario", scenario);

    LeftClickAt(kOnDoor);
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_FALSE(door->IsActiveRequest());
    EXPECT_EQ(TakeJournal(), Strings{"OnMove active=0"});
    EXPECT_FALSE(InputAllows(other));
    EXPECT_FALSE(InputAllows(door));
    EXPECT_EQ(manager->GetActiveWidgetsFilter().GetDescription(), "MAPSWITCH");

    LeftClickAt(kOnDoor);
    EXPECT_EQ(sounds->played.size(), 1u) << "a click while the scenario runs reaches nothing";
    door->SwitchToTarget();
    EXPECT_EQ(EndConnections(scenario), 1u);
    EXPECT_TRUE(scenario->FindTrigger("OnEnd")->IsConnectedTo(door, "DoSwitchTarget"));

    Step(16);
    EXPECT_FALSE(door->IsActiveRequest());
    EXPECT_FALSE(InputAllows(other));
    Step(1);
    EXPECT_TRUE(door->IsActiveRequest());
    EXPECT_TRUE(InputAllows(other));
    EXPECT_EQ(EndConnections(scenario), 0u);

    // Its next run is no longer a switch.
    ASSERT_TRUE(SetPropertyValue(*door, "Active", false));
    scenario->Play();
    Step(17);
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_FALSE(door->IsActiveRequest());
}

// A switcher or switch scenario that is destroyed while the scenario runs
// leaves no input restriction behind; the destroyed switcher is held by
// nothing (not as a global input listener either), and a scenario that is
// gone raises no request.
TEST_F(HierarchySwitcherTest, DestroyedSwitcherOrScenarioLeavesNoInputRestriction)
{
    auto other = MakeOtherWidget();
    {
        auto door = MakeDoor();
        ASSERT_NE(door, nullptr);
        auto scenario = MakeQuarterSecondScenario("Knock");
        Refer(*door, "On Switch Target Scenario", scenario);
        scene->EnterLocation();
        LeftClickAt(kOnDoor);
        ASSERT_FALSE(InputAllows(other));

        const std::weak_ptr<CHierarchySwitcher> gone = door;
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
        door.reset();
        EXPECT_TRUE(InputAllows(other));
        EXPECT_TRUE(gone.expired());
        Step(16);
        EXPECT_TRUE(InputAllows(other));
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(scenario));
        scene->LeaveLocation();
    }
    {
        auto door = MakeDoor();
        ASSERT_NE(door, nullptr);
        auto scenario = MakeQuarterSecondScenario("Knock2");
        Refer(*door, "On Switch Target Scenario", scenario);
        LeftClickAt(kOnDoor);
        ASSERT_FALSE(InputAllows(other));
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(scenario));
        scenario.reset();
        Step(1);
        EXPECT_TRUE(InputAllows(other));
        EXPECT_FALSE(door->IsActiveRequest());
    }
}

// "NoFade" is what the project reads for a switch without its fader; the
// switch-on-save allowance is given only while a request is raised and goes
// whenever "Active" is changed through the property system.
TEST_F(HierarchySwitcherTest, NoFadeAndTheSwitchOnSaveAllowanceAreReported)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->GetNoFade());
    ASSERT_TRUE(SetPropertyValue(*door, "NoFade", true));
    EXPECT_TRUE(door->GetNoFade());

    door->AllowSwitchOnSave();
    EXPECT_FALSE(door->IsSwitchOnSaveAllowed()) << "no request raised yet";
    LeftClickAt(kOnDoor);
    door->AllowSwitchOnSave();
    EXPECT_TRUE(door->IsSwitchOnSaveAllowed());
    ASSERT_TRUE(SetPropertyValue(*door, "Active", false));
    EXPECT_FALSE(door->IsActiveRequest());
    EXPECT_FALSE(door->IsSwitchOnSaveAllowed());
}

// Hovering puts the switcher's cursor on layer 3 when the conditions hold and
// shows the location kinds' context text in the HUD's label; leaving removes
// the layer and gives the label back its earlier text.
TEST_F(HierarchySwitcherTest, HoverSetsTheCursorAndShowsTheContextTextInTheHUD)
{
    struct Case
    {
        const char* className;
        const char* customCursor;
        bool conditionHolds;
        bool itemPicked;
        const char* cursorWhileOver;
        Strings hudCalls;
    };
    const Case cases[] = {
        {"CLocationSwitcher", "", true, false, "Door", {"show TXT_DOOR", "hide"}},
        {"CLocationSwitcher", "door.png", true, false, "door.png", {"show TXT_DOOR", "hide"}},
        {"CLocationSwitcher", "", false, false, "", {"show TXT_DOOR", "hide"}},
        {"CLocationSwitcher", "", true, true, "Door", {}},
        {"CBackSwitcher", "", true, false, "Nav Back", {"show TXT_DOOR", "hide"}},
        {"CHierarchySwitcher", "", true, false, "Door", {}},
        {"CExitGameSwitcher", "", true, false, "Door", {}},
        // The minigame kind shows its cursor whatever its conditions say; the
        // full-screen zoom kind placed new shows no context text.
        {"CMinigameSwitcher", "", false, false, "Door", {}},
        {"CFullscreenZoomSwitcher", "", true, false, "Door", {}},
        {"CFullscreenZoomSwitcher", "", false, false, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " cursor '" + c.customCursor + "'" +
                     (c.conditionHolds ? "" : ", condition fails") + (c.itemPicked ? ", item held" : ""));
        auto door = MakeSwitcher(c.className);
        ASSERT_NE(door, nullptr);
        AddCondition(door, c.conditionHolds);
        ASSERT_TRUE(SetPropertyValue(*door, "Cursor", std::string("Door")));
        ASSERT_TRUE(SetPropertyValue(*door, "Custom Cursor", std::string(c.customCursor)));
        ASSERT_TRUE(SetPropertyValue(*door, "Cursor Context Text", std::string("TXT_DOOR")));
        services->itemPicked = c.itemPicked;
        hud->calls.clear();
        hud->label = "TXT_OLD";

        PointerTo(kOnDoor);
        EXPECT_EQ(CursorLayer3(), c.cursorWhileOver);
        if (!c.hudCalls.empty())
        {
            EXPECT_EQ(hud->label, "TXT_DOOR");
        }
        PointerTo(vec2(1000.0f, 700.0f));
        EXPECT_EQ(CursorLayer3(), "");
        EXPECT_EQ(hud->calls, c.hudCalls);
        EXPECT_EQ(hud->label, "TXT_OLD");

        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
    }
}

// The hint picture: "Hint Image" when given, else the file of the cursor the
// switcher shows ("Custom Cursor" before "Cursor"), as the cursor preset names it.
TEST_F(HierarchySwitcherTest, HintImageFallsBackToTheShownCursorsFile)
{
    auto preset = std::make_shared<CCursorPreset>();
    preset->GetEntry(GetCursorTypeIndex("Default")).file = "arrow.png";
    preset->GetEntry(GetCursorTypeIndex("Hand")).file = "hand.png";
    cursor->UseCustomPreset(false);
    cursor->SetCursorPreset(preset);
    struct Case
    {
        const char* hintImage;
        const char* customCursor;
        const char* cursorName;
        const char* expected;
    };
    const Case cases[] = {
        {"hint.png", "Hand", "Default", "hint.png"},
        {"", "", "Hand", "hand.png"},
        {"", "", "Default", "arrow.png"},
        {"", "Hand", "Default", "hand.png"},
        {"", "door.png", "Hand", "door.png"},
    };
    for (const Case& c : cases)
    {
        auto door = MakeSwitcher("CLocationSwitcher");
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(SetPropertyValue(*door, "Hint Image", std::string(c.hintImage)));
        ASSERT_TRUE(SetPropertyValue(*door, "Custom Cursor", std::string(c.customCursor)));
        ASSERT_TRUE(SetPropertyValue(*door, "Cursor", std::string(c.cursorName)));
        EXPECT_EQ(door->GetHintImage(), c.expected)
            << "'" << c.hintImage << "' '" << c.customCursor << "' '" << c.cursorName << "'";
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
    }
}

// The highlight scenario plays forward while the pointer is over the
// switcher and turns back when it leaves, from where it got to.
TEST_F(HierarchySwitcherTest, HighlightScenarioPlaysForwardOverAndBackwardAfter)
{
    auto door = MakeSwitcher();
    ASSERT_NE(door, nullptr);
    auto highlight = MakeQuarterSecondScenario("Glow");
    Refer(*door, "OnHighlightScenario", highlight);

    PointerTo(kOnDoor);
    ASSERT_TRUE(highlight->IsPlaying());
    EXPECT_TRUE(highlight->IsForwardDirection());
    Step(4);
    PointerTo(vec2(1000.0f, 700.0f));
    ASSERT_TRUE(highlight->IsPlaying());
    EXPECT_FALSE(highlight->IsForwardDirection());
    Step(4);
    EXPECT_FALSE(highlight->IsPlaying()) << "back at its start after as long as it ran forward";

    PointerTo(kOnDoor);
    Step(20);
    EXPECT_FALSE(highlight->IsPlaying());
    PointerTo(vec2(1000.0f, 700.0f));
    EXPECT_TRUE(highlight->IsPlaying());
    EXPECT_FALSE(highlight->IsForwardDirection());
}

// The switch zoom: towards the switcher's pivot (or its custom offset),
// "Target Scale" percent of the current zoom but never below it, over the
// project's ordinary fade-out (0.5 s without a project); leaving the location
// puts the view back at once.
TEST_F(HierarchySwitcherTest, SwitchZoomsTowardsTheSwitcherOverTheFadeOut)
{
    struct Case
    {
        const char* what;
        float targetScale;
        bool customOffset;
        bool withProject;
        int frames;
        rect view;
    };
    // The door's pivot lies at (100, 100) of the 1024 x 768 view; zooming by
    // 2 keeps it at its place on the screen.
    const Case cases[] = {
        {"scale 200 with the project's fade-out of 0.75 s", 200.0f, false, true, 48, rect(50, 50, 562, 434)},
        {"scale 200 without a project: 0.5 s", 200.0f, false, false, 32, rect(50, 50, 562, 434)},
        {"scale 50 counts as 100: the view stays", 50.0f, false, true, 48, rect(0, 0, 1024, 768)},
        {"a scale that is no number counts as 100", std::numeric_limits<float>::quiet_NaN(), false, true, 48,
         rect(0, 0, 1024, 768)},
        {"towards the custom offset (100, 50)", 200.0f, true, true, 48, rect(100, 75, 612, 459)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene->SetProject(c.withProject ? std::static_pointer_cast<IHierarchyProject>(project) : nullptr);
        project->faderQuestions.clear();
        auto door = MakeSwitcher();
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(SetPropertyValue(*door, "Enable", true));
        ASSERT_TRUE(SetPropertyValue(*door, "Target Scale", c.targetScale));
        ASSERT_TRUE(SetPropertyValue(*door, "Custom Offset Enable", c.customOffset));
        if (const std::shared_ptr<IProperty> offset = door->FindProperty("Custom Offset", ""))
            offset->SetValue(vec2(100.0f, 50.0f));
        scene->EnterLocation();

        door->SwitchToTarget();
        Step(c.frames - 1);
        EXPECT_TRUE(stage->IsViewAnimating());
        Step(1);
        EXPECT_FALSE(stage->IsViewAnimating());
        const rect view = stage->GetViewRect();
        EXPECT_NEAR(view.left, c.view.left, 0.01f);
        EXPECT_NEAR(view.top, c.view.top, 0.01f);
        EXPECT_NEAR(view.right, c.view.right, 0.01f);
        EXPECT_NEAR(view.bottom, c.view.bottom, 0.01f);
        if (c.withProject)
        {
            EXPECT_EQ(project->faderQuestions, (std::vector<std::pair<int, int>>{{1, 0}}));
        }

        scene->LeaveLocation();
        const rect back = stage->GetViewRect();
        EXPECT_NEAR(back.left, 0.0f, 0.01f);
        EXPECT_NEAR(back.right, 1024.0f, 0.01f);
        EXPECT_FALSE(stage->IsViewAnimating());
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
    }
}

// The context text goes into every label of the container, which is kept on
// the screen: past the right edge (less 10) it moves left by its width from
// the pivot, less 10; past the bottom its lower edge lies on the bottom.
TEST_F(HierarchySwitcherTest, ContextTextLabelsAreKeptOnTheScreen)
{
    struct Case
    {
        const char* what;
        bool screenKnown;
        vec2 at;
        vec2 expected;
    };
    // The label is 120 x 30 with its pivot at (20, 10); the screen 1024 x 768.
    const Case cases[] = {
        {"room on both sides", true, vec2(300, 300), vec2(300, 300)},
        {"past the right edge", true, vec2(950, 300), vec2(860, 300)},
        {"just inside the right margin", true, vec2(914, 300), vec2(914, 300)},
        {"past the bottom", true, vec2(300, 750), vec2(300, 748)},
        {"screen not known: left where put", false, vec2(950, 750), vec2(950, 750)},
    };
    auto door = MakeSwitcher();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(SetPropertyValue(*door, "Cursor Context Text", std::string("TXT_DOOR")));
    auto tip = Make<CPanel>("CPanel", "Tip", stage);
    auto caption = Make<CLabel>("CLabel", "Caption", tip);
    ASSERT_TRUE(tip && caption);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        project->screen = c.screenKnown ? vec2(1024.0f, 768.0f) : vec2(0.0f, 0.0f);
        caption->SetVisible(false);
        caption->SetWidth(120.0f);
        caption->SetHeight(30.0f);
        caption->SetPivot(vec2(20.0f, 10.0f));

        door->ShowContextTextAt(tip, c.at);
        EXPECT_EQ(caption->GetText(), "TXT_DOOR");
        EXPECT_TRUE(caption->IsVisible());
        EXPECT_FALSE(caption->AcceptsInput());
        EXPECT_NEAR(caption->GetGlobalPosition().x, c.expected.x, 0.01f);
        EXPECT_NEAR(caption->GetGlobalPosition().y, c.expected.y, 0.01f);
    }
}

class SwitcherTouchTest : public HierarchySwitcherTest
{
protected:
    void SetUp() override
    {
        HierarchySwitcherTest::SetUp();
        input->SetEmulationMode(EmulationMode::Mobile);
        ASSERT_TRUE(input->HasTouch());
        hudScene = CreateHierarchy(false);
        hudScene->SetName("HUD");
        auto hudRoot = hudScene->CreateObject("HUD", "CPanel", nullptr);
        auto scenario =
            std::dynamic_pointer_cast<CScenario>(hudScene->CreateObject("Touch", "CScenario", hudRoot));
        ASSERT_TRUE(hudRoot && scenario);
        auto glow = std::dynamic_pointer_cast<CPanel>(hudScene->CreateObject("Glow", "CPanel", scenario));
        auto label = hudScene->CreateObject("Caption", "CLabel", glow);
        auto track =
            std::dynamic_pointer_cast<CProbeTrack>(hudScene->CreateObject("Track", "CProbeTrack", scenario));
        ASSERT_TRUE(glow && label && track);
        track->SetTargetObject(glow);
        hud->touchScenario = std::dynamic_pointer_cast<CHierarchyObject>(scenario);
        hud->hudObject = std::dynamic_pointer_cast<CHierarchyObject>(hudRoot);
        templateGlow = glow;
    }
    void TearDown() override
    {
        if (hudScene && hudScene->IsAlive())
            hudScene->Finalize();
        hudScene.reset();
        HierarchySwitcherTest::TearDown();
    }

    void Tap(const std::shared_ptr<CHierarchySwitcher>& door) { door->Click(ClickTouch, kOnDoor); }
    // The scenarios under the HUD object besides the template.
    std::vector<std::shared_ptr<CScenario>> Clones()
    {
        std::vector<std::shared_ptr<CScenario>> out;
        const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hud->hudObject.lock());
        for (const std::shared_ptr<CHierarchyObject>& child : root->GetChildren())
            if (auto scenario = std::dynamic_pointer_cast<CScenario>(child);
                scenario && child->GetName() != "Touch")
                out.push_back(scenario);
        return out;
    }

    std::shared_ptr<CHierarchy> hudScene;
    std::shared_ptr<CPanel> templateGlow;
};

// The first tap on a location switcher shows a looping clone of the HUD's
// touch switcher scenario on it (its panel on the switcher, showing the hint
// image, its label the context text); the second tap removes it and switches.
TEST_F(SwitcherTouchTest, FirstTapHighlightsAndSecondSwitches)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(SetPropertyValue(*door, "Hint Image", std::string("hint.png")));
    ASSERT_TRUE(SetPropertyValue(*door, "Cursor Context Text", std::string("TXT_DOOR")));
    door->SetPivot(vec2(20.0f, 10.0f));

    Tap(door);
    EXPECT_FALSE(door->IsActiveRequest());
    EXPECT_TRUE(door->IsTouchHighlighted());
    const auto clones = Clones();
    ASSERT_EQ(clones.size(), 1u);
    EXPECT_TRUE(clones[0]->IsPlaying());
    EXPECT_TRUE(clones[0]->IsAutoLoop());
    const auto glow = std::dynamic_pointer_cast<CPanel>(clones[0]->GetTrack(0)->GetTarget());
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsDescendantOf(clones[0])) << "the clone moves its own panel";
    EXPECT_NEAR(glow->GetGlobalPosition().x, door->GetGlobalPosition().x, 0.01f);
    EXPECT_NEAR(glow->GetGlobalPosition().y, door->GetGlobalPosition().y, 0.01f);
    EXPECT_EQ(glow->GetTextureName(), "hint.png");
    EXPECT_EQ(templateGlow->GetTextureName(), "");
    const auto caption = std::dynamic_pointer_cast<CLabel>(glow->FindChildByName("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), "TXT_DOOR");
    EXPECT_TRUE(caption->IsVisible());
    EXPECT_FALSE(caption->AcceptsInput());

    Tap(door);
    EXPECT_TRUE(door->IsActiveRequest());
    EXPECT_FALSE(door->IsTouchHighlighted());
    EXPECT_TRUE(Clones().empty());
}

// A click on anything else removes the highlight (the next tap highlights
// again); leaving the location removes it too.
TEST_F(SwitcherTouchTest, ClickElsewhereOrLeavingRemovesTheHighlight)
{
    auto door = MakeDoor();
    ASSERT_NE(door, nullptr);
    MakeOtherWidget();
    scene->EnterLocation();

    Tap(door);
    ASSERT_TRUE(door->IsTouchHighlighted());
    LeftClickAt(kOnOther);
    EXPECT_FALSE(door->IsTouchHighlighted());
    EXPECT_TRUE(Clones().empty());

    Tap(door);
    EXPECT_TRUE(door->IsTouchHighlighted());
    EXPECT_FALSE(door->IsActiveRequest());
    ASSERT_EQ(Clones().size(), 1u);
    const std::weak_ptr<CScenario> clone = Clones()[0];

    scene->LeaveLocation();
    EXPECT_FALSE(door->IsTouchHighlighted());
    EXPECT_TRUE(Clones().empty());
    EXPECT_TRUE(clone.expired());
}

// A tap switches at once where no highlight is wanted or possible.
TEST_F(SwitcherTouchTest, TapSwitchesAtOnceWithoutTheTwoStepHighlight)
{
    struct Case
    {
        const char* what;
        const char* className;
        bool touchEffects;
        bool hasTouch;
        bool withHighlightScenario;
    };
    const Case cases[] = {
        {"a base switcher asks for no highlight", "CHierarchySwitcher", true, true, true},
        {"the project's touch effects are off", "CLocationSwitcher", false, true, true},
        {"the device has no touch", "CLocationSwitcher", true, false, true},
        {"the HUD has no touch switcher scenario", "CLocationSwitcher", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        project->touchEffects = c.touchEffects;
        input->SetEmulationMode(c.hasTouch ? uint8_t(EmulationMode::Mobile) : uint8_t(0));
        const std::weak_ptr<CHierarchyObject> touch = hud->touchScenario;
        if (!c.withHighlightScenario)
            hud->touchScenario.reset();
        auto door = MakeDoor(c.className);
        ASSERT_NE(door, nullptr);

        Tap(door);
        EXPECT_TRUE(door->IsActiveRequest());
        EXPECT_FALSE(door->IsTouchHighlighted());
        EXPECT_TRUE(Clones().empty());

        hud->touchScenario = touch;
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
    }
}

TEST_F(HierarchySwitcherTest, KindsReportTheirMarkers)
{
    struct Case
    {
        const char* className;
        bool back;
        bool exitGame;
        bool forceNewGame;
        bool hintExcluded;
        bool hasDiaryMapField;
    };
    const Case cases[] = {
        {"CHierarchySwitcher", false, false, false, true, false},
        {"CLocationSwitcher", false, false, false, true, true},
        {"CBackSwitcher", true, false, false, true, true},
        {"CExitGameSwitcher", false, true, false, true, false},
        {"CForceNewGameSwitcher", false, false, true, true, false},
        {"CFullscreenZoomSwitcher", false, false, false, false, true},
        {"CMinigameSwitcher", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        auto door = MakeSwitcher(c.className, std::string("Door_") + c.className);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->IsBackSwitcher(), c.back);
        EXPECT_EQ(door->IsExitGameSwitcher(), c.exitGame);
        EXPECT_EQ(door->IsForceNewGameSwitcher(), c.forceNewGame);
        EXPECT_EQ(door->GetHintExclusionFlag(), c.hintExcluded);
        const std::string kind = c.className;
        EXPECT_EQ(door->CanGlimmer(), kind == "CFullscreenZoomSwitcher" || kind == "CMinigameSwitcher");
        EXPECT_TRUE(door->IsActive());
        EXPECT_EQ(door->FindProperty("Is On Diary Map", "") != nullptr, c.hasDiaryMapField);
        if (c.hasDiaryMapField)
        {
            ASSERT_TRUE(SetPropertyValue(*door, "Is On Diary Map", false));
            EXPECT_FALSE(door->GetHintExclusionFlag());
        }
    }
}

// The fields each kind adds, as an editor lists them: kind of field, group,
// description and the value a new object has.
TEST_F(HierarchySwitcherTest, TheKindsOwnFields)
{
    const struct
    {
        const char* className;
        const char* field;
        uint32_t flagMask; // 0: a plain bool
        const char* group;
        const char* description;
        bool initial;
    } cases[] = {
        {"CLocationSwitcher", "Is On Diary Map", 0x8000000u, "Logic", "", true},
        {"CBackSwitcher", "Can back to HO", 0u, "", "Allow back to HO", true},
        {"CFullscreenZoomSwitcher", "Turn off glimmering after visit", 0x40000000u, "", "", false},
        {"CMinigameSwitcher", "Turn off glimmering after visit", 0x40000000u, "", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " " + c.field);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(c.className);
        ASSERT_NE(type, nullptr);
        std::shared_ptr<CClassField> own;
        for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
            if (field->GetName() == c.field)
                own = field;
        ASSERT_NE(own, nullptr) << "registered by the kind itself";
        EXPECT_EQ(type->GetOwnFields().size(), 1u);
        EXPECT_EQ(own->GetFlagMask(), c.flagMask);
        EXPECT_EQ(own->GetGroup(), c.group);
        EXPECT_EQ(own->GetDescription(), c.description);
        auto door = MakeSwitcher(c.className, std::string("Fresh_") + c.className);
        ASSERT_NE(door, nullptr);
        const std::shared_ptr<IProperty> property = door->FindProperty(c.field, "");
        ASSERT_NE(property, nullptr);
        bool value = !c.initial;
        ASSERT_TRUE(property->GetValue(value));
        EXPECT_EQ(value, c.initial);
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
    }
    for (const char* bare : {"CExitGameSwitcher", "CForceNewGameSwitcher"})
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(bare);
        ASSERT_NE(type, nullptr) << bare;
        EXPECT_TRUE(type->GetOwnFields().empty()) << bare;
    }
}

// Which kinds switch under failing conditions and with an item held: the
// minigame kind under both, the full-screen zoom kind with an item only, the
// location kinds under neither. The glimmering kinds stop glimmering after a
// switch when asked, and placed new they show the close-up cursor.
TEST_F(HierarchySwitcherTest, TheKindsSwitchUnderTheirOwnRules)
{
    struct Case
    {
        const char* className;
        bool conditionHolds;
        bool itemPicked;
        bool switches;
    };
    const Case cases[] = {
        {"CLocationSwitcher", false, false, false},       {"CLocationSwitcher", true, true, false},
        {"CBackSwitcher", true, true, false},             {"CFullscreenZoomSwitcher", false, false, false},
        {"CFullscreenZoomSwitcher", true, true, true},    {"CMinigameSwitcher", false, false, true},
        {"CMinigameSwitcher", true, true, true},          {"CMinigameSwitcher", false, true, true},
    };
    for (const Case& c : cases)
    {
        const std::string kind = c.className;
        SCOPED_TRACE(kind + (c.conditionHolds ? "" : " condition fails") + (c.itemPicked ? " item held" : ""));
        auto door = MakeDoor(kind);
        ASSERT_NE(door, nullptr);
        AddCondition(door, c.conditionHolds);
        const bool glimmering = kind == "CFullscreenZoomSwitcher" || kind == "CMinigameSwitcher";
        if (glimmering)
        {
            EXPECT_EQ(door->GetCursorName(), "Close Up");
            ASSERT_TRUE(SetPropertyValue(*door, "Turn off glimmering after visit", true));
        }
        services->itemPicked = c.itemPicked;
        LeftClickAt(kOnDoor);
        EXPECT_EQ(door->IsActiveRequest(), c.switches);
        if (glimmering)
        {
            EXPECT_EQ(door->IsNoGlimmering(), c.switches);
        }
        services->itemPicked = false;
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(door));
        PointerTo(vec2(1000.0f, 700.0f));
    }
}

// A minigame switcher loaded without "FixedSwitcher" gets the close-up
// cursor once; one saved with the flag keeps its cursor.
TEST_F(HierarchySwitcherTest, AnOldMinigameSwitcherGetsTheCloseUpCursorOnceOnLoad)
{
    for (const bool fixed : {false, true})
    {
        SCOPED_TRACE(fixed ? "fixed" : "old");
        auto door = MakeSwitcher("CMinigameSwitcher", fixed ? "Fixed" : "Old");
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(SetPropertyValue(*door, "Cursor", std::string("Hand")));
        ASSERT_TRUE(SetPropertyValue(*door, "FixedSwitcher", fixed));
        const auto loaded = std::dynamic_pointer_cast<CHierarchySwitcher>(
            scene->CloneObject(std::static_pointer_cast<IHierarchyObject>(door), stage));
        ASSERT_NE(loaded, nullptr);
        loaded->OnLoad();
        EXPECT_EQ(loaded->GetCursorName(), fixed ? "Hand" : "Close Up");
        EXPECT_TRUE((loaded->GetObjectFlags() & CHierarchySwitcher::kFixedSwitcherFlag) != 0);
        ASSERT_TRUE(SetPropertyValue(*loaded, "Cursor", std::string("Hand")));
        loaded->OnLoad();
        EXPECT_EQ(loaded->GetCursorName(), "Hand") << "once";
    }
}

// A back switcher refuses a hidden-object scene (class exactly
// "CProject_HOGame") while "Can back to HO" is off.
TEST_F(HierarchySwitcherTest, BackSwitcherRefusesHiddenObjectScenesWhenAsked)
{
    struct Case
    {
        const char* nodeClass;
        bool canBackToHO;
        bool taken;
    };
    const Case cases[] = {
        {"CProject_HOGame", true, true},
        {"CProject_HOGame", false, false},
        {"CProject_HOGameScene", false, true},
        {"CProject_Location", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.nodeClass) + (c.canBackToHO ? " allowed" : " refused"));
        auto back = MakeSwitcher<CBackSwitcher>("CBackSwitcher", "Back");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->CanBackToHO()) << "on by default";
        ASSERT_TRUE(SetPropertyValue(*back, "Can back to HO", c.canBackToHO));
        auto node = std::dynamic_pointer_cast<CSwitchTestNode>(
            tree->CreateObject("node", "CSwitchTestNode", project));
        ASSERT_NE(node, nullptr);
        node->className = c.nodeClass;

        back->SetTarget(node);
        EXPECT_EQ(back->GetTarget(), c.taken ? std::static_pointer_cast<CHierarchyObject>(node) : room1Node);
        back->SetTarget(nullptr);
        EXPECT_EQ(back->GetTarget(), c.taken ? std::static_pointer_cast<CHierarchyObject>(node) : room1Node);

        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(back));
        tree->DestroyObject(std::static_pointer_cast<IHierarchyObject>(node));
    }
}

// The target's scene is asked of the project above the target node; a
// target without such a project has no scene.
TEST_F(HierarchySwitcherTest, TargetSceneComesFromTheProjectAboveTheNode)
{
    auto door = MakeSwitcher();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetTargetHierarchy(), room1);
    door->SetTarget(hereNode);
    EXPECT_EQ(door->GetTargetHierarchy(), scene);

    auto stray = Make<CSwitchTestNode>("CSwitchTestNode", "stray", stage);
    ASSERT_NE(stray, nullptr);
    door->SetTarget(stray);
    EXPECT_EQ(door->GetTarget(), stray);
    EXPECT_EQ(door->GetTargetHierarchy(), nullptr);

    // A target without a scene still raises the request: the project decides.
    LeftClickAt(kOnDoor);
    EXPECT_TRUE(door->IsActiveRequest());

    // A target node destroyed meanwhile is no target at all.
    door->SetTarget(room1Node);
    tree->DestroyObject(std::static_pointer_cast<IHierarchyObject>(room1Node));
    room1Node.reset();
    EXPECT_EQ(door->GetTarget(), nullptr);
    EXPECT_EQ(door->GetTargetHierarchy(), nullptr);
}

// "FixedSwitcher" is given to a switcher created new, not to one loaded.
TEST_F(HierarchySwitcherTest, OnlyNewSwitchersAreMarkedFixed)
{
    auto door = MakeSwitcher();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE((door->GetObjectFlags() & CHierarchySwitcher::kFixedSwitcherFlag) != 0);
    ASSERT_TRUE(SetPropertyValue(*door, "FixedSwitcher", false));

    const auto loaded = std::dynamic_pointer_cast<CHierarchySwitcher>(
        scene->CloneObject(std::static_pointer_cast<IHierarchyObject>(door), stage));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetObjectFlags() & CHierarchySwitcher::kFixedSwitcherFlag, 0u);
    EXPECT_EQ(loaded->GetTarget(), room1Node) << "the target is kept";
}

// The context text is preloaded in the font of the HUD's cursor-context
// label; a HUD without one is an error of the content.
TEST_F(HierarchySwitcherTest, FontsOfTheContextText)
{
    auto door = MakeSwitcher();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(SetPropertyValue(*door, "Cursor Context Text", std::string("TXT_DOOR")));

    const std::pair<int, const char*> suffixes[] = {
        {0, "CursorContext_SE"}, {1, "CursorContext_CE"}, {2, "CursorContext_Extras"}, {7, "CursorContext"}};
    for (const auto& [kind, expected] : suffixes)
    {
        std::vector<std::string> fonts;
        std::string characters;
        EXPECT_TRUE(door->GetTextFontName("Cursor Context Text", kind, fonts, characters));
        EXPECT_EQ(fonts, Strings{expected});
    }

    hud->font = "Hint18";
    std::vector<std::pair<std::string, std::string>> pairs;
    door->GatherFontTexts(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"Hint18", "TXT_DOOR"}}));

    hud->font.clear();
    pairs.clear();
    LogCapture log;
    door->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for CursorContext from HUD in " +
                        door->GetFullName() + "!"),
              1u);
}
} // namespace
} // namespace Tarvo::Test
