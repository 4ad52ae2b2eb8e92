// The game's picture through device trouble, on the Direct3D 9 back end under
// an X server of the test's own (a 1920x1080 screen): a scene with a render
// texture kept by a backup copy and shown by an image, two textured quads and
// a text, saved as picture A; then a scripted loss, five failing resets, a
// switch to the null device and back, and full screen. Each picture is read
// back through the renderer's own screenshot and compared with A, or with A
// scaled as the full-screen rules place it.
#include "GfxFontTestSupport.h"
#include "GfxTestSupport.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "render/D3d9TestWindow.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace SwitchDeviceTests
{

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
matrix4 Rect(float x, float y, float width, float height)
{
    matrix4 m;
    m.m[0][0] = width;
    m.m[1][1] = height;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

matrix4 At(float x, float y)
{
    return Rect(x, y, 1.0f, 1.0f);
}

// A drawable that draws nothing and counts the device events it sees.
class EventCounter final : public CGfxObject2D
{
public:
    void ReleaseDeviceResources() override { ++released; }
    void RestoreDeviceResources() override { ++restored; }
    bool Render(const std::shared_ptr<IRenderer>&) override { return true; }
    int released = 0;
    int restored = 0;
};

// A picture read from a 24-bit BMP: 0xRRGGBB per pixel, rows top first.
struct SPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Empty() const { return pixels.empty(); }
};

SPicture ReadBmp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SPicture picture;
    if (bmp.size() < 54)
        return picture;
    const auto u32 = [&](size_t at)
    { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24); };
    picture.width = int(u32(18));
    picture.height = int(u32(22));
    const size_t row = (size_t(picture.width) * 3 + 3) & ~size_t(3);
    if (bmp.size() < 54 + row * size_t(picture.height))
        return SPicture{};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const size_t at = 54 + size_t(picture.height - 1 - y) * row + size_t(x) * 3;
            picture.pixels.push_back(uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at]);
        }
    return picture;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Pixels of two pictures of one size that differ by more than the tolerance.
int CountDifferent(const SPicture& a, const SPicture& b, int tolerance = 2)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        different += ChannelDistance(a.pixels[i], b.pixels[i]) > tolerance ? 1 : 0;
    return different;
}

constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kYellow = 0xFFFF00u;
constexpr uint32_t kGrey = 0x3F3F3Fu; // the game viewport's clear colour (0.25 x 255, truncated)

