// The 2D object's transform, caches, conversions, hit tests, reflected fields
// and property-change reactions. Graphics, draw order, the per-frame update and
// the lifecycle are in HierarchyObject2DGfx.cpp; helpers and flights in
// HierarchyObject2DHelpers.cpp.
#include "scene2d/HierarchyObject2D.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/BaseScene2D.h"

#include <atomic>
#include <bit>
#include <cfloat>
#include <cstring>

namespace Tarvo
{
namespace
{
const vec2 kZero2{0.0f, 0.0f};

using MatrixRow = float __attribute__((vector_size(16)));

// Row i of a x b, with b's rows in four lanes: each entry is formed by the
// products and sums of matrix4::operator* in the same order (from +0, k = 0
// to 3, no fused steps), so it is that product's to the bit.
MatrixRow MultiplyRow(const float (&a)[4], const MatrixRow (&rows)[4])
{
    MatrixRow sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
        sum = sum + a[k] * rows[k];
    return sum;
}

// a x b, a row of the result at a time.
matrix4 MultiplyByRows(const matrix4& a, const matrix4& b)
{
    MatrixRow rows[4];
    std::memcpy(rows, b.m, sizeof rows);
    matrix4 result;
    for (int i = 0; i < 4; ++i)
    {
        const MatrixRow sum = MultiplyRow(a.m[i], rows);
        std::memcpy(result.m[i], &sum, sizeof sum);
    }
    return result;
}

// Tells the world matrices apart: each build takes a new one.
std::atomic<uint64_t> g_worldStamps{0};

bool SameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
const matrix4 kIdentity;
constexpr float kEpsilon = FLT_EPSILON; // 2^-23

vec2 ToVec2(const vec3& v)
{
    return vec2(v.x, v.y);
}

vec2 PointThrough(const vec2& in, const matrix4& m)
{
    vec3 out;
    return ToVec2(TransformPoint(out, vec3(in.x, in.y, 0.0f), m));
}

vec2 VectorThrough(const vec2& in, const matrix4& m)
{
    vec3 out;
    return ToVec2(TransformVector(out, vec3(in.x, in.y, 0.0f), m));
}

matrix4 Inverted(const matrix4& m)
{
    matrix4 inverse;
    inverse.Inverse(nullptr, m);
    return inverse;
}

CHierarchyObject2D* As2D(CHierarchyObject* object)
{
    return object->AsObject2D();
}

// The nearest CBaseScene2D above the object (not the object itself).
std::shared_ptr<CBaseScene2D> SceneAbove(const CHierarchyObject& object)
{
    const std::shared_ptr<CClassTypeInfo>& sceneType = CBaseScene2D::GetStaticTypeInfo();
    std::shared_ptr<CHierarchyObject> ancestor = object.GetParentObject();
    for (int depth = 0; ancestor && depth <= kMaxHierarchyDepth; ++depth)
    {
        if (ancestor->IsKindOf(sceneType))
            return std::static_pointer_cast<CBaseScene2D>(ancestor);
        ancestor = ancestor->GetParentObject();
    }
    return nullptr;
}
} // namespace

CStaticFieldRef CHierarchyObject2D::s_positionField;
CStaticFieldRef CHierarchyObject2D::s_pivotField;
CStaticFieldRef CHierarchyObject2D::s_scaleField;
CStaticFieldRef CHierarchyObject2D::s_rotationField;
CStaticFieldRef CHierarchyObject2D::s_widthField;
CStaticFieldRef CHierarchyObject2D::s_heightField;
CStaticFieldRef CHierarchyObject2D::s_colorField;
CStaticFieldRef CHierarchyObject2D::s_forceColorField;
CStaticFieldRef CHierarchyObject2D::s_pivotInCenterField;
std::weak_ptr<CTriggerDef> CHierarchyObject2D::s_onFlightFinished;

TARVO_IMPLEMENT_CLASS(CHierarchyObject2D, kClassHiddenInLists)

bool CHierarchyObject2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const auto field = [&type](CStaticFieldRef& handle, const std::shared_ptr<CClassField>& made,
                               const char* description)
    {
        const std::shared_ptr<CClassField>& added = type->AddField(made);
        SetFieldDescription(added, description);
        SetStaticFieldRef(handle, added);
        return added;
    };
    const auto numeric = [](const std::shared_ptr<CClassField>& added, uint8_t decimals, float step)
    {
        SetFieldPrecision(added, decimals);
        SetFieldStep(added, step);
    };

