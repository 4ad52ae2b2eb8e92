/*
 * Flies a picture leg by leg from a start point to its targets. The caller sets the look, the
 * start values and the legs; StartFlight then puts the panel at the start and PrepareLeg fits a
 * curve to the front leg. Update moves along that curve, ArriveAtTarget snaps to its end, and
 * FinishLeg, at once or after a rest, drops the leg and prepares the next one or ends the flight.
 * m_legs is the queue, and m_active stays set through a leg's rest. The flight object, trail,
 * template and zoom are held weakly, so any of them may vanish in mid-flight.
 */
#include "game/items/ItemFlight.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/Item.h"
#include "game/items/ItemCalls.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemFlight, 0)

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kBendTries = 10;
constexpr const char* kOnZoomClosed = "OnZoomClosed";
} // namespace

bool CItemFlight::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddTrigger(CreateTriggerDef<void()>("OnFinished"));
    // StartFlight connects the zoom's trigger to this handler by name, so the registered name and
    // the connected one must stay the same.
    type->AddFunction(CreateFunctionDef(kOnZoomClosed, &CItemFlight::OnZoomClosed, 0));
    return true;
}

CItemFlight::CItemFlight() = default;
CItemFlight::~CItemFlight() = default;

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape it. The weights add up to
// 1. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625, so the outer points push the middle
// away from themselves.
vec2 CItemFlight::CatmullRom(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = (-t3 + 2.0f * t2 - t) / 2.0f;
    const float w1 = (3.0f * t3 - 5.0f * t2 + 2.0f) / 2.0f;
    const float w2 = (-3.0f * t3 + 4.0f * t2 + t) / 2.0f;
    const float w3 = (t3 - t2) / 2.0f;
    return vec2(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y);
}

// At 0 a leg runs at an even pace; at 1 the pace in Update swings between 0.5 and 1.5 times the
// leg's rate.
void CItemFlight::SetSpeedSinMultiplier(float value)
{
    m_speedModulation = std::clamp(value, 0.0f, 1.0f);
}

// An object that is no CItem takes the second branch even with showIcon, and one that is no CPanel
// either gives its size and pivot but no texture.
void CItemFlight::SetFlightObject(const std::shared_ptr<CHierarchyObject2D>& object, bool showIcon)
{
    if (!object)
        return;
    m_flightObject = object;
    SetPivot(vec2());
    const auto item = std::dynamic_pointer_cast<CItem>(object);
    const auto panel = std::dynamic_pointer_cast<CPanel>(object);
    if (showIcon && item)
    {
        SetTextureName(item->GetFlightImage());
        FitSizeToTexture();
        // Must follow the fitting, as it halves the fitted size: 64 by 48 puts the pivot at (32,
        // 24).
        SetPivot(vec2(GetWidth() / 2.0f, GetHeight() / 2.0f));
    }
    else
    {
        if (panel)
            SetTextureName(panel->GetTextureName());
        SetWidth(object->GetWidth());
        SetHeight(object->GetHeight());
        SetPivot(object->GetPivot());
    }
    SetColor(object->GetColor());
    SetLooped(true);
    Play();
    SetPropertyValue(*this, "Alpha Blend Mode", 1);
}

// Copies texture, size and pivot only; unlike SetFlightObject it leaves the colour alone and does
// not start playback.
void CItemFlight::SetFlightPanel(const std::shared_ptr<CPanel>& panel)
{
    if (!panel)
        return;
    m_flightObject = panel;
    SetPivot(vec2());
    SetTextureName(panel->GetTextureName());
    SetWidth(panel->GetWidth());
    SetHeight(panel->GetHeight());
    SetPivot(panel->GetPivot());
    SetPropertyValue(*this, "Alpha Blend Mode", 1);
}

void CItemFlight::AddTarget(const std::shared_ptr<CHierarchyObject2D>& target, float scaleX, float scaleY, float wait)
{
    SFlightTarget leg;
    leg.target = target;
    // A fallback taken now, which LegEnd uses once the target is gone. A null target makes the leg
    // end at the zero point.
    leg.position = target ? target->GetGlobalPosition() : vec2();
    leg.scale = vec2(scaleX, scaleY);
    leg.wait = wait;
    m_legs.push_back(leg);
}

