// Images shared by name: one texture for every user, released with the last
// one into the device's cache, which keeps its byte budget and serves a second
// load without opening the file again. Slots filled by render textures and by
// pixels; atlas entries; texture coordinates.
#include "GfxTestSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "render/GfxFileSystem.h"
#include "support/LogCapture.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class ImageResourceTest : public FrontEndTest
{
protected:
    void TearDown() override
    {
        CGfxImage::SetAtlasLookup(nullptr);
        FrontEndTest::TearDown();
    }
    const SRendererStats& Stats() { return Device().GetStats(); }
};
} // namespace

TEST_F(ImageResourceTest, TwoUsersShareOneTextureAndTheLastReleaseFreesIt)
{
    Write("door.png", SolidPng(32, 16));
    CGfxRenderer& renderer = Start();
    const uint32_t texturesBefore = Stats().liveTextures;

    std::shared_ptr<CGfxImage> first = renderer.GetImage("door.png");
    ASSERT_NE(first, nullptr);
    const int opensAfterFirst = Opens("door.png");
    std::shared_ptr<CGfxImage> second = renderer.GetImage("DOOR.PNG");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.use_count(), 2); // one handle shared by both users
    EXPECT_EQ(Opens("door.png"), opensAfterFirst);
    EXPECT_EQ(Stats().liveTextures, texturesBefore + 1);
    EXPECT_TRUE(first->HasImageTexture());
    EXPECT_EQ(first->GetWidth(), 32u);
    EXPECT_EQ(first->GetHeight(), 16u);
    EXPECT_TRUE(renderer.IsImageValid("door.png"));

    first.reset();
    const std::shared_ptr<ITexture> texture = second->GetTexture();
    EXPECT_TRUE(second->HasImageTexture());
    second.reset();
    // The image stays known by name without its texture; the texture went to
    // the device's cache of released textures.
    const std::shared_ptr<CGfxImage> cached = renderer.GetImageManager()->Find("door.png");
    ASSERT_NE(cached, nullptr);
    EXPECT_FALSE(cached->HasImageTexture());
    EXPECT_FALSE(cached->IsInUse());
    EXPECT_EQ(texture.use_count(), 1); // only this test holds it now
}

TEST_F(ImageResourceTest, TheCacheServesASecondLoadWithoutReadingTheFileAndKeepsItsBudget)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        Write(name, SolidPng(64, 64)); // 16 KiB each on the device
    CGfxRenderer& renderer = Start();
    const uint32_t textureBytes = 64 * 64 * 4;
    Device().SetCacheLimit(2 * textureBytes);

    for (const char* name : {"a.png", "b.png", "c.png"})
    {
        std::shared_ptr<CGfxImage> user = renderer.GetImage(name);
        ASSERT_NE(user, nullptr);
        ASSERT_TRUE(user->HasImageTexture());
    } // each released at once, oldest first
    EXPECT_EQ(Stats().cacheCount, 2u);
    EXPECT_LE(Stats().cacheBytes, Stats().cacheLimit);

    // b and c are cached: no file is opened for them; a was evicted.
    const int opensB = Opens("b.png");
    const int opensA = Opens("a.png");
    std::shared_ptr<CGfxImage> b = renderer.GetImage("b.png");
    ASSERT_TRUE(b->HasImageTexture());
    EXPECT_EQ(Opens("b.png"), opensB);
    EXPECT_EQ(Stats().cacheCount, 1u);
    std::shared_ptr<CGfxImage> a = renderer.GetImage("a.png");
    ASSERT_TRUE(a->HasImageTexture());
    EXPECT_GT(Opens("a.png"), opensA);

    // Flushing the cache empties it and keeps the budget.
    b.reset();
    EXPECT_EQ(Stats().cacheCount, 2u);
    renderer.FreeUnreferenced(true);
    EXPECT_EQ(Stats().cacheCount, 0u);
    EXPECT_EQ(Stats().cacheLimit, 2 * textureBytes);
}

