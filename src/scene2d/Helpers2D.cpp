/*
 * Draws and hit-tests the 2D marks laid over scene objects: a filled frame, eight resize handles,
 * an icon, a pivot mark and line shapes. CHelper2D holds what they share: the drawables with their
 * order offsets, the owner and the scene, both held weakly. Each helper creates its drawables
 * through the renderer and registers them with AddDrawable, which sets m_hasGraphics; without a
 * renderer the flag stays false and drawing calls do nothing. Setters store their value and then
 * recompute the geometry from all stored values. The gizmo and the pivot mark copy the owner's
 * transform only when their Update methods are called, so these must follow a change of the owner.
 */
#include "scene2d/Helpers2D.h"

#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "render/RenderTypes.h"
#include "scene2d/HierarchyObject2D.h"

#include <algorithm>
#include <atomic>

namespace Tarvo
{
namespace
{
// A plain count of living helpers. No other data is published through it, so relaxed ordering is
// enough.
std::atomic<int> s_liveHelpers{0};

std::shared_ptr<IGfxRenderer> HelperRenderer()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

// Scene points are flat: z goes in as 0 and the resulting z is dropped.
vec2 Through(const vec2& point, const matrix4& m)
{
    vec3 out;
    TransformPoint(out, vec3(point.x, point.y, 0.0f), m);
    return vec2(out.x, out.y);
}

float DistanceSquared(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

vec2 Midpoint(const vec2& a, const vec2& b)
{
    return vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

matrix4 Translation(float x, float y)
{
    matrix4 m;
    m.SetTranslation(vec3(x, y, 0.0f));
    return m;
}

// Lies outside the codes that hits use: 0 to 7 for the gizmo's handles, 8 and 9 for the pivot
// mark.
constexpr int kHitNothing = 12;
} // namespace

IHelper::~IHelper() = default;

// ---- CHelper2D

CHelper2D::CHelper2D()
{
    s_liveHelpers.fetch_add(1, std::memory_order_relaxed);
}

CHelper2D::~CHelper2D()
{
    s_liveHelpers.fetch_sub(1, std::memory_order_relaxed);
}

int CHelper2D::GetLiveCount()
{
    return s_liveHelpers.load(std::memory_order_relaxed);
}

void CHelper2D::SetOwner(const std::shared_ptr<CHierarchyObject>& owner)
{
    m_owner = owner;
}

// Gives null when the owner is gone or is not a 2D object. The Update methods then keep the values
// they copied last.
std::shared_ptr<CHierarchyObject2D> CHelper2D::GetOwner2D() const
{
    return std::dynamic_pointer_cast<CHierarchyObject2D>(m_owner.lock());
}

void CHelper2D::SetDrawOrder(int base)
{
    // The base is kept so that drawables added later are ordered from it too. Each drawable keeps
    // its own distance from the base: base 100 with offset 32490 gives 32590.
    m_drawOrderBase = base;
    for (size_t i = 0; i < m_drawables.size(); ++i)
        m_drawables[i]->SetDrawOrder(static_cast<uint32_t>(base + m_orderOffsets[i]));
}

void CHelper2D::AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene)
{
    const std::shared_ptr<IGfxScene2D> previous = m_scene.lock();
    for (const std::shared_ptr<IGfxObject2D>& drawable : m_drawables)
    {
        const std::shared_ptr<CGfxObject> object = std::dynamic_pointer_cast<CGfxObject>(drawable);
        // A drawable leaves the old scene before it joins the new one, so it is not in both. A
        // null scene only detaches.
        if (previous)
            previous->RemoveObject(object);
        if (scene)
            scene->AddObject(object);
    }
    m_scene = scene;
}

void CHelper2D::AddDrawable(const std::shared_ptr<IGfxObject2D>& drawable, int orderOffset)
{
    if (!drawable)
        return;
    // These two lists run in parallel: SetDrawOrder pairs them by index, so an entry must be added
    // to both or to neither.
    m_drawables.push_back(drawable);
    m_orderOffsets.push_back(orderOffset);
    drawable->SetDrawOrder(static_cast<uint32_t>(m_drawOrderBase + orderOffset));
    // A drawable made after the helper went into a scene joins it there.
    if (const std::shared_ptr<IGfxScene2D> scene = m_scene.lock())
        scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(drawable));
    m_hasGraphics = true;
}

void CHelper2D::ParentDrawablesToOwner()
{
    const std::shared_ptr<CHierarchyObject> owner = m_owner.lock();
    // An owner that is gone locks to null, and the drawables are then given no parent.
    for (const std::shared_ptr<IGfxObject2D>& drawable : m_drawables)
        drawable->SetParent(owner);
}

std::shared_ptr<IGfxImage2D> CHelper2D::MakeImage()
{
    const std::shared_ptr<IGfxRenderer> renderer = HelperRenderer();
    return renderer ? renderer->CreateImage2D() : nullptr;
}

std::shared_ptr<IGfxCustom2D> CHelper2D::MakeCustom()
{
    const std::shared_ptr<IGfxRenderer> renderer = HelperRenderer();
    return renderer ? renderer->CreateCustom2D() : nullptr;
}

// ---- CBoundingRectangle2D

std::shared_ptr<CBoundingRectangle2D> CBoundingRectangle2D::Create()
{
    return std::make_shared<CBoundingRectangle2D>();
}

CBoundingRectangle2D::CBoundingRectangle2D() = default;

bool CBoundingRectangle2D::MakeGraphics()
{
    if (m_outline)
        return true;
    // Both drawables are made before either is stored, so a failure leaves the helper without
    // graphics and not with half a frame.
    std::shared_ptr<IGfxCustom2D> outline = MakeCustom();
    std::shared_ptr<IGfxCustom2D> fill = MakeCustom();
    if (!outline || !fill)
        return false;
    m_outline = std::move(outline);
    m_fill = std::move(fill);
    // AddDrawable sets m_hasGraphics, and AttachToObject, Rebuild and ApplyVisibility return early
    // without it. The calls below therefore have to come after these two. The fill's offset is one
    // lower than the outline's.
    AddDrawable(m_outline, 32490);
    AddDrawable(m_fill, 32489);
    m_fill->SetBlendMode(AlphaBlend::Transparent);
    // Position, size, colour and attachment may all have been set before the graphics existed.
    // They are applied now, and an attached object goes before the owner as parent.
    const std::shared_ptr<CHierarchyObject> parent = m_attachedTo.lock();
    if (parent)
        AttachToObject(parent);
    else
        ParentDrawablesToOwner();
    Rebuild();
    ApplyVisibility();
    return true;
}

void CBoundingRectangle2D::ApplyVisibility()
{
    if (!m_hasGraphics)
        return;
    m_outline->SetVisible(m_shown);
    // The fill needs both flags, so switching it on while the frame is hidden shows nothing yet.
    m_fill->SetVisible(m_shown && m_fillEnabled);
}

void CBoundingRectangle2D::SetState(uint8_t state)
{
    m_shown = state != 0;
    if (m_shown && MakeGraphics())
        return;
    ApplyVisibility();
}

void CBoundingRectangle2D::SetPosition(const vec2& position)
{
    m_position = position;
    Rebuild();
}

void CBoundingRectangle2D::SetColor(float r, float g, float b, float a)
{
    m_color = color(r, g, b, a);
    Rebuild();
}

void CBoundingRectangle2D::SetOwner(const std::shared_ptr<CHierarchyObject>& owner)
{
    CHelper2D::SetOwner(owner);
    ParentDrawablesToOwner();
}

void CBoundingRectangle2D::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    Rebuild();
}

