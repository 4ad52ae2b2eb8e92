/*
 * Runs a gate puzzle in which gems are shown on sockets, let loose, and have to be carried back to
 * the sockets they came from. StartGame makes the gems or takes them back, and queues named
 * commands that Update works off in order; content then sends words to ReceiveCustomValue to
 * release, check or reset the gems. A held gem follows the pointer, a free one flies by
 * StepGemPhysics, and a drop on a socket is reported to the minigame, which queues the win script
 * once every gem is home. While commands are queued, words from content are dropped.
 */
#include "minigames/memo_gate/MemoGate.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstdio>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMemoGem, 0)
TARVO_IMPLEMENT_CLASS(CMemoGateMinigame, 0)

namespace
{
constexpr const char* kGateSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kGateEffectFilter = "Particle effects (*.pe2d)";
constexpr const char* kGemsReady = "GemsReady";
constexpr const char* kInCodeReset = "InCodeReset";
constexpr int kGemDragGesture = 1;
constexpr int kGemGrabGesture = 2;

// Picks uniformly among the entries not yet moved and moves the pick to the
// back, from the whole list down to its last entry.
template <typename T>
void ShuffleToBack(std::vector<T>& entries)
{
    // Entries at indexes below left are still unpicked, so the final order is the order of the
    // picks: from A, B, C the indexes 1, 1, 0 give B, C, A. An empty list never enters the loop,
    // so the modulo cannot divide by zero.
    for (size_t left = entries.size(); left >= 1; --left)
    {
        const size_t index = NextRandom() % left;
        T picked = entries[index];
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        entries.push_back(std::move(picked));
    }
}

void PlayGateSound(const std::string& sound)
{
    if (!sound.empty())
        CHierarchyObject::PlaySound(sound);
}
} // namespace

// ---- The gem

bool CMemoGem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMemoGem;
    type->AddField(CreateClassField("", "Use Simple Physics", &C::m_useSimplePhysics));
    type->AddField(CreateClassField("", "Add Mouse Speed", &C::m_addMouseSpeed));
    type->AddField(CreateClassField("", "Gravity Acceleration", &C::m_gravity));
    type->AddField(CreateClassField("", "Speed Hit Multipler", &C::m_speedHitMultiplier));
    type->AddField(CreateClassField("", "Boundry", &C::m_boundary));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Home Socket", &C::m_targetSlot)), kFieldReadOnly);
    for (auto [name, member] : {std::pair{"Hit Sound", &C::m_hitSound}, std::pair{"Pick Sound", &C::m_pickSound},
                                std::pair{"Insert Sound", &C::m_insertSound}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kGateSoundFilter);
    SetFieldDescription(type->AddField(CreateClassField("", "Grab FX", &C::m_grabFx)),
                        "Provide a looped or infinite effect to be played, while the Gem is grabbed.");
    return true;
}

CMemoGem::CMemoGem() = default;
CMemoGem::~CMemoGem() = default;

void CMemoGem::SetHomeSocket(const std::shared_ptr<CWidget>& slot)
{
    // A null slot stores a default GUID. A new home does not count as reached, even when the gem
    // already lies on it: it takes a drop on the socket to set m_inTargetSlot.
    m_targetSlot.SetGuid(slot ? slot->GetGUID() : KELM_GUID());
    m_inTargetSlot = false;
}

void CMemoGem::SetBoundary(const std::shared_ptr<CWidget>& boundary)
{
    if (boundary)
        m_boundary.SetGuid(boundary->GetGUID());
    else
        m_boundary.Reset();
}

// Shows the gem on the socket the player has to remember. It is free but its physics is off, so
// Update leaves it hanging there until a release or a grab. Arming m_firstHitPending again gives
// each deal its own first-hit effect. Without a slot the gem stays where it is.
void CMemoGem::PlaceAtHome(const std::shared_ptr<CWidget>& slot)
{
    SetHomeSocket(slot);
    m_free = true;
    m_firstHitPending = true;
    m_useSimplePhysics = false;
    // A gem dealt anew is let go and still: held, it would follow the
    // pointer off its socket, and a speed kept from before would add to the
    // release's push.
    m_held = false;
    m_velocity = vec2(0.0f, 0.0f);
    SetNoInput(true);
    if (slot)
        SetGlobalPosition(slot->GetGlobalPosition());
}