    numeric(field(s_positionField, CreateClassField("Transformation", "Position", &CHierarchyObject2D::m_position),
                  "The position of the object relative to its parent."),
            0, 1.0f);
    numeric(field(s_pivotField, CreateClassField("Transformation", "Pivot", &CHierarchyObject2D::m_pivot),
                  "The position of the pivot of the object relative to its upper left corner. Position, rotation "
                  "and scale is calculated relative to this point."),
            0, 1.0f);
    numeric(field(s_scaleField, CreateClassField("Transformation", "Scale", &CHierarchyObject2D::m_scale),
                  "The scale of the object. The dimensions of this object and its children are multiplied by "
                  "these values, X and Y for Width and Height respectively."),
            3, 0.05f);
    const std::shared_ptr<CClassField> rotation =
        field(s_rotationField, CreateClassField("Transformation", "Rotation", &CHierarchyObject2D::m_rotation),
              "The rotation angle of this object in degrees, relative to the parent.");
    numeric(rotation, 2, 0.01f);
    ApplyFieldFlags(rotation, 2);

    SetDefaultFieldGroup("|General|Graphics");
    numeric(field(s_widthField, CreateClassField("", "Width", &CHierarchyObject2D::m_width),
                  "Width of the object in pixels."),
            0, 1.0f);
    numeric(field(s_heightField, CreateClassField("", "Height", &CHierarchyObject2D::m_height),
                  "Height of the object in pixels."),
            0, 1.0f);
    SetDefaultFieldGroup("");

    SetFieldGroup(field(s_colorField, CreateClassField("", "Color", &CHierarchyObject2D::m_color),
                        "The color of the object expressed in RGBA. Select the color value from the pallete or "
                        "edit the primaries directly."),
                  "Graphics");
    SetFieldGroup(field(s_forceColorField,
                        CreateClassFlagField("", "Force Color", &CHierarchyObject2D::m_objectFlags, kForceColorFlag),
                        "Select this flag to enforce color value of this object and it's children. It must be "
                        "enabled to allow fading the visibility on alpha channel."),
                  "Graphics");
    field(s_pivotInCenterField,
          CreateClassFlagField("", "Pivot In Center", &CHierarchyObject2D::m_objectFlags, kPivotInCenterFlag),
          "Automatically place and keep the pivot in the center of the object.");

    s_onFlightFinished = type->AddTrigger(CreateTriggerDef<void()>("OnFlightFinished"));
    return true;
}

std::shared_ptr<CHierarchyObject2D> CHierarchyObject2D::GetSelf() const
{
    return std::static_pointer_cast<CHierarchyObject2D>(CRttiClass::GetSelf());
}

// ---- Stores

namespace
{
// Writes the value and tells the object about the field, unless every
// component is equal already.
template <class T>
void Store(CHierarchyObject& object, T& member, const T& value, const CStaticFieldRef& field)
{
    if (value == member)
        return;
    member = value;
    object.PropertyChanged(field.GetHeld());
}
} // namespace

void CHierarchyObject2D::_SetPosition(const vec2& value)
{
    Store(*this, m_position, value, s_positionField);
}

void CHierarchyObject2D::_SetPivot(const vec2& value)
{
    Store(*this, m_pivot, value, s_pivotField);
}

void CHierarchyObject2D::_SetRotation(float value)
{
    Store(*this, m_rotation, value, s_rotationField);
}

void CHierarchyObject2D::_SetScale(const vec2& value)
{
    Store(*this, m_scale, value, s_scaleField);
}

