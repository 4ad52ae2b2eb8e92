/*
 * Drives the pieces that lie on a match board, from their fall onto a tile to their removal. A
 * piece is a state machine held in m_state: Destroy marks it pending, and Update later starts the
 * effect, takes the piece off its tile and deletes it once the effect has ended. A piece in play
 * refers to a template that supplies pictures; without one the base Update leaves the state alone.
 * Derived classes change what a hit means: an obstacle wears down through its pictures, an
 * explosive item sets off a blast, and a gem takes its tile's shield along.
 */
#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/match_many/MatchMany.h"
#include "minigames/core/MinigameLookup.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "values/MathTypes.h"
#include "values/ValueText.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMObject, 0)
TARVO_IMPLEMENT_CLASS(CMMShield, 0)
TARVO_IMPLEMENT_CLASS(CMMGem, 0)
TARVO_IMPLEMENT_CLASS(CMMObstacle, 0)
TARVO_IMPLEMENT_CLASS(CMMExplosiveItem, 0)

namespace
{
// The editor's file filters of the animated pictures and the sounds.
constexpr const char* kMMAnimationFilter = "KELM image (*.kelmimage)";
constexpr const char* kMMSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// Gives nullptr for a null reference without locking it, so callers need one test for both a
// scenario that was never set and one that no longer resolves.
std::shared_ptr<CScenario> MMResolve(reference_ptr<CScenario>& scenario)
{
    return scenario.IsNull() ? nullptr : scenario.lock();
}

// c(t) of the transformation: the Catmull-Rom segment from 0 to 1 with the
// outer control values -0.1 and 1.1.
float MMTransformCurve(float t)
{
    // At t = 0.5 the standard weights are -1/16, 9/16, 9/16 and -1/16, so the sum is (0.1 + 9 -
    // 1.1) / 16 = 0.5. The ends give 0 and 1, which lets the shrinking and the growing half of a
    // gem's transformation meet at scale 0.
    float weights[4];
    CatmullRomWeights(t, weights);
    return CatmullRomSum(weights, -0.1f, 0.0f, 1.0f, 1.1f);
}

constexpr float kMMTwoPi = 6.2831855f;
// The group that holds the body a thrown object flies on.
constexpr const char* kMMBodiesGroup = "bodies_dynamic";
} // namespace

bool CMMObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMObject;
    // An editor entry that stores nothing: its list shows the body classes.
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "Texture Stages")), kFieldDropDown),
                         &CPhysicsObject2D::CreateBodyClassList);
    // Read-only because play sets it: CMMObstacle::Destroy raises it with a hit, and OnLoad reads
    // it back to choose the picture.
    ApplyFieldFlags(type->AddField(CreateClassField("", "current tex stage", &C::m_currentStage)), kFieldReadOnly);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Destruction type", &C::m_destructionType)),
                        kFieldEnumerated),
        &CreateMMDestructionTypeList);
    type->AddField(CreateClassField("", "Destroy scenario", &C::m_destroyScenario));
    type->AddField(CreateClassField("", "Idle scenario", &C::m_idleScenario));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Destruction texture", &C::m_destructionTexture)),
                        kFieldFileName),
        kMMAnimationFilter);
    type->AddField(CreateClassField("", "Ghost target", &C::m_ghostTarget));
    ApplyFieldFlags(type->AddField(CreateClassField("", "template_object", &C::m_templateObject)), kFieldReadOnly);
    AddImageFileField(type, CreateClassField("", "Ghost texture", &C::m_ghostTexture));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Destroy sound", &C::m_destroySound)), kFieldFileName),
        kMMSoundFilter);
    AddImageFileField(type, CreateClassField("", "Texture stage 0", &C::m_stage0));
    AddImageFileField(type, CreateClassField("", "Texture stage 1", &C::m_stage1));
    AddImageFileField(type, CreateClassField("", "Texture stage 2", &C::m_stage2));
    AddImageFileField(type, CreateClassField("", "Texture stage 3", &C::m_stage3));
    ApplyFieldFlags(type->AddField(CreateClassField("", "state", &C::m_state)), kFieldReadOnly);
    return true;
}