GemBoundary CMemoGem::GetBoundary() const
{
    const std::shared_ptr<CWidget> boundary = const_cast<reference_ptr<CWidget>&>(m_boundary).lock();
    if (!boundary)
        return DefaultGemBoundary();
    // The widget gives its corners row by row, so the last two are swapped below. Taken as they
    // come, two of the four edges would be diagonals and the distances to them would mean nothing.
    vec2 corners[4];
    boundary->GetGlobalCorners(corners);
    // Top-left, top-right, bottom-right, bottom-left: the edges run round.
    return {corners[0], corners[1], corners[3], corners[2]};
}

void CMemoGem::StartGrabFX()
{
    if (const std::shared_ptr<CParticleEffect2D> effect = m_grabFx.lock())
    {
        effect->SetGlobalPosition(GetGlobalPosition());
        effect->Play();
    }
}

void CMemoGem::StopGrabFX()
{
    if (const std::shared_ptr<CParticleEffect2D> effect = m_grabFx.lock())
        effect->StopEmitters();
}

void CMemoGem::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_useSimplePhysics)
        PhysicsStep(timeStep);
}

// Does two jobs while m_useSimplePhysics is set: for a held gem it measures the speed of the hand,
// for a free one it flies a step. A gem placed in a socket is neither held nor free and stays put.
void CMemoGem::PhysicsStep(float dt)
{
    m_sinceHitSound += dt;
    const vec2 position = GetGlobalPosition();
    if (m_held && dt != 0.0f && m_addMouseSpeed)
    {
        // Averages the old value with the speed since the last step, which smooths a jerky hand:
        // 10 units in 0.02 s are 500 per second, so 0 becomes 250 and, after the same move again,
        // 375. A step of 0 s is kept out above, as it would divide by zero.
        m_pointerVelocity = 0.5f * (m_pointerVelocity + (1.0f / dt) * (position - m_lastPosition));
        m_lastPosition = position;
    }
    if (!m_free || m_held)
        return;
    const SGemStep step = StepGemPhysics(position, m_velocity, GetBoundary(), m_gravity, m_speedHitMultiplier, dt);
    m_velocity = step.velocity;
    // A gem that comes to rest gets its old position back, so the position test keeps it silent,
    // and kHitSoundPause spaces out quick bounces. The first-hit report sits inside this test and
    // so comes only with a hit that sounds.
    if (step.hits > 0 && !m_hitSound.empty() && m_sinceHitSound > kHitSoundPause && step.position != position)
    {
        PlayGateSound(m_hitSound);
        m_sinceHitSound = 0.0f;
        if (m_firstHitPending)
            if (const std::shared_ptr<CMemoGateMinigame> owner = m_owner.lock())
            {
                m_firstHitPending = false;
                owner->OnGemHit(std::static_pointer_cast<CMemoGem>(GetSharedSelf()));
            }
    }
    SetGlobalPosition(step.position);
}

void CMemoGem::TakeUp()
{
    // Held, the gem sits in no socket: it stays free (the physics step
    // leaves a held gem to the hand).
    m_held = true;
    m_inTargetSlot = false;
    // The first speed sample is measured from here, so it covers only the way made in the hand,
    // not the flight before it.
    m_lastPosition = GetGlobalPosition();
    m_velocity = vec2(0.0f, 0.0f);
    m_pointerVelocity = vec2(0.0f, 0.0f);
    // Update has to call PhysicsStep from now on, even if the gem was dealt with physics off: the
    // step measures the hand's speed during the carry and flies the gem once it is let go.
    m_useSimplePhysics = true;
    PlayGateSound(m_pickSound);
}

void CMemoGem::GrabStart(SGrabGestureEventInfo* info)
{
    if (info)
        info->offset = vec2(0.0f, 0.0f);
    TARVO_LOG_INFO(3, "GrabStart");
    TakeUp();
    StartGrabFX();
}

void CMemoGem::DragStart(SDragGestureEventInfo* info)
{
    // The gem is carried at the device's drag offset from the pointer (on a
    // touch screen beside the finger), wherever it was picked.
    if (info)
    {
        IKelm* const kelm = CKelm::Kelm();
        const std::shared_ptr<IPortingManager> porting = kelm ? kelm->GetPortingManager() : nullptr;
        info->offset = porting ? porting->GetDragOffset() : vec2(0.0f, 0.0f);
    }
    TARVO_LOG_INFO(3, "DragStart");
    TakeUp();
}