void CHierarchyObject2D::_SetWidth(float value)
{
    Store(*this, m_width, value, s_widthField);
}

void CHierarchyObject2D::_SetHeight(float value)
{
    Store(*this, m_height, value, s_heightField);
}

void CHierarchyObject2D::_SetColor(const color& value)
{
    Store(*this, m_color, value, s_colorField);
}

// ---- Setters and moves

void CHierarchyObject2D::SetPosition(const vec2& position)
{
    _SetPosition(position);
    InvalidateGlobalTransform();
}

void CHierarchyObject2D::SetPivot(const vec2& pivot)
{
    _SetPivot(pivot);
}

void CHierarchyObject2D::SetRotation(float rotation)
{
    _SetRotation(rotation);
    InvalidateGlobalTransform();
}

void CHierarchyObject2D::SetScale(const vec2& scale)
{
    _SetScale(scale);
    InvalidateGlobalTransform();
}

void CHierarchyObject2D::SetHeight(float height)
{
    _SetHeight(height);
}

void CHierarchyObject2D::SetWidth(float width)
{
    _SetWidth(width);
}

void CHierarchyObject2D::SetCenterPivot(bool on)
{
    if (on == IsCenterPivot())
        return;
    SetObjectFlags(on ? (m_objectFlags | kPivotInCenterFlag) : (m_objectFlags & ~kPivotInCenterFlag));
    PropertyChanged(s_pivotInCenterField.Get());
}

void CHierarchyObject2D::MoveBy(const vec2& offset)
{
    SetPosition(GetPosition() + offset);
}

void CHierarchyObject2D::RotateBy(float angle)
{
    SetRotation(GetRotation() + angle);
}

void CHierarchyObject2D::MovePivotBy(const vec2& offset)
{
    SetPivot(GetPivot() + offset);
}

void CHierarchyObject2D::MoveByGlobalOffset(const vec2& offset)
{
    vec2 local;
    ParentToLocalVector(local, offset);
    _SetPosition(m_position + local);
    InvalidateGlobalTransform();
}

void CHierarchyObject2D::RotateByGlobalAngle(float angle)
{
    _SetRotation(m_rotation + angle);
    InvalidateGlobalTransform();
}

void CHierarchyObject2D::SetGlobalPosition(const vec2& position)
{
    MoveByGlobalOffset(position - GetGlobalPosition());
}

void CHierarchyObject2D::SetGlobalRotation(float rotation)
{
    RotateByGlobalAngle(rotation - GetGlobalRotation());
}

void CHierarchyObject2D::MovePivotByGlobalOffset(const vec2& offset)
{
    if (IsCenterPivot())
    {
        MoveByGlobalOffset(offset);
        return;
    }
    vec2 local;
    GlobalToLocalVector(local, offset);
    SetPivot(m_pivot + local);
}

// ---- Parent values

std::shared_ptr<CHierarchyObject2D> CHierarchyObject2D::FindParent2D() const
{
    std::shared_ptr<CHierarchyObject> ancestor = GetParentObject();
    for (int depth = 0; ancestor && depth <= kMaxHierarchyDepth; ++depth)
    {
        if (CHierarchyObject2D* const object = As2D(ancestor.get()))
            return std::shared_ptr<CHierarchyObject2D>(ancestor, object);
        ancestor = ancestor->GetParentObject();
    }
    return nullptr;
}

std::shared_ptr<CBaseScene2D> CHierarchyObject2D::FindParentScene(const CHierarchyObject& object)
{
    return SceneAbove(object);
}

const matrix4& CHierarchyObject2D::GetParentTransform() const
{
    if (const CHierarchyObject2D* const parent = LiveParent2D())
        return parent->GetGlobalTransform();
    if (const std::shared_ptr<CBaseScene2D> scene = SceneAbove(*this))
        return scene->GetGlobalTransform();
    return kIdentity;
}