namespace
{
// A starting idle phase in (0, 1) for each object made, spread by a counter
// rather than drawn from the engine's generator: loading a scene draws
// nothing from that generator, so the other scenes' random choices do not
// depend on which scenes are loaded. Never 0, which would never run out.
float OwnIdlePhase()
{
    // Relaxed order is enough: only the number itself must differ from object to object, and no
    // other data depends on when it was taken.
    static std::atomic<uint32_t> made{0};
    uint32_t x = (made.fetch_add(1, std::memory_order_relaxed) + 1u) * 0x9E3779B9u;
    // Multiplying by an odd number and xor-ing with a right shift are both reversible in 32 bits,
    // so neighbouring counts stay distinct until the remainder is taken.
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    // The remainder is 0 to 9998, so the result runs from 0.0001 to 0.9999; a remainder of 2499
    // gives 2500 / 10000 = 0.25.
    return float(x % 9999u + 1u) / 10000.0f;
}
} // namespace

// Every object starts with an idle phase, also one restored from a save, which
// no tile prepares again; a copy made for a tile draws its own from the
// engine's generator (CMMTile::PrepareCopy).
CMMObject::CMMObject() : m_idleTimer(OwnIdlePhase()) {}

// Returns a reference so that CopyLookFrom can write through it. An index outside 1 to 3 falls to
// stage 0, so Stage(7) is the first picture and not an error.
std::string& CMMObject::Stage(int index)
{
    switch (index)
    {
    case 1:
        return m_stage1;
    case 2:
        return m_stage2;
    case 3:
        return m_stage3;
    default:
        return m_stage0;
    }
}
CMMObject::~CMMObject() = default;

void CMMObject::OnCreate(bool loading)
{
    CPhysicsObject2D::OnCreate(loading);
    SetAlphaBlendMode(1);
}

// Looks for a body in three places before it makes one: the body already set, then the children
// and grandchildren in order, and last a new body in the bodies group. Calling it again is cheap,
// since the first step then finds the body.
void CMMObject::EnsurePhysicsBody()
{
    // A body made or moved here after the scene's load has not met its
    // object yet: its load finds it (the body's grandparent).
    const auto take = [this](const std::shared_ptr<CPhysicsBody2D>& body)
    {
        SetBody(body);
        if (!body->GetObject())
            body->OnLoad();
    };
    if (const std::shared_ptr<CPhysicsBody2D> body = GetBody())
    {
        // OnLoad runs only for a body that has no object yet, so one that the scene's load already
        // connected is not loaded twice.
        if (!body->GetObject())
            body->OnLoad();
        return;
    }
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
    {
        if (const auto body = std::dynamic_pointer_cast<CPhysicsBody2D>(child))
        {
            take(body);
            return;
        }
        // A body normally sits one level down, inside a group, so the search goes two levels deep
        // and no further.
        for (const std::shared_ptr<CHierarchyObject>& inner : child->GetChildren())
            if (const auto body = std::dynamic_pointer_cast<CPhysicsBody2D>(inner))
            {
                take(body);
                return;
            }
    }
    std::shared_ptr<IHierarchyObject> group = FindChildByName(kMMBodiesGroup);
    if (!group)
        group = CreateChild(kMMBodiesGroup, "CGroup");
    if (!group)
        return;
    const auto body = std::dynamic_pointer_cast<CPhysicsBody2D>(group->CreateChild("body", "CPhysicsBodyPoint2D"));
    if (body)
        take(body);
}

void CMMObject::OnLoad()
{
    CPhysicsObject2D::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In the editor the texture name is left as it stands, so opening a scene there does not
    // replace it with a stage picture.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // The picture of the stage the object is in: a piece hit before a save
    // shows its hit picture after the load.
    const int count = GetTextureStageCount();
    // The saved stage may exceed the pictures there are now: with stage 5 and three pictures the
    // clamp gives 2. The count of 0 is handled first, because std::clamp needs an upper bound that
    // is not below the lower one.
    const int stage = count == 0 ? 0 : std::clamp(m_currentStage, 0, count - 1);
    if (stage == 0 && !m_stage0.empty())
        SetTextureName(m_stage0);
    else if (count != 0)
        SetTextureName(GetTextureStageName(stage));
}

// ---- Texture stages

