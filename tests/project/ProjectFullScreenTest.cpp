// The project in full screen on the Direct3D 9 back end, on an X server of
// the test program's own with a 1920x1080 screen (its own process: the
// server and SDL's video stay up until the process ends): the 1024x768 game
// letterboxed between black bars, a display that changes under the project
// (the renderer's window reset to the other display mode, 1600x900) logged
// and the pointer remapped to it, and aspect correction switched off filling the display.
// The frames are read from the screenshots the project asks for.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "render/D3d9TestWindow.h"
#include "support/LogCapture.h"
#include "support/RendererWindowHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ProjectFullScreenTests
{

using namespace Tarvo;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
const std::string kFixture = std::string(TARVO_TEST_FIXTURES) + "/game";

// A frame read from a 24-bit BMP: 0xRRGGBB per pixel, rows from the top.
struct SFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | b[at + size_t(i)];
    return value;
}

// The BMP at the path (uncompressed, 24 bits, rows from the bottom); an
// empty frame when it is not one.
SFrame ReadBmp(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SFrame frame;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le(b, 28, 2) != 24 || Le(b, 30, 4) != 0)
        return frame;
    const int width = int(Le(b, 18, 4));
    const int height = int(Le(b, 22, 4));
    const size_t offset = Le(b, 10, 4);
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || offset + row * size_t(height) > b.size())
        return frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* p = &b[offset + row * size_t(height - 1 - y)];
        for (int x = 0; x < width; ++x, p += 3)
            frame.pixels[size_t(y) * size_t(width) + size_t(x)] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    return frame;
}

// How many pixels of the rectangle are not the colour (within 2 a channel).
long CountOther(const SFrame& frame, int left, int top, int width, int height, uint32_t rgb)
{
    long other = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const uint32_t p = frame.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2)
                {
                    ++other;
                    break;
                }
        }
    return other;
}

D3d9::D3DDISPLAYMODE Mode(unsigned width, unsigned height)
{
    return D3d9::D3DDISPLAYMODE{width, height, 60, D3d9::D3DFMT_X8R8G8B8};
}
} // namespace

