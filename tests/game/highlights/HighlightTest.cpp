// The highlights in frames of 1/64 s on the null renderer: the timeline of a
// typed, spoken highlight and the inventory it keeps shut; clicks, the close
// action and the actions' refusals; the overlay mesh; the flashlight that
// follows the pointer, glides to a hint point and reports its target; the
// extended highlight's spots and cover; old content's message fields; typing
// by code points; the clip window and the eye.
#include "game/actions/ActionTestSupport.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "input/GestureEvents.h"

#include "game/highlights/ClipWindow.h"
#include "game/highlights/HighLight.h"
#include "game/highlights/HighLightEx.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/LowLevelInputSource.h"
#include "io/LocaleEditor.h"
#include "io/MemoryStream.h"
#include "io/LocaleSystem.h"
#include "objects/Voiceover.h"
#include "objects/WideScene2D.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "scene/ActionLogic.h"
#include "scene2d/BaseScene2D.h"
#include "support/ClientSizeSource.h"
#include "widgets/Label.h"

#include "support/FakeScreenProject.h"
#include "support/LogCapture.h"
#include "support/PointerInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kHighlightFrame = 1.0f / 64.0f;

// An inventory that notes who holds it shut, and offers no object.
class LockRecordingInventory final : public IInventoryService
{
public:
    bool HasInventory() override { return true; }
    std::shared_ptr<CHierarchyObject> GetInventoryObject() override { return object; }
    void LockInventory(const std::shared_ptr<CHierarchyObject>& holder) override { holders.insert(holder.get()); }
    void UnlockInventory(const std::shared_ptr<CHierarchyObject>& holder) override { holders.erase(holder.get()); }
    std::set<const CHierarchyObject*> holders;
    std::shared_ptr<CHierarchyObject> object;
};

// A HUD whose highlight parent is the given object.
class HighlightParentHUD final : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHighlightParent() override { return parent; }
    std::shared_ptr<CHierarchyObject> parent;
};

class ScreenHighlightTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // A hint an earlier test presented may have named a point no
        // flashlight took: every test here starts without one.
        CHighLight::DropFlashlightHintTarget();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_input = std::make_shared<SettablePointerInput>();
        CKelm::GetServiceSlots().input = m_input;
        const std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(SLocaleServices{});
        ASSERT_NE(locale, nullptr);
        locale->GetLocaleEditor()->SetDictionary({{"K1", "Hello world"}, {"AB", "a\\nb"}, {"UM", "\xC3\xA4x"}});
        CKelm::GetServiceSlots().localeSystem = locale;
        m_project = std::make_shared<FakeScreenProject>();
        m_scene->SetProject(m_project);
        m_inventory = std::make_shared<LockRecordingInventory>();
        SetInventoryService(m_inventory);
        SetVoiceoversEnabled(true);
        SetVoiceoverCutsceneGate(true);
        m_scene->EnterLocation();
    }
    void TearDown() override
    {
        SetInventoryService(nullptr);
        SetVoiceoversEnabled(true);
        ActionFixture::TearDown();
        if (const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }
    static void Set(CRttiClass& object, const std::string& field, const std::string& text)
    {
        SetText(object, field, text);
    }
    // A recording action under the object in the event's group.
    std::shared_ptr<CFlowRecordingAction> OnEvent(const std::shared_ptr<IHierarchyObject>& owner,
                                                  const std::string& event)
    {
        return Recorder(event + "_note", owner);
    }
    std::shared_ptr<CHighLight> MakeHighlight(const std::string& name = "HL")
    {
        auto highlight = Make<CHighLight>(name, "CHighLight");
        highlight->OnLoad();
        return highlight;
    }
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_scene->GetRoot()->Update(kHighlightFrame);
            std::static_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->UpdateDrawOrder();
        }
    }
    static const SGfxMeshArrays& MeshOf(const std::shared_ptr<IGfxCustom2D>& drawable)
    {
        const auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(drawable);
        EXPECT_NE(mesh, nullptr);
        static const SGfxMeshArrays none;
        return mesh ? mesh->GetMesh() : none;
    }
    static std::string LabelText(const std::shared_ptr<CLabel>& label)
    {
        return label->IsTranslated() ? std::string("key ") + label->GetText() : label->GetText();
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<SettablePointerInput> m_input;
    std::shared_ptr<FakeScreenProject> m_project;
    std::shared_ptr<LockRecordingInventory> m_inventory;
};

// ---- The timeline

TEST_F(ScreenHighlightTest, TypedSpokenHighlightRunsItsTimelineFrameByFrame)
{
    for (const bool voiceovers : {true, false})
    {
        SCOPED_TRACE(voiceovers ? "voice-overs on" : "voice-overs off");
        SetVoiceoversEnabled(voiceovers);
        const std::string suffix = voiceovers ? "1" : "2";
        auto label = Make<CLabel>("Label" + suffix, "CLabel");
        label->SetTranslatedText("K1");
        auto highlight = MakeHighlight("HL" + suffix);
        Refer(*highlight, "Label", label);
        Set(*highlight, "Delay time", "0.25");
        Set(*highlight, "Fade time", "0.25");
        Set(*highlight, "Max alpha", "255");
        Set(*highlight, "Show time", "1");
        Set(*highlight, "Show Speed", "44");
        const auto onShow = OnEvent(highlight, "OnShow");
        const auto onFinished = OnEvent(highlight, "OnHLFinished");
        auto invoke = Make<CActionLogic>("Invoke" + suffix, "CInvokeHLAction");
        Refer(*invoke, "Highlight", highlight);
        StopVoiceover(true);
        SetCurrentVoiceover(nullptr);
        const std::string keyBefore = GetCurrentVoiceoverKey();

        ASSERT_TRUE(invoke->DoFireAction());
        EXPECT_TRUE(highlight->IsActive());
        int showFrame = 0, fullFrame = 0, firstLetterFrame = 0, wholeFrame = 0, fadeOutFrame = 0, endFrame = 0;
        for (int frame = 1; frame <= 140; ++frame)
        {
            Frame();
            if (!showFrame && onShow->firings > 0)
                showFrame = frame;
            if (!fullFrame && highlight->GetCurrentAlpha() == 1.0f)
                fullFrame = frame;
            if (!firstLetterFrame && label->GetText() == "H" && !label->IsTranslated())
                firstLetterFrame = frame;
            if (!wholeFrame && label->GetText() == "Hello world" && !label->IsTranslated())
                wholeFrame = frame;
            if (!fadeOutFrame && highlight->IsFadingOut())
                fadeOutFrame = frame;
            if (!endFrame && onFinished->firings > 0)
                endFrame = frame;
            if (frame < 128)
            {
                EXPECT_EQ(m_inventory->holders.count(highlight.get()), 1u) << "frame " << frame;
            }
        }
        EXPECT_EQ(showFrame, 16);
        EXPECT_EQ(fullFrame, 32);
        EXPECT_EQ(firstLetterFrame, 34);
        EXPECT_EQ(wholeFrame, 48);
        EXPECT_EQ(fadeOutFrame, 112);
        EXPECT_EQ(endFrame, 128);
        EXPECT_EQ(onFinished->firings, 1);
        EXPECT_EQ(onShow->firings, 1);
        EXPECT_TRUE(m_inventory->holders.empty());
        EXPECT_FALSE(highlight->IsActive());
        EXPECT_FALSE(highlight->GetVisibleFlag());
        EXPECT_EQ(GetCurrentVoiceoverKey(), voiceovers ? std::string("K1") : keyBefore);
    }
}

// "Delay time" 0 starts the highlight ("OnShow", the fade-in) within the
// invocation; any other value waits for the update: 0.25 s for 16 frames, a
// negative one for the first frame.
TEST_F(ScreenHighlightTest, OnlyADelayOfZeroStartsTheHighlightWithinTheInvocation)
{
    struct SCase
    {
        const char* delay;
        int startFrame; // 0: within Invoke
    };
    const SCase cases[] = {{"0", 0}, {"0.25", 16}, {"-1", 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.delay);
        auto highlight = MakeHighlight(std::string("HL") + c.delay);
        Set(*highlight, "Delay time", c.delay);
        const auto onShow = OnEvent(highlight, "OnShow");
        highlight->Invoke();
        int started = onShow->firings > 0 ? 0 : -1;
        EXPECT_EQ(highlight->IsWaiting(), started < 0);
        for (int frame = 1; frame <= 20 && started < 0; ++frame)
        {
            Frame();
            if (onShow->firings > 0)
                started = frame;
        }
        EXPECT_EQ(started, c.startFrame);
        EXPECT_EQ(onShow->firings, 1);
        EXPECT_TRUE(highlight->IsFadingIn());
        highlight->FastForward();
    }
}

// ---- Clicks and the actions

