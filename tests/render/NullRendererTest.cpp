// The null back end keeps the books of a device: resources registered and
// counted by kind, live bytes, texture names and the texture cache, per-frame
// usage; and it refuses what a device refuses.
#include "RenderTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using NullRendererTest = RendererTest;

// Drives the null renderer through its calls and compares its statistics, frame counters, registry
// and names with figures worked out by hand. Resources live as long as the test holds their
// pointers; letting go takes a texture off the books, or moves one loaded by name into the cache,
// so the scopes and resets in the tests are part of what is tested. Image files are built in
// memory by EncodeGreyPng or DdsHeader, added with AddFile and then asked for by name. Steps
// within a test build on each other's state, bound buffers and cache contents included, so their
// order matters.
std::vector<uint32_t> Pixels(int width, int height)
{
    return std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF112233);
}

// A DDS header (128 bytes) with the FourCC, the flags, the size, the pitch or
// linear size and the mipmap count; pixel-format flags 4, caps 0x1000.
std::vector<uint8_t> DdsHeader(const char* fourCC, uint32_t flags, uint32_t width, uint32_t height,
                               uint32_t pitchOrLinear, uint32_t mipmaps, uint32_t pixelFlags = 4)
{
    // Starts zeroed, so fields that are not set below read as 0.
    std::vector<uint8_t> bytes(128, 0);
    // Copies the value in the machine's byte order, which is the file's order on a little-endian
    // machine.
    auto put = [&](size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); };
    std::memcpy(bytes.data(), "DDS ", 4);
    // The header's size field leaves out the four magic bytes: 4 + 124 = 128.
    put(4, 124);
    put(8, flags);
    // Height comes before width in this format, the reverse of the parameter order.
    put(12, height);
    put(16, width);
    put(20, pitchOrLinear);
    put(28, mipmaps);
    // The pixel format block is 32 bytes long and begins here, so it ends at 107 and the caps
    // follow at 108.
    put(76, 32);
    put(80, pixelFlags);
    // Copies four characters and no terminator, so a code of four zero bytes can be passed too.
    std::memcpy(&bytes[84], fourCC, 4);
    put(108, 0x1000);
    return bytes;
}
} // namespace

TEST_F(NullRendererTest, InitFillsTheCapabilitiesAndMakesTheMainWindow)
{
    LogCapture log;
    auto renderer = std::make_shared<InspectableNullRenderer>();
    ASSERT_TRUE(renderer->Init(nullptr, 200, 100));
    EXPECT_TRUE(log.Contains("Renderer: Null renderer initialized"));
    // There is one current renderer at a time: Init of this one takes that place, although the
    // fixture has a renderer of its own.
    EXPECT_EQ(GetCurrentRenderer(), renderer.get());
    EXPECT_EQ(GetNullRenderer(), renderer.get());
    EXPECT_EQ(renderer->GetRendererType(), -1);
    EXPECT_EQ(renderer->GetMaxTextureSize(), 16384);
    EXPECT_EQ(renderer->GetStageCount(), 8);
    EXPECT_TRUE(renderer->SupportsNonPow2Textures());
    EXPECT_TRUE(renderer->SupportsColorCursor());
    EXPECT_TRUE(renderer->SupportsLowResCursor());
    auto main = renderer->GetDefaultRenderTarget();
    ASSERT_NE(main, nullptr);
    // Until another target is chosen, the main window is also the target that is drawn to.
    EXPECT_EQ(main, renderer->GetRenderTarget());
    EXPECT_EQ(main->GetType(), ResourceType::RenderWindow);
    EXPECT_EQ(main->GetWidth(), 200);
    EXPECT_EQ(main->GetHeight(), 100);
    EXPECT_FALSE(main->IsManaged());
    EXPECT_EQ(renderer->CountResources(ResourceType::RenderWindow), 1);
    // A second back buffer size keeps the main target as it was made.
    renderer->ResizeBackBuffer(640, 480);
    EXPECT_EQ(renderer->GetDefaultRenderTarget(), main);
    EXPECT_EQ(main->GetWidth(), 200);

    // Shutdown empties the books and clears the current renderer; a second
    // one finds nothing to do.
    EXPECT_TRUE(renderer->Shutdown());
    // The place is left empty; it does not go back to the fixture's renderer.
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    EXPECT_EQ(renderer->GetDefaultRenderTarget(), nullptr);
    EXPECT_EQ(renderer->GetRegistrySize(), 0u);
    EXPECT_TRUE(renderer->Shutdown());
}