class DeviceTrouble : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (!fs::exists(kDejaVuSansPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        D3d9::TestControl::Reset();
        m_window = D3d9TestWindow::Get();
        ASSERT_NE(m_window, nullptr) << D3d9TestWindow::Error();
    }
    void TearDown() override
    {
        m_scene.reset();
        m_viewport.reset();
        m_textureScene.reset();
        m_kept.clear();
        m_text.reset();
        m_cursor.reset();
        m_shown.reset();
        m_texture.reset();
        FrontEndTest::TearDown();
        D3d9::TestControl::Reset();
        SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_window), 0);
        SDL_SetWindowSize(static_cast<SDL_Window*>(m_window), D3d9TestWindow::kWidth,
                          D3d9TestWindow::kHeight);
    }

    // Files, a font, the Direct3D 9 renderer on the test window, the scene.
    void StartScene()
    {
        Write("red.png", SolidPng(16, 16, 0xFF0000FFu)); // 0xRRGGBBAA
        Write("green.png", SolidPng(16, 16, 0x00FF00FFu));
        Write("blue.png", SolidPng(16, 16, 0x0000FFFFu));
        Write("cursor.png", SolidPng(16, 16, 0xFFFF00FFu));
        fs::copy_file(kDejaVuSansPath, m_dir / ("Game/" + std::string(kFontFile)));
        FrontEndTest::Start(); // mounts the files; a null renderer first
        m_renderer->Finalize();
        m_renderer.reset();
        SFontDesc font;
        font.source = kFontFile;
        font.size = 32;
        font.genSize = 32;
        font.dynamic = true;
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont("plain", font));

        m_host = std::make_unique<WindowHost>(m_window);
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(m_host.get(), CKelm::GetCurrent(), RendererType::Direct3D9));
        ASSERT_NE(m_renderer, nullptr);
        ASSERT_EQ(Device().GetRendererType(), RendererType::Direct3D9);

        // The render texture: red left half, green right half; kept by a backup.
        m_texture = m_renderer->CreateRenderTexture("shot", 128, 64, true);
        ASSERT_TRUE(m_texture->LoadResources());
        m_textureScene = m_renderer->CreateScene2D();
        AddQuad(*m_textureScene, "red.png", Rect(0, 0, 64, 64));
        AddQuad(*m_textureScene, "green.png", Rect(64, 0, 64, 64));

        // The game's viewport is grey, so that black bars show where it is not.
        m_viewport = m_renderer->CreateViewport();
        m_viewport->SetClearColor(color(0.25f, 0.25f, 0.25f, 1.0f));
        m_scene = m_renderer->CreateScene2D();
        m_shown = m_renderer->CreateImage2D();
        m_shown->SetTextureName("shot");
        m_shown->SetSize(128, 64);
        m_shown->SetTransform(At(100, 100));
        ASSERT_TRUE(m_shown->LoadResources());
        m_scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_shown));
        AddQuad(*m_scene, "blue.png", Rect(400, 300, 100, 100));
        m_text = m_renderer->CreateText2D();
        m_text->SetFontName("plain");
        m_text->SetText("Hello");
        m_text->SetTransform(At(50, 500));
        m_text->SetColor(color(1, 1, 1, 1));
        ASSERT_TRUE(m_text->LoadResources());
        m_scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_text));
        m_counter = std::make_shared<EventCounter>();
        m_counter->LoadResources();
    }
    void AddQuad(IGfxScene2D& scene, const std::string& image, const matrix4& rect)
    {
        auto quad = std::make_shared<TestQuad>(image);
        quad->SetTransform(rect);
        quad->SetColor(color(1, 1, 1, 1));
        quad->LoadResources();
        scene.AddObject(quad);
        m_kept.push_back(quad);
    }

    // One frame: the render texture's pass (when asked) and the game scene's.
    void Frame(bool drawTexture)
    {
        if (drawTexture)
        {
            m_renderer->RenderToTarget(m_texture, nullptr, m_textureScene);
            m_texture->Enqueue();
        }
        m_renderer->RenderToTarget(nullptr, m_viewport, m_scene);
        ASSERT_TRUE(m_renderer->Render());
    }
    // One frame saved through the renderer's screenshot.
    SPicture Shot(bool drawTexture)
    {
        TempDir folder;
        m_renderer->SetScreenshotFolder(folder.Path().string());
        m_renderer->RequestScreenshot();
        Frame(drawTexture);
        return ReadBmp(folder / "Screenshot000.bmp");
    }
    // Picture A drawn by the rules: the render texture's halves shown by the
    // image, the blue quad, the grey viewport, the text somewhere in its box.
    static void ExpectSceneA(const SPicture& a)
    {
        ASSERT_EQ(a.width, CGfxRenderer::kBackBufferWidth);
        ASSERT_EQ(a.height, CGfxRenderer::kBackBufferHeight);
        EXPECT_EQ(a.At(110, 130), kRed);
        EXPECT_EQ(a.At(200, 130), kGreen);
        EXPECT_EQ(a.At(450, 350), kBlue);
        EXPECT_EQ(a.At(20, 20), kGrey);
        EXPECT_EQ(a.At(99, 99), kGrey);
        EXPECT_EQ(a.At(228, 164), kGrey);
        EXPECT_EQ(a.At(1023, 767), kGrey);
        int lit = 0;
        for (int y = 500; y < 560; ++y)
            for (int x = 50; x < 250; ++x)
                lit += (a.At(x, y) & 0xFF) > 0x80 ? 1 : 0;
        EXPECT_GT(lit, 100) << "the text is drawn";
    }
    bool StaleDraws() const
    {
        return std::any_of(m_kept.begin(), m_kept.end(),
                           [](const std::shared_ptr<TestQuad>& q) { return q->drawsWithStaleData != 0; });
    }

    void* m_window = nullptr;
    std::unique_ptr<WindowHost> m_host;
    std::shared_ptr<IGfxRenderTexture> m_texture;
    std::shared_ptr<IGfxScene2D> m_textureScene;
    std::shared_ptr<IGfxScene2D> m_scene;
    std::shared_ptr<IGfxViewport> m_viewport;
    std::shared_ptr<IGfxImage2D> m_shown;
    std::shared_ptr<IGfxText2D> m_text;
    std::shared_ptr<IGfxImage2D> m_cursor;
    std::shared_ptr<EventCounter> m_counter;
    std::vector<std::shared_ptr<TestQuad>> m_kept;
};
} // namespace

