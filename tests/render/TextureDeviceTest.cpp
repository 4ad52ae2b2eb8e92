// Texture files loaded by both back ends: every good fixture reaches the
// Direct3D 9 device with the texels worked out by hand (read back from the
// device's levels), the null back end describes it with the same size, format
// and byte count, and both refuse the same damaged files with their lines.
#include "platform/d3d9/D3d9TestControl.h"
#include "render/RenderTypes.h"
#include "render/d3d9/D3d9Renderer.h"
#include "render/d3d9/D3d9Resources.h"
#include "render/null/NullRenderer.h"
#include "values/MathTypes.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "support/LogCapture.h"
#include "support/VirtualDisplay.h"
#include "TextureFileFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>

using namespace Tarvo;
using namespace Tarvo::Test;

// The X, D-Bus and software OpenGL libraries keep allocations of their own
// for the life of the process. Weak: another test file of this program may
// give the same list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
// One virtual X server and one OpenGL window for the whole program.
class TextureTestWindow
{
public:
    static void* Get()
    {
        static TextureTestWindow instance;
        return instance.m_window;
    }

private:
    TextureTestWindow()
    {
        if (m_server.Name().empty())
            return;
        setenv("DISPLAY", m_server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        m_window = SDL_CreateWindow("textures", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    }
    ~TextureTestWindow()
    {
        if (m_window != nullptr)
            SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    }
    VirtualDisplay m_server;
    void* m_window = nullptr;
};

Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

Bytes RgbaToBgra(Bytes pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

Bytes EncodePng(const Bytes& rgba, int width, int height)
{
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    Bytes out(png, png + length);
    STBIW_FREE(png);
    return out;
}

Bytes Container(uint8_t kind, uint32_t format, uint16_t width, uint16_t height, const Bytes& raw, bool lz4)
{
    Bytes out;
    EXPECT_TRUE(BuildTtex(kind, format, width, height, raw.data(), raw.size(), lz4, out, "test"));
    return out;
}

// Two DXT5 blocks: alpha 255 and 0 in the eight-value mode, alpha indices per
// row 0, 1, 2, 7 (255, 0, 6/7 of 255, 1/7 of 255); colours red and blue, every
// colour index 0 (red).
Bytes Dxt5Blocks()
{
    Bytes block(16, 0);
    block[0] = 255;
    block[1] = 0;
    uint64_t indices = 0;
    const uint64_t rows[4] = {0, 1, 2, 7};
    for (int texel = 0; texel < 16; ++texel)
        indices |= rows[texel / 4] << (3 * texel);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(indices >> (8 * i));
    const Bytes colours = Dxt1Block(0xF800, 0x001F, 0);
    std::copy(colours.begin(), colours.end(), block.begin() + 8);
    return Repeat(block, 2);
}

struct GoodFixture
{
    std::string name;
    Bytes file;
    uint32_t width, height; // of the device texture
    int format;
    int memory;
    Bytes level0; // level 0 as the device holds it, rows tightly packed
    uint32_t rowBytes;
};

// Every good fixture, with level 0 worked out by hand.
std::vector<GoodFixture> GoodFixtures()
{
    std::vector<GoodFixture> fixtures;
    const Bytes picture = Pattern(6 * 5 * 4, 7); // RGBA
    const Bytes bgra = RgbaToBgra(picture);
    fixtures.push_back({"picture.png", EncodePng(picture, 6, 5), 6, 5, TextureFormat::A8R8G8B8, 120, bgra, 24});
    fixtures.push_back({"picture.ttex", Container(TtexKind::Raw, 0, 6, 5, bgra, false), 6, 5, 0, 120, bgra, 24});
    fixtures.push_back({"picture_lz4.ttex", Container(TtexKind::Raw, 0, 6, 5, bgra, true), 6, 5, 0, 120, bgra, 24});

    const Bytes argb = Pattern(4 * 4 * 4, 9);
    fixtures.push_back({"argb.dds", MakeDds(4, 4, "", argb), 4, 4, TextureFormat::A8R8G8B8, 64, argb, 16});

    // DXT1: red / blue, indices 0..3 per row; the second block three-colour mode (index 3 = transparent black).
    const Bytes dxt1 = Dxt1Block(0xF800, 0x001F, 0xFFAA5500);
    const Bytes dxt1b = Dxt1Block(0x001F, 0xF800, 0xFFAA5500);
    Bytes dxt1Blocks = dxt1;
    Append(dxt1Blocks, dxt1b);
    fixtures.push_back({"dxt1.dds", MakeDds(8, 4, "DXT1", dxt1Blocks), 8, 4, TextureFormat::DXT1, 16, dxt1Blocks, 16});
    const Bytes dxt5 = Dxt5Blocks();
    fixtures.push_back({"dxt5.dds", MakeDds(4, 8, "DXT5", dxt5), 4, 8, TextureFormat::DXT5, 32, dxt5, 16});

    // PKM: one differential block (from the ETC1 decoder test): top half (137, 255, 5), bottom (132, 231, 33).
    const uint32_t high = (16u << 27) | (7u << 24) | (31u << 19) | (4u << 16) | (3u << 8) | (1u << 5) | (2u << 2) | 3u;
    Bytes pkmPixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Append(pkmPixels, y < 2 ? Bytes{5, 255, 137, 255} : Bytes{33, 231, 132, 255});
    fixtures.push_back({"etc.pkm", MakePkm(4, 4, Etc1Block(high, 0)), 4, 4, 0, 64, pkmPixels, 16});

    // PVR 4444: word 0xA5C3 -> blue 0x50, green 0xC0, red 0x30, alpha 0xA0.
    fixtures.push_back({"rgba4444.pvr", MakePvr(2, 1, 0x10, Bytes{0xC3, 0xA5, 0x0F, 0xF0}), 2, 1, 0, 4,
                        Bytes{0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0xF0}, 8});
    fixtures.back().level0 = Bytes{0x50, 0xC0, 0x30, 0xA0, 0x00, 0x00, 0xF0, 0xF0};
    fixtures.push_back({"rgba8888.pvr", MakePvr(2, 1, 0x12, Bytes{1, 2, 3, 4, 5, 6, 7, 8}), 2, 1, 0, 8,
                        Bytes{3, 2, 1, 4, 7, 6, 5, 8}, 8});
    fixtures.push_back({"i8.pvr", MakePvr(2, 1, 0x16, Bytes{0x00, 0x80}), 2, 1, 0, 2,
                        Bytes{255, 255, 255, 0, 255, 255, 255, 0x80}, 8});
    // PVRTC 4 bpp, 8x8 of identical red / blue blocks, rows of modulation 0..3.
    const uint32_t redBlue = 0x8000u | (31u << 10) | (0x8000u << 16) | (31u << 16);
    Bytes pvrtcPixels;
    const Bytes rows[4] = {{0, 0, 255, 255}, {95, 0, 159, 255}, {159, 0, 95, 255}, {255, 0, 0, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Append(pvrtcPixels, rows[y % 4]);
    fixtures.push_back({"pvrtc4.pvr", MakePvr(8, 8, 0x19, Repeat(PvrtcBlock(0xFFAA5500u, redBlue), 4), 0, 0, 4), 8,
                        8, 0, 256, pvrtcPixels, 32});
    // The same data in the engine's container, raw and with LZ4: decoded the same way.
    fixtures.push_back({"pvrtc4.ttex", Container(TtexKind::Pvr, 9, 8, 8, Repeat(PvrtcBlock(0xFFAA5500u, redBlue), 4),
                                                  true),
                        8, 8, 0, 32, pvrtcPixels, 32});
    fixtures.push_back({"etc.ttex", Container(TtexKind::Etc, 1, 4, 4, Etc1Block(high, 0), false), 4, 4, 0, 8,
                        pkmPixels, 16});
    fixtures.push_back({"dxt1.ttex", Container(TtexKind::Dds, FourCC('D', 'X', 'T', '1'), 8, 4, dxt1Blocks, true), 8,
                        4, TextureFormat::DXT1, 16, dxt1Blocks, 16});
    return fixtures;
}

struct BadFixture
{
    std::string name;
    Bytes file;
    const char* message; // null: not recognised as any texture file (only the plain-image path may log)
};

std::vector<BadFixture> BadFixtures()
{
    std::vector<BadFixture> bad;
    const Bytes pixels = Pattern(16 * 16 * 4, 3);
    const Bytes ttex = Container(TtexKind::Raw, 0, 16, 16, pixels, false);
    const Bytes lz4 = Container(TtexKind::Raw, 0, 16, 16, pixels, true);
    for (size_t cut : {20u, 40u, 700u})
    {
        Bytes cutFile(ttex.begin(), ttex.begin() + long(cut));
        PutLE32(cutFile, 8, uint32_t(cut));
        bad.push_back({"cut" + std::to_string(cut) + ".ttex", cutFile,
                       cut < 28 ? nullptr : "runs past the end of the file"});
    }
    Bytes lying = ttex;
    PutLE32(lying, 8, uint32_t(ttex.size() + 1));
    bad.push_back({"lying.ttex", lying, nullptr});
    Bytes bigLevel = ttex;
    PutLE32(bigLevel, 32, 4096);
    bad.push_back({"biglevel.ttex", bigLevel, "its size needs 1024"});
    Bytes zero = ttex;
    zero[16] = 0;
    zero[17] = 0;
    bad.push_back({"zero.ttex", zero, "is outside 1.."});
    Bytes huge = ttex;
    huge[18] = 0xff;
    huge[19] = 0xff;
    bad.push_back({"huge.ttex", huge, "is outside 1.."});
    Bytes expands = lz4;
    expands[18] = 15; // a 16x15 level: 960 raw bytes, while the LZ4 block gives 1024
    PutLE32(expands, 32, 960);
    bad.push_back({"expands.ttex", expands, "holds damaged LZ4 data"});
    bad.push_back({"huge.pvr", MakePvr(65535, 65535, 0x12, Bytes(64, 0)), "PVR: texture size 65535x65535"});
    bad.push_back({"short.pvr", MakePvr(8, 8, 0x12, Bytes(255, 0)), "shorter than its 256 bytes"});
    bad.push_back({"huge.pkm", MakePkm(65532, 65532, Bytes(64, 0)), "PKM: texture size 65532x65532"});
    bad.push_back({"short.pkm", MakePkm(8, 8, Bytes(31, 0)), "shorter than its 32 bytes"});
    bad.push_back({"short.dds", MakeDds(8, 8, "DXT5", Bytes(63, 0)), "shorter than its 64 bytes"});
    bad.push_back({"shortmips.dds", MakeDds(8, 8, "DXT1", Bytes(32, 0), 4), "shorter than its 56 bytes"});
    bad.push_back({"65535.dds", MakeDds(65535, 4, "DXT1", Bytes(64, 0)), "is outside 1.."});
    Bytes linear = MakeDds(16, 16, "DXT1", Bytes(128, 0));
    PutLE32(linear, 20, 100);
    bad.push_back({"linear100.dds", linear, "the DDS header gives 100 bytes of data, its size needs 128"});
    Bytes headerOnly = MakeDds(8, 8, "DXT1", Bytes());
    headerOnly.resize(100);
    bad.push_back({"cut.dds", headerOnly, nullptr});
    return bad;
}

class TextureFilesOnDevices : public testing::Test
{
protected:
    void SetUp() override
    {
        D3d9::TestControl::Reset();
    }
    void TearDown() override { D3d9::TestControl::Reset(); }

    std::shared_ptr<cD3D9BaseRenderer> StartD3D9()
    {
        void* window = TextureTestWindow::Get();
        if (window == nullptr)
            return nullptr;
        auto renderer = std::dynamic_pointer_cast<cD3D9BaseRenderer>(CreateD3D9Renderer());
        const OsWinData data(window);
        if (!renderer || !renderer->Init(&data, 64, 64))
            return nullptr;
        return renderer;
    }

    TextureFolder m_folder;
};

// Level 0 of a device texture, rows tightly packed.
Bytes DeviceLevel0(cD3D9Texture& texture, uint32_t rowBytes, uint32_t rows)
{
    D3d9::D3DLOCKED_RECT locked{};
    if (texture.GetD3DTexture() == nullptr || D3d9::FAILED(texture.GetD3DTexture()->LockRect(0, &locked, nullptr, 0)))
        return {};
    Bytes out;
    for (uint32_t row = 0; row < rows; ++row)
    {
        const auto* p = static_cast<const uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch);
        out.insert(out.end(), p, p + rowBytes);
    }
    texture.GetD3DTexture()->UnlockRect(0);
    return out;
}
} // namespace

TEST_F(TextureFilesOnDevices, GoodFilesGiveTheirTexelsAndTheSameBooksOnBothBackEnds)
{
    const std::vector<GoodFixture> fixtures = GoodFixtures();
    for (const GoodFixture& f : fixtures)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());

    std::vector<std::array<int, 5>> nullBooks;
    {
        cNullRenderer renderer;
        ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
        for (const GoodFixture& f : fixtures)
        {
            SCOPED_TRACE(f.name);
            cNullTexture texture;
            ASSERT_TRUE(texture.Load(f.name));
            EXPECT_EQ(texture.GetWidth(), f.width);
            EXPECT_EQ(texture.GetHeight(), f.height);
            EXPECT_EQ(texture.GetMemorySize(), f.memory);
            nullBooks.push_back({texture.GetWidth(), texture.GetHeight(), texture.GetFormat(),
                                 texture.GetMemorySize(), int(texture.GetAuxFlag())});
            uint16_t pitch = 0;
            EXPECT_EQ(texture.Lock(pitch), nullptr);
        }
        renderer.Shutdown();
    }

    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        SCOPED_TRACE(f.name);
        const uint32_t before = renderer->GetStats().liveTextureBytes;
        cD3D9Texture texture;
        ASSERT_TRUE(texture.Load(f.name));
        EXPECT_EQ(texture.GetWidth(), f.width);
        EXPECT_EQ(texture.GetHeight(), f.height);
        EXPECT_EQ(texture.GetFormat(), f.format);
        EXPECT_EQ(texture.GetMemorySize(), f.memory);
        EXPECT_EQ(renderer->GetStats().liveTextureBytes, before + uint32_t(f.memory));
        EXPECT_EQ(nullBooks[i],
                  (std::array<int, 5>{texture.GetWidth(), texture.GetHeight(), texture.GetFormat(),
                                      texture.GetMemorySize(), int(texture.GetAuxFlag())}))
            << "the null back end describes the texture as the device holds it, byte-order flag included";
        const uint32_t rows = f.format == TextureFormat::A8R8G8B8 ? f.height : (f.height + 3) / 4;
        EXPECT_EQ(DeviceLevel0(texture, f.rowBytes, rows), f.level0);
    }
    renderer->Shutdown();
}

TEST_F(TextureFilesOnDevices, DamagedFilesAreRefusedAlikeWithTheirLines)
{
    const std::vector<BadFixture> fixtures = BadFixtures();
    for (const BadFixture& f : fixtures)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());
    // The byte-order flag each refused file leaves behind, per back end.
    std::vector<bool> nullFlags;
    const auto check = [&](cRendererCommon& renderer, auto makeTexture, std::vector<bool>& flags)
    {
        for (const BadFixture& f : fixtures)
        {
            SCOPED_TRACE(f.name);
            LogCapture log;
            auto texture = makeTexture();
            EXPECT_FALSE(texture->Load(f.name));
            flags.push_back(texture->GetAuxFlag());
            EXPECT_FALSE(texture->IsLoaded());
            EXPECT_EQ(texture->GetMemorySize(), 0);
            EXPECT_EQ(renderer.GetStats().liveTextures, 0u);
            if (f.message)
            {
                EXPECT_TRUE(log.Contains(f.message)) << (log.Lines().empty() ? "nothing logged" : log.Lines().front());
            }
            else
            {
                // Not a texture file: only the plain-image path speaks (the device
                // decodes and reports it; the null back end reads headers silently).
                for (const std::string& line : log.Lines())
                    EXPECT_NE(line.find("is not an image"), std::string::npos) << line;
            }
        }
    };
    {
        cNullRenderer renderer;
        ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
        check(
            renderer, [] { return std::make_unique<cNullTexture>(); }, nullFlags);
        renderer.Shutdown();
    }
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    std::vector<bool> deviceFlags;
    check(
        *renderer, [] { return std::make_unique<cD3D9Texture>(); }, deviceFlags);
    EXPECT_EQ(nullFlags, deviceFlags) << "a refused file leaves the same byte-order flag on both back ends";
    renderer->Shutdown();
}