const vec2& CHierarchyObject2D::GetParentGlobalPosition() const
{
    if (const CHierarchyObject2D* const parent = LiveParent2D())
        return parent->GetGlobalPosition();
    if (const std::shared_ptr<CBaseScene2D> scene = SceneAbove(*this))
    {
        const matrix4& world = scene->GetGlobalTransform();
        m_sceneOrigin = vec2(world.m[3][0], world.m[3][1]);
        return m_sceneOrigin;
    }
    return kZero2;
}

float CHierarchyObject2D::GetParentGlobalRotation() const
{
    const CHierarchyObject2D* const parent = LiveParent2D();
    return parent ? parent->GetGlobalRotation() : 0.0f;
}

color& CHierarchyObject2D::GetParentGlobalColor(color& out) const
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_parent2D.lock();
    out = parent ? parent->GetInheritedColor() : color(1.0f, 1.0f, 1.0f, 1.0f);
    return out;
}

const vec2& CHierarchyObject2D::GetParentPivot() const
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_parent2D.lock();
    return parent ? parent->GetPivot() : kZero2;
}

const vec2& CHierarchyObject2D::GetParentPosition() const
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_parent2D.lock();
    return parent ? parent->GetPosition() : kZero2;
}

float CHierarchyObject2D::GetParentRotation() const
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_parent2D.lock();
    return parent ? parent->GetRotation() : 0.0f;
}

vec2& CHierarchyObject2D::GetParentScale(vec2& out) const
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_parent2D.lock();
    out = parent ? parent->GetScale() : vec2(1.0f, 1.0f);
    return out;
}

// ---- Global values

const matrix4& CHierarchyObject2D::GetGlobalTransform() const
{
    if (m_staleWorld)
        RebuildGlobalTransform();
    return m_world;
}

void CHierarchyObject2D::RebuildGlobalTransform() const
{
    // T(-pivot) x S(scale) x R(rotation) x T(position + parent pivot), written
    // out: the same products and sums the 4x4 chain forms (the others are
    // with exact zeros and ones), so the result is the chain's to the bit.
    // An unturned object (the usual case) needs no trigonometry: cos 0 is 1
    // and sin of a zero is that zero, sign included.
    const bool turned = m_rotation != 0.0f;
    const float c = turned ? Cos(m_rotation) : 1.0f;
    const float s = turned ? Sin(m_rotation) : m_rotation;
    const float a = -m_pivot.x * m_scale.x;
    const float b = -m_pivot.y * m_scale.y;
    const CHierarchyObject2D* const parent = LiveParent2D();
    const vec2 place = m_position + (parent ? parent->GetPivot() : kZero2);
    // The last row of the local matrix, the one the translation enters.
    const float last[4] = {a * c + b * -s + place.x, a * s + b * c + place.y, 0.0f, 1.0f};
    const auto local = [&]
    {
        return matrix4(m_scale.x * c, m_scale.x * s, 0.0f, 0.0f, m_scale.y * -s, m_scale.y * c, 0.0f, 0.0f, 0.0f,
                       0.0f, 1.0f, 0.0f, last[0], last[1], last[2], last[3]);
    };
    if (!parent)
    {
        m_world = MultiplyByRows(local(), GetParentTransform());
        m_worldParent = nullptr;
        m_worldParentStamp = 0;
    }
    else
    {
        const matrix4& above = parent->GetGlobalTransform();
        // The first three rows of the product depend on the scale, the
        // rotation and the parent's matrix alone: when none of them changed
        // since the last build (the parent's matrix is the one it stamped
        // then), only the last row is formed again, as the whole product
        // forms it.
        if (m_worldParent == parent && m_worldParentStamp == parent->m_worldStamp &&
            SameBits(m_worldRotation, m_rotation) && SameBits(m_worldScale.x, m_scale.x) &&
            SameBits(m_worldScale.y, m_scale.y))
        {
            MatrixRow rows[4];
            std::memcpy(rows, above.m, sizeof rows);
            const MatrixRow row = MultiplyRow(last, rows);
            std::memcpy(m_world.m[3], &row, sizeof row);
        }
        else
        {
            m_world = MultiplyByRows(local(), above);
            m_worldParent = parent;
            m_worldParentStamp = parent->m_worldStamp;
            m_worldRotation = m_rotation;
            m_worldScale = m_scale;
        }
    }
    m_worldStamp = g_worldStamps.fetch_add(1, std::memory_order_relaxed) + 1;
    m_staleWorld = false;
    const_cast<CHierarchyObject2D*>(this)->UpdateHelpers();
}