TEST(ProjectFullScreenIsolated, TheLetterboxFollowsTheDisplayAndAspectCorrection)
{
    void* const window = Tarvo::Test::D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << Tarvo::Test::D3d9TestWindow::Error();
    D3d9::TestControl::Reset();
    D3d9::TestControl::SetFakeDisplayModes({Mode(1920, 1080), Mode(1600, 900)});

    Tarvo::Test::WindowHost host(window);
    Tarvo::Test::TempDir shots;
    const std::string settings = kFixture + "/settings";
    const std::string root = kFixture + "/Game";
    SKelmStartupParams record;
    record.host = &host;
    record.configurationPath = settings.c_str();
    record.rootPaths = root.c_str();
    record.deviceName = "windows";
    record.rendererName = "Direct3D9";
    IKelm* core = nullptr;
    CKelm::Create(core, record);
    ASSERT_NE(core, nullptr);
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(core->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetDeviceRenderer()->GetRendererType(), RendererType::Direct3D9);
    renderer->SetScreenshotFolder(shots.Path().string());
    IInputPositionsTransformer* const transformer = core->GetInput()->GetPositionsTransformer();
    ASSERT_NE(transformer, nullptr);

    std::shared_ptr<CProject> project = core->LoadProject("fixture.kelmproject", false, false);
    ASSERT_NE(project, nullptr);
    project->SetScreenSize(vec2(1024, 768));
    project->SetupDisplaySizes();
    EXPECT_EQ(project->GetGameWindowWidth(), 1024);
    EXPECT_EQ(project->GetFullscreenWidth(), 1920) << "the best mode within the screen";
    ASSERT_TRUE(project->SetAspectCorrection(true));
    project->SetFullscreen(true);
    ASSERT_TRUE(project->IsFullscreen());

    // The game's picture: white over the whole game window.
    const std::shared_ptr<IGfxScene2D> scene = renderer->CreateScene2D();
    const std::shared_ptr<IGfxImage2D> white = renderer->CreateImage2D();
    white->SetSize(1024.0f, 768.0f);
    white->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    white->LoadResources();
    scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(white));
    const auto frame = [&]
    {
        renderer->RenderToTarget(nullptr, nullptr, scene);
        project->RenderProject();
    };
    int shotCount = 0;
    const auto shot = [&]
    {
        EXPECT_TRUE(project->TakeScreenshot());
        frame();
        char name[32];
        std::snprintf(name, sizeof(name), "Screenshot%03d.bmp", shotCount++);
        // For a person to look at: TARVO_KEEP_PICTURES names a folder.
        if (const char* keep = std::getenv("TARVO_KEEP_PICTURES"))
        {
            std::error_code error;
            std::filesystem::copy_file(shots.Path() / name, std::filesystem::path(keep) / ("full_screen_" + std::string(name)),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        return ReadBmp(shots.Path() / name);
    };

    // 1920x1080: bars of 240 left and right.
    Tarvo::Test::LogCapture log;
    frame();
    const SFrame wide = shot();
    ASSERT_EQ(wide.width, 1920);
    ASSERT_EQ(wide.height, 1080);
    EXPECT_EQ(CountOther(wide, 0, 0, 238, 1080, 0x000000), 0) << "the left bar";
    EXPECT_EQ(CountOther(wide, 1682, 0, 238, 1080, 0x000000), 0) << "the right bar";
    EXPECT_EQ(CountOther(wide, 242, 0, 1436, 1080, 0xFFFFFF), 0) << "the picture";
    vec2 game = transformer->Transform(vec2(960, 540));
    EXPECT_NEAR(game.x, 512.0f, 0.01f);
    EXPECT_NEAR(game.y, 384.0f, 0.01f);
    EXPECT_FALSE(log.Contains("Renderer fullscreen resolution has changed"));

    // Rendered to a bitmap: the game's picture at the game's size, no bars.
    project->QueryRenderToBitmap();
    frame();
    const CGfxRenderer::SRenderedBitmap& bitmap = renderer->GetRenderedBitmap();
    ASSERT_EQ(bitmap.width, 1024);
    ASSERT_EQ(bitmap.height, 768);
    long notWhite = 0;
    for (size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4)
        notWhite += bitmap.pixels[i] < 253 || bitmap.pixels[i + 1] < 253 || bitmap.pixels[i + 2] < 253 ? 1 : 0;
    EXPECT_EQ(notWhite, 0);

    // The display becomes 1600x900 under the project (the renderer's window
    // is reset to the other mode, unasked): the next frame finds the new
    // display size, says so once and maps the pointer onto it (bars of
    // (1600 - 1200) / 2 = 200, scale 1024 / 1200).
    const std::shared_ptr<IGfxRenderWindow> display = renderer->GetDefaultRenderWindow();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->Resize(1600, 900));
    frame();
    frame();
    EXPECT_EQ(log.Count("Renderer fullscreen resolution has changed - reconfigure input"), 1u);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->GetDisplaySize(width, height));
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 900);
    EXPECT_EQ(project->GetFullscreenWidth(), 1600);
    EXPECT_EQ(project->GetFullscreenHeight(), 900);
    game = transformer->Transform(vec2(800, 450));
    EXPECT_NEAR(game.x, 512.0f, 0.01f);
    EXPECT_NEAR(game.y, 384.0f, 0.01f);
    game = transformer->Transform(vec2(100, 450)); // on the left bar
    EXPECT_NEAR(game.x, -85.3333f, 0.01f);
    EXPECT_FALSE(transformer->WasLastInside());
    const SFrame smaller = shot();
    ASSERT_EQ(smaller.width, 1600);
    EXPECT_EQ(CountOther(smaller, 0, 0, 198, 900, 0x000000), 0) << "the left bar";
    EXPECT_EQ(CountOther(smaller, 202, 0, 1196, 900, 0xFFFFFF), 0) << "the picture";

    // Without aspect correction the picture fills the display.
    ASSERT_TRUE(project->SetAspectCorrection(false));
    const SFrame filled = shot();
    ASSERT_EQ(filled.width, 1600);
    EXPECT_EQ(CountOther(filled, 0, 0, 1600, 900, 0xFFFFFF), 0) << "no bars";
    game = transformer->Transform(vec2(100, 450));
    EXPECT_NEAR(game.x, 64.0f, 0.01f); // 100 * 1024 / 1600
    EXPECT_NEAR(game.y, 384.0f, 0.01f);
    EXPECT_TRUE(transformer->WasLastInside());

    scene->RemoveObject(std::dynamic_pointer_cast<CGfxObject>(white));
    project->SetFullscreen(false);
    if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
        hierarchy->Finalize();
    project.reset();
    CKelm::Finalize();
    D3d9::TestControl::Reset();
}
} // namespace ProjectFullScreenTests
