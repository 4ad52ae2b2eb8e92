// The splash screen plays the "splashscreen" pictures of a game.json fixture
// in a scene loaded from content, stepped in frames of 1/64 s through the
// hierarchy's update and render passes, with clicks delivered by the widgets
// input manager. The expected frames are summed by hand from the fixture's
// times: the hold counts from the update in which the fade-in ends, so a
// picture lasts in + hold + out seconds of frames less one, and a fade of 0
// (the minimum fade) takes one frame.
#include "ScenarioTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "io/Json.h"
#include "io/MemoryStream.h"
#include "objects/SplashScreen.h"
#include "scene/HierarchyHost.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"
#include "widgets/WidgetsInputManager.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
// Three pictures: the first not skippable, the second with an "in" that is no
// number (0: its fade-in takes one frame), the third skippable through "TRUE".
//   picture 0: 16 + 32 + 16 - 1 = 63 frames  (frames 1..63)
//   picture 1:  1 + 32 + 16 - 1 = 48 frames  (frames 64..111)
//   picture 2: 32 + 64 + 32 - 1 = 127 frames (frames 112..238)
// (each begins in the update in which the one before it ends)
const char* const kGameJson = R"json({
  "title": "Fixture",
  "splashscreen": [
    {"image": "logo.png", "in": "0.25", "hold": "0.5", "out": "0.25", "skippable": "0", "background": "1:0:0"},
    {"image": "legal.png", "in": "soon", "hold": "0.5", "out": "0.25", "background": "0:0:1:0.5"},
    {"in": "0.5", "hold": "1", "out": "0.5", "skippable": "TRUE"}
  ]
})json";
constexpr int kEndFrame = 238;

const char* const kScene = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4200:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Splash" CLASSNAME="CSplashScreen" GUID="4200:1:1:1:1:1:1:1:1:1:2">
      <SCHEMA>
        <PROPERTY NAME="Width">200</PROPERTY>
        <PROPERTY NAME="Height">100</PROPERTY>
      </SCHEMA>
      <OBJECT NAME="OnEnd_Note" CLASSNAME="CNoteAction" GUID="4200:1:1:1:1:1:1:1:1:1:3"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml";

// The engine's host with the pointer gate open: the clicks are given to the
// widgets input manager directly, so no input source knows where the pointer is.
class PointerInsideHost : public IHierarchyHost
{
public:
    explicit PointerInsideHost(IHierarchyHost* inner) : m_inner(inner) {}
    bool HasRenderer() override { return m_inner != nullptr && m_inner->HasRenderer(); }
    void SetNextDrawId(int id) override { m_inner->SetNextDrawId(id); }
    void RenderFrame() override { m_inner->RenderFrame(); }
    int32_t TakeDrawCount() override { return m_inner->TakeDrawCount(); }
    bool WasPointerLastInside() override { return true; }
    bool IsSystemCursorDrawn() override { return m_inner != nullptr && m_inner->IsSystemCursorDrawn(); }
    void ResetInput(bool keepModifiers) override
    {
        if (m_inner != nullptr)
            m_inner->ResetInput(keepModifiers);
    }

private:
    IHierarchyHost* m_inner;
};

std::shared_ptr<CJSONManager> JsonOf(const std::string& text)
{
    auto json = CJSONManager::CreateEmpty();
    CJSONParser parser;
    json->AddDocument(parser.ParseDocument(text.data(), text.size()));
    return json;
}

