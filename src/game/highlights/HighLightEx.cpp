/*
 * Darkens the screen except for rectangular holes around any number of spot objects, each tied to
 * a target widget. InvokeHighlight moves the highlight under the HUD's highlight parent, stretches
 * it over the screen and locks the inventory. Update then drives Step, which fades in, counts down
 * the show time, fades out and lets EndHide undo the move and the lock. The picture is one mesh:
 * CollectSpots gathers the spots, ComputeDarkRects cuts the rest of the screen into rectangles,
 * and RebuildSpotMesh turns both into quads. The cover's strength comes from m_alpha, which Step
 * alone advances, so closing only starts a fade that later steps must finish.
 */
#include "game/highlights/HighLightEx.h"

#include "game/highlights/HighlightSupport.h"
#include "game/services/HUDService.h"
#include "gfx/GfxCustomMesh2D.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "render/RenderTypes.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// The part of the spot picture's dark border stretched over every cover
// rectangle: (0.05, 0.05) to (0.1, 0.1).
constexpr float kDarkLeft = 0.05f;
constexpr float kDarkRight = 0.1f;
constexpr float kDarkTop = 0.05f;
constexpr float kDarkBottom = 0.1f;
// More spots would cut the cover into more corners than the mesh's 16-bit
// indices reach, and the cover would be drawn from wrong corners.
constexpr size_t kMaxSpots = 64;
} // namespace

// ---- CHighLightSpot

TARVO_IMPLEMENT_CLASS(CHighLightSpot, 0)

bool CHighLightSpot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHighLightSpot;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Offset", &C::m_offset));
    type->AddField(CreateClassField("", "Radius", &C::m_radius));
    return true;
}

CHighLightSpot::CHighLightSpot() = default;
CHighLightSpot::~CHighLightSpot() = default;

// Reads the target's position on each call, so a spot follows a moving target, but the mesh shows
// the new place only after the next RebuildSpotMesh.
vec2 CHighLightSpot::GetCenter()
{
    if (const std::shared_ptr<CWidget> target = m_target.lock())
    {
        const vec2& position = target->GetGlobalPosition();
        // The offset is added in global units, so the target's own scale or rotation does not
        // change it.
        return vec2(position.x + m_offset.x, position.y + m_offset.y);
    }
    // Without a living target the spot sits at this fixed point, and the offset is not applied.
    return vec2(512.0f, 384.0f);
}

rect CHighLightSpot::GetRect()
{
    const vec2 centre = GetCenter();
    return rect(centre.x - m_radius, centre.y - m_radius, centre.x + m_radius, centre.y + m_radius);
}

// Strictly less, so two spots with the same left edge count as equal; std::sort requires that of
// its comparison.
bool CHighLightSpot::CompareByLeft(const std::shared_ptr<CHighLightSpot>& a, const std::shared_ptr<CHighLightSpot>& b)
{
    return b->GetLeft() > a->GetLeft();
}

// ---- CHighLightEx

TARVO_IMPLEMENT_CLASS(CHighLightEx, 0)

bool CHighLightEx::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHighLightEx;
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Spot texture", &C::m_spotTexture)), kFieldFileName),
        kImageFileFilter);
    type->AddField(CreateClassField("", "Show time", &C::m_showTime));
    type->AddField(CreateClassField("", "Max alpha", &C::m_maxAlpha));
    type->AddField(CreateClassField("", "Hide on click", &C::m_hideOnClick));
    type->AddField(CreateClassField("", "Fade time", &C::m_fadeTime));
    // Filled by OnLoad with the parent the highlight was loaded under; EndHide moves it back
    // there.
    ApplyFieldFlags(type->AddField(CreateClassField("", "ParentObject", &C::m_parentObject)), kFieldReadOnly);
    // Step and StepForward fire these events by the same strings, so a renamed event has to change
    // in both places.
    for (const char* event : {"OnShow", "OnStepForward", "OnHLFinished"})
        AddActionGroupField(type, kEventsPrefix, event);
    return true;
}

CHighLightEx::CHighLightEx() = default;
CHighLightEx::~CHighLightEx() = default;

