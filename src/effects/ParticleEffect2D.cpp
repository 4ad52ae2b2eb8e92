/*
 * Plays the effect named by "Effect File": ReloadEffect gets the shared instance from the effect
 * manager, and this object keeps its own run state, which the instance starts, advances and
 * clears. Update advances that state and UpdateDrawables hands its vertices to the particle
 * drawables, paired with the emitters by index. Play and Stop set the Playing bit and fire the
 * events; a run that expires loops or ends in Stop. Between Hold and Resume, Update takes a quiet
 * path that advances the run without events. Resume clears the hold before it calls Play, which is
 * how Play knows that it may keep the quiet run.
 */
#include "effects/ParticleEffect2D.h"

#include "core/Kelm.h"
#include "effects/EffectManager.h"
#include "gfx/GfxParticleEmitter2D.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/Helpers2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <utility>

#include <cmath>

namespace Tarvo
{
namespace
{
constexpr const char* kOnPlay = "OnPlay";
constexpr const char* kOnStop = "OnStop";
constexpr const char* kOnLoop = "OnLoop";
constexpr int kPriorityNormal = 7;
constexpr int kPriorityOnTop = 15;

// Rotation by angle, then translation (row vectors).
matrix4 EmitterTransform(float angle, const vec2& position)
{
    // For a cosine of 0, a sine of 1 and the position (10, 0), the point (1, 0) lands on (10, 1).
    // The elements not written here keep the values of a default matrix4.
    matrix4 m;
    const float c = Cos(angle);
    const float s = Sin(angle);
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    return m;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CParticleEffect2D, 0)

bool CParticleEffect2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CParticleEffect2D;
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Looped", &C::m_objectFlags, kLoopedFlag)),
                        "Select to automatically restart the emitter after it expires.");
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Autostart", &C::m_objectFlags, kAutostartFlag)),
                        "Automatically start emitting particles.");
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "Autostart Once", &C::m_objectFlags, kAutostartOnceFlag)),
        "Select to clear autostart flag after first invoke.");
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Offset Start", &C::m_objectFlags, kOffsetStartFlag)),
                        "Start the effect at fixed time offset of the emitter.");
    SetFieldDescription(type->AddField(CreateClassFlagField("", "On Top", &C::m_objectFlags, kOnTopFlag)),
                        "Render the particle on top of everything.");
    SetFieldDescription(type->AddField(CreateClassField("", "Time Multiplier", &C::m_timeMultiplier)),
                        "Time multiplier used to slow down or speed up the effect animation.");
    SetFieldDescription(
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Effect File", &C::m_effectFile)),
                                           kFieldFileName),
                           "Effect (*.tarvoeffect)"),
        "Effect file associated with this object.");
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Auto Delete", &C::m_objectFlags, kAutoDeleteFlag)),
                    kFieldReadOnly);
    // The bit is written directly by Play, Stop and Restart, because changing it alone would
    // neither start nor clear the run state.
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Playing", &C::m_objectFlags, kPlayingFlag)),
                    kFieldReadOnly);
    // FireEvent uses one name for both the trigger and the action list, so an event needs its name
    // registered in both places.
    AddActionListField(type, kOnPlay);
    AddActionListField(type, kOnStop);
    AddActionListField(type, kOnLoop);
    type->AddFunction(CreateFunctionDef("Play", &C::Play, 0));
    type->AddFunction(CreateFunctionDef("Stop", &C::Stop, 0));
    type->AddFunction(CreateFunctionDef("StopEmitters", &C::StopEmitters, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kOnPlay));
    type->AddTrigger(CreateTriggerDef<void()>(kOnStop));
    type->AddTrigger(CreateTriggerDef<void()>(kOnLoop));
    return true;
}

CParticleEffect2D::CParticleEffect2D()
{
    // With this default, "Autostart" works for one EnterLocation and is then cleared.
    SetFlag(kAutostartOnceFlag, true);
}

CParticleEffect2D::~CParticleEffect2D() = default;

void CParticleEffect2D::SetFlag(uint32_t flag, bool on)
{
    SetObjectFlags(on ? (GetObjectFlags() | flag) : (GetObjectFlags() & ~flag));
}

void CParticleEffect2D::SetFlagThroughProperty(const char* name, bool on)
{
    // An equal value is not set again, so a repeated call causes no property change.
    if (const std::shared_ptr<IProperty> property = FindProperty(name, ""))
        if (property->GetValueAsBool() != on)
            property->SetValue(on);
}

void CParticleEffect2D::FireEvent(const char* name)
{
    FireTrigger(name);
    FireActionsOfProperty(name);
}

void CParticleEffect2D::ApplyPriority()
{
    SetDrawPriority(HasFlag(kOnTopFlag) ? kPriorityOnTop : kPriorityNormal);
}

