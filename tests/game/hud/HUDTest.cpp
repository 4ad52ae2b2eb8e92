// The HUD's first form: it becomes the instance and the HUD link when it is
// loaded (the last one loaded wins, a destroyed one leaves the other), shows
// cursor-context texts in its label and gives the label back what it held,
// places the label beside the pointer or an anchor and keeps it on the
// screen, and switches its active state.
#include "game/hud/HUD.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "game/hud/HUDClasses.h"
#include "game/services/HUDService.h"
#include "game/services/HiddenObjectService.h"
#include "game/services/ServiceSlot.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "objects/ObjectsClasses.h"
#include "objects/Scenario.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "support/FileSystem.h"
#include "support/TextServices.h"
#include "support/LogCapture.h"
#include "support/NullInput.h"
#include "support/TempDir.h"
#include "widgets/HUDLink.h"
#include "widgets/Label.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace HUDTests
{

using namespace Tarvo;

namespace
{
void RegisterClasses()
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterWidgetClasses();
        RegisterObjectsClasses();
        RegisterHUDClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

// A HUD scene as content writes it: the HUD with its context label (of the
// given class, holding a text of its own) and the touch scenario. The scope
// number keeps the GUIDs of several HUD scenes apart.
std::string HUDScene(int scope, const std::string& labelClass, bool withLabel = true)
{
    const std::string guid = "4300:" + std::to_string(scope) + ":0:0:0:0:0:0:0:";
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" +
                      guid +
                      "1:0\">\n"
                      "    <OBJECT NAME=\"HUD\" CLASSNAME=\"CHUD\" GUID=\"" +
                      guid +
                      "2:0\">\n"
                      "      <SCHEMA>\n";
    if (withLabel)
        xml += "        <PROPERTY NAME=\"Cursor context label\">" + guid + "3:0</PROPERTY>\n";
    xml += "        <PROPERTY NAME=\"Touch Device switcher scenario\">" + guid +
           "4:0</PROPERTY>\n"
           "      </SCHEMA>\n"
           "      <OBJECT NAME=\"Context\" CLASSNAME=\"" +
           labelClass + "\" GUID=\"" + guid +
           "3:0\">\n"
           "        <SCHEMA>\n"
           "          <PROPERTY NAME=\"Caption\">Resting text</PROPERTY>\n"
           "          <PROPERTY NAME=\"Font Name\">ContextFont</PROPERTY>\n"
           "        </SCHEMA>\n"
           "      </OBJECT>\n"
           "      <OBJECT NAME=\"Touch\" CLASSNAME=\"CScenario\" GUID=\"" +
           guid +
           "4:0\"/>\n"
           "    </OBJECT>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
    return xml;
}

// An input whose pointer and window state the test sets.
class PointerInput : public Tarvo::Test::NullInput
{
public:
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    vec2 GetPointerPosition() override { return pointer; }
    bool IsCursorOverWindow() override { return overWindow; }

    CInputPositionsTransformer transformer;
    vec2 pointer;
    bool overWindow = true;
};

class HUDTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClasses();
        m_core = CKelm::CreateCore();
        ASSERT_NE(m_core, nullptr);
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> Load(const std::string& xml, bool editor = false)
    {
        std::shared_ptr<CHierarchy> scene = CHierarchy::Create(editor);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        EXPECT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "hud"), true));
        m_scenes.push_back(scene);
        return scene;
    }
    static std::shared_ptr<CHUD> HUDOf(const std::shared_ptr<CHierarchy>& scene)
    {
        return std::dynamic_pointer_cast<CHUD>(scene->FindObjectByPath("HUD"));
    }
    static std::shared_ptr<CBaseLabel> LabelOf(const std::shared_ptr<CHierarchy>& scene)
    {
        return std::dynamic_pointer_cast<CBaseLabel>(scene->FindObjectByPath("HUD.Context"));
    }

    CKelm* m_core = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
};
} // namespace

