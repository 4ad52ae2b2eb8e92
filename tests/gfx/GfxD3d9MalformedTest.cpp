// A frame through the Direct3D 9 back end that holds malformed inputs beside
// sound drawables: a text whose prepared font data announces more glyphs
// than it holds, a custom mesh with an index past its vertices and a text of
// 10,000 glyphs. Each gives its error; the sound drawables are drawn as a
// picture composed by the test says; the rejected ones leave their place
// untouched and the long text is drawn cut.
#include "GfxPictureSupport.h"
#include "core/FontRegistry.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxTextGeometry.h"
#include "support/LogCapture.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Fonts of one file, size and generation size share their glyphs: the two
// fonts differ in size.
SFontDesc FontDesc(bool dynamic)
{
    SFontDesc desc;
    desc.source = kFontFile;
    desc.size = dynamic ? 24 : 20;
    desc.genSize = desc.size;
    desc.dynamic = dynamic;
    return desc;
}

class D3d9MalformedTest : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        D3d9FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!CopyDejaVuSans())
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        Write("tile.png", SolidPng(16, 16, 0xFF8040C0u));
        // The prepared data of the static font announces three glyphs and holds two.
        Write(CFontRegistry::MakeFontKey(FontDesc(false)) + ".desc", MakeDesc(3, 2, "lying.png"));
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont("lying", FontDesc(false)));
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont("plain", FontDesc(true)));
    }

    std::shared_ptr<IGfxText2D> AddText(IGfxScene2D& scene, const std::string& font, const std::string& text,
                                        float x, float y)
    {
        auto drawable = m_renderer->CreateText2D();
        drawable->SetFontName(font);
        drawable->SetText(text);
        drawable->SetTransform(Translation(x, y));
        return Keep(scene, drawable);
    }
};
} // namespace

TEST_F(D3d9MalformedTest, MalformedInputsGiveTheirErrorsAndTheRestOfTheFrameIsDrawn)
{
    ASSERT_TRUE(StartD3d9());

    LogCapture log;
    auto scene = m_renderer->CreateScene2D();
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    auto quad = m_renderer->CreateImage2D();
    quad->SetSize(50.0f, 50.0f);
    quad->SetTransform(Translation(100.0f, 100.0f));
    quad->SetColor(red);
    Keep(*scene, quad);
    auto tile = m_renderer->CreateImage2D();
    tile->SetTextureName("tile.png");
    tile->SetSize(16.0f, 16.0f);
    tile->SetTransform(Translation(200.0f, 100.0f));
    Keep(*scene, tile);

    // A white triangle over (300..400, 100..200), refused for its index 3.
    auto mesh = m_renderer->CreateCustom2D();
    mesh->Begin(1);
    mesh->AddVertex(300.0f, 100.0f);
    mesh->AddVertex(400.0f, 100.0f);
    mesh->AddVertex(300.0f, 200.0f);
    mesh->AddTriangle(0, 1, 3);
    mesh->End();
    Keep(*scene, mesh);

    AddText(*scene, "lying", "Hello", 100.0f, 300.0f);
    auto longText = AddText(*scene, "plain", std::string(10000, 'x'), 0.0f, 700.0f);

    m_renderer->RenderToTarget(nullptr, nullptr, scene);
    m_renderer->RequestScreenshot();
    ASSERT_TRUE(m_renderer->Render());
    EXPECT_TRUE(log.Contains("announces 3 glyphs but holds 2"));
    EXPECT_TRUE(log.Contains("Custom mesh index 3 is past its 3 vertices"));
    EXPECT_TRUE(log.Contains("Text of 10000 characters is longer than a text drawable holds"));
    EXPECT_EQ(m_renderer->GetDeviceRenderer()->GetFrameCounters().primitives, 2u + 2u + kMaxTextQuads * 2);

    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    SPicture expected(1024, 768, Rgba8{0, 0, 0, 255});
    ComposeRect(expected, 100, 100, 50, 50, red);
    ComposeImage(expected, ReadPngPicture(m_dir.Path() / "Game/tile.png"), 200, 100, white);
    KeepPicturesForViewing("malformed", drawn, expected);
    // Everything above the long text: the two sound drawables and black where
    // the refused mesh and the text without a font would lie.
    const SPictureDifference d = ComparePictures(drawn, expected, 0, 0, 1024, 680, 2);
    EXPECT_EQ(d.beyond, 0) << "first at (" << d.firstX << ", " << d.firstY << ")";
    EXPECT_EQ(d.pixels, 1024 * 680);

    // The long text shows its first glyphs along the bottom.
    int lit = 0;
    for (int y = 680; y < 768; ++y)
        for (int x = 0; x < 200; ++x)
            lit += drawn.At(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 100);
}
