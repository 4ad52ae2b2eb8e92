// A scene built in code, drawn through the Direct3D 9 back end on an X
// server of the test's own and saved with SaveScreenshot, against a picture
// the test composes itself from the same source pictures and the stated
// rules: image quads modulated by their colour, an atlas image stored turned
// by a quarter, an alpha mask multiplying the alpha on stage 1, the three
// pieces of a wide picture with the centre drawn last over its two-pixel
// overlaps, a custom mesh modulating two images, additive particles, quads
// whose draw keys decide what lies on top, and a chart's translucent bands
// under its stacked series; each blended by the fixed-function oracle. The
// same scene on the null device gives the same statistics.
//
// The source pictures are in tests/fixtures/gfx (make_pictures.py writes
// them); the game folder gets only what the engine reads: atlas.png holds
// arrow.png turned and the wide picture's pieces, photos.png holds
// masked.png, and photos_alpha.png is that atlas's alpha mask. The reference
// is composed from the unpacked sources.
#include "GfxPictureSupport.h"
#include "gfx/GfxChart2D.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxParticleEmitter2D.h"
#include "gfx/GfxWideImage2D.h"
#include "io/MemoryStream.h"
#include "resources/KelmAtlasManager.h"
#include "support/AtlasBytes.h"

#include <array>
#include <filesystem>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
const fs::path kPictures = fs::path(TARVO_TEST_FIXTURES) / "gfx";

// Where each part of the scene lies on the 1024 x 768 window.
struct SRegion
{
    const char* name;
    int x, y, width, height;
};
constexpr SRegion kArrow{"atlas image stored turned", 40, 40, 24, 12};
constexpr SRegion kWide{"wide picture", 100, 40, 76, 16};
constexpr SRegion kMasked{"image with alpha mask", 200, 40, 32, 32};
constexpr SRegion kMesh{"custom mesh with two images", 300, 40, 32, 32};
constexpr SRegion kParticles{"particles", 400, 40, 32, 16};
constexpr SRegion kQuads{"quads by draw key", 600, 100, 150, 150};
constexpr SRegion kChart{"chart", 700, 400, 200, 121};
constexpr SRegion kWhole{"whole window", 0, 0, 1024, 768};

const color kMaskedTint{1.0f, 0.8f, 0.6f, 1.0f};
const color kMeshTint{1.0f, 1.0f, 1.0f, 0.8f};
const color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const color kHalfBlue{0.0f, 0.0f, 1.0f, 0.5f};
const color kSeries0{0.2f, 0.4f, 1.0f, 1.0f};
const color kSeries1{1.0f, 0.5f, 0.0f, 0.5f};

std::vector<SGfxParticle2D> Particles()
{
    const auto particle = [](float x, float y, float r, float g, float b, float a)
    {
        SGfxParticle2D p;
        p.x = x;
        p.y = y;
        p.width = 8.0f;
        p.height = 8.0f;
        p.r = r;
        p.g = g;
        p.b = b;
        p.a = a;
        return p;
    };
    // Centres on whole pixels plus four, so each 8 x 8 quad covers whole pixels;
    // the last two overlap and add up.
    return {particle(404, 44, 1.0f, 0.5f, 0.25f, 1.0f), particle(420, 44, 0.25f, 1.0f, 0.5f, 0.5f),
            particle(424, 48, 1.0f, 1.0f, 1.0f, 1.0f)};
}

