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
#include "platform/jpeg/JpegWriter.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "support/LogCapture.h"
#include "support/VirtualDisplay.h"
#include "TextureGoodFixtures.h"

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
    // LeakSanitizer calls this function by its fixed name when it reports. Each "leak:" entry
    // drops the leaks whose call stack matches that library, so leaks with none of these names in
    // their stack still fail the run.
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
// One virtual X server and one OpenGL window for the whole program.
class TextureTestWindow
{
public:
    // The window is made on the first call and kept until the program ends. Null means that the
    // server, SDL or the window could not be started; that result is kept too, so later calls do
    // not try again and each test that needs the device skips.
    static void* Get()
    {
        static TextureTestWindow instance;
        return instance.m_window;
    }

private:
    // m_server is a member, so it is already constructed when this body runs and its name can be
    // asked for. The variables have to be set before SDL_InitSubSystem, which reads them to pick
    // its video driver and display.
    TextureTestWindow()
    {
        if (m_server.Name().empty())
            return;
        // The last argument replaces any value already set, so the window opens on the virtual
        // server even when the tests are started from a desktop session.
        setenv("DISPLAY", m_server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        m_window = SDL_CreateWindow("textures", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    }
    // Members are destroyed after this body, so the virtual server is still there while SDL closes
    // the window on it.
    ~TextureTestWindow()
    {
        if (m_window != nullptr)
            SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    }
    VirtualDisplay m_server;
    void* m_window = nullptr;
};

// The writer returns a block that the caller owns. It is copied into the result first and then
// given back with the library's own STBIW_FREE. The tests hand this function to GoodFixtures as
// the encoder for its pictures.
Bytes EncodePng(const Bytes& rgba, int width, int height)
{
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    Bytes out(png, png + length);
    STBIW_FREE(png);
    return out;
}

struct BadFixture
{
    // Also the name under which the file is put into the folder, and part of some of the expected
    // messages.
    std::string name;
    Bytes file;
    const char* message; // null: not recognised as any texture file (only the plain-image path may log)
};

// Most entries begin as a valid file and have one thing broken, with the other fields adjusted
// where they would otherwise cause an earlier refusal. That way each file reaches the check whose
// message it names. The list is used both for comparing the log lines and for counting file opens.
std::vector<BadFixture> BadFixtures()
{
    std::vector<BadFixture> bad;
    const Bytes pixels = Pattern(16 * 16 * 4, 3);
    const Bytes ttex = Container(TtexKind::Raw, 0, 16, 16, pixels, false);
    const Bytes lz4 = Container(TtexKind::Raw, 0, 16, 16, pixels, true);
    // 20 bytes end inside the 28-byte header, so the file is not recognised as a container at all.
    // 40 and 700 keep the header but lose all or part of the 1024 pixel bytes, and are refused
    // with the message about the end of the file.
    for (size_t cut : {20u, 40u, 700u})
    {
        Bytes cutFile(ttex.begin(), ttex.begin() + long(cut));
        // Byte 8 holds the length of the whole file. It is brought into line with the cut, because
        // a wrong length alone makes the file unrecognised, as lying.ttex below shows, and the
        // check of the level's range would not be reached.
        PutLE32(cutFile, 8, uint32_t(cut));
        bad.push_back({"cut" + std::to_string(cut) + ".ttex", cutFile,
                       cut < 28 ? nullptr : "runs past the end of the file"});
    }
    Bytes lying = ttex;
    PutLE32(lying, 8, uint32_t(ttex.size() + 1));
    bad.push_back({"lying.ttex", lying, nullptr});
    Bytes bigLevel = ttex;
    // Byte 32 holds the unpacked size of the level. 16 * 16 * 4 is 1024, so a stated 4096
    // contradicts the sides.
    PutLE32(bigLevel, 32, 4096);
    bad.push_back({"biglevel.ttex", bigLevel, "its size needs 1024"});
    Bytes zero = ttex;
    // Width is the 16-bit number at byte 16 and height the one at byte 18. The first file gets a
    // width of 0, the next a height of 65535, one beyond each end of the allowed range.
    zero[16] = 0;
    zero[17] = 0;
    bad.push_back({"zero.ttex", zero, "is outside 1.."});
    Bytes huge = ttex;
    huge[18] = 0xff;
    huge[19] = 0xff;
    bad.push_back({"huge.ttex", huge, "is outside 1.."});
    // The sides and the stated size agree here, 16 * 15 * 4 = 960, so the header checks pass and
    // only unpacking can find the fault. The unpacker must stop at 960 bytes and not write the
    // 1024 that the block holds.
    Bytes expands = lz4;
    expands[18] = 15; // a 16x15 level: 960 raw bytes, while the LZ4 block gives 1024
    PutLE32(expands, 32, 960);
    bad.push_back({"expands.ttex", expands, "holds damaged LZ4 data"});
    bad.push_back({"huge.pvr", MakePvr(65535, 65535, 0x12, Bytes(64, 0)), "PVR: texture size 65535x65535"});
    bad.push_back({"short.pvr", MakePvr(8, 8, 0x12, Bytes(255, 0)), "shorter than its 256 bytes"});
    bad.push_back({"huge.pkm", MakePkm(65532, 65532, Bytes(64, 0)), "PKM: texture size 65532x65532"});
    bad.push_back({"short.pkm", MakePkm(8, 8, Bytes(31, 0)), "shorter than its 32 bytes"});
    bad.push_back({"short.dds", MakeDds(8, 8, "DXT5", Bytes(63, 0)), "shorter than its 64 bytes"});
    // Four DXT1 levels of 8x8 need 32 + 8 + 8 + 8 = 56 bytes, since even the 2x2 and 1x1 levels
    // take a whole block. The 32 bytes given cover the top level only.
    bad.push_back({"shortmips.dds", MakeDds(8, 8, "DXT1", Bytes(32, 0), 4), "shorter than its 56 bytes"});
    bad.push_back({"65535.dds", MakeDds(65535, 4, "DXT1", Bytes(64, 0)), "is outside 1.."});
    Bytes headerOnly = MakeDds(8, 8, "DXT1", Bytes());
    // A DDS header takes 128 bytes with its magic. At 100 the magic is there but the header is
    // incomplete, so the file does not count as a DDS.
    headerOnly.resize(100);
    bad.push_back({"cut.dds", headerOnly, nullptr});
    const std::string text = "these are notes, not a picture\n";
    bad.push_back({"notes.txt", Bytes(text.begin(), text.end()), "Texture file notes.txt is not an image that can be read"});
    bad.push_back({"empty.png", Bytes(), "Texture file empty.png is not an image that can be read"});
    // This one stands for a missing file: the tests look for its name and do not put it into the
    // folder.
    bad.push_back({"absent.png", Bytes(), "Error opening stream absent.png"});
    return bad;
}

class TextureFilesOnDevices : public testing::Test
{
protected:
    // The control's settings, such as the power-of-two switch, outlive a single test. They are
    // reset on both sides so that a test neither inherits them nor passes them on, even when it
    // skips or stops at a failed assertion.
    void SetUp() override
    {
        D3d9::TestControl::Reset();
    }
    void TearDown() override { D3d9::TestControl::Reset(); }

    // Returns null when there is no window, the renderer is of another class or Init fails; the
    // callers then skip. The tests run their null back end part before calling this wherever they
    // have one, so that part is checked on machines without a display too.
    std::shared_ptr<cD3D9BaseRenderer> StartD3D9()
    {
        void* window = TextureTestWindow::Get();
        if (window == nullptr)
            return nullptr;
        // The concrete class is needed for the statistics, the largest side and the default render
        // target that the tests ask for.
        auto renderer = std::dynamic_pointer_cast<cD3D9BaseRenderer>(CreateD3D9Renderer());
        const OsWinData data(window);
        if (!renderer || !renderer->Init(&data, 64, 64))
            return nullptr;
        return renderer;
    }

    // Each test puts its files in first and mounts the folder afterwards, before anything is
    // loaded.
    TextureFolder m_folder;
};

// Level 0 of a device texture, rows tightly packed.
Bytes DeviceLevel0(cD3D9Texture& texture, uint32_t rowBytes, uint32_t rows)
{
    // A missing texture or a failed lock gives an empty result, which then fails the comparison
    // with the expected bytes instead of reading through a null pointer.
    D3d9::D3DLOCKED_RECT locked{};
    if (texture.GetD3DTexture() == nullptr || D3d9::FAILED(texture.GetD3DTexture()->LockRect(0, &locked, nullptr, 0)))
        return {};
    Bytes out;
    // The device may pad its rows, so the step from row to row is its Pitch while only rowBytes
    // are copied. For compressed formats a row here means a row of 4x4 blocks.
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
    const std::vector<GoodFixture> fixtures = GoodFixtures(&EncodePng);
    for (const GoodFixture& f : fixtures)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());

    // Width, height, format, memory size and byte-order flag of each fixture, in fixture order.
    // They are noted on the null back end and compared by index once the device has loaded the
    // same files.
    std::vector<std::array<int, 5>> nullBooks;
    {
        cNullRenderer renderer;
        ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
        for (const GoodFixture& f : fixtures)
        {
            SCOPED_TRACE(f.name);
            // Declared inside the loop, so each texture is gone before the next is loaded and
            // before the renderer shuts down.
            cNullTexture texture;
            ASSERT_TRUE(texture.Load(f.name));
            EXPECT_EQ(texture.GetWidth(), f.width);
            EXPECT_EQ(texture.GetHeight(), f.height);
            EXPECT_EQ(texture.GetMemorySize(), f.memory);
            nullBooks.push_back({texture.GetWidth(), texture.GetHeight(), texture.GetFormat(),
                                 texture.GetMemorySize(), int(texture.GetAuxFlag())});
            uint16_t pitch = 0;
            // The null back end keeps no pixels that could be handed out, so a lock gives null
            // even after a successful load.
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
        // Taken anew for each file, so the check further down measures the growth caused by this
        // one texture and does not depend on what the device holds already.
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
        // Compressed levels are read as rows of blocks: a height of 8 gives 2 rows, and heights of
        // 1 to 4 all give 1, because a partly used block is stored whole.
        const uint32_t rows = f.format == TextureFormat::A8R8G8B8 ? f.height : (f.height + 3) / 4;
        EXPECT_EQ(DeviceLevel0(texture, f.rowBytes, rows), f.level0);
    }
    renderer->Shutdown();
}

TEST_F(TextureFilesOnDevices, DamagedFilesAreRefusedAlikeWithTheirLines)
{
    const std::vector<BadFixture> fixtures = BadFixtures();
    for (const BadFixture& f : fixtures)
        if (f.name != "absent.png")
            m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());
    // The byte-order flag each refused file leaves behind, and each back end's
    // lines for each file: the two back ends must agree on both.
    std::vector<bool> flags[2];
    std::vector<std::vector<std::string>> lines[2];
    // Runs the whole list on one back end and notes flags and lines in list order, so the two runs
    // can be compared index by index. makeTexture is a generic parameter because the two back ends
    // have different texture classes.
    const auto check = [&](cRendererCommon& renderer, auto makeTexture, std::vector<bool>& flagsOut,
                           std::vector<std::vector<std::string>>& said)
    {
        for (const BadFixture& f : fixtures)
        {
            SCOPED_TRACE(f.name);
            LogCapture log;
            // A new texture for each file: the flag noted below then comes from this load alone
            // and not from the file before.
            auto texture = makeTexture();
            EXPECT_FALSE(texture->Load(f.name));
            flagsOut.push_back(texture->GetAuxFlag());
            // The lines without the time stamp in front.
            std::vector<std::string> lines = log.Lines();
            // The time stamp differs between the two runs, so the part from '[' to the first ']'
            // is cut off. Lines without such a front stay as they are.
            for (std::string& line : lines)
                if (line.size() > 1 && line[0] == '[' && line.find(']') != std::string::npos)
                    line.erase(0, line.find(']') + 1);
            said.push_back(lines);
            // A refused load must leave nothing behind. This is checked while the texture object
            // still exists, so the clean state cannot come from its destructor.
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
        // With the largest side of the device below, so that size lines read alike.
        struct NullLikeTheDevice : cNullRenderer
        {
            // The limit is a member of the base class, so a small derived class is used to set it.
            // It is set after Init and before the first load.
            void SetLargestSide(int side) { m_maxTextureSize = side; }
        } renderer;
        ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
        renderer.SetLargestSide(8192);
        check(renderer, [] { return std::make_unique<cNullTexture>(); }, flags[0], lines[0]);
        renderer.Shutdown();
    }
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    // Guards the 8192 given to the null back end above. With another limit the "is outside 1.."
    // lines would differ for a reason that has nothing to do with the files.
    ASSERT_EQ(renderer->GetMaxTextureSize(), 8192);
    check(*renderer, [] { return std::make_unique<cD3D9Texture>(); }, flags[1], lines[1]);
    renderer->Shutdown();
    EXPECT_EQ(flags[0], flags[1]) << "a refused file leaves the same byte-order flag on both back ends";
    // Both lists must have an entry for every fixture before the loop below indexes them.
    ASSERT_EQ(lines[0].size(), fixtures.size());
    ASSERT_EQ(lines[1].size(), fixtures.size());
    for (size_t i = 0; i < fixtures.size(); ++i)
        EXPECT_EQ(lines[0][i], lines[1][i]) << fixtures[i].name << ": the back ends log differently";
}

// One load opens its file once, whatever the format (its first bytes pick the
// reader), on both back ends; a missing file is asked for once too.
TEST_F(TextureFilesOnDevices, ALoadOpensItsFileOnce)
{
    std::vector<std::pair<std::string, bool>> names; // name, loads
    for (const GoodFixture& f : GoodFixtures(&EncodePng))
    {
        m_folder.Put(f.name, f.file);
        names.emplace_back(f.name, true);
    }
    // A JPEG is added by hand, 16 * 8 * 3 = 384 bytes of RGB turned into a file, so that this
    // format is counted as well.
    const Bytes rgb = Pattern(16 * 8 * 3, 4);
    Bytes jpeg;
    ASSERT_TRUE(Platform::EncodeJpegRGB(rgb.data(), rgb.size(), 16, 8, 90, jpeg));
    m_folder.Put("photo.jpg", jpeg);
    names.emplace_back("photo.jpg", true);
    for (const BadFixture& f : BadFixtures())
    {
        if (f.name != "absent.png")
            m_folder.Put(f.name, f.file);
        // The missing file stays in the list although nothing was put in the folder for it: its
        // failed attempt must also count as exactly one open.
        names.emplace_back(f.name, false);
    }
    ASSERT_TRUE(m_folder.Mount());
    const auto check = [&](auto makeTexture)
    {
        for (const auto& [name, loads] : names)
        {
            SCOPED_TRACE(name);
            auto texture = makeTexture();
            // The count starts at zero right before the load, after the texture has been made, so
            // only the opens of Load itself are counted.
            m_folder.ResetOpens();
            EXPECT_EQ(texture->Load(name), loads);
            EXPECT_EQ(m_folder.Opens(), 1);
        }
    };
    {
        cNullRenderer renderer;
        ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
        check([] { return std::make_unique<cNullTexture>(); });
        renderer.Shutdown();
    }
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    check([] { return std::make_unique<cD3D9Texture>(); });
    renderer->Shutdown();
}

TEST_F(TextureFilesOnDevices, PowerOfTwoDevicesPadPlainPixelsAndRefuseOtherSizes)
{
    const Bytes picture = Pattern(100 * 60 * 4, 5);
    // The device keeps its pixels as blue, green, red, alpha, so the raw formats are written in
    // that order. Only the PNG is given the RGBA bytes.
    const Bytes bgra = RgbaToBgra(picture);
    m_folder.Put("door.png", EncodePng(picture, 100, 60));
    m_folder.Put("door.ttex", Container(TtexKind::Raw, 0, 100, 60, bgra, true));
    m_folder.Put("door.dds", MakeDds(100, 60, "", bgra));
    // 100 and 60 are multiples of 4, making 25 * 15 blocks of 8 bytes. The file therefore meets
    // the PKM reader's own rule on sides, and only the device's need for powers of two can refuse
    // it.
    m_folder.Put("door.pkm", MakePkm(100, 60, Bytes(25 * 15 * 8, 0)));
    m_folder.Put("door.pvr", MakePvr(100, 60, 0x12, bgra));
    m_folder.Put("argb.ttex", Container(TtexKind::Dds, FourCC('A', 'R', 'G', 'B'), 100, 60, bgra, false));
    ASSERT_TRUE(m_folder.Mount());
    // DDS, PVR and PKM files and a container of raw pixels of such sizes fail
    // without a word (the raw pixels are not padded as a plain image is); a
    // container of a stored format says why; on both back ends.
    const auto refusals = [](auto makeTexture)
    {
        for (const char* name : {"door.dds", "door.pkm", "door.pvr", "door.ttex"})
        {
            SCOPED_TRACE(name);
            LogCapture log;
            auto texture = makeTexture();
            EXPECT_FALSE(texture->Load(name));
            EXPECT_FALSE(texture->IsLoaded());
            // The text after << is evaluated only when the check fails, and then there is at least
            // one line, so front() is not called on an empty list.
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        }
        LogCapture log;
        auto texture = makeTexture();
        EXPECT_FALSE(texture->Load("argb.ttex"));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(
            log.Contains("Can't load texture argb.ttex (100x60), graphic driver support only power of 2 textures"));
    };
    {
        struct PowerOfTwoNull : cNullRenderer
        {
            // Set after Init and before the first load, to give the null back end the same
            // restriction that the test control gives the device.
            void NeedPowersOfTwo() { m_supportsNonPow2 = false; }
        } null;
        ASSERT_TRUE(null.Init(nullptr, 64, 64));
        null.NeedPowersOfTwo();
        refusals([] { return std::make_unique<cNullTexture>(); });
        cNullTexture texture;
        ASSERT_TRUE(texture.Load("door.png"));
        EXPECT_EQ(texture.GetWidth(), 128);
        EXPECT_EQ(texture.GetHeight(), 64);
        // The picture's own bytes are counted, 100 * 60 * 4 = 24000, and not the 128 * 64 * 4 =
        // 32768 of the padded texture. The device must report the same number below.
        EXPECT_EQ(texture.GetMemorySize(), 24000);
        null.Shutdown();
    }

    // The switch has to be set before the renderer starts; the assertion after it confirms that
    // the renderer took it in.
    D3d9::TestControl::SetPowerOfTwoOnly(true);
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    ASSERT_FALSE(renderer->SupportsNonPow2Textures());
    for (const char* name : {"door.png"})
    {
        SCOPED_TRACE(name);
        cD3D9Texture texture;
        ASSERT_TRUE(texture.Load(name));
        EXPECT_EQ(texture.GetWidth(), 128);
        EXPECT_EQ(texture.GetHeight(), 64);
        EXPECT_EQ(texture.GetMemorySize(), 24000);
        const Bytes level = DeviceLevel0(texture, 128 * 4, 64);
        ASSERT_EQ(level.size(), 128u * 4 * 64);
        // The picture sits in the top left corner. Its rows are 400 bytes long and the texture's
        // 512, so row 1 is compared from byte 400 of the source with byte 512 of the level. The
        // padding on the right and below is not compared.
        for (uint32_t y = 0; y < 60; ++y)
            ASSERT_TRUE(std::equal(bgra.begin() + long(y) * 400, bgra.begin() + long(y + 1) * 400,
                                   level.begin() + long(y) * 512))
                << "row " << y;
    }
    refusals([] { return std::make_unique<cD3D9Texture>(); });
    renderer->Shutdown();
}

// The data size a DDS header gives: the null back end refuses a file whose
// size disagrees with its top level; the device reads the levels by their own
// sizes and takes the header's value only to warn when it is missing (the
// linear size times the height for blocks; 32-bit pixels never warn).
TEST_F(TextureFilesOnDevices, TheDeviceTakesADdsDataSizeOnlyForItsWarning)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool nullLoads;
        const char* nullLine; // null: not tried on the null back end
        const char* deviceLine;
    };
    Bytes linear100 = MakeDds(16, 16, "DXT1", Bytes(128, 0));
    // Byte 20 of a DDS file is the pitch or linear size. 16x16 DXT1 is 16 blocks of 8 bytes, so
    // 100 is wrong but not zero: the null back end refuses it, while the device loads the level by
    // its real size without a word.
    PutLE32(linear100, 20, 100);
    Bytes linearUnflagged = MakeDds(16, 16, "DXT1", Bytes(128, 0));
    // These flags leave out 0x80000, the one that says a linear size is given, while the number at
    // byte 20 stays in place. The null back end goes by the flag and warns; the device goes by the
    // number and keeps quiet.
    PutLE32(linearUnflagged, 8, 0x1 | 0x2 | 0x4 | 0x1000);
    Bytes noLinear = MakeDds(16, 16, "DXT1", Bytes(128, 0));
    // Here the flags are kept and the number itself is zero, so both back ends give the warning,
    // and both still load the file.
    PutLE32(noLinear, 20, 0);
    Bytes noPitch = MakeDds(4, 4, "", Bytes(64, 0));
    PutLE32(noPitch, 20, 0);
    const Case cases[] = {
        {"linear100.dds", linear100, false, "the DDS header gives 100 bytes of data, its size needs 128", nullptr},
        {"unflagged.dds", linearUnflagged, true, "There is no data size specified in 'unflagged.dds' dds file",
         nullptr},
        {"nolinear.dds", noLinear, true, "There is no data size specified in 'nolinear.dds' dds file",
         "There is no data size specified in 'nolinear.dds' dds file"},
        // 32-bit pixels: the device's alone here.
        {"nopitch.dds", noPitch, false, nullptr, nullptr},
    };
    for (const Case& c : cases)
        m_folder.Put(c.name, c.file);
    ASSERT_TRUE(m_folder.Mount());
    {
        cNullRenderer null;
        ASSERT_TRUE(null.Init(nullptr, 64, 64));
        for (const Case& c : cases)
        {
            if (c.nullLine == nullptr)
                continue;
            SCOPED_TRACE(c.name);
            LogCapture log;
            cNullTexture texture;
            // The DDS reader is called directly, so its own answer is seen and no other reader can
            // take part in the result.
            EXPECT_EQ(texture.TryLoadDXT(c.name, false), c.nullLoads);
            EXPECT_TRUE(log.Contains(c.nullLine));
        }
        null.Shutdown();
    }
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        cD3D9Texture texture;
        EXPECT_TRUE(texture.Load(c.name));
        // Everything after the 128-byte header is level data, so the memory counted is 128 bytes
        // for the DXT1 files and 64 for the 4x4 one, whatever the header claims.
        EXPECT_EQ(texture.GetMemorySize(), int(c.file.size()) - 128);
        if (c.deviceLine != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.deviceLine));
        }
        else
        {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        }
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
    // A full chain for 8x8: sides 8, 4, 2 and 1. The smaller three take 8 bytes each, because one
    // block is the least a level can occupy.
    EXPECT_EQ(texture.GetLevelCount(), 4);
    EXPECT_EQ(texture.GetMemorySize(), 32 + 8 + 8 + 8);
    EXPECT_EQ(texture.GetFormat(), TextureFormat::DXT1);
    {
        LogCapture log;
        // With true as the second argument these readers refuse and log the line about mipmaps
        // although the file is a DDS, so the line does not depend on the file being of their own
        // format. The texture stays in use from the load above.
        EXPECT_FALSE(texture.TryLoadPVR("mips.dds", true));
        EXPECT_TRUE(log.Contains("We don't support mipmaps in PVR format"));
        EXPECT_FALSE(texture.TryLoadETC("mips.dds", true));
        EXPECT_TRUE(log.Contains("We don't support mipmaps in ECT format")) << "the null back end's words";
    }
    renderer.Shutdown();
}

