// The 2D transform: conversions, hit tests, overlap, resizing by a handle,
// and what pivot, size and colour changes do to the object.
#include "Scene2DTestSupport.h"

#include "reflection/ClassField.h"
#include "reflection/Property.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr float kTransformQuarter = 1.5707964f;

// A 2D object that records the property changes it is told about.
class Transform : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        hierarchy = NewHierarchy();
    }
    std::shared_ptr<CTestSprite> Sprite(const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                        const std::string& name = "Sprite")
    {
        return Create<CTestSprite>(hierarchy, name, parent);
    }
    static vec2 Corner(const CHierarchyObject2D& object, int index)
    {
        vec2 corners[4];
        return object.GetGlobalCorners(corners)[index];
    }

    std::shared_ptr<CHierarchy> hierarchy;
};

TEST_F(Transform, ConversionsPlaceThePivot)
{
    const auto sprite = Sprite();
    sprite->SetPivot(vec2(50, 50)); // moves the object; put it back
    sprite->SetPosition(vec2(10, 10));
    sprite->SetScale(vec2(2, 2));
    vec2 out;
    EXPECT_EQ(sprite->LocalToGlobal(out, vec2(0, 0), true), vec2(-90, -90));
    EXPECT_EQ(sprite->GetGlobalPosition(), vec2(10, 10));
    EXPECT_EQ(sprite->LocalToGlobal(out, vec2(0, 0), false), vec2(10, 10));
    EXPECT_TRUE(sprite->GlobalToLocal(out, vec2(-90, -90), true).Equals(vec2(0, 0), 1e-5f));
    EXPECT_TRUE(sprite->GlobalToLocal(out, vec2(10, 10), false).Equals(vec2(0, 0), 1e-5f));
    EXPECT_TRUE(sprite->GlobalToLocalVector(out, vec2(4, -6)).Equals(vec2(2, -3), 1e-5f));

    const auto turned = Sprite(nullptr, "Turned");
    turned->SetRotation(kTransformQuarter);
    EXPECT_TRUE(turned->LocalToGlobal(out, vec2(1, 0), true).Equals(vec2(0, 1), 1e-6f)); // straight down
}

TEST_F(Transform, ParentFrameConversions)
{
    const auto parent = Sprite();
    parent->SetPosition(vec2(100, 0));
    parent->SetRotation(kTransformQuarter);
    parent->SetPivot(vec2(10, 0)); // the parent moves (0, 10) to keep its place: pivot at (100, 10)
    const auto child = Sprite(parent, "Child");
    vec2 out;
    // A point of the parent's pivot frame reaches the screen and comes back.
    child->LocalToParent(out, vec2(5, 0), false);
    EXPECT_TRUE(out.Equals(vec2(100, 15), 1e-4f));
    EXPECT_TRUE(child->ParentToLocal(out, vec2(100, 15), false).Equals(vec2(5, 0), 1e-4f));
    EXPECT_TRUE(child->LocalToParentVector(out, vec2(1, 0)).Equals(vec2(0, 1), 1e-6f));
    EXPECT_TRUE(child->ParentToLocalVector(out, vec2(0, 1)).Equals(vec2(1, 0), 1e-6f));
    // A mirroring scale above does not change the sum of the rotations.
    parent->SetScale(vec2(-1, 1));
    child->SetRotation(0.25f);
    EXPECT_FLOAT_EQ(child->GetGlobalRotation(), kTransformQuarter + 0.25f);
}

// A child kept by its holder outlives its destroyed parent: it follows the
// parent while it lives and stands alone after it, reading nothing of it.
TEST_F(Transform, AChildOutlivingItsParentStandsAlone)
{
    auto parent = Sprite(nullptr, "Parent");
    parent->SetPosition(vec2(100, 50));
    const auto child = Sprite(parent, "Child");
    child->SetPosition(vec2(10, 10));
    EXPECT_EQ(child->GetGlobalPosition(), vec2(110, 60));
    hierarchy->DestroyObject(parent);
    parent.reset();
    child->SetPosition(vec2(20, 30));
    EXPECT_EQ(child->GetGlobalPosition(), vec2(20, 30));
    vec2 out;
    EXPECT_EQ(child->LocalToGlobal(out, vec2(0, 0), false), vec2(20, 30));
    EXPECT_FLOAT_EQ(child->GetGlobalRotation(), 0.0f);
}

