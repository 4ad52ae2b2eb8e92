// The cloth widgets: the simple cloth's grid, mesh and sway, the point
// tables of "Custom cloth" (header lines, backslash-n line breaks, junk
// tokens), generated wave cloths, clamping of loaded counts and densities,
// points moved onto the border, incremental waves, and tables whose points
// cannot form a grid (the mesh is torn down).
#include "effects/Cloth.h"

#include "effects/VertexImage.h"
#include "gfx/GfxCustomMesh2D.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include "SceneFixture.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// One object of the class at the top of a scene, with the properties given
// (name and text value).
std::string OneObjectScene(const std::string& className,
                           const std::vector<std::pair<std::string, std::string>>& properties)
{
    // The cloth is the only child of the root and is named "Cloth", the name that Load searches
    // for. Its full path is therefore "Root.Cloth", which is what a log check further down
    // expects.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "<OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4096:9:0:0:0:0:0:0:0:1:0\">\n"
                      "<OBJECT NAME=\"Cloth\" CLASSNAME=\"" +
                      className + "\" GUID=\"4096:9:0:0:0:0:0:0:0:2:0\">\n<SCHEMA>\n";
    // Names and values go into the XML as they are, in the order given. A value must not hold
    // characters that XML reserves, such as < or &; a backslash followed by n passes through as
    // two ordinary characters.
    for (const auto& [name, value] : properties)
        xml += "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>\n";
    return xml + "</SCHEMA>\n</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
}

// Gives the arrays of the drawable itself by reference, so the cloth has to keep its drawable
// while a test reads them. The drawable must exist and be a CGfxAnimatedCustom2D: the cast result
// is used unchecked, which is why tests first make sure that a mesh was built.
const SGfxMeshArrays& MeshOf(const std::shared_ptr<IGfxAnimatedCustom2D>& drawable)
{
    return std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(drawable)->GetMesh();
}

// Tests get a cloth in one of two ways: Load reads it from scene text into m_loaded, and Make
// creates it in the fixture's own m_scene. Time has to be advanced on the hierarchy that holds the
// cloth, so a loaded one moves with m_loaded->Update and a made one with m_scene->Update.
class ClothTest : public SceneFixture
{
protected:
    template <class T>
    std::shared_ptr<T> Load(const std::string& className,
                            const std::vector<std::pair<std::string, std::string>>& properties, bool editor = false)
    {
        // A second Load in the same test replaces the hierarchy of the first. The cloth returned
        // earlier stays usable because the test holds its own shared pointer to it.
        m_loaded = LoadScene(OneObjectScene(className, properties), editor);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. The null result is passed on, and the calling test stops at its own
        // ASSERT_NE.
        EXPECT_NE(m_loaded, nullptr);
        return m_loaded ? Find<T>(m_loaded, "Cloth") : nullptr;
    }

    std::shared_ptr<CHierarchy> m_loaded;
};