TEST_F(HUDTest, TheHUDLoadedLastIsTheInstanceAndDestroyingOneLeavesTheOther)
{
    EXPECT_EQ(CHUD::GetInstance(), nullptr);
    EXPECT_EQ(GetHUDLink(), nullptr);

    const std::shared_ptr<CHierarchy> first = Load(HUDScene(61, "CLabel"));
    const std::shared_ptr<CHUD> hud1 = HUDOf(first);
    ASSERT_NE(hud1, nullptr);
    EXPECT_EQ(CHUD::GetInstance(), hud1);
    EXPECT_EQ(GetHUDLink().get(), static_cast<IHUDLink*>(hud1.get()));
    EXPECT_EQ(GetHUDLink()->GetHUDObject(), hud1);
    EXPECT_EQ(GetHUDLink()->GetTouchDeviceSwitcherScenario(), first->FindObjectByPath("HUD.Touch"));

    const std::shared_ptr<CHierarchy> second = Load(HUDScene(62, "CLabel"));
    const std::shared_ptr<CHUD> hud2 = HUDOf(second);
    ASSERT_NE(hud2, nullptr);
    EXPECT_EQ(CHUD::GetInstance(), hud2) << "a HUD loaded later replaces the first";
    EXPECT_EQ(GetHUDLink().get(), static_cast<IHUDLink*>(hud2.get()));

    first->DestroyObject(std::static_pointer_cast<IHierarchyObject>(hud1));
    EXPECT_EQ(CHUD::GetInstance(), hud2) << "the first HUD's end leaves the second installed";
    EXPECT_EQ(GetHUDLink().get(), static_cast<IHUDLink*>(hud2.get()));

    second->Finalize();
    EXPECT_EQ(CHUD::GetInstance(), nullptr);
    EXPECT_EQ(GetHUDLink(), nullptr);
}

// Loaded, the HUD hides its context label; in an editor's scene it still
// registers but leaves the label as content made it. This HUD names no skip
// button (it plays no minigame), which is no fault: neither load logs one.
TEST_F(HUDTest, ALoadedHUDHidesItsContextLabelExceptInAnEditor)
{
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "game");
        Tarvo::Test::LogCapture log;
        const std::shared_ptr<CHierarchy> scene = Load(HUDScene(editor ? 64 : 63, "CLabel"), editor);
        ASSERT_NE(LabelOf(scene), nullptr);
        EXPECT_EQ(CHUD::GetInstance(), HUDOf(scene));
        EXPECT_EQ(LabelOf(scene)->GetVisibleFlag(), editor);
        EXPECT_EQ(log.Count("Failed to connect trigger 'OnClick' to 'PlayerPushedSkipButton' event"), 0u);
        scene->Finalize();
    }
}

// Through the link, as a switcher or button does on hover: the label shows
// the key, and the hide empties it; a background named by the show replaces
// the label's own only for the show.
TEST_F(HUDTest, TheContextTextShowsInTheLabelAndTheHideEmptiesIt)
{
    const struct
    {
        const char* labelClass;
        bool background;
    } cases[] = {{"CLabel", false}, {"CLabelWithBackground", true}};
    int scope = 65;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.labelClass);
        const std::shared_ptr<CHierarchy> scene = Load(HUDScene(scope++, c.labelClass));
        const std::shared_ptr<CBaseLabel> label = LabelOf(scene);
        ASSERT_NE(label, nullptr);
        const auto withBackground = std::dynamic_pointer_cast<CLabelWithBackground>(label);
        ASSERT_EQ(withBackground != nullptr, c.background);
        if (withBackground)
            withBackground->SetBackgroundTexture("own_bg.png");
        // The label's own text is shown as written (not a key).
        label->SetText("Resting text");
        const std::shared_ptr<IHUDLink> link = GetHUDLink();
        ASSERT_NE(link, nullptr);
        const color red{1.0f, 0.0f, 0.0f, 1.0f};

        link->ShowCursorContextText("", red, "hover_bg.png");
        EXPECT_EQ(label->GetText(), "Resting text") << "an empty text changes nothing";
        EXPECT_FALSE(label->GetVisibleFlag());
        if (withBackground)
        {
            EXPECT_EQ(withBackground->GetBackgroundTexture(), "own_bg.png");
        }

        link->ShowCursorContextText("TXT_OPEN_DOOR", red, "hover_bg.png");
        EXPECT_EQ(label->GetText(), "TXT_OPEN_DOOR");
        EXPECT_TRUE(label->IsTranslated());
        EXPECT_TRUE(label->GetVisibleFlag());
        EXPECT_FALSE(label->AcceptsInput()) << "the label never takes the pointer's input";
        EXPECT_TRUE(HUDOf(scene)->IsCursorContextShown());
        if (withBackground)
        {
            EXPECT_EQ(withBackground->GetBackgroundTexture(), "hover_bg.png");
        }
        // Moving straight onto another object: a second show, then one hide.
        link->ShowCursorContextText("TXT_GO_BACK", red, "other_bg.png");
        EXPECT_EQ(label->GetText(), "TXT_GO_BACK");

        link->HideCursorContextText();
        EXPECT_FALSE(label->GetVisibleFlag());
        EXPECT_FALSE(HUDOf(scene)->IsCursorContextShown());
        EXPECT_EQ(label->GetText(), "") << "the hidden label holds no text";
        if (withBackground)
        {
            EXPECT_EQ(withBackground->GetBackgroundTexture(), "own_bg.png");
            withBackground->SetBackgroundTexture("changed_bg.png");
        }
        label->SetText("Changed meanwhile");
        link->HideCursorContextText();
        EXPECT_EQ(label->GetText(), "") << "every hide empties the label";
        if (withBackground)
        {
            EXPECT_EQ(withBackground->GetBackgroundTexture(), "changed_bg.png");
        }
        scene->Finalize();
    }
}