class SplashScreenTest : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        // The first picture is known to the renderer; the second is missing.
        const std::vector<uint32_t> logo(16, 0xFF2040C0u);
        ASSERT_TRUE(m_renderer->LoadImage("logo.png", logo.data(), 4, 4));
        m_input = CNewInput::Create([this] { return m_now; });
        m_manager = InstallWidgetsInputManager(m_input);
        CKelm::GetServiceSlots().input = m_input;
        m_manager->SetRoot(scene);
        m_previousHost = HierarchyHost::Get();
        m_host = std::make_unique<PointerInsideHost>(m_previousHost);
        HierarchyHost::Set(m_host.get());
    }
    void TearDown() override
    {
        if (scene && scene->IsAlive())
            scene->Finalize();
        m_manager.reset();
        m_input.reset();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        ScenarioFixture::TearDown();
        HierarchyHost::Set(m_previousHost);
    }

    // Loads the scene with game.json of the text; the splash screen of it.
    std::shared_ptr<CSplashScreen> Load(const std::string& gameJson)
    {
        CKelm::GetServiceSlots().jsonManager = JsonOf(gameJson);
        const std::string content = kScene;
        std::vector<uint8_t> bytes(content.begin(), content.end());
        EXPECT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "splash"), true));
        m_note = std::dynamic_pointer_cast<CNoteAction>(scene->FindObjectByPath("Scene.Splash.OnEnd_Note"));
        EXPECT_NE(m_note, nullptr);
        return std::dynamic_pointer_cast<CSplashScreen>(scene->FindObjectByPath("Scene.Splash"));
    }

    // One frame as the game runs it: update, then the render pass.
    void Frame()
    {
        ++ScenarioFrame();
        m_now += 16;
        scene->Update(kFrame);
        scene->Render();
    }

    // A left click at the point, as the widgets input delivers one.
    void Click(const vec2& point)
    {
        m_manager->OnPointerMove(point, 0);
        m_manager->OnPointerDown(point, 0, 0);
        m_manager->OnPointerUp(point, 0, 0);
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<IInput> m_input;
    std::shared_ptr<IWidgetsInputManager> m_manager;
    std::shared_ptr<CNoteAction> m_note;
    IHierarchyHost* m_previousHost = nullptr;
    std::unique_ptr<PointerInsideHost> m_host;
    uint32_t m_now = 1000;
};

TEST_F(SplashScreenTest, TheFixtureIsReadWithDefaultsConversionsAndLoggedBadValues)
{
    LogCapture log;
    auto splash = Load(kGameJson);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(log.Contains("Found 3 splashscreens in game.json configuration file."));
    const std::vector<SplashScreenEntry>& entries = splash->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fadeIn, 0.25f);
    EXPECT_EQ(entries[0].hold, 0.5f);
    EXPECT_FALSE(entries[0].skippable);
    EXPECT_EQ(entries[0].background, color(1, 0, 0, 1)) << "alpha 1 when left out";
    EXPECT_EQ(entries[0].image, "logo.png");
    EXPECT_EQ(entries[1].fadeIn, 0.0f);
    EXPECT_TRUE(entries[1].skippable) << "the default";
    EXPECT_EQ(entries[1].background, color(0, 0, 1, 0.5f));
    EXPECT_TRUE(entries[2].skippable);
    EXPECT_EQ(entries[2].image, "");
    EXPECT_EQ(entries[2].background, color(0, 0, 0, 1)) << "the default";
    EXPECT_EQ(log.Count("game.json"), 2u) << "the count, and the one bad time";
    EXPECT_TRUE(log.Contains("game.json: splash screen 1: \"in\" is \"soon\""));
}