TEST_F(ClothTest, AThreeByThreeSimpleClothBuildsOneQuadPerCellWithItsTextureCoordinates)
{
    // Cells of 90 / 3 = 30 by 60 / 3 = 20 pixels give whole-number grid points, so the positions
    // below can be compared exactly. The texture coordinates are thirds and are compared with a
    // float tolerance instead.
    auto cloth = Load<CSimpleCloth>("CSimpleCloth", {{"Width", "90"}, {"Height", "60"}, {"Columns Count", "3"},
                                                     {"Rows Count", "3"}, {"Texture Name", "curtain.png"}});
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetImage(), nullptr);
    ASSERT_NE(cloth->GetDrawable(), nullptr);
    EXPECT_EQ(cloth->GetGfxCount(), 1u);

    // The grid points, row by row, and their texture coordinates.
    const vec2 grid[16] = {{0, 0},  {30, 0},  {60, 0},  {90, 0},  {0, 20}, {30, 20}, {60, 20}, {90, 20},
                           {0, 40}, {30, 40}, {60, 40}, {90, 40}, {0, 60}, {30, 60}, {60, 60}, {90, 60}};
    const float third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;
    const vec2 uv[16] = {{0, 0},         {third, 0},         {twoThirds, 0},         {1, 0},
                         {0, third},     {third, third},     {twoThirds, third},     {1, third},
                         {0, twoThirds}, {third, twoThirds}, {twoThirds, twoThirds}, {1, twoThirds},
                         {0, 1},         {third, 1},         {twoThirds, 1},         {1, 1}};
    // Each quad: upper left, upper right, lower right, lower left.
    const int quads[9][4] = {{0, 1, 5, 4},   {1, 2, 6, 5},   {2, 3, 7, 6},   {4, 5, 9, 8},    {5, 6, 10, 9},
                             {6, 7, 11, 10}, {8, 9, 13, 12}, {9, 10, 14, 13}, {10, 11, 15, 14}};
    // The grid has 4 x 4 = 16 points, but the mesh shares no vertices between cells: 9 quads of 4
    // corners make 36 vertices, with two texture floats each, 72 in all.
    EXPECT_EQ(cloth->GetRestPositions().size(), 16u);
    const SGfxMeshArrays& mesh = MeshOf(cloth->GetDrawable());
    ASSERT_EQ(mesh.positions.size(), 36u);
    ASSERT_EQ(mesh.coords[0].size(), 72u);
    for (int k = 0; k < 9; ++k)
        for (int corner = 0; corner < 4; ++corner)
        {
            // Vertices are stored quad by quad. Corner 2 of quad 4, for example, is vertex 18 and
            // shows grid point 10, at (60, 40); its texture pair sits at entries 36 and 37 of the
            // flat coordinate array.
            const size_t vertex = size_t(4 * k + corner);
            const int point = quads[k][corner];
            EXPECT_EQ(mesh.positions[vertex].x, grid[point].x) << "quad " << k << " corner " << corner;
            EXPECT_EQ(mesh.positions[vertex].y, grid[point].y) << "quad " << k << " corner " << corner;
            EXPECT_FLOAT_EQ(mesh.coords[0][2 * vertex], uv[point].x) << "quad " << k << " corner " << corner;
            EXPECT_FLOAT_EQ(mesh.coords[0][2 * vertex + 1], uv[point].y) << "quad " << k << " corner " << corner;
        }
    // Six indices for each of the 9 quads. The last quad starts at vertex 4 x 8 = 32 and splits
    // along the diagonal from its upper left to its lower right corner: triangles 32, 33, 34 and
    // 32, 34, 35.
    ASSERT_EQ(mesh.indices.size(), 54u);
    EXPECT_THAT(std::vector<uint16_t>(mesh.indices.end() - 6, mesh.indices.end()),
                testing::ElementsAre(32, 33, 34, 32, 34, 35));
}

TEST_F(ClothTest, TheDefaultSimpleClothSwaysItsInnerColumnsWithTheirPhases)
{
    // Only the size is given, so the grid, amplitude 0.1, speed 1 and phase shift 137 are the
    // defaults. The amplitude is a share of the cell width: 0.1 x 30 gives a sway of at most 3
    // pixels.
    auto cloth = Load<CSimpleCloth>("CSimpleCloth", {{"Width", "90"}, {"Height", "60"}});
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetColumns(), 3u);
    EXPECT_EQ(cloth->GetRows(), 1u);
    m_loaded->Update(0.5f);
    // Quad 0 is (0,0) (30,0) (30,60) (0,60); quad 1 starts at (30,0) (60,0).
    // Column 1: sin(0.5 + 137 deg) x 0.1 x 30 = 0.743641; column 2: sin(0.5 + 274 deg) x 3 = -2.526005.
    const SGfxMeshArrays& mesh = MeshOf(cloth->GetDrawable());
    EXPECT_NEAR(mesh.positions[1].x, 30.743641f, 1e-4f);
    EXPECT_NEAR(mesh.positions[2].x, 30.743641f, 1e-4f) << "a column sways as one";
    // Vertex 5 is the upper right corner of quad 1 (4 x 1 + 1), which lies on column 2: 60 -
    // 2.526005.
    EXPECT_NEAR(mesh.positions[5].x, 57.473995f, 1e-4f);
    EXPECT_EQ(mesh.positions[1].y, 0.0f) << "with one row nothing moves vertically";
    EXPECT_EQ(mesh.positions[2].y, 60.0f);
    EXPECT_EQ(mesh.positions[0].x, 0.0f) << "the outer columns stay";
    EXPECT_EQ(mesh.positions[5 + 0].y, 0.0f);
    EXPECT_EQ(mesh.positions[4 + 1].x, mesh.positions[5].x);
    EXPECT_EQ(mesh.positions[9].x, 90.0f) << "quad 2 starts at (60, 0), (90, 0)";
}