void CBoundingRectangle2D::SetFillVisible(bool visible)
{
    m_fillEnabled = visible;
    ApplyVisibility();
}

void CBoundingRectangle2D::AttachToObject(const std::shared_ptr<CHierarchyObject>& object)
{
    // Remembered even without graphics, because MakeGraphics attaches the drawables to this object
    // when it creates them.
    m_attachedTo = object;
    if (!m_hasGraphics)
        return;
    m_outline->SetParent(object);
    m_fill->SetParent(object);
}

void CBoundingRectangle2D::Rebuild()
{
    if (!m_hasGraphics)
        return;
    const float x = m_position.x;
    const float y = m_position.y;
    const float w = m_width;
    const float h = m_height;
    m_outline->Begin(PrimitiveType::LineList);
    // The left and top lines lie one unit outside the fill, while the right and bottom lines lie
    // on its edge. Position (10, 20) with size 100 by 50 gives an outline from (9, 19) to (110,
    // 70) around a fill from (10, 20) to (110, 70).
    const vec2 outline[4] = {vec2(x - 1.0f, y - 1.0f), vec2(x + w, y - 1.0f), vec2(x + w, y + h),
                             vec2(x - 1.0f, y + h)};
    for (const vec2& corner : outline)
    {
        m_outline->AddVertex(corner);
        m_outline->AddColor(m_color);
    }
    // Eight indices make four segments out of four shared corners; the last pair, 3 and 0, closes
    // the frame.
    for (const uint16_t index : {0, 1, 1, 2, 2, 3, 3, 0})
        m_outline->AddIndex(index);
    m_outline->End();

    // The fill has the outline's colour at a quarter of its alpha: 0.8 becomes 0.2.
    const color fillColor(m_color.r, m_color.g, m_color.b, m_color.a * 0.25f);
    m_fill->Begin(PrimitiveType::TriangleList);
    const vec2 fill[4] = {vec2(x, y), vec2(x + w, y), vec2(x + w, y + h), vec2(x, y + h)};
    for (const vec2& corner : fill)
    {
        m_fill->AddVertex(corner);
        m_fill->AddColor(fillColor);
    }
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // rectangle.
    m_fill->AddTriangle(0, 1, 2);
    m_fill->AddTriangle(0, 2, 3);
    m_fill->End();
    m_built = true;
}

