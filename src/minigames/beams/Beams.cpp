/*
 * Casts coloured light rays across a board, bounces them off mirrors and finishes the minigame
 * once the targets are satisfied. A source takes a segment from the board's pool, clips it to the
 * board and cuts it at the nearest element; the hit is reported there, and a mirror answers by
 * launching the next segment, so a whole chain grows by recursion. Withdrawing a source's segment
 * unwinds its chain along the recorded hits, not by geometry. A turn of an element therefore
 * withdraws and recasts everything, and StopBeams must come before a repeated StartBeams, because
 * a source withdraws just one segment.
 */
#include "minigames/beams/Beams.h"

#include "effects/ParticleEffect2D.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBeamsMGBeam, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMGElement, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMGBoundingBox, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMGSource, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMGTarget, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMGMirror, 0)
TARVO_IMPLEMENT_CLASS(CBeamsMinigame, 0)

namespace Beams
{
namespace
{
// Serves both as a distance in board units and as a difference between two fractions along a side,
// so changing it moves both limits in IsPointOnSegment.
constexpr float kOnSideTolerance = 0.001f;

float DistanceSquared(const vec2& a, const vec2& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
} // namespace

// Compares how far along the segment p lies by x and by y; the two fractions agree on the line.
// For a = (0, 0), b = (10, 5), p = (4, 2) both are 0.4, so the point is on it. An axis with almost
// no extent gets -1 instead of a division by nearly zero, which fails the range tests and leaves
// the decision to the other axis. A segment flat on both axes contains no point.
bool IsPointOnSegment(const vec2& a, const vec2& b, const vec2& p)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    const bool flatX = std::fabs(dx) <= kOnSideTolerance;
    const bool flatY = std::fabs(dy) <= kOnSideTolerance;
    const float tx = flatX ? -1.0f : (p.x - a.x) / dx;
    const float ty = flatY ? -1.0f : (p.y - a.y) / dy;
    if (std::fabs(tx - ty) < kOnSideTolerance && tx >= 0.0f && tx <= 1.0f)
        return true;
    if (flatX && std::fabs(p.x - a.x) < kOnSideTolerance && ty >= 0.0f && ty <= 1.0f)
        return true;
    return flatY && std::fabs(p.y - a.y) < kOnSideTolerance && tx >= 0.0f && tx <= 1.0f;
}

// Angle of the line through a and b, as a value from -pi/2 to pi/2; swapping the ends describes
// the same line. Equal points give 0.
float SideAngle(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return 0.0f;
    const float c = std::acos(std::clamp(dx / length, -1.0f, 1.0f));
    const float s = std::asin(std::clamp(dy / length, -1.0f, 1.0f));
    // The arc cosine and arc sine agree, up to sign, only when a is not left of b. Otherwise the
    // direction is turned round by negating the sine. For a = (0, 0), b = (10, 10) they are about
    // 2.356 and -0.785, so the result is asin(0.707), about 0.785.
    if (std::fabs(c - s) > 0.01f && std::fabs(c + s) > 0.01f)
        return std::asin(std::clamp((b.y - a.y) / length, -1.0f, 1.0f));
    return s;
}

// Mirrors the direction about the side, which comes to 2 * sideAngle - rotation. A ray at 0 on a
// side at 0.785 leaves at 1.57; a ray at 0.5 on a side at 0 gives -0.5, wrapped to about 5.78. At
// most one full turn is added or taken away.
float ReflectRotation(float sideAngle, float rotation)
{
    float out = rotation + 2.0f * (sideAngle - rotation);
    if (out > kTwoPi)
        out -= kTwoPi;
    if (out < 0.0f)
        out += kTwoPi;
    return out;
}

// Expects start inside the box, whose local area runs from (0, 0) to (width, height), and returns
// the point where the ray leaves it.
vec2 ClipRay(const vec2& start, float angle, float width, float height)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // Rays along an axis are answered first, as the divisions below need both sine and cosine to
    // be non-zero.
    if (s == 0.0f)
        return vec2(c > 0.0f ? width : 0.0f, start.y);
    if (c == 0.0f)
        return vec2(start.x, s > 0.0f ? height : 0.0f);
    const float tL = -start.x / c;
    const float tR = (width - start.x) / c;
    const float tT = -start.y / s;
    const float tB = (height - start.y) / s;
    // Each t is the distance along the ray to one border line, negative when that line lies
    // behind. The smallest positive one is wanted, and the bottom is the fallback. In a 100 by 100
    // box, from (20, 50) at 45 degrees, the right is about 113 away and the bottom about 71, so
    // the ray ends at (70, 100).
    float t = tB;
    if (tL > 0.0f && !(tT >= 0.0f && tT <= tL) && (tL < tB || tB < 0.0f))
        t = tL;
    else if (tT > 0.0f && (tT < tR || tR < 0.0f))
        t = tT;
    else if (tR > 0.0f && (tR < tB || tB < 0.0f))
        t = tR;
    return vec2(start.x + c * t, start.y + s * t);
}