TEST_F(ScreenHighlightTest, ClicksAndTheCloseActionEndTheHighlightAsTheTableSays)
{
    struct SCase
    {
        const char* name;
        int firstClick;
        bool expectTextComplete;
        bool expectFadingAfterSecond;
    };
    const SCase cases[] = {
        {"left click", ClickLeft, true, true},
        {"touch", ClickTouch, true, true},
        {"right click", ClickRight, false, false},
        {"middle click", ClickMiddle, false, false},
    };
    int index = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string suffix = std::to_string(++index);
        auto label = Make<CLabel>("Label" + suffix, "CLabel");
        label->SetTranslatedText("K1");
        auto highlight = MakeHighlight("HL" + suffix);
        Refer(*highlight, "Label", label);
        Set(*highlight, "Fade time", "0");
        Set(*highlight, "Show Speed", "10");
        highlight->Invoke();
        Frame(8); // typing: one letter of eleven
        ASSERT_NE(label->GetText(), "Hello world");
        highlight->Click(c.firstClick, vec2(10.0f, 10.0f));
        EXPECT_EQ(label->GetText() == "Hello world", c.expectTextComplete);
        EXPECT_TRUE(highlight->IsActive());
        highlight->Click(c.firstClick, vec2(10.0f, 10.0f));
        EXPECT_EQ(!highlight->IsActive() || highlight->IsFadingOut(), c.expectFadingAfterSecond);
    }

    // The close action completes the text first, then closes.
    auto label = Make<CLabel>("LabelC", "CLabel");
    label->SetTranslatedText("K1");
    auto highlight = MakeHighlight("HLC");
    Refer(*highlight, "Label", label);
    Set(*highlight, "Show Speed", "10");
    highlight->Invoke();
    Frame(4);
    auto close = Make<CActionLogic>("Close", "CCloseHLAction");
    Refer(*close, "Highlight", highlight);
    EXPECT_TRUE(close->DoFireAction());
    EXPECT_EQ(label->GetText(), "Hello world");
    EXPECT_TRUE(close->DoFireAction());
    EXPECT_TRUE(highlight->IsFadingOut());
}

// A fade-out asked from outside (a hiding action with a fade) is a step of a
// running highlight's own fade: as long as its "Fade time" it ends the
// highlight as its own fade does ("OnHLFinished", the inventory open again),
// a shorter one dims it and its frames go on from there. An idle highlight
// fades as any widget does, and finishes nothing.
TEST_F(ScreenHighlightTest, AFadeOutFromOutsideIsAStepOfTheRunningHighlightsOwnFade)
{
    const auto shown = [&](const std::string& name)
    {
        auto highlight = MakeHighlight(name);
        Set(*highlight, "Fade time", "0.25");
        highlight->Invoke();
        Frame(16); // faded in
        EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 200.0f / 255.0f);
        return highlight;
    };

    // The hiding action, faded over the highlight's own fade time.
    auto ended = shown("Ended");
    const auto endedFinished = OnEvent(ended, "OnHLFinished");
    auto hide = Make<CActionLogic>("Hide", "CHideAction");
    const std::shared_ptr<IProperty> targets = hide->FindProperty("Target", "");
    ASSERT_NE(targets, nullptr);
    ASSERT_TRUE(targets->ResizeElements(1));
    ASSERT_TRUE(targets->SetElementFromReference(0, ended->GetGUID()));
    Set(*hide, "Do fade", "1");
    Set(*hide, "Fade time", "0.25");
    ASSERT_TRUE(hide->DoFireAction());
    EXPECT_FALSE(ended->IsActive());
    EXPECT_EQ(endedFinished->firings, 1);
    EXPECT_EQ(m_inventory->holders.count(ended.get()), 0u);
    EXPECT_FALSE(ended->GetVisibleFlag());
    Frame(32);
    EXPECT_EQ(endedFinished->firings, 1);

    // Half its fade time: half its alpha, still shown, and its show time goes on.
    auto dimmed = shown("Dimmed");
    const auto dimmedFinished = OnEvent(dimmed, "OnHLFinished");
    static_cast<CWidget&>(*dimmed).FadeOut(0.125f);
    EXPECT_TRUE(dimmed->IsActive());
    EXPECT_FALSE(dimmed->IsFadingOut());
    EXPECT_FLOAT_EQ(dimmed->GetCurrentAlpha(), 100.0f / 255.0f);
    EXPECT_EQ(dimmedFinished->firings, 0);
    dimmed->FastForward();
    EXPECT_EQ(dimmedFinished->firings, 1);

    // Idle: a widget's fade, no highlight's end.
    auto idle = MakeHighlight("Idle");
    const auto idleFinished = OnEvent(idle, "OnHLFinished");
    idle->Show();
    static_cast<CWidget&>(*idle).FadeOut(0.25f);
    Frame(32);
    EXPECT_FALSE(idle->GetVisibleFlag());
    EXPECT_EQ(idleFinished->firings, 0);
    EXPECT_FALSE(idle->IsActive());
}

TEST_F(ScreenHighlightTest, CatchInputDecidesWhetherTheHighlightTakesThePointer)
{
    auto button = Make<CPanel>("Button", "CPanel");
    button->SetGlobalPosition(vec2(300.0f, 300.0f));
    button->SetWidth(100.0f);
    button->SetHeight(50.0f);
    SetText(*button, "No Input", "0");
    ASSERT_EQ(m_scene->PickObjectAtPoint(vec2(320.0f, 320.0f), false), button);
    for (const bool catchInput : {true, false})
    {
        SCOPED_TRACE(catchInput ? "catching" : "passing");
        auto highlight = MakeHighlight(catchInput ? "Catching" : "Passing");
        Set(*highlight, "Catch input", catchInput ? "1" : "0");
        highlight->Invoke();
        EXPECT_EQ(highlight->AcceptsInput(), catchInput);
        const auto picked = m_scene->PickObjectAtPoint(vec2(320.0f, 320.0f), false);
        EXPECT_EQ(picked, catchInput ? std::static_pointer_cast<IHierarchyObject>(highlight)
                                     : std::static_pointer_cast<IHierarchyObject>(button));
        highlight->FastForward();
        EXPECT_FALSE(highlight->IsActive());
    }
}

TEST_F(ScreenHighlightTest, OutsideThePlayedLocationAClosedHighlightEndsAtOnce)
{
    m_scene->LeaveLocation();
    auto highlight = MakeHighlight();
    const auto onFinished = OnEvent(highlight, "OnHLFinished");
    highlight->Invoke();
    Frame(30);
    ASSERT_TRUE(highlight->IsActive());
    highlight->SkipOrClose();
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_EQ(onFinished->firings, 1);
    EXPECT_TRUE(m_inventory->holders.empty());
}

// A HUD whose highlight parent lies in another document: the move is refused,
// the error is told once per showing, and the highlight shows and ends where it is.
TEST_F(ScreenHighlightTest, AHighlightTheHUDCannotTakeShowsWhereItIs)
{
    const std::shared_ptr<CHierarchy> hud = CreateHierarchy(false);
    ASSERT_NE(hud, nullptr);
    const auto hudService = std::make_shared<HighlightParentHUD>();
    hudService->parent =
        std::dynamic_pointer_cast<CHierarchyObject>(hud->CreateObject("HL parent", "CHierarchyObject2D", nullptr));
    ASSERT_NE(hudService->parent, nullptr);
    SetHUDService(hudService);
    auto home = Make<CHierarchyObject2D>("Home", "CHierarchyObject2D");
    auto highlight = Make<CHighLight>("HL", "CHighLight", home);
    highlight->OnLoad();
    const auto onFinished = OnEvent(highlight, "OnHLFinished");
    LogCapture log;
    highlight->Invoke();
    EXPECT_EQ(log.Count("Couldn't move Highlight to hud!"), 1u);
    EXPECT_EQ(highlight->GetParent(), std::static_pointer_cast<IHierarchyObject>(home));
    EXPECT_TRUE(highlight->GetVisibleFlag());
    Frame(30);
    highlight->SkipOrClose();
    EXPECT_TRUE(highlight->IsFadingOut());
    Frame(30);
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_EQ(onFinished->firings, 1);
    EXPECT_EQ(highlight->GetParent(), std::static_pointer_cast<IHierarchyObject>(home));
    SetHUDService(nullptr);
    hud->Finalize();
}

// Entering its location, a flashlight hears the inventory's item pick: an item
// taken from the bar asks the content to drop it, once per pick; an idle one
// and a highlight that is no flashlight ask nothing.
TEST_F(ScreenHighlightTest, AnItemTakenFromTheBarAsksAnActiveFlashlightToBeDropped)
{
    m_inventory->object = Make<CHierarchyObject>("Inventory", "CInventory");
    ASSERT_NE(m_inventory->object, nullptr);
    auto flashlight = MakeHighlight("Lantern");
    Set(*flashlight, "Follow the cursor", "1");
    auto plain = MakeHighlight("Plain");
    const auto lanternDrop = OnEvent(flashlight, "DoFlashlightDrop");
    const auto plainDrop = OnEvent(plain, "DoFlashlightDrop");
    flashlight->EnterLocation();
    flashlight->EnterLocation(); // one connection, however often it is entered
    plain->EnterLocation();
    m_inventory->object->FireTrigger("OnItemPickFromInv");
    EXPECT_EQ(lanternDrop->firings, 0) << "not active yet";
    flashlight->Invoke();
    plain->Invoke();
    m_inventory->object->FireTrigger("OnItemPickFromInv");
    EXPECT_EQ(lanternDrop->firings, 1);
    EXPECT_EQ(plainDrop->firings, 0);
}

// Each entry of its location connects the flashlight to the inventory there
// is then (still once per inventory): after the bar has been replaced, an item
// taken from the new one asks for the drop, and the old one is heard once more
// only because it was connected before.
TEST_F(ScreenHighlightTest, EnteringItsLocationAFlashlightHearsTheInventoryThereIsNow)
{
    const auto first = Make<CHierarchyObject>("Inventory1", "CInventory");
    const auto second = Make<CHierarchyObject>("Inventory2", "CInventory");
    ASSERT_TRUE(first && second);
    auto flashlight = MakeHighlight("Lantern");
    Set(*flashlight, "Follow the cursor", "1");
    const auto drop = OnEvent(flashlight, "DoFlashlightDrop");
    m_inventory->object = first;
    flashlight->EnterLocation();
    m_inventory->object = second;
    flashlight->EnterLocation();
    flashlight->EnterLocation();
    flashlight->Invoke();
    second->FireTrigger("OnItemPickFromInv");
    EXPECT_EQ(drop->firings, 1) << "the inventory of the later entries";
    first->FireTrigger("OnItemPickFromInv");
    EXPECT_EQ(drop->firings, 2) << "the first entry's connection stays";
}