TEST_F(SplashScreenTest, ValuesConvertAsTheTableSays)
{
    auto splash = Load("{}");
    ASSERT_NE(splash, nullptr);
    struct Case
    {
        const char* member;
        const char* text;
        float in;
        float hold;
        color background;
        bool skippable;
        bool warned;
    };
    const color black(0, 0, 0, 1);
    const Case cases[] = {
        {"in", "2", 2.0f, 1.0f, black, true, false},
        {"in", " 1.5e0 ", 1.5f, 1.0f, black, true, false},
        {"in", "abc", 0.0f, 1.0f, black, true, true},
        {"in", "3 seconds", 3.0f, 1.0f, black, true, true}, // read as far as the number goes
        {"hold", "0.25s", 0.5f, 0.25f, black, true, true},
        {"in", "s3", 0.0f, 1.0f, black, true, true},
        {"in", "-1", 0.0f, 1.0f, black, true, true},
        {"in", "1e39", 0.0f, 1.0f, black, true, true}, // beyond a float: would never end
        {"hold", "0", 0.5f, 0.0f, black, true, false},
        {"background", "1:1:1", 0.5f, 1.0f, color(1, 1, 1, 1), true, false},
        {"background", "0.5:0.25:0:0", 0.5f, 1.0f, color(0.5f, 0.25f, 0, 0), true, false},
        {"background", "red", 0.5f, 1.0f, color(0, 0, 0, 0), true, true},
        {"skippable", "TRUE", 0.5f, 1.0f, black, true, false},
        {"skippable", "1", 0.5f, 1.0f, black, true, false},
        {"skippable", "false", 0.5f, 1.0f, black, false, false},
        {"skippable", "0", 0.5f, 1.0f, black, false, false},
        {"skippable", "yes", 0.5f, 1.0f, black, false, true},
        {"image", "", 0.5f, 1.0f, black, true, false}, // empty: the default
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.member) + "=" + c.text);
        LogCapture log;
        auto json = JsonOf(std::string(R"({"splashscreen": [{")") + c.member + "\": \"" + c.text + "\"}]}");
        splash->ParseSplashScreens(json.get());
        ASSERT_EQ(splash->GetEntries().size(), 1u);
        const SplashScreenEntry& entry = splash->GetEntries()[0];
        EXPECT_EQ(entry.fadeIn, c.in);
        EXPECT_EQ(entry.fadeOut, 0.5f);
        EXPECT_EQ(entry.hold, c.hold);
        EXPECT_EQ(entry.background, c.background);
        EXPECT_EQ(entry.skippable, c.skippable);
        EXPECT_EQ(log.Count("game.json: splash screen 0"), c.warned ? 1u : 0u);
    }
    // Far more entries than any opening: only the first 256 are kept.
    std::string many = R"({"splashscreen": [)";
    for (int i = 0; i < 1000; ++i)
        many += R"({"hold": "1"},)";
    many += "{}]}";
    LogCapture log;
    splash->ParseSplashScreens(JsonOf(many).get());
    EXPECT_EQ(splash->GetEntries().size(), 256u);
    EXPECT_TRUE(log.Contains("Found 1001 splashscreens"));
    EXPECT_TRUE(log.Contains("game.json: 1001 splash screens; only the first 256 are shown."));
}