// Solves for the fractions ua along p1-p2 and ub along p3-p4 at which the lines meet; both must
// lie in 0 to 1, ends included. For (0, 0)-(10, 0) and (4, -5)-(4, 5), ua is 0.4 and ub 0.5, so
// out is (4, 0). Parallel segments, overlapping ones too, count as not crossing, and out is
// written only on success.
bool CrossSides(const vec2& p1, const vec2& p2, const vec2& p3, const vec2& p4, vec2& out)
{
    const float d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    if (d == 0.0f)
        return false;
    const float ua = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / d;
    const float ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / d;
    if (ua < 0.0f || ua > 1.0f || ub < 0.0f || ub > 1.0f)
        return false;
    out = vec2(p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y));
    return true;
}

bool CrossOutline(const vec2& start, const vec2& end, const std::array<vec2, 4>& corners, vec2& out)
{
    // Corners come row by row (0 and 1 on top, 2 and 3 below), so the walk round the outline is 0,
    // 1, 3, 2.
    const std::pair<int, int> sides[] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    bool found = false;
    for (const auto& [from, to] : sides)
    {
        vec2 point;
        if (!CrossSides(start, end, corners[size_t(from)], corners[size_t(to)], point))
            continue;
        // A ray usually enters and leaves an outline; the crossing nearest to its start is the
        // visible hit. The first one found is taken unconditionally, because out holds nothing
        // meaningful before it.
        if (!found || DistanceSquared(point, start) < DistanceSquared(out, start))
            out = point;
        found = true;
    }
    return found;
}
} // namespace Beams

namespace
{
constexpr const char* kOnStartHit = "OnStartHit";
constexpr const char* kOnEndHit = "OnEndHit";

std::array<vec2, 4> CornersOf(const CHierarchyObject2D& object)
{
    std::array<vec2, 4> corners;
    object.GetGlobalCorners(corners.data());
    return corners;
}

// Connected triggers run before the element's own action list of the same name.
void FireHitEvent(CBeamsMGElement& element, const char* name)
{
    element.FireTrigger(name);
    element.FireActionsOfProperty(name);
}
} // namespace

// ---- Segment

bool CBeamsMGBeam::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CBeamsMGBeam::CBeamsMGBeam() = default;
CBeamsMGBeam::~CBeamsMGBeam() = default;

// Both end points are kept in global coordinates, and changing either refits the panel at once.
// The rotation is not derived from them; whoever casts the segment sets it separately.
void CBeamsMGBeam::SetStart(const vec2& point)
{
    m_start = point;
    UpdatePlacement();
}

void CBeamsMGBeam::SetEnd(const vec2& point)
{
    m_end = point;
    UpdatePlacement();
}

// A bit becomes a colour channel unscaled, so 1 is full strength. Targets compare their required
// colours with the result exactly.
void CBeamsMGBeam::SetColorBits(const std::array<uint8_t, 3>& bits)
{
    m_bits = bits;
    CHierarchyObject2D::SetColor(color(float(bits[0]), float(bits[1]), float(bits[2]), 1.0f));
}