TEST_F(Transform, ZeroScaleConvertsToTheOriginAndContainsNothing)
{
    const auto parent = Sprite();
    parent->SetScale(vec2(0, 0));
    const auto child = Sprite(parent, "Child");
    child->SetPivot(vec2(3, 4));
    vec2 out;
    for (const vec2& point : {vec2(0, 0), vec2(50, 50), vec2(-7, 12)})
    {
        EXPECT_EQ(child->GlobalToLocal(out, point, true), vec2(0, 0));
        EXPECT_EQ(child->GlobalToLocal(out, point, false), vec2(-3, -4));
        EXPECT_FALSE(child->IsPointInside(point));
    }
}

TEST_F(Transform, PointInsideIsStrictOnEveryEdge)
{
    const auto sprite = Sprite();
    sprite->SetPosition(vec2(10, 20));
    sprite->SetWidth(30);
    sprite->SetHeight(40);
    const struct
    {
        vec2 point;
        bool inside;
    } cases[] = {{vec2(11, 21), true},  {vec2(10, 30), false}, {vec2(20, 20), false},
                 {vec2(40, 30), false}, {vec2(20, 60), false}, {vec2(39.9f, 59.9f), true}};
    for (const auto& entry : cases)
        EXPECT_EQ(sprite->IsPointInside(entry.point), entry.inside) << entry.point.x << "," << entry.point.y;
}

TEST_F(Transform, OverlapLooksAtCornersOnly)
{
    const auto make = [this](const std::string& name, vec2 position, float width, float height)
    {
        const auto object = Sprite(nullptr, name);
        object->SetPosition(position);
        object->SetWidth(width);
        object->SetHeight(height);
        return object;
    };
    const auto big = make("Big", vec2(0, 0), 100, 100);
    const auto small = make("Small", vec2(10, 10), 20, 20);
    const auto straddling = make("Straddling", vec2(90, 90), 20, 20);
    const auto edge = make("Edge", vec2(0, 0), 10, 10); // shares Big's upper left corner
    const auto across = make("Across", vec2(40, -20), 20, 140);
    const auto along = make("Along", vec2(-20, 40), 140, 20);
    const struct
    {
        std::shared_ptr<CTestSprite> a, b;
        bool all;
        bool overlaps;
    } cases[] = {
        {big, small, true, true},        {big, straddling, true, false}, {big, straddling, false, true},
        {small, big, false, true},       {small, big, true, false},      {big, edge, true, true},
        {across, along, false, false},   {big, nullptr, false, false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.a->OverlapsObject(entry.b, entry.all), entry.overlaps)
            << entry.a->GetName() << " " << (entry.b ? entry.b->GetName() : "-") << " all " << entry.all;
}

TEST_F(Transform, ResizeByHandleKeepsTheOppositeSide)
{
    const struct
    {
        int handle;
        vec2 delta;
        float width, height;
        vec2 position;
    } cases[] = {
        {0, vec2(10, 10), 90, 90, vec2(10, 10)},   {1, vec2(10, 10), 90, 100, vec2(10, 0)},
        {2, vec2(10, 10), 90, 110, vec2(10, 0)},   {3, vec2(10, 10), 100, 110, vec2(0, 0)},
        {4, vec2(10, 10), 110, 110, vec2(0, 0)},   {5, vec2(10, 10), 110, 100, vec2(0, 0)},
        {6, vec2(10, 10), 110, 90, vec2(0, 10)},   {7, vec2(10, 10), 100, 90, vec2(0, 10)},
        {0, vec2(150, 30), 0, 70, vec2(150, 30)},  {8, vec2(10, 10), 100, 100, vec2(0, 0)},
        {-1, vec2(10, 10), 100, 100, vec2(0, 0)},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.handle);
        const auto sprite = Sprite(nullptr, "Handle");
        sprite->ResizeWithAnchor(entry.delta, entry.handle);
        EXPECT_FLOAT_EQ(sprite->GetWidth(), entry.width);
        EXPECT_FLOAT_EQ(sprite->GetHeight(), entry.height);
        EXPECT_TRUE(sprite->GetPosition().Equals(entry.position, 1e-5f));
        hierarchy->DestroyObject(sprite);
    }
    // Turned a quarter: a drag down the screen is a drag along the object's x.
    const auto turned = Sprite(nullptr, "Turned");
    turned->SetRotation(kTransformQuarter);
    const vec2 fixed = Corner(*turned, 0);
    turned->ResizeWithAnchor(vec2(0, 10), 4);
    EXPECT_NEAR(turned->GetWidth(), 110, 1e-4f);
    EXPECT_NEAR(turned->GetHeight(), 100, 1e-4f);
    EXPECT_TRUE(Corner(*turned, 0).Equals(fixed, 1e-4f));
}