// ---- CGizmo2D

namespace
{
constexpr float kHandleSize = 11.0f;
constexpr float kHandleHalf = 5.5f;
// About half the diagonal of a handle (7.755), so the round hit area reaches almost to the corners
// of the square picture.
constexpr float kNearHandle = 1.41f * 5.5f;
} // namespace

std::shared_ptr<CGizmo2D> CGizmo2D::Create()
{
    return std::make_shared<CGizmo2D>();
}

CGizmo2D::CGizmo2D()
{
    for (int i = 0; i < 8; ++i)
    {
        // All eight images are made before any is registered. If one fails, the rest are released
        // and m_hasGraphics stays false, so later code can rely on having all handles or none.
        m_handles[i] = MakeImage();
        if (!m_handles[i])
        {
            for (std::shared_ptr<IGfxImage2D>& handle : m_handles)
                handle.reset();
            return;
        }
    }
    for (int i = 0; i < 8; ++i)
    {
        AddDrawable(m_handles[i], 65000);
        // Handle 0, which Recompute puts at the top left corner, has its own picture and so shows
        // which way round the object is.
        m_handles[i]->SetTextureName(i == 0 ? "greensquare.png" : "square.png");
        m_handles[i]->SetSize(kHandleSize, kHandleSize);
        m_handles[i]->SetVisible(false);
    }
}

void CGizmo2D::SetState(uint8_t state)
{
    if (!m_hasGraphics)
        return;
    // Only state 1 shows the handles; any other value hides them.
    for (const std::shared_ptr<IGfxImage2D>& handle : m_handles)
        handle->SetVisible(state == 1);
}

