// Editor helpers: filing by kind, hit codes, sizing to the object or a
// widget's active area, following the transform, and the helper classes' own
// geometry, visibility and draw order.
#include "Scene2DTestSupport.h"

#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "scene2d/Helpers2D.h"
#include "support/LogCapture.h"

#include <cstring>

namespace Tarvo::Test
{
namespace
{
// These tests file helpers on a 100 x 50 object, or create them alone, and check their hit codes,
// geometry and visibility. A filed helper is sized, placed and attached to a graphics scene by its
// object; one made with Create has to be given an owner and updated by hand. Hit codes run through
// the whole file: 0 to 7 are gizmo handles, 8 and 9 the pivot marker's rings, 10 the inside of the
// rectangle and 12 nothing. The stage has no graphics scene until a test sets one.
class Helpers : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        hierarchy = NewHierarchy();
        stage = Create<CBaseScene2D>(hierarchy, "Stage", nullptr);
        object = Create<CHierarchyObject2D>(hierarchy, "Object", stage);
        // The expected codes and corners below rest on this size; (100, 50), for instance, is the
        // object's lower right corner.
        object->SetWidth(100);
        object->SetHeight(50);
    }
    // Gives null both when the object refuses the type and when the helper is of another class
    // than T.
    template <class T>
    std::shared_ptr<T> Add(int kind, unsigned type)
    {
        return std::dynamic_pointer_cast<T>(object->AddHelper(kind, type));
    }

    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CBaseScene2D> stage;
    std::shared_ptr<CHierarchyObject2D> object;
};

TEST_F(Helpers, FiledByKindInOrderOfAddition)
{
    EXPECT_EQ(object->GetHelperCount(1), 0u);
    const auto first = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    const auto second = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(object->GetHelperCount(1), 2u);
    EXPECT_EQ(object->GetHelper(1, 0), first);
    EXPECT_EQ(object->GetHelper(1, 1), second);
    // An index past the end gives null instead of failing.
    EXPECT_EQ(object->GetHelper(1, 2), nullptr);
    EXPECT_EQ(first->GetOwner(), object);
    EXPECT_FALSE(first->IsShown()); // state 0

    object->MoveHelperToKind(first, 2, 5); // not filed under 2: nothing
    EXPECT_EQ(object->GetHelperCount(1), 2u);
    EXPECT_EQ(object->GetHelperCount(5), 0u);
    // Taking first out closes the gap, so second moves up to index 0 of kind 1, while first
    // becomes the only helper of kind 5.
    object->MoveHelperToKind(first, 1, 5);
    EXPECT_EQ(object->GetHelper(1, 0), second);
    EXPECT_EQ(object->GetHelper(5, 0), first);

    // The state goes to one kind only, so second, still under kind 1, stays hidden.
    object->SetHelpersState(5, 1);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());

    LogCapture log;
    // A refused type gives null and a log line and files nothing: kind 1 still holds just second.
    EXPECT_EQ(object->AddHelper(1, 3), nullptr);
    EXPECT_TRUE(log.Contains("Can't add helper to this class: CHierarchyObject2D"));
    EXPECT_EQ(object->GetHelperCount(1), 1u);
}

