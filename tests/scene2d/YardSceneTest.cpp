// The hand-made yard scene: draw keys in pre-order, inherited colours, global
// corners, caches after the parent changes, and nothing left after finalize.
#include "Scene2DTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "scene2d/Helpers2D.h"

#include <cmath>
#include <functional>
#include <random>

namespace Tarvo::Test
{
namespace
{
using YardScene = Scene2DTest;

// Corners go row by row, not round the outline: top left, top right, bottom left, bottom right in
// the object's own frame. For a turned object the first corner need not be the top left one on
// screen.
void ExpectCorners(const CHierarchyObject2D& object, const std::array<vec2, 4>& expected)
{
    vec2 corners[4];
    object.GetGlobalCorners(corners);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << object.GetName() << " corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << object.GetName() << " corner " << i;
    }
}

void ExpectColor(const color& actual, const color& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}
} // namespace

TEST_F(YardScene, FrameNumbersDrawablesInPreOrderWithInheritedColours)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    Frame(yard);

    // Door 1 and its image 2, Knob 3/4, Plate 5/6, Screw 7/8, Lamp 9/10; the
    // root, the stage and the plain layer take no numbers.
    const std::vector<std::shared_ptr<CGfxObject>> drawn = DrawnInOrder();
    const char* const owners[] = {"Door", "Knob", "Plate", "Screw", "Lamp"};
    // The loop below indexes owners by the drawn count, so a wrong count has to end the test here
    // and not read past the five names.
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const auto owner = std::dynamic_pointer_cast<CHierarchyObject2D>(drawn[i]->GetParent());
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->GetName(), owners[i]);
        // An object takes an odd number and its image the next even one. For Plate, i is 2, so the
        // object has order 5 and its image the key built from 6.
        EXPECT_EQ(owner->GetDrawOrder(), int(2 * i + 1));
        EXPECT_EQ(drawn[i]->GetDrawKey(), MakeDrawKey(7, uint32_t(2 * i + 2))) << owners[i];
    }

    // Door forces its red on its children; Plate's own tint stops at Plate.
    const struct
    {
        const char* path;
        color expected;
    } colours[] = {
        {"Stage.Layer.Door", color(1, 0, 0, 1)},
        {"Stage.Layer.Door.Knob", color(1, 0, 0, 0.5f)},
        {"Stage.Layer.Door.Plate", color(0.5f, 0, 0, 1)},
        {"Stage.Layer.Door.Plate.Screw", color(1, 0, 0, 1)},
        {"Stage.Layer.Lamp", color(0.25f, 1, 1, 0.75f)},
    };
    // The colour is read from the drawable, not the object, so this also checks that Frame handed
    // the combined colour on to the image.
    for (const auto& entry : colours)
    {
        const auto object = Find(yard, entry.path);
        ASSERT_NE(object, nullptr) << entry.path;
        ASSERT_EQ(object->GetGfxCount(), 1u);
        ExpectColor(object->GetGfx(0)->GetColor(), entry.expected, entry.path);
    }
}

TEST_F(YardScene, GlobalCornersAndPositionsMatchHandComputedValues)
{
    const auto yard = LoadYard();
    Frame(yard);
    // Door: pivot (20, 10) at (100, 50), turned a quarter (x goes down the screen).
    const auto door = Find(yard, "Stage.Layer.Door");
    // The quarter turn sends an offset (x, y) to (-y, x). Door's first corner lies (-20, -10) from
    // the pivot, which becomes (10, -20) and lands on (110, 30).
    ExpectCorners(*door, {vec2(110, 30), vec2(110, 70), vec2(90, 30), vec2(90, 70)});
    EXPECT_TRUE(door->GetGlobalPosition().Equals(vec2(100, 50), 1e-4f));
    // Knob: at (10, 0) from Door's pivot, stretched twice along its own x.
    const auto knob = Find(yard, "Stage.Layer.Door.Knob");
    // The offset (10, 0) turns into (0, 10), giving (100, 60). Stretching acts before Door's turn,
    // so the doubled side, 20 long, runs down the screen.
    ExpectCorners(*knob, {vec2(100, 60), vec2(100, 80), vec2(90, 60), vec2(90, 80)});
    EXPECT_TRUE(knob->GetGlobalPosition().Equals(vec2(100, 60), 1e-4f));
    // The stretch must not leak into the angle: Knob reports just the quarter turn it gets from
    // Door.
    EXPECT_NEAR(knob->GetGlobalRotation(), 1.5707964f, 1e-6f);
    // Plate: pivot in its centre (15, 5), placed (0, 20) below Door's pivot.
    ExpectCorners(*Find(yard, "Stage.Layer.Door.Plate"), {vec2(85, 35), vec2(85, 65), vec2(75, 35), vec2(75, 65)});
    // Plate's pivot is at (100, 50) + (-20, 0) = (80, 50) on screen. Screw's first corner is 5
    // along Plate's x axis from there, hence (80, 55).
    ExpectCorners(*Find(yard, "Stage.Layer.Door.Plate.Screw"),
                  {vec2(80, 55), vec2(80, 59), vec2(76, 55), vec2(76, 59)});
    // Lamp: no 2D ancestor; the stage maps scene to screen.
    const auto lamp = Find(yard, "Stage.Layer.Lamp");
    ExpectCorners(*lamp, {vec2(300, 200), vec2(332, 200), vec2(300, 216), vec2(332, 216)});
    // There is no Frame call before the next reads, so the getters have to notice the new view
    // themselves. The corner (332, 216) becomes ((332 - 100) * 2, (216 - 0) * 2) = (464, 432).
    SetStageView(*Find<CBaseScene2D>(yard, "Stage"), vec2(100, 0), vec2(2, 2));
    ExpectCorners(*lamp, {vec2(400, 400), vec2(464, 400), vec2(400, 432), vec2(464, 432)});
    EXPECT_TRUE(lamp->GetGlobalPosition().Equals(vec2(400, 400), 1e-4f));
}