int CMMObject::GetTextureStageCount()
{
    // The template's count is used only if that template has no template of its own, so the
    // question passes along one level at most. Otherwise the object counts its own pictures.
    if (const std::shared_ptr<CMMObject> source = m_templateObject.lock(); source && !source->m_templateObject.lock())
        return source->GetTextureStageCount();
    if (m_stage0.empty())
        return int(m_textureStages.size());
    // The first gap ends the count: with stages 0, 1 and 3 filled and 2 empty the result is 2, and
    // stage 3 is not reached by hits.
    for (int i = 1; i < 4; ++i)
        if (Stage(i).empty())
            return i;
    return 4;
}

const std::string& CMMObject::GetTextureStageName(int index)
{
    // The template answers first, even if this object has pictures of its own. Next come the four
    // named stages, and the list of texture objects serves only when stage 0 is empty.
    if (const std::shared_ptr<CMMObject> source = m_templateObject.lock())
        return source->GetTextureStageName(index);
    if (!m_stage0.empty())
        return Stage(index);
    if (index >= 0 && size_t(index) < m_textureStages.size())
        if (const std::shared_ptr<CMMTexture> stage = m_textureStages[size_t(index)].lock())
            return stage->GetTexture();
    // A member rather than a local empty string, because the function returns a reference that
    // must outlive the call.
    return m_noTexture;
}

std::shared_ptr<CMMObject> CMMObject::GetTemplateObject()
{
    return m_templateObject.lock();
}

void CMMObject::SetTemplateObject(const std::shared_ptr<CMMObject>& object)
{
    // The link is kept as a GUID and looked up when needed; a null object stores a default GUID.
    m_templateObject.SetGuid(object ? object->GetGUID() : KELM_GUID());
}

std::shared_ptr<CMMTile> CMMObject::GetTile() const
{
    // Null when the parent is not a tile, as after Detach has moved the object away. Callers must
    // test it.
    return std::dynamic_pointer_cast<CMMTile>(GetParent());
}

std::shared_ptr<CMatchManyMinigame> CMMObject::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

bool CMMObject::IsSettled() const
{
    // A piece waiting for its destruction, leaving its tile, falling or transforming is not
    // settled.
    return m_state != kDestroyPending && m_state != kDetaching && m_state != kFalling && m_state != kTransforming;
}

bool CMMObject::IsBusy() const
{
    // A pending destruction is not counted here: the delay alone does not make the object busy,
    // but the detaching that follows does.
    if (m_state == kDetaching || m_state == kDying || m_state == kFalling)
        return true;
    return CPhysicsObject2D::IsBusy();
}

void CMMObject::SetVisible(bool visible)
{
    CPhysicsObject2D::SetVisible(visible);
    UpdateVisibility();
}

// ---- Destruction

bool CMMObject::AcceptDestroy(float delay)
{
    // A falling piece may be destroyed in mid-air although it is not settled. A second request
    // during the delay is refused, so it cannot restart the countdown.
    if (!IsSettled() && m_state != kFalling)
        return false;
    m_state = kDestroyPending;
    m_destroyDelay = delay;
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    // The pointer is recorded now and not when the delay ends, so the throw goes away from where
    // the pointer was at the time of the request.
    if (const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr)
        m_pointerAtDestruction = input->GetPointerPosition();
    SetNoInput(true);
    return true;
}

void CMMObject::Destroy(float delay)
{
    AcceptDestroy(delay);
}