// Inner rows of a simple cloth sway up and down, each row by its own phase
// (start phase and speed in radians, phase shift in degrees per row); with
// one column nothing moves sideways.
TEST_F(ClothTest, TheInnerRowsOfASimpleClothSwayWithTheirPhases)
{
    // The column amplitude is set to 0.5 on purpose: with an amplitude of zero, an unmoved x would
    // not show that a single column has no inner line to sway.
    auto cloth = Load<CSimpleCloth>("CSimpleCloth", {{"Width", "40"},
                                                     {"Height", "90"},
                                                     {"Columns Count", "1"},
                                                     {"Rows Count", "3"},
                                                     {"Row Amplitude", "0.2"},
                                                     {"Row Speed", "2"},
                                                     {"Row Start Phase", "0.5"},
                                                     {"Row Phase shift", "90"},
                                                     {"Column Amplitude", "0.5"}});
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetDrawable(), nullptr);
    m_loaded->Update(0.25f);
    // Row 1: sin(0.25 x 2 + 0.5 + 90 deg) x 0.2 x 30 = 6 cos(1); row 2: sin(1 + 180 deg) x 6 = -6 sin(1).
    const float row1 = 30.0f + 6.0f * 0.540302f;
    // With the values worked out, row 1 stands near 33.2418 and row 2 near 54.9512. The sway is
    // 0.2 of the 30-pixel cell height, so 6 pixels at most.
    const float row2 = 60.0f - 6.0f * 0.841471f;
    // Quad k spans rows k and k + 1: upper left, upper right, lower right, lower left.
    const vec2 expected[12] = {{0, 0},     {40, 0},    {40, row1}, {0, row1}, {0, row1}, {40, row1},
                               {40, row2}, {0, row2},  {0, row2},  {40, row2}, {40, 90}, {0, 90}};
    // Neighbouring quads repeat the row between them. Vertices 2 and 3 of one quad and 0 and 1 of
    // the next have to move alike, or the cloth would tear open along that row.
    const SGfxMeshArrays& mesh = MeshOf(cloth->GetDrawable());
    ASSERT_EQ(mesh.positions.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(mesh.positions[i].x, expected[i].x) << "vertex " << i << ": one column does not sway";
        EXPECT_NEAR(mesh.positions[i].y, expected[i].y, 1e-4f) << "vertex " << i;
    }
}

// The generated cloths: a column of point pairs waving sideways ("Wave Y
// cloth") and a grid waving both ways ("Wave XY cloth"); each point carries
// one wave whose amplitude runs across the widget and whose phase turns once.
TEST_F(ClothTest, GeneratedClothsGiveEachPointOneWaveAcrossTheWidget)
{
    // The points are compared exactly, so these must be the very float values that the cloth's
    // phase calculation arrives at.
    const float pi = 3.1415927f, twoPi = 6.2831855f;
    // Each expected point lists x, y, then amplitude, speed and phase shift of the wave in x, then
    // the same three for the wave in y.
    struct SCase
    {
        std::vector<std::pair<std::string, std::string>> properties;
        std::vector<std::vector<float>> points;
    };
    // A negative increment adds its size at the start and fades out; a positive one grows towards
    // the end. With const 5 and increment -10, three rows get 15, 10 and 5; with const 1 and
    // increment 4, two columns get 1 and 5. The phase runs from 0 to one full turn, so the middle
    // of three rows gets pi.
    const SCase cases[] = {
        {{{"Cloth type", "2"},
          {"Y density", "3"},
          {"Y const amplitude", "5"},
          {"Y incremental amplitude", "-10"},
          {"Y speed", "4"}},
         // A falls from 5 + 10 at the top to 5 at the bottom.
         {{0, 0, 15, 4, 0, 0, 0, 0},
          {100, 0, 15, 4, 0, 0, 0, 0},
          {0, 30, 10, 4, pi, 0, 0, 0},
          {100, 30, 10, 4, pi, 0, 0, 0},
          {0, 60, 5, 4, twoPi, 0, 0, 0},
          {100, 60, 5, 4, twoPi, 0, 0, 0}}},
        {{{"Cloth type", "3"},
          {"X density", "2"},
          {"Y density", "3"},
          {"X const amplitude", "1"},
          {"X incremental amplitude", "4"},
          {"X speed", "3"},
          {"Y const amplitude", "2"},
          {"Y incremental amplitude", "0"},
          {"Y speed", "7"}},
         // x waves from the Y values by row, y waves from the X values by column.
         {{0, 0, 2, 7, 0, 1, 3, 0},
          {100, 0, 2, 7, 0, 5, 3, twoPi},
          {0, 30, 2, 7, pi, 1, 3, 0},
          {100, 30, 2, 7, pi, 5, 3, twoPi},
          {0, 60, 2, 7, twoPi, 1, 3, 0},
          {100, 60, 2, 7, twoPi, 5, 3, twoPi}}},
    };
    for (const SCase& test : cases)
    {
        // The size comes first and is the same in both cases, 100 x 60, so three rows lie at y =
        // 0, 30 and 60.
        std::vector<std::pair<std::string, std::string>> properties = {{"Width", "100"}, {"Height", "60"}};
        properties.insert(properties.end(), test.properties.begin(), test.properties.end());
        auto cloth = Load<CCloth2D>("CCloth2D", properties);
        ASSERT_NE(cloth, nullptr);
        const std::vector<SClothPoint>& points = cloth->GetControlPoints();
        // The first property of each case is its cloth type, so its value tells the cases apart in
        // a failure message. The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(points.size(), test.points.size()) << test.properties.front().second;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].values, test.points[i]) << "type " << test.properties.front().second << " point " << i;
        EXPECT_NE(cloth->GetImage(), nullptr) << "the points form a grid";
    }
}