vec2 CBeamsMGBeam::ToParent(const vec2& global) const
{
    // The frame the segment is placed in: its nearest 2D ancestor (the
    // "Beam Root" group is no 2D object).
    const std::shared_ptr<CHierarchyObject2D> parent = FindParent2D();
    if (!parent)
        return global;
    vec2 out;
    return parent->GlobalToLocal(out, global, false);
}

// The pivot sits half a height in from the left edge, so the panel reaches that far behind the
// start and ends exactly at the end point. With a height of 10 and ends 50 apart the width is 55,
// covering -5 to 50 along the ray.
void CBeamsMGBeam::UpdatePlacement()
{
    const float h = GetHeight();
    SetPivot(vec2(h * 0.5f, h * 0.5f));
    const vec2 start = ToParent(m_start);
    const vec2 end = ToParent(m_end);
    SetPosition(start);
    const float width = std::hypot(end.x - start.x, end.y - start.y) + h * 0.5f;
    SetWidth(width);
    SettleEffects(width, h);
}

void CBeamsMGBeam::SettleEffects(float width, float height)
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectOfClass<CParticleEffect2D>(*this, effects);
    // Each effect is refitted to the segment and run on far enough to look
    // settled at once.
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
    {
        effect->Hold();
        effect->SetGenMapSize(vec2(width, height));
        effect->SetPosition(vec2(width * 0.5f, 0.0f));
        // The new size and position must be set before this run-ahead, or the settled particles
        // would fill the old length.
        effect->Update(kSettleSeconds);
        effect->Resume();
    }
}

void CBeamsMGBeam::OnLoad()
{
    CPanel::OnLoad();
    // Only a ray the board cast (in its "Beam Root"), not the template.
    const std::shared_ptr<CHierarchyObject> root = GetParentObject();
    if (!root || root->GetName() != CBeamsMGBoundingBox::kBeamRoot)
        return;
    std::shared_ptr<CBeamsMGBoundingBox> box;
    // The nearest board above the root supplies the hitmap name.
    for (std::shared_ptr<CHierarchyObject> up = root->GetParentObject(); up && !box; up = up->GetParentObject())
        box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(up);
    if (!box)
        return;
    // The run state the effects start from at their own load (which comes
    // after this one) holds the board's map and the segment's size again.
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectOfClass<CParticleEffect2D>(*this, effects);
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
    {
        effect->SetGenMapName(box->GetGenerationHitmap());
        effect->SetGenMapSize(vec2(GetWidth(), GetHeight()));
    }
    m_settleOnEntry = !effects.empty();
}

void CBeamsMGBeam::EnterLocation()
{
    CPanel::EnterLocation();
    if (!m_settleOnEntry)
        return;
    // Cleared before the visibility test, so the settling is tried on one entry only, even if the
    // segment is hidden then.
    m_settleOnEntry = false;
    if (GetVisibleFlag())
        SettleEffects(GetWidth(), GetHeight());
}

// Prepares a segment for the pool. Source, emitter, hit element, colour and depth keep their old
// values, so whoever obtains the segment again must set them all. The placement is written
// directly rather than through UpdatePlacement, which would also run the effects of a segment
// about to be hidden.
void CBeamsMGBeam::Reset()
{
    m_start = vec2(0.0f, 0.0f);
    m_end = vec2(0.0f, 10.0f);
    const vec2 start = ToParent(m_start);
    const vec2 end = ToParent(m_end);
    SetPosition(start);
    SetWidth(std::hypot(end.x - start.x, end.y - start.y) + GetHeight() * 0.5f);
    SetVisible(false);
}

bool CBeamsMGBeam::HitTestElement(const CBeamsMGElement& element, vec2& point) const
{
    return Beams::CrossOutline(m_start, m_end, CornersOf(element), point);
}

// ---- Elements

