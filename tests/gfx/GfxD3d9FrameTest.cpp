// Frames through the Direct3D 9 back end on an X server of the test's own:
// overlapping quads whose draw keys decide the top colour, saved with
// SaveScreenshot and read back from the BMP, the same scene on the null
// device giving the same statistics; and the renderer's own debug drawing
// (the grey test strip and debug lines) over the window.
#include "GfxPictureSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "render/textures/PvrReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Tarvo;
using namespace Tarvo::Test;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
class D3d9FrameTest : public D3d9FrontEndTest
{
protected:
    // Three quads: red under green (by key), and a blue one apart; one texture.
    SFrameFigures DrawScene(CGfxRenderer& renderer)
    {
        auto scene = renderer.CreateScene2D();
        const struct
        {
            matrix4 rect;
            color tint;
            uint32_t priority, order;
        } quads[] = {{RectTransform(100, 100, 200, 200), color(0, 1, 0, 1), 7, 9},
                     {RectTransform(50, 50, 200, 200), color(1, 0, 0, 1), 7, 2},
                     {RectTransform(600, 400, 100, 100), color(0, 0, 1, 1), 3, 0}};
        std::vector<std::shared_ptr<TestQuad>> kept;
        for (const auto& q : quads)
        {
            auto quad = std::make_shared<TestQuad>("white.png");
            quad->SetTransform(q.rect);
            quad->SetColor(q.tint);
            quad->SetDrawPriority(q.priority);
            quad->SetDrawOrder(q.order);
            quad->LoadResources();
            scene->AddObject(quad);
            kept.push_back(quad);
        }
        return RenderWithScreenshot(renderer, scene);
    }
};

uint32_t Rgb(const SPicture& picture, int x, int y)
{
    const Rgba8 p = picture.At(x, y);
    return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
}
} // namespace

TEST_F(D3d9FrameTest, DrawKeysDecideTheTopColourAndTheNullDeviceCountsTheSame)
{
    Write("white.png", SolidPng(16, 16, 0xFFFFFFFFu));
    FrontEndTest::Start(); // mounts the files; a null renderer first
    const SFrameFigures onNull = DrawScene(*m_renderer);
    ASSERT_TRUE(StartD3d9());
    const SFrameFigures onD3d9 = DrawScene(*m_renderer);
    EXPECT_EQ(onNull, onD3d9);
    EXPECT_EQ(onD3d9.drawCalls, 3u);
    EXPECT_EQ(onD3d9.texturesUsed, 1u);

    const SPicture shot = Screenshot();
    ASSERT_FALSE(shot.Empty());
    const auto target = m_renderer->GetDefaultRenderWindow();
    EXPECT_EQ(std::filesystem::file_size(m_shots.Path() / "Screenshot000.bmp"),
              54u + ((target->GetWidth() * 3 + 3) & ~3u) * target->GetHeight());
    EXPECT_EQ(Rgb(shot, 75, 75), 0xFF0000u);   // red alone
    EXPECT_EQ(Rgb(shot, 200, 200), 0x00FF00u); // green above red
    EXPECT_EQ(Rgb(shot, 650, 450), 0x0000FFu); // blue
    EXPECT_EQ(Rgb(shot, 20, 20), 0x000000u);   // the viewport's black
}