TEST_F(Transform, PivotChangesKeepTheContentInPlace)
{
    // Without "Pivot In Center" the position follows the pivot.
    const auto free = Sprite();
    free->SetRotation(0.4f);
    free->SetScale(vec2(1.5f, 2));
    const vec2 before = Corner(*free, 3);
    free->SetPivot(vec2(10, 0));
    EXPECT_TRUE(Corner(*free, 3).Equals(before, 1e-4f));
    free->MovePivotBy(vec2(-4, 7));
    EXPECT_TRUE(Corner(*free, 3).Equals(before, 1e-4f));

    const auto plain = Sprite(nullptr, "Plain");
    plain->SetPivot(vec2(10, 0));
    EXPECT_EQ(plain->GetPosition(), vec2(10, 0));

    // With it, a requested pivot moves the object and the pivot stays centred.
    const auto centred = Sprite(nullptr, "Centred");
    centred->SetHeight(50);
    centred->SetCenterPivot(true);
    EXPECT_EQ(centred->GetPivot(), vec2(50, 25));
    EXPECT_TRUE(Corner(*centred, 0).Equals(vec2(0, 0), 1e-5f));
    const vec2 at = centred->GetPosition();
    centred->SetPivot(vec2(10, 0));
    EXPECT_EQ(centred->GetPivot(), vec2(50, 25));
    EXPECT_TRUE(centred->GetPosition().Equals(at + vec2(-40, -25), 1e-5f));

    // A size change moves a centred pivot with the upper left corner in place.
    const vec2 corner = Corner(*centred, 0);
    centred->SetWidth(200);
    EXPECT_EQ(centred->GetPivot(), vec2(100, 25));
    EXPECT_TRUE(Corner(*centred, 0).Equals(corner, 1e-4f));

    // Without it the size changes nothing else.
    plain->SetWidth(300);
    EXPECT_EQ(plain->GetPivot(), vec2(10, 0));
    EXPECT_EQ(plain->GetPosition(), vec2(10, 0));
}

TEST_F(Transform, LoadedPivotIsWhereLaterPivotChangesStartFrom)
{
    const auto yard = LoadYard();
    const auto door = Find(yard, "Stage.Layer.Door");
    door->SetPivot(vec2(0, 0));
    EXPECT_TRUE(Corner(*door, 0).Equals(vec2(110, 30), 1e-4f));
    EXPECT_TRUE(Corner(*door, 3).Equals(vec2(90, 70), 1e-4f));
}