// "OnEnd" fires once, at the summed time; clicks through the widgets input cut
// only skippable pictures, and only while they are held (a fading widget is
// disabled and gets no clicks).
TEST_F(SplashScreenTest, OnEndFiresOnceAtTheSummedTimeAndClicksCutOnlySkippablePictures)
{
    struct Case
    {
        const char* name;
        std::vector<int> clickFrames;
        std::vector<int> starts; // the frames in which pictures 1 and 2 begin
        int endFrame;
    };
    const Case cases[] = {
        {"no clicks", {}, {63, 111}, kEndFrame},
        {"picture 0 is not skippable", {20, 30, 40}, {63, 111}, kEndFrame},
        {"fades take no clicks", {8, 56, 100, 130}, {63, 111}, kEndFrame},
        // Input comes before the frame's update, as in the game: a held
        // picture clicked before frame f leaves in that frame's update, and
        // the next one starts there; picture 2 then runs whole.
        {"picture 1 cut in its hold", {70}, {63, 70}, 70 + 127},
        {"every hold clicked", {30, 70, 120}, {63, 70}, 120},
        {"picture 2 cut in its hold", {150}, {63, 111}, 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto splash = Load(kGameJson);
        ASSERT_NE(splash, nullptr);
        ScenarioFrame() = 0;
        TakeJournal();
        scene->EnterLocation();
        std::vector<int> starts;
        unsigned index = splash->GetCurrentIndex();
        for (int frame = 1; frame <= 300; ++frame)
        {
            if (std::find(c.clickFrames.begin(), c.clickFrames.end(), frame) != c.clickFrames.end())
                Click(vec2(50, 50));
            Frame();
            if (splash->GetCurrentIndex() != index && splash->GetCurrentIndex() < 3)
                starts.push_back(frame);
            index = splash->GetCurrentIndex();
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(m_note->firings, 1);
        EXPECT_EQ(m_note->lastFrame, c.endFrame);
        EXPECT_FALSE(splash->IsPlaying());
        EXPECT_FALSE(splash->GetImageDrawable()->IsVisible());
        EXPECT_FALSE(splash->GetBackgroundDrawable()->IsVisible());
        scene->LeaveLocation();
        scene->Finalize();
        scene = CreateHierarchy(false);
        m_manager->SetRoot(scene);
    }
}

// A click that does reach a fading picture: a fade-in completes and the
// picture leaves at once; a fade-out completes. Not for a picture that is not
// skippable.
TEST_F(SplashScreenTest, AClickDuringAFadeOfASkippablePictureCompletesIt)
{
    auto splash = Load(kGameJson);
    ASSERT_NE(splash, nullptr);
    scene->EnterLocation();
    for (int frame = 1; frame <= 8; ++frame)
        Frame();
    splash->Click(ClickLeft, vec2(50, 50));
    EXPECT_TRUE(splash->IsFadingIn()) << "picture 0 is not skippable";
    EXPECT_EQ(splash->GetColor().a, 0.5f);
    while (ScenarioFrame() < 120)
        Frame();
    ASSERT_EQ(splash->GetCurrentIndex(), 2u);
    ASSERT_TRUE(splash->IsFadingIn());
    splash->Click(ClickLeft, vec2(50, 50));
    EXPECT_EQ(splash->GetColor().a, 1.0f) << "the fade-in completed";
    EXPECT_FALSE(splash->IsHolding());
    EXPECT_TRUE(splash->IsFading()) << "and the picture fades out at once";
    EXPECT_EQ(m_note->firings, 0);
    Frame();
    EXPECT_EQ(m_note->firings, 1);
    EXPECT_EQ(m_note->lastFrame, 121);
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_EQ(m_note->firings, 1);

    // Entering again restarts at the first picture; a click in picture 1's
    // fade-out completes it, and picture 2 starts in that call.
    scene->LeaveLocation();
    scene->EnterLocation();
    EXPECT_EQ(splash->GetCurrentIndex(), 0u);
    EXPECT_TRUE(splash->IsPlaying());
    ScenarioFrame() = 0;
    while (ScenarioFrame() < 100)
        Frame();
    ASSERT_EQ(splash->GetCurrentIndex(), 1u);
    ASSERT_TRUE(splash->IsFading());
    ASSERT_FALSE(splash->IsFadingIn());
    splash->Click(ClickLeft, vec2(50, 50));
    EXPECT_EQ(splash->GetCurrentIndex(), 2u);
    EXPECT_TRUE(splash->IsFadingIn());
}

// A skip in a hold ends the hold and fades out at once; a second skip before
// the next update completes that fade-out: the next picture starts its fade-in
// whole and is not skipped with it.
TEST_F(SplashScreenTest, ASecondSkipBeforeTheNextUpdateLeavesTheNextPictureWhole)
{
    auto splash = Load(kGameJson);
    ASSERT_NE(splash, nullptr);
    scene->EnterLocation();
    while (ScenarioFrame() < 80)
        Frame();
    ASSERT_EQ(splash->GetCurrentIndex(), 1u);
    ASSERT_TRUE(splash->IsHolding());
    splash->SkipCurrentSplash();
    EXPECT_FALSE(splash->IsHolding());
    EXPECT_TRUE(splash->IsFading());
    splash->SkipCurrentSplash();
    EXPECT_EQ(splash->GetCurrentIndex(), 2u) << "the fade-out completed";
    EXPECT_TRUE(splash->IsFadingIn());
    EXPECT_EQ(splash->GetColor().a, 0.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(splash->GetCurrentIndex(), 2u);
    EXPECT_TRUE(splash->IsFadingIn());
    EXPECT_EQ(splash->GetColor().a, 10.0f / 32.0f) << "picture 2 fades in over its 0.5 s";
    EXPECT_EQ(m_note->firings, 0);
}

// The picture's alpha follows the fade; the background keeps its colour. A
// picture that cannot be read leaves its background alone.
TEST_F(SplashScreenTest, MidFadeThePictureHasTheFadedAlphaAndTheBackgroundItsColour)
{
    LogCapture log;
    auto splash = Load(kGameJson);
    ASSERT_NE(splash, nullptr);
    const auto image = splash->GetImageDrawable();
    const auto background = splash->GetBackgroundDrawable();
    ASSERT_TRUE(image && background);
    EXPECT_FALSE(image->IsVisible()) << "nothing shows before the location is entered";
    EXPECT_FALSE(background->IsVisible());
    EXPECT_EQ(background->GetTextureName(), CSplashScreen::kWhiteTexture);
    EXPECT_EQ(image->GetWidth(), 200.0f);
    EXPECT_EQ(background->GetHeight(), 100.0f);

    scene->EnterLocation();
    EXPECT_TRUE(image->IsVisible());
    EXPECT_TRUE(background->IsVisible());
    EXPECT_EQ(image->GetTextureName(), "logo.png");
    // Picture 0 fades in over 16 frames: 6/16 after frame 6; 5 frames into
    // its fade-out (frames 48..63), 11/16.
    const struct
    {
        int frame;
        float alpha;
        color background;
    } checks[] = {
        {6, 6.0f / 16.0f, color(1, 0, 0, 1)},
        {30, 1.0f, color(1, 0, 0, 1)},
        {52, 11.0f / 16.0f, color(1, 0, 0, 1)},
        // Picture 1, fading out over frames 96..111: 3/16 left after frame 108.
        // (its picture is missing: its background only).
        {108, 3.0f / 16.0f, color(0, 0, 1, 0.5f)},
        // Picture 2 (no image) fades in over frames 112..143: 10/32 at frame 121.
        {121, 10.0f / 32.0f, color(0, 0, 0, 1)},
    };
    for (const auto& check : checks)
    {
        while (ScenarioFrame() < check.frame)
            Frame();
        SCOPED_TRACE(check.frame);
        EXPECT_EQ(splash->GetColor().a, check.alpha);
        EXPECT_EQ(image->GetColor(), color(1, 1, 1, check.alpha));
        EXPECT_EQ(background->GetColor(), check.background);
        EXPECT_TRUE(background->IsVisible());
        EXPECT_EQ(image->IsVisible(), check.frame < 63) << "picture 0 only has a picture that can be read";
    }
    EXPECT_EQ(log.Count("the picture"), 1u);
    EXPECT_TRUE(log.Contains("game.json: splash screen 1: the picture \"legal.png\" could not be read"));

    // A new size reaches both quads.
    ASSERT_TRUE(SetPropertyValue(*splash, "Width", 640.0f));
    ASSERT_TRUE(SetPropertyValue(*splash, "Height", 480.0f));
    EXPECT_EQ(image->GetWidth(), 640.0f);
    EXPECT_EQ(background->GetWidth(), 640.0f);
    EXPECT_EQ(image->GetHeight(), 480.0f);
    EXPECT_EQ(background->GetHeight(), 480.0f);
}

TEST_F(SplashScreenTest, WithoutTheArrayOnEndFiresOnEntering)
{
    for (const char* gameJson : {R"({"title": "No pictures"})", R"({"splashscreen": []})", "not json at all"})
    {
        SCOPED_TRACE(gameJson);
        LogCapture log;
        auto splash = Load(gameJson);
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(log.Contains("Found 0 splashscreens in game.json configuration file."));
        scene->EnterLocation();
        EXPECT_EQ(m_note->firings, 1);
        // The finished splash screen takes no clicks away from the scene.
        EXPECT_FALSE(splash->IsVisible());
        EXPECT_EQ(scene->PickObjectAtPoint(vec2(50, 50), false), nullptr);
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(m_note->firings, 1);
        EXPECT_FALSE(splash->GetImageDrawable()->IsVisible());
        EXPECT_FALSE(splash->GetBackgroundDrawable()->IsVisible());
        scene->LeaveLocation();
        scene->Finalize();
        scene = CreateHierarchy(false);
        m_manager->SetRoot(scene);
    }
    // Without a game.json reader at all.
    CKelm::GetServiceSlots().jsonManager.reset();
    auto splash =
        std::dynamic_pointer_cast<CSplashScreen>(scene->CreateObject("Splash", "CSplashScreen", nullptr));
    ASSERT_NE(splash, nullptr);
    splash->ParseSplashScreens();
    EXPECT_TRUE(splash->GetEntries().empty());
}
} // namespace
