#pragma once
// The memory gate: gems shown in the sockets of a gate are set free on the
// content's command, fall and bounce inside a boundary, and must be dragged
// or grabbed back onto the sockets where they were first shown.
//
// CMemoGateMinigame: every direct widget child of "Objects Root" that is not
// a gem is a socket (the list is rebuilt at each generation). Generation
// makes min("Num Of Gems", sockets) gems under the root (copies of "Reference
// Gem", else new "CMemoGem" objects named "Gem <i>"); a generation that finds
// gems under the root already (those of a saved game) takes them back instead
// of making a second set. The deal gives each gem a shuffled texture and a
// shuffled socket, its target slot. Every phase runs as a script of named
// commands with delays through one queue; the content sends "release",
// "check" and "reset" through "ReceiveCustomValue", and a value that arrives
// while the queue is busy is dropped. All gems home: the win script plays
// the good and disappear effects, hides the gems over "Appear Effect Time"
// and finishes. "GemsReady" fires when a deal has been shown, "InCodeReset"
// when the automatic play-through's fast forward wiped the gems; any other
// fast forward (a save, a leave) only runs the queued script to its end and
// keeps the gems and their deal. Where the gems lie is not kept: a start of
// the running gate (an entry, a load) puts each gem back on its home socket,
// the deal shown anew, and the content's "release" sets them free again.
//
// CMemoGem: a panel that, with "Use Simple Physics" on and while free, runs
// the gem physics step (gravity, bounces off the boundary's edges with "Speed
// Hit Multipler" of the speed kept, a hit sound at most every 0.3 s). While
// held it follows the pointer clamped to the boundary and measures the
// pointer's speed; let go, it flies off with that speed ("Add Mouse Speed")
// unless it was dropped on a socket of its minigame, where it snaps in.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/memo_gate/GemPhysics.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMemoGateMinigame;
class CParticleEffect2D;
class CWidget;

class CMemoGem : public CPanel
{
    TARVO_DECLARE_CLASS(CMemoGem, CPanel)

public:
    // Seconds between two hit sounds at least.
    static constexpr float kHitSoundPause = 0.3f;

    CMemoGem();
    ~CMemoGem() override;

    // One physics step of dt seconds (see the file comment).
    virtual void PhysicsStep(float dt);
    virtual void SetPhysicsActive(bool on) { m_useSimplePhysics = on; }
    // The socket becomes the gem's home socket; the gem is not home (yet).
    virtual void SetHomeSocket(const std::shared_ptr<CWidget>& slot);
    virtual void SetBoundary(const std::shared_ptr<CWidget>& boundary);
    virtual void AddVelocity(float x, float y) { m_velocity = m_velocity + vec2(x, y); }
    virtual void SetMinigame(const std::shared_ptr<CMemoGateMinigame>& owner) { m_owner = owner; }
    virtual std::shared_ptr<CWidget> GetHomeSocket() const
    {
        return const_cast<reference_ptr<CWidget>&>(m_targetSlot).lock();
    }
    // The socket becomes the home socket; the gem jumps there, stops its
    // physics and takes no input.
    virtual void PlaceAtHome(const std::shared_ptr<CWidget>& slot);
    virtual void StartGrabFX();
    virtual void StopGrabFX();
    // The gem sits in its home socket.
    bool IsHome() const { return m_inTargetSlot; }
    // The boundary's corners (the default rectangle without "Boundry").
    GemBoundary GetBoundary() const;
    vec2 ClampToBoundary(const vec2& point) const { return ClampToGemBoundary(GetBoundary(), point); }

    bool IsHeld() const { return m_held; }
    bool IsFree() const { return m_free; }
    bool IsPhysicsActive() const { return m_useSimplePhysics; }
    const vec2& GetVelocity() const { return m_velocity; }

    // ---- Overrides
    void Update(float timeStep) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void TakeUp();
    // Held no more: free, flying with the measured pointer speed.
    void LetGo(const char* what);
    void Drop(const std::shared_ptr<IHierarchyObject>& target);