TEST_F(NullRendererTest, ResourcesAreCountedByKindWithTheirBytesAndUncountedWhenDropped)
{
    InspectableNullRenderer& r = *m_renderer;
    // A copy and not a reference, so the figures stay as they were while resources come and go.
    const SRendererStats before = r.GetStats();
    {
        // The six resources are held by this block alone; its closing brace drops them, and the
        // checks after it rely on that.
        auto vertices = r.CreateVertexBuffer(VertexFormat::PosColorTex, 100);
        auto indices16 = r.CreateIndexBuffer(60, false);
        auto indices32 = r.CreateIndexBuffer(10, true);
        const auto pixels = Pixels(8, 4);
        auto texture = r.CreateTexture(8, 4, pixels.data());
        const std::vector<uint8_t> alpha(6 * 3, 0x7F);
        // An A8 texture takes one byte per pixel, so its source array is 6 * 3 bytes and not four
        // times that.
        auto alphaTexture = r.CreateTexture(6, 3, alpha.data(), TextureFormat::A8);
        auto target = r.CreateRenderTexture(64, 32, "target");
        ASSERT_TRUE(vertices && indices16 && indices32 && texture && alphaTexture && target);

        const SRendererStats& stats = r.GetStats();
        EXPECT_EQ(stats.liveVertexBuffers, before.liveVertexBuffers + 1);
        // 100 vertices of 24 bytes: position 12, colour 4, texture coordinates 8.
        EXPECT_EQ(stats.liveVertexBufferBytes, before.liveVertexBufferBytes + 2400u);
        EXPECT_EQ(stats.liveIndexBuffers, before.liveIndexBuffers + 2);
        // 60 indices of 2 bytes and 10 of 4 bytes.
        EXPECT_EQ(stats.liveIndexBufferBytes, before.liveIndexBufferBytes + 120u + 40u);
        // 8 x 4 x 4 + 6 x 3 x 1 + the render texture's 64 x 32 x 4.
        EXPECT_EQ(stats.liveTextures, before.liveTextures + 3);
        EXPECT_EQ(stats.liveTextureBytes, before.liveTextureBytes + 128u + 18u + 8192u);
        EXPECT_EQ(alphaTexture->GetFormat(), TextureFormat::A8);
        EXPECT_EQ(indices16->GetIndexSize(), 2);
        EXPECT_EQ(indices32->GetIndexSize(), 4);

        EXPECT_EQ(r.CountResources(ResourceType::VertexBuffer), 1);
        EXPECT_EQ(r.CountResources(ResourceType::IndexBuffer), 2);
        // A render texture is counted twice over, once under its own kind and once through the
        // texture inside it, so two plain textures and one target give three.
        EXPECT_EQ(r.CountResources(ResourceType::Texture), 3);
        EXPECT_EQ(r.CountResources(ResourceType::RenderTexture), 1);
        // Nothing here asks for a vertex definition; making the vertex buffer registered one for
        // its format.
        EXPECT_EQ(r.CountResources(ResourceType::VertexDef), 1);
        // Textures made from pixels get dynamic names and are found by them.
        EXPECT_EQ(texture->GetName(), "##DYN##RES##0000");
        // The lookup ignores case, and so does the name check that refuses "TARGET" below.
        EXPECT_EQ(r.FindNamedResource("##dyn##res##0000"), texture);
        // The name of a render texture leads to the texture inside it, not to the target.
        EXPECT_EQ(r.FindNamedResource("target"), target->GetTexture());
        // A second render texture of a registered name is refused.
        EXPECT_EQ(r.CreateRenderTexture(16, 16, "TARGET"), nullptr);
    }
    // Everything dropped: the books return to where they were, and the
    // registry keeps no dead entries.
    const SRendererStats& after = r.GetStats();
    EXPECT_EQ(after.liveVertexBuffers, before.liveVertexBuffers);
    EXPECT_EQ(after.liveVertexBufferBytes, before.liveVertexBufferBytes);
    EXPECT_EQ(after.liveIndexBuffers, before.liveIndexBuffers);
    EXPECT_EQ(after.liveIndexBufferBytes, before.liveIndexBufferBytes);
    EXPECT_EQ(after.liveTextures, before.liveTextures);
    EXPECT_EQ(after.liveTextureBytes, before.liveTextureBytes);
    EXPECT_EQ(r.CountResources(ResourceType::Texture), 0);
    EXPECT_EQ(r.CountResources(ResourceType::RenderTexture), 0);
    // Names go with their textures, so a dropped name no longer resolves.
    EXPECT_EQ(r.GetNamedTextureCount(), 0u);
    // The main window and the cached vertex definition remain.
    EXPECT_EQ(r.GetRegistrySize(), 2u);
}

