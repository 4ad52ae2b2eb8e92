// The cursor manager's layers, presets and hot spots, and the platform
// cursor's pixel pipeline (frame cutting, tint, cache, handles) against a
// recording cursor device; the software cursor through a recording owner.
#include "core/ImageData.h"
#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/CursorImpl.h"
#include "input/CursorPreset.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "input/Input.h"
#include "input/InputDebugOverlay.h"
#include "input/LowLevelInput.h"
#include "io/FileSystemImpl.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/SceneClasses.h"
#include "render/IRenderer.h"
#include "support/FileSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "RecordingCursorDevice.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>
#include <limits>
#include <functional>

using namespace Tarvo;
using Tarvo::Test::RecordingCursorDevice;

namespace
{
// The software cursor as the manager sees it: writes down every call.
class RecordingOwner : public ICursorOwner
{
public:
    bool IsOwnerAlive() override { return alive; }
    void SetCursorVisible(bool shown) override { visible = shown; }
    bool SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale, float rotation,
                        const color&) override
    {
        images.push_back(file);
        lastHotSpot = hotSpot;
        lastScale = scale;
        lastRotation = rotation;
        return accept;
    }
    float GetImageWidth() override { return 40.0f; }
    float GetImageHeight() override { return 40.0f; }

    bool alive = true;
    bool accept = true;
    bool visible = false;
    std::vector<std::string> images;
    vec2 lastHotSpot;
    vec2 lastScale;
    float lastRotation = 0.0f;
};

// A 4-byte image (alpha, red, green, blue) whose pixel at (x, y) has red x,
// green y, blue 7 and alpha 200.
SImageData MakeArgbImage(int width, int height)
{
    SImageData image;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = 4;
    image.format = "ARGB";
    image.data.resize(size_t(width) * size_t(height) * 4);
    image.dataSize = int32_t(image.data.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &image.data[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = 200, p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = 7;
        }
    return image;
}

uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return (a << 24) | (b << 16) | (g << 8) | r;
}

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "Game");
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_files = Tarvo::Test::MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(m_files, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_files;
        m_device = std::make_shared<RecordingCursorDevice>();
        m_cursor = std::make_shared<CCursor>(m_device);
        CKelm::GetServiceSlots().cursor = m_cursor;
    }
    void TearDown() override
    {
        m_cursor.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    // An opaque PNG of the size whose pixels are all (r, g, b).
    void WritePng(const std::string& name, int width, int height, uint8_t r = 10, uint8_t g = 20, uint8_t b = 30)
    {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
        ASSERT_NE(stbi_write_png((m_dir.Path() / "Game" / name).string().c_str(), width, height, 4, rgba.data(),
                                 width * 4),
                  0);
        m_files->RefreshFileMap(nullptr);
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CFileSystem> m_files;
    std::shared_ptr<RecordingCursorDevice> m_device;
    std::shared_ptr<CCursor> m_cursor;
};
} // namespace

TEST_F(CursorTest, TheHighestLayerWinsAndAnEmptyNameRemovesTheLayer)
{
    ICursor& layers = *m_cursor;
    // No request at all: layer -1 appears with an empty name, the arrow is shown.
    EXPECT_EQ(layers.GetCurrentCursor().layer, -1);
    EXPECT_EQ(layers.GetCurrentCursor().name, "");
    const SCursorDescriptor missing = layers.GetLayerCursor(3);
    EXPECT_EQ(missing.layer, -1);
    EXPECT_EQ(missing.hotSpot, vec2(-1.0f, -1.0f));
    EXPECT_TRUE(layers.IsLayerVisible(3));

    layers.SetLayerCursor(3, "Hand");
    layers.SetLayerCursor(-1, "Default");
    layers.SetCursorWithScale(12, "item.png", vec2(0.5f, 0.5f));
    EXPECT_EQ(layers.GetCurrentCursor().name, "item.png");
    EXPECT_EQ(layers.GetLayerCursor(3).name, "Hand");

    // The core's focus layer covers everything while the application is inactive.
    EXPECT_TRUE(layers.SetLayerCursor(650000, "system"));
    EXPECT_EQ(layers.GetCurrentCursor().name, "system");
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
    layers.SetLayerCursor(650000, "");
    EXPECT_EQ(layers.GetCurrentCursor().name, "item.png");
    EXPECT_EQ(layers.GetLayerCursor(650000).layer, -1);

    layers.SetLayerCursor(12, "");
    EXPECT_EQ(layers.GetCurrentCursor().name, "Hand");
    layers.SetLayerCursorById(20, 24);
    EXPECT_EQ(layers.GetCurrentCursor().name, "Unknown");

    // An invisible top layer hides the pointer rather than letting a lower one through.
    layers.SetLayerVisible(30, false);
    EXPECT_EQ(layers.GetCurrentCursor().layer, 30);
    EXPECT_FALSE(layers.IsLayerVisible(30));
}