const vec2& CHierarchyObject2D::GetGlobalPosition() const
{
    if (m_stalePosition)
        RebuildGlobalPosition();
    return m_globalPosition;
}

void CHierarchyObject2D::RebuildGlobalPosition() const
{
    const vec2 origin = GetParentGlobalPosition();
    m_globalPosition = origin + VectorThrough(m_position, GetParentTransform());
    m_stalePosition = false;
}

float CHierarchyObject2D::GetGlobalRotation() const
{
    if (m_staleRotation)
        RebuildGlobalRotation();
    return m_globalRotation;
}

void CHierarchyObject2D::RebuildGlobalRotation() const
{
    m_globalRotation = GetParentGlobalRotation() + m_rotation;
    m_staleRotation = false;
}

const color& CHierarchyObject2D::GetGlobalColor() const
{
    if (m_staleColor)
        RebuildGlobalColor();
    return m_globalColor;
}

void CHierarchyObject2D::RebuildGlobalColor() const
{
    color inherited;
    GetParentGlobalColor(inherited);
    m_globalColor = inherited * m_color;
    m_staleColor = false;
    const_cast<CHierarchyObject2D*>(this)->ApplyColorToGfx();
}

color CHierarchyObject2D::GetInheritedColor() const
{
    // The chain from this object up, then multiplied from the top down, so the
    // result rounds as the recursive definition does.
    std::vector<const CHierarchyObject2D*> chain;
    std::shared_ptr<CHierarchyObject2D> hold;
    for (const CHierarchyObject2D* object = this; object && chain.size() <= size_t(kMaxHierarchyDepth);)
    {
        chain.push_back(object);
        hold = object->m_parent2D.lock();
        object = hold.get();
    }
    // Everything in the chain is held by its parent (the tree owns it).
    color result(1.0f, 1.0f, 1.0f, 1.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->IsEnforceColor())
            result = result * (*it)->m_color;
    return result;
}

// ---- Conversions

vec2& CHierarchyObject2D::LocalToGlobal(vec2& out, const vec2& in, bool fromCorner) const
{
    out = PointThrough(fromCorner ? in : in + m_pivot, GetGlobalTransform());
    return out;
}

vec2& CHierarchyObject2D::LocalToGlobalVector(vec2& out, const vec2& in) const
{
    out = VectorThrough(in, GetGlobalTransform());
    return out;
}

vec2& CHierarchyObject2D::GlobalToLocal(vec2& out, const vec2& in, bool fromCorner) const
{
    const vec2 local = PointThrough(in, Inverted(GetGlobalTransform()));
    out = fromCorner ? local : local - m_pivot;
    return out;
}

vec2& CHierarchyObject2D::GlobalToLocalVector(vec2& out, const vec2& in) const
{
    out = VectorThrough(in, Inverted(GetGlobalTransform()));
    return out;
}

vec2& CHierarchyObject2D::LocalToParent(vec2& out, const vec2& in, bool fromCorner) const
{
    out = PointThrough(fromCorner ? in : in + GetParentPivot(), GetParentTransform());
    return out;
}

vec2& CHierarchyObject2D::LocalToParentVector(vec2& out, const vec2& in) const
{
    out = VectorThrough(in, GetParentTransform());
    return out;
}

vec2& CHierarchyObject2D::ParentToLocal(vec2& out, const vec2& in, bool fromCorner) const
{
    const vec2 local = PointThrough(in, Inverted(GetParentTransform()));
    out = fromCorner ? local : local - GetParentPivot();
    return out;
}