// The game's HUD service hands the context text's owner to the loaded HUD,
// which holds it weakly: an owner that is gone is no owner.
TEST_F(HUDTest, TheContextTextsOwnerIsHeldWeakly)
{
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(75, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    ASSERT_NE(hud, nullptr);
    auto owner = std::make_shared<CHierarchyObject>();
    GetHUDService().SetCursorContextOwner(owner);
    EXPECT_EQ(hud->GetCursorContextOwner(), owner);
    GetHUDService().SetCursorContextOwner(nullptr);
    EXPECT_EQ(hud->GetCursorContextOwner(), nullptr);
    GetHUDService().SetCursorContextOwner(owner);
    owner.reset();
    EXPECT_EQ(hud->GetCursorContextOwner(), nullptr);
}

TEST_F(HUDTest, WithoutAContextLabelTheShowIsAnErrorAndTheFontIsNotKnown)
{
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(67, "CLabel", false));
    const std::shared_ptr<IHUDLink> link = GetHUDLink();
    ASSERT_NE(link, nullptr);
    std::string font = "unchanged";
    EXPECT_FALSE(link->GetCursorContextFontName(font));
    EXPECT_EQ(font, "unchanged");
    Tarvo::Test::LogCapture log;
    link->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
    EXPECT_TRUE(log.Contains("Failed to get CursorContext Label!"));
    EXPECT_EQ(LabelOf(scene)->GetText(), "Resting text");
    link->HideCursorContextText(); // nothing to hide

    const std::shared_ptr<CHierarchy> withLabel = Load(HUDScene(68, "CLabel"));
    EXPECT_TRUE(GetHUDLink()->GetCursorContextFontName(font));
    EXPECT_EQ(font, "ContextFont");
}