float CHighLightEx::GetMaxAlpha() const
{
    // Held within 0..255: below 0 the fade-out would never reach 0 and the
    // highlight would keep the inventory locked for ever.
    return float(std::clamp(m_maxAlpha, 0, 255)) / 255.0f;
}

bool CHighLightEx::InCreationHierarchy() const
{
    return Highlights::InEditorHierarchy(*this);
}

// Falls back to the base resolution when there is no project or it reports a size that is not
// positive, so the cover is computed for a usable area.
vec2 CHighLightEx::ScreenSize() const
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
    {
        float width = 0.0f, height = 0.0f;
        if (project->GetScreenSize(width, height) && width > 0.0f && height > 0.0f)
            return vec2(width, height);
    }
    return GetBaseResolution();
}

// Ignored while the highlight is active, and that includes the fade-out: it can be invoked again
// only once Step has ended it.
void CHighLightEx::InvokeHighlight()
{
    if (m_fadingIn || m_active)
        return;
    BeginShow();
    m_active = true;
    m_fadingIn = true;
    m_fadingOut = false;
    m_inventoryLock.Take(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

void CHighLightEx::CloseHighlight()
{
    if (m_active)
        BeginHide();
}

// The alpha is kept, so a highlight closed halfway through its fade-in fades out from there. In
// that case "OnShow" is not fired, because only a completed fade-in fires it.
void CHighLightEx::BeginHide()
{
    if (!m_active || m_fadingOut)
        return;
    m_fadingIn = false;
    m_fadingOut = true;
}

// Fires "OnStepForward" whether or not the click closes the highlight. With "Hide on click" the
// fade-out has only been started by then, so the event comes before "OnHLFinished".
bool CHighLightEx::StepForward()
{
    if (m_hideOnClick)
        CloseHighlight();
    return FireActionsOfProperty("OnStepForward");
}

void CHighLightEx::BeginShow()
{
    // Size and pivot are taken in global coordinates before the move, because local values
    // measured under the old parent may mean something else under the new one.
    vec2 sizeGlobal;
    LocalToGlobalVector(sizeGlobal, vec2(GetWidth(), GetHeight()));
    vec2 pivotGlobal;
    LocalToGlobal(pivotGlobal, GetPivot(), true);
    if (const std::shared_ptr<CHierarchyObject> hudParent = GetHUDService().GetHighlightParent())
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (hierarchy && GetParent().get() != static_cast<IHierarchyObject*>(hudParent.get()))
            hierarchy->MoveObject(GetSharedSelf(), hudParent);
    }
    // The cover starts at the screen's corner whatever the pivot: placing the
    // pivot there would leave a strip of the screen uncovered and unclickable.
    SetPivot(vec2(0.0f, 0.0f));
    SetGlobalPosition(vec2(0.0f, 0.0f));
    // The project's screen size; without one the highlight keeps the size it had.
    vec2 screen = sizeGlobal;
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
    {
        float width = 0.0f, height = 0.0f;
        if (project->GetScreenSize(width, height) && width > 0.0f && height > 0.0f)
            screen = vec2(width, height);
    }
    // Width and height are local values, so the screen size is converted after the move, under the
    // parent the highlight is now shown in.
    vec2 size;
    GlobalToLocalVector(size, screen);
    SetWidth(size.x);
    SetHeight(size.y);
    // Puts the pivot back on the global point it had before the move, now that the corner and the
    // size are settled.
    vec2 pivotLocal;
    GlobalToLocal(pivotLocal, pivotGlobal, true);
    SetPivot(pivotLocal);
    Show();
}

void CHighLightEx::EndHide()
{
    // If the remembered parent no longer exists, the highlight stays where it is and is only reset
    // and hidden.
    const std::shared_ptr<IHierarchyObject> parent = m_parentObject.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (parent && hierarchy && parent != GetParent())
        hierarchy->MoveObject(GetSharedSelf(), parent);
    const vec2 size = GetBaseResolution();
    SetWidth(size.x);
    SetHeight(size.y);
    SetPivot(vec2(0.0f, 0.0f));
    SetGlobalPosition(vec2(0.0f, 0.0f));
    Hide();
    m_inventoryLock.Release(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
}

void CHighLightEx::Step(float dt)
{
    if (!m_active)
        return;
    const float maxAlpha = GetMaxAlpha();
    // When the fade time is not usable, both fades finish in a single step and the divisions by it
    // are skipped.
    const bool fades = Highlights::IsUsableFadeTime(m_fadeTime);
    if (m_fadingIn)
    {
        // The step is scaled by the maximum, so a fade lasts "Fade time" at any strength. With
        // "Max alpha" 200 and a fade time of 0.3, the maximum is about 0.784 and a dt of 0.1 adds
        // about 0.261, a third of the way.
        m_alpha = fades ? m_alpha + dt * maxAlpha / m_fadeTime : maxAlpha;
        if (maxAlpha <= m_alpha)
        {
            m_alpha = maxAlpha;
            // The state is settled before "OnShow" fires, so an action that closes the highlight
            // from there starts the fade-out normally.
            m_fadingIn = false;
            m_remaining = m_showTime;
            FireActionsOfProperty("OnShow");
        }
    }
    else if (m_fadingOut)
    {
        m_alpha = fades ? m_alpha - dt * maxAlpha / m_fadeTime : 0.0f;
        if (m_alpha <= 0.0f)
        {
            m_alpha = 0.0f;
            // Flags, parent and inventory lock are all restored before "OnHLFinished" fires. An
            // action of that event can therefore invoke the highlight again; with m_active still
            // set, InvokeHighlight would return at once.
            m_fadingOut = false;
            m_active = false;
            EndHide();
            FireActionsOfProperty("OnHLFinished");
        }
    }
    else
    {
        // A "Show time" of 0 or less never enters this countdown, so the highlight stays until
        // CloseHighlight is called.
        if (m_remaining > 0.0f)
        {
            m_remaining -= dt;
            if (m_remaining <= 0.0f)
            {
                BeginHide();
                m_remaining = 0.0f;
            }
        }
        // The alpha does not change while the highlight is simply shown, so the colour update
        // below is not needed.
        return;
    }
    color colour = GetColor();
    // The widget's own alpha runs over the full 0 to 1 while the cover stops at the maximum: at an
    // m_alpha of 0.392 with a maximum of 0.784 the widget is at 0.5. The test avoids dividing by
    // zero when "Max alpha" is 0.
    colour.a = maxAlpha > 0.0f ? m_alpha / maxAlpha : 0.0f;
    SetColor(colour);
    UpdateSpotColor();
}

void CHighLightEx::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    Step(timeStep);
}

// How long an active highlight lasts can depend on clicks, so a fixed large time is reported
// instead of the remaining one. The pointer may be null.
bool CHighLightEx::IsBusy(float* time) const
{
    if (m_active)
    {
        if (time)
            *time = 1000.0f;
        return true;
    }
    return CLogicObject::IsBusy();
}

void CHighLightEx::FastForward()
{
    CLogicObject::FastForward();
    // With "Hide on click" the first pass ends the fade-in and starts closing, and the second ends
    // the fade-out. Without it, a show time of 7 takes one more pass to run out. The limit of 100
    // ends the loop for a highlight that neither clicks nor time will close.
    for (int pass = 0; pass < 100 && m_active; ++pass)
    {
        Step(1000.0f);
        StepForward();
    }
}

void CHighLightEx::Click(int kind, const vec2& position)
{
    CLogicObject::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
        StepForward();
}

// The vertices hold positions computed when the mesh was built, so the mesh is refitted here to
// where the targets and the highlight are now. An idle highlight outside the editor skips the
// work.
void CHighLightEx::UpdateDrawOrder()
{
    CLogicObject::UpdateDrawOrder();
    if (m_active || InCreationHierarchy())
    {
        RebuildSpotMesh();
        UpdateSpotColor();
    }
}

void CHighLightEx::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    // The base call comes first here and in RemoveChild, so that CollectSpots searches the
    // children as they are after the change.
    CLogicObject::AddChild(child);
    CollectSpots();
    RebuildSpotMesh();
}