TEST_F(CursorTest, CursorTypeNamesAreExactAndNumbered)
{
    EXPECT_EQ(CursorTypeToString(2), "Hand");
    EXPECT_EQ(CursorTypeToString(23), "Gears");
    EXPECT_EQ(CursorTypeToString(24), "Unknown");
    EXPECT_EQ(GetCursorTypeIndex("Hand"), 2);
    EXPECT_EQ(GetCursorTypeIndex("hand"), 25);
    EXPECT_EQ(GetCursorTypeIndex("Unknown"), 25);
    EXPECT_EQ(GetCursorTypeIndex("Pick Up"), 8);
}

TEST_F(CursorTest, HotSpotTypesPlaceTheHotSpotFromTheImageCentre)
{
    const struct
    {
        int32_t type;
        float width;
        float height;
        vec2 expected;
    } cases[] = {
        {HotSpotTopLeft, 32, 32, {-16, -16}},
        {HotSpotBottomRightCenter, 32, 32, {8, 8}},
        {HotSpotCenter, 32, 32, {0, 0}},
        {HotSpotRight, 31, 17, {15.5f, 0}},
        {HotSpotTopRight, 32, 16, {16, -8}},
        {HotSpotBottomLeftCenter, 32, 16, {-8, 4}},
    };
    for (const auto& c : cases)
    {
        vec2 offset(99, 99);
        EXPECT_TRUE(HotSpotOffset(c.type, c.width, c.height, offset)) << c.type;
        EXPECT_EQ(offset, c.expected) << c.type;
    }
    vec2 unchanged(3, 4);
    EXPECT_FALSE(HotSpotOffset(HotSpotCustom, 32, 32, unchanged));
    EXPECT_FALSE(HotSpotOffset(18, 32, 32, unchanged));
    EXPECT_EQ(unchanged, vec2(3, 4));
}

TEST_F(CursorTest, FramesAreCutAndTintedWithClampedColours)
{
    const SImageData image = MakeArgbImage(8, 4);
    SCursorImage frame;
    // The right half, rows 1..2.
    ASSERT_TRUE(ExtractCursorFrame(image, 0.5f, 0.25f, 1.0f, 0.75f, color(1, 1, 1, 1), frame));
    ASSERT_EQ(frame.width, 4);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.pixels[0], Pixel(4, 1, 7, 200));
    EXPECT_EQ(frame.pixels[7], Pixel(7, 2, 7, 200));

    // Red tint: red and alpha scaled by 255/256, green and blue cleared.
    ASSERT_TRUE(ExtractCursorFrame(image, 0, 0, 1, 1, color(1, 0, 0, 1), frame));
    EXPECT_EQ(frame.pixels[7 + 3 * 8], Pixel((7 * 255) >> 8, 0, 0, (200 * 255) >> 8));

    // Colours above 1 (or below 0) are clamped, not wrapped: 2 acts as 1, -1 as 0.
    SCursorImage clamped;
    ASSERT_TRUE(ExtractCursorFrame(image, 0, 0, 1, 1, color(2, -1, 0, 1), clamped));
    EXPECT_EQ(clamped.pixels, frame.pixels);

    // Three bytes per pixel: opaque.
    SImageData rgb;
    rgb.width = 1, rgb.height = 1, rgb.bytesPerPixel = 3, rgb.format = "RGB";
    rgb.data = {1, 2, 3};
    rgb.dataSize = 3;
    ASSERT_TRUE(ExtractCursorFrame(rgb, 0, 0, 1, 1, color(1, 1, 1, 1), frame));
    EXPECT_EQ(frame.pixels[0], Pixel(1, 2, 3, 255));
}