bool CBeamsMGElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBeamsMGElement;
    type->AddField(CreateClassField("", "Can be rotated", &C::m_canRotate));
    SetFieldStep(
        SetFieldPrecision(ApplyFieldFlags(type->AddField(CreateClassField("", "Rotation angle", &C::m_angle)), 2), 0),
        1.0f);
    type->AddField(CreateClassField("Active walls", "Left", &C::m_left));
    type->AddField(CreateClassField("Active walls", "Top", &C::m_top));
    type->AddField(CreateClassField("Active walls", "Right", &C::m_right));
    type->AddField(CreateClassField("Active walls", "Bottom", &C::m_bottom));
    // Each event is an action list and a trigger that content connects to.
    for (const char* name : {kOnStartHit, kOnEndHit})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    return true;
}

CBeamsMGElement::CBeamsMGElement() = default;
CBeamsMGElement::~CBeamsMGElement() = default;

bool CBeamsMGElement::GetWall(int index) const
{
    switch (index)
    {
    case 0: return m_left;
    case 1: return m_top;
    case 2: return m_right;
    case 3: return m_bottom;
    default: return false;
    }
}

std::shared_ptr<CBeamsMGElement> CBeamsMGElement::SelfElement()
{
    return std::dynamic_pointer_cast<CBeamsMGElement>(GetSharedSelf());
}

// The beam is listed before StartHit, so anything run by the hit already finds it among the
// incoming ones.
void CBeamsMGElement::AddHit(const std::shared_ptr<CBeamsMGBeam>& beam)
{
    m_incoming.push_back(beam);
    StartHit(beam);
}

// The beam stays listed while EndHit runs. One that was never listed is ignored and fires no
// event.
void CBeamsMGElement::RemoveHit(const std::shared_ptr<CBeamsMGBeam>& beam)
{
    const auto found = std::find(m_incoming.begin(), m_incoming.end(), beam);
    if (found == m_incoming.end())
        return;
    EndHit(beam);
    // EndHit may have changed the list; erase the entry where it now is.
    const auto again = std::find(m_incoming.begin(), m_incoming.end(), beam);
    if (again != m_incoming.end())
        m_incoming.erase(again);
}

void CBeamsMGElement::StartHit(const std::shared_ptr<CBeamsMGBeam>& /*beam*/)
{
    FireHitEvent(*this, kOnStartHit);
}

void CBeamsMGElement::EndHit(const std::shared_ptr<CBeamsMGBeam>& /*beam*/)
{
    FireHitEvent(*this, kOnEndHit);
}

// Without a board, or while the board's minigame is inactive, the click is dropped before the base
// class sees it. A board with no minigame still allows turning.
void CBeamsMGElement::Click(int kind, const vec2& position)
{
    const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox();
    if (!box)
        return;
    if (const std::shared_ptr<CBeamsMinigame> owner = box->GetMinigame().lock())
        if (!owner->IsActive())
            return;
    CPanel::Click(kind, position);
    if (!m_canRotate || m_angle == 0.0f)
        return;
    if (kind == ClickLeft)
        SetRotation(GetRotation() + m_angle);
    else if (kind == ClickRight)
        SetRotation(GetRotation() - m_angle);
    // One turned element can alter any chain, so all are withdrawn and recast. The recast also
    // judges the targets, which is how a turn can finish the game.
    box->StopBeams();
    box->StartBeams();
}

// The caller must have found the board already and have set the beam's emitter, start and
// rotation, which the clipping and the search read.
void CBeamsMGElement::Launch(const std::shared_ptr<CBeamsMGBeam>& beam)
{
    const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox();
    // The clipped end goes in first because the search only accepts hits nearer than the current
    // end.
    beam->SetEnd(box->ClipToBox(*beam));
    vec2 point;
    if (const std::shared_ptr<CBeamsMGElement> hit = box->FindFirstHit(*beam, point).lock())
    {
        // The end must be cut back before AddHit: a mirror reads it as the point from which to
        // reflect, and AddHit may cast the rest of the chain before it returns.
        beam->SetEnd(point);
        beam->SetHitElement(hit);
        hit->AddHit(beam);
    }
}

bool CBeamsMGSource::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBeamsMGSource;
    type->AddField(CreateClassField("Beam Color Components", "Red", &C::m_red));
    type->AddField(CreateClassField("Beam Color Components", "Green", &C::m_green));
    type->AddField(CreateClassField("Beam Color Components", "Blue", &C::m_blue));
    return true;
}