vec2& CHierarchyObject2D::ParentToLocalVector(vec2& out, const vec2& in) const
{
    out = VectorThrough(in, Inverted(GetParentTransform()));
    return out;
}

// ---- Resizing

void CHierarchyObject2D::ResizeWithAnchor(vec2 globalDelta, int handle)
{
    if (handle < 0 || handle > 7)
        return;
    vec2 d;
    GlobalToLocalVector(d, globalDelta);
    // Per handle: how width and height change (-1 shrinks by the delta, +1
    // grows, 0 keeps) and whether the object moves along x and y.
    struct SHandle
    {
        int width, height;
        bool moveX, moveY;
    };
    static constexpr SHandle kHandles[8] = {
        {-1, -1, true, true},   {-1, 0, true, false}, {-1, 1, true, false}, {0, 1, false, false},
        {1, 1, false, false},   {1, 0, false, false}, {1, -1, false, true}, {0, -1, false, true},
    };
    const SHandle& h = kHandles[handle];
    const auto clamp = [](float size) { return size < kEpsilon ? 0.0f : size; };
    if (h.width != 0)
        _SetWidth(clamp(m_width + float(h.width) * d.x));
    if (h.height != 0)
        _SetHeight(clamp(m_height + float(h.height) * d.y));
    const vec2 move(h.moveX ? d.x : 0.0f, h.moveY ? d.y : 0.0f);
    if (std::fabs(move.x) > kEpsilon || std::fabs(move.y) > kEpsilon)
    {
        vec2 global;
        LocalToGlobalVector(global, move);
        MoveByGlobalOffset(global);
    }
}

// ---- Corners and hit tests

vec2* CHierarchyObject2D::GetGlobalCorners(vec2 out[4]) const
{
    const vec2 corners[4] = {vec2(0.0f, 0.0f), vec2(m_width, 0.0f), vec2(0.0f, m_height), vec2(m_width, m_height)};
    for (int i = 0; i < 4; ++i)
        LocalToGlobal(out[i], corners[i], true);
    return out;
}

vec2* CHierarchyObject2D::GetLocalCorners(vec2 out[4]) const
{
    out[0] = m_pivot;
    out[1] = m_pivot + vec2(m_width, 0.0f);
    out[2] = m_pivot + vec2(0.0f, m_height);
    out[3] = m_pivot + vec2(m_width, m_height);
    return out;
}

bool CHierarchyObject2D::IsPointInside(const vec2& point) const
{
    vec2 p;
    GlobalToLocal(p, point, true);
    return p.x > 0.0f && p.x < m_width && p.y > 0.0f && p.y < m_height;
}

bool CHierarchyObject2D::IsPointInside(float x, float y) const
{
    return IsPointInside(vec2(x, y));
}

bool CHierarchyObject2D::OverlapsObject(const std::shared_ptr<CHierarchyObject2D>& other, bool allCorners) const
{
    if (!other)
        return false;
    vec2 corners[4];
    other->GetGlobalCorners(corners);
    for (const vec2& corner : corners)
    {
        vec2 p;
        GlobalToLocal(p, corner, true);
        const bool inside = p.x >= 0.0f && p.x < m_width && p.y >= 0.0f && p.y < m_height;
        if (inside && !allCorners)
            return true;
        if (!inside && allCorners)
            return false;
    }
    if (allCorners)
        return true;
    GetGlobalCorners(corners);
    const float width = other->GetWidth();
    const float height = other->GetHeight();
    for (const vec2& corner : corners)
    {
        vec2 p;
        other->GlobalToLocal(p, corner, true);
        if (p.x > 0.0f && p.x < width && p.y > 0.0f && p.y < height)
            return true;
    }
    return false;
}

// ---- Nearest 2D ancestor and invalidation