void CMemoGem::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (!info)
        return;
    // The clamped position is written back into the event as well as onto the gem, so both agree
    // when the pointer leaves the boundary.
    info->position = ClampToBoundary(info->position);
    SetGlobalPosition(info->position);
}

void CMemoGem::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // The offset is added before the clamping, so it is the gem and not the pointer that is kept
    // inside the boundary.
    const vec2 target = ClampToBoundary(info->position + info->offset);
    SetGlobalPosition(target);
}

// Turns the speed of the hand into the speed of the flight. It has to run before Drop, which
// clears m_free and the velocity again over a socket; the other way round the gem would fly off
// the socket it was put in. With m_addMouseSpeed off the pointer velocity is still the zero set by
// TakeUp, and gravity alone moves the gem.
void CMemoGem::LetGo(const char* what)
{
    TARVO_LOG_INFO(3, "%s , (%f,%f)", what, static_cast<double>(m_pointerVelocity.x),
                   static_cast<double>(m_pointerVelocity.y));
    m_held = false;
    m_free = true;
    m_velocity = m_pointerVelocity;
    m_pointerVelocity = vec2(0.0f, 0.0f);
}

// Settles the gem in the socket it was let go over. With no target, or one that is no socket, it
// stays free with the velocity from LetGo and flies on from the clamped position.
void CMemoGem::Drop(const std::shared_ptr<IHierarchyObject>& target)
{
    SetGlobalPosition(ClampToBoundary(GetGlobalPosition()));
    const std::shared_ptr<CMemoGateMinigame> owner = m_owner.lock();
    if (!owner || !target || !owner->IsGemSlot(target))
        return;
    const auto slot = std::dynamic_pointer_cast<CWidget>(target);
    if (!slot)
        return;
    SetGlobalPosition(slot->GetGlobalPosition());
    m_free = false;
    m_velocity = vec2(0.0f, 0.0f);
    // Has to be set before OnGemPlaced, which asks the gem whether it is home to choose between no
    // reaction, a good effect and the win script.
    m_inTargetSlot = slot == m_targetSlot.lock();
    owner->OnGemPlaced(std::static_pointer_cast<CMemoGem>(GetSharedSelf()));
    PlayGateSound(m_insertSound);
}

void CMemoGem::GrabEnd(SGrabGestureEventInfo* info)
{
    // PlaceAtHome clears m_held, so when a deal comes while the gem is being carried, the late end
    // of the gesture does nothing and the gem keeps its new socket.
    if (!m_held)
        return;
    StopGrabFX();
    LetGo("GrabEnd");
    Drop(info ? info->dropTarget : nullptr);
}

void CMemoGem::DragEnd(SDragGestureEventInfo* info)
{
    if (!m_held)
        return;
    // This position is not clamped yet and may lie outside the boundary; Drop brings it inside
    // before it looks at the target.
    if (info)
        SetGlobalPosition(info->position + info->offset);
    LetGo("DragEnd");
    Drop(info ? info->dropTarget : nullptr);
}

void CMemoGem::GrabCancel(SGrabGestureEventInfo* /*info*/)
{
    if (!m_held)
        return;
    StopGrabFX();
    LetGo("GrabCancel");
}

void CMemoGem::DragCancel(SDragGestureEventInfo* /*info*/)
{
    if (!m_held)
        return;
    // A cancelled gesture has no drop: even over a socket the gem is only let go and flies on with
    // the speed of the hand.
    LetGo("DragCancel");
}

void CMemoGem::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kGemGrabGesture);
    kinds.insert(kGemDragGesture);
}

// ---- The minigame