size_t CParticleEffect2D::GetLiveParticleCount() const
{
    size_t count = 0;
    for (const SEmitterRunState& emitter : m_runState.emitters)
        count += emitter.states.size();
    return count;
}

// Does nothing while playing, so a second call neither restarts the run nor fires "OnPlay" again;
// Restart is the way to do that.
void CParticleEffect2D::Play()
{
    if (IsPlaying())
        return;
    // The exchange forgets the quiet run in either case. It is kept only when m_held is already
    // false, as after Resume; a Play during the hold starts a new run below.
    if (std::exchange(m_heldRun, false) && !m_held)
    {
        // Settled while held: it goes on from there.
    }
    else if (m_instance)
    {
        m_instance->StartRunState(m_runState, GetGlobalTransform());
        if (HasFlag(kOffsetStartFlag))
            m_instance->PreSimulate(m_runState, GetGlobalTransform());
    }
    else
    {
        // Without an instance nothing is simulated and Update returns early, so the object counts
        // as playing until Stop is called.
        m_runState.stopping = false;
        m_runState.active = true;
    }
    ApplyPriority();
    // Set before the event, so that a handler sees the object playing and a nested Play returns at
    // once.
    SetFlag(kPlayingFlag, true);
    FireEvent(kOnPlay);
}

void CParticleEffect2D::Restart()
{
    // Not through Stop: that would fire "OnStop" and, with "Auto Delete",
    // have the object destroyed.
    SetFlag(kPlayingFlag, false);
    // A run advanced while held starts afresh too.
    m_heldRun = false;
    // Play returns early while the Playing bit is set, which is why it is cleared first. "OnPlay"
    // fires again.
    Play();
}

void CParticleEffect2D::Stop()
{
    if (!IsPlaying())
    {
        // A run started quietly while held ends without a word.
        if (std::exchange(m_heldRun, false) && m_instance)
        {
            m_instance->ClearRunState(m_runState);
            UpdateDrawables(false);
        }
        return;
    }
    // Cleared before "OnStop" fires, so a handler that calls Stop again does not fire the event
    // twice. Destroying the object comes last, after the drawables are updated and the handlers
    // have run.
    SetFlag(kPlayingFlag, false);
    if (m_instance)
        m_instance->ClearRunState(m_runState);
    else
    {
        // With no emitters left the wanted count is 0, so UpdateDrawables removes the drawables
        // although it is called with false.
        m_runState.emitters.clear();
        m_runState.stopping = false;
        m_runState.active = false;
    }
    UpdateDrawables(false);
    FireEvent(kOnStop);
    if (HasFlag(kAutoDeleteFlag))
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(GetGUID());
}

void CParticleEffect2D::StopEmitters()
{
    // The object stays playing and Update goes on advancing the particles. Once the run is no
    // longer active, Update calls Stop even if the effect is looped.
    m_runState.stopping = true;
}

void CParticleEffect2D::StartEmitters()
{
    // If the run is still going, Play returns at once and the same run emits again; otherwise Play
    // starts one.
    m_runState.stopping = false;
    Play();
}

void CParticleEffect2D::SetAutoDelete(bool on)
{
    SetFlag(kAutoDeleteFlag, on);
}

void CParticleEffect2D::SetLooped(bool on)
{
    SetFlagThroughProperty("Looped", on);
}

bool CParticleEffect2D::IsEmitting() const
{
    return IsPlaying() && !m_runState.stopping;
}

void CParticleEffect2D::SetEffectFile(const std::string& file)
{
    if (const std::shared_ptr<IProperty> property = FindProperty("Effect File", ""))
        if (property->GetValueAsString() != file)
            property->SetValue(file);
}

// A duration that is not above 0 means an endless emitter, and one of them is enough: durations 2
// and 5 give true, 2 and 0 give false. No instance or no emitters gives true.
bool CParticleEffect2D::EndsByItself() const
{
    if (!m_instance)
        return true;
    for (uint32_t i = 0; i < m_instance->GetEmitterCount(); ++i)
        if (!(m_instance->GetEmitter(i).duration > 0.0f))
            return false;
    return true;
}

bool CParticleEffect2D::EndsOnItsOwn() const
{
    // Emitters told to stop end the run with their last particles, looped
    // or not: a save's fast forward must not keep such a run for the load
    // to start again whole.
    return IsPlaying() && (m_runState.stopping || (!IsLooped() && EndsByItself()));
}

bool CParticleEffect2D::IsBusy() const
{
    if (EndsOnItsOwn())
        return true;
    return CHierarchyObject2D::IsBusy();
}

void CParticleEffect2D::FastForward()
{
    CHierarchyObject2D::FastForward();
    // Goes through Stop, so "OnStop" fires and "Auto Delete" applies as in a run that ends in
    // Update.
    if (EndsOnItsOwn())
        Stop();
}