TEST_F(TextureFilesOnDevices, PowerOfTwoDevicesPadPlainPixelsAndRefuseOtherSizes)
{
    const Bytes picture = Pattern(100 * 60 * 4, 5);
    const Bytes bgra = RgbaToBgra(picture);
    m_folder.Put("door.png", EncodePng(picture, 100, 60));
    m_folder.Put("door.ttex", Container(TtexKind::Raw, 0, 100, 60, bgra, true));
    m_folder.Put("door.dds", MakeDds(100, 60, "", bgra));
    m_folder.Put("door.pkm", MakePkm(100, 60, Bytes(25 * 15 * 8, 0)));
    m_folder.Put("argb.ttex", Container(TtexKind::Dds, FourCC('A', 'R', 'G', 'B'), 100, 60, bgra, false));
    ASSERT_TRUE(m_folder.Mount());
    D3d9::TestControl::SetPowerOfTwoOnly(true);
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    ASSERT_FALSE(renderer->SupportsNonPow2Textures());
    for (const char* name : {"door.png", "door.ttex"})
    {
        SCOPED_TRACE(name);
        cD3D9Texture texture;
        ASSERT_TRUE(texture.Load(name));
        EXPECT_EQ(texture.GetWidth(), 128);
        EXPECT_EQ(texture.GetHeight(), 64);
        EXPECT_EQ(texture.GetMemorySize(), 24000);
        const Bytes level = DeviceLevel0(texture, 128 * 4, 64);
        ASSERT_EQ(level.size(), 128u * 4 * 64);
        for (uint32_t y = 0; y < 60; ++y)
            ASSERT_TRUE(std::equal(bgra.begin() + long(y) * 400, bgra.begin() + long(y + 1) * 400,
                                   level.begin() + long(y) * 512))
                << "row " << y;
    }
    for (const char* name : {"door.dds", "door.pkm", "argb.ttex"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        cD3D9Texture texture;
        EXPECT_FALSE(texture.Load(name));
        EXPECT_TRUE(log.Contains(std::string("Can't load texture ") + name +
                                 " (100x60), graphic driver support only power of 2 textures"));
    }
    renderer->Shutdown();
}

TEST_F(TextureFilesOnDevices, ContainersComeFirstAndMipmapsFollowTheDevice)
{
    // Bytes that read as a container are never taken for the DDS they also hold.
    const Bytes dds = MakeDds(8, 8, "DXT1", Pattern(32 + 8 + 8 + 8, 2), 4);
    m_folder.Put("mips.dds", dds);
    ASSERT_TRUE(m_folder.Mount());
    cNullRenderer renderer;
    ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
    cNullTexture texture;
    ASSERT_TRUE(texture.Load("mips.dds"));
    EXPECT_EQ(texture.GetLevelCount(), 4);
    EXPECT_EQ(texture.GetMemorySize(), 32 + 8 + 8 + 8);
    EXPECT_EQ(texture.GetFormat(), TextureFormat::DXT1);
    {
        LogCapture log;
        EXPECT_FALSE(texture.TryLoadPVR("mips.dds", true));
        EXPECT_TRUE(log.Contains("We don't support mipmaps in PVR format"));
        EXPECT_FALSE(texture.TryLoadETC("mips.dds", true));
        EXPECT_TRUE(log.Contains("We don't support mipmaps in ETC format"));
    }
    renderer.Shutdown();
}

namespace
{
using Rgba = std::array<int, 4>;

// Texels of the good fixtures as worked out by hand: red, green, blue, alpha.
std::vector<Rgba> HandTexels(const GoodFixture& f)
{
    std::vector<Rgba> texels;
    if (f.format == TextureFormat::A8R8G8B8)
    {
        for (size_t i = 0; i + 3 < f.level0.size(); i += 4)
            texels.push_back({f.level0[i + 2], f.level0[i + 1], f.level0[i], f.level0[i + 3]});
        return texels;
    }
    texels.resize(size_t(f.width) * f.height);
    const auto at = [&](uint32_t x, uint32_t y) -> Rgba& { return texels[size_t(y) * f.width + x]; };
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x)
        {
            if (f.format == TextureFormat::DXT5)
            {
                // Red; alpha per row of the block.
                const int alpha[4] = {255, 0, 255 * 6 / 7, 255 / 7};
                at(x, y) = {255, 0, 0, alpha[y % 4]};
                continue;
            }
            // DXT1: rows use indices 0..3. The first block is in four-colour mode (red > blue):
            // red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue. The second (blue < red) in three-colour
            // mode: blue, red, half of each, transparent black.
            static const Rgba four[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
            static const Rgba three[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}};
            at(x, y) = x < 4 ? four[y % 4] : three[y % 4];
        }
    return texels;
}
} // namespace