// A target that is gone or was never set answers false; a found object of
// neither highlight kind answers true, so the list goes on; none changes anything.
TEST_F(ScreenHighlightTest, ActionsRefuseADanglingTargetAndPassAForeignOne)
{
    auto stranger = Make<CPanel>("Stranger", "CPanel");
    auto gone = MakeHighlight("Gone");
    for (const char* className : {"CInvokeHLAction", "CCloseHLAction"})
    {
        SCOPED_TRACE(className);
        auto empty = Make<CActionLogic>(std::string(className) + "Empty", className);
        EXPECT_FALSE(empty->DoFireAction());
        auto foreign = Make<CActionLogic>(std::string(className) + "Foreign", className);
        Refer(*foreign, "Highlight", stranger);
        {
            LogCapture log;
            EXPECT_TRUE(foreign->DoFireAction());
            EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "nothing is logged";
        }
        auto dangling = Make<CActionLogic>(std::string(className) + "Dangling", className);
        Refer(*dangling, "Highlight", gone);
        m_scene->DestroyObject(gone);
        EXPECT_FALSE(dangling->DoFireAction());
        gone = MakeHighlight(std::string("Gone") + className);
    }
    EXPECT_TRUE(m_inventory->holders.empty());
    EXPECT_TRUE(stranger->GetVisibleFlag());
}

TEST_F(ScreenHighlightTest, DestroyingAnActiveHighlightLeavesNoLockBehind)
{
    auto highlight = MakeHighlight();
    highlight->Invoke();
    ASSERT_EQ(m_inventory->holders.size(), 1u);
    m_scene->DestroyObject(highlight);
    highlight.reset();
    EXPECT_TRUE(m_inventory->holders.empty());
}

// ---- The overlay

TEST_F(ScreenHighlightTest, OverlayMeshPutsTheSpotOnTheTargetLessTheOffset)
{
    auto target = Make<CPanel>("Target", "CPanel");
    target->SetGlobalPosition(vec2(600.0f, 400.0f));
    auto highlight = MakeHighlight();
    Refer(*highlight, "Target", target);
    Set(*highlight, "Offset", "20:10");
    highlight->SetGlobalPosition(vec2(0.0f, 0.0f));
    highlight->SetWidth(1024.0f);
    highlight->SetHeight(768.0f);
    highlight->Invoke();
    Frame();
    const SGfxMeshArrays& mesh = MeshOf(highlight->GetSpotDrawable());
    const vec2 expected[8] = {{0, 0}, {1024, 0}, {480, 290}, {680, 290}, {480, 490}, {680, 490}, {0, 768}, {1024, 768}};
    ASSERT_EQ(mesh.positions.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(mesh.positions[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(mesh.positions[i].y, expected[i].y) << i;
    }
    ASSERT_EQ(mesh.coords[1].size(), 16u);
    EXPECT_FLOAT_EQ(mesh.coords[1][4], 0.46875f);
    EXPECT_FLOAT_EQ(mesh.coords[1][5], 290.0f / 768.0f);
    const std::vector<uint16_t> quads = {0, 1, 3, 0, 3, 2, 3, 1, 7, 3, 7, 5, 4, 5, 7, 4, 7, 6,
                                         0, 2, 4, 0, 4, 6, 2, 3, 5, 2, 5, 4};
    EXPECT_EQ(mesh.indices, quads);
}

TEST_F(ScreenHighlightTest, BackgroundRectangleCoversTheDesignRectangleAndNoTargetCentresTheSpot)
{
    auto highlight = MakeHighlight();
    highlight->SetGlobalPosition(vec2(100.0f, 50.0f));
    highlight->SetWidth(512.0f);
    highlight->SetHeight(384.0f);
    highlight->Invoke();
    const auto& rect = highlight->GetTextureRect();
    EXPECT_NEAR(rect[0], -0.1953125f, 1e-6f);
    EXPECT_NEAR(rect[1], -0.1302083f, 1e-6f);
    EXPECT_NEAR(rect[2], 1.8046875f, 1e-6f);
    EXPECT_NEAR(rect[3], 1.8697917f, 1e-6f);
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().x, 512.0f);
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().y, 384.0f);
}

// The spot's square is laid out the same wherever it lies: past the screen's
// edge it still makes 8 vertices and 5 quads (the bands on that side fold
// over), and without a target it sits on (512, 384), "Offset" or not.
TEST_F(ScreenHighlightTest, TheSpotKeepsItsShapePastTheEdgeAndWithoutATargetSitsMidScreen)
{
    struct SCase
    {
        const char* name;
        bool target;
        vec2 targetAt;
        const char* offset;
        float radius;
        vec2 centre; // expected, in screen pixels
    };
    const SCase cases[] = {
        {"past the bottom left corner", true, {30.0f, 700.0f}, "0:0", 100.0f, {30.0f, 700.0f}},
        {"past the top right corner", true, {1000.0f, 10.0f}, "-40:0", 60.0f, {1040.0f, 10.0f}},
        {"no target", false, {}, "20:10", 100.0f, {512.0f, 384.0f}},
    };
    const std::vector<uint16_t> quads = {0, 1, 3, 0, 3, 2, 3, 1, 7, 3, 7, 5, 4, 5, 7, 4, 7, 6,
                                         0, 2, 4, 0, 4, 6, 2, 3, 5, 2, 5, 4};
    int index = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string suffix = std::to_string(++index);
        auto highlight = MakeHighlight("HL" + suffix);
        if (c.target)
        {
            auto target = Make<CPanel>("Target" + suffix, "CPanel");
            target->SetGlobalPosition(c.targetAt);
            Refer(*highlight, "Target", target);
        }
        Set(*highlight, "Offset", c.offset);
        Set(*highlight, "Radius", std::to_string(c.radius));
        highlight->Invoke();
        Frame();
        const SGfxMeshArrays& mesh = MeshOf(highlight->GetSpotDrawable());
        const float l = c.centre.x - c.radius, r = c.centre.x + c.radius;
        const float t = c.centre.y - c.radius, b = c.centre.y + c.radius;
        const vec2 positions[8] = {{0, 0}, {1024, 0}, {l, t}, {r, t}, {l, b}, {r, b}, {0, 768}, {1024, 768}};
        // The background's coordinates: the screen is the unit square here.
        const vec2 second[8] = {{0, 0},
                                {1, 0},
                                {l / 1024, t / 768},
                                {r / 1024, t / 768},
                                {l / 1024, b / 768},
                                {r / 1024, b / 768},
                                {0, 1},
                                {1, 1}};
        ASSERT_EQ(mesh.positions.size(), 8u);
        ASSERT_EQ(mesh.coords[1].size(), 16u);
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(mesh.positions[i].x, positions[i].x) << i;
            EXPECT_FLOAT_EQ(mesh.positions[i].y, positions[i].y) << i;
            EXPECT_NEAR(mesh.coords[1][2 * i], second[i].x, 1e-6f) << i;
            EXPECT_NEAR(mesh.coords[1][2 * i + 1], second[i].y, 1e-6f) << i;
        }
        EXPECT_EQ(mesh.indices, quads);
        highlight->FastForward();
    }
}

TEST_F(ScreenHighlightTest, OverlayAlphaIsTheMaximumFractionWhenShown)
{
    auto highlight = MakeHighlight();
    Set(*highlight, "Fade time", "0");
    highlight->Invoke();
    const auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(highlight->GetSpotDrawable());
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->GetColor().a, 200.0f / 255.0f);
    Set(*highlight, "Background texture", "dark.png");
    EXPECT_FLOAT_EQ(highlight->GetMaxAlpha(), 1.0f);
}

// Loaded idle into an editor's hierarchy a highlight stays visible, its cover
// drawn at the full alpha, and each edit of "Radius", "Offset", "Target" or a
// texture reaches the overlay at once; loaded into a game it is hidden and
// edits leave the overlay as it is.
TEST_F(ScreenHighlightTest, InAnEditorAnIdleHighlightShowsAndItsOverlayFollowsEachEdit)
{
    const std::string xml =
        "<HIERARCHY><OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4096:902:0:0:0:0:0:0:0:1:0\">"
        "<OBJECT NAME=\"Mark\" CLASSNAME=\"CPanel\" GUID=\"4096:902:0:0:0:0:0:0:0:2:0\"><SCHEMA>"
        "<PROPERTY NAME=\"Transformation.Position\">300:200</PROPERTY></SCHEMA></OBJECT>"
        "<OBJECT NAME=\"Other\" CLASSNAME=\"CPanel\" GUID=\"4096:902:0:0:0:0:0:0:0:3:0\"><SCHEMA>"
        "<PROPERTY NAME=\"Transformation.Position\">600:500</PROPERTY></SCHEMA></OBJECT>"
        "<OBJECT NAME=\"Lamp\" CLASSNAME=\"CHighLight\" GUID=\"4096:902:0:0:0:0:0:0:0:4:0\"><SCHEMA>"
        "<PROPERTY NAME=\"Target\">4096:902:0:0:0:0:0:0:0:2:0</PROPERTY>"
        "<PROPERTY NAME=\"Radius\">50</PROPERTY><PROPERTY NAME=\"Max alpha\">100</PROPERTY>"
        "</SCHEMA></OBJECT></OBJECT></HIERARCHY>";
    for (const bool editing : {true, false})
    {
        SCOPED_TRACE(editing ? "editor" : "game");
        const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(editing);
        ASSERT_NE(hierarchy, nullptr);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "lamp"), true));
        const auto root = hierarchy->GetRoot();
        const auto lamp = std::dynamic_pointer_cast<CHighLight>(root->FindChildByName("Lamp"));
        const auto other = root->FindChildByName("Other");
        ASSERT_TRUE(lamp && other);
        const auto drawable = std::dynamic_pointer_cast<CGfxCustom2D>(lamp->GetSpotDrawable());
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(lamp->GetVisibleFlag(), editing);
        EXPECT_FALSE(lamp->IsActive());
        EXPECT_FLOAT_EQ(drawable->GetColor().a, editing ? 100.0f / 255.0f : 0.0f);
        // The spot's top left corner (vertex 2): the target, less the offset and the radius.
        const auto corner = [&]() { return MeshOf(drawable).positions.at(2); };
        EXPECT_FLOAT_EQ(corner().x, 250.0f);
        EXPECT_FLOAT_EQ(corner().y, 150.0f);

        struct SEdit
        {
            const char* field;
            const char* text; // nullptr: "Target" becomes "Other"
            vec2 corner;      // in the editor
        };
        const SEdit edits[] = {
            {"Radius", "80", {220.0f, 120.0f}},
            {"Offset", "10:20", {210.0f, 100.0f}},
            {"Target", nullptr, {510.0f, 400.0f}},
        };
        for (const SEdit& edit : edits)
        {
            SCOPED_TRACE(edit.field);
            if (edit.text)
                Set(*lamp, edit.field, edit.text);
            else
                Refer(*lamp, edit.field, other);
            const vec2 expected = editing ? edit.corner : vec2(250.0f, 150.0f);
            EXPECT_FLOAT_EQ(corner().x, expected.x);
            EXPECT_FLOAT_EQ(corner().y, expected.y);
        }
        Set(*lamp, "Background texture", "dark.png");
        EXPECT_EQ(drawable->IsImage2Enabled(), editing);
        EXPECT_FLOAT_EQ(drawable->GetColor().a, editing ? 1.0f : 0.0f) << "with a background the full alpha is 1";
        Set(*lamp, "Background texture", "");
        EXPECT_FALSE(drawable->IsImage2Enabled());
        hierarchy->Finalize();
    }
}