TEST_F(CursorTest, EmptyImagesAndFramesOutsideTheImageAreRefused)
{
    const SImageData image = MakeArgbImage(8, 4);
    SImageData empty;
    empty.bytesPerPixel = 4;
    SImageData truncated = MakeArgbImage(8, 4);
    truncated.data.resize(10);
    SImageData twoBytes = MakeArgbImage(8, 4);
    twoBytes.bytesPerPixel = 2;
    const struct
    {
        const SImageData* image;
        float left, top, right, bottom;
        const char* what;
    } cases[] = {
        {&empty, 0, 0, 1, 1, "empty image"},
        {&truncated, 0, 0, 1, 1, "fewer bytes than the size needs"},
        {&twoBytes, 0, 0, 1, 1, "two bytes per pixel"},
        {&image, 0.5f, 0, 1.5f, 1, "frame reaching past the right edge"},
        {&image, 0, -0.5f, 1, 0.5f, "frame above the top"},
        {&image, 0, 0, 1, 1.25f, "frame below the bottom"},
        {&image, 0.5f, 0, 0.5f, 1, "empty frame"},
        {&image, 1, 0, 0, 1, "inverted frame"},
        // Edges from a descriptor may be any float.
        {&image, 0, 0, 1e30f, 1, "frame far wider than the int range"},
        {&image, -1e30f, 0, 1, 1, "frame starting far left of the int range"},
    };
    for (const auto& c : cases)
    {
        SCursorImage frame;
        EXPECT_FALSE(ExtractCursorFrame(*c.image, c.left, c.top, c.right, c.bottom, color(1, 1, 1, 1), frame))
            << c.what;
    }
}

TEST_F(CursorTest, APresetCursorIsBuiltOnceWithTheHotSpotOfItsType)
{
    WritePng("hand.png", 32, 32);
    auto preset = std::make_shared<CCursorPreset>();
    preset->GetEntry(2).file = "hand.png";
    preset->GetEntry(2).hotSpotType = HotSpotCenter;
    m_cursor->UseCustomPreset(false);
    m_cursor->SetCursorPreset(preset);

    EXPECT_TRUE(m_cursor->SetLayerCursor(3, "Hand"));
    const std::vector<RecordingCursorDevice::SBuilt> images = m_device->Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 32);
    EXPECT_EQ(images[0].hotX, 15); // the centre, by the platform cursor's rule
    EXPECT_EQ(images[0].hotY, 15);
    EXPECT_EQ(images[0].pixels[0], Pixel(10, 20, 30, 255));
    EXPECT_EQ(m_device->installed, images[0].handle);
    EXPECT_EQ(m_cursor->GetCurrentCursor().mode, CursorModeSystem);
    EXPECT_EQ(m_cursor->GetCursorSize(), vec2(32, 32));

    // The same image and hot spot again: from the cache, nothing built or logged.
    Tarvo::Test::LogCapture log;
    m_cursor->SetLayerCursor(3, "");
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
    EXPECT_TRUE(m_cursor->SetLayerCursor(4, "Hand"));
    EXPECT_EQ(m_device->Images().size(), 1u);
    EXPECT_EQ(m_device->installed, images[0].handle);
    EXPECT_FALSE(log.Contains("System cursor loaded"));
}

TEST_F(CursorTest, APresetHotSpotFollowsTheRequestToThePlatformCursor)
{
    WritePng("pick.png", 32, 32);
    auto preset = std::make_shared<CCursorPreset>();
    preset->GetEntry(8).file = "pick.png";
    preset->GetEntry(8).hotSpot = vec2(-16, -16); // the top-left pixel
    preset->GetEntry(8).hotSpotType = HotSpotCustom;
    m_cursor->SetCustomCursorPreset(preset);

    EXPECT_TRUE(m_cursor->SetLayerCursor(5, "Pick Up"));
    const std::vector<RecordingCursorDevice::SBuilt> images = m_device->Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].hotX, 0);
    EXPECT_EQ(images[0].hotY, 0);
    EXPECT_EQ(m_cursor->GetCursorFileName("Pick Up"), "pick.png");
    EXPECT_EQ(m_cursor->GetCursorFileName("other.png"), "other.png");

    // Read in place, the hot spot, hint offset and size are the request's.
    vec2 hotSpot;
    vec2 hintOffset(7, 7);
    vec2 size;
    m_cursor->GetCurrentCursorPlacement(hotSpot, hintOffset, size);
    EXPECT_EQ(hotSpot, m_cursor->GetCurrentCursor().hotSpot);
    EXPECT_EQ(hotSpot, vec2(-16, -16));
    EXPECT_EQ(hintOffset, m_cursor->GetCurrentCursor().hintContextOffset);
    EXPECT_EQ(size, vec2(32, 32));
}