bool CMemoGateMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMemoGateMinigame;
    AddImageFileField(type, CreateClassVectorField("", "Textures", &C::m_textures));
    type->AddField(CreateClassField("", "Objects Root", &C::m_objectsRoot));
    type->AddField(CreateClassField("", "Gem Radius", &C::m_gemRadius));
    type->AddField(CreateClassField("", "Gem Boundry Widget", &C::m_boundary));
    type->AddField(CreateClassField("", "Use Simple Physics", &C::m_useSimplePhysics));
    for (auto [name, member] :
         {std::pair{"Appear Effect", &C::m_appearEffect}, std::pair{"Appear Effect 2", &C::m_appearEffect2},
          std::pair{"Disappear Effect", &C::m_disappearEffect}, std::pair{"Good Effect", &C::m_goodEffect},
          std::pair{"Bad Effect", &C::m_badEffect}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kGateEffectFilter);
    type->AddField(CreateClassField("", "Reference Gem", &C::m_referenceGem));
    type->AddField(CreateClassField("", "Num Of Gems", &C::m_numOfGems));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Gem Hit particle", &C::m_hitEffect)), kFieldFileName),
        kGateEffectFilter);
    for (auto [name, member] : {std::pair{"Appear Sound", &C::m_appearSound},
                                std::pair{"Disappear Sound", &C::m_disappearSound},
                                std::pair{"Good Sound", &C::m_goodSound}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kGateSoundFilter);
    type->AddField(CreateClassField("", "Bad Sound", &C::m_badSound));
    type->AddField(CreateClassField("", "Clear Gems On End", &C::m_clearGemsOnEnd));
    type->AddField(CreateClassField("", "Appear Effect Time", &C::m_appearEffectTime));
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &C::ReceiveCustomValue, 0));
    // The same constants are passed to FireActionsOfProperty, so the names registered here and the
    // names fired cannot drift apart.
    AddActionListField(type, kGemsReady);
    AddActionListField(type, kInCodeReset);
    return true;
}

CMemoGateMinigame::CMemoGateMinigame() = default;
CMemoGateMinigame::~CMemoGateMinigame() = default;

// Expired gems are left out, so the result can be shorter than m_gems and its indexes need not
// match. The strong pointers keep each gem alive while a caller loops, even when the loop destroys
// gems, as in DestroyGems.
std::vector<std::shared_ptr<CMemoGem>> CMemoGateMinigame::GetGems() const
{
    std::vector<std::shared_ptr<CMemoGem>> gems;
    for (const std::weak_ptr<CMemoGem>& weak : m_gems)
        if (std::shared_ptr<CMemoGem> gem = weak.lock())
            gems.push_back(std::move(gem));
    return gems;
}

std::vector<std::shared_ptr<CWidget>> CMemoGateMinigame::GetSlots() const
{
    std::vector<std::shared_ptr<CWidget>> slots;
    for (const std::weak_ptr<CWidget>& weak : m_slots)
        if (std::shared_ptr<CWidget> slot = weak.lock())
            slots.push_back(std::move(slot));
    return slots;
}

// Only the sockets collected by GenerateGems count, compared by identity, so another widget lying
// under a dropped gem is refused. A socket destroyed since then matches nothing.
bool CMemoGateMinigame::IsGemSlot(const std::shared_ptr<IHierarchyObject>& object) const
{
    if (!object)
        return false;
    for (const std::weak_ptr<CWidget>& weak : m_slots)
        if (const std::shared_ptr<CWidget> slot = weak.lock();
            slot && std::static_pointer_cast<IHierarchyObject>(slot) == object)
            return true;
    return false;
}

// ---- Generation and the deal

