#pragma once
// CAction: a tween action, the track item that runs over a span of time. Once
// started it counts its own playing time; from its "Time Offset" on it moves
// its track's target property from the value the property held when the
// action first wrote to it towards the action's target value, reaching it
// "Duration" seconds later; then it stops and fires "OnFinished". The action
// never chooses the property itself: it asks its parent track for it. One
// kind exists per value type.
#include "objects/ActionKey.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CTrack;
class IProperty;

class CAction : public CActionKey
{
    TARVO_DECLARE_CLASS(CAction, CActionKey)

public:
    CAction();
    ~CAction() override;

    bool IsAction() const override { return true; }
    float GetDuration() const override { return m_duration; }
    float GetTimeOffset() const override { return m_timeOffset; }
    // Written through the action's own properties, so that a new time offset
    // re-sorts the track like an edit.
    void SetDuration(float seconds) override;
    void SetTimeOffset(float seconds) override;

    // Writes the value for the progress (0 start, 1 target). Base: nothing.
    virtual void ApplyProgress(double timeStep, double progress);
    // Takes the parent track's target property; true when one is held.
    virtual bool ResolveTargetProperty();
    // Resolves the property; on success plays from playing time 0.
    virtual bool Start();
    virtual void SetPaused(bool paused);
    virtual std::string GetTargetPropertyName();
    // The parent when it is a track.
    std::shared_ptr<CTrack> GetTrack() const;
    // Forgets the start value where the kind allows it. Base: nothing.
    virtual void ResetInitState();
    // Places the action at a playing time.
    virtual void SetTime(float time);
    bool IsPlaying() const;
    float GetPlayingTime() const { return m_playingTime; }

    void Update(float timeStep) override;
    void OnLoad() override;

protected:
    float m_duration = 0.0f;
    float m_timeOffset = 0.0f;
    float m_playingTime = 0.0f;
    std::shared_ptr<IProperty> m_targetProperty;
};
} // namespace Tarvo