TEST_F(CursorTest, AHotSpotFarOffTheImageOrNotANumberStillBuildsThePlatformCursor)
{
    WritePng("pick.png", 32, 32);
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        vec2 hotSpot;
        int hotX;
        int hotY;
    } cases[] = {
        // The image's centre is (15, 15); a hot spot is counted from it and
        // held at a bound far past any cursor; not a number is the centre.
        {vec2(huge, -huge), (1 << 20) + 15, -(1 << 20) + 15},
        {vec2(nan, 4.0f), 15, 19},
        {vec2(-huge, nan), -(1 << 20) + 15, 15},
    };
    for (const auto& c : cases)
    {
        auto preset = std::make_shared<CCursorPreset>();
        preset->GetEntry(8).file = "pick.png";
        preset->GetEntry(8).hotSpot = c.hotSpot;
        preset->GetEntry(8).hotSpotType = HotSpotCustom;
        m_cursor->SetCustomCursorPreset(preset);
        EXPECT_TRUE(m_cursor->SetLayerCursor(5, "Pick Up"));
        const std::vector<RecordingCursorDevice::SBuilt> images = m_device->Images();
        ASSERT_FALSE(images.empty());
        EXPECT_EQ(images.back().hotX, c.hotX);
        EXPECT_EQ(images.back().hotY, c.hotY);
        m_cursor->SetLayerCursor(5, "");
    }
}

TEST_F(CursorTest, ALargeImageGoesToTheSoftwareCursorWithItsPivotAtTheHotSpot)
{
    WritePng("big.png", 40, 40);
    auto owner = std::make_shared<RecordingOwner>();
    m_cursor->SetCursorOwner(owner);

    EXPECT_TRUE(m_cursor->SetLayerCursor(3, "big.png"));
    EXPECT_TRUE(m_device->Images().empty()); // larger than the system's 32 x 32
    ASSERT_EQ(owner->images.size(), 1u);
    EXPECT_EQ(owner->images[0], "big.png");
    EXPECT_EQ(owner->lastHotSpot, vec2(0, 0));
    EXPECT_TRUE(owner->visible);
    EXPECT_EQ(m_cursor->GetCurrentCursor().mode, CursorModeGraphic);
    EXPECT_FALSE(m_cursor->IsSystemDrawn());
    EXPECT_EQ(m_cursor->GetCursorSize(), vec2(40, 40));
    // The hot spot (offset from the centre) lands under the pointer.
    EXPECT_EQ(CursorPivot(owner->lastHotSpot, 40, 40), vec2(20, 20));
    EXPECT_EQ(CursorPivot(vec2(-20, -20), 40, 40), vec2(0, 0));
    EXPECT_EQ(CursorPivot(vec2(3.4f, -7.6f), 31, 17), vec2(19, 1));

    // A scaled cursor never uses the platform cursor, even for a small image.
    WritePng("small.png", 16, 16);
    EXPECT_TRUE(m_cursor->SetCursorWithScale(4, "small.png", vec2(2, 2)));
    EXPECT_TRUE(m_device->Images().empty());
    EXPECT_EQ(owner->lastScale, vec2(2, 2));

    // The pointer leaves the window: the software cursor is hidden.
    m_cursor->HideOwnerCursor();
    EXPECT_FALSE(owner->visible);
}

TEST_F(CursorTest, WithoutAnOwnerAnUnbuildableCursorFallsBackToTheArrow)
{
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(m_cursor->SetCursorWithScale(3, "missing.png", vec2(2, 2)));
    EXPECT_EQ(m_cursor->GetCurrentCursor().mode, CursorModeSystemDefault);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
    EXPECT_TRUE(log.Contains("Failed to set cursor, cursor object is empty"));

    // An owner being torn down is let go.
    auto owner = std::make_shared<RecordingOwner>();
    m_cursor->SetCursorOwner(owner);
    owner->images.clear();
    owner->alive = false;
    m_cursor->SetLayerCursor(5, "missing.png");
    EXPECT_TRUE(log.Contains("Emergency clear of reference to finalized object!"));
    EXPECT_TRUE(owner->images.empty());
}