bool CMemoGateMinigame::GenerateGems()
{
    // Gems that exist are kept, whatever the root and the pictures are now.
    if (!GetGems().empty())
        return true;
    // Without a root or a picture no gem can be dealt; StartGame then stops before it queues the
    // appear script.
    const std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    if (!root || m_textures.empty())
        return false;
    // The sockets are the root's direct widget children that are no gems,
    // collected anew each time (a second generation counts none twice).
    m_slots.clear();
    // The reference gem may stand under the root too: it is no socket and no
    // saved gem, only the model the gems are copied from.
    const std::shared_ptr<CMemoGem> reference = m_referenceGem.lock();
    std::vector<std::shared_ptr<CMemoGem>> saved;
    for (const std::shared_ptr<CHierarchyObject>& child : root->GetChildren())
        if (auto gem = std::dynamic_pointer_cast<CMemoGem>(child))
        {
            if (gem != reference)
                saved.push_back(gem);
        }
        else if (auto widget = std::dynamic_pointer_cast<CWidget>(child))
            m_slots.push_back(widget);
    m_gems.clear();

    const auto self = std::static_pointer_cast<CMemoGateMinigame>(GetSharedSelf());
    const std::shared_ptr<CWidget> boundary = m_boundary.lock();
    // There is at most one gem per socket. A negative m_numOfGems turns into a huge unsigned value
    // and so means all sockets: -1 with 6 sockets gives 6 gems.
    const size_t count = std::min(static_cast<size_t>(static_cast<unsigned>(m_numOfGems)), m_slots.size());
    // Only this copy is shuffled; m_slots keeps the order of the root's children.
    std::vector<std::weak_ptr<CWidget>> order = m_slots;
    ShuffleToBack(order);
    // The gems of a saved game stand under the root already: they are taken
    // back rather than made a second time.
    if (!saved.empty())
    {
        for (const std::shared_ptr<CMemoGem>& gem : saved)
        {
            // Picture, size and home socket stay as the gem brought them; only its ties to this
            // minigame and the boundary are made anew. Whether the homes are still sockets is
            // tested later by PlaceGemsOnTheirSockets.
            m_gems.push_back(gem);
            gem->SetMinigame(self);
            gem->SetBoundary(boundary);
            // A gem saved while it took no input comes back without its
            // "Enabled" bit; a gem always takes input once released.
            gem->SetEnabled(true);
        }
        return true;
    }

    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (size_t i = 0; i < count; ++i)
    {
        std::shared_ptr<CMemoGem> gem;
        if (hierarchy && reference)
            gem = std::dynamic_pointer_cast<CMemoGem>(hierarchy->CloneObject(reference, root));
        else if (hierarchy)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "Gem %d", static_cast<int>(i));
            gem = std::dynamic_pointer_cast<CMemoGem>(hierarchy->CreateObject(name, "CMemoGem", root));
        }
        // A failure ends the generation, and StartGame queues nothing. The gems made before it
        // stay in m_gems, so a later call finds them and returns true at once.
        if (!gem)
        {
            TARVO_LOG_ERROR(1, "Can't create memo gem object (memo gate '%s', gem %d)", GetFullName().c_str(),
                            static_cast<int>(i));
            return false;
        }
        m_gems.push_back(gem);
        const std::shared_ptr<CWidget> slot = order[i].lock();
        if (slot)
            gem->SetGlobalPosition(slot->GetGlobalPosition());
        gem->SetWidth(2.0f * m_gemRadius);
        gem->SetHeight(2.0f * m_gemRadius);
        // Pictures repeat when there are more gems than pictures: with 3 pictures, 5 gems get 0,
        // 1, 2, 0, 1. For new gems StartGame calls DealGems next, which chooses picture and socket
        // afresh.
        gem->SetTextureName(m_textures[i % m_textures.size()]);
        gem->SetAlphaBlendMode(1);
        gem->SetHomeSocket(slot);
        gem->SetMinigame(self);
        gem->SetCenterPivot(true);
        gem->SetEnforceColor(true);
        gem->SetColor(color(1.0f, 1.0f, 1.0f, 0.0f));
        gem->SetVisible(true);
        gem->SetBoundary(boundary);
    }
    return true;
}

// Shuffles pictures and sockets independently, on copies, so the lists set up by content and by
// GenerateGems keep their order. Each gem takes a different entry of the shuffled sockets, so no
// two share a home, and pictures repeat only after the whole list is used up.
void CMemoGateMinigame::DealGems()
{
    if (!IsActive() || m_textures.empty())
        return;
    std::vector<std::string> textures = m_textures;
    ShuffleToBack(textures);
    std::vector<std::weak_ptr<CWidget>> slots = m_slots;
    ShuffleToBack(slots);
    for (size_t i = 0; i < m_gems.size() && i < slots.size(); ++i)
        if (const std::shared_ptr<CMemoGem> gem = m_gems[i].lock())
        {
            gem->SetTextureName(textures[i % textures.size()]);
            gem->PlaceAtHome(slots[i].lock());
        }
}

bool CMemoGateMinigame::PlaceGemsOnTheirSockets()
{
    const std::vector<std::shared_ptr<CMemoGem>> gems = GetGems();
    if (gems.empty())
        return false;
    // All homes are tested before any gem is moved. One gem without a home, or with a home that is
    // no longer a socket, makes the call fail with the board untouched, and StartGame deals anew.
    for (const std::shared_ptr<CMemoGem>& gem : gems)
    {
        const std::shared_ptr<CWidget> home = gem->GetHomeSocket();
        const bool known = home && std::any_of(m_slots.begin(), m_slots.end(), [&](const std::weak_ptr<CWidget>& slot)
                                               { return slot.lock() == home; });
        if (!known)
            return false;
    }
    // Pictures and homes stay, but gems the player had moved go back too, with input and physics
    // off until the next release.
    for (const std::shared_ptr<CMemoGem>& gem : gems)
        gem->PlaceAtHome(gem->GetHomeSocket());
    return true;
}