void CGizmo2D::UpdateRotation()
{
    if (const std::shared_ptr<CHierarchyObject2D> owner = GetOwner2D())
    {
        // Rotation and transform are copied by separate calls. A turned owner needs both: the
        // transform moves the handle points, the rotation turns the handle pictures.
        m_rotation = owner->GetGlobalRotation();
        Recompute();
    }
}

void CGizmo2D::UpdateTransform()
{
    if (const std::shared_ptr<CHierarchyObject2D> owner = GetOwner2D())
    {
        m_transform = owner->GetGlobalTransform();
        Recompute();
    }
}

void CGizmo2D::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    Recompute();
}

bool CGizmo2D::IsNearHandle(const vec2& point, const vec2& handle)
{
    if (!m_hasGraphics)
        return false;
    // Compares squares, which spares a square root. A point exactly on the circle counts as a hit.
    return DistanceSquared(point, handle) <= kNearHandle * kNearHandle;
}

void CGizmo2D::Recompute()
{
    const float w = m_width;
    const float h = m_height;
    const vec2 topLeft = Through(vec2(0.0f, 0.0f), m_transform);
    const vec2 topRight = Through(vec2(w, 0.0f), m_transform);
    const vec2 bottomLeft = Through(vec2(0.0f, h), m_transform);
    const vec2 bottomRight = Through(vec2(w, h), m_transform);
    // Stored as top left, top right, bottom left, bottom right, which is not the order of the
    // handles. HitTest reads them by these indices.
    m_corners[0] = topLeft;
    m_corners[1] = topRight;
    m_corners[2] = bottomLeft;
    m_corners[3] = bottomRight;
    if (!m_hasGraphics)
        return;
    // Handles run from the top left down the left side, along the bottom, up the right side and
    // back along the top, so even numbers are corners and odd ones are side middles. Taking
    // midpoints of the transformed corners keeps them on the sides of a rotated box.
    const vec2 points[8] = {topLeft,     Midpoint(topLeft, bottomLeft),  bottomLeft, Midpoint(bottomLeft, bottomRight),
                            bottomRight, Midpoint(topRight, bottomRight), topRight,   Midpoint(topLeft, topRight)};
    matrix4 rotation;
    rotation.SetRotationZ(m_rotation);
    const matrix4 centre = Translation(-kHandleHalf, -kHandleHalf);
    // Read from left to right: the shift by half a handle puts its middle on the origin, so that
    // it turns about its middle, and it is then moved to its point.
    for (int i = 0; i < 8; ++i)
        m_handles[i]->SetTransform(centre * rotation * Translation(points[i].x, points[i].y));
}

int CGizmo2D::HitTest(float x, float y)
{
    if (!m_hasGraphics)
        return kHitNothing;
    const vec2 point(x, y);
    const vec2& h0 = m_corners[0];
    const vec2& h6 = m_corners[1];
    const vec2& h2 = m_corners[2];
    const vec2& h4 = m_corners[3];
    // Each code is the handle's index in Recompute. The first match wins and corners come first,
    // so a corner beats a side middle on a small box. With an untransformed width of 10, the point
    // (5, 0) lies on the top middle but is also within 7.755 of the top left corner, and gives 0.
    const struct
    {
        vec2 centre;
        int code;
    } order[8] = {{h0, 0},
                  {h6, 6},
                  {h2, 2},
                  {h4, 4},
                  {Midpoint(h0, h6), 7},
                  {Midpoint(h2, h4), 3},
                  {Midpoint(h2, h0), 1},
                  {Midpoint(h6, h4), 5}};
    for (const auto& handle : order)
        if (IsNearHandle(point, handle.centre))
            return handle.code;
    return kHitNothing;
}

// ---- CIcon2D

std::shared_ptr<CIcon2D> CIcon2D::Create()
{
    return std::make_shared<CIcon2D>();
}

CIcon2D::CIcon2D()
{
    m_image = MakeImage();
    if (!m_image)
        return;
    AddDrawable(m_image, 65100);
    m_image->SetBlendMode(AlphaBlend::Transparent);
    m_image->SetVisible(false);
}