bool CHighLightEx::RemoveChild(const std::shared_ptr<IHierarchyObject>& child)
{
    const bool removed = CLogicObject::RemoveChild(child);
    CollectSpots();
    RebuildSpotMesh();
    return removed;
}

void CHighLightEx::Destroy()
{
    m_spots.clear();
    // A highlight destroyed while shown does not get to EndHide through Step, so the lock has to
    // be given back here.
    m_inventoryLock.Release(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    // With the drawable gone, RebuildSpotMesh and UpdateSpotColor return without doing anything,
    // should the base's teardown still reach them.
    m_spot.reset();
    CLogicObject::Destroy();
}

void CHighLightEx::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    // For a loaded object the drawable is made in OnLoad instead.
    if (loading)
        return;
    SetEnforceColor(true);
    CreateSpotDrawable();
}

void CHighLightEx::OnLoad()
{
    CLogicObject::OnLoad();
    CreateSpotDrawable();
    // Outside the editor the highlight stays hidden until BeginShow shows it.
    if (!InCreationHierarchy())
        Hide();
    if (const std::shared_ptr<IHierarchyObject> parent = GetParent())
        m_parentObject = reference_ptr<IHierarchyObject>(parent->GetGUID());
}

void CHighLightEx::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLogicObject::OnPropertyChange(field);
    // In the editor the cover is drawn at the maximum alpha rather than at m_alpha, so an edit of
    // this field has to be passed on at once.
    if (field && InCreationHierarchy() && field->GetName() == "Max alpha")
        UpdateSpotColor();
}