// Three lost frames, then "not reset", then a reset: one device event, a
// reset the stand-in accepted (so every default-pool object was released),
// the picture of A again without redrawing the render texture (its backup
// kept it), no file read again, no draw of stale vertex data.
TEST_F(DeviceTrouble, ALossAndResetGiveTheSamePictureWithoutReadingFilesAgain)
{
    StartScene();
    const SPicture a = Shot(true);
    ExpectSceneA(a);
    m_files->opens.clear();

    D3d9::TestControl::SimulateDeviceLost(3);
    const LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
        Frame(false); // each frame asks the render window and nothing else: 1 round each
    EXPECT_EQ(m_counter->released, 0);
    Frame(false);
    const SPicture b = Shot(false);

    const D3d9::TestControl::Counters counters = D3d9::TestControl::GetCounters();
    EXPECT_EQ(counters.resetCalls, 1u);
    EXPECT_EQ(counters.resetsSucceeded, 1u);
    EXPECT_EQ(m_counter->released, 1) << "OnDeviceEvent(1) exactly once";
    EXPECT_EQ(m_counter->restored, 1);
    EXPECT_EQ(CountDifferent(a, b), 0);
    EXPECT_TRUE(m_files->opens.empty()) << "managed textures are not read again";
    EXPECT_FALSE(StaleDraws());
    EXPECT_TRUE(log.Contains("Device is lost"));
}

// Five failing resets: that frame draws nothing and ends normally; the next
// frame resets and draws A.
TEST_F(DeviceTrouble, FiveFailingResetsSkipOneFrameAndTheNextRecovers)
{
    StartScene();
    const SPicture a = Shot(true);
    ExpectSceneA(a);
    D3d9::TestControl::SimulateDeviceLost(0);
    D3d9::TestControl::FailNextResets(5);
    const uint64_t presents = D3d9::TestControl::GetCounters().presents;
    const SPicture skipped = Shot(false);
    EXPECT_TRUE(skipped.Empty()) << "BeginScene failed: no screenshot, no present";
    EXPECT_EQ(D3d9::TestControl::GetCounters().presents, presents);
    EXPECT_EQ(D3d9::TestControl::GetCounters().resetCalls, 5u);
    const SPicture b = Shot(false);
    EXPECT_EQ(D3d9::TestControl::GetCounters().resetsSucceeded, 1u);
    EXPECT_EQ(CountDifferent(a, b), 0);
    EXPECT_EQ(m_counter->released, 1);
    EXPECT_FALSE(StaleDraws());
}

// "switch null" then "switch dx9": A again. The old device's texture cache
// goes with it, so every image is read once more (and only once); the render
// texture is made again on each device and drawn again.
TEST_F(DeviceTrouble, SwitchingToTheNullDeviceAndBackGivesPictureAAgain)
{
    StartScene();
    // A texture released into the cache before the switch.
    std::shared_ptr<ITexture> cached = Device().GetTexture("cursor.png");
    ASSERT_NE(cached, nullptr);
    cached.reset();
    ASSERT_EQ(Device().GetStats().cacheCount, 1u);

    const SPicture a = Shot(true);
    ExpectSceneA(a);
    m_files->opens.clear();

    ASSERT_TRUE(m_renderer->ExecuteCommand("switch null"));
    EXPECT_EQ(Device().GetRendererType(), RendererType::Null);
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::Null);
    Frame(true);
    ASSERT_TRUE(m_renderer->ExecuteCommand("switch dx9"));
    ASSERT_EQ(Device().GetRendererType(), RendererType::Direct3D9);
    EXPECT_EQ(Device().GetStats().cacheCount, 0u) << "the cache went with the old device";
    const SPicture c = Shot(true);
    EXPECT_EQ(CountDifferent(a, c), 0);
    EXPECT_FALSE(StaleDraws());
    EXPECT_EQ(Opens("cursor.png"), 0) << "the cached texture was freed, not loaded again";
    EXPECT_TRUE(m_texture->IsLoaded());
    // What one load of a texture opens (the reader tries each container kind).
    ASSERT_NE(Device().GetTexture("cursor.png"), nullptr);
    const int perLoad = Opens("cursor.png");
    ASSERT_GT(perLoad, 0);
    for (const char* name : {"red.png", "green.png", "blue.png"})
        EXPECT_EQ(Opens(name), 2 * perLoad) << name << ": loaded once per device (null, then Direct3D 9)";
}