void CIcon2D::SetState(uint8_t state)
{
    if (m_hasGraphics)
        m_image->SetVisible(state == 1);
}

void CIcon2D::SetPosition(const vec2& position)
{
    // The position is kept even when there is no image to place. Place uses this value alone and
    // does not read the owner's transform.
    m_position = position;
    Place();
}

void CIcon2D::SetOwner(const std::shared_ptr<CHierarchyObject>& owner)
{
    CHelper2D::SetOwner(owner);
    ParentDrawablesToOwner();
}

void CIcon2D::UpdateTransform()
{
    Place();
}

void CIcon2D::Place()
{
    if (m_hasGraphics)
        m_image->SetTransform(Translation(m_position.x, m_position.y));
}

void CIcon2D::SetTexture(const std::string& name)
{
    if (!m_hasGraphics)
        return;
    // The name goes first because the size is then read from the texture. Without an image the
    // name is not stored, so it has no later effect.
    m_image->SetTextureName(name);
    m_image->SetSize(m_image->GetTextureWidth(), m_image->GetTextureHeight());
}

float CIcon2D::GetWidth()
{
    return m_hasGraphics ? m_image->GetTextureWidth() : 0.0f;
}

float CIcon2D::GetHeight()
{
    return m_hasGraphics ? m_image->GetTextureHeight() : 0.0f;
}

// ---- CPivot2D

namespace
{
constexpr float kPivotSize = 43.0f;
constexpr float kPivotHalf = 21.5f;
} // namespace

std::shared_ptr<CPivot2D> CPivot2D::Create()
{
    return std::make_shared<CPivot2D>();
}

CPivot2D::CPivot2D()
{
    m_image = MakeImage();
    if (!m_image)
        return;
    AddDrawable(m_image, 65100);
    m_image->SetTextureName("pivot2D.png");
    m_image->SetSize(kPivotSize, kPivotSize);
    m_image->SetBlendMode(AlphaBlend::Transparent);
    m_image->SetVisible(false);
}

void CPivot2D::SetState(uint8_t state)
{
    if (m_hasGraphics)
        m_image->SetVisible(state == 1);
}

void CPivot2D::UpdatePivot()
{
    if (const std::shared_ptr<CHierarchyObject2D> owner = GetOwner2D())
    {
        // Refreshes the pivot only and combines it with the transform copied last; UpdateTransform
        // does the reverse. When both have changed, both calls are needed.
        m_pivot = owner->GetPivot();
        Recompute();
    }
}

void CPivot2D::UpdateTransform()
{
    if (const std::shared_ptr<CHierarchyObject2D> owner = GetOwner2D())
    {
        m_transform = owner->GetGlobalTransform();
        Recompute();
    }
}

void CPivot2D::Recompute()
{
    // The transformed pivot is kept apart from the image because HitTest measures from it.
    m_globalPivot = Through(m_pivot, m_transform);
    // Half the picture is subtracted to bring its middle onto the pivot: a pivot at (100, 100)
    // puts the image at (78.5, 78.5).
    if (m_hasGraphics)
        m_image->SetTransform(Translation(m_globalPivot.x - kPivotHalf, m_globalPivot.y - kPivotHalf));
}

int CPivot2D::HitTest(float x, float y)
{
    if (!m_hasGraphics)
        return kHitNothing;
    const float d = DistanceSquared(vec2(x, y), m_globalPivot);
    // The limits are squared distances, 12 and 28 units, and both are strict. A point 15 across
    // and 20 down is 25 away, so 625 gives 9; exactly 12 also gives 9, and exactly 28 gives no
    // hit.
    if (d < 144.0f)
        return 8;
    if (d < 784.0f)
        return 9;
    return kHitNothing;
}

// ---- CLineHelper2D