// Tells StartGame about gems that stand under the root while m_gems is still empty. It has to be
// asked before GenerateGems, which adds gems under the same root and would make the answer true in
// any case.
bool CMemoGateMinigame::HasSavedGems()
{
    const std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    if (!root)
        return false;
    const std::shared_ptr<CMemoGem> reference = m_referenceGem.lock();
    for (const std::shared_ptr<CHierarchyObject>& child : root->GetChildren())
        if (const auto gem = std::dynamic_pointer_cast<CMemoGem>(child); gem && gem != reference)
            return true;
    return false;
}

// ---- Effects and visibility

void CMemoGateMinigame::SpawnEffectAt(const std::shared_ptr<CMemoGem>& gem,
                                      const std::shared_ptr<CParticleEffect2D>& effect)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!gem || !effect || !hierarchy)
        return;
    // The effect set by content stays a model; each call plays a copy, so several gems can show it
    // at once. The copy is placed once and does not follow the gem.
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, GetSharedSelf()));
    if (!copy)
        return;
    copy->SetGlobalPosition(gem->GetGlobalPosition());
    copy->SetAutoDelete(true);
    copy->Play();
}

void CMemoGateMinigame::PlayEffectOnGems(const std::shared_ptr<CParticleEffect2D>& effect)
{
    for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        SpawnEffectAt(gem, effect);
}

// With an m_appearEffectTime of 0 or less there is no fade and the gems switch at once.
void CMemoGateMinigame::ShowGems(bool show)
{
    for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        if (m_appearEffectTime > 0.0f)
        {
            if (show)
                gem->FadeIn(m_appearEffectTime);
            else
                gem->FadeOut(m_appearEffectTime);
        }
        else
            gem->SetVisible(show);
}

void CMemoGateMinigame::SetGemsInteractive(bool on)
{
    // An inactive gate is left alone, so a caller that is about to end the game has to call this
    // first.
    if (!IsActive())
        return;
    for (const std::shared_ptr<CMemoGem>& gem : GetGems())
    {
        gem->SetNoInput(!on);
        gem->SetPhysicsActive(on);
    }
}

void CMemoGateMinigame::OnGemHit(const std::shared_ptr<CMemoGem>& gem)
{
    SpawnEffectAt(gem, m_hitEffect.lock());
}

// ---- The command queue

void CMemoGateMinigame::QueueCommand(float delay, const std::string& name)
{
    // The delay counts from the moment the command before it has run, not from now. Commands with
    // delay 0 therefore run in the same update as their predecessor, in the order queued.
    m_commands.push_back({name, delay});
}

void CMemoGateMinigame::PlaySoundNamed(const std::string& sound) const
{
    PlayGateSound(sound);
}

// Maps the names used in the queued scripts to actions; a name not listed here does nothing but
// still uses up its delay.
void CMemoGateMinigame::ExecuteCommand(const std::string& name)
{
    if (name == "goodeffect")
    {
        PlayEffectOnGems(m_goodEffect.lock());
        PlaySoundNamed(m_goodSound);
    }
    else if (name == "badeffect")
    {
        PlayEffectOnGems(m_badEffect.lock());
        PlaySoundNamed(m_badSound);
    }
    else if (name == "appeareffect")
    {
        PlayEffectOnGems(m_appearEffect.lock());
        PlaySoundNamed(m_appearSound);
    }
    else if (name == "appeareffect2")
        PlayEffectOnGems(m_appearEffect2.lock());
    else if (name == "disappeareffect")
    {
        PlayEffectOnGems(m_disappearEffect.lock());
        PlaySoundNamed(m_disappearSound);
        // The fade starts here together with the effect; the scripts queue "hide"
        // m_appearEffectTime later, when it is over.
        ShowGems(false);
    }
    else if (name == "reset")
        DealGems();
    else if (name == "hide")
        ShowGems(false);
    else if (name == "show")
        ShowGems(true);
    else if (name == "OnGemsReady")
        FireActionsOfProperty(kGemsReady);
    else if (name == "FinishGame")
        FinishGame();
}

