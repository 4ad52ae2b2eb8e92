// The movie element played in the image drawable (and in the animated custom
// mesh) on the Direct3D 9 back end: the committed clips, whose frames are
// colour fields numbered in block digits, are moved to set times, and both
// the element's frame texture and the drawn window are recognised frame by
// frame: the first frame before playing, seeks forward and back, the last
// frame at the end, looping, the alpha companion and an Ogg picture offset.
#include "AnimatedTestSupport.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxMoviePanel.h"
#include "gfx/GfxScene.h"
#include "render/MovieFrameRecognition.h"
#include "render/MovieTestSupport.h"
#include "render/movie/MovieDecoder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;
using namespace Tarvo::Test::MovieFixture;

namespace
{
constexpr int kLeft = 100, kTop = 100;

class MoviePanelTest : public AnimatedD3d9Test
{
protected:
    // A movie in an image drawable at (kLeft, kTop), drawn at its picture size.
    std::shared_ptr<CGfxImage2D> Show(const std::string& name)
    {
        auto image = std::static_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
        image->SetTextureName(name);
        image->LoadResources();
        image->SetSize(image->GetTextureWidth(), image->GetTextureHeight());
        matrix4 place;
        place.m[3][0] = float(kLeft);
        place.m[3][1] = float(kTop);
        image->SetTransform(place);
        m_scene = m_renderer->CreateScene2D();
        m_scene->AddObject(image);
        return image;
    }
    CGfxMoviePanel* Movie(const CGfxImage2D& image)
    {
        return dynamic_cast<CGfxMoviePanel*>(image.GetAnimation().get());
    }
    // A copy of the frame texture, read as red, green, blue (and alpha).
    bool ReadTexture(CGfxMoviePanel& movie)
    {
        const std::shared_ptr<ITexture>& texture = movie.GetTexture();
        if (!texture)
            return false;
        uint16_t pitch = 0;
        const auto* texels = static_cast<const uint8_t*>(texture->Lock(pitch));
        if (!texels)
            return false;
        m_texturePitch = pitch;
        m_blueFirst = texture->GetAuxFlag();
        m_texture.assign(texels, texels + size_t(pitch) * texture->GetHeight());
        texture->Unlock();
        return true;
    }
    std::array<int, 4> Texel(int x, int y) const
    {
        const uint8_t* t = &m_texture[size_t(y) * m_texturePitch + size_t(x) * 4];
        return m_blueFirst ? std::array<int, 4>{t[2], t[1], t[0], t[3]} : std::array<int, 4>{t[0], t[1], t[2], t[3]};
    }
    PixelReader TextureRgb() const
    {
        return [this](int x, int y) {
            const auto t = Texel(x, y);
            return std::array<int, 3>{t[0], t[1], t[2]};
        };
    }
    // The drawn window, in the picture's coordinates.
    PixelReader ScreenRgb(int left = kLeft, int top = kTop) const
    {
        return [this, left, top](int x, int y) { return Pixel(left + x, top + y); };
    }
    // The frame texture and the window both show the fixture frame.
    testing::AssertionResult Shows(CGfxImage2D& image, int width, int height, int frame)
    {
        if (!DrawAndRead(m_scene))
            return testing::AssertionFailure() << "no frame read back";
        CGfxMoviePanel* movie = Movie(image);
        if (!movie || !ReadTexture(*movie))
            return testing::AssertionFailure() << "no frame texture";
        testing::AssertionResult texture = ShowsFrame(TextureRgb(), width, height, frame);
        if (!texture)
            return texture << " (texture)";
        testing::AssertionResult screen = ShowsFrame(ScreenRgb(), width, height, frame);
        if (!screen)
            return screen << " (window)";
        return testing::AssertionSuccess();
    }

    std::shared_ptr<IGfxScene2D> m_scene;
    std::vector<uint8_t> m_texture;
    size_t m_texturePitch = 0;
    bool m_blueFirst = true;
};

// The element frame (hundredths) that shows fixture frame n of a 10 frames a
// second clip: half a frame after its start, so that the last frame at or
// before that time is n whatever the rounding of the time codes.
int Within(int n)
{
    return n * 10 + 5;
}
} // namespace