CBeamsMGSource::CBeamsMGSource() = default;
CBeamsMGSource::~CBeamsMGSource() = default;

void CBeamsMGSource::StartEmitting()
{
    const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox();
    if (!box)
        return;
    const std::shared_ptr<CBeamsMGBeam> beam = box->ObtainBeam();
    if (!beam)
        return;
    m_outgoing.push_back(beam);
    const std::shared_ptr<CBeamsMGElement> self = SelfElement();
    beam->SetSource(self);
    beam->SetEmitter(self);
    // A pooled segment still remembers its last hit; if the new ray meets nothing, Launch would
    // leave that in place.
    beam->SetHitElement(nullptr);
    // Mirrors count reflections up from here, so a source's own segment is 0 and its first
    // reflection 1.
    beam->SetDepth(0);
    beam->SetColorBits(uint8_t(m_red), uint8_t(m_green), uint8_t(m_blue));
    beam->SetStart(GetGlobalPosition());
    beam->SetRotation(GetRotation());
    Launch(beam);
}

void CBeamsMGSource::StopEmitting()
{
    const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox();
    if (!box || m_outgoing.empty())
        return;
    const std::shared_ptr<CBeamsMGBeam> beam = m_outgoing.front();
    // Taking back the hit first lets a mirror withdraw its reflection, and so on down the chain,
    // before this segment returns to the pool.
    if (const std::shared_ptr<CBeamsMGElement> hit = beam->GetHitElement())
        hit->RemoveHit(beam);
    m_outgoing.clear();
    box->ReleaseBeam(beam);
}

bool CBeamsMGTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Required beam sources", &CBeamsMGTarget::m_sources));
    type->AddField(CreateClassVectorField("", "Required beam colors", &CBeamsMGTarget::m_colors));
    return true;
}

CBeamsMGTarget::CBeamsMGTarget() = default;
CBeamsMGTarget::~CBeamsMGTarget() = default;

// Each required source and each required colour needs some incoming beam; one beam may meet
// several requirements, and extra beams do no harm. A reflected beam counts for its original
// source. An unresolved source reference is never met, while a target with both lists empty is
// satisfied without any beam.
bool CBeamsMGTarget::IsSatisfied()
{
    for (reference_ptr<CBeamsMGElement>& required : m_sources)
    {
        const std::shared_ptr<CBeamsMGElement> source = required.lock();
        const bool met = source && std::any_of(m_incoming.begin(), m_incoming.end(),
                                                [&](const std::shared_ptr<CBeamsMGBeam>& beam)
                                                { return beam->GetSource() == source; });
        if (!met)
            return false;
    }
    for (const color& required : m_colors)
        if (std::none_of(m_incoming.begin(), m_incoming.end(),
                         [&](const std::shared_ptr<CBeamsMGBeam>& beam) { return beam->GetColor() == required; }))
            return false;
    return true;
}

bool CBeamsMGMirror::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CBeamsMGMirror::CBeamsMGMirror() = default;
CBeamsMGMirror::~CBeamsMGMirror() = default;

// Continues the chain with the incoming beam's source and colour, one level deeper. The hit event
// fires after Launch, so along a chain the farthest mirror reports first.
void CBeamsMGMirror::Reflect(CBeamsMGBoundingBox& box, const std::shared_ptr<CBeamsMGBeam>& incoming, const vec2& hit,
                             float sideAngle)
{
    const std::shared_ptr<CBeamsMGBeam> beam = box.ObtainBeam();
    if (!beam)
        return;
    m_outgoing.push_back(beam);
    beam->SetSource(incoming->GetSource());
    // The search skips the emitter; without that, the mirror would be hit again at once, since the
    // new ray starts on its outline.
    beam->SetEmitter(SelfElement());
    beam->SetHitElement(nullptr);
    beam->SetColorBits(incoming->GetColorBits());
    beam->SetDepth(incoming->GetDepth() + 1);
    beam->SetStart(hit);
    beam->SetRotation(Beams::ReflectRotation(sideAngle, incoming->GetGlobalRotation()));
    Launch(beam);
    CBeamsMGElement::StartHit(incoming);
}

