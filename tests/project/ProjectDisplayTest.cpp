// The project's display side over the small test game (tests/fixtures/game)
// on the null renderer: the input transform from window pixels to game
// pixels through the input's real position transformer, the base sizes and
// the preferred aspect by "Native Resolution" and device, the two letterbox
// requesters, the game window size (and its override), and the frame
// requests the project forwards to the renderer.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "io/Config.h"
#include "input/InputPositionsTransformer.h"
#include "io/IHierarchy.h"
#include "kernel/HostInterface.h"
#include "kernel/Platform.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

using namespace Tarvo;

namespace
{
const std::string kFixture = std::string(TARVO_TEST_FIXTURES) + "/game";

class ProjectDisplayTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_project)
        {
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
            m_project.reset();
        }
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    // The core on the null renderer for that device, and the fixture's project.
    void Start(const char* device = "windows")
    {
        if (CKelm::GetCurrent())
        {
            TearDown();
        }
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = device;
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        m_core = core;
        m_project = m_core->LoadProject("fixture.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
    }

    template <typename T> void SetField(const char* name, T value)
    {
        const std::shared_ptr<IProperty> property = m_project->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->SetValue(value)) << name;
    }

    IInputPositionsTransformer& Transformer()
    {
        IInputPositionsTransformer* transformer = m_core->GetInput()->GetPositionsTransformer();
        EXPECT_NE(transformer, nullptr);
        return *transformer;
    }

    std::shared_ptr<CGfxRenderer> Renderer()
    {
        return std::dynamic_pointer_cast<CGfxRenderer>(m_core->GetRenderer());
    }

    const std::string m_settings = kFixture + "/settings";
    const std::string m_root = kFixture + "/Game";
    SKelmStartupParams m_record;
    IKelm* m_core = nullptr;
    std::shared_ptr<CProject> m_project;
};
} // namespace

// Window points through the input transform the project sets up, computed
// by hand from the rules: letterbox bars a = (w - h * rg) / 2 left and right
// when the display is wider than the game (rg = game width / game height),
// else b = (h - w / rg) / 2 above and below; scale = game size / picture size;
// game point = (window point - (a, b)) * scale, inside when it lies in the
// game window, clamped to (-a, -b) .. ((w - a) * sx - 6, (h - b) * sy - 6) in
// full screen and to the game window in a window.
TEST_F(ProjectDisplayTest, WindowPointsMapToGamePointsByModeSizeAndLetterbox)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case
    {
        const char* what;
        int gameWidth, gameHeight;
        bool fullscreen;
        int displayWidth, displayHeight;
        bool letterbox;
        vec2 window;
        vec2 game;
        bool inside;
    };
    // 1024x768 on 1920x1080 with bars: a = (1920 - 1440) / 2 = 240, scale
    // 1024 / 1440 = 768 / 1080 = 0.711111; clamp max (1680 * 0.711111 - 6, 1080 * 0.711111 - 6) = (1188.667, 762).
    // 1024x768 on 1920x1080 stretched: scale (0.533333, 0.711111); clamp max (1018, 762).
    // 1366x768 on 1280x1024 with bars: b = (1024 - 1280 * 768 / 1366) / 2 = 152.1757,
    // scale 1366 / 1280 = 768 / 719.6486 = 1.0671875; clamp max (1360, 924.4).
    const Case cases[] = {
        {"window: identity", 1024, 768, false, 0, 0, false, {100, 200}, {100, 200}, true},
        {"window: right of the game", 1024, 768, false, 0, 0, false, {1030, 10}, {1024, 10}, false},
        {"window: above the game", 1024, 768, false, 0, 0, false, {50, -4}, {50, 0}, false},
        {"bars: the centre", 1024, 768, true, 1920, 1080, true, {960, 540}, {512, 384}, true},
        {"bars: the picture's top left", 1024, 768, true, 1920, 1080, true, {240, 0}, {0, 0}, true},
        {"bars: a click on the left bar", 1024, 768, true, 1920, 1080, true, {100, 540}, {-99.5556f, 384}, false},
        {"bars: a click on the right bar", 1024, 768, true, 1920, 1080, true, {1900, 540}, {1180.444f, 384}, false},
        {"bars: the screen's corner, clamped", 1024, 768, true, 1920, 1080, true, {1919, 1079}, {1188.667f, 762},
         false},
        {"stretched: the centre", 1024, 768, true, 1920, 1080, false, {960, 540}, {512, 384}, true},
        {"stretched: the corner, clamped inside", 1024, 768, true, 1920, 1080, false, {1919, 1079}, {1018, 762},
         true},
        {"tall display: the centre", 1366, 768, true, 1280, 1024, true, {640, 512}, {683, 384}, true},
        {"tall display: a click on the top bar", 1366, 768, true, 1280, 1024, true, {640, 50}, {683, -109.0406f},
         false},
        {"tall display: a click on the bottom bar", 1366, 768, true, 1280, 1024, true, {10, 1000},
         {10.671875f, 904.7874f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_project->SetSizeOverride(c.gameWidth, c.gameHeight, 0, true);
        m_project->SetupDisplaySizes();
        ASSERT_EQ(m_project->GetGameWindowWidth(), c.gameWidth);
        if (m_project->IsFullscreen() != c.fullscreen)
            m_project->OnModeSwitched(true); // the null renderer cannot switch: the completion alone
        ASSERT_EQ(m_project->IsFullscreen(), c.fullscreen);
        ASSERT_TRUE(m_project->SetAspectCorrection(c.letterbox));
        if (c.fullscreen)
            m_project->SetFullscreenSize(c.displayWidth, c.displayHeight);
        const vec2 game = Transformer().Transform(c.window);
        EXPECT_NEAR(game.x, c.game.x, 0.01f);
        EXPECT_NEAR(game.y, c.game.y, 0.01f);
        EXPECT_EQ(Transformer().WasLastInside(), c.inside);
    }
}

// Either requester letterboxes; the renderer's flag is their union and each
// requester keeps its own value.
TEST_F(ProjectDisplayTest, TheRendererLetterboxesWhileEitherRequesterAsks)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::shared_ptr<IGfxRenderer> renderer = m_core->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    const struct
    {
        bool profile, forced, keep;
    } steps[] = {{false, false, false}, {true, false, true}, {true, true, true},
                 {false, true, true},   {false, false, false}};
    for (const auto& step : steps)
    {
        EXPECT_TRUE(m_project->SetAspectCorrection(step.profile));
        EXPECT_TRUE(m_project->SetForcedAspectCorrection(step.forced));
        EXPECT_EQ(renderer->GetKeepAspect(), step.keep) << step.profile << step.forced;
        EXPECT_EQ(m_project->IsAspectCorrectionRequested(), step.profile);
        EXPECT_EQ(m_project->IsForcedAspectCorrectionRequested(), step.forced);
    }
}