void CHighLightEx::ApplyColorToGfx()
{
    CLogicObject::ApplyColorToGfx();
    // Runs after the base call so that the cover's white colour and own alpha are the ones that
    // remain on the drawable.
    UpdateSpotColor();
}

void CHighLightEx::UpdateVisibility()
{
    CLogicObject::UpdateVisibility();
    if (m_spot)
        m_spot->SetVisible(IsVisible());
}

void CHighLightEx::UpdateSpotColor()
{
    if (m_spot)
        m_spot->SetColor(color(1.0f, 1.0f, 1.0f, InCreationHierarchy() ? GetMaxAlpha() : m_alpha));
}

// Can be called again: an existing drawable is reused and only set up anew.
void CHighLightEx::CreateSpotDrawable()
{
    if (!m_spot)
        m_spot = AddCustom2D();
    if (m_spot)
    {
        m_spot->SetImage(m_spotTexture);
        // The cover blends as a transparent picture, whatever the panel's mode.
        m_spot->SetBlendMode(AlphaBlend::Transparent);
        m_spot->SetVisible(IsVisible());
    }
    CollectSpots();
    if (m_spotsFound > kMaxSpots)
        TARVO_LOG_ERROR(0, "%s: %d objects of class CHighLightSpot below it, only the first %d open a hole",
                        GetFullName().c_str(), int(m_spotsFound), int(kMaxSpots));
    RebuildSpotMesh();
    UpdateSpotColor();
}

void CHighLightEx::CollectSpots()
{
    m_spots.clear();
    const std::shared_ptr<IHierarchyObjectCollection> found = FindObjectsOfType(CHighLightSpot::GetStaticTypeInfo());
    if (!found)
        return;
    for (int i = 0; i < found->GetCount(); ++i)
        if (auto spot = std::dynamic_pointer_cast<CHighLightSpot>(found->GetObject(i)))
            m_spots.push_back(std::move(spot));
    // Counted before the list is cut, so that CreateSpotDrawable can report how many spots there
    // really were.
    m_spotsFound = m_spots.size();
    if (m_spots.size() > kMaxSpots)
        m_spots.resize(kMaxSpots);
}

