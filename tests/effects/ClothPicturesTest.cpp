// The cloth widgets as the Direct3D 9 back end draws them on an X server of
// the test's own: with every amplitude 0, a simple cloth and a wave cloth
// (after a frame of their sway) show exactly their source picture, which the
// test composed over the viewport's black; a simple cloth that sways does
// not. Runs in a process of its own (it switches SDL to X11). When
// TARVO_TEST_PICTURE_DIR names a folder, what was drawn and what was
// expected are kept there as PNG files.
#include "effects/Cloth.h"

#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "render/D3d9TestWindow.h"
#include "scene2d/BaseScene2D.h"
#include "support/RendererWindowHost.h"
#include "widgets/WidgetSupport.h"

#include "SceneFixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kTop = 60;
constexpr int kTolerance = 3;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Squares of 8 pixels in two colours, a third colour for a one-pixel frame,
// and a fourth for one column and one row, so that a shifted, stretched or
// flipped picture cannot pass.
std::vector<uint32_t> Pattern()
{
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            uint32_t rgb = ((x / 8 + y / 8) % 2 == 0) ? 0xC03020u : 0x2040C0u;
            if (x == 21 || y == 29)
                rgb = 0x30D040u;
            if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
                rgb = 0xFFFFFFu;
            pixels[size_t(y * kWidth + x)] = rgb;
        }
    return pixels;
}

bool WritePng(const fs::path& path, const std::vector<uint32_t>& rgb, int width, int height)
{
    std::vector<unsigned char> bytes;
    for (uint32_t p : rgb)
        bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
    return stbi_write_png(path.string().c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

// The picture of a 24-bit bottom-up BMP file as 0xRRGGBB values, top row first.
std::vector<uint32_t> ReadBmp(const std::vector<uint8_t>& bmp, int& width, int& height)
{
    const auto u32 = [&](size_t at)
    { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24); };
    width = int(u32(18));
    height = int(u32(22));
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at];
        }
    return pixels;
}

int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

class ClothPicturesIsolated : public SceneFixture
{
};