// ---- The flashlight

TEST_F(ScreenHighlightTest, FlashlightFollowsThePointerGlidesToAHintAndReportsItsTarget)
{
    auto target = Make<CPanel>("Key", "CPanel");
    target->SetGlobalPosition(vec2(640.0f, 290.0f));
    target->SetWidth(40.0f);
    target->SetHeight(40.0f);
    Set(*target, "No Input", "0");
    auto spot = Make<CHierarchyObject2D>("Spot", "CHierarchyObject2D");
    auto highlight = MakeHighlight();
    Set(*highlight, "Follow the cursor", "1");
    Set(*highlight, "Move HL to HUD", "0");
    Set(*highlight, "Offset", "5:-5");
    Refer(*highlight, "Flashlight Spot", spot);
    Refer(*highlight, "Target", target);
    const auto reached = OnEvent(highlight, "OnFlashlightReachTarget");
    const auto dropped = OnEvent(highlight, "OnDropFlashlight");
    const auto itemDrop = OnEvent(highlight, "DoFlashlightDrop");
    highlight->SetGlobalPosition(vec2(0.0f, 0.0f));
    m_input->pointer = vec2(100.0f, 300.0f);
    highlight->Invoke();
    EXPECT_TRUE(m_inventory->holders.empty());
    EXPECT_FALSE(highlight->AcceptsInput());
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().x, 105.0f);
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().y, 295.0f);

    highlight->GlobalInputOnMouseMove(nullptr, vec2(200.0f, 310.0f), 0);
    Frame();
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().x, 205.0f);
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().y, 305.0f);

    // A glide from (100, 300) to (650, 300) at 1100 a second: 32 frames.
    highlight->GlobalInputOnMouseMove(nullptr, vec2(100.0f, 300.0f), 0);
    Frame();
    CHighLight::SetFlashlightHintTarget(vec2(650.0f, 300.0f));
    int landed = 0;
    for (int frame = 1; frame <= 40 && !landed; ++frame)
    {
        Frame();
        if (highlight->GetFlashlightPosition().x == 650.0f && highlight->GetFlashlightPosition().y == 300.0f)
            landed = frame;
    }
    EXPECT_EQ(landed, 32);
    EXPECT_FALSE(highlight->IsGliding());
    EXPECT_EQ(reached->firings, 1);
    Frame(5);
    EXPECT_EQ(reached->firings, 1);

    // A pointer move ends a glide at once.
    CHighLight::SetFlashlightHintTarget(vec2(100.0f, 100.0f));
    Frame();
    ASSERT_TRUE(highlight->IsGliding());
    highlight->GlobalInputOnMouseMove(nullptr, vec2(300.0f, 300.0f), 0);
    Frame();
    EXPECT_FALSE(highlight->IsGliding());
    EXPECT_FLOAT_EQ(highlight->GetFlashlightPosition().x, 300.0f);

    highlight->GlobalInputOnMouseDown(nullptr, vec2(300.0f, 300.0f), 2, 0);
    EXPECT_EQ(dropped->firings, 1);
    highlight->OnAnyItemSelected();
    EXPECT_EQ(itemDrop->firings, 1);
    // A flashlight never times out.
    Frame(64 * 10);
    EXPECT_TRUE(highlight->IsActive());
}

// On a touch device the flashlight stands off the finger by the device's
// drag offset, and stays there when the drag ends.
TEST_F(ScreenHighlightTest, AFlashlightDraggedByAFingerStandsOffItByTheDragOffset)
{
    // A device whose drag offset is (-70, -70).
    CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo("iphone4"));
    ASSERT_EQ(CKelm::GetCurrent()->GetPortingManager()->GetDragOffset(), vec2(-70.0f, -70.0f));
    auto spot = Make<CHierarchyObject2D>("Spot", "CHierarchyObject2D");
    auto highlight = MakeHighlight();
    Set(*highlight, "Follow the cursor", "1");
    Set(*highlight, "Move HL to HUD", "0");
    Refer(*highlight, "Flashlight Spot", spot);
    highlight->SetGlobalPosition(vec2(0.0f, 0.0f));
    m_input->pointer = vec2(100.0f, 300.0f);
    highlight->Invoke();
    SGestureInfo drag;
    drag.kind = int(EGestureType::Drag);
    drag.position = vec2(300.0f, 300.0f);
    highlight->GlobalInputOnGestureUpdate(nullptr, drag);
    Frame();
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().x, 230.0f);
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().y, 230.0f);
    drag.position = vec2(400.0f, 200.0f);
    highlight->GlobalInputOnGestureUpdate(nullptr, drag);
    Frame();
    highlight->GlobalInputOnGestureEnd(nullptr, drag);
    Frame();
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().x, 330.0f);
    EXPECT_FLOAT_EQ(spot->GetGlobalPosition().y, 130.0f);
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
}

// Without a "Flashlight Spot" the bright spot is drawn at the pointer less
// "Offset", whatever the flashlight's own place does: a hint's glide and a
// finger's drag offset move the place, not the spot.
TEST_F(ScreenHighlightTest, AFlashlightWithoutASpotObjectDrawsItsSpotAtThePointer)
{
    auto highlight = MakeHighlight();
    Set(*highlight, "Follow the cursor", "1");
    Set(*highlight, "Move HL to HUD", "0");
    Set(*highlight, "Offset", "5:-5");
    highlight->SetGlobalPosition(vec2(0.0f, 0.0f));
    m_input->pointer = vec2(100.0f, 300.0f);
    highlight->Invoke();
    CHighLight::SetFlashlightHintTarget(vec2(650.0f, 300.0f));
    Frame();
    ASSERT_TRUE(highlight->IsGliding());
    ASSERT_GT(highlight->GetFlashlightPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().x, 95.0f);
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().y, 305.0f);

    CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo("iphone4"));
    SGestureInfo drag;
    drag.kind = int(EGestureType::Drag);
    drag.position = vec2(300.0f, 200.0f);
    m_input->pointer = drag.position;
    highlight->GlobalInputOnMouseMove(nullptr, drag.position, 0);
    highlight->GlobalInputOnGestureUpdate(nullptr, drag);
    Frame();
    ASSERT_FLOAT_EQ(highlight->GetFlashlightPosition().x, 230.0f) << "the place stands off the finger";
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().x, 295.0f);
    EXPECT_FLOAT_EQ(highlight->GetFocusPoint().y, 205.0f);
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
    CHighLight::DropFlashlightHintTarget();
}

// The glide's step is the speed turned into screen units as a length: it
// does not grow with the highlight's distance from the screen's corner.
TEST_F(ScreenHighlightTest, AFlashlightGlidesAtItsSpeedWhereverTheHighlightSits)
{
    for (const float x : {0.0f, 400.0f})
    {
        auto highlight = MakeHighlight("HL" + std::to_string(int(x)));
        Set(*highlight, "Follow the cursor", "1");
        Set(*highlight, "Move HL to HUD", "0");
        highlight->SetGlobalPosition(vec2(x, 0.0f));
        highlight->EnterLocation(); // takes the scale reference where it sits
        m_input->pointer = vec2(100.0f, 300.0f);
        highlight->Invoke();
        CHighLight::SetFlashlightHintTarget(vec2(650.0f, 300.0f));
        highlight->Update(kHighlightFrame);
        EXPECT_NEAR(highlight->GetFlashlightPosition().x, 100.0f + 1100.0f * kHighlightFrame, 1e-3f) << x;
        EXPECT_FLOAT_EQ(highlight->GetFlashlightPosition().y, 300.0f) << x;
        highlight->Destroy();
    }
}

// A highlight shows a translated label: it takes part in the refresh of
// localised texts, loaded or made new.
TEST_F(ScreenHighlightTest, AHighlightIsRefreshedWhenTheLanguageChanges)
{
    const size_t before = CHierarchyObject2D::GetLocaleRefreshCount();
    auto made = Make<CHighLight>("Made", "CHighLight");
    auto loaded = std::make_shared<CHighLight>();
    loaded->OnCreate(true);
    EXPECT_EQ(CHierarchyObject2D::GetLocaleRefreshCount(), before + 2);
}