TEST_F(ClothTest, CountsAndDensitiesOutsideTheirRangesAreClampedOnLoadAndOnEdit)
{
    // No size is given, so the cloth has its default height of 100. The 12 rows asked for become
    // 8, each 100 / 8 = 12.5 pixels high, and 8 rows need 9 lines of points, one strip per line.
    auto simple = Load<CSimpleCloth>("CSimpleCloth", {{"Columns Count", "0"}, {"Rows Count", "12"}});
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->GetColumns(), 1u);
    EXPECT_EQ(simple->GetRows(), 8u);
    ASSERT_NE(simple->GetImage(), nullptr) << "8 rows of 12.5 pixels build";
    EXPECT_EQ(simple->GetImage()->GetStrips().size(), 9u);

    // Taken as unsigned, -1 would be a huge number and clamp to the upper end, 8. The expected 1
    // shows that the sign survives until the range check.
    auto wrapped = Load<CSimpleCloth>("CSimpleCloth", {{"Columns Count", "-1"}});
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetColumns(), 1u) << "read as a signed number, -1 is below the range";

    // Edits go through the same limits as loading, and the mesh follows: 8 columns make each strip
    // 9 points long.
    ASSERT_TRUE(SetPropertyValue(*simple, "Columns Count", 12));
    EXPECT_EQ(simple->GetColumns(), 8u);
    ASSERT_TRUE(SetPropertyValue(*simple, "Rows Count", 0));
    EXPECT_EQ(simple->GetRows(), 1u);
    EXPECT_EQ(simple->GetImage()->GetStrips().front().size(), 9u);

    // Wave densities have their own range, 2 to 20. Type 1 waves vertically and takes its point
    // count from the x density alone, with one upper and one lower point per step; the y density
    // of 20 does not add points.
    auto wave = Load<CCloth2D>("CCloth2D", {{"Cloth type", "1"}, {"X density", "1"}, {"Y density", "100"}});
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetXDensity(), 2u);
    EXPECT_EQ(wave->GetYDensity(), 20u);
    // Density 2 along x: the four corners, each carrying one vertical wave.
    ASSERT_EQ(wave->GetControlPoints().size(), 4u);
    // The lower right corner under the default x values: const 0 plus increment -20 has faded to
    // amplitude 0 at the right edge, the speed is 10 and the phase has made its full turn.
    EXPECT_EQ(wave->GetControlPoints()[3].values, (std::vector<float>{100, 100, 0, 0, 0, 0, 10, 6.2831855f}));
    ASSERT_TRUE(SetPropertyValue(*wave, "X density", 25));
    EXPECT_EQ(wave->GetXDensity(), 20u);
    // 20 columns of two points each.
    EXPECT_EQ(wave->GetControlPoints().size(), 40u);
}