void CItemFlight::AddTargetPoint(const vec2& position, float scaleX, float scaleY, float wait)
{
    SFlightTarget leg;
    leg.position = position;
    leg.scale = vec2(scaleX, scaleY);
    leg.wait = wait;
    m_legs.push_back(leg);
}

// The flight object and the legs must be set before this call: without an object nothing happens,
// and without legs PrepareLeg returns with the flight still inactive.
void CItemFlight::StartFlight()
{
    const std::shared_ptr<CHierarchyObject2D> object = GetFlightObject();
    if (!object)
        return;
    if (!m_legs.empty())
    {
        // Only the last leg's target counts here: if it has zoom content, the flight fades out as
        // soon as that zoom starts hiding.
        if (const std::shared_ptr<CHierarchyObject2D> last = m_legs.back().target.lock())
        {
            if (const std::shared_ptr<CHierarchyObject> zoom = last->GetZoomContent())
            {
                m_zoom = zoom;
                zoom->ConnectTriggerTo("OnHiding", GetSharedSelf(), kOnZoomClosed);
            }
        }
    }
    const auto item = std::dynamic_pointer_cast<CItem>(object);
    const vec2 offset = item ? item->GetHotspotOffset() : vec2();
    // PrepareLeg reads position, rotation and scale back from the panel as the leg's start, so all
    // three must be applied before it runs.
    SetGlobalPosition(m_startPosition - offset);
    SetGlobalRotation(m_startRotation);
    SetScale(m_startScale);
    if (item)
        item->OnFlightStart();
    else
        CallPlainFunction(*object, "OnFlightStart", GetSelf());
    PrepareLeg();
}

// A living target is asked for its position each time, so the leg's end follows it when it moves.
vec2 CItemFlight::LegEnd() const
{
    const SFlightTarget& leg = m_legs.front();
    if (const std::shared_ptr<CHierarchyObject2D> target = leg.target.lock())
        return target->GetGlobalPosition();
    return leg.position;
}

// Builds the four control points for the front leg and turns its length into a rate of progress
// per second. The leg starts wherever the panel is now, so the next leg continues from the last
// landing.
void CItemFlight::PrepareLeg()
{
    if (m_legs.empty())
        return;
    if (m_trailEnabled)
        StartTrailParticle();
    const vec2 p2 = LegEnd();
    float width = 1024.0f;
    float height = 768.0f;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
    {
        width = static_cast<float>(project->GetBaseWidth());
        height = static_cast<float>(project->GetBaseHeight());
    }
    // An end below the screen would fail every try, so the lower limit moves to 20 units past it.
    if (p2.y > height)
        height = p2.y + 20.0f;
    m_startScale = GetScale();
    const vec2 p1 = GetGlobalPosition();
    const vec2 d = p2 - p1;
    const float length = std::sqrt(d.LengthSquared());
    const vec2 n = length > 0.0f ? (1.0f / length) * d : d;
    // The sign is chosen so that side.y is never negative: the curve bulges towards larger y
    // whether it flies left or right.
    const vec2 side = p2.x >= p1.x ? vec2(-n.y, n.x) : vec2(n.y, -n.x);
    const vec2 a = p1 - (1.0f / 3.0f) * d;
    const vec2 b = p1 + (4.0f / 3.0f) * d;
    // The middle of the curve lies bend / 8 off the straight line. From (0, 0) to (300, 0) the
    // bend is 750 and the middle is (150, 93.75).
    float bend = 2.5f * length;
    float pathLength = 0.0f;
    for (int attempt = 0; attempt < kBendTries; ++attempt)
    {
        m_points[0] = a - bend * side;
        m_points[1] = p1;
        m_points[2] = p2;
        m_points[3] = b - bend * side;
        m_progress = 0.0f;
        m_curveParameter = 0.0f;
        pathLength = 0.0f;
        vec2 previous = p1;
        bool inside = true;
        // Samples the curve at 0.1 to 0.9, testing the left, right and lower edges but not the
        // upper one, and adds up the chords as the path length.
        for (int step = 1; step <= 9; ++step)
        {
            const vec2 point = CatmullRom(m_points[0], m_points[1], m_points[2], m_points[3], 0.1f * step);
            if (point.y > height || point.x < 0.0f || point.x > width)
            {
                inside = false;
                break;
            }
            pathLength += std::sqrt((point - previous).LengthSquared());
            previous = point;
        }
        if (inside)
            break;
        // Each failed try flattens the curve by a quarter. The tenth try's points stay in use even
        // if they fail too.
        bend *= 0.75f;
    }
    // Stretches a short path so that the leg lasts the minimum time: at speed 300 and 2 seconds, a
    // path of 400 counts as 600 and the rate becomes 0.5.
    if (m_minLegTime * m_speed > pathLength)
        pathLength = m_speed * m_minLegTime;
    // A leg without length or speed takes no time: it arrives at the next
    // update (a rate of speed / length there would stall or run backwards,
    // and the item would never land).
    m_rate = m_speed > 0.0f && pathLength > 0.0f ? m_speed / pathLength : 0.0f;
    m_startRotation = GetGlobalRotation();
    m_active = true;
}