TEST_F(CursorTest, EveryBuiltHandleIsFreedOnFailureAndAtDestruction)
{
    WritePng("a.png", 16, 16);
    WritePng("b.png", 8, 8);
    EXPECT_TRUE(m_cursor->SetLayerCursor(3, "a.png"));
    EXPECT_TRUE(m_cursor->SetLayerCursor(4, "b.png"));
    m_device->failBuilds = true;
    WritePng("c.png", 8, 8);
    EXPECT_FALSE(m_cursor->SetLayerCursor(5, "c.png"));
    EXPECT_EQ(m_device->built.size(), 3u); // the blank cursor and two images
    m_device->failBuilds = false;

    // Touch emulation switched on at run time: a new platform cursor; the old one frees all it built.
    m_cursor->CreatePlatformCursor(false, 0x22);
    EXPECT_TRUE(m_device->live.empty());
    EXPECT_EQ(m_device->freed.size(), 3u);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kHand);
    m_cursor->CreatePlatformCursor(false, 0);
    EXPECT_TRUE(m_cursor->SetLayerCursor(6, "a.png"));
    m_cursor.reset();
    CKelm::GetServiceSlots().cursor.reset();
    EXPECT_TRUE(m_device->live.empty());
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
}

// An animated cursor steps through the frames of its image descriptor by
// their durations, carrying what is left of an update over to the next; the
// frame shown is the one installed.
TEST_F(CursorTest, AnAnimatedCursorStepsItsFramesByTheirDurations)
{
    Tarvo::Test::WriteFile(m_dir.Path() / "Game" / "walk.kelmimage",
                           "<animatedimage fps=\"4\"><frame source=\"a.png\"/><frame source=\"b.png\"/>"
                           "<frame source=\"c.png\"/></animatedimage>");
    WritePng("a.png", 8, 8, 1);
    WritePng("b.png", 8, 8, 2);
    WritePng("c.png", 8, 8, 3);
    WindowsCursorImpl platform(m_device);
    SCursorDescriptor request;
    request.file = "walk.kelmimage";
    request.hotSpot = vec2(0, 0);
    ASSERT_TRUE(platform.SetCursor(request));
    const std::vector<RecordingCursorDevice::SBuilt> frames = m_device->Images();
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].pixels[0], Pixel(uint32_t(i + 1), 20, 30, 255)) << i;
        EXPECT_EQ(frames[i].hotX, 3);
    }
    EXPECT_EQ(m_device->installed, frames[0].handle);
    EXPECT_EQ(platform.GetCursorWidth(), 8);

    // Frames of 0.25 s, updates of 0.375 s: frame 1 (0.125 left over), frame 0
    // (nothing left over), frame 1 again.
    const size_t expected[] = {1, 0, 1};
    for (const size_t frame : expected)
    {
        platform.UpdateAnimation(0.375f);
        EXPECT_EQ(platform.GetCurrentFrame(), int32_t(frame));
        EXPECT_EQ(m_device->installed, frames[frame].handle);
    }

    // Back to the arrow: no animation runs.
    platform.UseSystemDefault();
    platform.UpdateAnimation(0.25f);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
}

// A first frame shorter than a tenth of a millisecond stops the animation.
TEST_F(CursorTest, AFirstFrameOfNoDurationStopsTheAnimation)
{
    Tarvo::Test::WriteFile(m_dir.Path() / "Game" / "fast.kelmimage",
                           "<animatedimage fps=\"20000\"><frame source=\"a.png\"/><frame source=\"b.png\"/>"
                           "</animatedimage>");
    WritePng("a.png", 8, 8, 1);
    WritePng("b.png", 8, 8, 2);
    WindowsCursorImpl platform(m_device);
    SCursorDescriptor request;
    request.name = "fast.kelmimage";
    ASSERT_TRUE(platform.SetCursor(request));
    ASSERT_EQ(m_device->Images().size(), 2u);
    const Os::CursorHandle first = m_device->installed;
    platform.UpdateAnimation(1.0f);
    EXPECT_EQ(platform.GetCurrentFrame(), 0);
    EXPECT_EQ(m_device->installed, first);
}