TEST_F(D3d9FrameTest, TheGreyStripAndDebugLinesAreDrawnOverTheWindow)
{
    ASSERT_TRUE(StartD3d9());
    const bool was = m_renderer->HasRenderFlags(RenderFlags::LayerDarkening);
    m_renderer->AddRenderFlags(RenderFlags::LayerDarkening);
    const color red(1, 0, 0, 1);
    m_renderer->AddDebugLine(vec2(100, 300), vec2(300, 300), red);
    m_renderer->AddDebugLine(vec2(500, 100), vec2(500, 200), color(0, 1, 0, 1));
    m_renderer->RequestScreenshot();
    m_renderer->Render(); // the window's pass of the debug scene alone
    m_renderer->SetRenderFlags(RenderFlags::LayerDarkening, was);

    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    // The strip: quad k over x 50k..50k+50, y 0..15, grey 0.87^k, not blended.
    SPicture expected(1024, 768, Rgba8{0, 0, 0, 255});
    for (int k = 0; k < 15; ++k)
    {
        const float grey = std::pow(0.87f, float(k));
        ComposeRect(expected, 50 * k, 0, 50, 15, color(grey, grey, grey, 1.0f));
    }
    KeepPicturesForViewing("debug", drawn, expected);
    const SPictureDifference strip = ComparePictures(drawn, expected, 0, 0, 800, 40, 2);
    EXPECT_EQ(strip.beyond, 0) << "first at (" << strip.firstX << ", " << strip.firstY << ")";

    // Each line lights about one row or column of pixels along its length;
    // nothing else below the strip is lit.
    int redOnLine = 0, greenOnLine = 0, elsewhere = 0;
    for (int y = 40; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
        {
            const Rgba8 p = drawn.At(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0)
                continue;
            if (p.r > 200 && p.g < 50 && x >= 100 && x <= 300 && std::abs(y - 300) <= 1)
                ++redOnLine;
            else if (p.g > 200 && p.r < 50 && y >= 100 && y <= 200 && std::abs(x - 500) <= 1)
                ++greenOnLine;
            else
                ++elsewhere;
        }
    EXPECT_GE(redOnLine, 195);
    EXPECT_LE(redOnLine, 201);
    EXPECT_GE(greenOnLine, 95);
    EXPECT_LE(greenOnLine, 101);
    EXPECT_EQ(elsewhere, 0);
}

// The device's profiling scopes (its scene's begin and end, the resource
// query, an ETC1 decode) reach the front end's profiler hook, each closed.
TEST_F(D3d9FrameTest, TheDevicesProfilingScopesReachTheFrontEndsHook)
{
    ASSERT_TRUE(StartD3d9());
    SRecordingProfilerHook hook;
    m_renderer->SetProfilerHook(&hook);
    m_renderer->Render();
    // A 4 x 4 ETC1 file of one block, decoded.
    std::vector<uint8_t> pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, 4, 0, 4};
    pkm.resize(pkm.size() + 8, 0);
    int width = 0, height = 0, format = -1;
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(LoadETC(pkm.data(), pkm.size(), width, height, format, nullptr, pixels, true, false));
    m_renderer->SetProfilerHook(nullptr);

    const auto has = [&](const std::string& event)
    { return std::find(hook.events.begin(), hook.events.end(), event) != hook.events.end(); };
    for (const char* scope :
         {"cD3D9BaseRenderer::BeginScene", "cD3D9BaseRenderer::EndScene", "ETC::LoadETCImpl::Decompress"})
        EXPECT_TRUE(has(std::string("+") + scope)) << scope;
    const auto opened = std::count_if(hook.events.begin(), hook.events.end(),
                                      [](const std::string& event) { return event[0] == '+'; });
    EXPECT_EQ(size_t(opened) * 2, hook.events.size()) << "every scope is closed";
}

// A render-to-bitmap request keeps the next frame of the window, as drawn
// (the screenshot of the same frame shows the same pixels), once: the frame
// after it keeps nothing new. On the null device the request is served
// with an empty bitmap.
TEST_F(D3d9FrameTest, ARenderToBitmapRequestKeepsTheNextFrameOnce)
{
    Write("white.png", SolidPng(16, 16, 0xFFFFFFFFu));
    FrontEndTest::Start();
    m_renderer->RequestRenderToBitmap();
    DrawScene(*m_renderer);
    EXPECT_FALSE(m_renderer->IsRenderToBitmapRequested());
    EXPECT_EQ(m_renderer->GetRenderedBitmap().serial, 1u);
    EXPECT_TRUE(m_renderer->GetRenderedBitmap().pixels.empty()) << "the null device reads nothing back";

    ASSERT_TRUE(StartD3d9());
    m_renderer->RequestRenderToBitmap();
    EXPECT_TRUE(m_renderer->IsRenderToBitmapRequested());
    DrawScene(*m_renderer);
    const CGfxRenderer::SRenderedBitmap bitmap = m_renderer->GetRenderedBitmap();
    EXPECT_EQ(bitmap.serial, 1u);
    ASSERT_EQ(bitmap.width, 1024);
    ASSERT_EQ(bitmap.height, 768);
    const SPicture shot = Screenshot();
    ASSERT_EQ(shot.width, 1024);
    long differing = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
        {
            const uint8_t* p = &bitmap.pixels[(size_t(y) * 1024 + size_t(x)) * 4];
            const Rgba8 s = shot.At(x, y);
            differing += p[2] != s.r || p[1] != s.g || p[0] != s.b ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    const uint8_t* green = &bitmap.pixels[(size_t(200) * 1024 + 200) * 4];
    EXPECT_EQ(green[1], 0xFF);
    EXPECT_EQ(green[2], 0x00);

    DrawScene(*m_renderer);
    EXPECT_EQ(m_renderer->GetRenderedBitmap().serial, 1u) << "one frame per request";
}