void CHierarchyObject2D::SetStale(uint8_t flags)
{
    if (flags & kStaleWorld)
        m_staleWorld = true;
    if (flags & kStaleRotation)
        m_staleRotation = true;
    if (flags & kStalePosition)
        m_stalePosition = true;
    if (flags & kStaleColor)
        m_staleColor = true;
}

bool CHierarchyObject2D::HasStale(uint8_t flags) const
{
    return (!(flags & kStaleWorld) || m_staleWorld) && (!(flags & kStaleRotation) || m_staleRotation) &&
           (!(flags & kStalePosition) || m_stalePosition) && (!(flags & kStaleColor) || m_staleColor);
}

void CHierarchyObject2D::MarkStale(uint8_t flags)
{
    // A stale world matrix, rotation or position means every 2D object below
    // has it stale too: each rebuild rebuilds the ancestor's value first, and
    // every marking reaches the whole subtree. So a subtree whose top has the
    // flags already is skipped. The colour is rebuilt without the ancestor's
    // cache, so its marking always walks.
    const bool skipStale = (flags & kStaleColor) == 0;
    if (skipStale && HasStale(flags))
        return;
    SetStale(flags);
    if (GetChildren().empty())
        return;
    // Depth first over the subtree, out of line: the markings that stop above
    // (a move marks the same flags more than once) stay cheap. Nothing calls
    // out, so plain pointers held by the tree are safe for the walk; only
    // objects with children of their own wait on the scratch, which is per
    // thread and not touched for a subtree of leaves.
    const auto markBelow = [](const CHierarchyObject& top, uint8_t marked, bool skip) __attribute__((noinline))
    {
        std::vector<const CHierarchyObject*>* stack = nullptr;
        size_t base = 0;
        for (const CHierarchyObject* object = &top;;)
        {
            for (const std::shared_ptr<CHierarchyObject>& child : object->GetChildren())
            {
                if (!child)
                    continue;
                if (CHierarchyObject2D* const child2D = child->AsObject2D())
                {
                    if (skip && child2D->HasStale(marked))
                        continue;
                    child2D->SetStale(marked);
                }
                if (child->GetChildren().empty())
                    continue;
                if (stack == nullptr)
                {
                    thread_local std::vector<const CHierarchyObject*> scratch;
                    stack = &scratch;
                    base = scratch.size();
                }
                stack->push_back(child.get());
            }
            if (stack == nullptr || stack->size() == base)
                return;
            object = stack->back();
            stack->pop_back();
        }
    };
    // The children are marked here (the marks are flags alone: no order of
    // the visits matters); only one with children of its own sends the walk
    // below it.
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
    {
        if (!child)
            continue;
        if (CHierarchyObject2D* const child2D = child->AsObject2D())
        {
            if (skipStale && child2D->HasStale(flags))
                continue;
            child2D->SetStale(flags);
        }
        if (!child->GetChildren().empty())
            markBelow(*child, flags, skipStale);
    }
}

// The world matrix's marking takes the global rotation and position with it.
void CHierarchyObject2D::InvalidateGlobalTransform()
{
    MarkStale(kStaleWorld | kStaleRotation | kStalePosition);
}

void CHierarchyObject2D::InvalidateGlobalPosition()
{
    MarkStale(kStalePosition);
}

void CHierarchyObject2D::InvalidateGlobalRotation()
{
    MarkStale(kStaleRotation);
}

void CHierarchyObject2D::InvalidateGlobalColor()
{
    MarkStale(kStaleColor);
}

void CHierarchyObject2D::InvalidateTransform()
{
    // Reached for every object below a moved object or a changed scene: the
    // chain above may differ (another nearest 2D ancestor, other forced
    // colours), so the ancestor is found again and the colour goes stale too.
    SetParent2D(FindParent2D());
    SetStale(kStaleWorld | kStaleRotation | kStalePosition | kStaleColor);
    CVisibleObject::InvalidateTransform();
}

void CHierarchyObject2D::SetParent2D(const std::shared_ptr<CHierarchyObject2D>& parent)
{
    m_parent2D = parent;
    m_parent2DObject = parent.get();
}