void CMemoGateMinigame::ProcessCommands(float dt)
{
    while (!m_commands.empty() && dt >= 0.0f)
    {
        // Time left over from one command is passed on to the next. With delays 0, 0, 0.5, 0 a
        // step of 0.2 runs the first two and leaves 0.3 on the third; a step of 0.4 then runs it
        // with 0.1 to spare, which runs the fourth as well.
        m_commands.front().delay -= dt;
        if (m_commands.front().delay > 0.0f)
            return;
        dt = -m_commands.front().delay;
        // The command runs while it still stands in the queue (a value the
        // content sends from it is dropped) and is removed after it; a copy
        // of its name, as a command may queue others.
        const std::string name = m_commands.front().name;
        ExecuteCommand(name);
        // A fast forward run by the command has emptied the queue already.
        if (!m_commands.empty())
            m_commands.erase(m_commands.begin());
    }
}

// The wait before "hide" gives the gems time to fade out. "FinishGame" has to come last, as it may
// destroy the gems the earlier commands work on.
void CMemoGateMinigame::QueueWinScript()
{
    QueueCommand(0.0f, "goodeffect");
    QueueCommand(0.0f, "disappeareffect");
    QueueCommand(m_appearEffectTime, "hide");
    QueueCommand(0.0f, "FinishGame");
}

// ---- Content commands and drops

void CMemoGateMinigame::ReceiveCustomValue(const std::string& value)
{
    // A running script is not disturbed: the word is dropped, not kept for later, so content has
    // to send it again once the queue is empty.
    if (!m_commands.empty())
        return;
    if (value == "release")
    {
        for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        {
            gem->SetNoInput(false);
            // With m_useSimplePhysics off the gems take input but hang still, whatever push they
            // get below, until TakeUp switches the physics of a picked gem on.
            gem->SetPhysicsActive(m_useSimplePhysics);
            // Each part of the push lies between -100 and 99. The first draw goes into the second
            // argument of AddVelocity and the second draw into the first, so swapping the two
            // lines changes the flight for a given random sequence.
            const int a = static_cast<int>(NextRandom() % 200) - 100;
            const int b = static_cast<int>(NextRandom() % 200) - 100;
            gem->AddVelocity(static_cast<float>(b), static_cast<float>(a));
        }
    }
    else if (value == "check" && IsActive())
    {
        bool allHome = true;
        for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        {
            // Every gem gets its own verdict, so the loop does not stop at the first one out of
            // place. A failed check changes nothing else: the gems stay where they are and can be
            // moved on.
            SpawnEffectAt(gem, gem->IsHome() ? m_goodEffect.lock() : m_badEffect.lock());
            allHome = allHome && gem->IsHome();
        }
        if (allHome)
        {
            PlayEffectOnGems(m_goodEffect.lock());
            // Input goes off at once so that no gem can be taken out of its socket while the
            // effects play. Unlike the win script, this way of winning does not fade the gems out
            // before the end.
            SetGemsInteractive(false);
            QueueCommand(m_appearEffectTime, "FinishGame");
        }
    }
    else if (value == "reset" && IsActive())
        ResetGame();
}

// Reacts only to a gem in its own socket; a gem put in a wrong one gets no effect here.
void CMemoGateMinigame::OnGemPlaced(const std::shared_ptr<CMemoGem>& gem)
{
    if (!gem || !gem->IsHome())
        return;
    // One gem still away is enough to know that the game goes on, and the placed gem alone gets
    // the good effect. When none is away, "goodeffect" in the win script covers all gems, this one
    // included.
    for (const std::shared_ptr<CMemoGem>& other : GetGems())
        if (!other->IsHome())
        {
            SpawnEffectAt(gem, m_goodEffect.lock());
            return;
        }
    // Queued after whatever script still runs.
    QueueWinScript();
}

// ---- Life cycle

void CMemoGateMinigame::StartGame()
{
    // Gems that exist already (kept, or taken back from a save) keep the deal
    // the player has seen; only gems made now are dealt. A new deal at each
    // entry or load would throw away the board a save holds: the player's
    // Continue comes back to the gems and sockets memorised before it.
    const bool hadGems = !GetGems().empty() || HasSavedGems();
    if (!GenerateGems())
        return;
    // Only gems that existed before are put back on their homes; new ones, or old ones whose homes
    // no longer fit, are dealt.
    if (!hadGems || !PlaceGemsOnTheirSockets())
        DealGems();
    // All four have no delay, so with an empty queue the next Update runs them together, and
    // "OnGemsReady" tells content last, when the gems are already being shown.
    QueueCommand(0.0f, "appeareffect");
    QueueCommand(0.0f, "appeareffect2");
    QueueCommand(0.0f, "show");
    QueueCommand(0.0f, "OnGemsReady");
}