// Deactivated, the HUD takes no input and says so to the switchers.
TEST_F(HUDTest, TheActiveStateSwitchesInputAndIsWhatTheLinkReports)
{
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(69, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    ASSERT_NE(hud, nullptr);
    const std::shared_ptr<IHUDLink> link = GetHUDLink();
    EXPECT_TRUE(link->IsInteractive());
    Tarvo::Test::LogCapture log;
    hud->SetActive(false);
    EXPECT_FALSE(link->IsInteractive());
    EXPECT_FALSE(hud->AcceptsInput());
    EXPECT_FALSE(hud->IsEnabled());
    EXPECT_TRUE(log.Contains("Hud is NOT active."));
    hud->SetActive(true);
    EXPECT_TRUE(link->IsInteractive());
    EXPECT_TRUE(log.Contains("Hud is active."));
    // A disabled HUD that still takes input is not interactive either.
    hud->SetEnabled(false);
    EXPECT_FALSE(link->IsInteractive());
}

// The label's place beside the cursor image or the anchor, and the screen
// edges: label 100 x 20, screen 1024 x 768, cursor and anchor 32 / 64 wide.
TEST(HUDPlacementTest, TheLabelStandsBesideThePointerOrAnchorAndStaysOnTheScreen)
{
    const auto cursorAt = [](float px, float py)
    {
        CHUD::SContextPlacement p;
        p.labelSize = vec2(100.0f, 20.0f);
        p.screenSize = vec2(1024.0f, 768.0f);
        p.pointer = vec2(px, py);
        p.cursorSize = vec2(32.0f, 32.0f);
        p.cursorHotSpot = vec2(0.0f, 0.0f);
        return p;
    };
    const auto anchorAt = [](float ax, bool leftHanded)
    {
        CHUD::SContextPlacement p;
        p.labelSize = vec2(100.0f, 20.0f);
        p.screenSize = vec2(1024.0f, 768.0f);
        p.hasAnchor = true;
        p.anchorPosition = vec2(ax, 300.0f);
        p.anchorSize = vec2(64.0f, 40.0f);
        p.leftHanded = leftHanded;
        return p;
    };
    CHUD::SContextPlacement hotSpot = cursorAt(500.0f, 400.0f);
    hotSpot.cursorHotSpot = vec2(4.0f, 6.0f);
    hotSpot.hintOffset = vec2(-3.0f, 5.0f);
    CHUD::SContextPlacement low = cursorAt(500.0f, 760.0f);
    low.labelPivotY = 5.0f;
    const struct
    {
        const char* name;
        CHUD::SContextPlacement placement;
        vec2 expected;
    } cases[] = {
        // x = px - hx + ox - (lw + ew/2), y = py - hy + oy + (eh/2 - lh).
        {"left of the cursor", cursorAt(500.0f, 400.0f), vec2(384.0f, 396.0f)},
        {"hot spot and hint offset", hotSpot,
         vec2(500.0f - 4.0f - 3.0f - 116.0f, 400.0f - 6.0f + 5.0f - 4.0f)},
        // x 950 first (pointer at 1066): past the right edge, 950 - 10 - 132.
        {"right edge", cursorAt(1066.0f, 400.0f), vec2(808.0f, 396.0f)},
        // x -20 first (pointer at 96): to the other side, -20 + 10 + 32 + 100.
        {"left edge", cursorAt(96.0f, 400.0f), vec2(122.0f, 396.0f)},
        {"lower edge, pulled up to H - lh + pivot", low, vec2(384.0f, 768.0f - 20.0f + 5.0f)},
        {"above the top stays", cursorAt(500.0f, -50.0f), vec2(384.0f, -54.0f)},
        // y = anchor y + eh - lh/2 = 330.
        {"left-handed, anchor near the right edge", anchorAt(900.0f, true), vec2(790.0f, 330.0f)},
        {"right-handed, anchor near the left edge", anchorAt(50.0f, false), vec2(124.0f, 330.0f)},
        {"right-handed, anchor in the middle", anchorAt(500.0f, false), vec2(400.0f, 330.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const vec2 placed = CHUD::PlaceCursorContextLabel(c.placement);
        EXPECT_FLOAT_EQ(placed.x, c.expected.x);
        EXPECT_FLOAT_EQ(placed.y, c.expected.y);
    }
}

// While shown, the label follows the pointer every frame; outside the window
// it is hidden, and it comes back with the pointer without a new show.
TEST_F(HUDTest, TheShownLabelFollowsThePointerAndHidesOutsideTheWindow)
{
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(70, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    const std::shared_ptr<CBaseLabel> label = LabelOf(scene);
    ASSERT_TRUE(hud && label);
    const auto where = [&]
    {
        vec2 position;
        EXPECT_TRUE(label->QueryGlobalPosition(position));
        return position;
    };
    input->pointer = vec2(500.0f, 400.0f);
    hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
    const vec2 first = where();
    input->pointer = vec2(530.0f, 380.0f);
    hud->Update(1.0f / 64.0f);
    const vec2 moved = where();
    EXPECT_FLOAT_EQ(moved.x - first.x, 30.0f);
    EXPECT_FLOAT_EQ(moved.y - first.y, -20.0f);
    EXPECT_LT(moved.x, 530.0f) << "the label stands left of the pointer";

    input->overWindow = false;
    hud->Update(1.0f / 64.0f);
    EXPECT_FALSE(label->GetVisibleFlag());
    EXPECT_TRUE(hud->IsCursorContextShown());
    input->overWindow = true;
    hud->Update(1.0f / 64.0f);
    EXPECT_TRUE(label->GetVisibleFlag());

    hud->HideCursorContextText();
    input->pointer = vec2(100.0f, 100.0f);
    hud->Update(1.0f / 64.0f);
    EXPECT_FALSE(label->GetVisibleFlag()) << "a hidden label stays hidden";
    EXPECT_FLOAT_EQ(where().x, moved.x);
}

// Records where the context label stood at each start check of the
// hidden-object runs.
class StartCheckRecorder : public IHiddenObjectService
{
public:
    void CheckAutoStartAll() override
    {
        ++checks;
        if (label)
        {
            EXPECT_TRUE(label->QueryGlobalPosition(labelAt));
        }
    }
    std::shared_ptr<CBaseLabel> label;
    int checks = 0;
    vec2 labelAt;
};

// Each frame the HUD first places its shown context label, then starts the
// hidden-object runs that are due: they find the label where this frame put
// it. In an editor's scene the frame does neither.
TEST_F(HUDTest, TheFramePlacesTheLabelBeforeTheDueRunsStart)
{
    const bool hadAnswers = ServiceSlotOf<IHiddenObjectService>().IsInstalled();
    const auto recorder = std::make_shared<StartCheckRecorder>();
    SetHiddenObjectService(recorder);
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "game");
        const std::shared_ptr<CHierarchy> scene = Load(HUDScene(editor ? 77 : 76, "CLabel"), editor);
        const std::shared_ptr<CHUD> hud = HUDOf(scene);
        const std::shared_ptr<CBaseLabel> label = LabelOf(scene);
        ASSERT_TRUE(hud && label);
        recorder->label = label;
        recorder->checks = 0;
        input->pointer = vec2(500.0f, 400.0f);
        hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
        vec2 shown;
        ASSERT_TRUE(label->QueryGlobalPosition(shown));
        input->pointer = vec2(530.0f, 400.0f);
        hud->Update(1.0f / 64.0f);
        vec2 after;
        ASSERT_TRUE(label->QueryGlobalPosition(after));
        if (editor)
        {
            EXPECT_EQ(recorder->checks, 0);
            EXPECT_FLOAT_EQ(after.x, shown.x) << "the editor's frame leaves the label";
        }
        else
        {
            EXPECT_EQ(recorder->checks, 1);
            EXPECT_FLOAT_EQ(after.x - shown.x, 30.0f);
            EXPECT_FLOAT_EQ(recorder->labelAt.x, after.x) << "the runs start after the label's placing";
        }
        recorder->label.reset();
        scene->Finalize();
    }
    SetHiddenObjectService(nullptr);
    // The game's own answers again for the tests that follow.
    if (hadAnswers)
        CKelm::RegisterEngineClasses();
}

// While the pointer rests, a change made by someone else to the label or the
// HUD still brings the label back beside the pointer on the next frame, as
// far from it as the label's new size asks.
// The HUD tests with the label's font there (DejaVu Sans, Debian package
// fonts-dejavu-core), so that the label lays its text out as in the game.
class HUDWithFontTest : public HUDTest
{
protected:
    void SetUp() override
    {
        HUDTest::SetUp();
        if (!std::filesystem::exists(Tarvo::Test::kDejaVuSansFile))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        Tarvo::Test::StartTextServices(m_dir.Path(), "ContextFont", 16, m_fileSystem, m_renderer);
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        Tarvo::Test::StopTextServices(m_fileSystem, m_renderer);
        HUDTest::TearDown();
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
};

TEST_F(HUDWithFontTest, WhileThePointerRestsAChangedLabelIsPlacedAgain)
{
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    struct SCase
    {
        const char* what;
        std::function<void(CHUD&, CBaseLabel&)> change;
        vec2 shift;  // from the resting place, in label widths and heights
        vec2 pixels; // and in pixels
    };
    const std::vector<SCase> cases = {
        {"label moved away", [](CHUD&, CBaseLabel& label) { label.SetGlobalPosition(vec2(3.0f, 4.0f)); },
         vec2(0.0f, 0.0f), vec2(0.0f, 0.0f)},
        {"HUD moved", [](CHUD& hud, CBaseLabel&) { hud.SetPosition(hud.GetPosition() + vec2(50.0f, 30.0f)); },
         vec2(0.0f, 0.0f), vec2(0.0f, 0.0f)},
        {"label widened", [](CHUD&, CBaseLabel& label) { label.SetWidth(label.GetWidth() * 2.0f); },
         vec2(-1.0f, 0.0f), vec2(0.0f, 0.0f)},
        {"label scaled", [](CHUD&, CBaseLabel& label) { label.SetScale(vec2(2.0f, 2.0f)); }, vec2(-1.0f, -1.0f),
         vec2(0.0f, 0.0f)},
        {"label hidden", [](CHUD&, CBaseLabel& label) { label.Hide(); }, vec2(0.0f, 0.0f), vec2(0.0f, 0.0f)},
        {"pointer moved", [&](CHUD&, CBaseLabel&) { input->pointer = vec2(530.0f, 380.0f); }, vec2(0.0f, 0.0f),
         vec2(30.0f, -20.0f)},
    };
    int scope = 80;
    for (const SCase& c : cases)
    {
        const std::shared_ptr<CHierarchy> scene = Load(HUDScene(scope++, "CLabel"));
        const std::shared_ptr<CHUD> hud = HUDOf(scene);
        const std::shared_ptr<CBaseLabel> label = LabelOf(scene);
        ASSERT_TRUE(hud && label) << c.what;
        ASSERT_TRUE(m_renderer->FindFont(label->GetFontName())) << c.what;
        input->pointer = vec2(500.0f, 400.0f);
        hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
        hud->Update(1.0f / 64.0f);
        hud->Update(1.0f / 64.0f);
        const vec2 rest = label->GetGlobalPosition();
        const vec2 size(label->GetWidth(), label->GetHeight());
        EXPECT_FLOAT_EQ(rest.x, 500.0f - size.x) << c.what;

        c.change(*hud, *label);
        hud->Update(1.0f / 64.0f);
        const vec2 place = label->GetGlobalPosition();
        EXPECT_NEAR(place.x, rest.x + c.shift.x * size.x + c.pixels.x, 1e-3f) << c.what;
        EXPECT_NEAR(place.y, rest.y + c.shift.y * size.y + c.pixels.y, 1e-3f) << c.what;
        EXPECT_TRUE(label->GetVisibleFlag()) << c.what;
        hud->Update(1.0f / 64.0f);
        EXPECT_EQ(label->GetGlobalPosition(), place) << c.what << ": the label rests there";
        scene->Finalize();
    }
}

// A project that tells the screen size.
class ScreenProject : public IHierarchyProject
{
public:
    explicit ScreenProject(vec2 size) : m_size(size) {}
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool GetScreenSize(float& width, float& height) const override
    {
        width = m_size.x;
        height = m_size.y;
        return true;
    }

private:
    vec2 m_size;
};

// The label placed each frame is the one the field names now: a field
// pointed at another label while the text is shown moves that label, and the
// first stays where it was.
TEST_F(HUDTest, TheFieldPointedAtAnotherLabelWhileShownMovesThatLabel)
{
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(72, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    const std::shared_ptr<CBaseLabel> first = LabelOf(scene);
    ASSERT_TRUE(hud && first);
    const auto second = std::dynamic_pointer_cast<CBaseLabel>(scene->CreateObject("Other", "CLabel", hud));
    ASSERT_NE(second, nullptr);
    input->pointer = vec2(500.0f, 400.0f);
    hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
    hud->Update(1.0f / 64.0f);
    const vec2 firstPlace = first->GetGlobalPosition();
    const vec2 secondBefore = second->GetGlobalPosition();

    ASSERT_TRUE(SetPropertyValue(*hud, "Cursor context label",
                                 reference_ptr<CBaseLabel>(second->GetGUID()).GetGuidText()));
    input->pointer = vec2(560.0f, 300.0f);
    hud->Update(1.0f / 64.0f);
    EXPECT_EQ(first->GetGlobalPosition(), firstPlace) << "the label the field no longer names stays";
    const vec2 moved = second->GetGlobalPosition();
    EXPECT_NE(moved, secondBefore);
    EXPECT_FLOAT_EQ(moved.y - firstPlace.y, -100.0f - (second->GetHeight() - first->GetHeight()))
        << "the named label stands beside the pointer as the first did";
}

// A label destroyed while its text is shown is not reached again: the next
// frames report it and change nothing.
TEST_F(HUDTest, AContextLabelDestroyedWhileShownIsReportedEachFrame)
{
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    const std::shared_ptr<CHierarchy> scene = Load(HUDScene(73, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    ASSERT_TRUE(hud && LabelOf(scene));
    input->pointer = vec2(500.0f, 400.0f);
    hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
    hud->Update(1.0f / 64.0f);
    scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(LabelOf(scene)));
    ASSERT_EQ(LabelOf(scene), nullptr);
    Tarvo::Test::LogCapture log;
    input->pointer = vec2(520.0f, 410.0f);
    hud->Update(1.0f / 64.0f);
    hud->Update(1.0f / 64.0f);
    EXPECT_EQ(log.Count("Failed to get CursorContext Label!"), 2u);
}

// The screen the label is kept on is the project's; without a project (or
// once it is gone) the default screen of 1024 x 768.
TEST_F(HUDTest, TheLabelIsKeptOnTheProjectScreenAndOnTheDefaultOneWithoutIt)
{
    const auto input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = input;
    auto project = std::make_shared<ScreenProject>(vec2(800.0f, 600.0f));
    std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    scene->SetProject(project);
    m_scenes.push_back(scene);
    const std::string xml = HUDScene(74, "CLabel");
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "hud"), true));
    const std::shared_ptr<CHUD> hud = HUDOf(scene);
    const std::shared_ptr<CBaseLabel> label = LabelOf(scene);
    ASSERT_TRUE(hud && label);
    label->SetWidth(100.0f);
    // Past the project's right edge, inside the default screen.
    input->pointer = vec2(900.0f, 300.0f);
    hud->ShowCursorContextText("TXT_OPEN_DOOR", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
    const float width = label->GetWidth();
    ASSERT_GT(width, 0.0f);
    hud->Update(1.0f / 64.0f);
    EXPECT_FLOAT_EQ(label->GetGlobalPosition().x, 900.0f - 10.0f - 2.0f * width) << "moved left of the edge";

    project.reset(); // the project ends
    input->pointer = vec2(901.0f, 300.0f);
    hud->Update(1.0f / 64.0f);
    EXPECT_FLOAT_EQ(label->GetGlobalPosition().x, 901.0f - width) << "the default screen holds it";
}

// The switch moves the HUD into each location it enters and then ends the
// scene the HUD came from: the HUD stays installed until it ends itself.
TEST_F(HUDTest, AHUDMovedIntoAnotherSceneStaysInstalledWhenItsFormerSceneEnds)
{
    const std::shared_ptr<CHierarchy> hudScene = Load(HUDScene(71, "CLabel"));
    const std::shared_ptr<CHUD> hud = HUDOf(hudScene);
    ASSERT_NE(hud, nullptr);
    const std::shared_ptr<CHierarchy> location = CHierarchy::Create(false);
    m_scenes.push_back(location);
    ASSERT_TRUE(
        hudScene->MoveObject(std::static_pointer_cast<IHierarchyObject>(hud), location->GetRoot(), false));
    hudScene->Finalize();
    EXPECT_EQ(CHUD::GetInstance(), hud);
    EXPECT_EQ(GetHUDLink().get(), static_cast<IHUDLink*>(hud.get()));
    location->Finalize();
    EXPECT_EQ(CHUD::GetInstance(), nullptr);
    EXPECT_EQ(GetHUDLink(), nullptr);
}
} // namespace HUDTests