// Starts the effect and does not wait for it. The end is noticed in the dying state of Update,
// which asks the scenario, the animation or the position on the screen.
void CMMObject::StartDestructionEffect()
{
    if (m_destructionType == kCustomScenario)
    {
        if (const std::shared_ptr<CScenario> scenario = MMResolve(m_destroyScenario))
            scenario->Play();
        return;
    }
    if (m_destructionType == kImageAnimation)
    {
        if (m_destructionTexture.empty())
            return;
        // The new picture may differ in size and the pivot moves to its middle, so the global
        // position is taken before these changes and put back after them.
        const vec2 at = GetGlobalPosition();
        SetTextureName(m_destructionTexture);
        FitSizeToTexture();
        SetPivot(vec2(GetWidth() * 0.5f, GetHeight() * 0.5f));
        SetGlobalPosition(at);
        // The idle animation may have left the loop flag set. A looping destruction animation
        // would keep playing, and the dying state waits for IsPlaying to turn false.
        SetObjectFlags(GetObjectFlags() & ~kLoopedFlag);
        Play();
        return;
    }
    // The thrown types fly on a body, made when first needed (a load makes
    // no objects; a transformed gem lost its old one with its children).
    if (m_destructionType == kPhysics1 || m_destructionType == kPhysics2)
        EnsurePhysicsBody();
    AddForce(vec2(0.0f, kGravity));
    const float a = RandomFloat01();
    const float b = RandomFloat01();
    // The y axis points down, so -a sends the object upwards. The x part points away from the
    // pointer: with b = 0.6, a = 0.8, the object at x = 100 and the pointer at x = 300, the
    // direction becomes (-0.6, -0.8), already of length 1.
    vec2 direction(b, -a);
    if (GetGlobalPosition().x - m_pointerAtDestruction.x < 0.0f)
        direction.x = -direction.x;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Both draws 0: a zero direction has no length to divide by (the object
    // would fly to NaN); the throw goes straight up.
    direction = length > 0.0f ? vec2(direction.x / length, direction.y / length) : vec2(0.0f, -1.0f);
    AddImpulse(vec2(direction.x * kThrow, direction.y * kThrow));
}

void CMMObject::DestroySelf()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy)
        hierarchy->DestroyObject(GetGUID());
}

// Takes the object off its tile and hangs it under the garbage parent, so the tile is free while
// the effect still runs. False means that the object has been destroyed and the caller must not go
// on with it.
bool CMMObject::Detach()
{
    const auto self = std::dynamic_pointer_cast<CMMObject>(GetSelf());
    // The tile is told while the object is still its child; after the move GetTile would no longer
    // find it.
    if (const std::shared_ptr<CMMTile> tile = GetTile())
        tile->OnObjectRemoved(self);
    else
    {
        // Standing on no tile, the object has no place to leave: it goes now.
        DestroySelf();
        return false;
    }
    std::shared_ptr<IHierarchyObject> parent;
    if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
        parent = minigame->GetGarbage();
    if (!parent)
    {
        // Without a garbage parent the object goes three levels up: from its parent, the tile, two
        // further steps towards the root. If the chain is shorter, parent ends null and the object
        // stays where it is.
        parent = GetParent();
        for (int i = 0; i < 2 && parent; ++i)
            parent = parent->GetParent();
    }
    // The GUID makes the name unique, since pieces from different tiles may bear the same name and
    // now come under one parent.
    Rename(GetName() + GuidToString(GetGUID()));
    // The local position is relative to the parent, so the global one is saved before the move and
    // restored after it; otherwise the piece would jump on the screen.
    const vec2 at = GetGlobalPosition();
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy(); hierarchy && parent)
        hierarchy->MoveObject(self, parent);
    SetGlobalPosition(at);
    return true;
}

bool CMMObject::FinishDetach()
{
    // The range test relies on kPhysics1 being the lowest and kImageAnimation the highest
    // destruction type. A new type must lie between them or widen the test.
    if ((m_destructionType == kCustomScenario && !m_destroyScenario.lock()) ||
        (m_destructionType == kImageAnimation && m_destructionTexture.empty()) ||
        m_destructionType < kPhysics1 || m_destructionType > kImageAnimation)
    {
        // No effect runs: gone now. An unknown destruction type starts no
        // effect either and would wait in the dying state, busy and on the
        // screen, for ever.
        DestroySelf();
        return false;
    }
    m_state = kDying;
    return true;
}

// Does in one call what Update spreads over several frames: no delay, and neither the settled test
// nor the gates of the minigame apply.
void CMMObject::DestroyNow()
{
    m_destroyDelay = 0.0f;
    m_state = kDying;
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr)
        m_pointerAtDestruction = input->GetPointerPosition();
    SetNoInput(true);
    StartDestructionEffect();
    // FinishDetach may run only if Detach kept the object; on false it has already been destroyed.
    if (Detach())
        FinishDetach();
}

void CMMObject::SetState(int state)
{
    // Setting the same state again changes nothing, so an object that is already falling keeps its
    // sideways speed.
    if (state == m_state)
        return;
    m_state = state;
    // The sideways speed points towards x = 0, the rest position on the tile: a piece at x = -40
    // gets +kSideSpeed, one at x = 40 gets -kSideSpeed.
    if (state == kFalling)
        m_fallVelocity.x = GetPosition().x < 0.0f ? kSideSpeed : -kSideSpeed;
}

