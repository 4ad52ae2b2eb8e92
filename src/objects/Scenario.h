#pragma once
// CScenario: a scene object that plays a timeline. Its child tracks animate
// one property of one object each (CTrack) or fire actions at chosen times
// (CFireActionsTrack). The scenario owns the clock: it starts and stops
// playback, plays forwards or backwards, pauses, detects the end, loops,
// deletes itself when asked to, and announces what happens through its events
// "OnPlay", "OnPlayBackward", "OnEnd" and "OnLoop". Each track keeps its own
// clock; the scenario tells every track when to start, in which direction,
// when to pause, where to seek and where to finish.
//
// CScenarioEx: the same, but its tracks keep their key objects when saved in
// binary form. CFaderScenario: a scenario that registers with the running
// project as the fader of one direction and type.
#include "scene/HierarchyObject.h"
#include "scene/ScenarioTimeline.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CTrack;

class CScenario : public CHierarchyObject, public IScenarioTimeline
{
    TARVO_DECLARE_CLASS(CScenario, CHierarchyObject)

public:
    // Bits of the object-flags word.
    static constexpr uint32_t kAutostartOnce = 0x40;
    static constexpr uint32_t kAutoLoop = 0x80;
    static constexpr uint32_t kAutostart = 0x100;
    static constexpr uint32_t kPlaying = 0x4000;
    static constexpr uint32_t kAutoDelete = 0x80000;
    static constexpr uint32_t kForceScenarioTime = 0x100000;
    static constexpr uint32_t kForwardDirection = 0x200000;

    CScenario();
    ~CScenario() override;

    // ---- Tracks (children of kind CTrack, in the order they were added)
    unsigned GetTrackCount() const;
    // Empty out of range or when the track is gone.
    std::shared_ptr<CTrack> GetTrack(unsigned index) const;

    // ---- Playback
    virtual void Play();
    virtual void PlayBackward();
    virtual void PlayForward();
    virtual void ChangeDirection();
    // Calls ChangeDirection when the direction differs.
    virtual void SetPlayForward(bool forward);
    // The flag only; the tracks are not told.
    virtual void SetForwardDirection(bool forward);
    // Warns and changes nothing when not playing, when pausing a paused run
    // or resuming one that is not paused; otherwise every track follows.
    virtual void Pause(bool pause);
    // Pause(true) (the script function "Pause").
    void Pause() { Pause(true); }
    virtual void Unpause();
    virtual void Stop();
    virtual void Replay();
    // Runs the scenario to its end at once (the script function "Rewind").
    virtual void Rewind();
    void FastForward() override;
    // Seeks; reaching an end stops the run and fires its end events.
    void SetTime(float time) override;
    float GetTime() const override { return m_currentTime; }
    // The length found by the last CalculateDuration.
    float GetDuration() const override { return m_duration; }
    // The longest track length, at least 0; stored.
    float CalculateDuration() override;
    void ApplyTime(float time) override;
    // Rescales every key time to the new length (no change for a length of 0).
    virtual void SetDuration(float duration);
    // Moves keys and actions after the time by the amount (clamped at 0).
    virtual void ShiftTimes(float from, float amount);
    // Fires the event actions of a whole run without playing.
    virtual void FireEventActions();
    virtual void ResetActions();
    virtual std::shared_ptr<CScenario> CloneForTarget(const std::shared_ptr<IHierarchyObject>& parent,
                                                      const std::shared_ptr<IHierarchyObject>& newTarget);

    bool IsPlaying() const { return (GetObjectFlags() & kPlaying) != 0; }
    bool IsPaused() const { return m_paused; }
    bool IsAutoLoop() const { return (GetObjectFlags() & kAutoLoop) != 0; }
    bool IsForwardDirection() const;
    // Sets or clears "Auto loop"; answers the previous value.
    bool SetAutoLoop(bool on);
    void SetAutoDelete(bool on);
    // Busy only while the hierarchy fast-forwards.
    void SetBusyOnlyInFastForward(bool on) { m_busyOnlyInFastForward = on; }
    float GetTimeIndicator() const { return m_timeIndicator; }
    void SetTimeIndicator(float time) { m_timeIndicator = time; }
    // Whether a binary save turns the tracks' keys into track data.
    virtual bool StoresKeysCompactly() const { return true; }
    // The busy test: false for a looping scenario; the remaining seconds of
    // a playing one.
    bool GetRemainingTime(float* remaining) const;

    // Ignores the event's arguments and plays.
    void PlayOnEvent() { Play(); }

    // ---- Scene object
    bool IsBusy(float* time) const override;
    using CHierarchyObject::IsBusy;
    bool FireActionsOfProperty(const std::string& name) override;
    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    void RemChild(int index) override;
    void Destroy() override;
    // Old content stores "Auto loop" as "Auo loop": that name (without key
    // prefix) answers the "Auto loop" field.
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;
    // The same name met by the derived classes (whose loader takes only
    // their own fields from FindDynamicField) lands in "Auto loop" here.
    bool LoadMissingField(const std::string& name, const std::string& prefix,
                          const std::string& value) override;

protected:
    void SetFlag(uint32_t bit, bool on)
    {
        m_objectFlags = on ? (m_objectFlags | bit) : (m_objectFlags & ~bit);
    }
    bool HasFlag(uint32_t bit) const { return (m_objectFlags & bit) != 0; }
    // The end of a run: "OnLoop" (trigger, then actions) with "Auto loop",
    // else "OnEnd".
    void FireEndEvents();
    void FireEvent(const char* name);
    // Asks the holding hierarchy to destroy the scenario.
    void DestroySelf();
    // The forced time with "Force scenario time", else CalculateDuration().
    float EndPoint();

    std::vector<std::weak_ptr<CTrack>> m_tracks;
    bool m_paused = false;
    bool m_busyOnlyInFastForward = false;
    float m_currentTime = 0.0f;
    float m_duration = 0.0f;
    float m_timeIndicator = 0.0f;
    float m_forcedTime = 10.0f;
};

class CScenarioEx : public CScenario
{
    TARVO_DECLARE_CLASS(CScenarioEx, CScenario)

public:
    CScenarioEx();
    ~CScenarioEx() override;
    bool StoresKeysCompactly() const override { return false; }
};

class CFaderScenario : public CScenario
{
    TARVO_DECLARE_CLASS(CFaderScenario, CScenario)

public:
    CFaderScenario();
    ~CFaderScenario() override;

    // 0 "Location", 1 "Cutscene", 2 "Mainmenu".
    virtual int GetType() const { return m_type; }
    // 0 "FadeIn", 1 "FadeOut".
    virtual int GetDirection() const { return m_direction; }

    void OnLoad() override;
    void EnterLocation() override;
    void Destroy() override;
    // Registers with the project of the holding hierarchy (nothing without one).
    void RegisterWithProject();

private:
    int m_direction = 0;
    int m_type = 0;
};
} // namespace Tarvo