// The game window is 1024x768 unless the project is widescreen on a wide
// device; there "Native Resolution" 2 gives 1366x768 and every other value
// 1280x768, and the window the application sizes takes the same shape. The
// table of base resolutions answers 1024, 1280, 1366 for 0, 1, 2 and the
// 1280 entry for a value it has no entry for.
TEST_F(ProjectDisplayTest, BaseSizesFollowNativeResolutionOnAWideDevice)
{
    struct Expected
    {
        unsigned native;
        int width;
        float ratio;
        vec2 table;
        int mode;
    };
    const Expected wide[] = {
        {0, 1280, 1280.0f / 768.0f, {1024, 768}, 1},
        {1, 1280, 1280.0f / 768.0f, {1280, 768}, 1},
        {2, 1366, 1366.0f / 768.0f, {1366, 768}, 2},
        {7, 1280, 1280.0f / 768.0f, {1280, 768}, 1},
    };
    // An iOS device other than the iPad counts as wide whatever its screen.
    ASSERT_NO_FATAL_FAILURE(Start("iphone5"));
    ASSERT_EQ(CProject::GetInstance(), m_project);
    SetField("Widescreen Project", true);
    for (const Expected& e : wide)
    {
        SCOPED_TRACE(e.native);
        SetField("Native Resolution", int(e.native));
        ASSERT_EQ(m_project->GetNativeResolution(), e.native);
        ASSERT_TRUE(m_project->IsWidescreen());
        EXPECT_EQ(m_project->GetBaseWidth(), e.width);
        EXPECT_EQ(m_project->GetBaseHeight(), 768);
        EXPECT_EQ(m_project->GetBaseSize(), vec2(float(e.width), 768.0f));
        EXPECT_FLOAT_EQ(m_project->GetPreferredAspectRatio(), e.ratio);
        EXPECT_EQ(GetBaseResolution(), e.table);
        EXPECT_EQ(m_project->GetWidescreenMode(), e.mode) << "what the 2D scenes read";
        m_project->SetupDisplaySizes();
        EXPECT_EQ(m_project->GetGameWindowWidth(), e.width);
        EXPECT_EQ(m_project->GetGameWindowHeight(), 768);
    }

    // Not a widescreen project: 4:3 on every device; the table still answers
    // by "Native Resolution".
    SetField("Widescreen Project", false);
    for (const Expected& e : wide)
    {
        SCOPED_TRACE(e.native);
        SetField("Native Resolution", int(e.native));
        EXPECT_FALSE(m_project->IsWidescreen());
        EXPECT_EQ(m_project->GetBaseWidth(), 1024);
        EXPECT_EQ(m_project->GetBaseHeight(), 768);
        EXPECT_FLOAT_EQ(m_project->GetPreferredAspectRatio(), 1.3333334f);
        EXPECT_EQ(m_project->GetWidescreenMode(), 0);
        EXPECT_EQ(GetBaseResolution(), e.table);
    }

    // The iPad, and a desktop without a screen to measure, are not wide.
    for (const char* device : {"ipad", "windows"})
    {
        SCOPED_TRACE(device);
        ASSERT_NO_FATAL_FAILURE(Start(device));
        SetField("Widescreen Project", true);
        SetField("Native Resolution", 2);
        EXPECT_FALSE(m_project->IsWidescreen());
        EXPECT_EQ(m_project->GetBaseWidth(), 1024);
        EXPECT_FLOAT_EQ(m_project->GetPreferredAspectRatio(), 1.3333334f);
    }
}

