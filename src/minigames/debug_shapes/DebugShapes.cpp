/*
 * Turns shapes given in local coordinates into debug lines and labels for the renderer. Each
 * public Draw method passes a step to Submit, which fetches the renderer and the combined matrix
 * once and runs the step for the contrast copies, then for the shape itself. Every outline,
 * however complex, ends in _DrawLine, where points are transformed and snapped; text does the same
 * in _DrawText. The transform methods change only m_transform and must keep m_isIdentity in step
 * with it, because GetWorldTransform skips the multiplication on the strength of that flag.
 */
#include "minigames/debug_shapes/DebugShapes.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/Schema.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// 32 segments a turn, the step kept in single precision.
constexpr float kShapeEllipseStep = 6.2831855f * 0.03125f;
// Has to match the step above: 32 steps of 11.25 degrees make one full turn.
constexpr int kShapeEllipseSegments = 32;
constexpr float kShapeContrastLuminance = 0.27f;

float SnapToPixelCentre(float v)
{
    // Floor, not truncation, keeps the rule the same below zero: 7.0 and 7.9 both give 7.5, and
    // -0.2 gives -0.5, where truncation would give 0.5.
    return std::floor(v) + 0.5f;
}

// Compares exactly, with no tolerance. A matrix that is off by rounding counts as not identity,
// which costs a multiplication but does not change the result. Relies on a default matrix4 being
// the identity.
bool IsIdentityMatrix(const matrix4& m)
{
    const matrix4 identity;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m.m[row][column] != identity.m[row][column])
                return false;
    return true;
}
} // namespace

std::shared_ptr<CDebugShapes> CDebugShapes::Create(std::shared_ptr<IHierarchyObject> owner)
{
    // Callers have to expect an empty pointer: without a core or an editor no object is made.
    IKelm* const core = TarvoMinigamesObjectsLibrary::GetKelm();
    if (!core || !core->HasEditor())
        return nullptr;
    auto shapes = std::make_shared<CDebugShapes>();
    shapes->Init(shapes, std::move(owner));
    return shapes;
}

CDebugShapes::CDebugShapes() = default;
CDebugShapes::~CDebugShapes() = default;

bool CDebugShapes::Init(std::shared_ptr<CDebugShapes> self, std::shared_ptr<IHierarchyObject> owner)
{
    // Both are weak, so the object neither keeps itself alive nor prolongs its owner's life.
    m_self = self;
    m_owner = owner;
    return true;
}

CDebugShapes::Renderer CDebugShapes::GetRenderer()
{
    IKelm* const core = TarvoMinigamesObjectsLibrary::GetKelm();
    return core ? core->GetRenderer() : nullptr;
}

const matrix4& CDebugShapes::GetWorldTransform()
{
    // Once the owner is gone, the local transform alone is used and shapes are placed as if the
    // owner had an identity transform.
    const std::shared_ptr<IHierarchyObject> owner = m_owner.lock();
    if (!owner)
        return m_transform;
    if (m_isIdentity)
        return owner->GetGlobalTransform();
    // The local matrix stands on the left and so applies first. The product is kept in a member
    // because a reference is returned; the next call may overwrite it, so a caller that needs it
    // longer has to copy it.
    m_worldTransform = m_transform * owner->GetGlobalTransform();
    return m_worldTransform;
}

color CDebugShapes::GetContrastColor(const color& tint)
{
    // Weighted brightness: pure red gives 0.3 and gets black, pure blue gives 0.11 and gets white.
    // A value exactly at the limit gets white. The alpha is passed on, so the contrast copies are
    // as transparent as the shape.
    const float luminance = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
    return luminance > kShapeContrastLuminance ? color(0.0f, 0.0f, 0.0f, tint.a) : color(1.0f, 1.0f, 1.0f, tint.a);
}

// ---- The local transform

void CDebugShapes::UpdateIdentity()
{
    m_isIdentity = IsIdentityMatrix(m_transform);
}

void CDebugShapes::SetTransform(const matrix4& transform)
{
    m_transform = transform;
    UpdateIdentity();
}