void CBeamsMGMirror::StartHit(const std::shared_ptr<CBeamsMGBeam>& incoming)
{
    const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox();
    // The depth limit ends the recursion between mirrors that face each other. A beam beyond it
    // stays listed as incoming but causes neither a reflection nor an event.
    if (!box || incoming->GetDepth() > Beams::kMaxReflectedDepth)
        return;
    const vec2 hit = incoming->GetEnd();
    const std::array<vec2, 4> c = CornersOf(*this);
    // Top (y = 0), the edge at x = width ("Left"), bottom, the edge at x = 0 ("Right").
    const struct
    {
        int from;
        int to;
        bool wall;
    } sides[] = {{0, 1, m_top}, {1, 3, m_left}, {3, 2, m_bottom}, {2, 0, m_right}};
    for (const auto& side : sides)
    {
        if (!Beams::IsPointOnSegment(c[size_t(side.from)], c[size_t(side.to)], hit))
            continue;
        // The first side containing the hit decides. At a corner shared by top and "Left", top is
        // tried first, so an inactive top stops the beam even when "Left" is active.
        if (!side.wall)
            return;
        Reflect(*box, incoming, hit, Beams::SideAngle(c[size_t(side.from)], c[size_t(side.to)]));
        return;
    }
}

// Undoes Reflect. When the incoming beam had caused no reflection, none is found and no end event
// fires, which keeps start and end events paired.
void CBeamsMGMirror::EndHit(const std::shared_ptr<CBeamsMGBeam>& incoming)
{
    const std::shared_ptr<CBeamsMGElement> source = incoming->GetSource();
    const auto reflected = std::find_if(m_outgoing.begin(), m_outgoing.end(),
                                        [&](const std::shared_ptr<CBeamsMGBeam>& beam)
                                        { return beam->GetSource() == source && beam->GetDepth() == incoming->GetDepth() + 1; });
    if (reflected == m_outgoing.end())
        return;
    // An own copy is needed, as the calls below may change m_outgoing and ReleaseBeam erases list
    // entries while still using its argument.
    const std::shared_ptr<CBeamsMGBeam> beam = *reflected;
    if (const std::shared_ptr<CBeamsMGElement> hit = beam->GetHitElement())
        hit->RemoveHit(beam);
    if (const std::shared_ptr<CBeamsMGBoundingBox> box = GetBoundingBox())
        box->ReleaseBeam(beam);
    const auto again = std::find(m_outgoing.begin(), m_outgoing.end(), beam);
    if (again != m_outgoing.end())
        m_outgoing.erase(again);
    CBeamsMGElement::EndHit(incoming);
}

// ---- Board

bool CBeamsMGBoundingBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Beam Template", &CBeamsMGBoundingBox::m_template));
    const auto hitmap = type->AddField(CreateClassField("", "Beam Generation Hitmap", &CBeamsMGBoundingBox::m_hitmap));
    ApplyFieldFlags(hitmap, 4);
    SetFieldFileFilter(hitmap, "Hitmap BMP (*.bmp)");
    return true;
}

CBeamsMGBoundingBox::CBeamsMGBoundingBox() = default;
CBeamsMGBoundingBox::~CBeamsMGBoundingBox() = default;

// Must run before any casting: it fills the element list that casting and hit search use, and
// gives each element its way back to the board. Elements added later stay unknown until the next
// call.
void CBeamsMGBoundingBox::SetupBoard()
{
    // A restored board brings back the segments of its save; they are
    // dropped, and the next casting makes fresh ones.
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        std::vector<std::shared_ptr<IHierarchyObject>> restored;
        for (const auto& child : GetChildren())
            if (child && child->GetName() == kBeamRoot && child != m_root)
                restored.push_back(child);
        for (const auto& root : restored)
            hierarchy->DestroyObject(root);
    }
    m_elements.clear();
    CollectOfClass<CBeamsMGElement>(*this, m_elements);
    const std::shared_ptr<CBeamsMGBoundingBox> self = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(GetSharedSelf());
    for (const std::shared_ptr<CBeamsMGElement>& element : m_elements)
        element->SetBoundingBox(self);
    // The template serves only as a pattern; ObtainBeam makes its copies visible again.
    if (const std::shared_ptr<CBeamsMGBeam> beam = m_template.lock())
        beam->SetVisible(false);
}