bool CParticleEffect2D::IsPointInside(float x, float y) const
{
    vec2 local;
    GlobalToLocal(local, vec2(x, y), false);
    // The box is centred on the local origin and its edge is outside: with a width of 50, a local
    // x of 24.9 is inside and 25 is not.
    return std::fabs(local.x) < GetWidth() * 0.5f && std::fabs(local.y) < GetHeight() * 0.5f;
}

int CParticleEffect2D::HitTestHelpers(const vec2& point)
{
    // A helper answers 0..9 or 12; 10 and 12 are the base's uncentred box.
    const int code = CHierarchyObject2D::HitTestHelpers(point);
    if (code != kHitInside && code != kHitNothing)
        return code;
    return IsPointInside(point.x, point.y) ? kHitInside : kHitNothing;
}

void CParticleEffect2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    if (!ShowsEditorHelpers(hierarchy))
        return;
    if (const auto icon = std::dynamic_pointer_cast<IIcon2D>(AddHelper(kEffectIconHelperKind, kIcon)))
    {
        icon->SetTexture("particle_icon.png");
        // Centres the icon on the origin, as the hit box is: a 32 by 32 icon goes to (-16, -16).
        icon->SetPosition(vec2(-0.5f * icon->GetWidth(), -0.5f * icon->GetHeight()));
    }
    // The box and the pivot of a 2D object mean nothing for an effect: they
    // are hidden for this object, not for the 2D objects of the class.
    for (const auto& [name, prefix] : {std::pair{"Pivot", "Transformation"}, std::pair{"Width", ""},
                                       std::pair{"Height", ""}, std::pair{"Pivot In Center", ""}})
        if (const std::shared_ptr<IProperty> property = FindProperty(name, prefix))
            property->SetHiddenInEditor(true);
}

void CParticleEffect2D::ReloadEffect()
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    m_instance = manager ? manager->GetEffectInstance(m_effectFile, true) : nullptr;
    // Run state entries are matched to the instance's emitters by index, so they must be reset
    // when the instance may have changed.
    if (m_instance)
        m_instance->ResetRunState(m_runState, GetGlobalTransform());
}

void CParticleEffect2D::Hold()
{
    if (m_instance)
        m_held = true;
}

void CParticleEffect2D::Resume()
{
    // Must come before Play, which would otherwise discard the run advanced during the hold and
    // start a new one.
    if (m_instance)
        m_held = false;
    Play();
}

// The longest time worth simulating in one held step, or -1 when the step must be simulated whole.
// It applies when all emitters are endless and past their start offset: particles alive now are
// gone after the longest life, so more simulation only replaces them with others of the same kind.
// A fixed life of 3 and a random one of 2 to 5 give 5 plus two maximum steps.
float CParticleEffect2D::EndlessHorizon() const
{
    if (!m_instance || m_runState.stopping || !m_runState.active || m_instance->GetEmitterCount() == 0)
        return -1.0f;
    float longest = 0.0f;
    for (uint32_t i = 0; i < m_instance->GetEmitterCount(); ++i)
    {
        const SEmitterDescriptor& e = m_instance->GetEmitter(i);
        if (e.duration > 0.0f || e.startOffset > m_runState.time)
            return -1.0f;
        const SFloatParam& life = e.lifeTime;
        longest = std::max(longest, life.useRandom ? std::max(life.min, life.max) : life.value);
    }
    return longest + 2.0f * CEffectInstance2D::kMaxStep;
}

// The caller must have checked m_instance.
void CParticleEffect2D::AdvanceHeld(float timeStep)
{
    if (!(timeStep > 0.0f))
        return;
    // Starts the run without the Playing bit or "OnPlay"; m_heldRun tells Play and Stop about it.
    // It stays set after the run expires, so a run that is not looped is not started again by the
    // next step.
    if (!IsPlaying() && !m_heldRun)
    {
        m_instance->StartRunState(m_runState, GetGlobalTransform());
        m_heldRun = true;
    }
    float simulated = timeStep * m_timeMultiplier;
    const float horizon = EndlessHorizon();
    if (horizon > 0.0f && simulated > horizon)
    {
        // The skipped part still counts as run time: with a horizon of 5 and a step of 60, the
        // clock jumps by 55 and 5 are simulated.
        m_runState.time += simulated - horizon;
        simulated = horizon;
    }
    const bool changed = m_instance->Advance(m_runState, GetGlobalTransform(), simulated);
    if (!m_runState.active && IsLooped() && !m_runState.stopping)
        m_instance->StartRunState(m_runState, GetGlobalTransform());
    UpdateDrawables(changed);
}