// Each console name switches to its type number, on the device the factory
// makes for it: Direct3D 10 and 11 on a Direct3D 9 device, GLSL on the null
// device; words are read in any case after leading blanks, and the picture
// comes back on each Direct3D 9 device.
TEST_F(DeviceTrouble, EachSwitchNameRunsItsTypeOnItsDevice)
{
    StartScene();
    const struct
    {
        const char* command;
        int type;
        int device;
    } cases[] = {
        {"  SWITCH DX11", RendererType::Direct3D11, RendererType::Direct3D9},
        {"switch dx10", RendererType::Direct3D10, RendererType::Direct3D9},
        {"switch glsl", RendererType::OpenGLSL, RendererType::Null},
        {"switch gl", RendererType::OpenGL, RendererType::Null},
        {"Switch Dx9", RendererType::Direct3D9, RendererType::Direct3D9},
        {"switch null", RendererType::Null, RendererType::Null},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(m_renderer->ExecuteCommand(c.command));
        EXPECT_EQ(m_renderer->GetRendererType(), c.type);
        ASSERT_NE(m_renderer->GetDeviceRenderer(), nullptr);
        EXPECT_EQ(Device().GetRendererType(), c.device);
        if (c.device == RendererType::Direct3D9)
            ExpectSceneA(Shot(true));
    }
    // "disable" keeps the last device type asked for; "enable" goes back to it.
    ASSERT_TRUE(m_renderer->ExecuteCommand("switch dx11"));
    EXPECT_FALSE(m_renderer->ExecuteCommand("disable"));
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::Null);
    EXPECT_FALSE(m_renderer->ExecuteCommand("enable"));
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::Direct3D11);
    EXPECT_EQ(Device().GetRendererType(), RendererType::Direct3D9);
}

// A screenshot reads the device's current target: one of odd width or odd
// height gives no picture, one of even sides gives its picture.
TEST_F(DeviceTrouble, AnOddSidedCurrentTargetGivesNoScreenshot)
{
    StartScene();
    const struct
    {
        int width;
        int height;
        bool saved;
    } cases[] = {{127, 64, false}, {128, 63, false}, {128, 64, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::shared_ptr<IGfxRenderTexture> texture =
            m_renderer->CreateRenderTexture("side" + std::to_string(c.width) + "_" + std::to_string(c.height),
                                            c.width, c.height, false);
        ASSERT_TRUE(texture->LoadResources());
        const auto target = std::dynamic_pointer_cast<CGfxRenderTarget>(texture);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target->GetDeviceTarget(), nullptr);
        ASSERT_TRUE(Device().SetRenderTarget(target->GetDeviceTarget()));
        TempDir folder;
        m_renderer->SetScreenshotFolder(folder.Path().string());
        EXPECT_EQ(m_renderer->SaveScreenshot(1024, 768), c.saved);
        EXPECT_EQ(fs::exists(folder / "Screenshot000.bmp"), c.saved);
        if (c.saved)
        {
            const SPicture shot = ReadBmp(folder / "Screenshot000.bmp");
            EXPECT_EQ(shot.width, c.width) << "cut to the target";
            EXPECT_EQ(shot.height, c.height);
        }
    }
}

// The debug meshes belong to the device: a switch releases them with it and
// the new device gets a new frame-rate chart in the debug scene (the line mesh
// is made again on first use).
TEST_F(DeviceTrouble, ASwitchRemakesTheDebugMeshesOnTheNewDevice)
{
    StartScene();
    m_renderer->AddDebugLine(vec2(10, 10), vec2(100, 100), color(1, 0, 0, 1));
    Frame(true);
    const std::shared_ptr<IGfxCustom2D> oldChart = m_renderer->GetFpsChartMesh();
    ASSERT_NE(oldChart, nullptr);
    ASSERT_NE(m_renderer->GetDebugLineMesh(), nullptr);

    ASSERT_TRUE(m_renderer->ExecuteCommand("switch null"));
    const std::shared_ptr<IGfxCustom2D> newChart = m_renderer->GetFpsChartMesh();
    ASSERT_NE(newChart, nullptr);
    EXPECT_NE(newChart, oldChart);
    EXPECT_EQ(m_renderer->GetDebugLineMesh(), nullptr);
    // The debug scene holds the new chart only.
    const auto scene = std::dynamic_pointer_cast<CGfxScene2D>(m_renderer->GetDebugScene());
    ASSERT_NE(scene, nullptr);
    CGfxRenderQueue queue;
    scene->Collect(queue);
    const auto& objects = queue.GetObjects();
    const auto holds = [&](const std::shared_ptr<IGfxCustom2D>& mesh)
    { return std::find(objects.begin(), objects.end(), std::dynamic_pointer_cast<CGfxObject>(mesh)) != objects.end(); };
    EXPECT_TRUE(holds(newChart));
    EXPECT_FALSE(holds(oldChart));
    ASSERT_TRUE(m_renderer->ExecuteCommand("switch dx9"));
    EXPECT_NE(m_renderer->GetFpsChartMesh(), newChart);
}