// ---- Old content and typing

// While the flashlight follows the pointer, its place sets the scene's edge
// scroll on every update: near the left edge the scene scrolls left, in
// the middle it stops.
TEST_F(ScreenHighlightTest, AFollowingFlashlightNearAWindowEdgeScrollsItsScene)
{
    m_input->source = std::make_shared<ClientSizeSource>(vec2(1000.0f, 500.0f));
    auto scene = Make<CBaseScene2D>("Screen", "CBaseScene2D");
    auto spot = Make<CHierarchyObject2D>("Spot", "CHierarchyObject2D", scene);
    auto highlight = Make<CHighLight>("HL", "CHighLight", scene);
    highlight->OnLoad();
    Set(*highlight, "Follow the cursor", "1");
    Set(*highlight, "Move HL to HUD", "0");
    Refer(*highlight, "Flashlight Spot", spot);
    m_input->pointer = vec2(500.0f, 250.0f);
    highlight->Invoke();
    highlight->GlobalInputOnMouseMove(nullptr, vec2(20.0f, 250.0f), 0);
    Frame();
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 3) << "towards the left edge";
    EXPECT_GT(scene->GetEdgeScrollStrength(), 0.0f);
    highlight->GlobalInputOnMouseMove(nullptr, vec2(500.0f, 250.0f), 0);
    Frame();
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0) << "away from the edges";
    m_input->source.reset();
}

// The flashlight catches the scene's input, so the player cannot drag a
// zoomed-in view; held at the left edge it scrolls the view there instead,
// up to the area's edge (the flashlight stays at the pointer while the
// scene moves beneath it).
TEST_F(ScreenHighlightTest, AFollowingFlashlightAtTheEdgeScrollsAZoomedInViewToTheAreasEdge)
{
    m_input->source = std::make_shared<ClientSizeSource>(vec2(1000.0f, 500.0f));
    auto scene = Make<CWideScene2D>("Screen", "CWideScene2D");
    Set(*scene, "Max zoom", "1");
    Set(*scene, "Max zoom factor", "2");
    Set(*scene, "Allow user dragging", "1");
    scene->OnLoad();
    scene->EnterLocation();
    scene->ZoomToPoint(vec2(512.0f, 384.0f), 0.0f, 2.0f, true);
    ASSERT_TRUE(scene->CanUserDrag()) << "the view is smaller than the area";
    const rect before = scene->GetViewRect();
    ASSERT_GT(before.left, 0.0f);
    auto spot = Make<CHierarchyObject2D>("Spot", "CHierarchyObject2D", scene);
    auto highlight = Make<CHighLight>("HL", "CHighLight", scene);
    highlight->OnLoad();
    Set(*highlight, "Follow the cursor", "1");
    Set(*highlight, "Move HL to HUD", "0");
    Refer(*highlight, "Flashlight Spot", spot);
    m_input->pointer = vec2(500.0f, 250.0f);
    highlight->Invoke();
    m_input->pointer = vec2(0.0f, 250.0f);
    highlight->GlobalInputOnMouseMove(nullptr, m_input->pointer, 0);
    Frame(8);
    const rect moved = scene->GetViewRect();
    EXPECT_LT(moved.left, before.left) << "scrolled left";
    EXPECT_FLOAT_EQ(moved.top, before.top);
    EXPECT_FLOAT_EQ(moved.GetWidth(), before.GetWidth());
    Frame(400);
    EXPECT_FLOAT_EQ(scene->GetViewRect().left, 0.0f) << "stopped at the area's edge";
    m_input->source.reset();
}

TEST_F(ScreenHighlightTest, OldContentMessageFieldsFillAMadeLabel)
{
    auto highlight = Make<CHighLight>("Old", "CHighLight");
    EXPECT_TRUE(highlight->LoadMissingField("Text", "", "K1"));
    EXPECT_TRUE(highlight->LoadMissingField("HL font", "", "serif"));
    EXPECT_TRUE(highlight->LoadMissingField("Text position", "", "120:80"));
    EXPECT_FALSE(highlight->LoadMissingField("No such field", "", "1"));
    highlight->OnLoad();
    const auto label = std::dynamic_pointer_cast<CLabel>(highlight->FindChildByName("HighlightLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(LabelText(label), "key K1");
    EXPECT_EQ(label->GetFontName(), "serif");
    EXPECT_FLOAT_EQ(label->GetGlobalPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(label->GetGlobalPosition().y, 80.0f);

    auto modern = MakeHighlight("Modern");
    EXPECT_EQ(modern->FindChildByName("HighlightLabel"), nullptr);
}

TEST_F(ScreenHighlightTest, TypingNeverShowsALoneBackslashNorHalfALetter)
{
    struct SCase
    {
        const char* key;
        std::vector<std::string> forbidden;
        std::string whole;
    };
    const SCase cases[] = {
        {"AB", {"a\\"}, "a\\nb"},
        {"UM", {"\xC3"}, "\xC3\xA4x"},
    };
    int index = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        const std::string suffix = std::to_string(++index);
        auto label = Make<CLabel>("Label" + suffix, "CLabel");
        label->SetTranslatedText(c.key);
        auto highlight = MakeHighlight("HL" + suffix);
        Refer(*highlight, "Label", label);
        Set(*highlight, "Fade time", "0");
        Set(*highlight, "Show Speed", "64");
        highlight->Invoke();
        std::vector<std::string> shown;
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
            if (!label->IsTranslated())
                shown.push_back(label->GetText());
        }
        for (const std::string& text : shown)
            for (const std::string& bad : c.forbidden)
                EXPECT_NE(text, bad);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.whole);
    }
}

TEST_F(ScreenHighlightTest, SavedActiveHighlightRunsAgainOnReEntry)
{
    auto highlight = MakeHighlight();
    Set(*highlight, "HL Active", "1");
    const auto onShow = OnEvent(highlight, "OnShow");
    highlight->EnterLocation();
    EXPECT_EQ(onShow->firings, 1);
    EXPECT_TRUE(highlight->GetVisibleFlag());
    EXPECT_EQ(m_inventory->holders.count(highlight.get()), 1u);
}

// Entering its location again runs an active highlight anew, except while it
// fades in: that fade goes on where it is, and "OnShow" is not fired again.
TEST_F(ScreenHighlightTest, ReEnteringRestartsAnActiveHighlightUnlessItFadesIn)
{
    struct SCase
    {
        const char* name;
        int framesBefore; // after the invocation; -1: stored active, never invoked
        int showsAfter;
        bool fadingInAfter;
    };
    // "Fade time" 1: fading in for 64 frames, then shown.
    const SCase cases[] = {
        {"stored active", -1, 1, true},
        {"fading in", 16, 1, true},
        {"shown", 80, 2, true},
    };
    int index = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto highlight = MakeHighlight("HL" + std::to_string(++index));
        Set(*highlight, "Fade time", "1");
        Set(*highlight, "Show time", "100");
        const auto onShow = OnEvent(highlight, "OnShow");
        if (c.framesBefore < 0)
            Set(*highlight, "HL Active", "1");
        else
        {
            highlight->Invoke();
            Frame(c.framesBefore);
        }
        const float alphaBefore = highlight->GetCurrentAlpha();
        highlight->EnterLocation();
        EXPECT_EQ(onShow->firings, c.showsAfter);
        EXPECT_TRUE(highlight->IsActive());
        EXPECT_EQ(highlight->IsFadingIn(), c.fadingInAfter);
        EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), alphaBefore) << "the alpha goes on from where it was";
        highlight->FastForward();
        EXPECT_FALSE(highlight->IsActive());
    }
}

TEST_F(ScreenHighlightTest, FastForwardEndsATimedHighlight)
{
    auto label = Make<CLabel>("Label", "CLabel");
    label->SetTranslatedText("K1");
    auto highlight = MakeHighlight();
    Refer(*highlight, "Label", label);
    Set(*highlight, "Delay time", "2");
    highlight->Invoke();
    EXPECT_TRUE(highlight->IsBusy());
    highlight->FastForward();
    EXPECT_FALSE(highlight->IsActive());
    EXPECT_TRUE(m_inventory->holders.empty());
}

// ---- The extended highlight

class ScreenHighlightExTest : public ScreenHighlightTest
{
protected:
    std::shared_ptr<CHighLightEx> MakeEx(const std::vector<vec2>& centres, float radius = 50.0f)
    {
        auto highlight = Make<CHighLightEx>("Ex" + std::to_string(++m_count), "CHighLightEx");
        for (const vec2& centre : centres)
        {
            const std::string name = "T" + std::to_string(++m_count);
            auto target = Make<CPanel>(name, "CPanel");
            target->SetGlobalPosition(centre);
            auto spot = Make<CHighLightSpot>("Spot" + name, "CHighLightSpot", highlight);
            Refer(*spot, "Target", target);
            Set(*spot, "Radius", std::to_string(radius));
        }
        highlight->OnLoad();
        return highlight;
    }
    // The quads of the mesh as rectangles (corners 0 and 2 of each group of four).
    static std::vector<SHighlightRect> Quads(const SGfxMeshArrays& mesh)
    {
        std::vector<SHighlightRect> rects;
        for (size_t i = 0; i + 3 < mesh.positions.size(); i += 4)
            rects.push_back({mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i + 2].x,
                             mesh.positions[i + 2].y});
        return rects;
    }
    static float Area(const std::vector<SHighlightRect>& rects)
    {
        float area = 0.0f;
        for (const SHighlightRect& r : rects)
        {
            EXPECT_GE(r.right, r.left);
            EXPECT_GE(r.bottom, r.top);
            area += (r.right - r.left) * (r.bottom - r.top);
        }
        return area;
    }
    static bool Overlap(const SHighlightRect& a, const SHighlightRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    int m_count = 0;
};