    bool m_held = false;
    bool m_free = true;
    bool m_addMouseSpeed = true;
    bool m_useSimplePhysics = false;
    bool m_inTargetSlot = false;
    bool m_firstHitPending = true;
    reference_ptr<CParticleEffect2D> m_grabFx;
    std::string m_hitSound;
    std::string m_pickSound;
    std::string m_insertSound;
    float m_speedHitMultiplier = 0.75f;
    float m_sinceHitSound = 0.0f;
    vec2 m_gravity{0.0f, 2000.0f};
    vec2 m_velocity;
    vec2 m_pointerVelocity;
    vec2 m_lastPosition;
    reference_ptr<CWidget> m_boundary;
    // "Home Socket" (saved): the deal the player memorised comes back with the gem.
    reference_ptr<CWidget> m_targetSlot;
    std::weak_ptr<CMemoGateMinigame> m_owner;
};

class CMemoGateMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMemoGateMinigame, CBaseMinigame)

public:
    // The time value the busy test reports while the minigame holds gems.
    static constexpr float kBusyTime = 1000.0f;

    CMemoGateMinigame();
    ~CMemoGateMinigame() override;

    // "release", "check" or "reset"; nothing while commands are queued.
    virtual void ReceiveCustomValue(const std::string& value);
    virtual bool IsGemSlot(const std::shared_ptr<IHierarchyObject>& object) const;
    virtual void ProcessCommands(float dt);
    // Makes (or takes back) the gems when there are none; false when they
    // cannot be made.
    virtual bool GenerateGems();
    virtual void DealGems();
    // Gems taken back from a save or kept from before: each goes back onto its
    // own home socket, keeping its picture. False, with nothing moved, when a
    // gem has no home socket among the sockets (a deal is due).
    bool PlaceGemsOnTheirSockets();
    // Gems stand under "Objects Root" (a saved game's).
    bool HasSavedGems();
    virtual void ShowGems(bool show);

    void QueueCommand(float delay, const std::string& name);
    void ExecuteCommand(const std::string& name);
    void OnGemPlaced(const std::shared_ptr<CMemoGem>& gem);
    void OnGemHit(const std::shared_ptr<CMemoGem>& gem);
    void SpawnEffectAt(const std::shared_ptr<CMemoGem>& gem, const std::shared_ptr<CParticleEffect2D>& effect);
    void PlayEffectOnGems(const std::shared_ptr<CParticleEffect2D>& effect);
    void SetGemsInteractive(bool on);

    // The living gems in creation order; the sockets in child order.
    std::vector<std::shared_ptr<CMemoGem>> GetGems() const;
    std::vector<std::shared_ptr<CWidget>> GetSlots() const;
    size_t GetQueuedCommandCount() const { return m_commands.size(); }

    // ---- Overrides
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    struct SCommand
    {
        std::string name;
        float delay = 0.0f;
    };

    void QueueWinScript();
    void PlaySoundNamed(const std::string& sound) const;
    void DestroyGems();

    reference_ptr<CHierarchyObject> m_objectsRoot;
    reference_ptr<CWidget> m_boundary;
    reference_ptr<CParticleEffect2D> m_appearEffect;
    reference_ptr<CParticleEffect2D> m_appearEffect2;
    reference_ptr<CParticleEffect2D> m_disappearEffect;
    reference_ptr<CParticleEffect2D> m_goodEffect;
    reference_ptr<CParticleEffect2D> m_badEffect;
    reference_ptr<CParticleEffect2D> m_hitEffect;
    reference_ptr<CMemoGem> m_referenceGem;
    std::string m_appearSound;
    std::string m_disappearSound;
    std::string m_goodSound;
    std::string m_badSound;
    float m_gemRadius = 0.0f;
    float m_appearEffectTime = 2.0f;
    int m_numOfGems = 1;
    bool m_useSimplePhysics = true;
    bool m_clearGemsOnEnd = false;
    std::vector<std::string> m_textures;
    std::vector<std::weak_ptr<CMemoGem>> m_gems;
    std::vector<std::weak_ptr<CWidget>> m_slots;
    std::vector<SCommand> m_commands;
};

void RegisterMemoGateClasses();
} // namespace Tarvo