// ---- The frame

void CMMObject::Update(float timeStep)
{
    CPhysicsObject2D::Update(timeStep);
    if (timeStep == 0.0f)
        return;
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsBoardRunning())
        return;
    // While the minigame is busy the states stand still, delays included, except during the win
    // scenario, when the pieces must still be cleared.
    if (minigame->IsMinigameBusy() && !minigame->IsWinScenarioPlaying())
        return;
    // An object without a template, such as a template itself, never goes through the states
    // below.
    if (!GetTemplateObject())
        return;
    switch (m_state)
    {
    case kDestroyPending:
        m_destroyDelay -= timeStep;
        // The test is strict, so a delay of 0 fires on the first step that gets here, and a delay
        // of 0.2 with steps of 0.1 on the third. The detaching waits for the next such step.
        if (m_destroyDelay < 0.0f)
        {
            StartDestructionEffect();
            m_state = kDetaching;
        }
        break;
    case kDetaching:
        if (Detach())
            FinishDetach();
        break;
    case kDying:
    {
        bool ended = false;
        if (m_destructionType == kCustomScenario)
        {
            const std::shared_ptr<CScenario> scenario = MMResolve(m_destroyScenario);
            // A scenario that has vanished counts as ended; otherwise the object would wait for it
            // without end.
            ended = !scenario || !scenario->IsPlaying();
        }
        else if (m_destructionType == kImageAnimation)
            ended = !IsPlaying();
        else
        {
            const vec2 at = GetGlobalPosition();
            const float left = at.x - GetPivot().x;
            const float top = at.y - GetPivot().y;
            ended = left - GetWidth() < 0.0f || left > kScreenWidth || top - GetHeight() < 0.0f ||
                    top > kScreenHeight;
        }
        if (ended)
            DestroySelf();
        break;
    }
    case kFalling:
    {
        vec2 p = GetPosition();
        // The position moves with the old speed before gravity raises it. Positions are relative
        // to the tile, so the fall starts at a negative y and ends at 0.
        p.y += m_fallVelocity.y * timeStep;
        m_fallVelocity.y += kFallAcceleration * timeStep;
        p.x += m_fallVelocity.x * timeStep;
        int count = 0;
        if (p.y > 0.0f)
        {
            p.y = 0.0f;
            ++count;
        }
        // Arrival depends on the direction of travel: moving right, x has arrived at 0 or beyond,
        // moving left, once it is below 0. Clamping to 0 hides the overshoot of a long step.
        if ((m_fallVelocity.x >= 0.0f && p.x >= 0.0f) || (m_fallVelocity.x < 0.0f && p.x < 0.0f))
        {
            p.x = 0.0f;
            ++count;
        }
        SetPosition(p);
        // Both axes must have arrived in the same step. The one that gets there first is clamped
        // again on later steps until the other follows.
        if (count == 2)
        {
            m_state = kIdle;
            m_idleTimer = RandomFloat01();
            minigame->RefreshAllHighlights();
        }
        break;
    }
    case kIdle:
    {
        m_fallVelocity = vec2(0.0f, 0.0f);
        // Once below 0 the timer stays there, so the idle scenario is started again whenever it
        // has stopped.
        if (m_idleTimer > 0.0f)
            m_idleTimer -= timeStep;
        const std::shared_ptr<CScenario> idle = MMResolve(m_idleScenario);
        if (idle && !idle->IsPlaying() && m_idleTimer < 0.0f)
            idle->Play();
        break;
    }
    default:
        break;
    }
}

void CMMObject::FastForward()
{
    CPhysicsObject2D::FastForward();
    if (m_state == kDetaching || m_state == kDying)
    {
        // A detaching object may still stand on its tile, so the tile is cleared before the object
        // goes. A dying one has usually been moved, and GetTile gives null.
        if (const std::shared_ptr<CMMTile> tile = GetTile())
            tile->ClearObjects();
        DestroySelf();
        return;
    }
    if (m_state == kFalling)
    {
        SetPosition(vec2(0.0f, 0.0f));
        m_state = kIdle;
        if (const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame())
            minigame->RefreshAllHighlights();
    }
}