TEST_F(NullRendererTest, CreationRefusesWhatADeviceRefuses)
{
    InspectableNullRenderer& r = *m_renderer;
    const auto pixels = Pixels(4, 4);
    struct Case
    {
        const char* what;
        int width, height, format;
        const void* data;
    };
    // In each row one thing is wrong and the pixel pointer is valid, so a refusal can be put down
    // to that one value. 16385 is one more than the largest side of 16384.
    const Case cases[] = {
        {"zero width", 0, 4, TextureFormat::A8R8G8B8, pixels.data()},
        {"negative height", 4, -1, TextureFormat::A8R8G8B8, pixels.data()},
        {"wider than the largest side", 16385, 1, TextureFormat::A8R8G8B8, pixels.data()},
        {"movie format", 4, 4, TextureFormat::YCbCrA, pixels.data()},
        {"DXT format", 4, 4, TextureFormat::DXT1, pixels.data()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.CreateTexture(c.width, c.height, c.data, c.format), nullptr) << c.what;
    EXPECT_EQ(r.CreateVertexBuffer(VertexFormat::PosColor, 0), nullptr);
    EXPECT_EQ(r.CreateVertexBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(r.CreateIndexBuffer(-5, false), nullptr);
    // A render texture without a name would take a dynamic one, so the size has to be refused
    // before the name counter moves.
    EXPECT_EQ(r.CreateRenderTexture(0, 16, nullptr), nullptr);
    EXPECT_EQ(r.GetStats().liveTextures, 0u);
    EXPECT_EQ(r.GetStats().liveTextureBytes, 0u);
    EXPECT_EQ(r.CountResources(ResourceType::Texture), 0);
    // No dynamic name was spent on a failure.
    EXPECT_EQ(r.MakeDynamicResourceName(), "##DYN##RES##0000");
}

TEST_F(NullRendererTest, DynamicNamesCountOnWithAtLeastFourDigits)
{
    EXPECT_EQ(m_renderer->MakeDynamicResourceName(), "##DYN##RES##0000");
    EXPECT_EQ(m_renderer->MakeDynamicResourceName(), "##DYN##RES##0001");
    // Uses up numbers 2 to 9999, so the next name needs a fifth digit: four is a minimum width and
    // the count does not wrap.
    for (int i = 2; i < 10000; ++i)
        m_renderer->MakeDynamicResourceName();
    EXPECT_EQ(m_renderer->MakeDynamicResourceName(), "##DYN##RES##10000");
}

TEST_F(NullRendererTest, BuffersNeverWriteOutsideTheirStorage)
{
    // 32767 vertices of 16 bytes, a count at the top of the signed 16-bit range.
    auto vertices = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 32767);
    ASSERT_NE(vertices, nullptr);
    std::vector<uint8_t> six(6 * 16, 0xAB);
    // 32762 + 6 = 32768 is one past the end, while 32761 + 6 = 32767 just fits.
    EXPECT_FALSE(vertices->Write(32762, 6, six.data()));
    EXPECT_TRUE(vertices->Write(32761, 6, six.data()));
    EXPECT_EQ(vertices->Lock(32767, 1), nullptr);
    // The end of this range, -1 + 2 = 1, lies inside the buffer, so the start needs a check of its
    // own.
    EXPECT_EQ(vertices->Lock(-1, 2), nullptr);
    // The sum of these two does not fit an int; a bounds check that simply adds them could wrap to
    // a negative end and let the range through.
    EXPECT_EQ(vertices->Lock(0x7FFFFFFF, 0x7FFFFFFF), nullptr);
    auto* locked = static_cast<uint8_t*>(vertices->Lock(32761, 6));
    ASSERT_NE(locked, nullptr);
    // Looks at the first and last of the 96 bytes, which also shows that the refused write did not
    // stop the accepted one.
    EXPECT_EQ(locked[0], 0xAB);
    EXPECT_EQ(locked[6 * 16 - 1], 0xAB);

    auto indices = m_renderer->CreateIndexBuffer(12, false);
    ASSERT_NE(indices, nullptr);
    const uint16_t i16[3] = {1, 2, 3};
    const uint32_t i32[3] = {1, 2, 3};
    // The range is fine here; the call is refused because the buffer holds 16-bit indices.
    EXPECT_FALSE(indices->Write32(0, 3, i32));
    EXPECT_EQ(indices->Lock32(0, 3), nullptr);
    EXPECT_TRUE(indices->Write16(9, 3, i16));
    EXPECT_FALSE(indices->Write16(10, 3, i16));
    ASSERT_NE(indices->Lock16(9, 3), nullptr);
    // Entry 2 from index 9 is index 11, the last of the buffer's 12.
    EXPECT_EQ(indices->Lock16(9, 3)[2], 3);

    // Released buffers hold nothing and are no longer counted, once.
    const uint32_t liveBytes = m_renderer->GetStats().liveVertexBufferBytes;
    vertices->Release();
    vertices->Release();
    EXPECT_EQ(vertices->GetCount(), 0);
    EXPECT_EQ(vertices->Lock(0, 1), nullptr);
    // 32767 * 16 = 524272 bytes leave the count once, although Release ran twice.
    EXPECT_EQ(m_renderer->GetStats().liveVertexBufferBytes, liveBytes - 32767u * 16u);
}

TEST_F(NullRendererTest, VertexLayoutsFollowTheFormatFlags)
{
    struct Case
    {
        // Stride and offsets are in bytes. An offset of 0 stands for an element the format does
        // not have.
        int format, stride, diffuse, texCoords;
    };
    // 5 is position 12 plus colour 4, so 16 bytes. 21 adds 8 bytes of texture coordinates at
    // offset 16, and 37 adds 16 bytes there. The last row, 11, has position 12, normal 12 and
    // specular 4, so neither colour nor texture coordinates.
    const Case cases[] = {{5, 16, 12, 0}, {21, 24, 12, 16}, {37, 32, 12, 16}, {0x01 | 0x02 | 0x08, 28, 0, 0}};
    for (const Case& c : cases)
    {
        auto definition = m_renderer->CreateVertexDef(c.format);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->GetStride(), c.stride) << c.format;
        EXPECT_EQ(definition->GetElementOffset(VertexElement::Diffuse), c.diffuse) << c.format;
        EXPECT_EQ(definition->GetElementOffset(VertexElement::TexCoords), c.texCoords) << c.format;
        // Format 37 has bit 0x20 set, yet its coordinates are found under
        // VertexElement::TexCoords; 0x20 is a format bit and gives no offset as an element.
        EXPECT_EQ(definition->GetElementOffset(0x20), 0) << c.format;
        EXPECT_EQ(definition->GetElementOffset(0x100), 0) << c.format;
        // Definitions are shared per format.
        EXPECT_EQ(m_renderer->CreateVertexDef(c.format), definition);
    }
    EXPECT_EQ(m_renderer->CreateVertexDef(11)->GetElementOffset(VertexElement::Specular), 24); // 12 + 12
    EXPECT_EQ(m_renderer->CreateVertexDef(21)->GetElementOffset(VertexElement::Normal), 0);
}