// Hidden, the pointer shows the blank cursor whatever cursor is set meanwhile;
// Show and a refresh install the current one; a platform cursor that goes
// while hidden puts the shown arrow back.
TEST_F(CursorTest, AHiddenPointerKeepsTheBlankCursorUntilShown)
{
    auto platform = std::make_unique<WindowsCursorImpl>(m_device);
    ASSERT_FALSE(m_device->built.empty());
    const Os::CursorHandle blank = m_device->built.back().handle;
    EXPECT_EQ(m_device->built.back().width, 4);
    EXPECT_EQ(m_device->built.back().pixels, std::vector<uint32_t>(16, 0x01808080u));
    EXPECT_TRUE(platform->IsVisible());

    platform->Hide();
    EXPECT_FALSE(platform->IsVisible());
    EXPECT_EQ(m_device->installed, blank);
    platform->SetCursorHandle(777);
    EXPECT_EQ(m_device->installed, blank);
    platform->RefreshPlatformCursor();
    EXPECT_EQ(m_device->installed, blank);
    platform->Show();
    EXPECT_EQ(m_device->installed, 777u);

    platform->SetShown(false);
    platform->SetDefaultCursor();
    EXPECT_EQ(m_device->installed, blank);
    platform->SetShown(true);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);

    platform->SetCursorHandle(777);
    platform->Hide();
    platform.reset();
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
}

// The touch simulator's cursor shows the system hand from its start and keeps
// it: every request whose image loads succeeds (any size up to 999 pixels)
// without building a cursor; one whose image does not load fails.
TEST_F(CursorTest, TheSimulatorCursorKeepsTheHandForEveryReadableImage)
{
    WritePng("big.png", 40, 40);
    const size_t builtBefore = m_device->built.size();
    iPhoneSimulatorCursorImpl platform(m_device);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kHand);
    SCursorDescriptor request;
    request.name = "big.png";
    EXPECT_TRUE(platform.SetCursor(request));
    EXPECT_EQ(platform.GetCursorWidth(), 40);
    EXPECT_FALSE(platform.IsSystemDefault());
    request.name = "missing.png";
    EXPECT_FALSE(platform.SetCursor(request));
    platform.Hide();
    platform.UseSystemDefault();
    EXPECT_TRUE(platform.IsVisible());
    EXPECT_EQ(platform.GetCursorWidth(), 999);
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kHand);
    EXPECT_EQ(m_device->built.size(), builtBefore);
}

// The mobile device's own cursor: a request on a layer outside 8-12 and 15
// succeeds and changes nothing; one on those layers fails, as no cursor can
// be built there.
TEST_F(CursorTest, TheMobileCursorPassesOnlyItsOwnLayersToThePipeline)
{
    WritePng("hand.png", 32, 32);
    iPhoneCursorImpl platform;
    EXPECT_FALSE(platform.IsVisible());
    EXPECT_EQ(platform.GetMaxCursorWidth(), 1000);
    EXPECT_EQ(platform.GetMaxCursorHeight(), 1000);
    SCursorDescriptor request;
    request.name = "hand.png";
    const struct
    {
        int32_t layer;
        bool shown;
    } cases[] = {{3, true},  {-1, true},  {7, true},   {13, true}, {650000, true},
                 {8, false}, {10, false}, {12, false}, {15, false}};
    for (const auto& c : cases)
    {
        request.layer = c.layer;
        EXPECT_EQ(platform.SetCursor(request), c.shown) << c.layer;
        EXPECT_TRUE(platform.IsSystemDefault()) << c.layer;
        EXPECT_EQ(platform.GetCacheSize(), 0u) << c.layer;
    }
}

TEST_F(CursorTest, AFocusLossPutsTheSystemArrowOnTopUntilTheFocusReturns)
{
    WritePng("hand.png", 32, 32);
    ASSERT_TRUE(m_cursor->SetLayerCursor(3, "hand.png"));
    const Os::CursorHandle hand = m_device->installed;
    CLowLevelInput receiver;
    receiver.OnFocusLost();
    EXPECT_EQ(m_cursor->GetCurrentCursor().layer, 650000);
    EXPECT_EQ(m_cursor->GetCurrentCursor().name, "system");
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
    receiver.OnFocusGained();
    EXPECT_EQ(m_cursor->GetCurrentCursor().layer, 3);
    EXPECT_EQ(m_device->installed, hand);
}

