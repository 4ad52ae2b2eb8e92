// Text geometry: glyph quads placed by FreeType's metrics (DejaVu Sans, with
// and without a shadow), indices and page batches, range capacities, the
// cut of texts longer than 16-bit indices hold, and pixel snapping.
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxTextGeometry.h"
#include "support/LogCapture.h"
#include "values/MathTypes.h"

#include "GfxFontTestSupport.h"

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class GfxTextGeometryTest : public FontTestBase
{
};

// Compares the vertices with glyphs that the oracle renders separately from the same font at the
// same size, so an error in the instance's own metrics shows up as well.
TEST_F(GfxTextGeometryTest, QuadsFollowFreeTypesMetricsWithTheShadowUnderEachGlyph)
{
    // The literal is split after \xB6 because a hex escape takes in all hex digits that follow,
    // and the b of "bjects" is one.
    const std::string line = "Hidden \xC3\xB6" "bjects, 42!";
    const std::u32string codes = U"Hidden \u00F6bjects, 42!";
    auto instance = Generate(24, Characters(codes));
    FreeTypeOracle oracle(kDejaVuSansPath, 24);
    ASSERT_TRUE(oracle.Ok());

    for (bool shadow : {false, true})
    {
        SCOPED_TRACE(shadow);
        STextStyle style;
        style.color = 0xFF112233u;
        style.shadow = shadow;
        style.shadowColor = 0x80000000u;
        style.shadowX = 2.0f;
        style.shadowY = 1.5f;
        std::vector<STextVertex> vertices;
        BuildTextVertices(*instance, line, style, vertices);
        const size_t perGlyph = shadow ? 8 : 4;
        // Quads are counted per character, not per byte, and spaces get one too. The line has 19
        // characters in 20 bytes, which gives 76 vertices, or 152 with the shadow.
        ASSERT_EQ(vertices.size(), codes.size() * perGlyph);
        int pen = 0;
        for (size_t i = 0; i < codes.size(); ++i)
        {
            const SOracleGlyph g = oracle.Render(codes[i]);
            const STextVertex* quad = &vertices[i * perGlyph];
            // The shadow's quad comes first in the vertices, so the glyph is drawn over it. It is
            // the glyph's quad moved by (2, 1.5) in the shadow's colour; stepping past it lets the
            // checks below serve both cases.
            if (shadow)
            {
                EXPECT_FLOAT_EQ(quad[0].x, float(pen + g.left) + 2.0f);
                EXPECT_FLOAT_EQ(quad[3].y, float(oracle.Ascender() - g.top + g.height) + 1.5f);
                EXPECT_EQ(quad[0].color, 0x80000000u);
                quad += 4;
            }
            EXPECT_FLOAT_EQ(quad[0].x, float(pen + g.left)) << i;
            // FreeType measures a glyph's top upwards from the baseline, while y grows downwards
            // here from the top of the line. The baseline lies at the ascender, hence ascender
            // minus top.
            EXPECT_FLOAT_EQ(quad[0].y, float(oracle.Ascender() - g.top)) << i;
            EXPECT_FLOAT_EQ(quad[3].x, float(pen + g.left + g.width)) << i;
            EXPECT_FLOAT_EQ(quad[3].y, float(oracle.Ascender() - g.top + g.height)) << i;
            // Together with the corners above this fixes the vertex order: top left, top right,
            // bottom left, bottom right. The index pattern 0, 1, 2, 1, 3, 2 relies on it.
            EXPECT_EQ(quad[1].y, quad[0].y);
            EXPECT_EQ(quad[2].x, quad[0].x);
            EXPECT_EQ(quad[0].color, 0xFF112233u);
            // The oracle knows nothing of the font's pages, so the texture coordinates are
            // compared with the instance's own glyph.
            const SGlyph& glyph = instance->GetGlyph(codes[i]);
            EXPECT_EQ(quad[0].u, glyph.u0);
            EXPECT_EQ(quad[3].v, glyph.v1);
            pen += g.advance;
        }
        // The pen ends where the measured width says.
        EXPECT_FLOAT_EQ(MeasureWholeText(*instance, 1.0f, line, nullptr, nullptr), float(pen));
    }
}

TEST_F(GfxTextGeometryTest, OneGlyphMakesOneBatchOfItsPage)
{
    auto instance = Generate(24, Characters(U"A"));
    std::vector<uint16_t> indices;
    std::vector<TextBatch> batches;
    BuildTextIndices(*instance, "A", false, indices, batches);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].page, 0);
    EXPECT_EQ(batches[0].firstIndex, 0);
    EXPECT_EQ(batches[0].triangleCount, 2);

    // The same vectors go in again, and the expected lists hold nothing of the first call, so
    // their old content must be replaced. Shadow and glyph lie on the same page and share one
    // batch: two quads, four triangles.
    BuildTextIndices(*instance, "A", true, indices, batches);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].triangleCount, 4);
}