// Creation from pixels on both back ends: without pixels a texture of the size
// is made all the same (the movie panels fill theirs frame by frame); a device
// that needs powers of two gets both sides rounded up, and the bytes counted
// are the rows' own bytes times the created height.
TEST_F(TextureFilesOnDevices, CreationFromPixelsGivesTheSameTexturesOnBothBackEnds)
{
    struct Case
    {
        const char* what;
        int width, height, format;
        bool withPixels, powersOfTwo;
        int createdWidth, createdHeight, memory;
    };
    // Memory is the asked width times the bytes per pixel times the created height: 100 * 4 * 64 =
    // 25600 for colour and 100 * 64 = 6400 for alpha. The width is rounded up to 128 on the device
    // but counted as 100. Sizes that are not rounded give the plain product, as in 6 * 3 = 18.
    const Case cases[] = {
        {"colour without pixels", 4, 4, TextureFormat::A8R8G8B8, false, false, 4, 4, 64},
        {"alpha without pixels", 6, 3, TextureFormat::A8, false, false, 6, 3, 18},
        {"colour of any size", 100, 60, TextureFormat::A8R8G8B8, true, false, 100, 60, 24000},
        {"colour rounded up", 100, 60, TextureFormat::A8R8G8B8, true, true, 128, 64, 100 * 4 * 64},
        {"alpha rounded up without pixels", 100, 60, TextureFormat::A8, false, true, 128, 64, 100 * 64},
    };
    // Enough for the largest case that passes pixels, 100 x 60 with four bytes each.
    const Bytes pixels = Pattern(100 * 60 * 4, 3);
    const auto check = [&](cRendererCommon& renderer, const Case& c, auto makeTexture)
    {
        SCOPED_TRACE(c.what);
        const uint32_t before = renderer.GetStats().liveTextureBytes;
        auto texture = makeTexture();
        // A failed ASSERT inside a lambda returns from the lambda only, so the remaining cases are
        // still tried.
        ASSERT_TRUE(texture->CreateFromPixels(c.width, c.height, c.withPixels ? pixels.data() : nullptr, c.format));
        EXPECT_TRUE(texture->IsLoaded());
        EXPECT_TRUE(texture->IsManaged());
        EXPECT_EQ(texture->GetFormat(), c.format);
        EXPECT_EQ(texture->GetWidth(), c.createdWidth);
        EXPECT_EQ(texture->GetHeight(), c.createdHeight);
        EXPECT_EQ(texture->GetMemorySize(), c.memory);
        EXPECT_EQ(renderer.GetStats().liveTextureBytes, before + uint32_t(c.memory));
    };
    {
        struct PowersOfTwoNull : cNullRenderer
        {
            void NeedPowersOfTwo(bool need) { m_supportsNonPow2 = !need; }
        } null;
        ASSERT_TRUE(null.Init(nullptr, 64, 64));
        for (const Case& c : cases)
        {
            // One null renderer serves both kinds of case, so the restriction is switched for each
            // of them.
            null.NeedPowersOfTwo(c.powersOfTwo);
            check(null, c, [] { return std::make_unique<cNullTexture>(); });
        }
        null.Shutdown();
    }
    for (const bool powersOfTwo : {false, true})
    {
        // The device takes the setting when it starts, unlike the null back end above, so each
        // value gets a renderer of its own and runs only the cases made for it.
        D3d9::TestControl::SetPowerOfTwoOnly(powersOfTwo);
        auto renderer = StartD3D9();
        if (!renderer)
            GTEST_SKIP() << "no virtual display with OpenGL";
        ASSERT_EQ(renderer->SupportsNonPow2Textures(), !powersOfTwo);
        for (const Case& c : cases)
        {
            if (c.powersOfTwo == powersOfTwo)
                check(*renderer, c, [] { return std::make_unique<cD3D9Texture>(); });
        }
        renderer->Shutdown();
    }
}

