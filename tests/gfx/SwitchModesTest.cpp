// Device switching, full-screen requests and the display-mode rules of the
// renderer front end, on the null device: the switch's order of work and the
// types it keeps, render textures made again on the new device, the picture
// size in full screen, the display-mode choice, and what a device that cannot
// go full screen leaves behind.
#include "GfxTestSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "render/RenderTypes.h"
#include "support/LogCapture.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using SwitchModes = FrontEndTest;
} // namespace

TEST_F(SwitchModes, ReleaseAndRestoreKeepTheConfiguredTypeAndLogTheSwitchInOrder)
{
    FrontEndTest::Start();
    m_renderer->Finalize();
    m_renderer = std::static_pointer_cast<CGfxRenderer>(
        CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::OpenGL)); // runs on the null device
    ASSERT_NE(m_renderer, nullptr);
    const std::shared_ptr<IRenderer> first = m_renderer->GetDeviceRenderer();

    LogCapture log;
    EXPECT_TRUE(m_renderer->SwitchRenderer(RendererType::OpenGL));
    EXPECT_EQ(m_renderer->GetDeviceRenderer(), first) << "the type already running: nothing done";
    EXPECT_FALSE(log.Contains("Switching low level renderer ..."));

    EXPECT_TRUE(m_renderer->ReleaseDevice());
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::Null);
    EXPECT_NE(m_renderer->GetDeviceRenderer(), first);
    const std::vector<std::string> order = {
        "Switching low level renderer ...", "Rederer resources freed",
        "Low level renderer finalized",     "New low level renderer initialized OK",
        "New rederer resources loaded",     "Vertex data reloaded"};
    size_t at = 0;
    for (const std::string& line : log.Lines())
        if (at < order.size() && line.find(order[at]) != std::string::npos)
            ++at;
    EXPECT_EQ(at, order.size()) << "the switch's log lines, in order";

    EXPECT_TRUE(m_renderer->RestoreDevice());
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::OpenGL);
}

// A loaded render texture belongs to its device: a switch gives it up and
// makes it again on the new device, where its image shows the new texture.
TEST_F(SwitchModes, ALoadedRenderTextureIsMadeAgainOnTheNewDevice)
{
    CGfxRenderer& renderer = FrontEndTest::Start();
    const auto loaded =
        std::dynamic_pointer_cast<CGfxRenderTexture>(renderer.CreateRenderTexture("rt", 64, 32, true));
    const auto unloaded =
        std::dynamic_pointer_cast<CGfxRenderTexture>(renderer.CreateRenderTexture("idle", 8, 8, false));
    ASSERT_TRUE(loaded && unloaded);
    ASSERT_TRUE(loaded->LoadResources());
    const std::shared_ptr<IRenderTarget> before = loaded->GetDeviceTarget();
    ASSERT_NE(before, nullptr);

    ASSERT_TRUE(renderer.ExecuteCommand("switch gl")); // the null device again, a new one
    EXPECT_TRUE(loaded->IsLoaded());
    const std::shared_ptr<IRenderTarget> after = loaded->GetDeviceTarget();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(Device().CountResources(ResourceType::RenderTexture), 1);
    EXPECT_FALSE(unloaded->IsLoaded()) << "what was not loaded stays so";
    const std::shared_ptr<CGfxImage> image = renderer.GetImage("rt");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTexture(), after->GetTexture());
}

// A device that cannot start (Direct3D 9 without a window) leaves the game
// with the device it had, drawing on, and the switch reports the failure.
TEST_F(SwitchModes, AFailedSwitchKeepsTheDeviceItHad)
{
    CGfxRenderer& renderer = FrontEndTest::Start();
    ASSERT_TRUE(renderer.ExecuteCommand("switch gl"));
    ASSERT_EQ(renderer.GetRendererType(), RendererType::OpenGL);
    const auto texture =
        std::dynamic_pointer_cast<CGfxRenderTexture>(renderer.CreateRenderTexture("rt", 16, 16, true));
    ASSERT_TRUE(texture && texture->LoadResources());

    LogCapture log;
    EXPECT_FALSE(renderer.ExecuteCommand("switch dx9"));
    EXPECT_TRUE(log.Contains("failed: going back to type 1"));
    ASSERT_NE(renderer.GetDeviceRenderer(), nullptr) << "the game keeps a device";
    EXPECT_EQ(renderer.GetRendererType(), RendererType::OpenGL);
    EXPECT_EQ(Device().CountResources(ResourceType::RenderTexture), 1) << "its resources are made again";
    EXPECT_TRUE(renderer.Render());
}