void CDebugShapes::ResetTransform()
{
    m_transform.SetIdentity();
    m_isIdentity = true;
}

void CDebugShapes::MultiplyTransform(const matrix4& transform)
{
    // The new matrix goes on the right, so it acts after what is already there. Translate(10, 0)
    // followed by Scale(2, 2) takes the point (1, 0) to (11, 0) and then to (22, 0); in the other
    // order it ends at (12, 0).
    m_transform = m_transform * transform;
    UpdateIdentity();
}

void CDebugShapes::Rotate(float radians)
{
    matrix4 rotation;
    rotation.SetRotationZ(radians);
    MultiplyTransform(rotation);
}

void CDebugShapes::RotateDegrees(float degrees)
{
    Rotate(degrees * 3.1415927f / 180.0f);
}

void CDebugShapes::Translate(float x, float y)
{
    matrix4 translation;
    // The offset sits in the last row, which fits the order of multiplication used here, left
    // matrix first.
    translation.m[3][0] = x;
    translation.m[3][1] = y;
    MultiplyTransform(translation);
}

void CDebugShapes::Scale(float sx, float sy)
{
    // The third diagonal element is 0: shapes are flat.
    const matrix4 scale(sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Because of that 0, even Scale(1, 1) leaves a matrix that is not the identity, and no later
    // scaling brings it back. PopTransform, ResetTransform or SetTransform can.
    MultiplyTransform(scale);
}

void CDebugShapes::PushTransform()
{
    // Saves a copy and leaves the current transform in force, so later changes build on it until
    // PopTransform.
    m_transformStack.push_back(m_transform);
}

void CDebugShapes::PopTransform()
{
    // A pop without a matching push gives the identity instead of failing.
    if (m_transformStack.empty())
        m_transform.SetIdentity();
    else
    {
        m_transform = m_transformStack.back();
        m_transformStack.pop_back();
    }
    UpdateIdentity();
}

// ---- Drawing

template <class Step> void CDebugShapes::Submit(const color& tint, Step step)
{
    const Renderer renderer = GetRenderer();
    if (!renderer)
        return;
    // Copied, so all passes of one shape use the same matrix.
    const matrix4 world = GetWorldTransform();
    if (m_outline)
    {
        const color contrast = GetContrastColor(tint);
        // The offsets are added to local points before the transform, so they scale and turn with
        // the shape: after Scale(3, 3) the copies lie three units away instead of one. With four
        // offsets a rectangle costs 20 lines instead of 4, and an ellipse 160 instead of 32.
        for (const vec2& offset : m_outlineOffsets)
            step(renderer, world, offset, contrast);
    }
    step(renderer, world, vec2(0.0f, 0.0f), tint);
}

void CDebugShapes::DrawLine(const vec2& from, const vec2& to, const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawLine(r, m, from + o, to + o, c); });
}

void CDebugShapes::DrawRect(const vec2& corner1, const vec2& corner2, const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawRect(r, m, corner1 + o, corner2 + o, c); });
}

void CDebugShapes::DrawChamferedRect(const vec2& corner1, const vec2& corner2, const float& chamfer, const color& tint)
{
    // Only the corners are moved. The chamfer is a fraction of the shape's size, not a position,
    // and stays the same in every pass.
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawChamferedRect(r, m, corner1 + o, corner2 + o, chamfer, c); });
}

void CDebugShapes::DrawBevelRect(const vec2& corner1, const vec2& corner2, const float& chamfer, const float& inset,
                                 const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawBevelRect(r, m, corner1 + o, corner2 + o, chamfer, inset, c); });
}

void CDebugShapes::DrawEllipse(const vec2& centre, const vec2& radii, const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawEllipse(r, m, centre + o, radii, c); });
}

void CDebugShapes::DrawCircle(const vec2& centre, const float& radius, const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawCircle(r, m, centre + o, radius, c); });
}

void CDebugShapes::DrawText(const vec2& position, const std::string& text, const color& tint)
{
    Submit(tint, [&](const Renderer& r, const matrix4& m, const vec2& o, const color& c)
           { _DrawText(r, m, position + o, text, c); });
}