TEST_F(NullRendererTest, TargetsResizeAndReadNothingBack)
{
    auto target = m_renderer->CreateRenderTexture(32, 16, nullptr);
    ASSERT_NE(target, nullptr);
    auto texture = target->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), "##DYN##RES##0000");
    EXPECT_FALSE(texture->IsManaged());
    EXPECT_EQ(texture->GetMemorySize(), 32 * 16 * 4);
    // The buffer has exactly the target's size, so the refusal is not about room.
    std::vector<uint8_t> pixels(32 * 16 * 4);
    EXPECT_FALSE(target->ReadPixels(pixels.data(), uint32_t(pixels.size())));
    EXPECT_TRUE(target->EnableBackup(true));

    EXPECT_TRUE(target->Resize(32, 16));
    // A refused size must leave the target usable: the next call resizes it as normal.
    EXPECT_FALSE(target->Resize(0, 10));
    EXPECT_TRUE(target->Resize(64, 64));
    EXPECT_EQ(target->GetWidth(), 64);
    // The texture was fetched before the resize and shows the new size, so it is the same object
    // and pointers to it stay valid.
    EXPECT_EQ(texture->GetWidth(), 64);
    // The new 16384 bytes replace the old 2048 in the count; they are not added to them.
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 64u * 64u * 4u);

    auto window = m_renderer->CreateRenderWindow(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTexture(), nullptr);
    EXPECT_TRUE(window->Resize(100, 50));
    EXPECT_EQ(window->GetWidth(), 100);
    // The main window and the one made here.
    EXPECT_EQ(m_renderer->CountResources(ResourceType::RenderWindow), 2);
}

TEST_F(NullRendererTest, NullTexturesKeepNoTexels)
{
    const auto pixels = Pixels(4, 4);
    auto texture = m_renderer->CreateTexture(4, 4, pixels.data());
    ASSERT_NE(texture, nullptr);
    // 77 is a marker: a refused Lock must not write to the caller's pitch.
    uint16_t pitch = 77;
    EXPECT_EQ(texture->Lock(pitch), nullptr);
    EXPECT_EQ(pitch, 77);
    // No lock was given out, so there is none to end.
    EXPECT_FALSE(texture->Unlock());
    // Releasing twice changes the books once.
    const uint32_t bytes = m_renderer->GetStats().liveTextureBytes;
    texture->Release();
    texture->Release();
    // 4 * 4 pixels of 4 bytes, taken off once.
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, bytes - 64u);
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(texture->GetMemorySize(), 0);
}