TEST_F(ClothTest, ACustomTableReadsHeaderLinesLineBreaksAndJunkTokens)
{
    // Header words, a backslash-n break, a real line break, empty and
    // all-zero lines, tokens with trailing junk, more than eight values,
    // a number out of float range and the interchangeable separators.
    const std::string table = "pos_x, pos_y;\tx_amp; x_speed\\n"
                              "10,20; 5; 2; 0.5; 1; 3; 0.25\\n"
                              " junk;;7abc, -3e1x; ; 4.5.6\\n0,0\\n\t\\n"
                              "1;2;3;4;5;6;7;8;9;10\n"
                              "1e999, 2\\n+.5e1;.25;1e;-\\nfoo";
    auto cloth = Load<CCloth2D>("CCloth2D",
                                {{"Width", "1000"}, {"Height", "1000"}, {"Points DescriptionRelative", ""},
                                 {"Points Description", table}});
    ASSERT_NE(cloth, nullptr);
    // A token without a readable number counts as 0, and empty text between two separators is
    // skipped. So " junk;;7abc, -3e1x; ; 4.5.6" gives 0, 7, -30, 0 (the lone blank) and 4.5.
    // Missing values up to the eighth are filled in: amplitude 1, speed 1, shift 0. The number out
    // of range becomes 0, and lines with nothing but zeros, which includes the header and "foo",
    // yield no point.
    const std::vector<std::vector<float>> expected = {
        {10, 20, 5, 2, 0.5f, 1, 3, 0.25f},
        {0, 7, -30, 0, 4.5f, 1, 1, 0},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {0, 2, 1, 1, 0, 1, 1, 0},
        {5, 0.25f, 1, 0, 0, 1, 1, 0},
    };
    const std::vector<SClothPoint>& points = cloth->GetControlPoints();
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(points[i].values, expected[i]) << "point " << i;
    // Ten values hold two waves; the second lacks its last four values.
    ASSERT_EQ(points[2].GetWaveCount(), 2u);
    const SClothPoint::SWave second = points[2].GetWave(1);
    EXPECT_EQ(second.xAmplitude, 9.0f);
    EXPECT_EQ(second.xSpeed, 10.0f);
    EXPECT_EQ(second.xShift, 0.0f);
    EXPECT_EQ(second.yAmplitude, 1.0f);
    EXPECT_EQ(second.ySpeed, 1.0f);
    EXPECT_EQ(second.yShift, 0.0f);
}

TEST_F(ClothTest, TheDefaultCustomClothSwingsItsTopCornersAndKeepsTheBottomOnes)
{
    auto cloth = Make<CCloth2D>("CCloth2D", "flag");
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(std::string(CCloth2D::kDefaultRelativePointsDescription).size(), 128u);
    ASSERT_EQ(cloth->GetControlPoints().size(), 2u);
    EXPECT_EQ(cloth->GetControlPoints()[0].values, (std::vector<float>{0, 0, 20, 1.5f, 0, 0, 0, 0}));
    EXPECT_EQ(cloth->GetControlPoints()[1].values, (std::vector<float>{100, 0, -20, 1, 60, 0, 0, 0}));
    ASSERT_NE(cloth->GetImage(), nullptr);
    // Both control points lie on the top edge. The second strip consists of the two bottom
    // corners, which the cloth adds by itself.
    ASSERT_EQ(cloth->GetImage()->GetStrips().size(), 2u);
    EXPECT_EQ(cloth->GetImage()->GetStrips()[1].size(), 2u) << "one quad";

    // A time multiplier of 2 doubles the speed from the first update on:
    // updates at 0.1 and 0.2 s give t = 0.1 + 2 x 0.1 = 0.3.
    ASSERT_TRUE(SetPropertyValue(*cloth, "Time multiplier", 2.0f));
    m_scene->Update(0.1f);
    m_scene->Update(0.1f);
    const std::vector<vec2>& at = cloth->GetCurrentPositions();
    // The current positions cover the control points only. The added corners have to be looked up
    // in the mesh, as vertices 2 (lower right) and 3 (lower left).
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, 8.699311f, 1e-3f) << "20 sin(1.5 x 0.3)";
    // The shift of 60 enters the sine as radians, unlike the phase shift of the simple cloth,
    // which is in degrees.
    EXPECT_NEAR(at[1].x, 111.453064f, 1e-3f) << "100 - 20 sin(0.3 + 60)";
    EXPECT_EQ(at[0].y, 0.0f);
    const SGfxMeshArrays& mesh = MeshOf(cloth->GetDrawable());
    EXPECT_EQ(mesh.positions[2].x, 100.0f) << "the added corner (width, height) stays";
    EXPECT_EQ(mesh.positions[3].x, 0.0f);
    EXPECT_NEAR(mesh.positions[1].x, 111.453064f, 1e-3f);
}