void CMMObject::CopyLookFrom(CMMObject& source)
{
    // Reads through GetTextureStageName, so pictures that the source gets from its own template or
    // from its texture list end up as plain names in the four stages here.
    for (int i = 0; i < 4; ++i)
        Stage(i) = source.GetTextureStageName(i);
    m_destructionTexture = source.m_destructionTexture;
    m_ghostTarget.SetGuid(source.m_ghostTarget.GetGuid());
    m_ghostTexture = source.m_ghostTexture;
    m_destroySound = source.m_destroySound;
}

// ---- Shield

bool CMMShield::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

void CMMShield::OnLoad()
{
    CMMObject::OnLoad();
    // The shield takes no input itself; the gem's MouseEnter and Click look for a shield on their
    // tile and do nothing more if there is one.
    SetNoInput(true);
}

// ---- Gem

bool CMMGem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMGem;
    type->AddField(CreateClassField("", "Idle random interval", &C::m_idleInterval));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Idle animation", &C::m_idleAnimation)), kFieldFileName),
        kMMAnimationFilter);
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Idle special animation",
                                                                       &C::m_idleSpecialAnimation)),
                                       kFieldFileName),
                       kMMAnimationFilter);
    return true;
}

bool CMMGem::IsBusy() const
{
    return m_state == kTransforming || CMMObject::IsBusy();
}

void CMMGem::OnLoad()
{
    CMMObject::OnLoad();
    // A template rests for ever: its idle animation is started on its copies.
    if (GetTemplateObject())
        StartIdleAnimation();
    Unhighlight();
}

void CMMGem::StartIdleAnimation()
{
    // A random part of the interval is counted as already passed, so gems made together do not all
    // start their special animation at once.
    m_gemIdleTimer = m_idleInterval * RandomFloat01();
    if (m_idleAnimation.empty())
        return;
    SetTextureName(m_idleAnimation);
    SetObjectFlags(GetObjectFlags() | kLoopedFlag);
    Play();
}

void CMMGem::SwitchIdleAnimation(const std::string& texture)
{
    SetTextureName(texture);
    m_gemIdleTimer = 0.0f;
    SetObjectFlags(GetObjectFlags() | kLoopedFlag);
    Play();
}

void CMMGem::OnAnimationLoop()
{
    CMMObject::OnAnimationLoop();
    if (m_state != kIdle)
        return;
    // Checked only at the end of a loop, so an animation is never cut off. With an interval of 5
    // and a timer starting at 2.5, loops of 2 seconds end at 4.5, where nothing changes, and at
    // 6.5, where the special one starts and the timer returns to 0.
    if (m_idleInterval < m_gemIdleTimer)
    {
        if (!m_idleSpecialAnimation.empty() && GetTextureName() != m_idleSpecialAnimation)
            SwitchIdleAnimation(m_idleSpecialAnimation);
    }
    else if (!m_idleAnimation.empty() && GetTextureName() == m_idleSpecialAnimation)
        SwitchIdleAnimation(m_idleAnimation);
}

void CMMGem::Update(float timeStep)
{
    // Runs before the base Update and its gates, so the timer also counts while the board is
    // paused. With an interval of 0 it does not advance.
    if (m_state == kIdle && m_idleInterval > 0.0f)
        m_gemIdleTimer += timeStep;
    if (m_state == kTransforming)
    {
        m_progress += timeStep;
        if (m_progress > 1.0f)
        {
            m_progress = 1.0f;
            SetScale(vec2(1.0f, 1.0f));
            SetRotation(0.0f);
            m_state = kIdle;
        }
        else if (m_progress < 0.5f)
        {
            // First half: at progress 0.25 the curve is read at 0.5, giving scale 0.5 and a
            // quarter turn. The scale reaches 0 near progress 0.5, where the picture can change
            // unseen.
            const float s = 1.0f - MMTransformCurve(2.0f * m_progress);
            SetScale(vec2(s, s));
            SetRotation(m_progress * kMMTwoPi);
        }
        else
        {
            // Second half: progress 0.75 gives scale 0.5 again, now growing, and three quarters of
            // a turn. At 1 the turn is complete, so resetting the rotation to 0 shows no jump.
            const float s = MMTransformCurve(2.0f * m_progress - 1.0f);
            SetScale(vec2(s, s));
            SetRotation(m_progress * kMMTwoPi);
            if (!m_applied)
            {
                // The new look is put on once, on the first step of the second half; m_applied
                // also tells FastForward that nothing is left to do.
                m_applied = true;
                if (const std::shared_ptr<CMMObject> target = m_transformTarget.lock())
                    ApplyTemplate(target);
                m_transformTarget.reset();
            }
        }
    }
    CMMObject::Update(timeStep);
}

