// The image-sequence element: reading its descriptor, frame timing (several
// frames per update, looping, ending, durations too small to consume time),
// frame lookups, the vertices of the cross-fade and of the texture-coordinate
// window, and the cross-fade and alpha mask in pixels through the Direct3D 9
// back end against pictures composed from the frame images.
#include "AnimatedTestSupport.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxStopMotionPanel.h"
#include "kernel/Random.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace StopMotionTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct SVertex
{
    float x, y, z;
    uint32_t argb;
    float u, v;
};

class StopMotionTest : public FrontEndTest
{
protected:
    // Four 0.1 s frames cut from the quarters of a 64 x 16 strip.
    void WriteFour(const std::string& extra = std::string())
    {
        Write("strip.png", SolidPng(64, 16));
        std::vector<SDescriptorFrame> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back({"strip.png", "left=\"" + std::to_string(i * 0.25) + "\" right=\"" +
                                               std::to_string((i + 1) * 0.25) + "\""});
        Write("four.kelmimage", Descriptor("fps=\"10\" " + extra, frames));
    }
    std::shared_ptr<CGfxStopMotionPanel> Make(const std::string& name)
    {
        auto panel = std::make_shared<CGfxStopMotionPanel>();
        EXPECT_TRUE(panel->Load(name)) << name;
        return panel;
    }
    std::vector<SVertex> Vertices(CGfxStopMotionPanel& panel)
    {
        panel.PrepareRender(m_renderer->GetDeviceRenderer());
        const int count = panel.DrawsNext() ? 12 : 6;
        const auto* v = static_cast<const SVertex*>(panel.GetVertexRange().Lock(0, count));
        std::vector<SVertex> out;
        if (v)
            out.assign(v, v + count);
        panel.GetVertexRange().Unlock();
        return out;
    }
};
} // namespace

TEST_F(StopMotionTest, LoadTakesFramesSizesAndFailures)
{
    WriteFour();
    Write("none.kelmimage", Descriptor("fps=\"10\"", {}));
    Write("bad.kelmimage", {'<', 'x'});
    Start();
    auto panel = Make("four.kelmimage");
    EXPECT_EQ(panel->GetFrameCount(), 4);
    EXPECT_EQ(panel->GetWidth(), 16) << "a quarter of the strip";
    EXPECT_EQ(panel->GetHeight(), 16);
    EXPECT_FALSE(panel->IsBlending());
    EXPECT_EQ(panel->GetImageNames(), std::vector<std::string>{"strip.png"});
    for (const char* name : {"none.kelmimage", "bad.kelmimage", "missing.kelmimage"})
        EXPECT_FALSE(CGfxStopMotionPanel().Load(name)) << name;
}

// A frame's edges come from the descriptor as any float: a frame far wider
// (or higher) than the int range gives a size at the end it passes.
TEST_F(StopMotionTest, AFrameFarPastTheIntRangeGivesASizeAtItsEnd)
{
    Write("strip.png", SolidPng(64, 16));
    Write("wide.kelmimage", Descriptor("fps=\"10\"", {{"strip.png", "left=\"0\" right=\"1e30\" bottom=\"-1e30\""}}));
    Start();
    auto wide = Make("wide.kelmimage");
    EXPECT_EQ(wide->GetWidth(), std::numeric_limits<int>::max());
    EXPECT_EQ(wide->GetHeight(), std::numeric_limits<int>::min());
}

TEST_F(StopMotionTest, RandomStartRotatesTheSequence)
{
    WriteFour("randomstart=\"1\"");
    Start();
    bool rotated = false;
    for (uint32_t seed = 1; seed < 9; ++seed)
    {
        // The start is the engine's random range over [0, 4) (ten thousand
        // steps of the draw), rounded to the nearest frame and kept below 4.
        SeedRandom(seed);
        const double fraction = double(NextRandom() % 10000u) / 10000.0;
        const int expected = std::min(int(float(fraction * 4.0) + 0.5f), 3);
        SeedRandom(seed);
        auto panel = Make("four.kelmimage");
        const auto& frames = panel->GetFrames();
        ASSERT_EQ(frames.size(), 4u);
        const int start = int(std::lround(frames[0].left / 0.25f));
        EXPECT_EQ(start, expected) << "seed " << seed;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(frames[size_t(i)].left, float((i + start) % 4) * 0.25f) << "seed " << seed;
        rotated = rotated || start != 0;
    }
    EXPECT_TRUE(rotated);
    SeedRandom(1);
}

