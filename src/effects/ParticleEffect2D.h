#pragma once
// CParticleEffect2D: the scene object that plays a particle effect. It names
// an effect file ("Effect File"), shares that effect's instance through the
// effect manager and owns one run state (the live particles of each emitter),
// advanced every frame and handed to one particle drawable per emitter.
// Content plays, stops and loops it through its functions ("Play", "Stop",
// "StopEmitters") and events ("OnPlay", "OnStop", "OnLoop").
//
// A run ends when no emitter has particles and none may still emit; it then
// restarts ("Looped", emission not stopped; "OnLoop") or stops ("OnStop";
// with "Auto Delete" the object asks its hierarchy to destroy it).
//
// Main thread only.
#include "effects/EffectInstance.h"
#include "scene2d/HierarchyObject2D.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxParticleEmitter2D;

class CParticleEffect2D : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CParticleEffect2D, CHierarchyObject2D)

public:
    static constexpr uint32_t kAutostartOnceFlag = 0x40;
    static constexpr uint32_t kLoopedFlag = 0x80;
    static constexpr uint32_t kAutostartFlag = 0x100;
    static constexpr uint32_t kPlayingFlag = 0x4000;
    static constexpr uint32_t kAutoDeleteFlag = 0x80000;
    static constexpr uint32_t kOffsetStartFlag = 0x10000000;
    static constexpr uint32_t kOnTopFlag = 0x20000000;
    // The kind the editor icon is filed under (not one HitTestHelpers asks).
    static constexpr int kEffectIconHelperKind = 2;

    CParticleEffect2D();
    ~CParticleEffect2D() override;

    // Nothing while playing; else starts the run (pre-running it with "Offset
    // Start"), sets the draw priority, sets "Playing" and fires "OnPlay".
    virtual void Play();
    // Nothing unless playing; else clears the run and "Playing", fires
    // "OnStop", and with "Auto Delete" has the object destroyed.
    virtual void Stop();
    // The run begins again from its start (its particles gone, emission open)
    // and plays, firing "OnPlay"; a playing effect is not stopped on the way,
    // so it fires no "OnStop" and "Auto Delete" does not take it.
    void Restart();
    // No more particles; the live ones run out and the run ends without looping.
    virtual void StopEmitters();
    // Emission resumes (Play when not playing).
    virtual void StartEmitters();
    virtual void SetAutoDelete(bool on);
    // The hold mark, for an effect being fitted to a new place: while held an
    // update advances the run even when the effect is not playing (its run
    // starts quietly), a looped run starts again without "OnLoop", and a run
    // that ends neither stops the effect nor fires anything. Nothing without
    // a loaded effect. An effect whose every emitter emits for ever and has
    // begun looks after a long advance as after one as long as its
    // longest-lived particle: only that last stretch is simulated, the rest
    // only counts on its clock.
    void Hold();
    // Clears the hold mark, then plays; a run advanced while held goes on
    // from where it is (Play's start and pre-run are left out).
    void Resume();
    bool IsHeld() const { return m_held; }
    // Through the property, so a change reacts as an edit would.
    virtual void SetLooped(bool on);
    virtual bool IsEmitting() const;

    void SetGenMapName(const std::string& name) { m_runState.genMapNameOverride = name; }
    void SetGenMapSize(const vec2& size) { m_runState.genMapSizeOverride = size; }
    // Through the property: a changed file name reloads the effect.
    void SetEffectFile(const std::string& file);

    bool IsPlaying() const { return HasFlag(kPlayingFlag); }
    bool IsLooped() const { return HasFlag(kLoopedFlag); }
    const std::string& GetEffectFile() const { return m_effectFile; }
    float GetTimeMultiplier() const { return m_timeMultiplier; }
    void SetTimeMultiplier(float multiplier) { m_timeMultiplier = multiplier; }
    const std::shared_ptr<CEffectInstance2D>& GetEffectInstance() const { return m_instance; }
    const SEffectRunState& GetRunState() const { return m_runState; }
    // Live particles of every emitter.
    size_t GetLiveParticleCount() const;
    const std::vector<std::shared_ptr<IGfxParticleEmitter2D>>& GetEmitterDrawables() const { return m_drawables; }

    // Playing, and its emitters stopping (StopEmitters), or not looped with
    // every emitter ending by itself (or no instance).
    bool IsBusy() const override;
    using CHierarchyObject2D::IsBusy;
    void FastForward() override;
    // Strictly inside the box of width x height centred on the origin.
    bool IsPointInside(float x, float y) const override;
    using CHierarchyObject2D::IsPointInside;
    // The editor helpers: the helper hit test first (the icon answers
    // nothing), then 10 strictly inside the box IsPointInside tests, else 12.
    int HitTestHelpers(const vec2& point) override;
    void Update(float timeStep) override;
    void EnterLocation() override;
    // In an editing hierarchy with "Helpers.Enabled": an icon helper showing
    // "particle_icon.png" centred on the effect's origin.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    bool HasFlag(uint32_t flag) const { return (GetObjectFlags() & flag) != 0; }
    void SetFlag(uint32_t flag, bool on);
    void SetFlagThroughProperty(const char* name, bool on);
    void ReloadEffect();
    void ApplyPriority();
    void UpdateDrawables(bool rebuild);
    void FireEvent(const char* name);
    bool EndsByItself() const;
    // The run ends without a further call: see IsBusy.
    bool EndsOnItsOwn() const;

    void AdvanceHeld(float timeStep);
    // The stretch a held advance needs to simulate (the longest particle
    // life and two steps), or below 0 when an emitter has a window of its
    // own, has not begun, or the run is stopping.
    float EndlessHorizon() const;

    bool m_held = false;
    // The run was started by an update while held (Play keeps it).
    bool m_heldRun = false;
    float m_timeMultiplier = 1.0f;
    std::string m_effectFile;
    std::shared_ptr<CEffectInstance2D> m_instance;
    SEffectRunState m_runState;
    std::vector<std::shared_ptr<IGfxParticleEmitter2D>> m_drawables;
};
} // namespace Tarvo