void CItemFlight::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_stale)
    {
        DestroySelf();
        return;
    }
    if (!m_active)
        return;
    if (m_waiting)
    {
        // The leg has already landed, so only the rest is counted down, and FinishLeg is due even
        // if the flight object has gone meanwhile.
        m_waitCountdown -= timeStep;
        if (m_waitCountdown <= 0.0f)
            FinishLeg();
        return;
    }
    // Only whether the object lives matters here: no reference is taken.
    if (m_flightObject.expired())
    {
        m_active = false;
        DestroySelf();
        return;
    }
    // Only the end point is refreshed; P0 and P3 keep the shape chosen in PrepareLeg.
    // ArriveAtTarget lands on this same point.
    m_points[2] = LegEnd();
    if (!(m_rate > 0.0f))
    {
        ArriveAtTarget();
        return;
    }
    const float step = m_rate * timeStep;
    m_progress += step;
    const float f = m_speedModulation;
    // One sine serves both easings: with u = pi p - pi/2, the speed's
    // sin(2 pi p - pi/2) is cos 2u = 1 - 2 sin^2 u, and the scale's h is
    // (sin u + 1) / 2.
    const float sinU = std::sin(kPi * m_progress - kPi / 2.0f);
    // The factor is 1 - f/2 at both ends of the leg and 1 + f/2 in the middle. It averages 1, so
    // the curve parameter comes close to 1 just as progress reaches 1.
    const float factor = f * ((1.0f - 2.0f * sinU * sinU) + 1.0f) / 2.0f + (2.0f - f) / 2.0f;
    m_curveParameter += factor * step;
    // Progress alone decides the arrival; the snap in ArriveAtTarget removes what error the summed
    // curve parameter has left.
    if (m_progress >= 1.0f)
    {
        ArriveAtTarget();
        return;
    }
    SetGlobalPosition(CatmullRom(m_points[0], m_points[1], m_points[2], m_points[3], m_curveParameter));
    // A leg that keeps the scale or the rotation it started with leaves them as they are.
    const SFlightTarget& leg = m_legs.front();
    if (leg.scale == m_startScale && leg.rotation == m_startRotation)
        return;
    // Eases from 0 to 1: about 0.15 at a quarter of the leg, 0.5 at half.
    const float h = (sinU + 1.0f) / 2.0f;
    if (leg.scale != m_startScale)
        SetScale(vec2(m_startScale.x + (leg.scale.x - m_startScale.x) * h,
                      m_startScale.y + (leg.scale.y - m_startScale.y) * h));
    if (leg.rotation != m_startRotation)
        SetGlobalRotation(m_startRotation + (leg.rotation - m_startRotation) * h);
}

void CItemFlight::ArriveAtTarget()
{
    if (!m_active || !GetFlightObject() || m_legs.empty())
        return;
    // This refers into m_legs, and FinishLeg erases that entry, so nothing may read it after the
    // call below.
    const SFlightTarget& leg = m_legs.front();
    SetGlobalPosition(m_points[2]);
    SetGlobalRotation(leg.rotation);
    SetScale(leg.scale);
    if (leg.wait > 0.0f)
    {
        m_waiting = true;
        m_waitCountdown = leg.wait;
    }
    else
        FinishLeg();
}

