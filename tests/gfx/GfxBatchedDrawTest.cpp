// Consecutive draws with the same states reach OpenGL as one draw, and the
// picture is the same to the pixel as with every draw sent on its own with
// its transform as a uniform. The scene: a background and 200 translucent
// sprites of one picture, turned and placed off the pixel grid, overlapping;
// then sprites of two pictures taking turns in the draw order (each change of
// picture ends a batch, and the overlaps show whether the order held); then
// untextured quads. Drawn through the Direct3D 9 back end on an X server of
// the test's own.
#include "GfxPictureSupport.h"
#include "gfx/GfxImage2D.h"
#include "platform/d3d9/D3d9TestControl.h"

#include <filesystem>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
const fs::path kBatchPictures = fs::path(TARVO_TEST_FIXTURES) / "gfx";
constexpr int kBatchSprites = 200;
constexpr int kBatchAlternating = 20;

class BatchedDrawTest : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        D3d9FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"background.png", "stone.png", "light.png"})
            fs::copy_file(kBatchPictures / name, m_dir.Path() / "Game" / name);
    }
    void TearDown() override
    {
        D3d9::TestControl::SetNoBatching(false);
        D3d9FrontEndTest::TearDown();
    }
    void AddImage(IGfxScene2D& scene, const std::string& name, float width, float height, const matrix4& at,
                  const color& tint, uint32_t order)
    {
        auto image = m_renderer->CreateImage2D();
        image->SetTextureName(name);
        image->SetSize(width, height);
        image->SetTransform(at);
        image->SetColor(tint);
        image->SetDrawPriority(1);
        image->SetDrawOrder(order);
        Keep(scene, image);
    }
    std::shared_ptr<IGfxScene2D> BuildScene()
    {
        m_kept.clear();
        auto scene = m_renderer->CreateScene2D();
        auto background = m_renderer->CreateImage2D();
        background->SetTextureName("background.png");
        background->SetSize(1024.0f, 768.0f);
        background->SetDrawPriority(0);
        Keep(*scene, background);
        uint32_t order = 0;
        for (int i = 0; i < kBatchSprites; ++i)
        {
            matrix4 turn;
            turn.SetRotationZ(0.37f * float(i));
            const matrix4 at = turn * Translation(40.0f + float(i % 20) * 23.7f + 0.3f * float(i % 3),
                                                  60.0f + float(i / 20) * 27.1f + 0.45f * float(i % 5));
            const color tint{1.0f, 0.4f + 0.003f * float(i), 0.9f - 0.004f * float(i), 0.35f + 0.003f * float(i)};
            AddImage(*scene, "stone.png", 48.0f, 40.0f, at, tint, order++);
        }
        for (int i = 0; i < kBatchAlternating; ++i)
            AddImage(*scene, i % 2 == 0 ? "stone.png" : "light.png", 40.0f, 40.0f,
                     Translation(560.0f + 11.5f * float(i), 420.0f + 7.25f * float(i)), color{1.0f, 1.0f, 1.0f, 0.7f},
                     order++);
        for (int i = 0; i < 4; ++i)
            AddImage(*scene, "", 60.0f, 30.0f, Translation(100.0f + 20.0f * float(i), 600.0f + 9.0f * float(i)),
                     color{0.2f * float(i), 1.0f, 0.5f, 0.5f}, order++);
        return scene;
    }
    // Draws the scene once with a screenshot; the OpenGL draws of the frame.
    uint64_t DrawnFrame(int screenshot, SPicture& picture)
    {
        const uint64_t before = D3d9::TestControl::GetCounters().glDraws;
        RenderWithScreenshot(*m_renderer, BuildScene());
        const uint64_t draws = D3d9::TestControl::GetCounters().glDraws - before;
        picture = Screenshot(screenshot);
        return draws;
    }
};
} // namespace

TEST_F(BatchedDrawTest, ABatchedFrameIsTheUnbatchedFrameToThePixelInAHandfulOfDraws)
{
    ASSERT_TRUE(StartD3d9());
    SPicture unbatched;
    D3d9::TestControl::SetNoBatching(true);
    const uint64_t unbatchedDraws = DrawnFrame(0, unbatched);
    D3d9::TestControl::SetNoBatching(false);
    SPicture batched;
    const uint64_t batchedDraws = DrawnFrame(1, batched);
    ASSERT_EQ(batched.width, 1024);
    ASSERT_EQ(batched.height, 768);
    ASSERT_EQ(unbatched.width, 1024);
    KeepPicturesForViewing("batched", batched, unbatched);

    // Unbatched, each sprite is a draw of its own (its transform differs);
    // batched: the background; the 200 sprites with the first alternating
    // one (the same picture); one draw for each further run of one picture
    // among the alternating ones; the quads.
    EXPECT_GE(unbatchedDraws, uint64_t(1 + kBatchSprites + kBatchAlternating));
    EXPECT_EQ(batchedDraws, uint64_t(1 + 1 + (kBatchAlternating - 1) + 1));
    const SPictureDifference d = ComparePictures(batched, unbatched, 0, 0, 1024, 768, 0);
    EXPECT_EQ(d.beyond, 0) << d.beyond << " of " << d.pixels << " pixels differ, by up to " << d.largest
                           << ", first at (" << d.firstX << ", " << d.firstY << ")";
    // The sprites were drawn: the picture is not the background alone.
    SPicture backgroundOnly = ReadPngPicture(kBatchPictures / "background.png");
    ASSERT_FALSE(backgroundOnly.Empty());
    EXPECT_GT(ComparePictures(batched, backgroundOnly, 40, 60, 480, 270, 8).beyond, 10000);
}