TEST(FullScreenPicture, KeepsTheBackBufferAspectAndCentresByTheRules)
{
    const struct
    {
        int backWidth, backHeight, displayWidth, displayHeight;
        bool keep;
        int width, height;
    } cases[] = {
        {1024, 768, 1920, 1080, true, 1440, 1080},  // wider display: bars left and right
        {1024, 768, 1024, 1280, true, 1024, 768},   // taller display: bars above and below
        {1024, 768, 1280, 1024, true, 1280, 960},   // 1280 / (4/3) = 960
        {1024, 768, 1366, 768, true, 1024, 768},    // 768 * 4/3 = 1024
        {800, 600, 1000, 700, true, 933, 700},      // 700 * 4/3 = 933.33, rounded
        {1024, 768, 1920, 1080, false, 1920, 1080}, // without the aspect: the display
    };
    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        CGfxRenderer::FitPicture(c.backWidth, c.backHeight, c.displayWidth, c.displayHeight, c.keep, width,
                                 height);
        EXPECT_EQ(width, c.width) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(height, c.height) << c.displayWidth << "x" << c.displayHeight;
    }
}

TEST(DisplayModeChoice, WidestThenTallestWithinTheRequestOnTheAdapter)
{
    const auto mode = [](uint16_t adapter, uint16_t refresh, uint32_t width, uint32_t height) {
        return SDisplayMode{adapter, refresh, width, height};
    };
    const std::vector<SDisplayMode> modes = {mode(0, 60, 1280, 720), mode(1, 60, 1280, 1024),
                                             mode(0, 60, 1152, 864), mode(0, 75, 1280, 720),
                                             mode(0, 60, 800, 600)};
    const struct
    {
        int width, height, adapter;
        bool found;
        int outWidth, outHeight;
    } cases[] = {
        {1280, 1024, 0, true, 1280, 720}, // 1280x1024 belongs to another adapter
        {1280, 1024, 1, true, 1280, 1024}, {1200, 900, 0, true, 1152, 864},
        {1279, 719, 0, true, 800, 600},                                    // 1280 is too wide, 864 too tall
        {640, 480, 0, false, -1, -1},      {1920, 1080, 2, false, -1, -1}, // no mode on that adapter
    };
    for (const auto& c : cases)
    {
        int width = -1, height = -1;
        const bool found =
            CGfxRenderer::ChooseDisplayMode(modes, c.width, c.height, c.adapter, width, height);
        EXPECT_EQ(found, c.found) << c.width << "x" << c.height << " on " << c.adapter;
        EXPECT_EQ(width, c.outWidth) << c.width << "x" << c.height << " on " << c.adapter;
        EXPECT_EQ(height, c.outHeight) << c.width << "x" << c.height << " on " << c.adapter;
    }
}

// The null device never goes full screen: the request fails, says so, and
// leaves the renderer windowed and drawing.
TEST_F(SwitchModes, ADeviceThatCannotGoFullScreenLeavesTheRendererWindowed)
{
    CGfxRenderer& renderer = FrontEndTest::Start();
    LogCapture log;
    EXPECT_TRUE(renderer.SetFullScreen(false)) << "already windowed";
    EXPECT_TRUE(log.Contains("SetFullScreen(false)"));
    EXPECT_FALSE(renderer.SetFullScreen(true));
    EXPECT_TRUE(log.Contains("EnableFullscreen failed changing to true"));
    EXPECT_FALSE(log.Contains(":E:")) << "a device without a screen is no fault";
    EXPECT_FALSE(renderer.IsFullScreen());
    EXPECT_EQ(renderer.GetFullScreenTexture(), nullptr);
    int width = 0, height = 0;
    EXPECT_FALSE(renderer.GetDisplaySize(width, height));
    renderer.Render();
    EXPECT_GT(Device().GetFrameCounters().clears, 0u) << "frames are drawn again";

    EXPECT_TRUE(renderer.SetFullScreenMode(1920, 1080, 800, 600));
    EXPECT_TRUE(log.Contains("SetFullScreenMode: front(1920, 1080), back(800, 600)"));
}
