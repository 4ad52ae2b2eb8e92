// The renderer front end on the null device: which device each renderer type gets, the
// shared render flag mask, and image sizes read from files of a temporary
// data folder through the engine's file system.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "render/IRenderer.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

std::vector<unsigned char> EncodePng(int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0x80);
    std::vector<unsigned char> file;
    EXPECT_NE(stbi_write_png_to_func(AppendBytes, &file, width, height, 4, pixels.data(), width * 4), 0);
    return file;
}

std::vector<unsigned char> EncodeJpeg(int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3, 0x40);
    std::vector<unsigned char> file;
    EXPECT_NE(stbi_write_jpg_to_func(AppendBytes, &file, width, height, 3, pixels.data(), 85), 0);
    return file;
}

// A core whose file system maps the files of a temporary "Game" folder.
class ImageSizeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "Game");
        ASSERT_NE(CKelm::CreateCore(), nullptr);
    }
    void TearDown() override
    {
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    void Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(m_dir / ("Game/" + name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Builds the file system over what was written so far.
    void Mount()
    {
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        const auto fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game", m_config);
        ASSERT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }
    std::shared_ptr<IGfxRenderer> MakeRenderer()
    {
        return CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};
} // namespace

// Without a window no Direct3D 9 device can start: the Direct3D types fall
// back to the null device (keeping their type number), the others run on it
// directly, silently.
TEST(GfxRendererTest, TheDeviceFollowsTheTypeAndFallsBackToTheNullDevice)
{
    const struct
    {
        int type;
        bool tried;
    } cases[] = {{-1, false}, {1, false}, {5, false}, {0, true}, {2, true}, {3, true},
                 {4, true},   {6, true},  {7, true},  {8, true}, {-2, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        Tarvo::Test::LogCapture log;
        auto renderer = CreateGfxRenderer(nullptr, nullptr, c.type);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetRendererType(), c.type);
        const auto front = std::static_pointer_cast<CGfxRenderer>(renderer);
        ASSERT_NE(front->GetDeviceRenderer(), nullptr);
        EXPECT_EQ(front->GetDeviceRenderer()->GetRendererType(), -1);
        EXPECT_EQ(log.Count("RenderSystem failed to init!"), c.tried ? 1u : 0u);
        EXPECT_EQ(log.Count("Null renderer initialized"), 1u);
        EXPECT_TRUE(renderer->Render());
        renderer->Finalize();
        EXPECT_EQ(front->GetDeviceRenderer(), nullptr);
    }
}

TEST(GfxRendererTest, RenderFlagsAreSharedByEveryRenderer)
{
    auto first = CreateGfxRenderer(nullptr, nullptr, RendererType::Null);
    auto second = CreateGfxRenderer(nullptr, nullptr, RendererType::Null);
    ASSERT_TRUE(first && second);
    const bool hadFonts = first->HasRenderFlags(RenderFlags::ForceGenerateFonts);
    first->RemoveRenderFlags(0x800F);

    first->SetRenderFlags(RenderFlags::ForceGenerateFonts | 0x3, true);
    EXPECT_TRUE(second->HasRenderFlags(0x1));
    EXPECT_TRUE(second->HasRenderFlags(0x8000));
    EXPECT_FALSE(second->HasRenderFlags(0x4));
    second->SetRenderFlags(0x1, false);
    EXPECT_FALSE(first->HasRenderFlags(0x1));
    EXPECT_TRUE(first->HasRenderFlags(0x1 | 0x2)); // any of the bits
    first->ToggleRenderFlags(0x2);
    EXPECT_FALSE(second->HasRenderFlags(0x2));
    first->ToggleRenderFlags(0x2);
    EXPECT_TRUE(second->HasRenderFlags(0x2));
    first->SetRenderFlags(0x8002, false);
    EXPECT_FALSE(second->HasRenderFlags(0x800F));
    first->SetRenderFlags(RenderFlags::ForceGenerateFonts, hadFonts);
}

// A renderer just made: windowed at 1024x768 with vertical sync, its debug
// scene drawn uncut and holding nothing but the frame-rate chart, its main
// viewport the whole target cleared to opaque black, the placeholder image
// registered, and itself the live renderer until it is finalised.
TEST(GfxRendererTest, ANewRendererStartsWithItsDefaults)
{
    auto renderer = std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(nullptr, nullptr, RendererType::OpenGL));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(CGfxRenderer::GetInstance(), renderer);
    EXPECT_EQ(renderer->GetRendererType(), RendererType::OpenGL);
    EXPECT_FALSE(renderer->IsFullScreen());
    EXPECT_TRUE(renderer->GetKeepAspect());
    EXPECT_TRUE(renderer->GetVSync());
    EXPECT_FALSE(renderer->SetVSync(true)) << "the value it has";
    int width = -5, height = -6;
    EXPECT_FALSE(renderer->GetDisplaySize(width, height)) << "windowed";
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -6);
    EXPECT_EQ(renderer->NextId(), 0);
    EXPECT_EQ(renderer->NextId(), 1);

    const auto debug = std::dynamic_pointer_cast<CGfxScene2D>(renderer->GetDebugScene());
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->GetCutOff());
    ASSERT_EQ(debug->GetEntryCount(), 1u);
    CGfxRenderQueue queue;
    debug->Collect(queue);
    ASSERT_EQ(queue.GetObjects().size(), 1u);
    EXPECT_EQ(queue.GetObjects()[0], std::dynamic_pointer_cast<CGfxObject>(renderer->GetFpsChartMesh()));

    const auto viewport = renderer->GetMainViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->GetLeft(), 0.0f);
    EXPECT_EQ(viewport->GetTop(), 0.0f);
    EXPECT_EQ(viewport->GetWidth(), 1.0f);
    EXPECT_EQ(viewport->GetHeight(), 1.0f);
    EXPECT_TRUE(viewport->GetClear());
    EXPECT_EQ(viewport->GetClearColor(), color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(renderer->GetDefaultRenderWindow(), nullptr);
    EXPECT_NE(renderer->GetNoTexture(), nullptr);
    EXPECT_NE(renderer->FindImage("__NO_TEX__"), nullptr);

    EXPECT_TRUE(renderer->Finalize());
    EXPECT_EQ(CGfxRenderer::GetInstance(), nullptr);
    EXPECT_EQ(renderer->GetDeviceRenderer(), nullptr);
}

