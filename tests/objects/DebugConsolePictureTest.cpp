// The debug console's overlay as the Direct3D 9 back end draws it on an X
// server of the test's own, on data without the console's pictures. The
// screenshot is compared with what the overlay's rules give over the clear
// colour C: the panel (black at half opacity) makes the top 370 rows C / 2,
// the input strip (white at 0.2 over the panel) the 14 rows below 51 + 0.4 C,
// the rest stays C; texts show only in the rows of the output lines in use
// and of the prompt. Runs in a process of its own (it switches SDL to X11).
// When TARVO_TEST_PICTURE_DIR names a folder, the screenshot is kept there
// as PNG.
#include "FurnitureTestSupport.h"

#include "core/DeviceTypes.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "objects/DebugConsole.h"
#include "render/D3d9TestWindow.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/RendererWindowHost.h"
#include "support/TempDir.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

// The leak check's suppressions of the system's X and OpenGL libraries are
// defined once for this program, in FurniturePicturesTest.cpp.

namespace Tarvo::Test
{
namespace
{
namespace fs = std::filesystem;

constexpr int kTolerance = 3;

struct ConsoleShot
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    // 0xRRGGBB of the pixel.
    uint32_t Pixel(int x, int y) const
    {
        const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
        const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
        return uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
    }
};

ConsoleShot ReadShot(const fs::path& path)
{
    ConsoleShot shot;
    std::ifstream file(path, std::ios::binary);
    shot.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (shot.bytes.size() < 54)
        return shot;
    const auto u32 = [&](size_t at)
    {
        return uint32_t(shot.bytes[at] | shot.bytes[at + 1] << 8 | shot.bytes[at + 2] << 16 |
                        uint32_t(shot.bytes[at + 3]) << 24);
    };
    shot.width = int(u32(18));
    shot.height = int(u32(22));
    return shot;
}

int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// 0xRRGGBB of the channels (0..255 each, rounded).
uint32_t Rgb(float r, float g, float b)
{
    const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

TEST(DebugConsolePictureIsolated, TheOverlayDarkensTheTopAndShowsItsTexts)
{
    RegisterFurnitureTestClasses();
    if (!fs::exists(kFurnitureFontPath))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();

    TempDir dir;
    fs::create_directories(dir.Path() / "Game");
    fs::copy_file(kFurnitureFontPath, dir.Path() / "Game" / "DejaVuSans.ttf");
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::GetCurrent()->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, "windows", "Windows", {}, 0));
    const std::shared_ptr<CFileSystem> fileSystem = MakeFileSystem((dir.Path() / "Game").string());
    ASSERT_NE(fileSystem, nullptr);
    CKelm::GetServiceSlots().fileSystem = fileSystem;
    CKelm::GetServiceSlots().localeSystem = std::make_shared<CTestDictionary>();
    SFontDesc desc;
    desc.source = "DejaVuSans.ttf";
    desc.size = 10;
    desc.genSize = 10;
    desc.dynamic = true;
    ASSERT_TRUE(CKelm::GetCurrent()->AddFont("Small", desc));
    WindowHost host(window);
    std::shared_ptr<IGfxRenderer> renderer =
        CreateGfxRenderer(&host, CKelm::GetCurrent(), RendererType::Direct3D9);
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
    TempDir shots;
    const auto gfx = std::static_pointer_cast<CGfxRenderer>(renderer);
    gfx->SetScreenshotFolder(shots.Path().string());
    const color clear{0.2f, 0.6f, 0.4f, 1.0f};
    gfx->GetMainViewport()->SetClearColor(clear);

    {
        const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
        ASSERT_NE(hierarchy->CreateObject("Hall", "CHierarchyObject", nullptr), nullptr);
        auto console = std::make_shared<CConsole>();
        console->SetHierarchy(hierarchy);
        console->Initialize(renderer);
        console->SetActive(true);
        console->ExecuteCommand("dir");
        console->SetInputLine("cd Hall");
        console->Refresh();
        const float pitch = console->GetLineDrawable(0)->GetLineHeight();
        ASSERT_GT(pitch, 6.0f) << "the lines use the font";
        ASSERT_LT(pitch, 30.0f);

        renderer->RequestScreenshot();
        renderer->Render();
        const ConsoleShot shot = ReadShot(shots.Path() / "Screenshot000.bmp");
        ASSERT_EQ(shot.width, CGfxRenderer::kBackBufferWidth);
        ASSERT_EQ(shot.height, CGfxRenderer::kBackBufferHeight);
        if (const char* keep = std::getenv("TARVO_TEST_PICTURE_DIR"))
        {
            std::vector<unsigned char> rgba;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x)
                {
                    const uint32_t p = shot.Pixel(x, y);
                    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
                }
            stbi_write_png((fs::path(keep) / "debug_console.png").string().c_str(), shot.width, shot.height,
                           4, rgba.data(), shot.width * 4);
        }

