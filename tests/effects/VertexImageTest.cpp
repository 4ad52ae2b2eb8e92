// The vertex image: rows and columns from scattered points, the mesh handed
// to the animated custom drawable, per-frame moves, refusals (rows of unequal
// length, more vertices than 16-bit indices reach) and the grid-line test.
#include "effects/VertexImage.h"

#include "gfx/GfxCustomMesh2D.h"
#include "support/LogCapture.h"

#include "SceneFixture.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct SExpectedVertex
{
    float x, y;
    int32_t source;
};

class VertexImageTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_drawable = std::make_shared<CGfxAnimatedCustom2D>();
        m_image = std::make_unique<CVertexImage>(m_drawable);
    }

    void ExpectStrips(const std::vector<std::vector<SExpectedVertex>>& expected, float width, float height)
    {
        const auto& strips = m_image->GetStrips();
        ASSERT_EQ(strips.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r)
        {
            ASSERT_EQ(strips[r].size(), expected[r].size()) << "row " << r;
            for (size_t j = 0; j < expected[r].size(); ++j)
            {
                const SImageVertex& got = strips[r][j];
                EXPECT_EQ(got.x, expected[r][j].x) << r << "," << j;
                EXPECT_EQ(got.y, expected[r][j].y) << r << "," << j;
                EXPECT_EQ(got.source, expected[r][j].source) << r << "," << j;
                EXPECT_FLOAT_EQ(got.u, expected[r][j].x / width) << r << "," << j;
                EXPECT_FLOAT_EQ(got.v, expected[r][j].y / height) << r << "," << j;
            }
        }
    }

    const SGfxMeshArrays& Mesh() const { return m_drawable->GetMesh(); }

    std::shared_ptr<CGfxAnimatedCustom2D> m_drawable;
    std::unique_ptr<CVertexImage> m_image;
};

TEST(VertexImageGridLine, BorderCoordinatesMatchOnlyThemselvesAndInteriorOnesWithinTenPixels)
{
    const struct
    {
        float a, b;
        bool same;
    } cases[] = {
        {5.0f, 5.0f, true},     {0.0f, 0.0f, true},      {100.0f, 100.0f, true}, {0.0f, 5.0f, false},
        {5.0f, 0.0f, false},    {100.0f, 95.0f, false},  {95.0f, 100.0f, false}, {50.0f, 59.9f, true},
        {59.9f, 50.0f, true},   {50.0f, 60.0f, false},   {60.0f, 50.0f, false},  {0.0f, 100.0f, false},
        {-5.0f, -14.0f, true},  {110.0f, 101.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVertexImage::IsSameGridLine(c.a, c.b, 100.0f), c.same) << c.a << " / " << c.b;
}

TEST_F(VertexImageTest, ARegularGridKeepsItsPointsInRowOrderAndHandsOverOneQuadPerCell)
{
    // A 3 x 3 grid given in no particular order; the corners are among the points.
    const std::vector<vec2> points = {{40, 30}, {0, 0},  {20, 15}, {0, 30}, {40, 0},
                                      {20, 0},  {0, 15}, {40, 15}, {20, 30}};
    ASSERT_TRUE(m_image->Build(points, 40.0f, 30.0f));
    ExpectStrips({{{0, 0, 1}, {20, 0, 5}, {40, 0, 4}},
                  {{0, 15, 6}, {20, 15, 2}, {40, 15, 7}},
                  {{0, 30, 3}, {20, 30, 8}, {40, 30, 0}}},
                 40.0f, 30.0f);

    // Four quads of four vertices each: (r, j), (r, j + 1), (r + 1, j + 1), (r + 1, j).
    const std::vector<vec2> corners = {{0, 0},   {20, 0},  {20, 15}, {0, 15},  {20, 0},  {40, 0},
                                       {40, 15}, {20, 15}, {0, 15},  {20, 15}, {20, 30}, {0, 30},
                                       {20, 15}, {40, 15}, {40, 30}, {20, 30}};
    const std::vector<float> coords = {0,   0,   0.5f, 0,    0.5f, 0.5f, 0,    0.5f, 0.5f, 0,    1,
                                       0,   1,   0.5f, 0.5f, 0.5f, 0,    0.5f, 0.5f, 0.5f, 0.5f, 1,
                                       0,   1,   0.5f, 0.5f, 1,    0.5f, 1,    1,    0.5f, 1};
    ASSERT_EQ(Mesh().positions.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
    {
        EXPECT_EQ(Mesh().positions[i].x, corners[i].x) << i;
        EXPECT_EQ(Mesh().positions[i].y, corners[i].y) << i;
    }
    EXPECT_EQ(Mesh().coords[0], coords);
    EXPECT_EQ(Mesh().kind, int(PrimitiveType::TriangleList));
    EXPECT_EQ(Mesh().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13,
                                                     14, 12, 14, 15}));
}