// The size comes from the file's header; once read, the image is found by
// name (ASCII case ignored) without a 2D image.
TEST_F(ImageSizeTest, TheImageDrawableReadsTheSizeFromThePngHeader)
{
    Write("Button.png", EncodePng(37, 21));
    Mount();
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);

    auto image = renderer->CreateImage2D();
    ASSERT_NE(image, nullptr);
    image->SetImageName("button.png");
    image->Initialize();
    image->Initialize();
    EXPECT_EQ(image->GetWidth(), 37.0f);
    EXPECT_EQ(image->GetHeight(), 21.0f);

    auto loaded = renderer->FindImage("BUTTON.PNG");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 37u);
    EXPECT_EQ(loaded->GetHeight(), 21u);

    // A second drawable shares the loaded image, even after the file is gone.
    fs::remove(m_dir / "Game/Button.png");
    auto again = renderer->CreateImage2D();
    again->SetImageName("Button.png");
    EXPECT_EQ(again->GetWidth(), 37.0f);
}

// A JPEG whose frame header lies behind more metadata than the first read
// covers is read further.
TEST_F(ImageSizeTest, AJpegFrameHeaderBehindLargeMetadataIsFound)
{
    std::vector<unsigned char> jpeg = EncodeJpeg(40, 24);
    ASSERT_GE(jpeg.size(), 2u);
    // Two comment segments of 60000 bytes each, right after the start marker.
    std::vector<unsigned char> comments;
    for (int i = 0; i < 2; ++i)
    {
        const unsigned length = 60000;
        comments.insert(comments.end(), {0xFF, 0xFE, (unsigned char)(length >> 8), (unsigned char)(length & 0xFF)});
        comments.insert(comments.end(), length - 2, 'x');
    }
    jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
    Write("photo.jpg", jpeg);
    Mount();
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);

    auto image = renderer->CreateImage2D();
    image->SetImageName("photo.jpg");
    EXPECT_EQ(image->GetWidth(), 40.0f);
    EXPECT_EQ(image->GetHeight(), 24.0f);
}