TEST_F(GfxTextGeometryTest, BatchesGoInPageOrderAndStrayPagesUseThePlaceholder)
{
    // Prepared data with one page: 'A' claims page 1 (past the pages), 'B'
    // page 0, 'C' a page far outside, 'D' a negative one.
    AddFile("P_24.desc", MakeDesc(4, 4, "p.png", true, {1, 0, 77, -3}));
    CGfxFontInstance instance;
    ASSERT_TRUE(instance.LoadFixedData("P_24", nullptr));
    std::vector<uint16_t> indices;
    std::vector<TextBatch> batches;
    BuildTextIndices(instance, "ABCDz", false, indices, batches);
    // Page 1 equals the page count, one past the last real page, and stands for the placeholder.
    // Pages 77 and -3 and the unknown 'z' end up there beside 'A', so no batch names a page that
    // would be looked up out of range.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].page, 0);
    EXPECT_EQ(batches[0].triangleCount, 2);
    EXPECT_EQ(batches[1].page, 1);
    // The single quad of 'B' fills indices 0 to 5, so the second batch starts at 6.
    EXPECT_EQ(batches[1].firstIndex, 6);
    EXPECT_EQ(batches[1].triangleCount, 8); // A, C, D and the missing 'z'
    // 'B' (second character) comes first with quad base 4; then 'A' with base 0.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 5, 7, 6, 0, 1, 2, 1, 3, 2}));
}

TEST(GfxTextCapacityTest, RangesGrowInStepsOfTwentyQuads)
{
    struct Case
    {
        uint32_t characters;
        bool shadow;
        uint32_t quads;
    };
    // A shadow doubles the quads, the sum is rounded up to a multiple of 20, and the result is
    // capped: 11 characters with a shadow need 22 quads and get 40. The cap of 5460 quads takes
    // 32760 indices, which a signed 16-bit number still holds; another step of 20 would take
    // 32880.
    const Case cases[] = {{0, false, 0},  {1, false, 20},   {20, false, 20},       {21, false, 40},
                          {10, true, 20}, {11, true, 40},   {5460, false, 5460},   {10000, false, 5460},
                          {2730, true, 5460}, {10000, true, 5460}};
    for (const Case& c : cases)
        EXPECT_EQ(GetTextQuadCapacity(c.characters, c.shadow), c.quads) << c.characters << " " << c.shadow;
}

TEST_F(GfxTextGeometryTest, ATextLongerThanSixteenBitIndicesHoldIsCutWithALogLine)
{
    auto instance = Generate(12, Characters(U"ab"));
    const std::string text(10000, 'a');
    for (bool shadow : {false, true})
    {
        SCOPED_TRACE(shadow);
        LogCapture log;
        STextStyle style;
        style.shadow = shadow;
        std::vector<STextVertex> vertices;
        BuildTextVertices(*instance, text, style, vertices);
        std::vector<uint16_t> indices;
        std::vector<TextBatch> batches;
        BuildTextIndices(*instance, text, shadow, indices, batches);
        EXPECT_EQ(vertices.size(), size_t(kMaxTextQuads) * 4);
        EXPECT_EQ(indices.size(), size_t(kMaxTextQuads) * 6);
        // With a shadow a character uses two quads, so half as many characters fit.
        EXPECT_TRUE(log.Contains("Text of 10000 characters is longer than a text drawable holds; only the first " +
                                 std::to_string(shadow ? kMaxTextQuads / 2 : kMaxTextQuads) + " are drawn"));
        // Every index points at a vertex that was built, in a batch that did not wrap.
        EXPECT_LT(*std::max_element(indices.begin(), indices.end()), vertices.size());
        ASSERT_EQ(batches.size(), 1u);
        // One repeated letter keeps all quads on one page, which makes this the largest batch a
        // text can have. Its triangle count must survive the 16-bit type unchanged.
        EXPECT_EQ(batches[0].triangleCount, int16_t(kMaxTextQuads * 2));
        EXPECT_GE(batches[0].firstIndex, 0);
    }
}

TEST(GfxTextSnapTest, RoundToPixelKeepsTheMiddleFractionsDown)
{
    EXPECT_EQ(RoundToPixel(10.3f), 10);
    EXPECT_EQ(RoundToPixel(10.45f), 10);
    // Being past the half is not enough to round up: 10.55 still goes down and 10.6 goes up, so
    // positions close to the middle settle on the lower pixel.
    EXPECT_EQ(RoundToPixel(10.55f), 10);
    EXPECT_EQ(RoundToPixel(10.7f), 11);
    EXPECT_EQ(RoundToPixel(10.6f), 11);
    EXPECT_EQ(RoundToPixel(-2.7f), -2); // -2.7 + 0.5 cut toward zero
}