// The cover and its holes blend as a transparent picture, whatever the
// panel's own "Alpha Blend Mode" (which starts at None).
TEST_F(ScreenHighlightExTest, TheCoverIsDrawnTransparent)
{
    auto highlight = MakeEx({{200, 300}});
    ASSERT_NE(highlight->GetSpotDrawable(), nullptr);
    EXPECT_EQ(highlight->GetSpotDrawable()->GetBlendMode(), AlphaBlend::Transparent);
    highlight->OnLoad();
    EXPECT_EQ(highlight->GetSpotDrawable()->GetBlendMode(), AlphaBlend::Transparent);
}

TEST_F(ScreenHighlightExTest, SpotsGetExactQuadsAndTheCoverIsDisjointAroundThem)
{
    struct SCase
    {
        const char* name;
        std::vector<vec2> centres;
        float coverArea;
    };
    const SCase cases[] = {
        {"three apart", {{200, 300}, {400, 300}, {600, 300}}, 786432.0f - 30000.0f},
        {"two overlapping", {{300, 300}, {350, 300}}, 771432.0f},
        {"none", {}, 786432.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto highlight = MakeEx(c.centres);
        highlight->InvokeHighlight();
        Frame();
        const std::vector<SHighlightRect> quads = Quads(MeshOf(highlight->GetSpotDrawable()));
        ASSERT_GE(quads.size(), c.centres.size());
        std::vector<SHighlightRect> holes(quads.begin(), quads.begin() + long(c.centres.size()));
        std::vector<SHighlightRect> cover(quads.begin() + long(c.centres.size()), quads.end());
        for (size_t i = 0; i < holes.size(); ++i)
        {
            EXPECT_FLOAT_EQ(holes[i].left, c.centres[i].x - 50.0f);
            EXPECT_FLOAT_EQ(holes[i].right, c.centres[i].x + 50.0f);
            EXPECT_FLOAT_EQ(holes[i].top, c.centres[i].y - 50.0f);
            EXPECT_FLOAT_EQ(holes[i].bottom, c.centres[i].y + 50.0f);
        }
        EXPECT_FLOAT_EQ(Area(cover), c.coverArea);
        for (size_t i = 0; i < cover.size(); ++i)
        {
            for (size_t j = i + 1; j < cover.size(); ++j)
                EXPECT_FALSE(Overlap(cover[i], cover[j])) << i << " " << j;
            for (const SHighlightRect& hole : holes)
                EXPECT_FALSE(Overlap(cover[i], hole)) << i;
        }
        if (c.centres.empty())
        {
            EXPECT_EQ(cover.size(), 1u);
        }
    }
}

// The spot picture's parts: each spot's square shows the hole, (0.1, 0.1) to
// (0.9, 0.9); each cover rectangle stretches the picture's dark border from
// (0.05, 0.05) to (0.1, 0.1), corner by corner (top left, top right, bottom
// right, bottom left).
TEST_F(ScreenHighlightExTest, SpotsShowTheHoleAndTheCoverStretchesTheDarkBorder)
{
    auto highlight = MakeEx({{200, 300}, {600, 300}});
    highlight->InvokeHighlight();
    Frame();
    const SGfxMeshArrays mesh = MeshOf(highlight->GetSpotDrawable());
    const std::vector<float>& uv = mesh.coords[0];
    ASSERT_EQ(uv.size(), mesh.positions.size() * 2);
    ASSERT_GT(mesh.positions.size(), 8u) << "two spots and their cover";
    const float hole[4][2] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    const float border[4][2] = {{0.05f, 0.05f}, {0.1f, 0.05f}, {0.1f, 0.1f}, {0.05f, 0.1f}};
    for (size_t vertex = 0; vertex < mesh.positions.size(); ++vertex)
    {
        const float(&want)[2] = vertex < 8 ? hole[vertex % 4] : border[vertex % 4];
        EXPECT_FLOAT_EQ(uv[vertex * 2], want[0]) << "vertex " << vertex;
        EXPECT_FLOAT_EQ(uv[vertex * 2 + 1], want[1]) << "vertex " << vertex;
    }
}

TEST_F(ScreenHighlightExTest, ShownUntilClosedFastForwardStepsAHundredTimes)
{
    auto highlight = MakeEx({{200, 300}});
    Set(*highlight, "Show time", "0");
    const auto steps = OnEvent(highlight, "OnStepForward");
    const auto shown = OnEvent(highlight, "OnShow");
    highlight->InvokeHighlight();
    EXPECT_EQ(m_inventory->holders.count(highlight.get()), 1u);
    Frame(64);
    EXPECT_EQ(shown->firings, 1);
    highlight->FastForward();
    EXPECT_EQ(steps->firings, 100);
    EXPECT_TRUE(highlight->IsHighlightActive());
    EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 200.0f / 255.0f);

    Set(*highlight, "Hide on click", "1");
    highlight->Click(ClickRight, vec2(0, 0));
    EXPECT_EQ(steps->firings, 100);
    highlight->Click(ClickLeft, vec2(0, 0));
    EXPECT_EQ(steps->firings, 101);
    EXPECT_TRUE(highlight->IsFadingOut());
    Frame(64);
    EXPECT_FALSE(highlight->IsHighlightActive());
    EXPECT_TRUE(m_inventory->holders.empty());
}

// An invoke while the highlight fades out is ignored; once "OnHLFinished"
// has fired the highlight can be invoked again.
TEST_F(ScreenHighlightExTest, AnInvokeDuringTheFadeOutIsIgnoredAndOneAfterTheEndStartsAgain)
{
    auto highlight = MakeEx({{200, 300}});
    const auto shown = OnEvent(highlight, "OnShow");
    const auto finished = OnEvent(highlight, "OnHLFinished");
    highlight->InvokeHighlight();
    Frame(64);
    ASSERT_EQ(shown->firings, 1);
    highlight->CloseHighlight();
    Frame(1);
    ASSERT_TRUE(highlight->IsFadingOut());
    highlight->InvokeHighlight();
    EXPECT_TRUE(highlight->IsFadingOut()) << "the invoke is ignored";
    EXPECT_FALSE(highlight->IsFadingIn());
    Frame(64);
    EXPECT_EQ(finished->firings, 1);
    EXPECT_FALSE(highlight->IsHighlightActive());

    highlight->InvokeHighlight();
    EXPECT_TRUE(highlight->IsFadingIn());
    Frame(64);
    EXPECT_EQ(shown->firings, 2);
    EXPECT_EQ(finished->firings, 1);
}

TEST_F(ScreenHighlightExTest, ZeroFadeTimeCompletesEachFadeWithoutNaN)
{
    for (const char* fade : {"0", "-1"})
    {
        SCOPED_TRACE(fade);
        auto highlight = MakeEx({});
        Set(*highlight, "Fade time", fade);
        const auto finished = OnEvent(highlight, "OnHLFinished");
        highlight->InvokeHighlight();
        highlight->Step(0.0f);
        EXPECT_FALSE(std::isnan(highlight->GetCurrentAlpha()));
        EXPECT_FALSE(highlight->IsFadingIn());
        highlight->CloseHighlight();
        highlight->Step(0.0f);
        EXPECT_FALSE(highlight->IsHighlightActive());
        EXPECT_EQ(finished->firings, 1);
        EXPECT_EQ(m_inventory->holders.count(highlight.get()), 0u);
    }
}

// Invoked, the highlight covers the project's screen from its top left
// corner whatever its pivot; without a project it keeps the size it had.
TEST_F(ScreenHighlightExTest, InvokedItCoversTheProjectsScreenElseKeepsItsSize)
{
    struct SCase
    {
        const char* name;
        bool project;
        vec2 want;
    };
    m_project->screen = vec2(1280.0f, 720.0f);
    for (const SCase& c : {SCase{"project", true, {1280.0f, 720.0f}}, SCase{"no project", false, {300.0f, 200.0f}}})
    {
        SCOPED_TRACE(c.name);
        m_scene->SetProject(c.project ? m_project : nullptr);
        auto highlight = MakeEx({});
        highlight->SetWidth(300.0f);
        highlight->SetHeight(200.0f);
        highlight->SetPivot(vec2(30.0f, 20.0f));
        highlight->InvokeHighlight();
        EXPECT_FLOAT_EQ(highlight->GetWidth(), c.want.x);
        EXPECT_FLOAT_EQ(highlight->GetHeight(), c.want.y);
        vec2 corner;
        highlight->LocalToGlobal(corner, vec2(0.0f, 0.0f), true);
        EXPECT_NEAR(corner.x, 0.0f, 0.01f) << "the cover starts at the screen's corner";
        EXPECT_NEAR(corner.y, 0.0f, 0.01f);
        EXPECT_TRUE(highlight->GetVisibleFlag());
    }
    m_scene->SetProject(m_project);
}

// An invoke while the highlight fades in, is shown or fades out changes nothing.
TEST_F(ScreenHighlightExTest, InvokeIsIgnoredWhileItRunsAlsoWhileFadingOut)
{
    auto highlight = MakeEx({{200, 300}});
    Set(*highlight, "Fade time", "1");
    const auto shown = OnEvent(highlight, "OnShow");
    highlight->InvokeHighlight();
    highlight->Step(0.5f);
    highlight->InvokeHighlight();
    EXPECT_TRUE(highlight->IsFadingIn());
    EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 0.5f * 200.0f / 255.0f);
    highlight->Step(0.5f);
    EXPECT_EQ(shown->firings, 1);
    highlight->CloseHighlight();
    highlight->Step(0.25f);
    highlight->InvokeHighlight();
    EXPECT_TRUE(highlight->IsFadingOut());
    EXPECT_FALSE(highlight->IsFadingIn());
    EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 0.75f * 200.0f / 255.0f);
    highlight->Step(1.0f);
    EXPECT_FALSE(highlight->IsHighlightActive());
    EXPECT_EQ(shown->firings, 1);
    EXPECT_TRUE(m_inventory->holders.empty());
}