TEST_F(ImageSizeTest, MissingTruncatedAndForeignFilesGiveNoSize)
{
    const std::vector<unsigned char> png = EncodePng(8, 8);
    Write("cut.png", std::vector<unsigned char>(png.begin(), png.begin() + 12));
    Write("notes.png", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'});
    Write("empty.png", {});
    Mount();
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);

    for (const char* name : {"missing.png", "cut.png", "notes.png", "empty.png", ""})
    {
        SCOPED_TRACE(name);
        auto image = renderer->CreateImage2D();
        image->SetImageName(name);
        image->Initialize();
        EXPECT_EQ(image->GetWidth(), 0.0f);
        EXPECT_EQ(image->GetHeight(), 0.0f);
        // An unreadable name is kept as an empty slot image; the empty name is not kept.
        const auto found = renderer->FindImage(name);
        if (*name == '\0')
            EXPECT_EQ(found, nullptr);
        else
        {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetWidth(), 0u);
            EXPECT_TRUE(std::static_pointer_cast<CGfxImage>(found)->IsSlot());
        }
    }
}

// Naming another image replaces the first; finalising forgets every image.
TEST_F(ImageSizeTest, RenamingAndFinalizing)
{
    Write("a.png", EncodePng(5, 6));
    Write("b.png", EncodePng(7, 3));
    Mount();
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    auto image = renderer->CreateImage2D();
    image->SetImageName("a.png");
    image->SetImageName("b.png");
    EXPECT_EQ(image->GetWidth(), 7.0f);
    image->SetImageName("nothing.png");
    EXPECT_EQ(image->GetWidth(), 0.0f);

    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(renderer->Finalize());
    EXPECT_EQ(log.Count("Destroying Renderer internals..."), 1u);
    EXPECT_EQ(log.Count("Renderer finalized cleanly"), 1u);
    EXPECT_EQ(renderer->FindImage("a.png"), nullptr);
    EXPECT_EQ(renderer->FindImage("b.png"), nullptr);
    EXPECT_EQ(CGfxRenderer::GetInstance(), nullptr);
}

// The font description and the image parser come from the engine core the
// renderer was made with; a renderer without a core answers with nothing.
TEST_F(ImageSizeTest, FontDescriptionsAndImageParsersComeFromTheCore)
{
    SFontDesc title;
    title.source = "serif.ttf";
    title.size = 31;
    ASSERT_TRUE(CKelm::GetCurrent()->AddFont("Title", title));
    const auto withCore = std::static_pointer_cast<CGfxRenderer>(MakeRenderer());
    ASSERT_NE(withCore, nullptr);
    SFontDesc found;
    ASSERT_TRUE(withCore->GetFontDesc("Title", found));
    EXPECT_EQ(found.source, "serif.ttf");
    EXPECT_EQ(found.size, 31);
    EXPECT_FALSE(withCore->GetFontDesc("Unknown", found));
    EXPECT_NE(withCore->CreateImageParser(), nullptr);
    withCore->Finalize();

    const auto withoutCore =
        std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(nullptr, nullptr, RendererType::Null));
    ASSERT_NE(withoutCore, nullptr);
    SFontDesc none;
    EXPECT_FALSE(withoutCore->GetFontDesc("Title", none));
    EXPECT_EQ(withoutCore->CreateImageParser(), nullptr);
    EXPECT_EQ(withoutCore->GetAtlasManager(), nullptr);
    EXPECT_EQ(withoutCore->GetFileSystem(), nullptr);
    withoutCore->Finalize();
}