bool CBeamsMGBoundingBox::GuardOpen() const
{
    const std::shared_ptr<CBeamsMinigame> owner = m_owner.lock();
    return !owner || owner->IsActive();
}

// Does nothing while an owning minigame is inactive. Without an owner the beams are still drawn,
// but nothing is judged.
void CBeamsMGBoundingBox::StartBeams()
{
    if (!GuardOpen())
        return;
    // Classes are matched by exact name, so an element of a derived class with another name is not
    // treated as a source here, nor as a target below.
    for (const std::shared_ptr<CBeamsMGElement>& element : m_elements)
        if (element->GetClassName() == std::string("CBeamsMGSource"))
            std::static_pointer_cast<CBeamsMGSource>(element)->StartEmitting();
    const std::shared_ptr<CBeamsMinigame> owner = m_owner.lock();
    if (!owner)
        return;
    // Targets are judged only after every source has emitted, since one target may need several
    // beams. A board without targets finishes at once.
    for (const std::shared_ptr<CBeamsMGElement>& element : m_elements)
        if (element->GetClassName() == std::string("CBeamsMGTarget") &&
            !std::static_pointer_cast<CBeamsMGTarget>(element)->IsSatisfied())
            return;
    owner->FinishGame();
}

void CBeamsMGBoundingBox::StopBeams()
{
    if (!GuardOpen())
        return;
    for (const std::shared_ptr<CBeamsMGElement>& element : m_elements)
        if (element->GetClassName() == std::string("CBeamsMGSource"))
            std::static_pointer_cast<CBeamsMGSource>(element)->StopEmitting();
}

// Hands out a visible segment listed as in use: a pooled one if there is one, else a copy of the
// template, else a plain panel. Returns null when the hierarchy is absent or an object cannot be
// made, and callers then cast nothing.
std::shared_ptr<CBeamsMGBeam> CBeamsMGBoundingBox::ObtainBeam()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    // The group for segments is made on first need, then moved up among its siblings until MoveUp
    // reports that it can go no further.
    if (!m_root)
    {
        m_root = hierarchy->CreateObject(kBeamRoot, "CGroup", GetSharedSelf());
        if (!m_root)
            return nullptr;
        while (m_root->MoveUp())
        {
        }
    }
    std::shared_ptr<CBeamsMGBeam> beam;
    if (!m_free.empty())
    {
        beam = m_free.front();
        m_free.erase(m_free.begin());
    }
    else if (const std::shared_ptr<CBeamsMGBeam> pattern = m_template.lock())
    {
        beam = std::dynamic_pointer_cast<CBeamsMGBeam>(hierarchy->CloneObject(pattern, m_root));
        if (!beam)
            return nullptr;
        std::vector<std::shared_ptr<CParticleEffect2D>> effects;
        CollectOfClass<CParticleEffect2D>(*this, effects);
        for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
            effect->SetGenMapName(m_hitmap);
    }
    else
    {
        beam = std::dynamic_pointer_cast<CBeamsMGBeam>(hierarchy->CreateObject("Beam", "CBeamsMGBeam", m_root));
        if (!beam)
            return nullptr;
        beam->SetTextureName("_whiteTex.png");
        // This green is a placeholder until the caller sets the source's colour bits.
        beam->CHierarchyObject2D::SetColor(color(0.0f, 1.0f, 0.0f, 1.0f));
        beam->SetHeight(5.0f);
    }
    beam->SetVisible(true);
    m_inUse.push_back(beam);
    return beam;
}