void CDebugShapes::_DrawLine(const Renderer& renderer, const matrix4& world, vec2 from, vec2 to, const color& tint)
{
    vec2 a = TransformPoint2D(from, world);
    vec2 b = TransformPoint2D(to, world);
    // Snapping has to follow the transform, since pixels exist only in the renderer's coordinates.
    // Each end is snapped by itself: (2.2, 3.9) becomes (2.5, 3.5).
    a = vec2(SnapToPixelCentre(a.x), SnapToPixelCentre(a.y));
    b = vec2(SnapToPixelCentre(b.x), SnapToPixelCentre(b.y));
    renderer->AddDebugLine(a, b, tint);
}

void CDebugShapes::_DrawRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                             const color& tint)
{
    // The corners are transformed one by one in _DrawLine, so a turned owner gives a turned
    // rectangle. The two given corners may be any opposite pair.
    const float x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
    _DrawLine(renderer, world, vec2(x1, y1), vec2(x2, y1), tint);
    _DrawLine(renderer, world, vec2(x1, y1), vec2(x1, y2), tint);
    _DrawLine(renderer, world, vec2(x2, y1), vec2(x2, y2), tint);
    _DrawLine(renderer, world, vec2(x1, y2), vec2(x2, y2), tint);
}

namespace
{
// The chamfered outline's measures: centre, half size, the shortened half
// sides a (along x) and b (along y), and s = 1 - the clamped chamfer.
struct SChamfer
{
    vec2 c;
    // Signed: negative when the second corner lies left of or above the first. a and b take the
    // same sign, so the outline still closes.
    vec2 h;
    float a;
    float b;
    float s;
};

SChamfer MeasureChamfer(vec2 corner1, vec2 corner2, float chamfer)
{
    SChamfer k;
    // Corners (0, 0) and (100, 40) with chamfer 0.25 give s = 0.75, c = (50, 20), h = (50, 20), a
    // = 37.5 and b = 15. Each corner thus loses 12.5 along x and 5 along y.
    const float t = std::clamp(chamfer, 0.0f, 1.0f);
    k.s = 1.0f - t;
    k.c = vec2((corner1.x + corner2.x) / 2.0f, (corner1.y + corner2.y) / 2.0f);
    k.h = vec2((corner2.x - corner1.x) / 2.0f, (corner2.y - corner1.y) / 2.0f);
    k.a = k.s * k.h.x;
    k.b = k.s * k.h.y;
    return k;
}
} // namespace

void CDebugShapes::_DrawChamferedRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                                      float chamfer, const color& tint)
{
    const SChamfer k = MeasureChamfer(corner1, corner2, chamfer);
    // The exact comparison works because the clamp turns a chamfer of 0 or less into exactly 0.
    // The shape is then a plain rectangle, and the four cuts would have no length.
    if (k.s == 1.0f)
    {
        _DrawRect(renderer, world, corner1, corner2, tint);
        return;
    }
    if (k.s == 0.0f)
        _DrawLine(renderer, world, corner1, corner2, tint);
    const vec2 c = k.c, h = k.h;
    const float a = k.a, b = k.b;
    const auto line = [&](vec2 from, vec2 to) { _DrawLine(renderer, world, from, to, tint); };
    // First the four shortened sides, then the four cuts that join their ends. In the example of
    // MeasureChamfer this side runs from (12.5, 0) to (87.5, 0), and the first cut from (0, 5) to
    // (12.5, 0).
    line(vec2(c.x - a, c.y - h.y), vec2(c.x + a, c.y - h.y));
    line(vec2(c.x - a, c.y + h.y), vec2(c.x + a, c.y + h.y));
    line(vec2(c.x - h.x, c.y - b), vec2(c.x - h.x, c.y + b));
    line(vec2(c.x + h.x, c.y - b), vec2(c.x + h.x, c.y + b));
    line(vec2(c.x - h.x, c.y - b), vec2(c.x - a, c.y - h.y));
    line(vec2(c.x + h.x, c.y - b), vec2(c.x + a, c.y - h.y));
    line(vec2(c.x - h.x, c.y + b), vec2(c.x - a, c.y + h.y));
    line(vec2(c.x + h.x, c.y + b), vec2(c.x + a, c.y + h.y));
}