TEST_F(ClothPicturesIsolated, ClothWithoutAmplitudeDrawsExactlyItsPicture)
{
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();
    const std::vector<uint32_t> source = Pattern();
    ASSERT_TRUE(WritePng(m_dir.Path() / "Game" / "cloth.png", source, kWidth, kHeight));
    m_fileSystem->RefreshFileMap(nullptr);

    // The renderer on the Direct3D 9 back end takes the null one's place.
    std::dynamic_pointer_cast<CGfxRenderer>(m_renderer)->Finalize();
    WindowHost host(window);
    m_renderer = CreateGfxRenderer(&host, CKelm::GetCurrent(), RendererType::Direct3D9);
    ASSERT_NE(m_renderer, nullptr);
    CKelm::GetServiceSlots().renderer = m_renderer;
    auto renderer = std::static_pointer_cast<CGfxRenderer>(m_renderer);
    TempDir shots;
    renderer->SetScreenshotFolder(shots.Path().string());

    auto screen = Make<CBaseScene2D>("CBaseScene2D", "screen");
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<IGfxScene2D> gfxScene = renderer->CreateScene2D();
    screen->SetGfxScene(gfxScene);

    const auto place = [&](CWidget& cloth, float left)
    {
        cloth.SetPosition(vec2(left, float(kTop)));
        ASSERT_TRUE(SetPropertyValue(cloth, "Width", float(kWidth)));
        ASSERT_TRUE(SetPropertyValue(cloth, "Height", float(kHeight)));
    };
    // A grid of 4 x 3 cells of 16 pixels.
    auto simple = Make<CSimpleCloth>("CSimpleCloth", "still", screen);
    ASSERT_NE(simple, nullptr);
    place(*simple, 20.0f);
    ASSERT_TRUE(SetPropertyValue(*simple, "Columns Count", 4));
    ASSERT_TRUE(SetPropertyValue(*simple, "Rows Count", 3));
    ASSERT_TRUE(SetPropertyValue(*simple, "Column Amplitude", 0.0f));
    ASSERT_TRUE(SetPropertyValue(*simple, "Row Amplitude", 0.0f));
    ASSERT_TRUE(SetPropertyValue(*simple, "Texture Name", std::string("cloth.png")));
    // A wave grid of 5 x 4 points 16 pixels apart.
    auto wave = Make<CCloth2D>("CCloth2D", "calm", screen);
    ASSERT_NE(wave, nullptr);
    place(*wave, 110.0f);
    ASSERT_TRUE(SetPropertyValue(*wave, "X density", 5));
    ASSERT_TRUE(SetPropertyValue(*wave, "Y density", 4));
    for (const char* amplitude : {"X const amplitude", "X incremental amplitude", "Y const amplitude",
                                  "Y incremental amplitude"})
        ASSERT_TRUE(SetPropertyValue(*wave, amplitude, 0.0f));
    ASSERT_TRUE(SetPropertyValue(*wave, "Cloth type", int(ClothWaveXY)));
    ASSERT_TRUE(SetPropertyValue(*wave, "Texture Name", std::string("cloth.png")));
    ASSERT_EQ(wave->GetControlPoints().size(), 20u);
    // The same simple cloth, swaying (the default amplitudes).
    auto swaying = Make<CSimpleCloth>("CSimpleCloth", "swaying", screen);
    ASSERT_NE(swaying, nullptr);
    place(*swaying, 200.0f);
    ASSERT_TRUE(SetPropertyValue(*swaying, "Columns Count", 4));
    ASSERT_TRUE(SetPropertyValue(*swaying, "Rows Count", 3));
    ASSERT_TRUE(SetPropertyValue(*swaying, "Texture Name", std::string("cloth.png")));
    for (const auto& cloth : {simple->GetDrawable(), wave->GetDrawable(), swaying->GetDrawable()})
        ASSERT_NE(cloth, nullptr);

    m_scene->LoadResources();
    m_scene->Update(0.5f);
    renderer->SetNextId(1);
    screen->UpdateDrawOrder();
    renderer->RenderToTarget(nullptr, nullptr, gfxScene);
    renderer->RequestScreenshot();
    renderer->Render();

    std::ifstream file(shots.Path() / "Screenshot000.bmp", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bmp.size(), 54u);
    int width = 0, height = 0;
    const std::vector<uint32_t> drawn = ReadBmp(bmp, width, height);
    ASSERT_GE(width, kScreenWidth);
    ASSERT_GE(height, kScreenHeight);

    // What the screen should show: the picture at the still cloths' places, over black.
    std::vector<uint32_t> expected(size_t(kScreenWidth * kScreenHeight), 0u);
    for (int left : {20, 110})
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                expected[size_t((kTop + y) * kScreenWidth + left + x)] = source[size_t(y * kWidth + x)];
    if (const char* keep = std::getenv("TARVO_TEST_PICTURE_DIR"))
    {
        std::vector<uint32_t> corner;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                corner.push_back(drawn[size_t(y * width + x)]);
        WritePng(fs::path(keep) / "cloth_drawn.png", corner, kScreenWidth, kScreenHeight);
        WritePng(fs::path(keep) / "cloth_expected.png", expected, kScreenWidth, kScreenHeight);
    }

    // The still cloths and a 4-pixel ring of black around each.
    const auto wrongPixels = [&](int left, bool report)
    {
        int wrong = 0;
        for (int y = kTop - 4; y < kTop + kHeight + 4; ++y)
            for (int x = left - 4; x < left + kWidth + 4; ++x)
            {
                const bool inside = x >= left && y >= kTop && x < left + kWidth && y < kTop + kHeight;
                const uint32_t want = inside ? source[size_t((y - kTop) * kWidth + (x - left))] : 0u;
                const uint32_t got = drawn[size_t(y * width + x)];
                if (Distance(got, want) > kTolerance && ++wrong <= 3 && report)
                    ADD_FAILURE() << "at (" << x << "," << y << "): " << std::hex << got << " instead of " << want;
            }
        return wrong;
    };
    EXPECT_EQ(wrongPixels(20, true), 0) << "simple cloth";
    EXPECT_EQ(wrongPixels(110, true), 0) << "wave cloth";
    EXPECT_GT(wrongPixels(200, false), 50) << "a swaying cloth differs from its picture";
}
} // namespace