TEST_F(NullRendererTest, ImagesLoadByTheirHeadersAndComeBackFromTheCache)
{
    // Stored in a folder but asked for below by its bare file name.
    AddFile("pictures/wide.png", EncodeGreyPng(256, 128));
    InspectableNullRenderer& r = *m_renderer;
    // Kept for comparing addresses after the owning pointer is gone; it does not keep the texture
    // alive.
    ITexture* raw = nullptr;
    {
        auto texture = r.GetTexture("wide.png");
        ASSERT_NE(texture, nullptr);
        raw = texture.get();
        EXPECT_EQ(texture->GetWidth(), 256);
        EXPECT_EQ(texture->GetHeight(), 128);
        // 256 * 128 * 4: the grey image is counted at four bytes per pixel.
        EXPECT_EQ(texture->GetMemorySize(), 131072);
        EXPECT_TRUE(texture->IsLoaded());
        uint16_t pitch = 0;
        EXPECT_EQ(texture->Lock(pitch), nullptr);
        EXPECT_EQ(r.GetStats().liveTextures, 1u);
        // A live texture is found by name (ASCII case ignored) without loading.
        EXPECT_EQ(r.GetTexture("WIDE.PNG"), texture);
        // A texture in use is not in the cache; it moves there when its last holder lets go.
        EXPECT_EQ(r.GetStats().cacheCount, 0u);
    }
    // Released: kept in the cache with its bytes, still a device texture.
    EXPECT_EQ(r.GetStats().cacheCount, 1u);
    EXPECT_EQ(r.GetStats().cacheBytes, 131072u);
    // The two counts part here: the cached texture still takes device memory, so it is live, but
    // it has left the registry.
    EXPECT_EQ(r.GetStats().liveTextures, 1u);
    EXPECT_EQ(r.CountResources(ResourceType::Texture), 0);

    // Asked again, even with the file gone: the same object, out of the cache.
    std::filesystem::remove(m_dir.Path() / "Game/pictures/wide.png");
    // Without the refresh the file map could still list the removed file.
    m_fileSystem->RefreshFileMap(nullptr);
    auto again = r.GetTexture("wide.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(r.GetStats().cacheCount, 0u);
    // Revival takes the texture out of the cache again, bytes included, so it is not counted both
    // as cached and in use.
    EXPECT_EQ(r.GetStats().cacheBytes, 0u);
    EXPECT_EQ(r.CountResources(ResourceType::Texture), 1);
    // Dropping it puts it back in the cache, so the limit below has something to evict.
    again.reset();

    // A limit of zero empties the cache and frees the texture.
    r.SetCacheLimit(0);
    EXPECT_EQ(r.GetStats().cacheCount, 0u);
    EXPECT_EQ(r.GetStats().liveTextures, 0u);
    EXPECT_EQ(r.GetStats().liveTextureBytes, 0u);
    // With the cache empty and the file gone the load fails, which confirms that the earlier
    // request was served from the cache.
    EXPECT_EQ(r.GetTexture("wide.png"), nullptr);
}

TEST_F(NullRendererTest, TheCacheEvictsTheOldestTexturesFirst)
{
    InspectableNullRenderer& r = *m_renderer;
    for (const char* name : {"a.png", "b.png", "c.png", "big.png"})
        AddFile(name, EncodeGreyPng(std::strcmp(name, "big.png") == 0 ? 64 : 16, 16)); // 1024 or 4096 bytes
    r.SetCacheLimit(2048);
    // The returned pointer is dropped at once, so the texture goes straight into the cache.
    r.GetTexture("a.png");
    r.GetTexture("b.png");
    EXPECT_EQ(r.GetStats().cacheCount, 2u);
    // Two textures fill the limit of 2048 exactly, and a full cache evicts nothing yet.
    EXPECT_EQ(r.GetStats().cacheBytes, 2048u);
    // A third one pushes out the oldest.
    r.GetTexture("c.png");
    EXPECT_EQ(r.GetStats().cacheCount, 2u);
    // With no texture in use the live count equals the cache count, which shows that eviction
    // frees the texture and does not merely forget it.
    EXPECT_EQ(r.GetStats().liveTextures, 2u);
    // A larger limit evicts nothing.
    r.SetCacheLimit(100000);
    EXPECT_EQ(r.GetStats().cacheCount, 2u);
    // Back to the small limit, so the next texture, at 4096 bytes, exceeds it by itself.
    r.SetCacheLimit(2048);
    // A texture larger than the limit evicts all others and stays cached.
    r.GetTexture("big.png");
    EXPECT_EQ(r.GetStats().cacheCount, 1u);
    EXPECT_EQ(r.GetStats().cacheBytes, 4096u);
    EXPECT_EQ(r.GetStats().liveTextures, 1u);
    r.ClearTextureCache();
    EXPECT_EQ(r.GetStats().cacheCount, 0u);
    EXPECT_EQ(r.GetStats().cacheBytes, 0u);
    EXPECT_EQ(r.GetStats().liveTextures, 0u);
}

TEST_F(NullRendererTest, TwoCachedTexturesOfOneNameReviveTheNewer)
{
    InspectableNullRenderer& r = *m_renderer;
    AddFile("same.png", EncodeGreyPng(8, 8));
    // Two textures of one name, each loaded and marked cacheable, then dropped.
    auto makeCached = [&]
    {
        // GetTexture would hand back the texture already known by that name, so a second one of
        // the same name has to be made by hand.
        std::shared_ptr<cTexture> texture = cRendererCommon::WrapTexture(new cNullTexture());
        texture->SetName("same.png");
        EXPECT_TRUE(texture->Load("same.png"));
        // Has to be set before the shared pointer goes, because dropping it is what sends the
        // texture to the cache.
        texture->SetCacheable(true);
        // The shared pointer ends with this call and the cache keeps the object; the address stays
        // valid until eviction.
        return texture.get();
    };
    cTexture* older = makeCached();
    cTexture* newer = makeCached();
    ASSERT_NE(older, newer);
    EXPECT_EQ(r.GetStats().cacheCount, 2u);
    // Two textures of 8 * 8 * 4 = 256 bytes.
    EXPECT_EQ(r.GetStats().cacheBytes, 512u);
    auto revived = r.GetTexture("same.png");
    EXPECT_EQ(revived.get(), newer);
    EXPECT_EQ(r.GetStats().cacheCount, 1u);
    // The older one is deleted when eviction reaches it.
    r.SetCacheLimit(0);
    EXPECT_EQ(r.GetStats().cacheCount, 0u);
    // The live texture left over is the revived one: the limit applies to the cache and does not
    // touch a texture in use.
    EXPECT_EQ(r.GetStats().liveTextures, 1u);
    EXPECT_EQ(r.GetStats().liveTextureBytes, 256u);
}

TEST_F(NullRendererTest, LoadsThatFailLeaveTheBooksUnchanged)
{
    LogCapture log;
    // Three ways to fail: content that is no image, a TTEX file of just eight bytes, and a name
    // with no file.
    AddFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    AddFile("own.ttex", {'T', 'T', 'E', 'X', 1, 0, 0, 0});
    EXPECT_EQ(m_renderer->GetTexture("notes.txt"), nullptr);
    EXPECT_EQ(m_renderer->GetTexture("own.ttex"), nullptr);
    EXPECT_EQ(m_renderer->GetTexture("missing.png"), nullptr);
    EXPECT_TRUE(log.Contains("Renderer: Error opening stream missing.png"));
    EXPECT_EQ(m_renderer->GetStats().liveTextures, 0u);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 0u);
    EXPECT_EQ(m_renderer->GetNamedTextureCount(), 0u);
    // A failed load leaves no entry behind in the registry.
    EXPECT_EQ(m_renderer->GetRegistrySize(), 1u); // the main window
}