// A spot's square is "Radius" around its target's global position plus
// "Offset"; a spot whose target is unset or gone sits on (512, 384), its
// offset unused.
TEST_F(ScreenHighlightExTest, ASpotsSquareIsAroundItsTargetPlusOffsetElseMidScreen)
{
    struct SCase
    {
        const char* name;
        const char* target; // "set", "none" or "gone"
        rect want;
    };
    const SCase cases[] = {
        {"on its target", "set", rect(270.0f, 160.0f, 350.0f, 240.0f)},
        {"no target", "none", rect(472.0f, 344.0f, 552.0f, 424.0f)},
        {"target gone", "gone", rect(472.0f, 344.0f, 552.0f, 424.0f)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto highlight = Make<CHighLightEx>(std::string("Ex ") + c.name, "CHighLightEx");
        auto spot = Make<CHighLightSpot>("Spot", "CHighLightSpot", highlight);
        Set(*spot, "Offset", "10:-20");
        Set(*spot, "Radius", "40");
        if (std::string(c.target) != "none")
        {
            auto target = Make<CPanel>("Target", "CPanel");
            target->SetGlobalPosition(vec2(300.0f, 220.0f));
            Refer(*spot, "Target", target);
            if (std::string(c.target) == "gone")
                m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(target));
        }
        const rect square = spot->GetRect();
        EXPECT_FLOAT_EQ(square.left, c.want.left);
        EXPECT_FLOAT_EQ(square.top, c.want.top);
        EXPECT_FLOAT_EQ(square.right, c.want.right);
        EXPECT_FLOAT_EQ(square.bottom, c.want.bottom);
        EXPECT_FLOAT_EQ(spot->GetLeft(), c.want.left);
        EXPECT_FLOAT_EQ(spot->GetBottom(), c.want.bottom);
    }
}

// A spot of radius 0 or less gets a quad of its own but cuts no hole: the
// cover is the whole screen in one piece.
// Spots side by side whose squares all overlap in height cut the cover into
// many rectangles; past 64 spots their corners would pass what the mesh's
// 16-bit indices reach. Only the first 64 spots count, and an error names the
// highlight.
TEST_F(ScreenHighlightExTest, OnlyTheFirstSixtyFourSpotsOpenAHole)
{
    std::vector<vec2> centres;
    for (int i = 0; i < 150; ++i)
        centres.push_back(vec2(3.4f + 6.8f * float(i), 300.0f + 0.04f * float(i)));
    LogCapture log;
    auto highlight = MakeEx(centres, 3.2f);
    EXPECT_EQ(highlight->GetSpots().size(), 64u);
    EXPECT_EQ(log.Count(highlight->GetFullName() + ": 150 objects of class CHighLightSpot"), 1u)
        << testing::PrintToString(log.Lines());
    highlight->InvokeHighlight();
    Frame();
    const SGfxMeshArrays& mesh = MeshOf(highlight->GetSpotDrawable());
    ASSERT_LE(mesh.positions.size(), 65536u);
    for (uint16_t index : mesh.indices)
        ASSERT_LT(size_t(index), mesh.positions.size());
    const std::vector<SHighlightRect> quads = Quads(mesh);
    ASSERT_GE(quads.size(), 64u);
    EXPECT_FLOAT_EQ(quads[63].left, 3.4f + 6.8f * 63.0f - 3.2f) << "the 64th spot's hole";
}

TEST_F(ScreenHighlightExTest, ASpotWithoutRadiusLeavesTheCoverClosed)
{
    for (const float radius : {0.0f, -10.0f})
    {
        SCOPED_TRACE(radius);
        auto highlight = MakeEx({{200, 300}}, radius);
        highlight->InvokeHighlight();
        Frame();
        const std::vector<SHighlightRect> quads = Quads(MeshOf(highlight->GetSpotDrawable()));
        ASSERT_EQ(quads.size(), 2u) << "the spot's quad and one cover rectangle";
        EXPECT_FLOAT_EQ(quads[0].left, 200.0f - radius);
        EXPECT_FLOAT_EQ(quads[0].right, 200.0f + radius);
        EXPECT_FLOAT_EQ(quads[0].top, 300.0f - radius);
        EXPECT_FLOAT_EQ(quads[0].bottom, 300.0f + radius);
        EXPECT_FLOAT_EQ(quads[1].left, 0.0f);
        EXPECT_FLOAT_EQ(quads[1].top, 0.0f);
        EXPECT_FLOAT_EQ(quads[1].right, 1024.0f);
        EXPECT_FLOAT_EQ(quads[1].bottom, 768.0f);
    }
}

// A click (left button or touch) fires "OnStepForward"; only with "Hide on
// click" does it also start the fade-out. Other buttons do nothing.
TEST_F(ScreenHighlightExTest, AClickStepsForwardAndClosesOnlyWithHideOnClick)
{
    struct SCase
    {
        const char* name;
        bool hideOnClick;
        int button;
        int steps;
        bool fadingOut;
    };
    const SCase cases[] = {
        {"left, stays", false, ClickLeft, 1, false},
        {"touch, stays", false, ClickTouch, 1, false},
        {"left, closes", true, ClickLeft, 1, true},
        {"touch, closes", true, ClickTouch, 1, true},
        {"right", true, ClickRight, 0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto highlight = MakeEx({{200, 300}});
        Set(*highlight, "Hide on click", c.hideOnClick ? "1" : "0");
        Set(*highlight, "Fade time", "0.25");
        const auto steps = OnEvent(highlight, "OnStepForward");
        highlight->InvokeHighlight();
        highlight->Step(0.25f);
        ASSERT_TRUE(highlight->IsHighlightActive());
        ASSERT_FALSE(highlight->IsFadingIn());
        highlight->Click(c.button, vec2(10.0f, 10.0f));
        EXPECT_EQ(steps->firings, c.steps);
        EXPECT_EQ(highlight->IsFadingOut(), c.fadingOut);
        EXPECT_TRUE(highlight->IsHighlightActive());
        EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 200.0f / 255.0f);
        highlight->CloseHighlight();
        highlight->Step(0.25f);
        EXPECT_FALSE(highlight->IsHighlightActive());
    }
}