TEST_F(ImageResourceTest, UnreadableNamesBecomeSlotsThatPixelsAndRenderTexturesFill)
{
    Write("notes.png", {'h', 'i'});
    CGfxRenderer& renderer = Start();
    {
        Tarvo::Test::LogCapture log;
        const auto missing = std::static_pointer_cast<CGfxImage>(renderer.FindImage("missing.png"));
        ASSERT_NE(missing, nullptr);
        EXPECT_TRUE(missing->IsSlot());
        EXPECT_FALSE(missing->HasContent());
        EXPECT_EQ(log.Count("File 'missing.png' does not exists!"), 1u);
        renderer.FindImage("notes.png");
        EXPECT_EQ(log.Count("Error loading image descriptor for notes.png"), 1u);
    }
    EXPECT_EQ(renderer.FindImage(""), nullptr);

    // An image of memory pixels fills its slot once.
    const std::vector<uint32_t> pixels(4 * 2, 0xFF00FF00u);
    EXPECT_TRUE(renderer.LoadImage("Pixels", pixels.data(), 4, 2));
    EXPECT_FALSE(renderer.LoadImage("pixels", pixels.data(), 4, 2));
    const std::shared_ptr<IGfxImage> filled = renderer.FindImage("PIXELS");
    EXPECT_EQ(filled->GetWidth(), 4u);
    EXPECT_TRUE(renderer.IsImageValid("pixels"));

    // The placeholder slot exists from the start.
    const auto placeholder = std::static_pointer_cast<CGfxImage>(renderer.FindImage("__NO_TEX__"));
    EXPECT_TRUE(placeholder->HasImageTexture());
    EXPECT_EQ(placeholder->GetWidth(), 32u);

    // A render texture shows under its lower-cased name while loaded.
    const std::shared_ptr<IGfxRenderTexture> target = renderer.CreateRenderTexture("Mirror", 64, 32, false);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(target->LoadResources());
        EXPECT_TRUE(target->LoadResources());
        EXPECT_EQ(log.Count("Creating Render Texture (64x32), name: Mirror"), 1u);
        EXPECT_EQ(log.Count("does not exists"), 0u) << "a render texture is no missing file";
    }
    const auto mirror = std::static_pointer_cast<CGfxImage>(renderer.FindImage("mirror"));
    EXPECT_TRUE(mirror->HasContent());
    EXPECT_TRUE(mirror->IsPinned());
    EXPECT_EQ(mirror->GetWidth(), 64u);
    EXPECT_TRUE(mirror->HasImageTexture());
    mirror->OnRelease(); // pinned: kept
    EXPECT_TRUE(mirror->HasImageTexture());
    EXPECT_TRUE(target->ReleaseResources());
    EXPECT_FALSE(target->IsLoaded());
    EXPECT_FALSE(mirror->HasContent());
    EXPECT_FALSE(mirror->HasImageTexture());
    EXPECT_EQ(mirror->GetWidth(), 0u);

    // A name that is an ordinary image is never taken over.
    Write("wall.png", SolidPng(8, 8));
    m_files->RefreshFileMap(nullptr);
    renderer.FindImage("wall.png");
    const std::shared_ptr<IGfxRenderTexture> wall = renderer.CreateRenderTexture("wall.png", 16, 16, false);
    EXPECT_TRUE(wall->LoadResources());
    EXPECT_EQ(renderer.FindImage("wall.png")->GetWidth(), 8u);
    // Also when the render texture comes before anyone asked for the image.
    Write("tile.png", SolidPng(4, 4));
    m_files->RefreshFileMap(nullptr);
    const std::shared_ptr<IGfxRenderTexture> tile = renderer.CreateRenderTexture("Tile.png", 16, 16, false);
    EXPECT_TRUE(tile->LoadResources());
    EXPECT_EQ(renderer.FindImage("tile.png")->GetWidth(), 4u);
    EXPECT_FALSE(std::static_pointer_cast<CGfxImage>(renderer.FindImage("tile.png"))->IsSlot());

    // The renderer's own names ("__" on both sides) are never files: a file
    // of that name does not take the render texture's place.
    Write("__fs_tex__", SolidPng(8, 8));
    m_files->RefreshFileMap(nullptr);
    const std::shared_ptr<IGfxRenderTexture> full = renderer.CreateRenderTexture("__FS_TEX__", 32, 16, false);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(full->LoadResources());
        EXPECT_EQ(log.Count("does not exists"), 0u);
    }
    const auto shown = std::static_pointer_cast<CGfxImage>(renderer.FindImage("__fs_tex__"));
    EXPECT_TRUE(shown->IsPinned());
    EXPECT_EQ(shown->GetWidth(), 32u);
    EXPECT_EQ(Opens("__fs_tex__"), 0);

    // Unbinding a name nobody knows makes nothing and looks for no file.
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(renderer.UnbindRenderTexture("never.png"));
        EXPECT_EQ(log.Count("does not exists"), 0u);
    }
    EXPECT_EQ(renderer.GetImageManager()->Find("never.png"), nullptr);
}