TEST_F(NullRendererTest, DdsHeadersGiveSizesAndBytes)
{
    // 64 x 64 DXT5 with 5 mipmaps: Load keeps every level, as a device does.
    auto dxt5 = DdsHeader("DXT5", 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000, 64, 64, 4096, 5);
    dxt5.resize(dxt5.size() + 5456, 0);
    AddFile("five.dds", dxt5);
    auto texture = m_renderer->GetTexture("five.dds");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetMemorySize(), 5456);
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 5456u);

    // With mipmaps wanted: 4096 + 1024 + 256 + 64 + 16.
    cNullTexture direct;
    // Goes to the DDS loader directly, past the name lookup and the cache.
    ASSERT_TRUE(direct.TryLoadDXT("five.dds", true));
    EXPECT_EQ(direct.GetMemorySize(), 5456);
    direct.Release();

    struct Case
    {
        const char* what;
        std::vector<uint8_t> header;
        bool loads;
        int bytes;
    };
    // Flag 0x80000 marks the size field as a linear size, and a wrong one is refused: 16 x 16 in
    // DXT1 is 4 * 4 blocks of 8 bytes, so 128 and not 100. Partial blocks round up: 6 x 6 takes 2
    // * 2 blocks of 16, so 64. Flag 0x8 marks it as a pitch: 8 * 4 rows = 32, the same as four
    // blocks of 8.
    const Case cases[] = {
        {"DXT1 16x16, linear size 128", DdsHeader("DXT1", 0x80000, 16, 16, 128, 0), true, 128},
        {"DXT1 16x16, linear size 100", DdsHeader("DXT1", 0x80000, 16, 16, 100, 0), false, 0},
        {"DXT3 6x6 (partial blocks), no size", DdsHeader("DXT3", 0, 6, 6, 0, 0), true, 64},
        {"pitch given: 32 x 4 rows", DdsHeader("DXT1", 0x8, 16, 4, 8, 0), true, 32},
        {"uncompressed RGB", DdsHeader("\0\0\0\0", 0, 4, 4, 0, 0, 0x41), false, 0},
        {"unknown FourCC", DdsHeader("ATI2", 0, 4, 4, 0, 0), false, 0},
        {"side above the largest", DdsHeader("DXT1", 0, 32768, 4, 0, 0), false, 0},
        {"zero height", DdsHeader("DXT1", 0, 4, 0, 0, 0), false, 0},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A fresh name for each case, so no case reads the file of another.
        const std::string name = "case" + std::to_string(index++) + ".dds";
        // A file that loads carries its block data after the header.
        std::vector<uint8_t> file = c.header;
        if (c.loads)
            file.resize(file.size() + size_t(c.bytes), 0);
        AddFile(name, file);
        cNullTexture probe;
        EXPECT_EQ(probe.TryLoadDXT(name, false), c.loads) << c.what;
        // A failed load has to report 0 bytes, so the size is checked for the refused files too.
        EXPECT_EQ(probe.GetMemorySize(), c.bytes) << c.what;
    }
}