namespace
{
// A decoder whose time is set by the test, as a damaged file's frame times
// may give any float.
class FixedTimeDecoder final : public CMovieDecoder
{
public:
    explicit FixedTimeDecoder(float time) : m_time(time) {}
    bool DoLoad() override { return true; }
    bool Unload() override { return true; }
    bool GetSize(int& width, int& height) override
    {
        width = height = 8;
        return true;
    }
    bool DoCreate(const std::string&) override { return true; }
    bool Update(float, bool) override { return true; }
    bool Render(const std::shared_ptr<ITexture>&) override { return true; }
    bool Rewind() override { return true; }
    bool GetTextureSize(int& width, int& height) override { return GetSize(width, height); }
    bool GetFrameCount(int& count) override
    {
        count = -1;
        return true;
    }
    float GetTime() override { return m_time; }

private:
    float m_time;
};
} // namespace

// Times far past the int range of hundredths give the frame at the end of
// it; one that is not a number gives no frame (-1) asked for, frame 0 told.
TEST(MoviePanelFrames, TimesFarPastTheIntRangeGiveTheFrameAtItsEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float seconds;
        int asked, told;
    } cases[] = {
        {0.25f, 25, 25},
        {1e30f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e30f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {nan, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        CGfxMoviePanel movie(std::make_shared<FixedTimeDecoder>(c.seconds));
        EXPECT_EQ(movie.GetFrameAtTime(c.seconds), c.asked);
        EXPECT_TRUE(movie.SetFrame(3));
        EXPECT_EQ(movie.GetCurrentFrame(), c.told) << "the frame of the decoder's time";
    }
}

TEST_F(MoviePanelTest, SetTimesShowTheirFramesThroughTheImageDrawable)
{
    Write("altref.webm", ReadMovieFixture("altref.webm"));
    if (!StartD3d9())
        return;
    auto image = Show("altref.webm");
    ASSERT_NE(Movie(*image), nullptr);
    EXPECT_EQ(image->GetTextureWidth(), 64.0f);
    EXPECT_EQ(image->GetTextureHeight(), 48.0f);
    EXPECT_EQ(image->GetFrameCount(), -1);
    EXPECT_TRUE(Shows(*image, 64, 48, 0)) << "a movie never played shows its first frame";

    // (Times whose hundredths are exact in floats: the element's frame is the
    // decoder's time truncated to hundredths.)
    for (const int n : {5, 12, 3, 22, 0})
    {
        SCOPED_TRACE(n);
        const int frame = n == 0 ? 0 : Within(n);
        EXPECT_TRUE(image->SetFrame(frame));
        EXPECT_EQ(image->GetFrame(), frame) << "the decoder's time, in hundredths";
        EXPECT_TRUE(Shows(*image, 64, 48, n));
    }
}

TEST_F(MoviePanelTest, PlayingToTheEndStopsOnTheLastFrameAndLoopingStartsAgain)
{
    Write("altref.webm", ReadMovieFixture("altref.webm"));
    if (!StartD3d9())
        return;
    auto image = Show("altref.webm");
    ASSERT_TRUE(image->Play(false));
    image->Update(0.05f);
    EXPECT_TRUE(Shows(*image, 64, 48, 0));
    image->Update(0.1f);
    EXPECT_TRUE(Shows(*image, 64, 48, 1));
    image->Update(0.5f);
    EXPECT_TRUE(Shows(*image, 64, 48, 6));
    int ends = 0;
    for (int i = 0; i < 30 && image->IsPlaying(); ++i)
    {
        image->Update(0.1f);
        ends += image->HasEnded();
    }
    EXPECT_FALSE(image->IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Shows(*image, 64, 48, 23)) << "the last frame stays";
    image->Update(0.1f);
    EXPECT_FALSE(image->HasEnded()) << "the end is reported for one update";

    ASSERT_TRUE(image->Play(true));
    image->Update(2.35f); // frame 23 (2.3 s to 2.4 s)
    EXPECT_FALSE(image->HasLooped());
    image->Update(0.1f); // past the end: back to the start
    EXPECT_TRUE(image->HasLooped());
    EXPECT_TRUE(image->IsPlaying());
    EXPECT_EQ(image->GetFrame(), 0);
    EXPECT_TRUE(Shows(*image, 64, 48, 0));

    // Paused, the texture keeps its frame whatever the updates.
    image->Update(0.35f);
    EXPECT_TRUE(Shows(*image, 64, 48, 3));
    ASSERT_TRUE(image->Pause());
    image->Update(0.5f);
    EXPECT_TRUE(Shows(*image, 64, 48, 3));
}

TEST_F(MoviePanelTest, AlphaCompanionBecomesTheTexturesAlpha)
{
    Write("withalpha.webm", ReadMovieFixture("withalpha.webm"));
    Write("withalpha_alpha.webm", ReadMovieFixture("withalpha_alpha.webm"));
    if (!StartD3d9())
        return;
    auto image = Show("withalpha.webm");
    const uint8_t* expand = GetAlphaExpansionTable();
    for (const int n : {0, 2, 5})
    {
        SCOPED_TRACE(n);
        image->SetFrame(n == 0 ? 0 : Within(n));
        ASSERT_TRUE(DrawAndRead(m_scene));
        ASSERT_TRUE(ReadTexture(*Movie(*image)));
        EXPECT_EQ(ReadDigits(TextureRgb()), n);
        const int alpha = expand[kAlphaLuma[n % 4]];
        EXPECT_NEAR(Texel(60, 44)[3], alpha, 6);
        // Over the black window the field colour is weighted by the alpha.
        const auto field = FieldRgb(n);
        const auto shown = Pixel(kLeft + 60, kTop + 44);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(shown[k], field[k] * alpha / 255.0, 16.0) << k;
    }
}

TEST_F(MoviePanelTest, OggNameWithoutTwinPlaysItsPictureRegion)
{
    Write("offset.ogv", ReadMovieFixture("offset.ogv"));
    if (!StartD3d9())
        return;
    auto image = Show("offset.ogv");
    ASSERT_NE(Movie(*image), nullptr);
    EXPECT_EQ(image->GetTextureWidth(), 100.0f);
    EXPECT_EQ(image->GetTextureHeight(), 75.0f);
    EXPECT_TRUE(Shows(*image, 100, 75, 0));
    // The Ogg decoder shows the frame whose span holds the time (its frames
    // end at their granule time): half a frame after its start.
    image->SetFrame(75);
    EXPECT_TRUE(Shows(*image, 100, 75, 7));
    image->SetFrame(35);
    EXPECT_TRUE(Shows(*image, 100, 75, 3)) << "backwards";
    image->SetFrame(115);
    EXPECT_TRUE(Shows(*image, 100, 75, 11));
}

TEST_F(MoviePanelTest, AnimatedMeshShowsTheMovie)
{
    Write("altref.webm", ReadMovieFixture("altref.webm"));
    if (!StartD3d9())
        return;
    auto mesh = std::static_pointer_cast<CGfxAnimatedCustom2D>(m_renderer->CreateAnimatedCustom2D());
    mesh->SetAnimation("altref.webm");
    mesh->LoadResources();
    mesh->Begin(PrimitiveType::TriangleList);
    const int left = 400, top = 100;
    for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
    {
        mesh->AddVertex(float(left) + u * 64.0f, float(top) + v * 48.0f);
        mesh->AddTexCoord(u, v);
    }
    mesh->AddQuad(0, 1, 2, 3);
    ASSERT_TRUE(mesh->End());
    m_scene = m_renderer->CreateScene2D();
    m_scene->AddObject(mesh);

    ASSERT_TRUE(DrawAndRead(m_scene));
    EXPECT_TRUE(ShowsFrame(ScreenRgb(left, top), 64, 48, 0));
    ASSERT_TRUE(mesh->SetFrame(uint32_t(Within(9))));
    ASSERT_TRUE(DrawAndRead(m_scene));
    EXPECT_TRUE(ShowsFrame(ScreenRgb(left, top), 64, 48, 9));
}