// The 2D object's own fields as scene files and the editor know them, in
// their order: prefix, group, decimals and step (the field defaults where
// the object sets none), descriptor flags and description; then its event.
TEST_F(Transform, TheObjectsFieldsCarryTheirEditorDetails)
{
    struct Row
    {
        const char* prefix;
        const char* name;
        const char* group;
        int decimals;
        float step;
        uint32_t flags;
        const char* description;
    };
    // A field's own decimals and step until its registrar sets them.
    const int plain = 2;
    const float plainStep = 1.0f;
    const Row rows[] = {
        {"Transformation", "Position", "", 0, 1.0f, 0, "The position of the object relative to its parent."},
        {"Transformation", "Pivot", "", 0, 1.0f, 0,
         "The position of the pivot of the object relative to its upper left corner. Position, rotation and "
         "scale is calculated relative to this point."},
        {"Transformation", "Scale", "", 3, 0.05f, 0,
         "The scale of the object. The dimensions of this object and its children are multiplied by these "
         "values, X and Y for Width and Height respectively."},
        {"Transformation", "Rotation", "", 2, 0.01f, kFieldAngle,
         "The rotation angle of this object in degrees, relative to the parent."},
        {"", "Width", "|General|Graphics", 0, 1.0f, 0, "Width of the object in pixels."},
        {"", "Height", "|General|Graphics", 0, 1.0f, 0, "Height of the object in pixels."},
        {"", "Color", "Graphics", plain, plainStep, 0,
         "The color of the object expressed in RGBA. Select the color value from the pallete or edit the "
         "primaries directly."},
        {"", "Force Color", "Graphics", plain, plainStep, kFieldFlagBit,
         "Select this flag to enforce color value of this object and it's children. It must be enabled to "
         "allow fading the visibility on alpha channel."},
        {"", "Pivot In Center", "", plain, plainStep, kFieldFlagBit,
         "Automatically place and keep the pivot in the center of the object."},
    };
    const std::shared_ptr<CClassTypeInfo> type = CHierarchyObject2D::GetStaticTypeInfo();
    const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
    ASSERT_EQ(own.size(), std::size(rows));
    for (size_t i = 0; i < own.size(); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const CClassField& field = *own[i];
        EXPECT_EQ(field.GetName(), row.name);
        EXPECT_EQ(field.GetPrefix(), row.prefix);
        EXPECT_EQ(field.GetGroup(), row.group);
        EXPECT_EQ(int(field.GetPrecision()), row.decimals);
        EXPECT_FLOAT_EQ(field.GetStep(), row.step);
        EXPECT_EQ(field.GetFlags(), row.flags);
        EXPECT_EQ(field.GetDescription(), row.description);
    }
    EXPECT_EQ(type->GetBaseClass()->GetName(), "CVisibleObject");
    EXPECT_NE(type->FindTriggerDef("OnFlightFinished"), nullptr);
}

TEST_F(Transform, EditsThroughThePropertySystemReact)
{
    const auto sprite = Sprite();
    const auto child = Sprite(sprite, "Child");
    sprite->SetEnforceColor(true);
    child->GetGlobalColor();
    const std::shared_ptr<IProperty> colour = sprite->FindProperty("Color", std::string());
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->SetValue(color(0, 0, 1, 1)));
    EXPECT_EQ(child->GetGlobalColor(), color(0, 0, 1, 1));
    const std::shared_ptr<IProperty> position = sprite->FindProperty("Position", "Transformation");
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->SetValue(vec2(8, 9)));
    EXPECT_EQ(child->GetGlobalPosition(), vec2(8, 9));
}

TEST_F(Transform, SettingTheSameValueNotifiesOnceButMarksStaleEachTime)
{
    const auto sprite = Sprite();
    sprite->SetPosition(vec2(5, 5));
    sprite->GetGlobalTransform();
    ASSERT_FALSE(sprite->IsWorldStale());
    sprite->SetPosition(vec2(5, 5));
    EXPECT_TRUE(sprite->IsWorldStale());
    sprite->SetEnforceColor(true);
    sprite->SetEnforceColor(true);
    sprite->SetCenterPivot(false);
    EXPECT_EQ(sprite->changed, (std::vector<std::string>{"Position", "Force Color"}));
}

