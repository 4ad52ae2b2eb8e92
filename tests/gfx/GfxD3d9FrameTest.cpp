// A frame through the Direct3D 9 back end on an X server of the test's own:
// overlapping quads whose draw keys decide the top colour, saved with
// SaveScreenshot and read back from the BMP; the same scene on the null
// device gives the same statistics.
#include "GfxPictureSupport.h"
#include "GfxTestSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"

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
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();
    Write("white.png", SolidPng(16, 16, 0xFFFFFFFFu));
    FrontEndTest::Start(); // mounts the files; a null renderer first
    const SFrameFigures onNull = DrawScene(*m_renderer);
    m_renderer->Finalize();
    m_renderer.reset();

    WindowHost host(window);
    TempDir shots;
    m_renderer = MakeD3d9Renderer(host, shots.Path());
    ASSERT_NE(m_renderer, nullptr);
    const SFrameFigures onD3d9 = DrawScene(*m_renderer);
    EXPECT_EQ(onNull, onD3d9);
    EXPECT_EQ(onD3d9.drawCalls, 3u);
    EXPECT_EQ(onD3d9.texturesUsed, 1u);

    const SPicture shot = ReadBmpPicture(shots / "Screenshot000.bmp");
    ASSERT_FALSE(shot.Empty());
    const auto target = m_renderer->GetDefaultRenderWindow();
    EXPECT_EQ(std::filesystem::file_size(shots / "Screenshot000.bmp"),
              54u + ((target->GetWidth() * 3 + 3) & ~3u) * target->GetHeight());
    EXPECT_EQ(Rgb(shot, 75, 75), 0xFF0000u);   // red alone
    EXPECT_EQ(Rgb(shot, 200, 200), 0x00FF00u); // green above red
    EXPECT_EQ(Rgb(shot, 650, 450), 0x0000FFu); // blue
    EXPECT_EQ(Rgb(shot, 20, 20), 0x000000u);   // the viewport's black
}