// The format codes a texture reports for the block formats of a DDS file:
// DXT1 5, DXT3 6, DXT5 7 (0 is 32-bit pixels, 2 alpha only).
TEST_F(NullRendererTest, DdsBlocksReportTheirFormatCodes)
{
    struct Case
    {
        const char* fourCC;
        size_t blockBytes;
        int code;
    };
    const Case cases[] = {{"DXT1", 8, 5}, {"DXT3", 16, 6}, {"DXT5", 16, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fourCC);
        // 4 x 4 pixels are a single block, so the data is just blockBytes long.
        std::vector<uint8_t> file = DdsHeader(c.fourCC, 0, 4, 4, 0, 0);
        file.resize(file.size() + c.blockBytes, 0);
        const std::string name = std::string(c.fourCC) + ".dds";
        AddFile(name, file);
        cNullTexture texture;
        // Load is the general entry, so this also checks that it recognises a DDS file and passes
        // it on.
        ASSERT_TRUE(texture.Load(name));
        EXPECT_EQ(texture.GetFormat(), c.code);
    }
}

TEST_F(NullRendererTest, DdsWithoutDataSizeWarns)
{
    LogCapture log;
    // With flags 0 neither a pitch nor a linear size is announced.
    std::vector<uint8_t> file = DdsHeader("DXT1", 0, 8, 8, 0, 0);
    file.resize(file.size() + 32, 0); // four blocks of 8 bytes
    AddFile("nosize.dds", file);
    cNullTexture probe;
    // The missing size is a warning and no failure: the loader can work the bytes out from the
    // picture's sides.
    EXPECT_TRUE(probe.TryLoadDXT("nosize.dds", false));
    EXPECT_TRUE(log.Contains("Renderer: There is no data size specified in 'nosize.dds' dds file"));
}

TEST_F(NullRendererTest, EmptyPvrAndPkmFilesAndMipmapRequestsAreRefused)
{
    LogCapture log;
    // Past the four magic bytes the file is zero, so its type is recognised but its header
    // describes no picture.
    std::vector<uint8_t> pvr(64, 0);
    std::memcpy(pvr.data(), "PVR\x03", 4);
    std::vector<uint8_t> pkm(32, 0);
    std::memcpy(pkm.data(), "PKM ", 4);
    AddFile("a.pvr", pvr);
    AddFile("b.pkm", pkm);
    EXPECT_EQ(m_renderer->GetTexture("a.pvr"), nullptr);
    EXPECT_EQ(m_renderer->GetTexture("b.pkm"), nullptr);

    cNullTexture probe;
    // The second argument asks for mipmaps, and that request alone brings the messages checked
    // below.
    EXPECT_FALSE(probe.TryLoadPVR("a.pvr", true));
    EXPECT_FALSE(probe.TryLoadETC("b.pkm", true));
    EXPECT_TRUE(log.Contains("Renderer: We don't support mipmaps in PVR format"));
    EXPECT_TRUE(log.Contains("Renderer: We don't support mipmaps in ECT format"));
    EXPECT_FALSE(log.Contains("in ETC format")) << "the null back end's own words";
    // A plain image is no PVR or PKM and loads without those messages.
    log.Clear();
    AddFile("plain.png", EncodeGreyPng(4, 4));
    EXPECT_NE(m_renderer->GetTexture("plain.png"), nullptr);
    EXPECT_FALSE(log.Contains("not supported"));
}

TEST_F(NullRendererTest, PlainImagesArePaddedToPowersOfTwoWhenTheDeviceNeedsIt)
{
    AddFile("odd.png", EncodeGreyPng(100, 60));
    // Set before the load, because the texture's size is settled while it loads: 100 becomes 128
    // and 60 becomes 64.
    m_renderer->SetNonPow2(false);
    auto texture = m_renderer->GetTexture("odd.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
    // The image's own bytes are counted, not the padding.
    EXPECT_EQ(texture->GetMemorySize(), 24000);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 24000u);

    m_renderer->SetNonPow2(true);
    // A second file is needed: odd.png is still held above, and asking for it again would return
    // the padded texture.
    AddFile("odd2.png", EncodeGreyPng(100, 60));
    auto unpadded = m_renderer->GetTexture("odd2.png");
    ASSERT_NE(unpadded, nullptr);
    EXPECT_EQ(unpadded->GetWidth(), 100);
    EXPECT_EQ(unpadded->GetHeight(), 60);
}