// Each fixture drawn texel for texel over a grey background with alpha
// blending, read back from the window and compared with its hand-worked
// texels blended the same way (within 2 per channel).
TEST_F(TextureFilesOnDevices, GoodFilesDrawTexelForTexel)
{
    const std::vector<GoodFixture> fixtures = GoodFixtures();
    for (const GoodFixture& f : fixtures)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    IRenderer& r = *renderer;
    r.SetHalfPixelOffset(true);

    struct Vertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    const auto origin = [](size_t i) { return std::pair<int, int>(int(i % 5) * 12 + 2, int(i / 5) * 12 + 2); };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<std::shared_ptr<ITexture>> textures;
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        textures.push_back(r.GetTexture(f.name));
        ASSERT_NE(textures.back(), nullptr) << f.name;
        const auto [x, y] = origin(i);
        const float x0 = float(x), y0 = float(y), x1 = float(x + int(f.width)), y1 = float(y + int(f.height));
        const uint16_t base = uint16_t(vertices.size());
        vertices.push_back({x0, y0, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f});
        vertices.push_back({x1, y0, 0.5f, 0xFFFFFFFF, 1.0f, 0.0f});
        vertices.push_back({x0, y1, 0.5f, 0xFFFFFFFF, 0.0f, 1.0f});
        vertices.push_back({x1, y1, 0.5f, 0xFFFFFFFF, 1.0f, 1.0f});
        for (uint16_t corner : {0, 1, 2, 1, 3, 2})
            indices.push_back(uint16_t(base + corner));
    }
    const auto buffer = r.CreateVertexBuffer(VertexFormat::PosColorTex, int(vertices.size()));
    const auto indexBuffer = r.CreateIndexBuffer(int(indices.size()), false);
    ASSERT_TRUE(buffer && indexBuffer);
    ASSERT_TRUE(buffer->Write(0, int(vertices.size()), vertices.data()));
    ASSERT_TRUE(indexBuffer->Write16(0, int(indices.size()), indices.data()));

    const std::shared_ptr<IRenderTarget> window = renderer->GetDefaultRenderTarget();
    r.SetRenderTarget(window);
    ASSERT_TRUE(r.BeginScene());
    r.SetViewport(0, 0, 64, 64);
    r.SetProjTransform(matrix4(2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1));
    r.SetViewTransform(matrix4());
    r.SetClearColor(color(0.5f, 0.5f, 0.5f, 1.0f));
    r.Clear(true, false);
    r.EnableAlphaTest(false);
    r.EnableAlphaBlend(true);
    r.SetSrcBlend(BlendFactor::SrcAlpha);
    r.SetDstBlend(BlendFactor::InvSrcAlpha);
    r.SetMinFilter(0, TextureFilter::Point);
    r.SetMagFilter(0, TextureFilter::Point);
    r.SetVertexBuffer(buffer);
    r.SetIndexBuffer(indexBuffer);
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        r.SetTexture(0, textures[i]);
        r.RenderIndexed(PrimitiveType::TriangleList, 0, int(vertices.size()), int(i * 6), 2);
    }
    Bytes pixels(size_t(window->GetWidth()) * window->GetHeight() * 4);
    ASSERT_TRUE(window->ReadPixels(pixels.data(), uint32_t(pixels.size())));
    EXPECT_TRUE(r.EndScene());
    r.SetTexture(0, nullptr);
    r.SetVertexBuffer(nullptr);
    r.SetIndexBuffer(nullptr);

    const int background = int(0.5f * 255.0f); // the clear colour as the device stores it
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        SCOPED_TRACE(f.name);
        const std::vector<Rgba> texels = HandTexels(f);
        const auto [ox, oy] = origin(i);
        int mismatches = 0;
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x)
            {
                const Rgba& t = texels[size_t(y) * f.width + x];
                const uint8_t* p = &pixels[(size_t(oy + int(y)) * window->GetWidth() + size_t(ox + int(x))) * 4];
                const int drawn[3] = {p[2], p[1], p[0]};
                for (int c = 0; c < 3; ++c)
                {
                    const int expected = (t[c] * t[3] + background * (255 - t[3]) + 127) / 255;
                    if (std::abs(drawn[c] - expected) > 2 && mismatches++ < 4)
                        ADD_FAILURE() << "texel " << x << "," << y << " channel " << c << ": drawn " << drawn[c]
                                      << ", expected " << expected;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
    textures.clear();
    renderer->Shutdown();
}

TEST(D3d9TextureFiles, CompressedDdsIsRecognisedWithoutConsumingTheStream)
{
    cD3D9Texture texture;
    const Bytes dxt = MakeDds(4, 4, "DXT1", Bytes(8, 0));
    const Bytes argb = MakeDds(1, 1, "", Bytes(4, 0));
    const Bytes text(200, 'x');
    auto stream = std::make_shared<CGfxStream>(dxt.data(), uint32_t(dxt.size()));
    ASSERT_TRUE(stream->Seek(0));
    EXPECT_TRUE(texture.IsCompressedDDS(stream));
    EXPECT_EQ(stream->GetPosition(), 0u);
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(argb.data(), uint32_t(argb.size()))));
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(text.data(), uint32_t(text.size()))));
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(dxt.data(), 127u)));
}