// Plays the board out and deals a new one with other sockets and pictures. While a script runs it
// does nothing, so a second reset cannot pile up and a win under way is not undone.
void CMemoGateMinigame::ResetGame()
{
    if (!IsActive() || !m_commands.empty())
        return;
    QueueCommand(0.0f, "badeffect");
    QueueCommand(0.0f, "disappeareffect");
    QueueCommand(m_appearEffectTime, "hide");
    // Comes after "hide" and its wait, so the gems change places and pictures only once they have
    // faded out.
    QueueCommand(0.0f, "reset");
    QueueCommand(0.0f, "appeareffect");
    QueueCommand(0.0f, "appeareffect2");
    QueueCommand(0.0f, "show");
    QueueCommand(0.0f, "OnGemsReady");
}

void CMemoGateMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    // The gems are moved directly, without Drop, so they do not become home in the sense of
    // OnGemPlaced; the win script is therefore queued here.
    for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        if (const std::shared_ptr<CWidget> slot = gem->GetHomeSocket())
            gem->SetGlobalPosition(slot->GetGlobalPosition());
    // Also switches the physics off, without which loose gems would fall from their sockets while
    // the script plays.
    SetGemsInteractive(false);
    // Queued after whatever script still runs.
    QueueWinScript();
}

void CMemoGateMinigame::DestroyGems()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (const std::shared_ptr<CMemoGem>& gem : GetGems())
        if (hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gem));
    // An empty list lets GenerateGems make new gems and ends the busy state that IsBusy reports
    // for existing ones.
    m_gems.clear();
}

void CMemoGateMinigame::FinishGame()
{
    if (!IsActive())
        return;
    // Comes before the base class ends the game, since SetGemsInteractive works only while the
    // gate is active. When m_clearGemsOnEnd is off, the gems that stay behind take no input and no
    // longer fly.
    SetGemsInteractive(false);
    if (m_clearGemsOnEnd)
        DestroyGems();
    CBaseMinigame::FinishGame();
}

void CMemoGateMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (!IsPlayThroughFastForward())
    {
        // A save or a leave only plays out what runs: the queued script to
        // its end (a win script finishes the gate). The gems, their deal and
        // where they lie stay as the player left them.
        constexpr float kWholeScript = 1.0e6f;
        // One huge step covers every delay in the queue, so all commands run now, in their order,
        // including those they queue themselves.
        ProcessCommands(kWholeScript);
        return;
    }
    // In a play-through the board is thrown away: the gems go, the commands still waiting are
    // dropped without being run, and content is told through its own action list.
    DestroyGems();
    m_commands.clear();
    FireActionsOfProperty(kInCodeReset);
}

// Has two answers. In a fast forward that is not a play-through, unplaced gems do not count, as
// FastForward leaves them lying; otherwise an active gate with gems is busy until it is solved or
// the gems are gone. The time is written only when the caller passes a pointer.
bool CMemoGateMinigame::IsBusy(float* time) const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding() && !IsPlayThroughFastForward())
    {
        // Outside the play-through only a running script is played out.
        if (!m_commands.empty())
        {
            if (time)
                *time = 0.0f;
            return true;
        }
        return CBaseMinigame::IsBusy(time);
    }
    if (const_cast<CMemoGateMinigame*>(this)->IsActive() && !GetGems().empty())
    {
        if (time)
            *time = kBusyTime;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CMemoGateMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // A command may finish the game, so the queue is worked off after the base class has had its
    // update.
    ProcessCommands(timeStep);
}

void CMemoGateMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    // OnLoad starts the gate in the same way. If both calls come, the second StartGame finds the
    // gems of the first, keeps their deal and only queues the appear script once more.
    if (IsActive())
        StartGame();
}

void CMemoGateMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (IsActive())
        StartGame();
}

void RegisterMemoGateClasses()
{
    CMemoGem::GetStaticTypeInfo();
    CMemoGateMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