// Every change a parent can go through: after the next frame every cached
// value of every object equals a fresh computation.
TEST_F(YardScene, CachesFollowEveryChangeAboveThem)
{
    using Yard = std::shared_ptr<CHierarchy>;
    // Objects are looked up by path in the yard passed in, because every entry runs on its own
    // freshly loaded scene. The paths hold only until a change moves the object elsewhere.
    const auto door = [this](const Yard& yard) { return Find(yard, "Stage.Layer.Door"); };
    const auto plate = [this](const Yard& yard) { return Find(yard, "Stage.Layer.Door.Plate"); };
    const struct
    {
        const char* what;
        std::function<void(const Yard&)> change;
    } changes[] = {
        {"move", [&](const Yard& y) { door(y)->MoveBy(vec2(7, -3)); }},
        {"rotate", [&](const Yard& y) { door(y)->RotateBy(0.3f); }},
        {"scale", [&](const Yard& y) { door(y)->SetScale(vec2(1.5f, 0.5f)); }},
        {"recolour", [&](const Yard& y) { door(y)->SetColor(color(0, 1, 0, 0.5f)); }},
        {"fade", [&](const Yard& y) { door(y)->SetAlpha(0.25f); }},
        {"unforce", [&](const Yard& y) { door(y)->SetEnforceColor(false); }},
        {"force plate", [&](const Yard& y) { plate(y)->SetEnforceColor(true); }},
        {"pivot", [&](const Yard& y) { door(y)->SetPivot(vec2(0, 0)); }},
        {"plate size", [&](const Yard& y) { plate(y)->SetWidth(50); }},
        {"global move", [&](const Yard& y) { plate(y)->SetGlobalPosition(vec2(5, 5)); }},
        {"global turn", [&](const Yard& y) { plate(y)->SetGlobalRotation(2.0f); }},
        {"scene", [&](const Yard& y)
         { SetStageView(*Find<CBaseScene2D>(y, "Stage"), vec2(-20, 10), vec2(0.5f, 2)); }},
        {"under lamp", [&](const Yard& y) { EXPECT_TRUE(y->MoveObject(plate(y), Find(y, "Stage.Layer.Lamp"))); }},
        {"plain parent moved", [&](const Yard& y)
         {
             // Holder has no 2D state of its own, so a change above it must pass through it to
             // reach Lamp.
             const auto holder = Create<CHierarchyObject>(y, "Holder", door(y));
             EXPECT_TRUE(y->MoveObject(Find(y, "Stage.Layer.Lamp"), holder));
             // This frame fills Lamp's caches with values taken under Door. Without it the second
             // move would have nothing stale to expose.
             Frame(y);
             EXPECT_TRUE(y->MoveObject(holder, plate(y)));
         }},
        {"layer out of the stage", [&](const Yard& y)
         { EXPECT_TRUE(y->MoveObject(Find<CHierarchyObject>(y, "Stage.Layer"), y->GetRoot())); }},
    };
    for (const auto& entry : changes)
    {
        SCOPED_TRACE(entry.what);
        const auto yard = LoadYard();
        Frame(yard);
        // Checking before the change proves that the caches start out right, so a failure after it
        // belongs to the change named in the trace.
        ExpectFreshTree(Find<CHierarchyObject>(yard, "Stage"));
        entry.change(yard);
        Frame(yard);
        // The walk starts at the root here, not at Stage, since the last entry moves the layer out
        // of Stage and its objects would otherwise be skipped.
        ExpectFreshTree(std::static_pointer_cast<CHierarchyObject>(yard->GetRoot()));
        yard->Finalize();
    }
}