TEST_F(ClothTest, PointsOutsideTheWidgetAreMovedOntoItsBorder)
{
    // Each axis is limited by itself to the default size of 100 x 100: (150, -20) becomes (100,
    // 0), while (40, 250) keeps its x and becomes (40, 100).
    auto cloth = Load<CCloth2D>("CCloth2D", {{"Points DescriptionRelative", ""},
                                            {"Points Description", "150,-20; 1;1;0; 1;1;0\\n40,250"}});
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->GetControlPoints().size(), 2u);
    EXPECT_EQ(cloth->GetControlPoints()[0].GetX(), 100.0f);
    EXPECT_EQ(cloth->GetControlPoints()[0].GetY(), 0.0f);
    EXPECT_EQ(cloth->GetControlPoints()[1].GetX(), 40.0f);
    EXPECT_EQ(cloth->GetControlPoints()[1].GetY(), 100.0f);
}

TEST_F(ClothTest, RowsOfUnequalLengthTearTheMeshDown)
{
    // The capture has to exist before the load, since the message is written while the cloth is
    // being built.
    LogCapture log;
    // Two points share y = 40 but only one has y = 80, so the rows cannot be joined into quads.
    auto cloth = Load<CCloth2D>("CCloth2D", {{"Points DescriptionRelative", ""},
                                            {"Points Description", "30,40\\n35,40\\n50,80"}});
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetImage(), nullptr);
    EXPECT_EQ(cloth->GetDrawable(), nullptr);
    EXPECT_EQ(cloth->GetGfxCount(), 0u) << "the drawable left the widget";
    EXPECT_TRUE(log.Contains("rows of equal length"));
    EXPECT_TRUE(log.Contains("Root.Cloth"));
    // Frames and edits go on without a mesh; nothing comes back until the next load.
    m_loaded->Update(0.1f);
    cloth->UpdateDrawOrder();
    // The new tables describe corners of the cloth, yet neither an edit nor ChangeParams brings
    // the mesh back once it has been torn down.
    ASSERT_TRUE(SetPropertyValue(*cloth, "Points Description", std::string("0,0\\n100,100")));
    EXPECT_EQ(cloth->GetImage(), nullptr);
    cloth->ChangeParams("0,0;1;1;1\\n1,1;1;1;1");
    EXPECT_EQ(cloth->GetDrawable(), nullptr);

    // A simple cloth whose rows lie closer than 10 pixels does not build either.
    auto narrow = Load<CSimpleCloth>("CSimpleCloth", {{"Rows Count", "8"}, {"Height", "40"}});
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->GetImage(), nullptr);
    EXPECT_EQ(narrow->GetGfxCount(), 0u);
}

TEST_F(ClothTest, HostileTablesLeaveAWholeMeshOrNone)
{
    // Two coordinates and 6000 further values make 6002 numbers, that is 1000 waves of six on one
    // point. The check on the longest list at the end relies on this count.
    std::string manyWaves = "50,50";
    for (int i = 0; i < 6000; ++i)
        manyWaves += ";1";
    // 299 points on a diagonal from 3 to 897. The cloth is only 100 wide and high, so from 102
    // onwards they all land on the same corner.
    std::string diagonal;
    for (int i = 1; i < 300; ++i)
        diagonal += std::to_string(i * 3) + "," + std::to_string(i * 3) + "\\n";
    // The tables cover separators without values, a backslash as the very last character, real
    // carriage returns, hexadecimal notation, and numbers at and beyond the limits: 3e38 still
    // fits a float, 1e400 does not even fit a double.
    const std::string tables[] = {
        "",
        ";;;;,,,;",
        "\\n\\n\\n\\",
        "\\",
        std::string(5000, ','),
        manyWaves,
        "nan, inf; 1e-50; 1e38; 3e38\\n-inf,20",
        "40\t,\t60\r\n\r\n70;80\r",
        "0x20, 0x40; 2",
        "1e400,1e400;1e400",
        diagonal,
    };
    size_t built = 0, torn = 0, longest = 0;
    for (const std::string& table : tables)
    {
        auto cloth =
            Load<CCloth2D>("CCloth2D", {{"Points DescriptionRelative", ""}, {"Points Description", table}});
        ASSERT_NE(cloth, nullptr);
        // Several frames are run so that the wave calculation also works on the extreme amplitudes
        // and speeds, not just the parser.
        for (int frame = 0; frame < 3; ++frame)
            m_loaded->Update(0.1f);
        for (const SClothPoint& point : cloth->GetControlPoints())
            for (float value : point.values)
                EXPECT_TRUE(std::isfinite(value)) << table.substr(0, 40);
        // Either there is an image whose strips are all of one length, with finite positions, or
        // there is none and the widget has given up its drawable. A state in between fails the
        // test.
        if (const std::shared_ptr<CVertexImage> image = cloth->GetImage())
        {
            const auto& strips = image->GetStrips();
            ASSERT_FALSE(strips.empty()) << table.substr(0, 40);
            for (const auto& row : strips)
                EXPECT_EQ(row.size(), strips.front().size()) << table.substr(0, 40);
            for (const vec2& position : cloth->GetCurrentPositions())
                EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << table.substr(0, 40);
            ++built;
        }
        else
        {
            EXPECT_EQ(cloth->GetGfxCount(), 0u) << table.substr(0, 40);
            ++torn;
        }
        for (const SClothPoint& point : cloth->GetControlPoints())
            longest = std::max(longest, point.values.size());
    }
    // Both outcomes must occur among the tables; otherwise one of the two branches above would
    // have checked nothing.
    EXPECT_GT(built, 0u);
    EXPECT_GT(torn, 0u);
    EXPECT_EQ(longest, 6002u) << "the line of many waves keeps all its values";
}