// A field written through the property system (behind the setters) is told
// to the object's overrides and reacts by its name as the setter's store
// does: the matrix, global position and colour of the object and of its
// child come out the same to the bit, and so do its members.
TEST_F(Transform, AFieldWrittenBehindTheSettersReactsAsItsSetterDoes)
{
    struct SCase
    {
        const char* field;
        const char* group;
        std::function<bool(IProperty&)> write;
        std::function<void(CHierarchyObject2D&)> set;
    };
    const std::vector<SCase> cases = {
        {"Position", "Transformation", [](IProperty& p) { return p.SetValue(vec2(7.5f, -3.25f)); },
         [](CHierarchyObject2D& o) { o.SetPosition(vec2(7.5f, -3.25f)); }},
        {"Rotation", "Transformation", [](IProperty& p) { return p.SetValue(0.75f); },
         [](CHierarchyObject2D& o) { o.SetRotation(0.75f); }},
        {"Scale", "Transformation", [](IProperty& p) { return p.SetValue(vec2(2.0f, -0.5f)); },
         [](CHierarchyObject2D& o) { o.SetScale(vec2(2.0f, -0.5f)); }},
        {"Pivot", "Transformation", [](IProperty& p) { return p.SetValue(vec2(12.0f, 4.0f)); },
         [](CHierarchyObject2D& o) { o.SetPivot(vec2(12.0f, 4.0f)); }},
        {"Width", "", [](IProperty& p) { return p.SetValue(36.0f); },
         [](CHierarchyObject2D& o) { o.SetWidth(36.0f); }},
        {"Color", "", [](IProperty& p) { return p.SetValue(color(0.5f, 0.25f, 1.0f, 0.75f)); },
         [](CHierarchyObject2D& o) { o.SetColor(color(0.5f, 0.25f, 1.0f, 0.75f)); }},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.field);
        // Alike but for the way the field is changed; centred pivots, so
        // that a size change moves the pivot too, and forced colours.
        std::shared_ptr<CTestSprite> pair[2];
        std::shared_ptr<CTestSprite> children[2];
        for (int k = 0; k < 2; ++k)
        {
            pair[k] = Sprite(nullptr, "Edited" + std::to_string(i) + (k ? "b" : "a"));
            children[k] = Sprite(pair[k], "Child");
            pair[k]->SetPosition(vec2(20.0f, 10.0f));
            pair[k]->SetRotation(0.25f);
            pair[k]->SetCenterPivot(true);
            pair[k]->SetEnforceColor(true);
            children[k]->SetPosition(vec2(3.0f, 5.0f));
            // Every cache built: the reaction has to mark them.
            children[k]->GetGlobalTransform();
            children[k]->GetGlobalPosition();
            children[k]->GetGlobalColor();
            pair[k]->changed.clear();
        }
        const std::shared_ptr<IProperty> property = pair[0]->FindProperty(c.field, c.group);
        ASSERT_NE(property, nullptr);
        ASSERT_TRUE(c.write(*property));
        c.set(*pair[1]);
        ASSERT_FALSE(pair[0]->changed.empty());
        EXPECT_EQ(pair[0]->changed.front(), c.field) << "the override is told";
        EXPECT_EQ(pair[0]->changed, pair[1]->changed);
        for (int k = 0; k < 2; ++k)
            children[k]->Update(0.0f);
        const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        EXPECT_TRUE(same(pair[0]->GetPosition(), pair[1]->GetPosition()));
        EXPECT_TRUE(same(pair[0]->GetPivot(), pair[1]->GetPivot()));
        EXPECT_TRUE(same(pair[0]->GetGlobalTransform(), pair[1]->GetGlobalTransform()));
        EXPECT_TRUE(same(children[0]->GetGlobalTransform(), children[1]->GetGlobalTransform()));
        EXPECT_TRUE(same(children[0]->GetGlobalPosition(), children[1]->GetGlobalPosition()));
        EXPECT_TRUE(same(children[0]->GetGlobalColor(), children[1]->GetGlobalColor()));
    }
}

// The members of a 2D object as the world matrix's chain reads them.
struct SPlacement
{
    vec2 pivot;
    vec2 scale;
    float rotation;
    vec2 position;
};

matrix4 ChainTranslation(const vec2& v)
{
    matrix4 m;
    m.SetTranslation(vec3(v.x, v.y, 0.0f));
    return m;
}

// T(-pivot) x S(scale) x R(rotation) x T(position + parent pivot) x parent
// world, each step a full 4x4 product.
matrix4 WorldByChain(const CHierarchyObject2D& object, const matrix4& parentWorld, const vec2& parentPivot)
{
    matrix4 scale;
    scale.SetScale(vec3(object.GetScale().x, object.GetScale().y, 1.0f));
    matrix4 rotation;
    rotation.SetRotationZ(object.GetRotation());
    return ChainTranslation(-object.GetPivot()) * scale * rotation *
           ChainTranslation(object.GetPosition() + parentPivot) * parentWorld;
}