// The state is cleared before PrepareLeg, which sets m_active again for the next leg. After the
// last leg the order is the object's OnFlightEnd, the trail's release, OnFinished and then
// removal.
void CItemFlight::FinishLeg()
{
    if (!m_legs.empty())
        m_legs.erase(m_legs.begin());
    m_waitCountdown = 0.0f;
    m_active = false;
    m_waiting = false;
    if (m_trailEnabled)
        StopTrailParticle();
    if (!m_legs.empty())
    {
        PrepareLeg();
        return;
    }
    // The end: the flight stays alive while it calls out.
    const std::shared_ptr<CRttiClass> self = GetSelf();
    if (const std::shared_ptr<CHierarchyObject2D> object = GetFlightObject())
    {
        if (const auto item = std::dynamic_pointer_cast<CItem>(object))
            item->OnFlightEnd();
        else
            CallPlainFunction(*object, "OnFlightEnd", self);
    }
    if (m_trailEnabled)
    {
        const std::shared_ptr<CParticleEffect2D> trail = m_trail.lock();
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (trail && hierarchy)
        {
            trail->Rename(GetName() + "__particle");
            // It goes once its last particles are out.
            trail->SetAutoDelete(true);
            trail->StopEmitters();
            // The trail has to leave the flight before DestroySelf, or it could not outlive it.
            hierarchy->MoveObject(trail, GetParent(), true);
        }
    }
    FireTrigger("OnFinished");
    OnZoomClosed();
    DestroySelf();
}

void CItemFlight::DestroySelf()
{
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->DestroyObject(GetGUID());
}

// Runs when the zoom hides and again at the end of a flight. m_zoom is reset, so a second call
// only repeats the fade.
void CItemFlight::OnZoomClosed()
{
    FadeOut(0.25f);
    if (const std::shared_ptr<CHierarchyObject> zoom = m_zoom.lock())
        zoom->DisconnectTriggerFrom("OnHiding", GetSharedSelf(), kOnZoomClosed);
    m_zoom.reset();
}

// Looks for the cached trail first, then for a child of the known name, and clones the template
// only when both fail, so the legs of a flight share one trail. Gives null without a template or a
// hierarchy.
std::shared_ptr<CParticleEffect2D> CItemFlight::GetTrailParticle()
{
    if (std::shared_ptr<CParticleEffect2D> trail = m_trail.lock())
        return trail;
    if (const auto child = std::dynamic_pointer_cast<CParticleEffect2D>(FindChildByName(kTrailName)))
    {
        m_trail = child;
        return child;
    }
    const std::shared_ptr<CParticleEffect2D> source = m_template.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!source || !hierarchy)
        return nullptr;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(source, GetSharedSelf()));
    if (!copy)
        return nullptr;
    copy->Rename(kTrailName);
    copy->SetPosition(vec2());
    copy->SetAutoDelete(true);
    m_trail = copy;
    return copy;
}

void CItemFlight::StartTrailParticle()
{
    if (const std::shared_ptr<CParticleEffect2D> trail = GetTrailParticle())
        trail->StartEmitters();
}

void CItemFlight::StopTrailParticle()
{
    if (const std::shared_ptr<CParticleEffect2D> trail = GetTrailParticle())
        trail->StopEmitters();
}

// A resting flight is busy too, as m_active is cleared only in FinishLeg.
bool CItemFlight::IsBusy() const
{
    if (m_active && m_flightObject.lock())
        return true;
    return CPanel::IsBusy();
}

// Ends the current leg together with its rest. With more legs queued, FinishLeg has already
// started the next one, so the flight is still active afterwards.
void CItemFlight::FastForward()
{
    CPanel::FastForward();
    if (!m_active)
        return;
    ArriveAtTarget();
    if (m_waiting)
        FinishLeg();
}

void CItemFlight::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    // Numbered again after its children, the flying picture is drawn over
    // its own trail particle.
    CKelm* const core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        SetDrawOrder(renderer->NextId());
}

// Update tests m_stale before any flight state, so a restored flight goes without OnFlightEnd or
// OnFinished.
void CItemFlight::OnLoad()
{
    CPanel::OnLoad();
    // Flights are never restored: the instance it carried counts as landed.
    m_stale = true;
    Hide();
}
} // namespace Tarvo