TEST_F(ClothTest, ATableOfMorePointsThanAMeshHoldsIsRefused)
{
    // 70000 points exceed the 65536 vertices that 16-bit indices can address. The points are all
    // the same, but they are kept one by one rather than merged, so the count of the parsed table
    // stays 70000 while the mesh is refused.
    std::string table;
    for (int i = 0; i < 70000; ++i)
        table += "1,1;1\\n";
    LogCapture log;
    auto cloth = Load<CCloth2D>("CCloth2D", {{"Points DescriptionRelative", ""}, {"Points Description", table}});
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetControlPoints().size(), 70000u);
    EXPECT_EQ(cloth->GetImage(), nullptr);
    EXPECT_TRUE(log.Contains("more than a mesh can hold"));
}

TEST_F(ClothTest, ChangedParametersContinueFromTheCurrentShapeUntilTheLocationIsEntered)
{
    auto cloth = Make<CCloth2D>("CCloth2D", "flag");
    ASSERT_NE(cloth, nullptr);
    m_scene->Update(0.25f);
    // Taken as a copy, because the next update changes the positions inside the cloth.
    const vec2 before = cloth->GetCurrentPositions()[0];
    // One wave in x of amplitude 4 and speed 2 at the upper left corner.
    cloth->ChangeParams("0,0; 4; 2; 0; 0; 0; 0\\n1,0; 0; 0; 0; 0; 0; 0\\n1,1;1");
    EXPECT_TRUE(cloth->IsIncremental());
    m_scene->Update(0.25f);
    // Incremental: the last position plus 4 (sin(2 x 0.5) - sin(2 x 0.25)).
    EXPECT_NEAR(cloth->GetCurrentPositions()[0].x, before.x + 4.0f * (0.841471f - 0.479426f), 1e-4f);

    cloth->EnterLocation();
    EXPECT_FALSE(cloth->IsIncremental());
    // Entering the location ends the incremental mode but does not restart the clock: the time is
    // now 0.75 s, and 2 x 0.75 = 1.5.
    m_scene->Update(0.25f);
    EXPECT_NEAR(cloth->GetCurrentPositions()[0].x, 4.0f * 0.997495f, 1e-4f) << "absolute again: 4 sin(1.5)";
}

TEST_F(ClothTest, NothingMovesInAnEditorHierarchy)
{
    // The last argument loads the scene as an editor hierarchy. The same cloth in a normal scene
    // has this vertex at 30.743641 after the same update.
    auto cloth = Load<CSimpleCloth>("CSimpleCloth", {{"Width", "90"}, {"Height", "60"}}, true);
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetDrawable(), nullptr);
    m_loaded->Update(0.5f);
    EXPECT_EQ(MeshOf(cloth->GetDrawable()).positions[1].x, 30.0f);
}