TEST_F(StopMotionTest, UpdatesAdvanceLoopAndEnd)
{
    WriteFour();
    Start();
    const struct
    {
        bool looped;
        int from;
        float step;
        int frame;
        float timeInFrame;
        bool playing, ended, hasLooped;
    } cases[] = {
        {false, 0, 0.35f, 3, 0.05f, true, false, false},
        {true, 0, 0.45f, 0, 0.05f, true, false, true},
        {false, 0, 0.45f, 3, 0.0f, false, true, false},
        {true, 2, 1.25f, 2, 0.05f, true, false, true}, // three whole passes skipped at once
        {false, 1, 0.05f, 1, 0.05f, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.looped << " from " << c.from << " by " << c.step);
        auto panel = Make("four.kelmimage");
        panel->Play(c.looped);
        panel->SetFrame(c.from);
        panel->Update(c.step);
        EXPECT_EQ(panel->GetCurrentFrame(), c.frame);
        EXPECT_NEAR(panel->GetTimeInFrame(), c.timeInFrame, 1e-4f);
        EXPECT_NEAR(panel->GetBlendFactor(), c.timeInFrame / 0.1f, 1e-3f);
        EXPECT_EQ(panel->IsPlaying(), c.playing);
        EXPECT_EQ(panel->HasEnded(), c.ended);
        EXPECT_EQ(panel->HasLooped(), c.hasLooped);
        EXPECT_EQ(panel->HasFrameChanged(), c.frame != c.from || c.hasLooped);
    }
}

TEST_F(StopMotionTest, DurationsTooSmallToConsumeTimeDoNotHoldTheUpdate)
{
    // 1/fps is about 3e-39 s: subtracting it from a tenth of a second changes nothing.
    Write("strip.png", SolidPng(16, 16));
    Write("fast.kelmimage", Descriptor("fps=\"3e38\"", {{"strip.png", ""}, {"strip.png", ""}, {"strip.png", ""}}));
    Start();
    for (const bool looped : {true, false})
    {
        auto panel = Make("fast.kelmimage");
        ASSERT_GT(panel->GetFrames()[0].duration, 0.0f);
        panel->Play(looped);
        panel->Update(0.1f);
        EXPECT_EQ(panel->HasLooped(), looped);
        EXPECT_EQ(panel->HasEnded(), !looped);
        EXPECT_GE(panel->GetBlendFactor(), 0.0f);
        EXPECT_LE(panel->GetBlendFactor(), 1.0f);
    }
}

TEST_F(StopMotionTest, FrameLookups)
{
    WriteFour();
    Start();
    auto panel = Make("four.kelmimage");
    EXPECT_EQ(panel->GetFrameAtTime(0.25f), 2);
    EXPECT_EQ(panel->GetFrameAtTime(0.0f), 0);
    EXPECT_EQ(panel->GetFrameAtTime(5.0f), 0) << "past the end";
    EXPECT_NEAR(panel->GetFrameTime(2), 0.2f, 1e-6f);
    EXPECT_EQ(panel->GetFrameTime(4), 0.0f);
    EXPECT_TRUE(panel->SetFrame(3));
    EXPECT_FLOAT_EQ(panel->GetFrameTextureCoords()->left, 0.75f);
    EXPECT_FALSE(panel->SetFrame(4));
    EXPECT_EQ(panel->GetCurrentFrame(), 0);

    // Images are held only while the resources are loaded; outside that span
    // a frame has no image (no reach into the empty list).
    EXPECT_EQ(panel->GetFrameImage(), nullptr);
    panel->LoadResources();
    ASSERT_NE(panel->GetFrameImage(), nullptr);
    EXPECT_EQ(panel->GetFrameImage()->GetWidth(), 64u);
    panel->UnloadResources();
    EXPECT_EQ(panel->GetFrameImage(), nullptr);
    EXPECT_TRUE(panel->Draw(m_renderer->GetDeviceRenderer()) == false) << "no vertex range outside the span";
}