// A segment not in use is ignored, so a second release cannot put it into the pool twice. The
// object itself stays in the hierarchy, hidden, for the next cast.
void CBeamsMGBoundingBox::ReleaseBeam(const std::shared_ptr<CBeamsMGBeam>& beam)
{
    const auto found = std::find(m_inUse.begin(), m_inUse.end(), beam);
    if (found == m_inUse.end())
        return;
    m_inUse.erase(found);
    beam->Reset();
    m_free.push_back(beam);
}

// ClipRay works in an upright box, so the start is made local and the board's own rotation is
// taken off the beam's. The result goes back to global coordinates.
vec2 CBeamsMGBoundingBox::ClipToBox(const CBeamsMGBeam& beam) const
{
    vec2 start;
    GlobalToLocal(start, beam.GetStart(), false);
    const vec2 end =
        Beams::ClipRay(start, beam.GetGlobalRotation() - GetGlobalRotation(), GetWidth(), GetHeight());
    vec2 out;
    return LocalToGlobal(out, end, false);
}

// Starts from the beam's end as the distance to beat. For a ray from (0, 0) to (100, 0) crossing
// elements at x = 60 and x = 30, 3600 beats 10000 and then 900 beats 3600. At equal distance the
// earlier element stays; with no hit the result is empty and point is the beam's end.
std::weak_ptr<CBeamsMGElement> CBeamsMGBoundingBox::FindFirstHit(const CBeamsMGBeam& beam, vec2& point) const
{
    const vec2 start = beam.GetStart();
    point = beam.GetEnd();
    std::shared_ptr<CBeamsMGElement> best;
    const std::shared_ptr<CBeamsMGElement> emitter = beam.GetEmitter();
    for (const std::shared_ptr<CBeamsMGElement>& element : m_elements)
    {
        if (element == emitter)
            continue;
        vec2 crossing;
        if (!beam.HitTestElement(*element, crossing))
            continue;
        const auto squared = [&](const vec2& p) { return (p.x - start.x) * (p.x - start.x) + (p.y - start.y) * (p.y - start.y); };
        if (squared(crossing) < squared(point))
        {
            point = crossing;
            best = element;
        }
    }
    return best;
}

// The board gives up its own references to segments and elements before the base class takes the
// object down.
void CBeamsMGBoundingBox::Destroy()
{
    m_inUse.clear();
    m_free.clear();
    m_root.reset();
    m_elements.clear();
    CPanel::Destroy();
}

// ---- Minigame

bool CBeamsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Bounding Box", &CBeamsMinigame::m_box));
    return true;
}

CBeamsMinigame::CBeamsMinigame() = default;
CBeamsMinigame::~CBeamsMinigame() = default;

void CBeamsMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    const std::shared_ptr<CBeamsMGBoundingBox> box = m_box.lock();
    if (!box)
        return;
    // The order matters: casting needs the elements gathered here, and needs the minigame set next
    // in order to finish it.
    box->SetupBoard();
    box->SetMinigame(std::dynamic_pointer_cast<CBeamsMinigame>(GetSharedSelf()));
    // A game restored while running draws its beams again at once: its launch
    // does not start it again (it is active), so its board would show no beam
    // until the first turn.
    if (IsActive() && !IsFinished())
        box->StartBeams();
}

void CBeamsMinigame::StartGame()
{
    // The base start comes first because the board refuses both calls below while its minigame is
    // inactive.
    CBaseMinigame::StartGame();
    if (const std::shared_ptr<CBeamsMGBoundingBox> box = m_box.lock())
    {
        // The beams of an earlier start are withdrawn first: one chain a source.
        box->StopBeams();
        box->StartBeams();
    }
}

// Covers the same classes as the TARVO_IMPLEMENT_CLASS lines near the top; keep the two lists in
// step when adding one.
void RegisterBeamsClasses()
{
    CBeamsMGBeam::GetStaticTypeInfo();
    CBeamsMGElement::GetStaticTypeInfo();
    CBeamsMGBoundingBox::GetStaticTypeInfo();
    CBeamsMGSource::GetStaticTypeInfo();
    CBeamsMGTarget::GetStaticTypeInfo();
    CBeamsMGMirror::GetStaticTypeInfo();
    CBeamsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
