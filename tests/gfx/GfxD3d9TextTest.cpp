// Text drawn through the Direct3D 9 back end: lines in DejaVu Sans with a
// half-transparent shadow, once at the font's generation size (the text's
// fractional position snapped to whole pixels) and once at twice that size,
// against a picture the test composes from FreeType's own rendering of each
// character placed at the pen positions FreeType's advances give: each
// glyph's shadow and then the glyph, their coverage as alpha over a grey
// ground, magnified by bilinear filtering for the double size.
#include "GfxPictureSupport.h"
#include "gfx/GfxText2D.h"

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr int kGenSize = 24;
const color kGround{0.25f, 0.5f, 0.75f, 1.0f};
const color kShadow{0.0f, 0.0f, 0.0f, 0.5f};
const color kInk{1.0f, 1.0f, 0.8f, 1.0f};

struct SLine
{
    const char* font;
    int scale;
    float x, y; // where the text is put
    int drawnX, drawnY;
    const char* text;
    std::u32string codes;
};
// The first line's position has fractions that snapping takes away.
const SLine kLines[] = {
    {"single", 1, 40.3f, 60.7f, 40, 61, "Hidden objects, 42!", U"Hidden objects, 42!"},
    {"double", 2, 40.0f, 160.0f, 40, 160, "Quay & Wave", U"Quay & Wave"},
};

class D3d9TextTest : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        D3d9FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!CopyDejaVuSans())
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        for (const SLine& line : kLines)
        {
            SFontDesc desc;
            desc.source = kFontFile;
            desc.size = kGenSize * line.scale;
            desc.genSize = kGenSize;
            desc.dynamic = true;
            desc.hasShadow = true;
            desc.shadowOffset = vec2(2.0f, 1.0f);
            desc.shadowColor = kShadow;
            ASSERT_TRUE(CKelm::GetCurrent()->AddFont(line.font, desc));
        }
    }
};

// Glyph coverage at texel (x, y), 0 outside the bitmap.
float Coverage(const SOracleGlyph& g, int x, int y)
{
    if (x < 0 || y < 0 || x >= g.width || y >= g.height)
        return 0.0f;
    return float(g.coverage[size_t(y) * size_t(g.width) + size_t(x)]) / 255.0f;
}

// The coverage a pixel centre at (u, v) texels into the bitmap samples:
// bilinear between the four nearest texel centres.
float Sample(const SOracleGlyph& g, float u, float v)
{
    const float fu = u - 0.5f, fv = v - 0.5f;
    const int x = int(std::floor(fu)), y = int(std::floor(fv));
    const float ax = fu - float(x), ay = fv - float(y);
    return (Coverage(g, x, y) * (1 - ax) + Coverage(g, x + 1, y) * ax) * (1 - ay) +
           (Coverage(g, x, y + 1) * (1 - ax) + Coverage(g, x + 1, y + 1) * ax) * ay;
}

// One glyph quad of the given colour at (left, top) in pixels, scale times
// the bitmap's size: each covered pixel blends the colour with the sampled
// coverage as alpha (the glyph page is white with coverage in alpha).
void ComposeGlyph(SPicture& canvas, const SOracleGlyph& g, int left, int top, int scale, const color& tint)
{
    for (int y = 0; y < g.height * scale; ++y)
        for (int x = 0; x < g.width * scale; ++x)
        {
            const float alpha =
                scale == 1 ? Coverage(g, x, y)
                           : Sample(g, (float(x) + 0.5f) / float(scale), (float(y) + 0.5f) / float(scale));
            BlendInto(canvas, left + x, top + y,
                      AlphaBlended(VertexColour(tint), {TextureStage(ToBytes(RgbaF{1, 1, 1, alpha}))}));
        }
}
} // namespace

TEST_F(D3d9TextTest, ShadowedLinesAreFreeTypesGlyphsAtThePenPositionsSnappedAndScaled)
{
    ASSERT_TRUE(StartD3d9());
    auto scene = m_renderer->CreateScene2D();
    auto ground = m_renderer->CreateImage2D();
    ground->SetSize(1024.0f, 768.0f);
    ground->SetColor(kGround);
    ground->SetDrawPriority(0);
    Keep(*scene, ground);
    for (const SLine& line : kLines)
    {
        auto text = m_renderer->CreateText2D();
        text->SetFontName(line.font);
        text->SetText(line.text);
        text->SetColor(kInk);
        text->SetTransform(Translation(line.x, line.y));
        Keep(*scene, text);
    }
    RenderWithScreenshot(*m_renderer, scene);
    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);

    FreeTypeOracle oracle(kDejaVuSansPath, kGenSize);
    ASSERT_TRUE(oracle.Ok());
    SPicture expected(1024, 768, Rgba8{0, 0, 0, 255});
    ComposeRect(expected, 0, 0, 1024, 768, kGround);
    for (const SLine& line : kLines)
    {
        int pen = 0;
        for (const char32_t code : line.codes)
        {
            const SOracleGlyph g = oracle.Render(code);
            const int left = line.drawnX + line.scale * (pen + g.left);
            const int top = line.drawnY + line.scale * (oracle.Ascender() - g.top);
            ComposeGlyph(expected, g, left + 2 * line.scale, top + line.scale, line.scale, kShadow);
            ComposeGlyph(expected, g, left, top, line.scale, kInk);
            pen += g.advance;
        }
    }
    KeepPicturesForViewing("text", drawn, expected);
    for (const SLine& line : kLines)
    {
        SCOPED_TRACE(line.text);
        const int height = (oracle.Ascender() - oracle.Descender() + 4) * line.scale;
        const SPictureDifference d = ComparePictures(drawn, expected, 0, line.drawnY - 4, 1024, height, 2);
        EXPECT_LE(d.beyond, d.pixels / 200)
            << d.beyond << " of " << d.pixels << " pixels differ, by up to " << d.largest << ", first at ("
            << d.firstX << ", " << d.firstY << ")";
        // The line is there at all: a good share of its box differs from the ground.
        int inked = 0;
        for (int y = line.drawnY; y < line.drawnY + height - 4 * line.scale; ++y)
            for (int x = line.drawnX; x < line.drawnX + 200; ++x)
                inked += ChannelDistance(drawn.At(x, y), ToBytes(VertexColour(kGround))) > 40 ? 1 : 0;
        EXPECT_GT(inked, 200 * line.scale * line.scale);
    }
    const SPictureDifference whole = ComparePictures(drawn, expected, 0, 0, 1024, 768, 2);
    EXPECT_LE(whole.beyond, whole.pixels / 200);
}