// Cuts the screen into horizontal bands at every hole's top and bottom, then fills each band from
// left to right around its holes. On a 1024 by 768 screen, a spot at (512, 384) with radius 100
// gives the edges 0, 284, 484 and 768. The top and bottom bands are one full-width rectangle each,
// and the middle one is split into 0 to 412 and 612 to 1024, four rectangles in all.
std::vector<SHighlightRect> CHighLightEx::ComputeDarkRects(std::vector<std::shared_ptr<CHighLightSpot>> spots,
                                                           float width, float height)
{
    std::vector<SHighlightRect> holes;
    // Sorted by the unclipped left edge. Clipping to 0 below can make left edges equal but cannot
    // swap them, so the order holds for the holes too.
    std::sort(spots.begin(), spots.end(), &CHighLightSpot::CompareByLeft);
    for (const std::shared_ptr<CHighLightSpot>& spot : spots)
    {
        if (!(spot->GetRadius() > 0.0f))
            continue;
        SHighlightRect hole{std::max(spot->GetLeft(), 0.0f), std::max(spot->GetTop(), 0.0f),
                            std::min(spot->GetRight(), width), std::min(spot->GetBottom(), height)};
        // Drops spots that lie off the screen: a centre at x = -200 with radius 100 clips to left
        // 0 and right -100.
        if (hole.right > hole.left && hole.bottom > hole.top)
            holes.push_back(hole);
    }
    std::vector<float> edges{0.0f, height};
    for (const SHighlightRect& hole : holes)
    {
        edges.push_back(hole.top);
        edges.push_back(hole.bottom);
    }
    std::sort(edges.begin(), edges.end());
    // Holes that share an edge, or are clipped to the screen's border, give equal values, which
    // would become bands of no height. std::unique removes only neighbours, hence the sort before
    // it.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<SHighlightRect> cover;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        const float top = edges[i];
        const float bottom = edges[i + 1];
        float cursor = 0.0f;                     // only ever moves right
        for (const SHighlightRect& hole : holes) // in the order of their left edges
        {
            // Every hole's top and bottom is an edge, so a hole either spans the whole band or
            // misses it; none covers part of its height.
            if (hole.top > top || hole.bottom < bottom)
                continue;
            if (hole.left > cursor)
                cover.push_back({cursor, top, hole.left, bottom});
            // Taking the maximum matters for nested holes. After a hole from 100 to 500, one from
            // 200 to 300 must leave the cursor at 500, or the area from 300 to 500 would be
            // covered again.
            cursor = std::max(cursor, hole.right);
        }
        if (cursor < width)
            cover.push_back({cursor, top, width, bottom});
    }
    return cover;
}

// Spots and cover are computed in global coordinates, and each corner is converted to the
// highlight's local ones, so the result depends on where the highlight is at the time of the call.
void CHighLightEx::RebuildSpotMesh()
{
    if (!m_spot)
        return;
    std::vector<std::shared_ptr<CHighLightSpot>> spots;
    for (const std::shared_ptr<CHighLightSpot>& spot : m_spots)
        if (spot && spot->IsInitialized())
            spots.push_back(spot);
    std::sort(spots.begin(), spots.end(), &CHighLightSpot::CompareByLeft);
    const vec2 screen = ScreenSize();
    const std::vector<SHighlightRect> cover = ComputeDarkRects(spots, screen.x, screen.y);

    m_spot->Begin(int(PrimitiveType::TriangleList));
    uint16_t next = 0;
    auto addQuad = [&](const SHighlightRect& rect, float u0, float v0, float u1, float v1)
    {
        const vec2 corners[4] = {vec2(rect.left, rect.top), vec2(rect.right, rect.top), vec2(rect.right, rect.bottom),
                                 vec2(rect.left, rect.bottom)};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k)
        {
            vec2 local;
            GlobalToLocal(local, corners[k], true);
            m_spot->AddVertex(local);
            m_spot->AddTexCoord(us[k], vs[k]);
        }
        // The indices are 16-bit. 64 spots give at most 129 bands of 65 rectangles, which with the
        // 64 spot quads makes 8449 quads or 33796 corners, within the 65536 that can be addressed.
        m_spot->AddQuad(next, uint16_t(next + 1), uint16_t(next + 2), uint16_t(next + 3));
        next = uint16_t(next + 4);
    };
    // Spot quads are not clipped to the screen, so a spot at the border keeps its picture
    // undistorted while only the hole in the cover is cut.
    for (const std::shared_ptr<CHighLightSpot>& spot : spots)
        addQuad({spot->GetLeft(), spot->GetTop(), spot->GetRight(), spot->GetBottom()}, 0.1f, 0.1f, 0.9f, 0.9f);
    for (const SHighlightRect& rect : cover)
        addQuad(rect, kDarkLeft, kDarkTop, kDarkRight, kDarkBottom);
    m_spot->End();
}
} // namespace Tarvo