TEST_F(Helpers, HitTestAsksPivotThenGizmoThenTheRectangle)
{
    // The pivot marker sits at the object's pivot (25, 10), the gizmo on its corners.
    object->SetPivot(vec2(25, 10)); // the rectangle stays at (0, 0)
    Add<CPivot2D>(4, CHierarchyObject2D::kPivot);
    Add<CGizmo2D>(3, CHierarchyObject2D::kGizmo);
    object->LoadResources(); // sizes the helpers
    // Measured from the pivot (25, 10): (27, 12) is 2 off on each axis and hits the inner ring, 8;
    // (45, 10) is 20 away and hits the outer one, 9. (100, 50), (0, 50) and (50, 50) are gizmo
    // handles. (70, 30) misses them all but lies inside, which gives 10. The last two points lie
    // outside and give 12.
    const struct
    {
        vec2 point;
        int code;
    } cases[] = {
        {vec2(27, 12), 8},  {vec2(45, 10), 9},  {vec2(100, 50), 4}, {vec2(0, 50), 2},
        {vec2(50, 50), 3},  {vec2(70, 30), 10}, {vec2(0, 60), 12},  {vec2(-100, 25), 12},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(object->HitTestHelpers(entry.point), entry.code) << entry.point.x << "," << entry.point.y;
    // The helpers follow the object.
    object->MoveBy(vec2(200, 0));
    // The update rebuilds the matrix and takes the helpers along: the pivot is now at (225, 10),
    // so (227, 12) is again 2 off on each axis.
    object->Update(0.0f);
    EXPECT_EQ(object->HitTestHelpers(vec2(300, 50)), 4);
    EXPECT_EQ(object->HitTestHelpers(vec2(227, 12)), 8);
}

TEST_F(Helpers, WithoutHelpersOnlyTheRectangleAnswers)
{
    EXPECT_EQ(object->HitTestHelpers(vec2(50, 25)), CHierarchyObject2D::kHitInside);
    // A point exactly on the left edge does not count as inside. With a gizmo the same place would
    // be its left handle, 1.
    EXPECT_EQ(object->HitTestHelpers(vec2(0, 25)), CHierarchyObject2D::kHitNothing);
}

TEST_F(Helpers, BoundsFollowTheSizeOrAWidgetsActiveArea)
{
    const auto rectangle = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    const auto gizmo = Add<CGizmo2D>(3, CHierarchyObject2D::kGizmo);
    // The filed helpers are resized at once, with no update or loading in between, and the height
    // stays 50.
    object->SetWidth(80);
    EXPECT_FLOAT_EQ(rectangle->GetWidth(), 80);
    EXPECT_FLOAT_EQ(rectangle->GetHeight(), 50);
    EXPECT_FLOAT_EQ(gizmo->GetWidth(), 80);

    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "game");
        const auto other = NewHierarchy(editor);
        const auto widget = Create<CTestWidget>(other, "Widget", nullptr);
        // In a game the active area widens the bounds on both sides: 100 + 2 * 5 = 110 and 40 + 2
        // * 10 = 60, starting at (-5, -10). In the editor the bounds are the plain size at (0, 0).
        widget->activeArea = vec2(5, 10);
        widget->SetWidth(100);
        widget->SetHeight(40);
        const auto bounds =
            std::dynamic_pointer_cast<CBoundingRectangle2D>(widget->AddHelper(1, CHierarchyObject2D::kBoundingRectangle));
        // The helper was added after the widget got its size, so loading is what sizes it here.
        widget->LoadResources();
        EXPECT_EQ(bounds->GetPosition(), editor ? vec2(0, 0) : vec2(-5, -10));
        EXPECT_FLOAT_EQ(bounds->GetWidth(), editor ? 100 : 110);
        EXPECT_FLOAT_EQ(bounds->GetHeight(), editor ? 40 : 60);
    }
}

TEST_F(Helpers, HelperDrawablesJoinTheObjectsGraphicsScene)
{
    stage->SetGfxScene(gfxScene);
    const auto rectangle = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    EXPECT_EQ(rectangle->GetGfxScene(), gfxScene);
    const auto other = renderer->CreateScene2D();
    stage->SetGfxScene(other);
    EXPECT_EQ(rectangle->GetGfxScene(), other);
    // Destroying the object must also take its helpers' drawables out of the graphics scene.
    hierarchy->DestroyObject(object);
    EXPECT_EQ(rectangle->GetGfxScene(), nullptr);
}

