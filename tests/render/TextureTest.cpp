// The texture base shared by the devices: the plain-image path into a device
// that keeps pixels (padding to powers of two, the image's own bytes counted,
// pictures larger than the device refused before decoding), locking, and the
// accounting of releases.
#include "RenderTestSupport.h"
#include "render/PlainImage.h"
#include "render/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace TextureTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using TextureTest = RendererTest;

// A device texture over one level in memory, as a device with CPU copies
// keeps it: creation pads to powers of two when the renderer needs it and
// copies the pixels into the top left.
class MemoryTexture : public cTexture
{
public:
    ~MemoryTexture() override { MemoryTexture::Release(); }
    void Release() override
    {
        Unaccount();
        ResetDescription();
        m_level.clear();
    }
    void* Lock(uint16_t& pitch) override
    {
        if (m_level.empty() || m_locked || !m_managed || m_format != TextureFormat::A8R8G8B8)
            return nullptr;
        m_locked = true;
        pitch = uint16_t(m_pitch);
        return m_level.data();
    }
    bool Unlock() override
    {
        if (!m_locked)
            return false;
        m_locked = false;
        return true;
    }
    bool Load(const std::string& name) override
    {
        Release();
        return LoadPlainImage(name, OpenGfxStream(name, true));
    }
    bool CreateFromPixels(int width, int height, const void* pixels, int format) override
    {
        cRendererCommon* renderer = GetCurrentRenderer();
        if (!renderer || width < 1 || height < 1 || (format != 0 && format != 2))
            return false;
        Release();
        int deviceWidth = 0, deviceHeight = 0;
        DeviceTextureSize(renderer->SupportsNonPow2Textures(), width, height, deviceWidth, deviceHeight);
        const uint32_t bytesPerPixel = format == 2 ? 1 : 4;
        m_pitch = size_t(deviceWidth) * bytesPerPixel;
        m_level.assign(m_pitch * size_t(deviceHeight), 0);
        if (pixels)
            CopyPixelRows(m_level.data(), m_pitch, uint32_t(deviceWidth), uint32_t(deviceHeight),
                          static_cast<const uint8_t*>(pixels), size_t(width) * bytesPerPixel, uint32_t(width),
                          uint32_t(height), bytesPerPixel);
        m_width = uint16_t(deviceWidth);
        m_height = uint16_t(deviceHeight);
        m_format = format;
        m_memorySize = int(size_t(height) * size_t(width) * bytesPerPixel);
        m_loaded = true;
        Account();
        return true;
    }
    using cTexture::CreateFromPixels;
    bool CreateRenderTarget(int, int) override { return false; }

    const std::vector<uint8_t>& Level() const { return m_level; }
    size_t Pitch() const { return m_pitch; }

private:
    std::vector<uint8_t> m_level;
    size_t m_pitch = 0;
};

uint32_t Gradient(int x, int y)
{
    return (uint32_t(x) << 24) | (uint32_t(y) << 16) | (0x40u << 8) | 0xFFu;
}
} // namespace

TEST_F(TextureTest, A100By60PngOnAPowerOfTwoDeviceIsPaddedTo128By64)
{
    AddFile("odd.png", EncodePng(100, 60, Gradient));
    m_renderer->SetNonPow2(false);
    MemoryTexture texture;
    ASSERT_TRUE(texture.Load("odd.png"));
    EXPECT_EQ(texture.GetWidth(), 128);
    EXPECT_EQ(texture.GetHeight(), 64);
    EXPECT_EQ(texture.GetMemorySize(), 24000);
    EXPECT_EQ(m_renderer->GetStats().liveTextures, 1u);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 24000u);
    const auto& level = texture.Level();
    ASSERT_EQ(texture.Pitch(), 512u);
    // The first 60 rows carry the image in their first 100 pixels (B, G, R, A).
    for (int y : {0, 30, 59})
        for (int x : {0, 57, 99})
        {
            const uint8_t* texel = &level[size_t(y) * 512 + size_t(x) * 4];
            EXPECT_EQ(texel[0], 0x40);
            EXPECT_EQ(texel[1], y);
            EXPECT_EQ(texel[2], x);
            EXPECT_EQ(texel[3], 0xFF);
        }
    EXPECT_EQ(level[size_t(59) * 512 + 100 * 4 + 3], 0); // padding right of the image
    EXPECT_EQ(level[size_t(60) * 512 + 3], 0);           // padding below it

    texture.Release();
    texture.Release();
    EXPECT_EQ(m_renderer->GetStats().liveTextures, 0u);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 0u);
}

TEST_F(TextureTest, PicturesLargerThanTheDeviceAreRefusedAndCountNothing)
{
    LogCapture log;
    AddFile("large.png", EncodeGreyPng(300, 20));
    m_renderer->SetMaxTextureSize(256);
    MemoryTexture texture;
    EXPECT_FALSE(texture.Load("large.png"));
    EXPECT_TRUE(log.Contains("Renderer: Texture large.png (300x20) is larger than the largest texture side 256"));
    EXPECT_FALSE(texture.IsLoaded());
    EXPECT_EQ(texture.GetMemorySize(), 0);
    EXPECT_EQ(texture.GetFormat(), 0);
    EXPECT_EQ(m_renderer->GetStats().liveTextureBytes, 0u);
}