void CParticleEffect2D::Update(float timeStep)
{
    CHierarchyObject2D::Update(timeStep);
    // Tested before IsPlaying, because a run started during the hold does not have the Playing
    // bit.
    if (m_held && m_instance)
    {
        AdvanceHeld(timeStep);
        return;
    }
    if (!m_instance || !(timeStep > 0.0f) || !IsPlaying())
        return;
    // Keep this object alive through the events below (a handler or the
    // auto delete may remove it from its hierarchy).
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const matrix4 transform = GetGlobalTransform();
    const bool changed = m_instance->Advance(m_runState, transform, timeStep * m_timeMultiplier);
    UpdateDrawables(changed);
    if (m_runState.active)
        return;
    if (IsLooped() && !m_runState.stopping)
    {
        // The new run is in place before "OnLoop" fires, so a handler that calls Stop ends the new
        // run. "Offset Start" is not applied again on a loop.
        m_instance->StartRunState(m_runState, GetGlobalTransform());
        UpdateDrawables(false);
        FireEvent(kOnLoop);
    }
    else
        Stop();
}

void CParticleEffect2D::UpdateDrawables(bool rebuild)
{
    const size_t wanted = m_runState.emitters.size();
    if (rebuild || m_drawables.size() != wanted)
    {
        while (m_drawables.size() > wanted)
        {
            // Removing from the back keeps the remaining drawables paired with their emitter
            // indices.
            RemoveImage2D(m_drawables.back());
            m_drawables.pop_back();
        }
        while (m_drawables.size() < wanted)
        {
            const std::shared_ptr<IGfxParticleEmitter2D> drawable = AddParticleEmitter2D();
            if (!drawable)
                break;
            drawable->SetColor(GetGlobalColor());
            m_drawables.push_back(drawable);
        }
        if (m_instance)
            for (size_t j = 0; j < m_drawables.size() && j < m_instance->GetEmitterCount(); ++j)
            {
                const SEmitterDescriptor& e = m_instance->GetEmitter(uint32_t(j));
                const std::shared_ptr<IGfxParticleEmitter2D>& drawable = m_drawables[j];
                if (drawable->GetTextureName() != e.texture)
                    drawable->SetTextureName(e.texture);
                drawable->SetBlendMode(e.alphaBlendMode);
                drawable->SetVisible(IsVisible());
                // World space particles must not follow the object, so their drawable gets a
                // default absolute transform; the others are placed relative to the object by the
                // emitter's rotation and position.
                if (e.worldSpace)
                    drawable->SetAbsoluteTransform(matrix4());
                else
                    drawable->SetTransform(EmitterTransform(e.rotation, e.position));
            }
    }
    // Runs on calls without a rebuild too, since the vertices change as the run advances. Both
    // sizes are checked because a failed creation above leaves fewer drawables than emitters.
    for (size_t j = 0; j < m_drawables.size() && j < m_runState.emitters.size(); ++j)
        m_drawables[j]->SetParticles(m_runState.emitters[j].vertices);
}

void CParticleEffect2D::EnterLocation()
{
    CHierarchyObject2D::EnterLocation();
    if (HasFlag(kAutostartFlag))
    {
        Play();
        if (HasFlag(kAutostartOnceFlag))
            SetFlag(kAutostartFlag, false);
    }
    // Play does not touch the drawables, so they are created and set up here, also for a run that
    // OnLoad started.
    UpdateDrawables(true);
}

void CParticleEffect2D::Destroy()
{
    CHierarchyObject2D::Destroy();
    m_drawables.clear();
    m_instance.reset();
}

void CParticleEffect2D::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    // When loading, the effect file is fetched in OnLoad instead, and the default size must not
    // replace the loaded one.
    if (loading)
        return;
    SetWidth(50.0f);
    SetHeight(50.0f);
    ReloadEffect();
}

void CParticleEffect2D::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    ReloadEffect();
    // The Playing bit is already set here, so Play would return at once. The run is started
    // directly, from its beginning and without "OnPlay".
    if (IsPlaying() && m_instance)
    {
        m_instance->StartRunState(m_runState, GetGlobalTransform());
        if (HasFlag(kOffsetStartFlag))
            m_instance->PreSimulate(m_runState, GetGlobalTransform());
        ApplyPriority();
    }
}

void CParticleEffect2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (IsFieldNamed(field, "Effect File"))
    {
        ReloadEffect();
        return;
    }
    if (IsFieldNamed(field, "Pivot"))
    {
        vec2 offset;
        // The pivot stays at zero for an effect, so an entered pivot becomes a move: (10, 0) on an
        // object without rotation or scale shifts it by 10 in x.
        LocalToGlobalVector(offset, GetPivot());
        MoveByGlobalOffset(offset);
        SetPivot(vec2(0.0f, 0.0f));
        return;
    }
    // Returns before the base class handles the change; the size serves the hit test here and does
    // not scale the particles.
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        return;
    CHierarchyObject2D::OnPropertyChange(field);
}
} // namespace Tarvo