// Changes and reads interleaved in a fixed pseudo-random order, so that some
// caches are rebuilt and others not when the next change comes.
TEST_F(YardScene, CachesStayFreshThroughInterleavedChangesAndReads)
{
    const auto yard = LoadYard();
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    CHierarchyObject2D::CollectSubtree2D(std::static_pointer_cast<CHierarchyObject>(yard->GetRoot()), objects);
    // pick takes a remainder by this size, so an empty list must not get past this point. The list
    // holds the objects themselves and stays valid while their parents change.
    ASSERT_EQ(objects.size(), 5u);
    // The seed is fixed, so a failing step number can be reached again. Adding or removing a draw
    // anywhere in the loop shifts all the steps after it.
    std::mt19937 random(19);
    const auto pick = [&](size_t count) { return size_t(random() % count); };
    // Gives -10 to 10 in steps of 0.5: a remainder of 3 becomes -17 and then -8.5. The cast to int
    // comes first because the generator's result is unsigned and would wrap below zero.
    const auto value = [&] { return float(int(random() % 41) - 20) * 0.5f; };
    for (int step = 0; step < 400; ++step)
    {
        CHierarchyObject2D& object = *objects[pick(objects.size())];
        switch (pick(11))
        {
        case 0: object.SetPosition(vec2(value(), value())); break;
        case 1: object.SetRotation(value() * 0.1f); break;
        // Both factors stay between 0.5 and 1.5, so no scale reaches zero or flips the object.
        case 2: object.SetScale(vec2(1.0f + value() * 0.05f, 1.0f - value() * 0.05f)); break;
        case 3: object.SetPivot(vec2(value(), value())); break;
        case 4: object.SetColor(color(0.5f + value() * 0.02f, 1, 0.25f, 1)); break;
        case 5: object.SetEnforceColor(!object.IsEnforceColor()); break;
        // The results of these four reads are dropped; the calls matter because they rebuild some
        // caches between the changes.
        case 6: object.GetGlobalPosition(); break;
        case 7: object.GetGlobalTransform(); break;
        case 8: object.GetGlobalRotation(); break;
        case 9: object.GetGlobalColor(); break;
        default:
        {
            // Under another object that is not inside it, or back to the layer.
            const auto& target = objects[pick(objects.size())];
            const std::shared_ptr<IHierarchyObject> self = object.GetSelf();
            // Moving an object under itself or its own descendant would close a loop, so those
            // picks go to the layer. Lamp starts there, so a move to the present parent can come
            // up and must succeed too.
            if (target.get() != &object && !target->IsDescendantOf(self))
                EXPECT_TRUE(yard->MoveObject(self, target));
            else
                EXPECT_TRUE(yard->MoveObject(self, Find<CHierarchyObject>(yard, "Stage.Layer")));
        }
        }
        // The check runs after every eighth step, 50 times in all, so that changes and partial
        // reads pile up in between.
        if (step % 8 == 7)
        {
            SCOPED_TRACE(step);
            Frame(yard);
            ExpectFreshTree(std::static_pointer_cast<CHierarchyObject>(yard->GetRoot()), 2e-3f);
        }
    }
}

TEST_F(YardScene, FinalizeLeavesNoObjectDrawableOrHelper)
{
    {
        // The inner block drops yard and door before the counts are read; a pointer still held
        // here would keep its object alive and spoil them.
        const auto yard = LoadYard();
        yard->LoadResources();
        const auto door = Find(yard, "Stage.Layer.Door");
        door->AddHelper(1, CHierarchyObject2D::kBoundingRectangle);
        door->AddHelper(3, CHierarchyObject2D::kGizmo);
        door->SetHelpersState(1, 1); // the rectangle makes its two drawables when shown
        // Nothing ends the flight or withdraws the locale registration before Finalize, so the
        // counts below also show that neither keeps Door alive.
        door->StartFlight(vec2(0, 0), vec2(10, 10), 1.0f, false, 0);
        door->RegisterForLocaleRefresh();
        Frame(yard);
        // Five images and the rectangle's two drawables are counted here, and the remaining eight
        // go with the gizmo.
        EXPECT_EQ(CGfxObject::GetRegistrySize(), liveDrawablesBefore + 5 + 2 + 8);
        yard->Finalize();
    }
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), liveObjectsBefore);
    EXPECT_EQ(CGfxObject::GetRegistrySize(), liveDrawablesBefore);
    // This count is compared with zero, not with a value taken beforehand, so a helper left over
    // from an earlier test in the same process fails here as well.
    EXPECT_EQ(CHelper2D::GetLiveCount(), 0);
    EXPECT_TRUE(DrawnInOrder().empty());
}

TEST_F(YardScene, DestroyedObjectTakesItsDrawablesOutOfTheScene)
{
    const auto yard = LoadYard();
    yard->LoadResources();
    // Screw is Plate's child and must go with it, which is why both names are absent below while
    // the rest keep their order.
    yard->DestroyObject(Find(yard, "Stage.Layer.Door.Plate"));
    Frame(yard);
    std::vector<std::string> owners;
    for (const std::shared_ptr<CGfxObject>& drawn : DrawnInOrder())
        owners.push_back(std::dynamic_pointer_cast<CHierarchyObject>(drawn->GetParent())->GetName());
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(owners, (std::vector<std::string>{"Door", "Knob", "Lamp"}));
}
} // namespace Tarvo::Test