// Full screen on the 1920x1080 screen with a 1024x768 back buffer: A scaled
// to 1440x1080 at x = 240 between black bars, the cursor on top at its own size.
TEST_F(DeviceTrouble, FullScreenScalesThePictureWithItsAspectAndDrawsTheCursorUnscaled)
{
    D3d9::TestControl::SetFakeDisplayModes(
        {{1024, 768, 60, D3d9::D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3d9::D3DFMT_X8R8G8B8}});
    StartScene();
    const SPicture a = Shot(true);
    ExpectSceneA(a);

    m_cursor = m_renderer->CreateImage2D();
    m_cursor->SetTextureName("cursor.png");
    m_cursor->SetSize(16, 16);
    m_cursor->SetTransform(At(512, 384));
    ASSERT_TRUE(m_cursor->LoadResources());
    m_scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_cursor));
    m_renderer->SetCursorImage(m_cursor);

    // Neither change looks for the full-screen texture among the files, and
    // no device call fails on the way back (the full-screen viewport does not
    // fit the window's back buffer).
    const LogCapture switches;
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1920, 1080, 1024, 768));
    ASSERT_TRUE(m_renderer->SetFullScreen(true));
    EXPECT_TRUE(m_renderer->IsFullScreen());
    EXPECT_TRUE(Device().IsFullScreen());
    int width = 0, height = 0;
    ASSERT_TRUE(m_renderer->GetDisplaySize(width, height));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    ASSERT_NE(m_renderer->GetFullScreenTexture(), nullptr);
    {
        // Asking again for the mode in force answers at once: nothing is made anew.
        const std::shared_ptr<IGfxRenderTexture> texture = m_renderer->GetFullScreenTexture();
        const LogCapture again;
        EXPECT_TRUE(m_renderer->SetFullScreen(true));
        EXPECT_TRUE(again.Contains("SetFullScreen(true)"));
        EXPECT_FALSE(again.Contains("Creating render texture"));
        EXPECT_EQ(m_renderer->GetFullScreenTexture(), texture);
        EXPECT_TRUE(m_renderer->IsFullScreen());
    }

    const SPicture full = Shot(true);
    ASSERT_EQ(full.width, 1920);
    ASSERT_EQ(full.height, 1080);
    EXPECT_TRUE(m_cursor->IsVisible()) << "the game's cursor is shown again after the frame";
    // Bars, and A scaled by 1080 / 768 = 1.40625 from x = 240.
    for (int y : {0, 540, 1079})
    {
        EXPECT_EQ(full.At(0, y), 0u);
        EXPECT_EQ(full.At(239, y), 0u);
        EXPECT_EQ(full.At(1680, y), 0u);
        EXPECT_EQ(full.At(1919, y), 0u);
    }
    const auto shown = [&](int x, int y) { return full.At(240 + int(x * 1.40625f), int(y * 1.40625f)); };
    EXPECT_EQ(shown(110, 130), kRed);
    EXPECT_EQ(shown(200, 130), kGreen);
    EXPECT_EQ(shown(450, 350), kBlue);
    EXPECT_EQ(full.At(241, 2), kGrey);
    EXPECT_EQ(full.At(1678, 1077), kGrey);
    int different = 0;
    for (int y = 0; y < 1080; y += 7)
        for (int x = 240; x < 1680; x += 7)
        {
            const int sx = int(float(x - 240) / 1.40625f);
            const int sy = int(float(y) / 1.40625f);
            // Away from edges, where filtering mixes neighbours, and the cursor.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                {
                    const int nx = std::clamp(sx + dx, 0, 1023), ny = std::clamp(sy + dy, 0, 767);
                    edge = a.At(nx, ny) != a.At(sx, sy);
                }
            if (edge || (x >= 960 && x < 990 && y >= 530 && y < 570))
                continue;
            different += ChannelDistance(full.At(x, y), a.At(sx, sy)) > 8 ? 1 : 0;
        }
    EXPECT_EQ(different, 0);
    // The cursor: 16x16 at the scaled place of (512, 384), not scaled itself.
    EXPECT_EQ(full.At(960, 540), kYellow);
    EXPECT_EQ(full.At(975, 555), kYellow);
    EXPECT_NE(full.At(978, 540), kYellow) << "the cursor is not scaled";
    EXPECT_NE(full.At(960, 558), kYellow);

    // A new back-buffer size makes the full-screen texture again; the same keeps it.
    const std::shared_ptr<IGfxRenderTexture> texture = m_renderer->GetFullScreenTexture();
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1920, 1080, 1024, 768));
    EXPECT_EQ(m_renderer->GetFullScreenTexture(), texture);
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1920, 1080, 800, 600));
    ASSERT_NE(m_renderer->GetFullScreenTexture(), texture);
    EXPECT_EQ(m_renderer->GetFullScreenTexture()->GetWidth(), 800u);
    EXPECT_TRUE(m_renderer->GetFullScreenTexture()->IsLoaded());
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1920, 1080, 1024, 768));

    ASSERT_TRUE(m_renderer->SetFullScreen(false));
    EXPECT_FALSE(Device().IsFullScreen());
    EXPECT_EQ(m_renderer->GetFullScreenTexture(), nullptr);
    const SPicture back = Shot(true);
    ASSERT_EQ(back.width, 1024);
    EXPECT_EQ(back.At(520, 390), kYellow) << "the game draws its own cursor again";
    EXPECT_EQ(back.At(110, 130), kRed);
    EXPECT_EQ(switches.Count("does not exists"), 0u) << testing::PrintToString(switches.Lines());
    EXPECT_EQ(switches.Count("DirectX error"), 0u) << testing::PrintToString(switches.Lines());
}