TEST_F(StopMotionTest, CrossFadeVerticesCarryTheAlphaCurves)
{
    WriteFour("blendframes=\"1\"");
    Start();
    auto panel = Make("four.kelmimage");
    panel->LoadResources();
    panel->SetColor(color(1, 1, 1, 0.8f));
    panel->Play(false);
    panel->Update(0.15f); // frame 1, halfway
    std::vector<SVertex> v = Vertices(*panel);
    ASSERT_EQ(v.size(), 12u);
    // 0.8 x (1 - 0.5^2) and 0.8 x (1 - (1 - 0.5)^2), packed.
    EXPECT_NEAR(double(v[0].argb >> 24), 0.8 * 0.75 * 255.0, 1.5);
    EXPECT_NEAR(double(v[6].argb >> 24), 0.8 * 0.75 * 255.0, 1.5);
    EXPECT_EQ(v[0].argb & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NEAR(v[0].u, 0.25f, 1e-6f) << "frame 1 first";
    EXPECT_NEAR(v[6].u, 0.5f, 1e-6f) << "then frame 2";

    panel->Update(0.075f); // frame 2, a quarter in
    v = Vertices(*panel);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(double(v[0].argb >> 24), 0.8 * (1.0 - 0.0625) * 255.0, 1.0);
    EXPECT_NEAR(double(v[6].argb >> 24), 0.8 * (1.0 - 0.5625) * 255.0, 1.0);

    panel->Update(0.1f); // the last frame does not fade into the first
    EXPECT_EQ(panel->GetCurrentFrame(), 3);
    v = Vertices(*panel);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FALSE(panel->DrawsNext());
    EXPECT_EQ(v[0].argb >> 24, uint32_t(0.8f * 255.0f)) << "drawn whole, not faded";
    panel->SetLooped(true);
    panel->SetFrame(3);
    EXPECT_EQ(Vertices(*panel).size(), 12u);
    EXPECT_TRUE(panel->DrawsNext());
}

TEST_F(StopMotionTest, WindowMapsAndClipsTheFrameQuad)
{
    Write("pic.png", SolidPng(16, 16));
    // A frame showing the left half of its image, in the right three quarters of the drawable.
    Write("one.kelmimage", Descriptor("fps=\"10\" width=\"100\" height=\"100\"",
                                      {{"pic.png", "right=\"0.5\" dx=\"25\" width=\"75\""}}));
    Start();
    const struct
    {
        SGfxTexRect window;
        float x0, x1, u0, u1;
        bool hidden;
        float y0 = 0.0f, y1 = 1.0f; // top and bottom of the clipped quad
        float v0 = 0.0f, v1 = 1.0f; // texture v there
    } cases[] = {
        {{0, 0, 1, 1}, 0.25f, 1.0f, 0.0f, 0.5f, false},
        {{0, 0, 0.5f, 1}, 0.5f, 1.0f, 0.0f, 0.5f / 3.0f, false}, // right part clipped
        {{0.5f, 0, 1, 1}, 0.0f, 1.0f, 0.5f / 3.0f, 0.5f, false}, // left part clipped
        {{0, 0.5f, 1, 1.5f}, 0.25f, 1.0f, 0.0f, 0.5f, false, 0.0f, 0.5f, 0.5f, 1.0f},  // top half clipped
        {{0, -0.5f, 1, 0.5f}, 0.25f, 1.0f, 0.0f, 0.5f, false, 0.5f, 1.0f, 0.0f, 0.5f}, // bottom half clipped
        {{0, 0, 0.2f, 1}, 0.0f, 0.0f, 0.0f, 0.0f, true},         // wholly right of the window
        {{0.3f, 0, 0.3f, 1}, 0.25f, 1.0f, 0.0f, 0.5f, true},     // empty window: positions unmapped
        {{1, 0, 0, 1}, 0.0f, 0.0f, 0.0f, 0.0f, true},            // inverted
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.window.left << ".." << c.window.right);
        auto panel = Make("one.kelmimage");
        panel->LoadResources();
        panel->SetTextureCoords(c.window);
        const std::vector<SVertex> v = Vertices(*panel);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(panel->IsHidden(), c.hidden);
        // Hidden quads keep whatever the clipping left, except an empty window's.
        if (c.hidden && c.window.right != c.window.left)
            continue;
        // Vertex 0 top-left, 1 top-right.
        EXPECT_NEAR(v[0].x, c.x0, 1e-5f);
        EXPECT_NEAR(v[1].x, c.x1, 1e-5f);
        EXPECT_NEAR(v[0].u, c.u0, 1e-5f);
        EXPECT_NEAR(v[1].u, c.u1, 1e-5f);
        // Vertex 4 bottom-right.
        EXPECT_NEAR(v[0].y, c.y0, 1e-5f);
        EXPECT_NEAR(v[4].y, c.y1, 1e-5f);
        EXPECT_NEAR(v[0].v, c.v0, 1e-5f);
        EXPECT_NEAR(v[4].v, c.v1, 1e-5f);
    }
}

