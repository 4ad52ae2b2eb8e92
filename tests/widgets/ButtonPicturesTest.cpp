// The push button's up, over and down images as the Direct3D 9 back end draws
// them on an X server of the test's own: one screenshot per state, each
// compared with the source picture the test placed there (the button is as
// large as its pictures, so the expected screen is the picture itself over
// the viewport's black). Runs in a process of its own (it switches SDL to X11).
// When TARVO_TEST_PICTURE_DIR names a folder, the screenshots are kept there.
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "kernel/HostInterface.h"
#include "render/D3d9TestWindow.h"
#include "scene2d/BaseScene2D.h"
#include "support/RendererWindowHost.h"
#include "widgets/Button.h"
#include "widgets/WidgetSupport.h"

#include "WidgetsTestSupport.h"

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
constexpr int kSide = 32;
constexpr int kLeft = 40;
constexpr int kTop = 60;
constexpr int kTolerance = 3;

// A source picture: quarters of two colours and a one-pixel frame of a
// third, so a misplaced, flipped or stretched image cannot pass.
std::vector<uint32_t> Pattern(uint32_t a, uint32_t b, uint32_t edge)
{
    std::vector<uint32_t> pixels(size_t(kSide * kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint32_t rgb = ((x < kSide / 2) == (y < kSide / 2)) ? a : b;
            if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1)
                rgb = edge;
            pixels[size_t(y * kSide + x)] = rgb;
        }
    return pixels;
}

bool WritePng(const fs::path& path, const std::vector<uint32_t>& rgb)
{
    std::vector<unsigned char> bytes;
    for (uint32_t p : rgb)
        bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
    return stbi_write_png(path.string().c_str(), kSide, kSide, 4, bytes.data(), kSide * 4) != 0;
}

uint32_t BmpPixel(const std::vector<uint8_t>& bmp, int x, int y)
{
    const auto u32 = [&](size_t at)
    { return uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24); };
    const int width = int(u32(18));
    const int height = int(u32(22));
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
    return uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at];
}

int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

class ButtonPicturesIsolated : public FontFixture
{
};

TEST_F(ButtonPicturesIsolated, EachStateShowsItsOwnSourcePicture)
{
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();
    const struct
    {
        const char* file;
        std::vector<uint32_t> pixels;
    } sources[] = {{"up.png", Pattern(0xC03020, 0x2040C0, 0xFFFFFF)},
                   {"over.png", Pattern(0x30B040, 0xE0D020, 0x101010)},
                   {"down.png", Pattern(0x8020A0, 0x20C0C0, 0xFF8000)}};
    for (const auto& source : sources)
        ASSERT_TRUE(WritePng(m_dir.Path() / "Game" / source.file, source.pixels));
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
    auto button = Make<CButton>("CButton", "ok", screen);
    ASSERT_NE(button, nullptr);
    button->SetPosition(vec2(kLeft, kTop));
    button->SetWidth(kSide);
    button->SetHeight(kSide);
    SetPropertyValue(*button, "Texture Name (up)", std::string("up.png"));
    SetPropertyValue(*button, "Texture Name (over)", std::string("over.png"));
    SetPropertyValue(*button, "Texture Name (down)", std::string("down.png"));
    m_scene->LoadResources();

    int shot = 0;
    const auto check = [&](const char* state, const std::vector<uint32_t>& expected)
    {
        renderer->SetNextId(1);
        screen->UpdateDrawOrder(); // numbers the button and queues the scene's pass
        renderer->RequestScreenshot();
        renderer->Render();
        char name[32];
        std::snprintf(name, sizeof name, "Screenshot%03d.bmp", shot++);
        std::ifstream file(shots.Path() / name, std::ios::binary);
        ASSERT_TRUE(file.is_open()) << state;
        const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bmp.size(), 54u);
        if (const char* keep = std::getenv("TARVO_TEST_PICTURE_DIR"))
            fs::copy_file(shots.Path() / name, fs::path(keep) / (std::string("button_") + state + ".bmp"),
                          fs::copy_options::overwrite_existing);
        int wrong = 0;
        // The button's square and a 4-pixel ring of the viewport's black around it.
        for (int y = kTop - 4; y < kTop + kSide + 4; ++y)
            for (int x = kLeft - 4; x < kLeft + kSide + 4; ++x)
            {
                const bool inside = x >= kLeft && y >= kTop && x < kLeft + kSide && y < kTop + kSide;
                const uint32_t want = inside ? expected[size_t((y - kTop) * kSide + (x - kLeft))] : 0u;
                if (Distance(BmpPixel(bmp, x, y), want) > kTolerance && ++wrong <= 3)
                    ADD_FAILURE() << state << " at (" << x << "," << y << "): " << std::hex << BmpPixel(bmp, x, y)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0) << state;
    };

    check("up", sources[0].pixels);
    button->MouseEnter(nullptr, vec2(kLeft + 1, kTop + 1));
    check("over", sources[1].pixels);
    button->MouseButtonDown(1, vec2(kLeft + 1, kTop + 1));
    check("down", sources[2].pixels);
    button->MouseButtonUp(1, vec2(kLeft + 1, kTop + 1));
    check("over again", sources[1].pixels);
}
} // namespace