TEST_F(NullRendererTest, DrawsAreCountedOncePerResourcePerFrame)
{
    InspectableNullRenderer& r = *m_renderer;
    // Five vertices are one short of two triangles, six are exactly enough.
    auto five = r.CreateVertexBuffer(VertexFormat::PosColor, 5);
    auto six = r.CreateVertexBuffer(VertexFormat::PosColor, 6);
    auto indices = r.CreateIndexBuffer(9, false);
    const auto pixels = Pixels(2, 2);
    auto texture = r.CreateTexture(2, 2, pixels.data());
    ASSERT_TRUE(five && six && indices && texture);

    // Outside a scene nothing is drawn.
    r.SetVertexBuffer(six);
    r.Render(PrimitiveType::TriangleList, 0, 2);
    EXPECT_EQ(r.GetFrameCounters().drawCalls, 0u);

    ASSERT_TRUE(r.BeginScene());
    const int frame = r.GetFrameNumber();
    struct Case
    {
        const char* what;
        std::function<void()> draw;
        uint32_t draws, primitives;
    };
    // The rows run in order and share the bound buffers: the first three draw from five, the rest
    // from six, and the index buffer is bound from the eighth row on. A draw without a count takes
    // what fits: 5 / 3 = 1 triangle, 6 / 2 = 3 lines, 9 / 3 = 3 indexed triangles. Two triangles
    // from index 4 would need 4 + 6 = 10 of 9 indices, while four lines from index 1 end at 9 and
    // fit.
    const Case cases[] = {
        {"5 vertices cannot hold 2 triangles", [&] { r.SetVertexBuffer(five); r.Render(1, 0, 2); }, 0, 0},
        {"whole 5-vertex buffer: 1 triangle", [&] { r.Render(1); }, 1, 1},
        {"kind 3 never draws", [&] { r.Render(3); }, 0, 0},
        {"6 vertices hold 2 triangles", [&] { r.SetVertexBuffer(six); r.Render(1, 0, 2); }, 1, 2},
        {"lines: 3 from 6 vertices", [&] { r.Render(2); }, 1, 3},
        {"negative start", [&] { r.Render(1, -3, 1); }, 0, 0},
        {"indexed without an index buffer", [&] { r.RenderIndexed(1, 0, 6, 0, 1); }, 0, 0},
        {"indexed, 9 indices, 3 triangles", [&] { r.SetIndexBuffer(indices); r.RenderIndexed(1, 0, 6); }, 1, 3},
        {"indexed past the indices", [&] { r.RenderIndexed(1, 0, 6, 4, 2); }, 0, 0},
        {"indexed lines", [&] { r.RenderIndexed(2, 0, 6, 1, 4); }, 1, 4},
    };
    for (const Case& c : cases)
    {
        // A copy, so a row is judged by the difference it makes and not by the draws before it.
        const SFrameCounters before = r.GetFrameCounters();
        c.draw();
        EXPECT_EQ(r.GetFrameCounters().drawCalls - before.drawCalls, c.draws) << c.what;
        EXPECT_EQ(r.GetFrameCounters().primitives - before.primitives, c.primitives) << c.what;
    }
    // Bound after the table, so the two draws below are the ones that use it.
    r.SetTexture(0, texture);
    r.Render(1);
    r.Render(1);
    const SRendererStats& stats = r.GetStats();
    EXPECT_EQ(stats.vertexBuffersUsed, 2u);
    // Both vertex buffers were drawn from, six several times, yet each adds its bytes once.
    EXPECT_EQ(stats.vertexBufferBytesUsed, 5u * 16u + 6u * 16u);
    EXPECT_EQ(stats.indexBuffersUsed, 1u);
    // Nine indices of 2 bytes, once, although two draws used them.
    EXPECT_EQ(stats.indexBufferBytesUsed, 18u);
    EXPECT_EQ(stats.texturesUsed, 1u);
    EXPECT_EQ(stats.textureBytesUsed, 16u);
    EXPECT_TRUE(r.EndScene());
    // The finished frame's figures stay readable until the next frame begins.
    EXPECT_EQ(r.GetFrameCounters().drawCalls, 7u); // 5 table draws and 2 textured

    ASSERT_TRUE(r.BeginScene());
    // The frame number goes up by one with each BeginScene.
    EXPECT_EQ(r.GetFrameNumber(), frame + 1);
    EXPECT_EQ(r.GetFrameCounters().drawCalls, 0u);
    EXPECT_EQ(r.GetStats().vertexBuffersUsed, 0u);
    EXPECT_EQ(r.GetStats().texturesUsed, 0u);
    // Nothing is bound again in this frame: the buffer and texture set earlier are still in place
    // and are counted anew.
    r.Render(1);
    EXPECT_EQ(r.GetStats().vertexBuffersUsed, 1u);
    EXPECT_EQ(r.GetStats().texturesUsed, 1u);
    EXPECT_TRUE(r.EndScene());
}