class D3d9SceneTest : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        D3d9FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"background.png", "atlas.png", "photos.png", "photos_alpha.png", "stone.png",
                                 "light.png", "spark.png"})
            fs::copy_file(kPictures / name, m_dir.Path() / "Game" / name);
        auto atlas = std::make_shared<CKelmAtlasManager>();
        const Bytes description = AtlasFile({AtlasPack(
            {AtlasTexture("atlas.png", 64, 64,
                          {AtlasImage("arrow.png", 0, 12, 0, 24, true),
                           AtlasImage("wide_left.png", 16, 36, 0, 16, false),
                           AtlasImage("wide_center.png", 16, 56, 16, 32, false),
                           AtlasImage("wide_right.png", 36, 56, 0, 16, false)}),
             AtlasTexture("photos.png", 48, 48, {AtlasImage("masked.png", 8, 40, 8, 40, false)})})});
        ASSERT_TRUE(atlas->LoadDescriptorsFromStream(std::make_shared<CMemoryStreamReader>(
            description.data(), uint32_t(description.size()), "pictures.tarvoatlas")));
        CKelm::GetServiceSlots().atlasManager = atlas;
    }
    void AddImage(IGfxScene2D& scene, const std::string& name, const SRegion& at, const color& tint,
                  uint32_t priority = 7, uint32_t order = 0)
    {
        auto image = m_renderer->CreateImage2D();
        image->SetTextureName(name);
        image->SetSize(float(at.width), float(at.height));
        image->SetTransform(Translation(float(at.x), float(at.y)));
        image->SetColor(tint);
        image->SetDrawPriority(priority);
        image->SetDrawOrder(order);
        Keep(scene, image);
    }

    std::shared_ptr<IGfxScene2D> BuildScene()
    {
        m_kept.clear();
        auto scene = m_renderer->CreateScene2D();
        const color white{1.0f, 1.0f, 1.0f, 1.0f};
        AddImage(*scene, "background.png", kWhole, white, 0);
        AddImage(*scene, "arrow.png", kArrow, white);
        AddImage(*scene, "masked.png", kMasked, kMaskedTint);

        auto wide = m_renderer->CreateWideImage2D();
        wide->SetSize(float(kWide.width), float(kWide.height));
        wide->SetTextureName("wide.png");
        wide->SetTransform(Translation(float(kWide.x), float(kWide.y)));
        Keep(*scene, wide);

        auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
        mesh->Begin(1);
        const float x0 = float(kMesh.x), y0 = float(kMesh.y);
        const float x1 = x0 + float(kMesh.width), y1 = y0 + float(kMesh.height);
        for (auto [x, y, u, v] : {std::array{x0, y0, 0.0f, 0.0f}, std::array{x1, y0, 1.0f, 0.0f},
                                  std::array{x1, y1, 1.0f, 1.0f}, std::array{x0, y1, 0.0f, 1.0f}})
        {
            mesh->AddVertex(x, y);
            mesh->AddTexCoord(u, v);
            mesh->AddTexCoord2(u, v);
        }
        mesh->AddQuad(0, 1, 2, 3);
        mesh->End();
        mesh->SetImage("stone.png");
        mesh->SetImage2("light.png");
        mesh->EnableImage2(true);
        mesh->SetColor(kMeshTint);
        Keep(*scene, mesh);

        auto emitter = m_renderer->CreateParticleEmitter2D();
        emitter->SetTextureName("spark.png");
        emitter->SetParticles(Particles());
        emitter->SetBlendMode(AlphaBlend::Additive);
        Keep(*scene, emitter);

        // Added top first: the keys, not the order of adding, decide.
        AddImage(*scene, "", {"", 625, 125, 100, 50}, kHalfBlue, 10, 0);
        AddImage(*scene, "", {"", 600, 100, 100, 100}, kRed, 9, 5);
        AddImage(*scene, "", {"", 650, 150, 100, 100}, kGreen, 9, 3);

        auto chart = m_renderer->CreateChart2D();
        chart->Setup(2, 4);
        chart->SetWidth(200.0f);
        chart->SetHeight(120.0f);
        chart->SetSeriesColor(0, kSeries0);
        chart->SetSeriesColor(1, kSeries1);
        chart->SetValue(0, 20);
        chart->SetValue(1, 10);
        chart->Advance(4); // every row holds the same values
        chart->SetTransform(Translation(float(kChart.x), float(kChart.y)));
        Keep(*scene, chart);
        return scene;
    }
};

SPicture Source(const std::string& name)
{
    SPicture picture = ReadPngPicture(kPictures / name);
    EXPECT_FALSE(picture.Empty()) << name;
    return picture;
}