// What content files and an editor see of a preset: the custom flag, then
// four fields per cursor type in number order.
TEST_F(CursorTest, ThePresetVocabularyIsTheCustomFlagThenFourFieldsPerType)
{
    RegisterReflectionClasses();
    RegisterSceneClasses();
    RegisterInputClasses();
    ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
    const std::shared_ptr<CClassTypeInfo> type = CCursorPreset::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetName(), "CCursorPreset");
    const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
    ASSERT_EQ(own.size(), 97u);
    EXPECT_EQ(own[0]->GetName(), "Custom Preset");
    EXPECT_EQ(own[0]->GetDescription(), "When this value is set, the preset will be marked as custom.");
    for (uint32_t cursorType = 0; cursorType < 24; ++cursorType)
    {
        const std::string& name = CursorTypeToString(cursorType);
        SCOPED_TRACE(name);
        const CClassField* fields[4];
        for (size_t i = 0; i < 4; ++i)
            fields[i] = own[1 + 4 * cursorType + i].get();
        EXPECT_EQ(fields[0]->GetName(), name);
        EXPECT_EQ(fields[0]->GetFileFilter(), "Cur (*.cur)");
        EXPECT_NE(fields[0]->GetFlags() & kFieldFileName, 0u);
        EXPECT_EQ(fields[1]->GetName(), name + " HotSpot");
        EXPECT_EQ(fields[2]->GetName(), name + " Hint Context Offset");
        EXPECT_EQ(fields[3]->GetName(), name + " HotSpot Type");
        EXPECT_EQ(fields[3]->GetIntOption(), 64u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(fields[i]->GetGroup(), "");
            EXPECT_EQ(fields[i]->GetDescription(), "");
        }
    }
}

// A cursor type name takes the whole entry, an empty file included; any
// other name keeps what the request gave.
TEST_F(CursorTest, APresetReplacesTheRequestOfATypeNameOnly)
{
    auto preset = std::make_shared<CCursorPreset>();
    CCursorPreset::SEntry& entry = preset->GetEntry(8);
    entry.hotSpot = vec2(1, 2);
    entry.hotSpotType = HotSpotCenter;
    entry.hintContextOffset = vec2(5, 6);
    SCursorDescriptor pickUp;
    pickUp.name = "Pick Up";
    pickUp.file = "own.cur";
    pickUp.hotSpot = vec2(3, 4);
    EXPECT_TRUE(preset->ApplyToDescriptor(pickUp));
    EXPECT_EQ(pickUp.file, "");
    EXPECT_EQ(pickUp.hotSpot, vec2(1, 2));
    EXPECT_EQ(pickUp.hotSpotType, HotSpotCenter);
    EXPECT_EQ(pickUp.hintContextOffset, vec2(5, 6));

    SCursorDescriptor other;
    other.name = "pick up";
    other.file = "own.cur";
    other.hotSpot = vec2(3, 4);
    EXPECT_FALSE(preset->ApplyToDescriptor(other));
    EXPECT_EQ(other.file, "own.cur");
    EXPECT_EQ(other.hotSpot, vec2(3, 4));
    EXPECT_EQ(other.hotSpotType, HotSpotCustom);
}

TEST_F(CursorTest, APresetStaysRegisteredUntilItIsFreed)
{
    Tarvo::Test::LogCapture log;
    auto first = std::make_shared<CCursorPreset>();
    auto second = std::make_shared<CCursorPreset>();
    first->GetEntry(2).file = "first.png";
    second->GetEntry(2).file = "second.png";
    m_cursor->UseCustomPreset(false);
    m_cursor->SetCursorPreset(first);
    m_cursor->SetCursorPreset(second);
    EXPECT_TRUE(log.Contains("Cursor preset already exists"));
    EXPECT_EQ(m_cursor->GetCursorFileName("Hand"), "first.png");
    first.reset();
    EXPECT_EQ(m_cursor->GetCursorFileName("Hand"), "");
    m_cursor->SetCursorPreset(second);
    EXPECT_EQ(m_cursor->GetCursorFileName("Hand"), "second.png");
}