// An 800x600 back buffer on a 1000x700 display is shown 933x700: the 67
// pixels left over are shared equally, so the picture starts at x = 33.5,
// and the cursor's hot spot lands where the picture shows the game's.
TEST_F(DeviceTrouble, FullScreenCentresThePictureByHalfTheDifference)
{
    D3d9::TestControl::SetFakeDisplayModes(
        {{1024, 768, 60, D3d9::D3DFMT_X8R8G8B8}, {1000, 700, 60, D3d9::D3DFMT_X8R8G8B8}});
    StartScene();
    m_cursor = m_renderer->CreateImage2D();
    m_cursor->SetTextureName("cursor.png");
    m_cursor->SetSize(16, 16);
    m_cursor->SetTransform(At(400, 300));
    ASSERT_TRUE(m_cursor->LoadResources());
    m_scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_cursor));
    m_renderer->SetCursorImage(m_cursor);
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1000, 700, 800, 600));
    ASSERT_TRUE(m_renderer->SetFullScreen(true));
    int width = 0, height = 0;
    ASSERT_TRUE(m_renderer->GetDisplaySize(width, height));
    ASSERT_EQ(width, 1000);
    ASSERT_EQ(height, 700);
    Frame(false);

    auto* picture = dynamic_cast<CGfxObject*>(m_renderer->GetFullScreenImage().get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(m_renderer->GetFullScreenImage()->GetWidth(), 933.0f);
    EXPECT_EQ(m_renderer->GetFullScreenImage()->GetHeight(), 700.0f);
    EXPECT_FLOAT_EQ(picture->GetGlobalTransform()->m[3][0], 33.5f);
    EXPECT_FLOAT_EQ(picture->GetGlobalTransform()->m[3][1], 0.0f);
    // The game's (400, 300) is shown at 33.5 + 400 * 933 / 800 = 500 across.
    auto* cursor = dynamic_cast<CGfxObject*>(m_renderer->GetFullScreenCursor().get());
    ASSERT_NE(cursor, nullptr);
    EXPECT_FLOAT_EQ(cursor->GetGlobalTransform()->m[3][0], 500.0f);
    EXPECT_FLOAT_EQ(cursor->GetGlobalTransform()->m[3][1], 350.0f);
    ASSERT_TRUE(m_renderer->SetFullScreen(false));
}