// The size override replaces the computed game window size and decides
// whether full screen is allowed; without it "DISABLE_FULLSCREEN" does.
TEST_F(ProjectDisplayTest, TheSizeOverrideSetsTheGameWindowAndTheFullScreenPermission)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_project->SetupDisplaySizes();
    EXPECT_EQ(m_project->GetGameWindowWidth(), 1024);
    EXPECT_EQ(m_project->GetGameWindowHeight(), 768);
    EXPECT_FALSE(m_project->IsFullscreenDisabled());

    m_core->GetConfig()->SetBool("DISABLE_FULLSCREEN", true);
    m_project->SetupDisplaySizes();
    EXPECT_TRUE(m_project->IsFullscreenDisabled());
    m_project->SetFullscreen(true);
    EXPECT_FALSE(m_project->IsFullscreen());

    m_project->SetSizeOverride(800, 600, 0, true);
    m_project->SetupDisplaySizes();
    EXPECT_EQ(m_project->GetGameWindowWidth(), 800);
    EXPECT_EQ(m_project->GetGameWindowHeight(), 600);
    EXPECT_FALSE(m_project->IsFullscreenDisabled()) << "the override allows full screen";
    m_project->SetSizeOverride(480, 320, 0, false);
    m_project->SetupDisplaySizes();
    EXPECT_TRUE(m_project->IsFullscreenDisabled());

    // The windowed input transform covers the game window exactly.
    EXPECT_EQ(Transformer().GetValidRectMax(), vec2(480, 320));
    EXPECT_EQ(Transformer().GetClampMax(), vec2(480, 320));
    EXPECT_EQ(Transformer().GetScale(), vec2(1, 1));
}

// A mode request goes to the application's idle-frame toggle when it takes
// it, else straight to the renderer; with full screen disabled, or asking
// for the mode the project is in, nothing is requested at all.
TEST_F(ProjectDisplayTest, AModeRequestGoesToTheApplicationUnlessFullScreenIsDisabled)
{
    struct Application : ITarvoApp
    {
        bool RequestFullscreenToggle() override
        {
            ++requests;
            return accepts;
        }
        bool accepts = true;
        int requests = 0;
    };
    struct Case
    {
        const char* what;
        bool disabled;
        bool accepts;
        bool fullscreen;
        int requests;
    } const cases[] = {
        {"full screen wanted", false, true, true, 1},
        {"refused by the application", false, false, true, 1},
        {"the mode it is in", false, true, false, 0},
        {"full screen disabled", true, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start());
        m_core->GetConfig()->SetBool("DISABLE_FULLSCREEN", c.disabled);
        m_project->SetupDisplaySizes();
        Application application;
        application.accepts = c.accepts;
        m_project->SetApplication(&application);
        m_project->SetFullscreen(c.fullscreen);
        EXPECT_EQ(application.requests, c.requests);
        EXPECT_FALSE(m_project->IsFullscreen()) << "the application toggles later; the null renderer refuses";
        m_project->SetApplication(nullptr);
    }
}