TEST(GfxTextSnapTest, TextAtItsGenerationSizeSnapsToWholePixelsAndQuarterTurns)
{
    const matrix4 view;
    matrix4 global;
    global.m[3][0] = 10.3f;
    global.m[3][1] = 20.7f;
    matrix4 out;
    // The first two arguments are the size the glyphs were generated at and the size wanted. Both
    // are 24, so the scale is 1 and the position may snap: 10.3 becomes 10 and 20.7 becomes 21.
    // The translation sits in row 3 of the matrix.
    EXPECT_EQ(ComputeTextTransform(24, 24, global, view, true, false, out), TextSnap::Snapped);
    EXPECT_EQ(out.m[3][0], 10.0f);
    EXPECT_EQ(out.m[3][1], 21.0f);
    EXPECT_EQ(out.m[0][0], 1.0f);

    // A quarter turn, nearly exact, becomes exact.
    matrix4 turned;
    // Off by a thousandth of a radian, the cosine terms are about -0.001 instead of 0. The exact
    // comparisons below hold only if the rotation is replaced by a clean quarter turn.
    turned.SetRotationZ(float(M_PI / 2) + 0.001f);
    turned.m[3][0] = 5.5f;
    EXPECT_EQ(ComputeTextTransform(24, 24, turned, view, true, false, out), TextSnap::Snapped);
    EXPECT_EQ(out.m[0][0], 0.0f);
    EXPECT_EQ(out.m[0][1], 1.0f);
    EXPECT_EQ(out.m[1][0], -1.0f);
    EXPECT_EQ(out.m[1][1], 0.0f);
    // 5.5 lies among the middle fractions, so it goes down.
    EXPECT_EQ(out.m[3][0], 5.0f);
}

// A text placed far past the int range by its object snaps to the end of
// the range it passes.
TEST(GfxTextSnapTest, TextFarPastTheIntRangeSnapsToItsEnd)
{
    // The upper end is written as 2147483648 because a float cannot hold 2147483647 and rounds it
    // to that value. The last case shows that the axes are treated separately: x snaps as usual
    // while y stops at the end of the range.
    const struct
    {
        float x, y;
        float snappedX, snappedY;
    } cases[] = {
        {1e30f, -1e30f, 2147483648.0f, -2147483648.0f},
        {-3e9f, 4e9f, -2147483648.0f, 2147483648.0f},
        {20.7f, 3e9f, 21.0f, 2147483648.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        matrix4 global;
        global.m[3][0] = c.x;
        global.m[3][1] = c.y;
        matrix4 out;
        EXPECT_EQ(ComputeTextTransform(24, 24, global, matrix4(), true, false, out), TextSnap::Snapped);
        EXPECT_EQ(out.m[3][0], c.snappedX);
        EXPECT_EQ(out.m[3][1], c.snappedY);
    }
}

TEST(GfxTextSnapTest, ScaledTextIsNotSnappedUnlessTheViewShrinksItBack)
{
    const matrix4 identity;
    matrix4 out;
    // The wanted size over the generation size gives the scale, 48 / 24 = 2. Text that is not
    // snapped still gets a usable matrix with that scale in it.
    EXPECT_EQ(ComputeTextTransform(24, 48, identity, identity, true, false, out), TextSnap::NotSnapped);
    EXPECT_FLOAT_EQ(out.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(out.m[1][1], 2.0f);
    // The last flag changes the answer for scaled text: instead of NotSnapped it tells the
    // direction, Magnified for a scale of 2 and Minified for 12 / 24 = 0.5.
    EXPECT_EQ(ComputeTextTransform(24, 48, identity, identity, true, true, out), TextSnap::Magnified);
    EXPECT_EQ(ComputeTextTransform(24, 12, identity, identity, true, true, out), TextSnap::Minified);
    // Snapping switched off takes precedence over the direction, and the matrix is filled in all
    // the same.
    EXPECT_EQ(ComputeTextTransform(24, 48, identity, identity, false, true, out), TextSnap::SnapOff);
    EXPECT_FLOAT_EQ(out.m[0][0], 2.0f);

    matrix4 halve;
    halve.m[0][0] = halve.m[1][1] = 0.5f;
    // What counts is the scale after the view: 2 * 0.5 = 1, so the text snaps again, and the
    // result holds the combined scale of 1.
    EXPECT_EQ(ComputeTextTransform(24, 48, identity, halve, true, false, out), TextSnap::Snapped);
    EXPECT_EQ(out.m[0][0], 1.0f);

    matrix4 squash;
    squash.m[1][1] = 0.0f;
    // A zero y scale flattens the text to a line, which is reported as such even though the two
    // sizes are equal and the direction flag is set.
    EXPECT_EQ(ComputeTextTransform(24, 24, squash, identity, true, true, out), TextSnap::Degenerate);
    // A generation size of 0 neither divides nor snaps.
    EXPECT_EQ(ComputeTextTransform(0, 12, identity, identity, true, false, out), TextSnap::NotSnapped);
    // Dividing 12 by 0 would give infinity, and infinity times the zeros of an identity matrix
    // gives NaN, which would spread through the transform.
    EXPECT_FALSE(std::isnan(out.m[0][0]));
}
} // namespace