// Each fixture drawn texel for texel over a grey background with alpha
// blending, read back from the window and compared with its hand-worked
// texels blended the same way (within 2 per channel).
TEST_F(TextureFilesOnDevices, GoodFilesDrawTexelForTexel)
{
    const std::vector<GoodFixture> fixtures = GoodFixtures(&EncodePng);
    for (const GoodFixture& f : fixtures)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());
    auto renderer = StartD3D9();
    if (!renderer)
        GTEST_SKIP() << "no virtual display with OpenGL";
    IRenderer& r = *renderer;
    // Direct3D 9 puts pixel centres on whole coordinates, while texel centres lie at halves.
    // Without the half-pixel shift, point sampling would fall on the border between two texels and
    // could pick the neighbour.
    r.SetHalfPixelOffset(true);

    // Written to the vertex buffer as raw bytes, so the order and sizes of the fields must match
    // VertexFormat::PosColorTex: position, colour, texture coordinates.
    struct Vertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    // Places the fixtures in a grid of five columns with cells of 12 pixels and a margin of 2, so
    // fixture 7 goes to (26, 14). A texture may be up to 10 pixels on a side before it touches the
    // next cell, and 25 fixtures fit in the 64x64 window.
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
        // The quad is as many pixels wide and high as the texture has texels, and its coordinates
        // run from 0 to 1, so each pixel shows one texel.
        const float x0 = float(x), y0 = float(y), x1 = float(x + int(f.width)), y1 = float(y + int(f.height));
        const uint16_t base = uint16_t(vertices.size());
        // White vertices leave the texture's colours unchanged if the two are multiplied.
        vertices.push_back({x0, y0, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f});
        vertices.push_back({x1, y0, 0.5f, 0xFFFFFFFF, 1.0f, 0.0f});
        vertices.push_back({x0, y1, 0.5f, 0xFFFFFFFF, 0.0f, 1.0f});
        vertices.push_back({x1, y1, 0.5f, 0xFFFFFFFF, 1.0f, 1.0f});
        // Two triangles that share the edge between corners 1 and 2 and turn the same way, so
        // culling cannot drop just one of them. The second fixture has base 4 and gets 4, 5, 6, 5,
        // 7, 6.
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
    // Maps window pixels to clip space with y pointing down: x becomes 2x / 64 - 1 and y becomes 1
    // - 2y / 64, so (0, 0) goes to (-1, 1) and (64, 64) to (1, -1). The shift stands in the last
    // row because vectors multiply from the left.
    r.SetProjTransform(matrix4(2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1));
    r.SetViewTransform(matrix4());
    r.SetClearColor(color(0.5f, 0.5f, 0.5f, 1.0f));
    r.Clear(true, false);
    r.EnableAlphaTest(false);
    r.EnableAlphaBlend(true);
    r.SetSrcBlend(BlendFactor::SrcAlpha);
    r.SetDstBlend(BlendFactor::InvSrcAlpha);
    // Point filters keep neighbouring texels from mixing, which would spoil the comparison.
    r.SetMinFilter(0, TextureFilter::Point);
    r.SetMagFilter(0, TextureFilter::Point);
    r.SetVertexBuffer(buffer);
    r.SetIndexBuffer(indexBuffer);
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        r.SetTexture(0, textures[i]);
        // All quads share the two buffers; fixture i owns the six indices from i * 6, two
        // triangles.
        r.RenderIndexed(PrimitiveType::TriangleList, 0, int(vertices.size()), int(i * 6), 2);
    }
    Bytes pixels(size_t(window->GetWidth()) * window->GetHeight() * 4);
    ASSERT_TRUE(window->ReadPixels(pixels.data(), uint32_t(pixels.size())));
    EXPECT_TRUE(r.EndScene());
    // The device's bindings are dropped, so that they no longer hold on to the textures and
    // buffers once the test lets go of them.
    r.SetTexture(0, nullptr);
    r.SetVertexBuffer(nullptr);
    r.SetIndexBuffer(nullptr);

    // 127.5 is cut down to 127, not rounded up to 128.
    const int background = int(0.5f * 255.0f); // the clear colour as the device stores it
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        const GoodFixture& f = fixtures[i];
        SCOPED_TRACE(f.name);
        const std::vector<HandRgba> texels = HandTexels(f);
        const auto [ox, oy] = origin(i);
        int mismatches = 0;
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x)
            {
                const HandRgba& t = texels[size_t(y) * f.width + x];
                const uint8_t* p = &pixels[(size_t(oy + int(y)) * window->GetWidth() + size_t(ox + int(x))) * 4];
                // The window's bytes come as blue, green, red, while the hand-worked texels are
                // red, green, blue, so the order is turned round here.
                const int drawn[3] = {p[2], p[1], p[0]};
                for (int c = 0; c < 3; ++c)
                {
                    // Source-alpha blending in integers, with 127 added to round to nearest. A
                    // texel value of 200 with alpha 128 gives (25600 + 127 * 127 + 127) / 255 =
                    // 164.
                    const int expected = (t[c] * t[3] + background * (255 - t[3]) + 127) / 255;
                    // The count goes up only when the difference is above 2, and the first four
                    // mismatches are written out. The check after the loops reports the total, so
                    // a wrong texture does not flood the output.
                    if (std::abs(drawn[c] - expected) > 2 && mismatches++ < 4)
                        ADD_FAILURE() << "texel " << x << "," << y << " channel " << c << ": drawn " << drawn[c]
                                      << ", expected " << expected;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
    // The test's own references go before the renderer shuts down.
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
    // The position must be back at the start, because the reader that takes the stream next begins
    // with the header.
    EXPECT_EQ(stream->GetPosition(), 0u);
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(argb.data(), uint32_t(argb.size()))));
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(text.data(), uint32_t(text.size()))));
    // The magic and the format code are within these 127 bytes, but the 128-byte header is one
    // short, so the answer must be no.
    EXPECT_FALSE(texture.IsCompressedDDS(std::make_shared<CGfxStream>(dxt.data(), 127u)));
}