// Whether a window fits is the answer the last refresh of the screen stored
// (the display set-up, a mode request): asking does not measure the screen
// again, nor put back the full-screen size the renderer reported.
TEST_F(ProjectDisplayTest, AskingWhetherAWindowFitsReadsTheLastRefresh)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_project->SetupDisplaySizes();
    m_project->OnModeSwitched(true);
    m_project->SetFullscreenSize(1600, 900);
    Tarvo::Test::LogCapture log;
    const bool first = m_project->IsWindowedModeAvailable();
    EXPECT_EQ(m_project->IsWindowedModeAvailable(), first);
    EXPECT_FALSE(log.Contains("Screen(")) << "the screen is not measured again";
    EXPECT_EQ(m_project->GetFullscreenWidth(), 1600);
    EXPECT_EQ(m_project->GetFullscreenHeight(), 900);
}

// On a desktop that reports its screen (the headless video driver), a game
// window exactly as large as the work area fits in a window, and a request for
// a window leaves the mode alone; one pixel wider or taller and it does not
// fit: a request for a window then asks for full screen, and one made in full
// screen keeps it.
TEST_F(ProjectDisplayTest, AWindowFitsAWorkAreaOfItsSizeAndOnASmallerOneFullScreenIsKept)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct SVideoHold
    {
        ~SVideoHold() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } const video;
    ASSERT_NO_FATAL_FAILURE(Start());
    int screenWidth = 0, screenHeight = 0, workWidth = 0, workHeight = 0;
    Platform::GetDesktopMetrics(HostInterface::GetHost(), screenWidth, screenHeight, workWidth, workHeight);
    ASSERT_GT(workWidth, 0);
    ASSERT_GT(workHeight, 0);

    struct SToggleCounter : ITarvoApp
    {
        bool RequestFullscreenToggle() override
        {
            ++requests;
            return true;
        }
        int requests = 0;
    } application;
    m_project->SetApplication(&application);
    struct SFitCase
    {
        const char* what;
        int widthOver, heightOver;
        bool inFullScreen;
        bool fits;
        int requests;
    } const cases[] = {
        {"the work area's size", 0, 0, false, true, 0},
        {"one pixel wider", 1, 0, false, false, 1},
        {"one pixel taller", 0, 1, false, false, 1},
        {"wider, in full screen", 1, 0, true, false, 0},
    };
    for (const SFitCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (m_project->IsFullscreen() != c.inFullScreen)
            m_project->OnModeSwitched(true);
        m_project->SetSizeOverride(workWidth + c.widthOver, workHeight + c.heightOver, 0, true);
        Tarvo::Test::LogCapture log;
        m_project->SetupDisplaySizes();
        EXPECT_TRUE(log.Contains("Screen(" + std::to_string(screenWidth) + ", " + std::to_string(screenHeight) +
                                 "), WorkArea(" + std::to_string(workWidth) + ", " + std::to_string(workHeight) +
                                 ")"));
        EXPECT_EQ(m_project->IsWindowedModeAvailable(), c.fits);
        application.requests = 0;
        m_project->SetFullscreen(false);
        EXPECT_EQ(application.requests, c.requests);
        EXPECT_EQ(m_project->IsFullscreen(), c.inFullScreen) << "the application switches later";
    }
    m_project->SetApplication(nullptr);
}

// A host that reports no screen and a renderer without a matching mode leave
// the full-screen size unknown: the window and the renderer's front buffer
// then take the game window size, never a 0 x 0 screen; a known size holds.
TEST_F(ProjectDisplayTest, AnUnknownFullScreenSizeIsTheGameWindowSize)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_project->SetSizeOverride(1024, 600, 0, true);
    m_project->SetupDisplaySizes();
    ASSERT_EQ(m_project->GetGameWindowWidth(), 1024);
    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {{0, 0, 1024, 600}, {1600, 0, 1600, 600}, {1920, 1080, 1920, 1080}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        m_project->SetFullscreenSize(c.width, c.height);
        EXPECT_EQ(m_project->GetFullscreenWidth(), c.expectedWidth);
        EXPECT_EQ(m_project->GetFullscreenHeight(), c.expectedHeight);
    }
}