// A device that cannot go full screen and asks for a reset is replaced by a
// new Direct3D 9 device once, and the switch is tried again on it. When that
// device cannot be made the game keeps a windowed device (of its type, else
// the null device), says so and draws again.
TEST_F(DeviceTrouble, AFullScreenSwitchThatAsksForAResetTriesOnceMoreOnANewDevice)
{
    D3d9::TestControl::SetFakeDisplayModes(
        {{1024, 768, 60, D3d9::D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3d9::D3DFMT_X8R8G8B8}});
    StartScene();
    ASSERT_TRUE(m_renderer->SetFullScreenMode(1920, 1080, 1024, 768));
    struct Case
    {
        const char* label;
        int failedCreations;
        bool full;
        int type;
    };
    const Case cases[] = {
        {"a new device is made", 0, true, RendererType::Direct3D9},
        // A device is tried three ways (hardware, software vertex processing, reference).
        {"the new device cannot be made: a windowed one of the same type", 3, false, RendererType::Direct3D9},
        {"no Direct3D 9 device can be made: the null device", 6, false, RendererType::Null},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(m_renderer->SwitchRenderer(RendererType::Direct3D9));
        ASSERT_TRUE(m_renderer->SetFullScreen(false));
        D3d9::TestControl::ChangeAdapterMonitor();
        D3d9::TestControl::FailNextResets(1);
        D3d9::TestControl::FailNextDeviceCreations(c.failedCreations);
        const LogCapture log;
        EXPECT_EQ(m_renderer->SetFullScreen(true), c.full);
        D3d9::TestControl::FailNextDeviceCreations(0);
        EXPECT_EQ(log.Count("Renderer require reset"), 1u) << testing::PrintToString(log.Lines());
        EXPECT_EQ(log.Contains("Renderer reset succeded"), c.full);
        ASSERT_NE(m_renderer->GetDeviceRenderer(), nullptr) << "the game keeps a device";
        EXPECT_EQ(Device().GetRendererType(), c.type);
        EXPECT_EQ(m_renderer->GetRendererType(), c.type);
        EXPECT_EQ(m_renderer->IsFullScreen(), c.full);
        EXPECT_EQ(Device().IsFullScreen(), c.full);
        EXPECT_EQ(m_renderer->GetFullScreenTexture() != nullptr, c.full);
        EXPECT_EQ(log.Contains("Changed to fullscreen mode with resolution 1920x1080, desired res was 1920x1080"),
                  c.full);
        const std::vector<std::string> failed = log.With("EnableFullscreen failed changing to true");
        EXPECT_EQ(failed.size(), c.full ? 0u : 1u);
        for (const std::string& line : failed)
            EXPECT_NE(line.find(":E:"), std::string::npos) << line << ": a failed switch is a fault";
        EXPECT_TRUE(m_renderer->Render()) << "frames are drawn again";
        if (c.type == RendererType::Direct3D9)
        {
            EXPECT_EQ(Shot(true).width, c.full ? 1920 : 1024);
        }
    }
}

// A changed adapter found during a loss asks for a new renderer: the next
// frame makes a new Direct3D 9 device and draws A on it.
TEST_F(DeviceTrouble, AChangedAdapterGetsANewDeviceAndThePictureBack)
{
    StartScene();
    const SPicture a = Shot(true);
    ExpectSceneA(a);
    // A weak reference tells the old renderer's end apart from a new one that
    // the allocator happens to place at the freed address.
    const std::weak_ptr<IRenderer> before = m_renderer->GetDeviceRenderer();
    ASSERT_FALSE(before.expired());
    D3d9::TestControl::ChangeAdapterMonitor();
    D3d9::TestControl::SimulateDeviceLost(1);
    const LogCapture log;
    Frame(true);
    EXPECT_TRUE(Device().IsResetRequested());
    EXPECT_TRUE(log.Contains("Video adapter isn't valid anymore !"));
    const SPicture b = Shot(true);
    EXPECT_TRUE(before.expired()) << "the old device renderer is still alive";
    ASSERT_NE(m_renderer->GetDeviceRenderer(), nullptr);
    EXPECT_EQ(Device().GetRendererType(), RendererType::Direct3D9);
    EXPECT_EQ(m_renderer->GetRendererType(), RendererType::Direct3D9);
    EXPECT_EQ(CountDifferent(a, b), 0);
    EXPECT_FALSE(StaleDraws());
}
} // namespace SwitchDeviceTests