void CHierarchyObject2D::UpdateParent2D()
{
    const std::shared_ptr<CHierarchyObject2D> old = m_parent2D.lock();
    const std::shared_ptr<CHierarchyObject2D> found = FindParent2D();
    SetParent2D(found);
    if (old != found)
    {
        InvalidateGlobalTransform();
        InvalidateGlobalColor();
    }
}

void CHierarchyObject2D::OnParentMoved()
{
    CVisibleObject::OnParentMoved();
    UpdateParent2D();
    // The chain above may have changed without changing the nearest 2D
    // ancestor (another scene, another plain parent): every cache goes stale.
    InvalidateGlobalTransform();
    InvalidateGlobalColor();
}

void CHierarchyObject2D::CollectChildren2D(const CHierarchyObject& from,
                                           std::vector<std::shared_ptr<CHierarchyObject2D>>& out)
{
    for (int i = 0; i < from.GetChildCount(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = from.GetChildObject(i);
        if (!child)
            continue;
        if (CHierarchyObject2D* const child2D = As2D(child.get()))
            out.push_back(std::shared_ptr<CHierarchyObject2D>(child, child2D));
        CollectChildren2D(*child, out);
    }
}

void CHierarchyObject2D::CollectSubtree2D(const std::shared_ptr<CHierarchyObject>& from,
                                          std::vector<std::shared_ptr<CHierarchyObject2D>>& out)
{
    if (!from)
        return;
    if (CHierarchyObject2D* const self = As2D(from.get()))
        out.push_back(std::shared_ptr<CHierarchyObject2D>(from, self));
    CollectChildren2D(*from, out);
}

// ---- Loading and property changes

void CHierarchyObject2D::OnLoad()
{
    UpdateVisibility();
    m_lastPivot = m_pivot;
    // Loading wrote the members behind the setters' backs.
    SetStale(kStaleWorld | kStaleRotation | kStalePosition | kStaleColor);
}

void CHierarchyObject2D::CenterPivotKeepingPlace()
{
    SetObjectFlags(m_objectFlags & ~kPivotInCenterFlag);
    _SetPivot(vec2(m_width * 0.5f, m_height * 0.5f));
    SetObjectFlags(m_objectFlags | kPivotInCenterFlag);
}

void CHierarchyObject2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (!field)
        return;
    // A move announces the position every frame: that field is known by
    // its identity, before any name is compared, and the other fields'
    // reactions are out of line, so that the move's path sets up no frame.
    if (IsStaticFieldRef(s_positionField, field))
    {
        InvalidateGlobalTransform();
        return;
    }
    const auto reactByName = [this](const std::shared_ptr<CClassField>& named) __attribute__((noinline))
    {
        const std::string& name = named->GetName();
        if (name == "Rotation" || name == "Position" || name == "Scale")
            InvalidateGlobalTransform();
        else if (name == "Color" || name == "Force Color")
            InvalidateGlobalColor();
        else if (name == "Pivot")
        {
            vec2 move;
            if (IsCenterPivot())
            {
                const vec2 centre(m_width * 0.5f, m_height * 0.5f);
                LocalToGlobalVector(move, m_pivot - centre);
                MoveByGlobalOffset(move);
                m_pivot = centre;
                NotifyPropertyChange(s_pivotField.Get(), false);
            }
            else
            {
                LocalToGlobalVector(move, m_pivot - m_lastPivot);
                MoveByGlobalOffset(move);
            }
            m_lastPivot = m_pivot;
        }
        else if (name == "Width" || name == "Height")
        {
            if (IsCenterPivot())
                CenterPivotKeepingPlace();
            ResizeHelpers();
        }
        else if (name == "Pivot In Center")
        {
            if (IsCenterPivot())
                CenterPivotKeepingPlace();
        }
        else
            CVisibleObject::OnPropertyChange(named);
    };
    reactByName(field);
}
} // namespace Tarvo