TEST_F(ImageResourceTest, AtlasImagesOpenNoFileAndMapTheirRectangle)
{
    CGfxImage::SetAtlasLookup([](const std::string& name, SGfxAtlasEntry& entry) {
        if (name != "gem.png")
            return false;
        entry.textureFile = "atlas0.png";
        entry.left = 0.25f;
        entry.top = 0.5f;
        entry.right = 0.75f;
        entry.bottom = 1.0f;
        entry.rotated = true;
        entry.sourceWidth = entry.width = 20;
        entry.sourceHeight = entry.height = 10;
        return true;
    });
    Write("atlas0.png", SolidPng(16, 16));
    Write("atlas0_alpha.png", SolidPng(16, 16));
    CGfxRenderer& renderer = Start();
    const auto gem = std::static_pointer_cast<CGfxImage>(renderer.FindImage("gem.png"));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(Opens("gem.png"), 0);
    EXPECT_TRUE(gem->IsAtlas());
    EXPECT_TRUE(gem->HasAlphaMask());
    EXPECT_EQ(gem->GetWidth(), 20u);
    const vec2 topLeft = gem->MapUV(vec2(0, 0));
    EXPECT_EQ(topLeft.x, 0.75f); // rotated: (right, top)
    EXPECT_EQ(topLeft.y, 0.5f);

    const std::shared_ptr<CGfxImage> user = renderer.GetImage("gem.png");
    EXPECT_TRUE(user->HasImageTexture());
    EXPECT_NE(user->GetAlphaTexture(), nullptr);
    float l, t, r, b;
    user->GetUVRect(l, t, r, b); // the atlas rectangle stays
    EXPECT_EQ(std::vector<float>({l, t, r, b}), std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ImageResourceTest, ContainerHeadersAreProbedInOrderBeforeThePlainImage)
{
    std::vector<std::string> asked;
    const auto probe = [&](const char* kind, int size) {
        return [&asked, kind, size](const std::shared_ptr<CGfxStream>& stream, int* width, int* height) {
            asked.push_back(kind);
            EXPECT_EQ(stream->GetPosition(), 0u); // rewound for each probe
            uint8_t byte = 0;
            stream->Read(&byte, 1);
            if (size == 0)
                return false;
            *width = size;
            *height = size / 2;
            return true;
        };
    };
    CGfxImage::SetContainerProbes(probe("ttex", 0), probe("pvr", 64), probe("pkm", 32));
    Write("gem.pvr", {'P', 'V', 'R', '!'});
    Write("gem_alpha.pvr", {'P', 'V', 'R', '!'});
    Write("plain.png", SolidPng(6, 4));
    Write("plain_alpha.png", SolidPng(6, 4));
    CGfxRenderer& renderer = Start();
    const auto gem = std::static_pointer_cast<CGfxImage>(renderer.FindImage("gem.pvr"));
    EXPECT_EQ(asked, (std::vector<std::string>{"ttex", "pvr"}));
    EXPECT_EQ(gem->GetWidth(), 64u);
    EXPECT_EQ(gem->GetSourceHeight(), 32u);
    EXPECT_FALSE(gem->HasAlphaMask()); // the PVR probe leaves the mask alone

    CGfxImage::SetContainerProbes(probe("ttex", 0), probe("pvr", 0), probe("pkm", 0));
    asked.clear();
    const std::shared_ptr<IGfxImage> plain = renderer.FindImage("plain.png");
    EXPECT_EQ(asked, (std::vector<std::string>{"ttex", "pvr", "pkm"}));
    EXPECT_EQ(plain->GetWidth(), 6u);
    EXPECT_EQ(plain->GetHeight(), 4u);
    EXPECT_FALSE(std::static_pointer_cast<CGfxImage>(plain)->HasAlphaMask()) << "plain image files have no mask";
    CGfxImage::SetContainerProbes(nullptr, nullptr, nullptr);
}

TEST(GfxImageTest, AlphaMaskNamesAndTextureCoordinates)
{
    const struct
    {
        const char* name;
        const char* mask;
    } cases[] = {{"door.png", "door_alpha.png"}, {"door", "door_alpha"}, {"a.b.c.png", "a.b.c_alpha.png"}};
    for (const auto& c : cases)
    {
        CGfxImageManager manager;
        auto image = manager.CreateEmpty();
        // A supplied texture is not needed to name the mask: Init fails for a
        // missing file but keeps the name.
        image->Init(c.name);
        EXPECT_EQ(image->GetAlphaMaskName(), c.mask);
    }
    CGfxImage plain;
    EXPECT_FALSE(plain.SetTexture(nullptr, 5, 6));
    EXPECT_EQ(plain.GetWidth(), 5u);
    const vec2 corner = plain.MapUV(vec2(1, 1));
    EXPECT_EQ(corner.x, 1.0f);
    EXPECT_EQ(corner.y, 1.0f);
}

TEST_F(ImageResourceTest, HandlesOfAFinalizingRendererReleaseNothing)
{
    Write("door.png", SolidPng(8, 8));
    CGfxRenderer& renderer = Start();
    std::shared_ptr<CGfxImage> user = renderer.GetImage("door.png");
    ASSERT_TRUE(user->HasImageTexture());
    Tarvo::Test::LogCapture log;
    renderer.Finalize();
    EXPECT_EQ(log.Count("Resource door.png is still in use!"), 1u);
    user.reset(); // the deleter does nothing now
    m_renderer.reset();
}