bool CMMGem::TransformInto(const std::shared_ptr<CMMObject>& target)
{
    if (!target)
        return false;
    m_transformTarget = target;
    m_progress = 0.0f;
    m_applied = false;
    SetState(kTransforming);
    return true;
}

// Turns this gem into a copy of the source while it keeps its identity and its place on the tile.
// The children are replaced first, then the scenarios and pictures are taken over, and the idle
// animation starts last because it needs the new names.
void CMMGem::ApplyTemplate(const std::shared_ptr<CMMObject>& source)
{
    if (!source)
        return;
    SetTextureName(source->GetTextureStageName(0));
    SetTemplateObject(source);
    m_destructionType = source->GetDestructionType();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy)
    {
        // Works on a copy of the list, because destroying a child changes the list of children
        // that a direct loop would walk.
        const std::vector<std::shared_ptr<CHierarchyObject>> children = GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            hierarchy->DestroyObject((*it)->GetGUID());
        const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
        for (const std::shared_ptr<CHierarchyObject>& child : source->GetChildren())
            hierarchy->CloneObject(child, self);
    }
    CMMTile::BindScenarios(*this, *source);
    CopyLookFrom(*source);
    // Cleared first, since a source that is not a gem has no idle animations; the gem then shows
    // the source's stage 0 picture set above.
    m_idleAnimation = std::string();
    m_idleSpecialAnimation = std::string();
    if (const auto gem = std::dynamic_pointer_cast<CMMGem>(source))
    {
        m_idleAnimation = gem->m_idleAnimation;
        m_idleSpecialAnimation = gem->m_idleSpecialAnimation;
    }
    // The old body went with the children: a thrown destruction takes the
    // first body among the new ones, or makes one, when it starts.
    SetBody(nullptr);
    StartIdleAnimation();
}

void CMMGem::FastForward()
{
    CMMObject::FastForward();
    // The base call may have destroyed this gem, but only from the detaching or dying state, so
    // such a gem leaves here untouched.
    if (m_state != kTransforming)
        return;
    SetScale(vec2(1.0f, 1.0f));
    SetRotation(0.0f);
    m_state = kIdle;
    if (const std::shared_ptr<CMMObject> target = m_transformTarget.lock(); target && !m_applied)
        ApplyTemplate(target);
    m_transformTarget.reset();
}

void CMMGem::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CMMObject::MouseEnter(previous, position);
    const std::shared_ptr<CMMTile> tile = GetTile();
    if (m_state == kIdle && tile && !tile->GetCurrentShield())
        Highlight();
}

void CMMGem::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CMMObject::MouseLeave(next, position);
    Unhighlight();
}

void CMMGem::Click(int kind, const vec2& position)
{
    CMMObject::Click(kind, position);
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    // A click counts only while the board runs and nothing else holds it; further tests drop other
    // click kinds, a hidden cursor and a shielded tile.
    if (!minigame || !minigame->IsBoardRunning() || minigame->IsMinigameBusy() || minigame->IsHintScreenVisible())
        return;
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    if (cursor && !cursor->GetCurrentCursor().visible)
        return;
    if (const std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        return;
    minigame->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(GetSelf()));
}