// What content names: each cloth's fields in order with their editor group,
// default and description (the blend modes and the cloth type are lists of
// editor option 64); only the texture of the CCloth2D sits in "|Graphics".
TEST_F(ClothTest, TheClothsRegisterTheirFieldsInOrderWithGroupsAndDefaults)
{
    struct SField
    {
        const char* name;
        // The default as text, in the form that the field's ToString writes it.
        const char* value;
        const char* group;
        const char* description;
        uint32_t intOption;
    };
    const char* const blend = "The texture will blend with the background using the selected method.";
    const std::vector<SField> simple = {
        {"Alpha Blend Mode", "0", "", blend, 64}, {"Texture Name", "", "", "", 0},
        {"Columns Count", "3", "", "", 0},        {"Rows Count", "1", "", "", 0},
        {"Column Amplitude", "0.1", "", "", 0},   {"Column Speed", "1", "", "", 0},
        {"Column Phase shift", "137", "", "", 0}, {"Column Start Phase", "0", "", "", 0},
        {"Row Amplitude", "0.1", "", "", 0},      {"Row Speed", "1", "", "", 0},
        {"Row Phase shift", "137", "", "", 0},    {"Row Start Phase", "0", "", "", 0}};
    const std::vector<SField> cloth2D = {
        {"Alpha Blend Mode", "0", "", blend, 64},
        {"Texture Name", "", "|Graphics", "", 0},
        {"Cloth type", "0", "", "Select the type of the animation effect.", 64},
        {"Points Description", CCloth2D::kDefaultPointsDescription, "", "", 0},
        {"Points DescriptionRelative", CCloth2D::kDefaultRelativePointsDescription, "", "", 0},
        {"Time multiplier", "1", "", "", 0},
        {"X const amplitude", "0", "", "", 0},
        {"X incremental amplitude", "-20", "", "", 0},
        {"X speed", "10", "", "", 0},
        {"X density", "10", "", "", 0},
        {"Y const amplitude", "5", "", "", 0},
        {"Y incremental amplitude", "0", "", "", 0},
        {"Y speed", "10", "", "", 0},
        {"Y density", "10", "", "", 0},
        {"X global phase shift", "0", "", "", 0},
        {"Y global phase shift", "0", "", "", 0}};
    const std::shared_ptr<CRttiClass> objects[] = {Make<CSimpleCloth>("CSimpleCloth", "curtain"),
                                                   Make<CCloth2D>("CCloth2D", "flag")};
    const std::vector<SField>* tables[] = {&simple, &cloth2D};
    for (size_t k = 0; k < 2; ++k)
    {
        ASSERT_NE(objects[k], nullptr);
        // Own fields leave out what the base classes register, so Width and Height, though
        // settable on a cloth, are not in the tables.
        const auto& fields = objects[k]->GetClassTypeInfo()->GetOwnFields();
        const std::vector<SField>& table = *tables[k];
        // The loop below indexes the fields by table position, so the counts must match first;
        // comparing by position also fixes the order of registration.
        ASSERT_EQ(fields.size(), table.size()) << k;
        for (size_t i = 0; i < table.size(); ++i)
        {
            const CClassField& field = *fields[i];
            EXPECT_EQ(field.GetName(), table[i].name);
            std::string value;
            // The value is read from the object as it was created, so it shows the default that a
            // new cloth really starts with.
            EXPECT_TRUE(field.ToString(objects[k].get(), value)) << table[i].name;
            EXPECT_EQ(value, table[i].value) << table[i].name;
            EXPECT_EQ(field.GetGroup(), table[i].group) << table[i].name;
            EXPECT_EQ(field.GetDescription(), table[i].description) << table[i].name;
            EXPECT_EQ(field.GetIntOption(), table[i].intOption) << table[i].name;
        }
    }
}

TEST_F(ClothTest, TheClothTypeListNamesTheFourTypes)
{
    const auto list = CCloth2D::CreateClothTypeList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemName(0), "Custom cloth");
    EXPECT_EQ(list->GetItemName(3), "Wave XY cloth");
    // Position and stored value of this entry are the same number, 2, the value that scene files
    // give as "Cloth type".
    EXPECT_EQ(list->GetItemIntValue(2), 2);
}

// The cloth's "Cloth type" property offers that list, and choosing from it
// sets the type and rebuilds the cloth as an edit does.
TEST_F(ClothTest, TheClothTypePropertyOffersTheList)
{
    auto cloth = Load<CCloth2D>("CCloth2D", {{"Width", "90"}, {"Height", "60"}});
    ASSERT_NE(cloth, nullptr);
    const std::shared_ptr<IProperty> type = cloth->FindProperty("Cloth type", "");
    ASSERT_NE(type, nullptr);
    const std::shared_ptr<IDropDownList> list = type->GetDropDownList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    // The list finds the entry by the property's present value, so the index follows the cloth: 0
    // before the choice and 2 after it.
    EXPECT_EQ(list->GetItemIndex(type), 0) << "Custom cloth";
    type->SelectDropDownItem(2);
    EXPECT_EQ(type->GetValueAsString(), "2");
    EXPECT_EQ(list->GetItemIndex(type), 2);
}
} // namespace