        const float r = clear.r * 255.0f, g = clear.g * 255.0f, b = clear.b * 255.0f;
        const uint32_t panel = Rgb(0.5f * r, 0.5f * g, 0.5f * b);
        const uint32_t strip = Rgb(51.0f + 0.4f * r, 51.0f + 0.4f * g, 51.0f + 0.4f * b);
        const uint32_t below = Rgb(r, g, b);
        // The two output lines ("dir" echoed, "Hall") take the two rows of
        // lines right above the input line; the prompt starts at row 370.
        const int textTop = int(std::floor(370.0f - 2.0f * pitch));
        const int promptBottom = 370 + int(std::ceil(pitch));
        int wrong = 0;
        int checked = 0;
        const auto expectAt = [&](int x, int y, uint32_t want)
        {
            ++checked;
            if (Distance(shot.Pixel(x, y), want) > kTolerance && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex << shot.Pixel(x, y)
                              << " instead of " << want;
        };
        for (int y = 0; y < shot.height; y += 2)
            for (int x = 0; x < shot.width; x += 3)
            {
                // Texts are short: beyond 300 pixels every row is plain.
                const bool textRow = (y >= textTop && y < promptBottom);
                if (textRow && x < 300)
                    continue;
                expectAt(x, y, y < 370 ? panel : y < 384 ? strip : below);
            }
        EXPECT_GT(checked, 100000);
        EXPECT_EQ(wrong, 0);

        // Each text row shows its text: bright pixels at its start.
        const auto brightIn = [&](int top, int bottom)
        {
            int bright = 0;
            for (int y = std::max(0, top); y < bottom; ++y)
                for (int x = 0; x < 120; ++x)
                    if (((shot.Pixel(x, y) >> 16) & 0xFF) > 160)
                        ++bright;
            return bright;
        };
        EXPECT_GT(brightIn(int(370.0f - pitch), 370), 10) << "the output line \"Hall\" (white)";
        EXPECT_GT(brightIn(370, promptBottom), 10) << "the prompt";
        int greenEcho = 0;
        for (int y = int(370.0f - 2.0f * pitch); y < int(370.0f - pitch); ++y)
            for (int x = 0; x < 120; ++x)
            {
                const uint32_t p = shot.Pixel(x, y);
                if (((p >> 8) & 0xFF) > 160 && ((p >> 16) & 0xFF) < 90)
                    ++greenEcho;
            }
        EXPECT_GT(greenEcho, 5) << "the echoed command in green";

        // A switch of the device and back draws the same overlay.
        ASSERT_TRUE(renderer->SwitchRenderer(RendererType::Null));
        ASSERT_TRUE(renderer->SwitchRenderer(RendererType::Direct3D9));
        console->Refresh();
        renderer->RequestScreenshot();
        renderer->Render();
        const ConsoleShot again = ReadShot(shots.Path() / "Screenshot001.bmp");
        ASSERT_EQ(again.width, shot.width);
        ASSERT_EQ(again.height, shot.height);
        int differ = 0;
        for (int y = 0; y < shot.height; y += 2)
            for (int x = 0; x < shot.width; x += 2)
                if (Distance(again.Pixel(x, y), shot.Pixel(x, y)) > kTolerance && ++differ <= 3)
                    ADD_FAILURE() << "after the switch (" << x << "," << y << "): " << std::hex
                                  << again.Pixel(x, y) << " instead of " << shot.Pixel(x, y);
        EXPECT_EQ(differ, 0);

        // Closed, nothing of the overlay is drawn.
        console->ExecuteCommand("exit");
        console->Refresh();
        renderer->RequestScreenshot();
        renderer->Render();
        const ConsoleShot closed = ReadShot(shots.Path() / "Screenshot002.bmp");
        ASSERT_EQ(closed.width, CGfxRenderer::kBackBufferWidth);
        int changed = 0;
        for (int y = 0; y < closed.height; y += 4)
            for (int x = 0; x < closed.width; x += 4)
                if (Distance(closed.Pixel(x, y), below) > kTolerance)
                    ++changed;
        EXPECT_EQ(changed, 0);
        console.reset();
        hierarchy->Finalize();
    }
    gfx->Finalize();
    renderer.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}
} // namespace
} // namespace Tarvo::Test
