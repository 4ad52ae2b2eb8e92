// The editor's debug-shape drawer over the rig's core (the slider fixture,
// whose minigame "Screen.Slider" stands at the origin unturned): without an
// editor there is no drawer; with one, shapes reach the renderer's debug
// lines snapped to pixel centres, with or without their contrast outline.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/debug_shapes/DebugShapes.h"
#include "minigames/slider/Slider.h"
#include "support/QuietEditorListener.h"

#include <cmath>

namespace DebugShapesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Draws shapes through a CDebugShapes and compares the line segments that arrive in the renderer.
// SetUp boots the scene and takes the renderer; Attached registers an editor listener, creates the
// drawer and empties the renderer's line list, which has to happen before a test draws. Segments
// then copies the list out in the order of drawing. The list grows until it is cleared, so a test
// with several shapes either clears it between them or expects them all in one list. The order of
// the segments matters, since expected and drawn ones are compared by position.
struct SSegment
{
    float x1, y1, x2, y2;
    // Exact comparison of floats works here because snapped coordinates are whole numbers plus a
    // half, which a float of this size holds without rounding.
    bool operator==(const SSegment& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};
// googletest finds this operator through the namespace of SSegment and uses it to print readable
// coordinates when a check fails.
std::ostream& operator<<(std::ostream& out, const SSegment& s)
{
    return out << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

class DebugShapesTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("slider.kelmmap", 1);
        // A fatal failure inside Boot returns only from Boot, so SetUp has to stop here itself
        // before it uses the core.
        if (HasFatalFailure())
            return;
        // The debug lines are read through the concrete renderer class; the cast gives null if the
        // core runs another one.
        m_renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
        ASSERT_NE(m_renderer, nullptr);
    }
    std::shared_ptr<CDebugShapes> Attached()
    {
        // The listener has to be there before Create is called, which returns null while no editor
        // is attached.
        CKelm::GetCurrent()->AddEditorModeListener(m_editor);
        const std::shared_ptr<IHierarchyObject> owner = Object("Screen.Slider");
        const matrix4& world = owner->GetGlobalTransform();
        // With the identity as the owner's transform, the coordinates a test draws are the ones it
        // can expect, plus the snapping. EXPECT is used because googletest's ASSERT macros need a
        // function that returns void.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(world.m[row][column], row == column ? 1.0f : 0.0f) << "the owner stands unturned at 0, 0";
        std::shared_ptr<CDebugShapes> shapes = CDebugShapes::Create(owner);
        // Empties the list so that the first segment a test reads is its own.
        m_renderer->ClearDebugLines();
        return shapes;
    }
    std::vector<SSegment> Segments() const
    {
        std::vector<SSegment> out;
        for (const CGfxRenderer::SDebugLine& line : m_renderer->GetDebugLines())
            out.push_back({line.from.x, line.from.y, line.to.x, line.to.y});
        return out;
    }

    std::shared_ptr<CGfxRenderer> m_renderer;
    // Made with the fixture but not registered by it: a test that neither calls Attached nor adds
    // the listener itself runs without an editor.
    std::shared_ptr<QuietEditorListener> m_editor = std::make_shared<QuietEditorListener>();
};

TEST_F(DebugShapesTest, WithoutAnEditorThereIsNoDrawerAndTheBoardKeepsNone)
{
    EXPECT_EQ(CDebugShapes::Create(Object("Screen.Slider")), nullptr);
    EXPECT_EQ(Find<CSliderBoard>("Screen.Slider.Board")->GetDebugShapes(), nullptr);
}

