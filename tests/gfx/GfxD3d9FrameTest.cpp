// A frame through the Direct3D 9 back end on an X server of the test's own:
// overlapping quads whose draw keys decide the top colour, saved with
// SaveScreenshot and read back from the BMP; the same scene on the null
// device gives the same statistics.
#include "GfxTestSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "kernel/HostInterface.h"
#include "render/D3d9TestWindow.h"

#include <fstream>
#include <iterator>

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
class WindowHost final : public IHost
{
public:
    explicit WindowHost(void* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int GetWidth() override { return CGfxRenderer::kBackBufferWidth; }
    int GetHeight() override { return CGfxRenderer::kBackBufferHeight; }

private:
    void* m_window;
};

matrix4 Rect(float x, float y, float width, float height)
{
    matrix4 m;
    m.m[0][0] = width;
    m.m[1][1] = height;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

struct SFrameFigures
{
    uint32_t drawCalls, primitives, texturesUsed, textureBytes, vertexBuffersUsed;
    bool operator==(const SFrameFigures&) const = default;
};

class D3d9FrameTest : public FrontEndTest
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
        } quads[] = {{Rect(100, 100, 200, 200), color(0, 1, 0, 1), 7, 9},
                     {Rect(50, 50, 200, 200), color(1, 0, 0, 1), 7, 2},
                     {Rect(600, 400, 100, 100), color(0, 0, 1, 1), 3, 0}};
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
        renderer.RenderToTarget(nullptr, nullptr, scene);
        renderer.RequestScreenshot();
        renderer.Render();
        IRenderer& device = *renderer.GetDeviceRenderer();
        const SRendererStats& stats = device.GetStats();
        const SFrameCounters& counters = device.GetFrameCounters();
        return SFrameFigures{counters.drawCalls, counters.primitives, stats.texturesUsed, stats.textureBytesUsed,
                             stats.vertexBuffersUsed};
    }
};

// The pixel (x, y) of a 24-bit BMP as 0xRRGGBB.
uint32_t BmpPixel(const std::vector<uint8_t>& bmp, int x, int y)
{
    const auto u32 = [&](size_t at) {
        return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24);
    };
    const int width = int(u32(18));
    const int height = int(u32(22));
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
    return uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at];
}
} // namespace

TEST_F(D3d9FrameTest, DrawKeysDecideTheTopColourAndTheNullDeviceCountsTheSame)
{
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();
    Write("white.png", SolidPng(16, 16, 0xFFFFFFFFu));
    FrontEndTest::Start(); // mounts the files; a null renderer first
    const SFrameFigures onNull = DrawScene(*m_renderer);
    m_renderer->Finalize();
    m_renderer.reset();

    WindowHost host(window);
    m_renderer = std::static_pointer_cast<CGfxRenderer>(
        CreateGfxRenderer(&host, CKelm::GetCurrent(), RendererType::Direct3D9));
    ASSERT_NE(m_renderer, nullptr);
    ASSERT_EQ(m_renderer->GetDeviceRenderer()->GetRendererType(), RendererType::Direct3D9);
    TempDir shots;
    m_renderer->SetScreenshotFolder(shots.Path().string());
    const SFrameFigures onD3d9 = DrawScene(*m_renderer);
    EXPECT_EQ(onNull, onD3d9);
    EXPECT_EQ(onD3d9.drawCalls, 3u);
    EXPECT_EQ(onD3d9.texturesUsed, 1u);

    std::ifstream file(shots / "Screenshot000.bmp", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bmp.size(), 54u);
    const auto target = m_renderer->GetDefaultRenderWindow();
    EXPECT_EQ(bmp.size(), 54u + ((target->GetWidth() * 3 + 3) & ~3u) * target->GetHeight());
    EXPECT_EQ(BmpPixel(bmp, 75, 75), 0xFF0000u);   // red alone
    EXPECT_EQ(BmpPixel(bmp, 200, 200), 0x00FF00u); // green above red
    EXPECT_EQ(BmpPixel(bmp, 650, 450), 0x0000FFu); // blue
    EXPECT_EQ(BmpPixel(bmp, 20, 20), 0x000000u);   // the viewport's black
}