void CDebugShapes::_DrawBevelRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                                  float chamfer, float inset, const color& tint)
{
    _DrawChamferedRect(renderer, world, corner1, corner2, chamfer, tint);
    const SChamfer k = MeasureChamfer(corner1, corner2, chamfer);
    // Without a chamfer the outer rectangle is the whole drawing and the inset has no effect.
    if (k.s == 1.0f)
        return;
    const vec2 c = k.c, h = k.h;
    const float a = k.a, b = k.b;
    // The inset is a fraction of the half size and is not clamped: 0 puts the inner rectangle on
    // the outer bounds, 1 shrinks it to the centre. For the 100 by 40 example, 0.2 gives g = (40,
    // 16) and an inner rectangle from (10, 4) to (90, 36).
    const vec2 g((1.0f - inset) * h.x, (1.0f - inset) * h.y);
    _DrawRect(renderer, world, vec2(c.x - g.x, c.y - g.y), vec2(c.x + g.x, c.y + g.y), tint);
    const auto line = [&](vec2 from, vec2 to) { _DrawLine(renderer, world, from, to, tint); };
    // Each inner corner is joined to both ends of the cut nearest to it: here (10, 4) goes to (0,
    // 5) and to (12.5, 0).
    line(vec2(c.x - g.x, c.y - g.y), vec2(c.x - h.x, c.y - b));
    line(vec2(c.x - g.x, c.y - g.y), vec2(c.x - a, c.y - h.y));
    line(vec2(c.x + g.x, c.y - g.y), vec2(c.x + h.x, c.y - b));
    line(vec2(c.x + g.x, c.y - g.y), vec2(c.x + a, c.y - h.y));
    line(vec2(c.x - g.x, c.y + g.y), vec2(c.x - h.x, c.y + b));
    line(vec2(c.x - g.x, c.y + g.y), vec2(c.x - a, c.y + h.y));
    line(vec2(c.x + g.x, c.y + g.y), vec2(c.x + h.x, c.y + b));
    line(vec2(c.x + g.x, c.y + g.y), vec2(c.x + a, c.y + h.y));
}

void CDebugShapes::_DrawEllipse(const Renderer& renderer, const matrix4& world, vec2 centre, vec2 radii,
                                const color& tint)
{
    // The point at angle 0, where the cosine is 1 and the sine 0.
    vec2 previous(centre.x + radii.x, centre.y + radii.y * 0.0f);
    float angle = kShapeEllipseStep;
    for (int i = 0; i < kShapeEllipseSegments; ++i)
    {
        const vec2 point(centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle));
        _DrawLine(renderer, world, previous, point, tint);
        // Each segment starts where the last one ended, so the outline has no gaps. The eighth
        // point lies a quarter turn on, at (centre.x, centre.y + radii.y), and the 32nd is back at
        // the start but for rounding.
        previous = point;
        angle += kShapeEllipseStep;
    }
}

void CDebugShapes::_DrawCircle(const Renderer& renderer, const matrix4& world, vec2 centre, float radius,
                               const color& tint)
{
    // The radius is in local units, so a transform with unequal scales shows the circle as an
    // ellipse.
    _DrawEllipse(renderer, world, centre, vec2(radius, radius), tint);
}

void CDebugShapes::_DrawText(const Renderer& renderer, const matrix4& world, vec2 position, const std::string& text,
                             const color& tint)
{
    // Only the position goes through the matrix. Rotation and scale move a label but neither turn
    // nor resize its text.
    const vec2 at = TransformPoint2D(position, world);
    renderer->AddDebugTextCentered(vec2(SnapToPixelCentre(at.x), SnapToPixelCentre(at.y)), text, tint);
}
} // namespace Tarvo