// Without a full-screen capable renderer a switch fails and leaves the mode;
// the completion of a switch flips it, and a failed one does not.
TEST_F(ProjectDisplayTest, AModeSwitchTheRendererRefusesLeavesTheMode)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_project->SetupDisplaySizes();
    m_project->SetFullscreen(true);
    EXPECT_FALSE(m_project->IsFullscreen()) << "the null renderer refuses full screen";
    EXPECT_FALSE(m_project->RequestRendererModeSwitch());
    m_project->OnModeSwitched(false);
    EXPECT_FALSE(m_project->IsFullscreen());
    m_project->OnModeSwitched(true);
    EXPECT_TRUE(m_project->IsFullscreen());
    m_project->SetFullscreenSize(1920, 1080);
    EXPECT_TRUE(m_project->HasAspectMismatch()) << "16:9 against 4:3";
    m_project->SetFullscreenSize(1280, 960);
    EXPECT_FALSE(m_project->HasAspectMismatch());
    m_project->OnModeSwitched(true);
    EXPECT_FALSE(m_project->HasAspectMismatch()) << "never in a window";
}

// The application shell reaches the mode switch, its completion and the
// screenshot by the project's own operations: the switch asks the renderer
// (the null one refuses), only a completed switch flips the mode, and a
// screenshot is asked of the renderer for the next frame.
TEST_F(ProjectDisplayTest, TheShellSwitchesModesAndTakesScreenshotsByTheProjectsOperations)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_project->SetupDisplaySizes();
    IShellProject& shell = *m_project;
    EXPECT_FALSE(shell.RequestRendererModeSwitch());
    shell.OnModeSwitched(false);
    EXPECT_FALSE(shell.IsFullscreen());
    shell.OnModeSwitched(true);
    EXPECT_TRUE(shell.IsFullscreen());

    const std::shared_ptr<CGfxRenderer> renderer = Renderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_FALSE(renderer->IsScreenshotRequested());
    EXPECT_TRUE(shell.TakeScreenshot());
    EXPECT_TRUE(renderer->IsScreenshotRequested());
}

// Two seconds of scaled game time after a location entry the frame is
// rendered to a bitmap, once; a new entry starts the count again, and at
// time scale 0 it stands still.
TEST_F(ProjectDisplayTest, RenderToBitmapIsRequestedOnceTwoScaledSecondsAfterAnEntry)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::shared_ptr<CGfxRenderer> renderer = Renderer();
    ASSERT_NE(renderer, nullptr);
    const float step = 1.0f / 64.0f;
    const auto framesUntilRequest = [&](float scale, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            m_project->UpdateRenderToBitmapCountdown(step * scale);
            if (renderer->IsRenderToBitmapRequested())
                return frame;
        }
        return 0;
    };

    m_project->ResetRenderToBitmapCountdown(); // as entering a location does
    EXPECT_EQ(framesUntilRequest(1.0f, 1000), 128);
    const uint32_t served = renderer->GetRenderedBitmap().serial;
    m_project->RenderProject(); // the next frame serves the request
    EXPECT_FALSE(renderer->IsRenderToBitmapRequested());
    EXPECT_EQ(renderer->GetRenderedBitmap().serial, served + 1);
    EXPECT_EQ(framesUntilRequest(1.0f, 1000), 0) << "once per entry";

    m_project->ResetRenderToBitmapCountdown();
    EXPECT_EQ(framesUntilRequest(0.0f, 1000), 0) << "time scale 0: the count stands still";
    EXPECT_EQ(m_project->GetRenderToBitmapCountdown(), 2.0f);
    EXPECT_EQ(framesUntilRequest(0.5f, 1000), 256);

    // Content may ask for it by name too.
    m_project->RenderProject();
    ASSERT_FALSE(renderer->IsRenderToBitmapRequested());
    EXPECT_NE(m_project->FindFunction("QueryRenderToBitmap"), nullptr);
    m_project->QueryRenderToBitmap();
    EXPECT_TRUE(renderer->IsRenderToBitmapRequested());
}

// A frame without a scene still presents, records a render time and asks
// the renderer whether the display changed (the null renderer has none).
TEST_F(ProjectDisplayTest, AFrameWithoutAScenePresentsAndCountsItsTime)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::shared_ptr<CGfxRenderer> renderer = Renderer();
    ASSERT_NE(renderer, nullptr);
    Tarvo::Test::LogCapture log;
    ASSERT_EQ(m_project->GetActiveSceneHierarchy(), nullptr);
    const uint32_t frames = renderer->GetFrameTimeIndex();
    m_project->RenderProject();
    EXPECT_EQ(renderer->GetFrameTimeIndex(), frames + 1) << "the renderer drew a frame";
    EXPECT_GE(m_project->GetLastRenderTime(), 0);
    EXPECT_FALSE(log.Contains("Renderer fullscreen resolution has changed"));
}