// Every widget of a game has a bounding rectangle, shown only with the
// input's debug overlay: it makes its drawables when first shown, where its
// scene, parent, draw order, place and size by then say.
TEST_F(Helpers, ARectangleMakesItsDrawablesWhenFirstShown)
{
    stage->SetGfxScene(gfxScene);
    const auto entries = std::dynamic_pointer_cast<CGfxScene>(gfxScene);
    ASSERT_NE(entries, nullptr);
    const size_t drawn = entries->GetEntryCount();
    const auto rectangle = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    const auto other = Create<CHierarchyObject2D>(hierarchy, "Other", stage);
    // Everything set from here on has no drawables to go to yet; the rectangle has to remember it
    // until it is shown.
    rectangle->SetDrawOrder(100);
    rectangle->SetPosition(vec2(-2, -3));
    rectangle->SetSize(100, 50);
    rectangle->SetFillVisible(false);
    EXPECT_FALSE(rectangle->HasGraphics());
    EXPECT_EQ(rectangle->GetOutline(), nullptr);
    EXPECT_EQ(entries->GetEntryCount(), drawn) << "nothing drawn for a rectangle never shown";

    // The first non-zero state makes two drawables, the outline and the fill, hence two more
    // entries. The fill is made too although it was switched off, but it stays hidden.
    rectangle->SetState(1);
    ASSERT_TRUE(rectangle->HasGraphics());
    const auto outline = std::dynamic_pointer_cast<CGfxCustom2D>(rectangle->GetOutline());
    const auto fill = std::dynamic_pointer_cast<CGfxCustom2D>(rectangle->GetFill());
    ASSERT_TRUE(outline && fill);
    EXPECT_EQ(entries->GetEntryCount(), drawn + 2);
    // The outline's order is the one set plus 32490: 100 gives 32590 here, and 10 gives 32500 in
    // DrawOrderOffsets. The fill is always one below.
    EXPECT_EQ(outline->GetDrawOrder(), 32590u);
    EXPECT_EQ(fill->GetDrawOrder(), 32589u);
    EXPECT_TRUE(outline->IsVisible());
    EXPECT_FALSE(fill->IsVisible());
    // The outline starts one unit up and left of the position (-2, -3) and ends at position plus
    // size: -2 + 100 = 98 and -3 + 50 = 47.
    EXPECT_EQ(outline->GetMesh().positions,
              (std::vector<vec2>{vec2(-3, -4), vec2(98, -4), vec2(98, 47), vec2(-3, 47)}));
    EXPECT_EQ(std::dynamic_pointer_cast<CHierarchyObject>(outline->GetParent()), object);
    rectangle->SetState(0);
    EXPECT_FALSE(outline->IsVisible());

    // One attached to another object before it is shown draws on that one.
    const auto attached = Add<CBoundingRectangle2D>(1, CHierarchyObject2D::kBoundingRectangle);
    attached->AttachToObject(other);
    attached->SetState(1);
    ASSERT_NE(attached->GetOutline(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CHierarchyObject>(attached->GetOutline()->GetParent()), other);
}

TEST_F(Helpers, PivotMarkerHitRings)
{
    const auto pivot = CPivot2D::Create();
    pivot->SetOwner(object); // identity transform, pivot (0, 0)
    // This marker is not filed on the object, so nothing else would give it the object's matrix
    // and pivot.
    pivot->UpdateTransform();
    pivot->UpdatePivot();
    // The distances from the pivot are 5, 20 and 28: inner ring, outer ring and outside both.
    EXPECT_EQ(pivot->HitTest(3, 4), 8);
    EXPECT_EQ(pivot->HitTest(20, 0), 9);
    EXPECT_EQ(pivot->HitTest(28, 0), 12);
}

TEST_F(Helpers, GizmoHandleCodes)
{
    const auto gizmo = CGizmo2D::Create();
    gizmo->SetOwner(object);
    gizmo->UpdateRotation();
    gizmo->UpdateTransform();
    gizmo->SetSize(100, 50);
    // The codes run counterclockwise from the upper left corner: 0, left 1, lower left 2, bottom
    // 3, lower right 4, right 5, upper right 6, top 7. (7, 0) shows that a handle also answers
    // some way from its centre. The middle gives 12, because the gizmo itself knows no inside;
    // that answer comes from the object.
    const struct
    {
        float x, y;
        int code;
    } cases[] = {{0, 0, 0},   {100, 50, 4}, {50, 0, 7}, {0, 25, 1}, {7, 0, 0},
                 {100, 0, 6}, {0, 50, 2},   {50, 50, 3}, {100, 25, 5}, {50, 25, 12}};
    for (const auto& entry : cases)
        EXPECT_EQ(gizmo->HitTest(entry.x, entry.y), entry.code) << entry.x << "," << entry.y;
}

// A helper filed on the object follows each rebuild of its world matrix,
// the frame's rebuild after a move included; an object without helpers
// rebuilds the same matrix.
TEST_F(Helpers, AFiledGizmoFollowsEveryRebuildOfTheMatrix)
{
    const auto gizmo = Add<CGizmo2D>(CHierarchyObject2D::kGizmoHelperKind, CHierarchyObject2D::kGizmo);
    ASSERT_NE(gizmo, nullptr);
    gizmo->SetSize(100, 50);
    // The same moves on an object without helpers give the matrix to compare with.
    const auto plain = Create<CHierarchyObject2D>(hierarchy, "Plain", stage);
    for (const vec2& place : {vec2(0, 0), vec2(200, 100), vec2(-30.5f, 7.25f)})
    {
        SCOPED_TRACE(place.x);
        object->SetPosition(place);
        plain->SetPosition(place);
        object->Update(0.0f);
        plain->Update(0.0f);
        EXPECT_EQ(gizmo->HitTest(place.x, place.y), 0) << "the upper left handle is where the object is";
        EXPECT_EQ(gizmo->HitTest(place.x + 100, place.y + 50), 4);
        // The comparison is bit by bit, so even a rounding difference between the two ways of
        // rebuilding would fail.
        EXPECT_EQ(std::memcmp(&object->GetGlobalTransform(), &plain->GetGlobalTransform(), sizeof(matrix4)),
                  0);
    }
}

// Helpers added to an object that already stands somewhere take its place
// when its resources load, before its matrix is rebuilt again.
TEST_F(Helpers, LoadingPutsTheHelpersWhereTheObjectStands)
{
    object->SetPosition(vec2(200, 100));
    // The matrix is brought up to date before the gizmo exists, so this update cannot have placed
    // it.
    object->Update(0.0f);
    const auto gizmo = Add<CGizmo2D>(CHierarchyObject2D::kGizmoHelperKind, CHierarchyObject2D::kGizmo);
    ASSERT_NE(gizmo, nullptr);
    // No update follows; loading alone must give the gizmo both its size and its place.
    object->LoadResources();
    EXPECT_FLOAT_EQ(gizmo->GetWidth(), 100);
    EXPECT_EQ(object->HitTestHelpers(vec2(200, 100)), 0);
    EXPECT_EQ(object->HitTestHelpers(vec2(300, 150)), 4);
    // The origin is where the upper left handle would answer if the gizmo had not been moved.
    EXPECT_EQ(object->HitTestHelpers(vec2(0, 0)), CHierarchyObject2D::kHitNothing);
}

TEST_F(Helpers, StatesShowAndHideByClass)
{
    const auto rectangle = CBoundingRectangle2D::Create();
    const auto icon = CIcon2D::Create();
    const auto gizmo = CGizmo2D::Create();
    const auto cross = CCross2D::Create();
    const auto line = CCustomLineHelper2D::Create();
    const auto pivot = CPivot2D::Create();
    // The list type is spelled out because the helpers are of different classes and must be
    // converted to the common base.
    for (const std::shared_ptr<CHelper2D>& helper :
         std::initializer_list<std::shared_ptr<CHelper2D>>{rectangle, icon, gizmo, cross, line, pivot})
    {
        helper->SetState(2);
        // The lambda below takes the first drawable, so there must be one. The rectangle has its
        // drawables only because a state was set.
        ASSERT_TRUE(helper->HasGraphics());
    }
    const auto visible = [](const std::shared_ptr<CHelper2D>& helper)
    { return helper->GetDrawables().front()->IsVisible(); };
    EXPECT_TRUE(visible(rectangle));
    EXPECT_TRUE(visible(cross));
    EXPECT_TRUE(visible(line));
    // State 2 hides the icon, the gizmo and the pivot marker, while the other three still show.
    EXPECT_FALSE(visible(icon));
    EXPECT_FALSE(visible(gizmo));
    EXPECT_FALSE(visible(pivot));

    // The fill shows only while the rectangle is shown and the fill enabled.
    rectangle->SetFillVisible(false);
    EXPECT_TRUE(rectangle->GetOutline()->IsVisible());
    EXPECT_FALSE(rectangle->GetFill()->IsVisible());
    rectangle->SetState(0);
    // Enabling the fill on a hidden rectangle must not bring it up.
    rectangle->SetFillVisible(true);
    EXPECT_FALSE(rectangle->GetFill()->IsVisible());
}

TEST_F(Helpers, DrawOrderOffsets)
{
    const auto rectangle = CBoundingRectangle2D::Create();
    const auto gizmo = CGizmo2D::Create();
    // Set before the rectangle has drawables; SetState(1) below makes them with this order.
    rectangle->SetDrawOrder(10);
    gizmo->SetDrawOrder(10);
    rectangle->SetState(1);
    ASSERT_TRUE(rectangle->HasGraphics());
    EXPECT_EQ(rectangle->GetOutline()->GetDrawOrder(), 32500u);
    EXPECT_EQ(rectangle->GetFill()->GetDrawOrder(), 32499u);
    // All handles share one order, 65000 above the one set, well above the rectangle's.
    for (const auto& handle : gizmo->GetDrawables())
        EXPECT_EQ(handle->GetDrawOrder(), 65010u);
}

TEST_F(Helpers, RectangleAndLineGeometry)
{
    const auto rectangle = CBoundingRectangle2D::Create();
    rectangle->SetColor(0, 1, 0, 0.8f);
    rectangle->SetPosition(vec2(10, 20));
    rectangle->SetSize(30, 40);
    rectangle->SetState(1);
    const auto outline = std::dynamic_pointer_cast<CGfxCustom2D>(rectangle->GetOutline());
    const auto fill = std::dynamic_pointer_cast<CGfxCustom2D>(rectangle->GetFill());
    ASSERT_NE(outline, nullptr);
    // The position is (10, 20) and the size 30 x 40, so the outline runs from (9, 19) to (40, 60),
    // while the fill covers exactly (10, 20) to (40, 60).
    EXPECT_EQ(outline->GetMesh().positions,
              (std::vector<vec2>{vec2(9, 19), vec2(40, 19), vec2(40, 60), vec2(9, 60)}));
    // Each pair of indices is one line; the last, 3 to 0, closes the outline.
    EXPECT_EQ(outline->GetMesh().indices, (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    EXPECT_EQ(fill->GetMesh().positions,
              (std::vector<vec2>{vec2(10, 20), vec2(40, 20), vec2(40, 60), vec2(10, 60)}));
    // The fill is fainter than the colour set: an alpha of 0.8 becomes 0.2.
    EXPECT_NEAR(fill->GetMesh().colors.front().a, 0.2f, 1e-6f);

    const auto line = CCustomLineHelper2D::Create();
    // A line takes exactly two points here: three are refused and nothing is stored, then two are
    // accepted.
    line->SetPoints({vec2(0, 0), vec2(5, 5), vec2(9, 1)});
    EXPECT_TRUE(line->GetPoints().empty());
    line->SetPoints({vec2(0, 0), vec2(5, 5)});
    const auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(line->GetDrawables().front());
    EXPECT_EQ(mesh->GetMesh().positions.size(), 2u);
}

TEST_F(Helpers, WithoutRendererHelpersDrawNothingAndHitNothing)
{
    // The slot is emptied before the helpers are created, so they never get any drawables.
    CKelm::GetServiceSlots().renderer.reset();
    const auto gizmo = CGizmo2D::Create();
    const auto pivot = CPivot2D::Create();
    EXPECT_FALSE(gizmo->HasGraphics());
    gizmo->SetOwner(object);
    gizmo->SetSize(100, 50);
    gizmo->UpdateTransform();
    pivot->SetOwner(object);
    pivot->UpdatePivot();
    // With a renderer this point would be handle 0 of the gizmo and the pivot marker's inner ring,
    // 8. Without drawables both answer 12, and sizing and updating them must still work.
    EXPECT_EQ(gizmo->HitTest(0, 0), 12);
    EXPECT_EQ(pivot->HitTest(0, 0), 12);
    // Even two identical points are not near each other for a gizmo without drawables.
    EXPECT_FALSE(gizmo->IsNearHandle(vec2(0, 0), vec2(0, 0)));
}
} // namespace
} // namespace Tarvo::Test