CLineHelper2D::CLineHelper2D(int orderOffset, const color& initial) : m_color(initial)
{
    m_lines = MakeCustom();
    if (!m_lines)
        return;
    // No lines are built here, since the points belong to the derived class. The first call that
    // sets a colour, an owner or the shape's own data builds them.
    AddDrawable(m_lines, orderOffset);
    m_lines->SetDrawPriority(15);
    m_lines->SetVisible(false);
}

void CLineHelper2D::SetState(uint8_t state)
{
    m_shown = state != 0;
    if (m_hasGraphics)
        m_lines->SetVisible(m_shown);
}

void CLineHelper2D::SetColor(float r, float g, float b, float a)
{
    m_color = color(r, g, b, a);
    // The colour is written into every vertex, so a new one takes effect only by building the
    // lines again.
    Rebuild();
}

void CLineHelper2D::SetOwner(const std::shared_ptr<CHierarchyObject>& owner)
{
    CHelper2D::SetOwner(owner);
    ParentDrawablesToOwner();
    Rebuild();
}

void CLineHelper2D::AttachToObject(const std::shared_ptr<CHierarchyObject>& object)
{
    // Unlike the bounding rectangle, this helper does not remember the object, so a call without
    // graphics has no later effect.
    if (m_hasGraphics)
        m_lines->SetParent(object);
}

void CLineHelper2D::BuildLines(const vec2* points, size_t count)
{
    if (!m_hasGraphics)
        return;
    // Indices are 16 bits: a longer list is cut at the last whole segment.
    count = std::min<size_t>(count, 65534);
    m_lines->Begin(PrimitiveType::LineList);
    for (size_t i = 0; i < count; ++i)
    {
        m_lines->AddVertex(points[i]);
        m_lines->AddColor(m_color);
    }
    // Points are used in order and not shared: 0 and 1 form the first segment, 2 and 3 the second.
    // Callers therefore pass an even number of points.
    for (size_t i = 0; i < count; ++i)
        m_lines->AddIndex(static_cast<uint16_t>(i));
    m_lines->End();
    m_built = true;
}

// ---- CCross2D

std::shared_ptr<CCross2D> CCross2D::Create()
{
    return std::make_shared<CCross2D>();
}

CCross2D::CCross2D() : CLineHelper2D(32512, color(1.0f, 0.12f, 0.7f, 1.0f)) {}

void CCross2D::SetPosition(const vec2& position)
{
    m_position = position;
    Rebuild();
}

void CCross2D::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    Rebuild();
}

void CCross2D::Rebuild()
{
    const float x = m_position.x;
    const float y = m_position.y;
    // Two segments cross at the position, each reaching half the size either way. At (50, 50) with
    // width 20 and height 10 they run from (40, 50) to (60, 50) and from (50, 45) to (50, 55).
    const vec2 points[4] = {vec2(x - m_width * 0.5f, y), vec2(x + m_width * 0.5f, y), vec2(x, y - m_height * 0.5f),
                            vec2(x, y + m_height * 0.5f)};
    BuildLines(points, 4);
}

// ---- CCustomLineHelper2D

std::shared_ptr<CCustomLineHelper2D> CCustomLineHelper2D::Create()
{
    return std::make_shared<CCustomLineHelper2D>();
}

CCustomLineHelper2D::CCustomLineHelper2D() : CLineHelper2D(32612, color(1.0f, 0.12f, 0.7f, 1.0f)) {}

void CCustomLineHelper2D::SetPoints(const std::vector<vec2>& points)
{
    // An odd count leaves a point without a partner, so the whole list is refused: five points
    // clear the helper, and the rebuild below then runs with no points.
    if (points.size() % 2 != 0)
        m_points.clear();
    else
        m_points = points;
    Rebuild();
}

void CCustomLineHelper2D::Rebuild()
{
    // An empty list is fine here: the count is 0, so the pointer is not read.
    BuildLines(m_points.data(), m_points.size());
}
} // namespace Tarvo