// A vertex buffer that cannot take the vertices (here released under the
// element) is reported once per vertex update, and the element does not keep
// rewriting them every frame.
TEST_F(StopMotionTest, AVertexBufferThatRefusesTheVerticesIsReported)
{
    WriteFour();
    Start();
    auto panel = Make("four.kelmimage");
    panel->LoadResources();
    const std::shared_ptr<IVertexBuffer> buffer = panel->GetVertexRange().GetBuffer();
    ASSERT_NE(buffer, nullptr);
    buffer->Release();
    LogCapture log;
    const std::shared_ptr<IRenderer> device = m_renderer->GetDeviceRenderer();
    EXPECT_TRUE(panel->PrepareRender(device));
    EXPECT_EQ(log.Count("Renderer: Loading vertices to buffer failed!"), 1u);
    EXPECT_TRUE(panel->PrepareRender(device));
    EXPECT_EQ(log.Count("Renderer: Loading vertices to buffer failed!"), 1u) << "written again only when changed";
}

namespace
{
class StopMotionPixelTest : public ImageD3d9Test
{
};

constexpr std::array<double, 3> kBlack = {0, 0, 0};
} // namespace

TEST_F(StopMotionPixelTest, CrossFadeAtHalfwayMatchesTheComposedPicture)
{
    // Frame 0: red over green halves; frame 1: blue.
    const std::array<double, 3> top = {200, 40, 40}, bottom = {40, 200, 40}, blue = {40, 40, 200};
    Write("a.png", PatternPng(16, 16, [](int, int y) { return y < 8 ? 0xC82828FFu : 0x28C828FFu; }));
    Write("b.png", SolidPng(16, 16, 0x2828C8FFu));
    Write("fade.kelmimage", Descriptor("fps=\"10\" blendframes=\"1\"", {{"a.png", ""}, {"b.png", ""}}));
    if (!StartD3d9())
        return;
    auto image = Show("fade.kelmimage");
    ASSERT_TRUE(image->Play(false));

    ASSERT_TRUE(DrawAndRead(m_scene)); // fade factor 0: frame 0 alone
    EXPECT_TRUE(Shows(200, 120, top));
    EXPECT_TRUE(Shows(200, 280, bottom));
    EXPECT_TRUE(Shows(50, 50, kBlack));

    image->Update(0.05f);
    ASSERT_TRUE(DrawAndRead(m_scene));
    // Both frames at alpha 1 - 0.5^2 = 0.75 (packed to 191/255), frame 1 over frame 0.
    const double a = 191.0 / 255.0;
    EXPECT_TRUE(Shows(200, 120, Over(blue, a, Over(top, a, kBlack))));
    EXPECT_TRUE(Shows(200, 280, Over(blue, a, Over(bottom, a, kBlack))));

    image->Update(0.1f); // the last frame, halfway: a sequence that does not loop shows it whole
    ASSERT_TRUE(DrawAndRead(m_scene));
    EXPECT_TRUE(Shows(200, 200, blue));
}

TEST_F(StopMotionPixelTest, AlphaMaskCutsTheFrame)
{
    // Masks belong to atlas pieces: "piece" is the whole of the atlas texture "m.png".
    CGfxImage::SetAtlasLookup([](const std::string& name, SGfxAtlasEntry& entry) {
        if (name != "piece")
            return false;
        entry = SGfxAtlasEntry{"m.png", 0.0f, 0.0f, 1.0f, 1.0f, false, 16, 16, 16, 16};
        return true;
    });
    Write("m.png", SolidPng(16, 16, 0xC82828FFu));
    Write("m_alpha.png", PatternPng(16, 16, [](int x, int) { return x < 8 ? 0xFFFFFF00u : 0xFFFFFFFFu; }));
    Write("masked.kelmimage", Descriptor("fps=\"10\"", {{"piece", ""}}));
    if (StartD3d9())
    {
        Show("masked.kelmimage");
        ASSERT_TRUE(DrawAndRead(m_scene));
        EXPECT_TRUE(Shows(140, 200, kBlack));
        EXPECT_TRUE(Shows(260, 200, {200, 40, 40}));
    }
}
} // namespace StopMotionTests