TEST_F(DebugShapesTest, ARectangleIsFourSegmentsOnPixelCentresAndItsOutlineComesFirstInContrast)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    shapes->SetOutline(false);
    shapes->DrawRect(vec2(10, 20), vec2(110, 70), color(1, 1, 1, 0.5f));
    // The order is top, left, right, bottom. Each coordinate gains a half, so 10 becomes 10.5 and
    // 70 becomes 70.5.
    const std::vector<SSegment> plain{{10.5f, 20.5f, 110.5f, 20.5f},
                                      {10.5f, 20.5f, 10.5f, 70.5f},
                                      {110.5f, 20.5f, 110.5f, 70.5f},
                                      {10.5f, 70.5f, 110.5f, 70.5f}};
    EXPECT_EQ(Segments(), plain);

    m_renderer->ClearDebugLines();
    shapes->SetOutline(true);
    shapes->DrawRect(vec2(10, 20), vec2(110, 70), color(1, 1, 1, 0.5f));
    const std::vector<CGfxRenderer::SDebugLine>& lines = m_renderer->GetDebugLines();
    // Four outline passes of 4 segments and then the shape itself: 4 * 4 + 4 = 20.
    ASSERT_EQ(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The contrast colour keeps the shape's alpha: white at 0.5 is outlined in black at 0.5.
        const color expected = i < 16 ? color(0, 0, 0, 0.5f) : color(1, 1, 1, 0.5f);
        EXPECT_EQ(lines[i].tint, expected) << "segment " << i;
    }
    // The first pass is moved one unit left, the last one is the shape itself.
    const std::vector<SSegment> outlined = Segments();
    EXPECT_EQ(outlined.front(), (SSegment{9.5f, 20.5f, 109.5f, 20.5f}));
    EXPECT_EQ(std::vector<SSegment>(outlined.begin() + 16, outlined.end()), plain);
    // A dark shape gets a white outline.
    EXPECT_EQ(CDebugShapes::GetContrastColor(color(0.2f, 0.2f, 0.2f, 1)), color(1, 1, 1, 1));
}

struct SShapeCount
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*draw)(CDebugShapes&);
    size_t segments;
};

class DebugShapesCountTest : public DebugShapesTest, public testing::WithParamInterface<SShapeCount>
{
};

TEST_P(DebugShapesCountTest, SubmitsTheShapesSegments)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    // With the outline on, each shape would be submitted five times and the counts would not
    // match.
    shapes->SetOutline(false);
    GetParam().draw(*shapes);
    EXPECT_EQ(m_renderer->GetDebugLines().size(), GetParam().segments) << testing::PrintToString(Segments());
}

// A full chamfer gives the 8 segments of a chamfered outline and one diagonal, 9 in all; a chamfer
// of 0 leaves the 4 sides. The bevel's 20 are 8 for the outer outline, 4 for the inner rectangle
// and 8 connectors. Ellipse and circle have 32 whatever their radius.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DebugShapesCountTest,
    testing::Values(
        SShapeCount{"ChamferOneIsADiamondWithItsDiagonal",
                    [](CDebugShapes& s) { s.DrawChamferedRect(vec2(0, 0), vec2(40, 20), 1.0f, color(1, 0, 0, 1)); }, 9},
        SShapeCount{"ChamferZeroIsAPlainRectangle",
                    [](CDebugShapes& s) { s.DrawChamferedRect(vec2(0, 0), vec2(40, 20), 0.0f, color(1, 0, 0, 1)); }, 4},
        SShapeCount{"Bevel",
                    [](CDebugShapes& s) { s.DrawBevelRect(vec2(0, 0), vec2(40, 20), 0.5f, 0.25f, color(1, 0, 0, 1)); },
                    20},
        SShapeCount{"Ellipse", [](CDebugShapes& s) { s.DrawEllipse(vec2(50, 50), vec2(30, 10), color(1, 0, 0, 1)); },
                    32},
        SShapeCount{"Circle", [](CDebugShapes& s) { s.DrawCircle(vec2(50, 50), 5.0f, color(1, 0, 0, 1)); }, 32}),
    [](const testing::TestParamInfo<SShapeCount>& info) { return std::string(info.param.name); });

TEST_F(DebugShapesTest, TheLocalTransformAppliesBeforeTheOwnersAndPopsBackToTheSavedOne)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    shapes->SetOutline(false);
    shapes->PushTransform();
    shapes->Translate(100, 50);
    shapes->DrawLine(vec2(0, 0), vec2(10, 0), color(1, 0, 0, 1));
    shapes->PopTransform();
    shapes->DrawLine(vec2(0, 0), vec2(10, 0), color(1, 0, 0, 1));
    // The first line is moved by (100, 50) and then snapped, so its start is (100.5, 50.5); the
    // second, after the pop, starts at the unmoved (0.5, 0.5).
    const std::vector<SSegment> expected{{100.5f, 50.5f, 110.5f, 50.5f}, {0.5f, 0.5f, 10.5f, 0.5f}};
    EXPECT_EQ(Segments(), expected);
}