TEST_F(VertexImageTest, ASingleInteriorPointGetsTheBorderColumnsAndRowsAroundIt)
{
    ASSERT_TRUE(m_image->Build({{30, 40}}, 100.0f, 80.0f));
    // The added corners take the number of points (1); aligned vertices -1.
    ExpectStrips({{{0, 0, 1}, {30, 0, -1}, {100, 0, -1}},
                  {{0, 40, -1}, {30, 40, 0}, {100, 40, -1}},
                  {{0, 80, -1}, {30, 80, -1}, {100, 80, 1}}},
                 100.0f, 80.0f);
    EXPECT_EQ(Mesh().positions.size(), 16u);

    // Only the driven vertex moves; texture coordinates stay; the buffers keep their size.
    const std::vector<float> coordsBefore = Mesh().coords[0];
    ASSERT_TRUE(m_image->SetPositions({{33, 47}}));
    EXPECT_EQ(Mesh().positions.size(), 16u);
    EXPECT_EQ(Mesh().coords[0], coordsBefore);
    // The vertex (1, 1) is corner 2 of quad 0, 3 of quad 1, 1 of quad 2 and 0 of quad 3.
    for (size_t i : {2u, 7u, 9u, 12u})
    {
        EXPECT_EQ(Mesh().positions[i].x, 33.0f) << i;
        EXPECT_EQ(Mesh().positions[i].y, 47.0f) << i;
    }
    EXPECT_EQ(Mesh().positions[0].x, 0.0f);
    EXPECT_EQ(Mesh().positions[5].x, 100.0f);
    EXPECT_EQ(m_image->GetStrips()[0][1].x, 30.0f) << "an aligned vertex never moves";
}

TEST_F(VertexImageTest, ARowStartingWithinTenPixelsOfTheLeftBorderGetsTheBorderColumnAfterItsFirstVertex)
{
    // x = 0 matches only itself, and an insertion in front needs more than 10
    // pixels: the border column lands behind (5, 40) and that row's quads cross.
    ASSERT_TRUE(m_image->Build({{5, 40}}, 100.0f, 80.0f));
    ExpectStrips({{{0, 0, 1}, {5, 0, -1}, {100, 0, -1}},
                  {{5, 40, 0}, {0, 40, -1}, {100, 40, -1}},
                  {{0, 80, -1}, {5, 80, -1}, {100, 80, 1}}},
                 100.0f, 80.0f);
}

TEST_F(VertexImageTest, FewerPointsThanAtBuildTimeLeaveTheOthersWhereTheyAre)
{
    ASSERT_TRUE(m_image->Build({{0, 0}, {50, 0}, {0, 50}, {50, 50}}, 50.0f, 50.0f));
    ASSERT_TRUE(m_image->SetPositions({{5, 6}, {44, 1}}));
    const auto& strips = m_image->GetStrips();
    EXPECT_EQ(strips[0][0].x, 5.0f);
    EXPECT_EQ(strips[0][1].x, 44.0f);
    EXPECT_EQ(strips[1][0].x, 0.0f);
    EXPECT_EQ(strips[1][1].y, 50.0f);
}

TEST_F(VertexImageTest, RowsOfUnequalLengthFailAndLetTheDrawableGo)
{
    // Two points of one row closer than 10 pixels facing a single point below.
    EXPECT_FALSE(m_image->Build({{30, 40}, {35, 40}, {50, 80}}, 100.0f, 100.0f));
    EXPECT_EQ(m_image->GetDrawable(), nullptr);
    EXPECT_TRUE(m_image->GetStrips().empty());
    EXPECT_FALSE(m_image->SetPositions({{1, 1}}));
    EXPECT_FALSE(m_image->SetTexture("cloth.png"));
    EXPECT_FALSE(m_image->SetVisible(true));
    EXPECT_FALSE(m_image->SetColor(color{1, 1, 1, 1}));
    EXPECT_FALSE(m_image->SetBlendMode(1));
    EXPECT_FALSE(m_image->Build({{0, 0}, {10, 10}}, 10.0f, 10.0f)) << "the image never builds again";
}

TEST_F(VertexImageTest, AnEmptyPointListFailsWithoutTouchingTheDrawable)
{
    EXPECT_FALSE(m_image->Build({}, 10.0f, 10.0f));
    EXPECT_EQ(m_image->GetDrawable(), m_drawable);
    EXPECT_TRUE(m_image->SetVisible(false));
    EXPECT_FALSE(m_drawable->IsVisible());
}

TEST_F(VertexImageTest, MeshesBeyondSixteenBitIndicesAreRefused)
{
    // Two rows of n columns 10 pixels apart make n - 1 quads of 4 vertices.
    const auto twoRows = [](size_t columns)
    {
        std::vector<vec2> points;
        for (size_t row = 0; row < 2; ++row)
            for (size_t j = 0; j < columns; ++j)
                points.emplace_back(float(j) * 10.0f, float(row) * 10.0f);
        return points;
    };
    LogCapture log;
    auto image = std::make_unique<CVertexImage>(std::make_shared<CGfxAnimatedCustom2D>());
    EXPECT_FALSE(image->Build(twoRows(16386), 16385 * 10.0f, 10.0f)) << "16,385 quads need 65,540 vertices";
    EXPECT_EQ(image->GetDrawable(), nullptr);
    EXPECT_TRUE(log.Contains("more than 65536 vertices"));

    std::vector<vec2> many(65537, vec2(1.0f, 1.0f));
    auto crowded = std::make_unique<CVertexImage>(std::make_shared<CGfxAnimatedCustom2D>());
    EXPECT_FALSE(crowded->Build(many, 10.0f, 10.0f));
    EXPECT_EQ(crowded->GetDrawable(), nullptr);

    // The last index a 16-bit index reaches is 65535: 16,384 quads of four vertices.
    ASSERT_TRUE(m_image->Build(twoRows(16385), 16384 * 10.0f, 10.0f)) << "16,384 quads fit";
    EXPECT_EQ(Mesh().positions.size(), 65536u);
    EXPECT_EQ(Mesh().indices.back(), 65535);
}

TEST_F(VertexImageTest, PointsThatAreNotNumbersAreRefused)
{
    EXPECT_FALSE(m_image->Build({{std::nanf(""), 1.0f}}, 10.0f, 10.0f));
    EXPECT_EQ(m_image->GetDrawable(), nullptr);
}
} // namespace