TEST_F(TextureTest, LockWorksOnceOnManagedThirtyTwoBitTexturesOnly)
{
    const std::vector<uint8_t> alpha(16, 0x80);
    MemoryTexture alphaTexture;
    ASSERT_TRUE(alphaTexture.CreateFromPixels(4, 4, alpha.data(), TextureFormat::A8));
    uint16_t pitch = 0;
    EXPECT_EQ(alphaTexture.Lock(pitch), nullptr);

    const std::vector<uint32_t> pixels(16, 0xFF00FF00);
    MemoryTexture texture;
    ASSERT_TRUE(texture.CreateFromPixels(4, 4, pixels.data()));
    EXPECT_FALSE(texture.Unlock());
    auto* locked = static_cast<uint8_t*>(texture.Lock(pitch));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(pitch, 16);
    EXPECT_EQ(texture.Lock(pitch), nullptr);
    EXPECT_TRUE(texture.Unlock());
    EXPECT_FALSE(texture.Unlock());
}

// A picture decoded ahead loads from the bytes read then: the file damaged
// afterwards (same size) still loads as the gradient it was, once; the next
// load reads the file again and refuses the damage.
TEST_F(TextureTest, APrefetchedPictureLoadsOnceFromTheBytesReadAhead)
{
    m_renderer->SetDecodesPlainImages(true);
    std::vector<uint8_t> png = EncodePng(64, 48, Gradient);
    AddFile("ahead.png", png);
    m_renderer->PrefetchPlainImages({"ahead.png"});
    EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 1u);
    png[png.size() / 2] ^= 0xFF;
    png[png.size() / 2 + 1] ^= 0xFF;
    AddFile("ahead.png", png);

    MemoryTexture texture;
    ASSERT_TRUE(texture.Load("ahead.png"));
    EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 0u);
    ASSERT_EQ(texture.Pitch(), 256u);
    for (int y : {0, 20, 47})
        for (int x : {0, 31, 63})
        {
            const uint8_t* texel = &texture.Level()[size_t(y) * 256 + size_t(x) * 4];
            EXPECT_EQ(texel[0], 0x40) << x << "," << y;
            EXPECT_EQ(texel[1], y) << x << "," << y;
            EXPECT_EQ(texel[2], x) << x << "," << y;
            EXPECT_EQ(texel[3], 0xFF) << x << "," << y;
        }

    LogCapture log;
    MemoryTexture again;
    EXPECT_FALSE(again.Load("ahead.png"));
    EXPECT_TRUE(log.Contains("Renderer: Failed to decode texture ahead.png"));
}

// A damaged picture decoded ahead fails its load with the one line its own
// decode would have logged.
TEST_F(TextureTest, APrefetchedDamagedPictureFailsItsLoadWithOneLine)
{
    std::vector<uint8_t> png = EncodePng(64, 48, Gradient);
    png[png.size() / 2] ^= 0xFF;
    png[png.size() / 2 + 1] ^= 0xFF;
    AddFile("bad.png", png);
    m_renderer->SetDecodesPlainImages(true);
    LogCapture log;
    m_renderer->PrefetchPlainImages({"bad.png"});
    MemoryTexture texture;
    EXPECT_FALSE(texture.Load("bad.png"));
    EXPECT_EQ(log.Count("Renderer: Failed to decode texture bad.png"), 1u);
    EXPECT_FALSE(texture.IsLoaded());
}

// What its load would refuse, and what is loaded or cached already, is not
// read ahead, and reading ahead logs nothing (the load names the fault).
TEST_F(TextureTest, PrefetchPassesOverFilesItsLoadRefusesOrHasAlready)
{
    m_renderer->SetDecodesPlainImages(true);
    AddFile("notes.txt", {'n', 'o', 't', 'e', 's'});
    AddFile("large.png", EncodeGreyPng(300, 20));
    AddFile("live.png", EncodeGreyPng(8, 8));
    AddFile("cached.png", EncodeGreyPng(8, 8));
    m_renderer->SetMaxTextureSize(256);
    const std::shared_ptr<ITexture> live = m_renderer->GetTexture("live.png");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(m_renderer->GetTexture("cached.png"), nullptr); // released into the cache
    const char* const names[] = {"missing.png", "notes.txt", "large.png", "live.png", "cached.png", ""};
    LogCapture log;
    for (const char* name : names)
    {
        m_renderer->PrefetchPlainImages({name});
        EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 0u) << name;
    }
    EXPECT_FALSE(log.Contains("Renderer:"));
    // Files that do decode are read ahead beside them, each once.
    AddFile("one.png", EncodeGreyPng(8, 8));
    AddFile("two.png", EncodeGreyPng(16, 8));
    m_renderer->PrefetchPlainImages({"one.png", "missing.png", "two.png", "one.png"});
    EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 2u);
    m_renderer->ClearPrefetchedImages();
    EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 0u);
    // A device that reads headers only has nothing to decode ahead.
    m_renderer->SetDecodesPlainImages(false);
    m_renderer->PrefetchPlainImages({"one.png", "two.png"});
    EXPECT_EQ(m_renderer->GetPrefetchedImageCount(), 0u);
}
} // namespace TextureTests