// Chamfer, bevel and ellipse points before snapping, on the corners (10, 20)
// and (110, 70): the snapped segment is floor() + 0.5 of each coordinate.
TEST_F(DebugShapesTest, ChamferedBevelledAndEllipseOutlinesRunThroughTheirPoints)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    shapes->SetOutline(false);
    const auto snapped = [](float x1, float y1, float x2, float y2)
    {
        // A fraction is dropped before the half is added: 26.25 becomes 26.5, and so does 26.75.
        const auto s = [](float v) { return std::floor(v) + 0.5f; };
        return SSegment{s(x1), s(y1), s(x2), s(y2)};
    };
    shapes->DrawChamferedRect(vec2(10, 20), vec2(110, 70), 0.25f, color(1, 0, 0, 1));
    // The chamfer is a share of half the side, per axis: the box is 100 by 50, so 0.25 cuts 0.25 *
    // 50 = 12.5 in x and 0.25 * 25 = 6.25 in y, giving 22.5 and 26.25. The two horizontal sides
    // come first, then the two vertical ones, then the four corners.
    const std::vector<SSegment> chamfered{snapped(22.5f, 20, 97.5f, 20),   snapped(22.5f, 70, 97.5f, 70),
                                          snapped(10, 26.25f, 10, 63.75f), snapped(110, 26.25f, 110, 63.75f),
                                          snapped(10, 26.25f, 22.5f, 20),  snapped(110, 26.25f, 97.5f, 20),
                                          snapped(10, 63.75f, 22.5f, 70),  snapped(110, 63.75f, 97.5f, 70)};
    EXPECT_EQ(Segments(), chamfered);

    m_renderer->ClearDebugLines();
    // A chamfer above 1 acts as 1: the cut is 50 in x and 25 in y, not 100 and 50. The sides
    // shrink to the points (60, 20) and (10, 45), but are still submitted as segments.
    shapes->DrawChamferedRect(vec2(10, 20), vec2(110, 70), 2.0f, color(1, 0, 0, 1));
    const std::vector<SSegment> diamond = Segments();
    ASSERT_EQ(diamond.size(), 9u);
    EXPECT_EQ(diamond[0], snapped(10, 20, 110, 70)) << "the diagonal first";
    EXPECT_EQ(diamond[1], snapped(60, 20, 60, 20));
    EXPECT_EQ(diamond[3], snapped(10, 45, 10, 45));

    m_renderer->ClearDebugLines();
    // The second factor insets the inner rectangle in the same way: 0.5 * 50 = 25 and 0.5 * 25 =
    // 12.5 lead from (10, 20) to (35, 32.5). Segments 0 to 7 are the outer outline, 8 to 11 the
    // inner rectangle and 12 to 19 the connectors.
    shapes->DrawBevelRect(vec2(10, 20), vec2(110, 70), 0.25f, 0.5f, color(1, 0, 0, 1));
    const std::vector<SSegment> bevel = Segments();
    ASSERT_EQ(bevel.size(), 20u);
    EXPECT_EQ(std::vector<SSegment>(bevel.begin(), bevel.begin() + 8), chamfered);
    EXPECT_EQ(bevel[8], snapped(35, 32.5f, 85, 32.5f)) << "the inner rectangle";
    EXPECT_EQ(bevel[11], snapped(35, 57.5f, 85, 57.5f));
    EXPECT_EQ(bevel[12], snapped(35, 32.5f, 10, 26.25f)) << "the first connector";
    EXPECT_EQ(bevel[19], snapped(85, 57.5f, 97.5f, 70));

    m_renderer->ClearDebugLines();
    shapes->DrawBevelRect(vec2(10, 20), vec2(110, 70), 0.0f, 0.5f, color(1, 0, 0, 1));
    EXPECT_EQ(Segments().size(), 4u) << "without a chamfer only the outer rectangle";

    m_renderer->ClearDebugLines();
    shapes->DrawEllipse(vec2(100, 50), vec2(40, 20), color(1, 0, 0, 1));
    const std::vector<SSegment> ellipse = Segments();
    ASSERT_EQ(ellipse.size(), 32u);
    // The outline starts at angle 0, at (100 + 40, 50), and goes on by 360 / 32 = 11.25 degrees:
    // 100 + 40 * 0.981 = 139.23 and 50 + 20 * 0.195 = 53.90.
    EXPECT_EQ(ellipse.front(), snapped(140, 50, 139.23f, 53.90f));
    // Each segment has to start exactly where the one before it ended, so the snapping leaves no
    // gaps.
    for (size_t i = 1; i < ellipse.size(); ++i)
    {
        EXPECT_EQ(ellipse[i].x1, ellipse[i - 1].x2) << i;
        EXPECT_EQ(ellipse[i].y1, ellipse[i - 1].y2) << i;
    }
}