TEST_F(Transform, TheWorldMatrixIsTheFullChainsToTheBit)
{
    // Zeros of both signs, negative scales, turned and unturned objects.
    const std::vector<std::pair<SPlacement, SPlacement>> cases = {
        {{{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, 0.0f}}},
        {{{10.0f, 4.0f}, {2.0f, 2.0f}, 0.0f, {100.0f, 50.0f}}, {{3.0f, -2.5f}, {1.5f, -0.75f}, 0.0f, {12.25f, -7.0f}}},
        {{{10.0f, 4.0f}, {2.0f, 0.5f}, 0.5f, {100.0f, 50.0f}}, {{3.0f, -2.5f}, {1.5f, 0.75f}, 0.3f, {12.25f, -7.0f}}},
        {{{-0.0f, 0.0f}, {-1.0f, 1.0f}, -0.0f, {-0.0f, -0.0f}}, {{0.0f, -0.0f}, {1.0f, -1.0f}, -0.0f, {-0.0f, 0.0f}}},
        {{{0.5f, 0.25f}, {3.0f, 3.0f}, -2.0f, {-40.0f, 0.0f}}, {{-0.0f, 8.0f}, {0.1f, 7.0f}, 1.25f, {0.0f, -0.0f}}},
        {{{1.0e6f, -3.0e5f}, {1.0e-3f, 4.0e3f}, 3.0f, {7.0e4f, -1.0e-5f}},
         {{-2.0e4f, 1.0e-4f}, {-3.0e2f, 1.0e-2f}, -0.75f, {5.0e5f, 6.0e-6f}}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto parent = Sprite(nullptr, "Parent" + std::to_string(i));
        const auto child = Sprite(parent, "Child");
        const auto place = [](CHierarchyObject2D& object, const SPlacement& placement)
        {
            object.SetPivot(placement.pivot);
            object.SetScale(placement.scale);
            object.SetRotation(placement.rotation);
            object.SetPosition(placement.position);
        };
        place(*parent, cases[i].first);
        place(*child, cases[i].second);
        const matrix4 parentWorld = WorldByChain(*parent, matrix4(), vec2());
        const matrix4 expected = WorldByChain(*child, parentWorld, parent->GetPivot());
        const matrix4& world = child->GetGlobalTransform();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(std::bit_cast<uint32_t>(world.m[r][c]), std::bit_cast<uint32_t>(expected.m[r][c]))
                    << "[" << r << "][" << c << "] " << world.m[r][c] << " against " << expected.m[r][c];
        // Rebuilt in the frame's update after a move, from the parent's cache.
        child->SetPosition(child->GetPosition() + vec2(0.5f, -0.25f));
        child->Update(0.0f);
        const matrix4 moved = WorldByChain(*child, parentWorld, parent->GetPivot());
        EXPECT_EQ(std::memcmp(&child->GetGlobalTransform(), &moved, sizeof moved), 0);
    }
}

TEST_F(Transform, AMoveOrTurnReachesEvery2DObjectBelowThroughPlainObjects)
{
    // Top > (A leaf, B > B1 > B2, a plain object > C > C1): each move or turn
    // of the top, read after the others were read, reaches all of them.
    const auto top = Sprite(nullptr, "Top");
    const auto leaf = Sprite(top, "A");
    const auto b = Sprite(top, "B");
    const auto b1 = Sprite(b, "B1");
    const auto b2 = Sprite(b1, "B2");
    const auto plain = hierarchy->CreateObject("Plain", "CHierarchyObject", top);
    ASSERT_TRUE(plain);
    const auto c = Sprite(plain, "C");
    const auto c1 = Sprite(c, "C1");
    const std::vector<std::shared_ptr<CTestSprite>> below = {leaf, b, b1, b2, c, c1};
    for (size_t i = 0; i < below.size(); ++i)
        below[i]->SetPosition(vec2(float(i + 1), 0.0f));
    const auto reached = [&](const vec2& origin, float turn)
    {
        // Each object's offset from the top is the sum of the positions on
        // its chain; a quarter turn of the top maps (x, 0) to (0, x).
        const float sums[] = {1.0f, 2.0f, 5.0f, 9.0f, 5.0f, 11.0f};
        for (size_t i = 0; i < below.size(); ++i)
        {
            SCOPED_TRACE(below[i]->GetName());
            const vec2 expected = turn == 0.0f ? origin + vec2(sums[i], 0.0f) : origin + vec2(0.0f, sums[i]);
            EXPECT_TRUE(below[i]->GetGlobalPosition().Equals(expected, 1e-4f))
                << below[i]->GetGlobalPosition().x << ", " << below[i]->GetGlobalPosition().y;
            EXPECT_NEAR(below[i]->GetGlobalRotation(), turn, 1e-6f);
        }
    };
    reached(vec2(0.0f, 0.0f), 0.0f);
    top->SetPosition(vec2(100.0f, 50.0f));
    reached(vec2(100.0f, 50.0f), 0.0f);
    top->MoveByGlobalOffset(vec2(-10.0f, 5.0f));
    reached(vec2(90.0f, 55.0f), 0.0f);
    top->SetRotation(kTransformQuarter);
    reached(vec2(90.0f, 55.0f), kTransformQuarter);
    top->SetGlobalRotation(0.0f);
    reached(vec2(90.0f, 55.0f), 0.0f);
    top->SetGlobalPosition(vec2(7.0f, 8.0f));
    reached(vec2(7.0f, 8.0f), 0.0f);
}

TEST_F(Transform, AMoveAloneKeepsTheWorldMatrixTheFullChainsToTheBit)
{
    // Between moves of the child (which form only the translation anew) each
    // other input of its matrix changes in turn; after every step its matrix
    // and its own child's are the full chains' to the bit.
    const auto first = Sprite(nullptr, "First");
    const auto second = Sprite(nullptr, "Second");
    first->SetPosition(vec2(30.0f, -12.5f));
    first->SetRotation(0.4f);
    first->SetScale(vec2(1.5f, -0.5f));
    second->SetPivot(vec2(7.0f, 3.0f));
    const auto child = Sprite(first, "Child");
    child->SetPivot(vec2(-0.0f, 2.5f));
    const auto grandchild = Sprite(child, "Grandchild");
    grandchild->SetPosition(vec2(1.0f, 1.0f));
    const std::vector<std::function<void()>> steps = {
        [&] { child->SetPosition(vec2(0.1f, 0.2f)); },
        [&] { child->SetPosition(vec2(-0.0f, 1.0e7f)); },
        [&] { child->MoveByGlobalOffset(vec2(0.015625f, -3.0f)); },
        [&] { child->SetRotation(-1.25f); },
        [&] { child->SetPosition(vec2(5.0f, 5.0f)); },
        [&] { child->SetScale(vec2(-2.0f, 0.25f)); },
        [&] { child->SetPosition(vec2(6.0f, 5.0f)); },
        [&] { child->SetPivot(vec2(4.0f, -4.0f)); },
        [&] { child->SetPosition(vec2(6.0f, 7.0f)); },
        [&] { first->SetPosition(vec2(31.0f, -12.5f)); },
        [&] { child->SetPosition(vec2(6.5f, 7.0f)); },
        [&] { first->SetRotation(-0.0f); },
        [&] { child->SetPosition(vec2(6.5f, 7.5f)); },
        [&] { first->SetPivot(vec2(2.0f, 9.0f)); },
        [&] { child->SetPosition(vec2(1.0e-6f, 7.5f)); },
        [&] { ASSERT_TRUE(hierarchy->MoveObject(child, second, false)); },
        [&] { child->SetPosition(vec2(-8.0f, 0.5f)); },
        [&] { second->SetScale(vec2(3.0f, 3.0f)); },
        [&] { child->SetPosition(vec2(-8.0f, 0.75f)); },
        [&] { child->SetRotation(0.0f); },
        [&] { child->SetPosition(vec2(-9.0f, 0.75f)); },
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        steps[i]();
        ASSERT_EQ(child->GetParentObject().get(), i < 15 ? static_cast<CHierarchyObject*>(first.get())
                                                         : static_cast<CHierarchyObject*>(second.get()));
        const auto& parent = static_cast<const CHierarchyObject2D&>(*child->GetParentObject());
        const matrix4 parentWorld = WorldByChain(parent, matrix4(), vec2());
        const matrix4 expected = WorldByChain(*child, parentWorld, parent.GetPivot());
        const matrix4 below = WorldByChain(*grandchild, expected, child->GetPivot());
        // Read in the frame's update (the usual rebuild) and through the getter.
        child->Update(0.0f);
        EXPECT_EQ(std::memcmp(&child->GetGlobalTransform(), &expected, sizeof expected), 0);
        EXPECT_EQ(std::memcmp(&grandchild->GetGlobalTransform(), &below, sizeof below), 0);
    }
}

} // namespace
} // namespace Tarvo::Test