namespace
{
// The tint of the debug text drawable showing the text (white when none does).
color DebugTextTint(CGfxRenderer& renderer, const std::string& text)
{
    CGfxRenderQueue queue;
    std::dynamic_pointer_cast<CGfxScene2D>(renderer.GetDebugScene())->Collect(queue);
    for (const std::shared_ptr<CGfxObject>& object : queue.GetObjects())
    {
        const auto drawable = std::dynamic_pointer_cast<IGfxText2D>(object);
        if (drawable && drawable->GetText() == text)
            return drawable->GetColor();
    }
    return color(1, 1, 1, 1);
}
} // namespace

// While the input debug switch is on, every update writes one green line about
// the top layer to the renderer's debug texts and sets its debug-text flag.
TEST_F(CursorTest, TheDebugLineNamesTheTopLayerWhileTheInputDebugSwitchIsOn)
{
    const std::shared_ptr<IGfxRenderer> created =
        CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    ASSERT_NE(created, nullptr);
    const auto renderer = std::static_pointer_cast<CGfxRenderer>(created);
    CKelm::GetServiceSlots().renderer = renderer;
    const bool flagWas = renderer->HasRenderFlags(1);
    struct SwitchOff
    {
        ~SwitchOff() { InputDebugEnabled = false; }
    } switchOff;

    WritePng("hand.png", 16, 16);
    WritePng("big.png", 40, 40);
    auto owner = std::make_shared<RecordingOwner>();
    m_cursor->SetCursorOwner(owner);

    // Switched off: nothing is written and the flag is left alone.
    renderer->SetRenderFlags(1, false);
    InputDebugEnabled = false;
    m_cursor->Update(0.1f);
    EXPECT_EQ(renderer->GetDebugTextsUsed(), 0u);
    EXPECT_FALSE(renderer->HasRenderFlags(1));

    InputDebugEnabled = true;
    const struct
    {
        const char* step;
        std::function<void(CCursor&)> request;
        std::string line;
    } steps[] = {
        {"no request", [](CCursor&) {},
         "Current cursor priority: -1 name:  visible: yes type: SystemDefault"},
        {"a platform cursor", [](CCursor& c) { c.SetLayerCursor(3, "hand.png"); },
         "Current cursor priority: 3 name: hand.png visible: yes type: System"},
        {"a drawn cursor", [](CCursor& c) { c.SetLayerCursor(12, "big.png"); },
         "Current cursor priority: 12 name: big.png visible: yes type: Graphic"},
        {"an invisible top layer", [](CCursor& c) { c.SetLayerVisible(14, false); },
         "Current cursor priority: 14 name:  visible: no type: SystemDefault"},
        {"the focus layer", [](CCursor& c) { c.SetLayerCursor(650000, "system"); },
         "Current cursor priority: 650000 name: system visible: yes type: SystemDefault"},
        {"back below",
         [](CCursor& c)
         {
             c.RemoveLayer(650000);
             c.RemoveLayer(14);
         },
         "Current cursor priority: 12 name: big.png visible: yes type: Graphic"},
    };
    uint32_t used = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        s.request(*m_cursor);
        renderer->SetRenderFlags(1, false);
        m_cursor->Update(0.1f);
        ++used;
        ASSERT_EQ(renderer->GetDebugTextsUsed(), used) << "one line per update";
        EXPECT_EQ(renderer->GetDebugTexts().back(), s.line);
        EXPECT_EQ(m_cursor->GetDebugLine(), s.line);
        EXPECT_TRUE(renderer->HasRenderFlags(1));
        EXPECT_EQ(DebugTextTint(*renderer, s.line), color(0, 1, 0, 1));
    }

    // Switched off again: no more lines.
    InputDebugEnabled = false;
    m_cursor->Update(0.1f);
    EXPECT_EQ(renderer->GetDebugTextsUsed(), used);

    // A manager without a platform cursor stores no layer, so it writes nothing.
    InputDebugEnabled = true;
    CCursor bare(nullptr);
    bare.Update(0.1f);
    EXPECT_EQ(renderer->GetDebugTextsUsed(), used);

    renderer->SetRenderFlags(1, flagWas);
    m_cursor.reset();
    CKelm::GetServiceSlots().cursor.reset();
    renderer->Finalize();
}