// A saved transform comes back whole and is no identity: the next shape is
// placed by it; an empty stack pops to the identity.
TEST_F(DebugShapesTest, APoppedTransformPlacesTheNextShapeAndAnEmptyStackPopsToTheIdentity)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    shapes->SetOutline(false);
    matrix4 moved;
    // Row 3 of the matrix holds the translation, x in column 0 and y in column 1.
    moved.m[3][0] = 20.0f;
    moved.m[3][1] = 30.0f;
    shapes->SetTransform(moved);
    shapes->PushTransform();
    // Changes the current transform after the push, so that the pop has something to undo.
    shapes->ResetTransform();
    shapes->PopTransform();
    EXPECT_EQ(shapes->GetTransform().m[3][0], 20.0f);
    shapes->DrawLine(vec2(0, 0), vec2(10, 0), color(1, 0, 0, 1));
    // The one saved transform is already taken, so this pop finds the stack empty and the next
    // line is drawn unmoved.
    shapes->PopTransform();
    shapes->DrawLine(vec2(0, 0), vec2(10, 0), color(1, 0, 0, 1));
    shapes->RotateDegrees(90.0f);
    // The order counts: turned first, (10, 0) becomes (0, 10) and then (0, 30). Scaled first, it
    // would become (20, 0) and end at (0, 20).
    shapes->Scale(2.0f, 3.0f);
    shapes->DrawLine(vec2(0, 0), vec2(10, 0), color(1, 0, 0, 1));
    const std::vector<SSegment> expected{
        {20.5f, 30.5f, 30.5f, 30.5f}, {0.5f, 0.5f, 10.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 30.5f}};
    const std::vector<SSegment> got = Segments();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[1], expected[1]);
    // Turned a quarter, then stretched: (10, 0) goes to (0, 30) give or take
    // the rounding of the turn.
    EXPECT_NEAR(got[2].x2, 0.0f, 1.0f);
    EXPECT_EQ(got[2].y2, 30.5f);
}

// A label is handed over once per pass: its outline takes four more labels.
TEST_F(DebugShapesTest, ALabelIsOutlinedLikeAShape)
{
    const std::shared_ptr<CDebugShapes> shapes = Attached();
    ASSERT_NE(shapes, nullptr);
    // The checks use the difference to this number, so labels submitted earlier do not matter.
    const uint32_t before = m_renderer->GetDebugTextsUsed();
    shapes->DrawText(vec2(40.2f, 60.7f), "cell", color(1, 1, 1, 1));
    EXPECT_EQ(m_renderer->GetDebugTextsUsed() - before, 5u);
    shapes->SetOutline(false);
    shapes->DrawText(vec2(40.2f, 60.7f), "cell", color(1, 1, 1, 1));
    EXPECT_EQ(m_renderer->GetDebugTextsUsed() - before, 6u);
}

// The drawer reaches the core through the minigames library: with no library
// there is no drawer, even while an editor is attached.
TEST_F(DebugShapesTest, WithoutTheMinigamesLibraryThereIsNoDrawer)
{
    CKelm::GetCurrent()->AddEditorModeListener(m_editor);
    const std::shared_ptr<TarvoMinigamesObjectsLibrary> library = TarvoMinigamesObjectsLibrary::GetInstance();
    ASSERT_NE(library, nullptr);
    // Shows that the drawer can be created in this state, so the null further down can only come
    // from the missing library.
    ASSERT_NE(CDebugShapes::Create(Object("Screen.Slider")), nullptr);
    TarvoMinigamesObjectsLibrary::SetInstance(nullptr);
    const std::shared_ptr<CDebugShapes> shapes = CDebugShapes::Create(Object("Screen.Slider"));
    // The library is put back before the result is checked, and the local pointer has kept it
    // alive in between. An ASSERT placed before this line could leave the test with no library
    // set.
    TarvoMinigamesObjectsLibrary::SetInstance(library);
    EXPECT_EQ(shapes, nullptr);
}
} // namespace DebugShapesTests