SPicture ComposeReference()
{
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    SPicture canvas(1024, 768, Rgba8{0, 0, 0, 255}); // the viewport's clear colour
    ComposeImage(canvas, Source("background.png"), 0, 0, white);
    ComposeImage(canvas, Source("arrow.png"), kArrow.x, kArrow.y, white);
    const SPicture maskAlpha = Source("masked_alpha.png");
    ComposeImage(canvas, Source("masked.png"), kMasked.x, kMasked.y, kMaskedTint, &maskAlpha);

    // The wide picture's pieces: left from 0, right from L + C - 4, centre
    // from L - 2 drawn last over both seams.
    const SPicture left = Source("wide_left.png"), centre = Source("wide_center.png"),
                   right = Source("wide_right.png");
    ComposeImage(canvas, left, kWide.x, kWide.y, white);
    ComposeImage(canvas, right, kWide.x + left.width + centre.width - 4, kWide.y, white);
    ComposeImage(canvas, centre, kWide.x + left.width - 2, kWide.y, white);

    // The mesh: the second image's stage modulates colour and alpha again.
    const SPicture stone = Source("stone.png"), light = Source("light.png");
    for (int y = 0; y < kMesh.height; ++y)
        for (int x = 0; x < kMesh.width; ++x)
        {
            StageSetup second = TextureStage(light.At(x, y));
            BlendInto(canvas, kMesh.x + x, kMesh.y + y,
                      AlphaBlended(VertexColour(kMeshTint), {TextureStage(stone.At(x, y)), second}));
        }

    // Particles, additive: source times its alpha added to what lies under.
    const SPicture spark = Source("spark.png");
    for (const SGfxParticle2D& p : Particles())
        for (int y = 0; y < spark.height; ++y)
            for (int x = 0; x < spark.width; ++x)
            {
                PixelInputs in =
                    AlphaBlended(VertexColour(color{p.r, p.g, p.b, p.a}), {TextureStage(spark.At(x, y))});
                in.dstBlend = Test::BlendFactor::One;
                BlendInto(canvas, int(p.x) - 4 + x, int(p.y) - 4 + y, in);
            }

    // The chart: six translucent white bands, each reaching one pixel into
    // the next, then the stacked series (every row alike: rectangles).
    for (int band = 0; band < 6; ++band)
        ComposeRect(canvas, kChart.x, kChart.y + 20 * band, 200, 21, color{1.0f, 1.0f, 1.0f, 0.6f});
    ComposeRect(canvas, kChart.x, kChart.y + 80, 200, 40, kSeries0); // 20 of 60 over 120
    ComposeRect(canvas, kChart.x, kChart.y + 60, 200, 20, kSeries1); // 10 of 60 on top of it

    // The quads in key order: green (9, 3), red (9, 5), half blue (10, 0).
    ComposeRect(canvas, 650, 150, 100, 100, kGreen);
    ComposeRect(canvas, 600, 100, 100, 100, kRed);
    ComposeRect(canvas, 625, 125, 100, 50, kHalfBlue);
    return canvas;
}
} // namespace

TEST_F(D3d9SceneTest, AllDrawablesMatchAPictureComposedFromTheirSourcesAndTheNullDeviceCountsTheSame)
{
    FrontEndTest::Start(); // the null device first
    SFrameFigures onNull;
    {
        const auto scene = BuildScene();
        onNull = RenderWithScreenshot(*m_renderer, scene);
    }
    m_kept.clear();
    ASSERT_TRUE(StartD3d9());
    const SFrameFigures onD3d9 = RenderWithScreenshot(*m_renderer, BuildScene());
    EXPECT_EQ(onNull, onD3d9);
    // Background, arrow, masked image, three wide pieces, mesh, particles, three quads, chart.
    EXPECT_EQ(onD3d9.drawCalls, 12u);

    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    ASSERT_EQ(drawn.height, 768);
    const SPicture expected = ComposeReference();
    KeepPicturesForViewing("scene", drawn, expected);
    for (const SRegion& region : {kArrow, kWide, kMasked, kMesh, kParticles, kQuads, kChart, kWhole})
    {
        const SPictureDifference d =
            ComparePictures(drawn, expected, region.x, region.y, region.width, region.height, 2);
        EXPECT_LE(d.beyond, d.pixels / 200)
            << region.name << ": " << d.beyond << " of " << d.pixels << " pixels differ, by up to "
            << d.largest << ", first at (" << d.firstX << ", " << d.firstY << ")";
    }
}