// Shown, the highlight goes under the HUD's highlight parent; once its "Show
// time" has run out it fades out by itself, goes back under the parent it
// was loaded under, takes the logical screen's size at (0, 0) with its pivot
// there, hides and opens the inventory again.
TEST_F(ScreenHighlightExTest, ATimedHighlightEndsByItselfBackUnderItsParent)
{
    const auto hudService = std::make_shared<HighlightParentHUD>();
    hudService->parent = Make<CHierarchyObject2D>("HL parent", "CHierarchyObject2D");
    SetHUDService(hudService);
    auto home = Make<CHierarchyObject2D>("Home", "CHierarchyObject2D");
    home->SetGlobalPosition(vec2(40.0f, 30.0f));
    auto highlight = Make<CHighLightEx>("Timed", "CHighLightEx", home);
    highlight->SetPivot(vec2(5.0f, 5.0f));
    highlight->OnLoad();
    Set(*highlight, "Show time", "0.5");
    Set(*highlight, "Fade time", "0.25");
    const auto shown = OnEvent(highlight, "OnShow");
    const auto finished = OnEvent(highlight, "OnHLFinished");

    highlight->InvokeHighlight();
    EXPECT_EQ(highlight->GetParent(), std::static_pointer_cast<IHierarchyObject>(hudService->parent));
    EXPECT_TRUE(highlight->GetVisibleFlag());
    EXPECT_EQ(m_inventory->holders.count(highlight.get()), 1u);
    highlight->Step(0.25f);
    EXPECT_EQ(shown->firings, 1);
    highlight->Step(0.4f);
    EXPECT_FALSE(highlight->IsFadingOut()) << "0.1 s of its show time are left";
    highlight->Step(0.2f);
    EXPECT_TRUE(highlight->IsFadingOut());
    EXPECT_FLOAT_EQ(highlight->GetCurrentAlpha(), 200.0f / 255.0f) << "the step that ends the show time fades nothing";
    highlight->Step(0.125f);
    EXPECT_TRUE(highlight->IsHighlightActive());
    EXPECT_EQ(finished->firings, 0);
    highlight->Step(0.125f);
    EXPECT_FALSE(highlight->IsHighlightActive());
    EXPECT_EQ(finished->firings, 1);
    EXPECT_EQ(highlight->GetParent(), std::static_pointer_cast<IHierarchyObject>(home));
    EXPECT_FALSE(highlight->GetVisibleFlag());
    EXPECT_TRUE(m_inventory->holders.empty());
    const vec2 base = GetBaseResolution();
    EXPECT_FLOAT_EQ(highlight->GetWidth(), base.x);
    EXPECT_FLOAT_EQ(highlight->GetHeight(), base.y);
    EXPECT_FLOAT_EQ(highlight->GetPivot().x, 0.0f);
    EXPECT_FLOAT_EQ(highlight->GetPivot().y, 0.0f);
    EXPECT_NEAR(highlight->GetGlobalPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(highlight->GetGlobalPosition().y, 0.0f, 0.01f);
    SetHUDService(nullptr);
}

// An extended highlight shows that it runs by being busy; asked whether it is
// active, as a logic object, it answers false, running or not.
TEST_F(ScreenHighlightExTest, ARunningHighlightIsBusyButNoActiveLogicObject)
{
    auto highlight = MakeEx({{200, 300}});
    auto isActive = Make<CCondition>("Active?", "CIsActiveCondition");
    ASSERT_NE(isActive, nullptr);
    Refer(*isActive, "Target", highlight);
    const auto asked = [&] { return std::static_pointer_cast<CLogicObject>(highlight)->IsActive(); };
    EXPECT_FALSE(highlight->IsBusy());
    EXPECT_FALSE(asked());
    EXPECT_FALSE(isActive->Evaluate());
    highlight->InvokeHighlight();
    EXPECT_TRUE(highlight->IsBusy());
    EXPECT_FALSE(asked());
    EXPECT_FALSE(isActive->Evaluate());
}

// ---- Clip window and eye

TEST_F(ScreenHighlightTest, ClipWindowShowsThePartOfThePanelInsideIt)
{
    auto panel = Make<CPanel>("Panel", "CPanel");
    panel->SetGlobalPosition(vec2(150.0f, 50.0f));
    panel->SetWidth(100.0f);
    panel->SetHeight(100.0f);
    auto window = Make<CClipWindow>("Window", "CClipWindow");
    window->SetGlobalPosition(vec2(100.0f, 100.0f));
    window->SetWidth(200.0f);
    window->SetHeight(200.0f);
    Refer(*window, "Panel 1", panel);
    window->OnLoad();
    Frame();
    const auto image = std::dynamic_pointer_cast<CGfxImage2D>(window->GetPanelImage(0));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_FLOAT_EQ(image->GetTransform().GetTranslation().x, 50.0f);
    EXPECT_FLOAT_EQ(image->GetTransform().GetTranslation().y, 0.0f);
    EXPECT_FLOAT_EQ(image->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(image->GetHeight(), 50.0f);
    const vec2* coords = image->GetTextureCoords(); // top left, top right, bottom left, bottom right
    EXPECT_FLOAT_EQ(coords[0].x, 0.0f);
    EXPECT_FLOAT_EQ(coords[0].y, 0.5f);
    EXPECT_FLOAT_EQ(coords[3].x, 1.0f);
    EXPECT_FLOAT_EQ(coords[3].y, 1.0f);
    EXPECT_FALSE(window->GetPanelImage(1) && window->GetPanelImage(1)->IsVisible());

    // Rotated against the window: kept as it was.
    panel->SetGlobalPosition(vec2(500.0f, 500.0f));
    panel->SetRotation(0.5f);
    Frame();
    EXPECT_TRUE(image->IsVisible());
    EXPECT_FLOAT_EQ(image->GetWidth(), 100.0f);
    // Outside: hidden.
    panel->SetRotation(0.0f);
    Frame();
    EXPECT_FALSE(image->IsVisible());
}

// The window cuts in its own rectangle whatever its pivot: a pivot moves the
// window, not the cut within it. Unset panels keep their images hidden, and a
// resize reaches both images at once.
TEST_F(ScreenHighlightTest, ClipWindowCutsInItsRectangleWhateverItsPivot)
{
    auto panel = Make<CPanel>("Panel", "CPanel");
    panel->SetGlobalPosition(vec2(150.0f, 50.0f));
    panel->SetWidth(100.0f);
    panel->SetHeight(100.0f);
    auto window = Make<CClipWindow>("Window", "CClipWindow");
    window->SetWidth(200.0f);
    window->SetHeight(200.0f);
    window->SetPivot(vec2(50.0f, 40.0f));
    window->SetGlobalPosition(vec2(150.0f, 140.0f)); // its rectangle from (100, 100)
    window->OnLoad();
    Frame();
    for (size_t slot = 0; slot < 2; ++slot)
    {
        ASSERT_NE(window->GetPanelImage(slot), nullptr) << slot;
        EXPECT_FALSE(window->GetPanelImage(slot)->IsVisible()) << slot;
    }

    Refer(*window, "Panel 1", panel);
    window->OnLoad();
    Frame();
    const auto image = std::dynamic_pointer_cast<CGfxImage2D>(window->GetPanelImage(0));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsVisible());
    EXPECT_FLOAT_EQ(image->GetTransform().GetTranslation().x, 50.0f);
    EXPECT_FLOAT_EQ(image->GetTransform().GetTranslation().y, 0.0f);
    EXPECT_FLOAT_EQ(image->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(image->GetHeight(), 50.0f);
    const vec2* coords = image->GetTextureCoords();
    EXPECT_FLOAT_EQ(coords[0].x, 0.0f);
    EXPECT_FLOAT_EQ(coords[0].y, 0.5f);
    EXPECT_FLOAT_EQ(coords[3].x, 1.0f);
    EXPECT_FLOAT_EQ(coords[3].y, 1.0f);
    EXPECT_FALSE(window->GetPanelImage(1)->IsVisible());

    window->SetWidth(120.0f);
    EXPECT_FLOAT_EQ(image->GetWidth(), 120.0f);
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<CGfxImage2D>(window->GetPanelImage(1))->GetWidth(), 120.0f);
    Frame(); // cut again: the window now ends at x = 120
    EXPECT_FLOAT_EQ(image->GetWidth(), 70.0f);
    EXPECT_FLOAT_EQ(coords[3].x, 0.7f);
}

// The cut-out keeps the colour of the panel it shows, also when the window's
// own colour is pushed to its drawables.
TEST_F(ScreenHighlightTest, ClipWindowShowsThePanelInThePanelsColour)
{
    auto panel = Make<CPanel>("Panel", "CPanel");
    panel->SetGlobalPosition(vec2(150.0f, 150.0f));
    panel->SetWidth(100.0f);
    panel->SetHeight(100.0f);
    panel->SetColor(color(1.0f, 0.0f, 0.0f, 0.5f));
    auto window = Make<CClipWindow>("Window", "CClipWindow");
    window->SetGlobalPosition(vec2(100.0f, 100.0f));
    window->SetWidth(200.0f);
    window->SetHeight(200.0f);
    window->SetColor(color(0.0f, 1.0f, 0.0f, 1.0f));
    Refer(*window, "Panel 1", panel);
    window->OnLoad();
    Frame();
    const std::shared_ptr<IGfxImage2D> image = window->GetPanelImage(0);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetColor(), panel->GetGlobalColor());
    window->SetColor(color(0.0f, 0.0f, 1.0f, 1.0f));
    Frame();
    EXPECT_EQ(image->GetColor(), panel->GetGlobalColor()) << "after the window's colour changed";
    EXPECT_EQ(window->GetGlobalColor(), color(0.0f, 0.0f, 1.0f, 1.0f));
}

// An edit of "Panel 1" makes and shows its image at once, without a frame;
// set up again without a panel, the image hides.
TEST_F(ScreenHighlightTest, ClipWindowSetsUpAPanelsImageWhenThePanelIsEdited)
{
    auto panel = Make<CPanel>("Panel", "CPanel");
    panel->SetWidth(100.0f);
    panel->SetHeight(100.0f);
    panel->SetTextureName("pupil.png");
    auto window = Make<CClipWindow>("Window", "CClipWindow");
    window->SetWidth(200.0f);
    window->SetHeight(150.0f);
    ASSERT_EQ(window->GetPanelImage(0), nullptr);
    Refer(*window, "Panel 1", panel);
    window->OnPropertyChange(window->GetClassTypeInfo()->FindField("Panel 1", ""));
    const std::shared_ptr<IGfxImage2D> image = window->GetPanelImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetTextureName(), "pupil.png");
    EXPECT_FLOAT_EQ(image->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(image->GetHeight(), 150.0f);
    EXPECT_EQ(window->GetPanelImage(1), nullptr) << "the other slot is left alone";

    window->SetupPanelImage(0, nullptr);
    EXPECT_EQ(window->GetPanelImage(0), image);
    EXPECT_FALSE(image->IsVisible());
}

// A negative "Move Radius" counts as 0: the pupil stays on the eye's centre,
// also with the pointer right on it.
TEST_F(ScreenHighlightTest, EyeWithANegativeRadiusKeepsItsPanelOnItsCentre)
{
    auto pupil = Make<CPanel>("Pupil", "CPanel");
    auto eye = Make<CEyeObject>("Eye", "CEyeObject");
    eye->SetGlobalPosition(vec2(400.0f, 300.0f));
    Refer(*eye, "Eye Panel", pupil);
    Set(*eye, "Move Radius", "-5");
    for (const vec2& pointer : {vec2(400.0f, 300.0f), vec2(500.0f, 300.0f)})
    {
        m_input->pointer = pointer;
        Frame();
        EXPECT_FLOAT_EQ(pupil->GetGlobalPosition().x, 400.0f) << pointer.x;
        EXPECT_FLOAT_EQ(pupil->GetGlobalPosition().y, 300.0f) << pointer.x;
    }
}

TEST_F(ScreenHighlightTest, EyePanelFollowsThePointerWithinItsRadius)
{
    auto pupil = Make<CPanel>("Pupil", "CPanel");
    auto eye = Make<CEyeObject>("Eye", "CEyeObject");
    eye->SetGlobalPosition(vec2(400.0f, 300.0f));
    Refer(*eye, "Eye Panel", pupil);
    struct SCase
    {
        vec2 pointer;
        vec2 expected;
    };
    const SCase cases[] = {
        {{500.0f, 300.0f}, {450.0f, 300.0f}},
        {{400.0f, 350.0f}, {400.0f, 350.0f}},
        {{430.0f, 340.0f}, {430.0f, 340.0f}},
        {{400.0f, 100.0f}, {400.0f, 250.0f}},
    };
    for (const SCase& c : cases)
    {
        m_input->pointer = c.pointer;
        Frame();
        EXPECT_NEAR(pupil->GetGlobalPosition().x, c.expected.x, 1e-4f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(pupil->GetGlobalPosition().y, c.expected.y, 1e-4f) << c.pointer.x << "," << c.pointer.y;
    }
}
} // namespace
