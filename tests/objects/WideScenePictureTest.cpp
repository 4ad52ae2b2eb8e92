// A wide scene's background as the Direct3D 9 back end draws it on an X
// server of the test's own: the screenshot is compared with the source
// picture mapped through the scene's view (scene = view position + screen /
// scale, source pixel = scene point / (logical size / picture size)), away
// from the edges of the picture's colour blocks where filtering blends them.
// Runs in a process of its own (it switches SDL to X11). When
// TARVO_TEST_PICTURE_DIR names a folder, the screenshot is kept there as PNG.
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxWideImage2D.h"
#include "objects/ObjectsClasses.h"
#include "objects/WideScene2D.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "render/D3d9TestWindow.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "support/FakeScreenProject.h"
#include "support/FileSystem.h"
#include "support/RendererWindowHost.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <gtest/gtest.h>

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

// The source picture: 256x192 pixels in blocks of 16x16, each block a colour of its own.
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 192;
constexpr int kBlock = 16;
constexpr int kTolerance = 3;

uint32_t BlockColour(int bx, int by)
{
    return uint32_t((bx * 37 + 20) & 0xFF) << 16 | uint32_t((by * 53 + 40) & 0xFF) << 8 |
           uint32_t(((bx + by) * 29 + 60) & 0xFF);
}

bool WritePicture(const fs::path& path)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
        {
            const uint32_t p = BlockColour(x / kBlock, y / kBlock);
            bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
        }
    return stbi_write_png(path.string().c_str(), kPictureWidth, kPictureHeight, 4, bytes.data(),
                          kPictureWidth * 4) != 0;
}

struct Bmp
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    uint32_t Pixel(int x, int y) const
    {
        const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
        const size_t at = 54 + size_t(height - 1 - y) * row + size_t(x) * 3;
        return uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
    }
};

Bmp ReadBmp(const fs::path& path)
{
    Bmp bmp;
    std::ifstream file(path, std::ios::binary);
    bmp.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bmp.bytes.size() < 54)
        return bmp;
    const auto u32 = [&](size_t at)
    {
        return uint32_t(bmp.bytes[at] | bmp.bytes[at + 1] << 8 | bmp.bytes[at + 2] << 16 |
                        uint32_t(bmp.bytes[at + 3]) << 24);
    };
    bmp.width = int(u32(18));
    bmp.height = int(u32(22));
    return bmp;
}

int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST(WideScenePictureIsolated, BackgroundShowsTheSourcePictureThroughTheView)
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterObjectsClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    void* window = D3d9TestWindow::Get();
    ASSERT_NE(window, nullptr) << D3d9TestWindow::Error();

    TempDir dir;
    fs::create_directories(dir.Path() / "Game");
    ASSERT_TRUE(WritePicture(dir.Path() / "Game" / "hall.png"));
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::GetCurrent()->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, "windows", "Windows", {}, 0));
    const std::shared_ptr<CFileSystem> fileSystem = MakeFileSystem((dir.Path() / "Game").string());
    ASSERT_NE(fileSystem, nullptr);
    CKelm::GetServiceSlots().fileSystem = fileSystem;
    WindowHost host(window);
    std::shared_ptr<IGfxRenderer> renderer =
        CreateGfxRenderer(&host, CKelm::GetCurrent(), RendererType::Direct3D9);
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
    TempDir shots;
    std::static_pointer_cast<CGfxRenderer>(renderer)->SetScreenshotFolder(shots.Path().string());

    {
        const auto project = std::make_shared<FakeScreenProject>();
        project->screen = vec2(float(CGfxRenderer::kBackBufferWidth), float(CGfxRenderer::kBackBufferHeight));
        const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
        hierarchy->SetProject(project);
        const auto scene =
            std::dynamic_pointer_cast<CWideScene2D>(hierarchy->CreateObject("Hall", "CWideScene2D", nullptr));
        ASSERT_NE(scene, nullptr);
        scene->FindProperty("Background Texture", "")->SetValue(std::string("hall.png"));
        hierarchy->LoadResources();
        ASSERT_NE(scene->GetBackgroundImage(), nullptr);
        EXPECT_EQ(scene->GetBackgroundImage()->GetTextureWidth(), float(kPictureWidth)) << "the picture loaded";

        // The view shows the middle quarter of the logical 1024x768 screen, twice as large.
        const vec2 viewPosition(256, 192);
        const vec2 viewSize(512, 384);
        scene->SetViewPosition(viewPosition);
        scene->SetViewSize(viewSize);
        renderer->SetNextId(1);
        scene->UpdateDrawOrder(); // queues the scene's pass
        renderer->RequestScreenshot();
        renderer->Render();

        const Bmp shot = ReadBmp(shots.Path() / "Screenshot000.bmp");
        ASSERT_GT(shot.width, 0);
        if (const char* keep = std::getenv("TARVO_TEST_PICTURE_DIR"))
        {
            std::vector<unsigned char> rgba;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x)
                {
                    const uint32_t p = shot.Pixel(x, y);
                    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
                }
            stbi_write_png((fs::path(keep) / "wide_scene_background.png").string().c_str(), shot.width, shot.height,
                           4, rgba.data(), shot.width * 4);
        }

        const vec2 scale = scene->GetViewScale();
        const float sceneUnitsPerPixel = 1024.0f / float(kPictureWidth);
        int checked = 0;
        int wrong = 0;
        for (int y = 0; y < shot.height; y += 3)
            for (int x = 0; x < shot.width; x += 3)
            {
                const vec2 point = scene->ScreenToScene(vec2(float(x) + 0.5f, float(y) + 0.5f));
                const float px = point.x / sceneUnitsPerPixel;
                const float py = point.y / sceneUnitsPerPixel;
                // Away from block edges (two source pixels: where filtering blends neighbours).
                const float inX = std::fmod(px, float(kBlock));
                const float inY = std::fmod(py, float(kBlock));
                if (inX < 2.0f || inX > kBlock - 2.0f || inY < 2.0f || inY > kBlock - 2.0f)
                    continue;
                const uint32_t want = BlockColour(int(px) / kBlock, int(py) / kBlock);
                ++checked;
                if (Distance(shot.Pixel(x, y), want) > kTolerance && ++wrong <= 3)
                    ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex << shot.Pixel(x, y) << " instead of "
                                  << want;
            }
        EXPECT_EQ(scale, vec2(2, 2));
        EXPECT_GT(checked, 10000);
        EXPECT_EQ(wrong, 0);
        hierarchy->Finalize();
    }
    std::static_pointer_cast<CGfxRenderer>(renderer)->Finalize();
    renderer.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}
} // namespace
} // namespace Tarvo::Test