void CMMGem::Destroy(float delay)
{
    CMMObject::Destroy(delay);
    if (const std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        tile->DestroyShield(delay);
}

// Asks the minigame for the gem's group and enlarges it if it holds at least three gems.
// m_highlighted stays true for a smaller group, so RefreshHighlight can try again after the board
// has changed.
void CMMGem::Highlight()
{
    m_highlighted = true;
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    CMatchManyMinigame::Group group;
    if (minigame)
        minigame->FindGroup(std::dynamic_pointer_cast<CMMObject>(GetSelf()), group);
    m_highlightList.clear();
    // Only objects whose class is exactly CMMGem count, which also makes the static cast below
    // valid.
    for (const std::shared_ptr<CMMObject>& entry : group)
        if (entry->GetClassName() == "CMMGem")
            m_highlightList.push_back(std::static_pointer_cast<CMMGem>(entry));
    if (m_highlightList.size() < 3)
    {
        m_highlightList.clear();
        return;
    }
    for (const std::weak_ptr<CMMGem>& entry : m_highlightList)
        if (const std::shared_ptr<CMMGem> gem = entry.lock())
            gem->SetScale(vec2(kHighlightScale, kHighlightScale));
}

void CMMGem::Unhighlight()
{
    m_highlighted = false;
    // The list holds weak pointers, so gems destroyed while highlighted are simply passed over.
    for (const std::weak_ptr<CMMGem>& entry : m_highlightList)
        if (const std::shared_ptr<CMMGem> gem = entry.lock())
            gem->SetScale(vec2(1.0f, 1.0f));
    m_highlightList.clear();
}

void CMMGem::RefreshHighlight()
{
    if (m_highlighted)
        Highlight();
}

// ---- Obstacle

bool CMMObstacle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

void CMMObstacle::Destroy(float delay)
{
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    // With three pictures two hits move the stage from 0 to 1 and to 2, and the third destroys the
    // obstacle. With one picture or none the first hit does, as does any hit during the win
    // scenario.
    if (m_currentStage >= GetTextureStageCount() - 1 || (minigame && minigame->IsWinScenarioPlaying()))
    {
        CMMObject::Destroy(delay);
        return;
    }
    // The picture changes at once; the delay matters only for the final destruction.
    ++m_currentStage;
    SetTextureName(GetTextureStageName(m_currentStage));
}

// ---- Explosive item

bool CMMExplosiveItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMExplosiveItem;
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Explosion type", &C::m_explosionType)), kFieldEnumerated),
        &CreateMMExplosionTypeList);
    type->AddField(CreateClassField("", "Explosion size", &C::m_explosionSize));
    type->AddField(CreateClassField("", "Explosion particle effect", &C::m_effect));
    return true;
}

void CMMExplosiveItem::Destroy(float delay)
{
    CMMObject::Destroy(delay);
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame || m_exploded)
        return;
    // Set before Explode: if the blast comes back to this item, the nested call ends at the test
    // above instead of exploding again.
    m_exploded = true;
    if (const std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        tile->DestroyShield(delay);
    minigame->Explode(m_explosionType, std::dynamic_pointer_cast<CMMObject>(GetSelf()), m_explosionSize, true);
    if (const std::shared_ptr<CParticleEffect2D> effect = m_effect.lock())
        effect->Play();
}

// ---- The editor's enumeration lists

namespace
{
// The position in the array is the value stored in the field, so the order must match the
// destruction types and new names belong at the end.
constexpr const char* kMMDestructionNames[] = {"PHYSICS1", "PHYSICS2", "CUSTOM_SCENARIO", "IMAGE_ANIMATION"};
constexpr const char* kMMExplosionNames[] = {"RECTANGLE", "CROSS", "HORIZONTAL", "VERTICAL"};

template <size_t N> std::string MMEnumText(const char* const (&names)[N], int value)
{
    // The sign is tested before the cast, which would turn a negative value into a huge index.
    // With four names, 3 is the last valid value and 4 gives "Unknown".
    return value >= 0 && size_t(value) < N ? std::string(names[value]) : std::string("Unknown");
}

template <size_t N> std::shared_ptr<CDropDownList> MMEnumList(const char* const (&names)[N])
{
    CKelm* const core = CKelm::GetCurrent();
    // The list comes from the running core if there is one, and is otherwise made directly, so it
    // can also be built without a core.
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    for (size_t i = 0; i < N; ++i)
        list->AddItem(int(i), std::string(names[i]));
    return list;
}
} // namespace

std::string GetMMDestructionTypeText(int type)
{
    return MMEnumText(kMMDestructionNames, type);
}

std::string GetMMExplosionTypeText(int type)
{
    return MMEnumText(kMMExplosionNames, type);
}

std::shared_ptr<CDropDownList> CreateMMDestructionTypeList()
{
    return MMEnumList(kMMDestructionNames);
}

std::shared_ptr<CDropDownList> CreateMMExplosionTypeList()
{
    return MMEnumList(kMMExplosionNames);
}
} // namespace Tarvo
