#pragma once
// CAction: a tween action, the track item that runs over a span of time. Once
// started it counts its own playing time; from its "Time Offset" on it moves
// its track's target property from the value the property held when the
// action first wrote to it towards the action's target value, reaching it
// "Duration" seconds later; then it stops and fires "OnFinished". The action
// never chooses the property itself: it asks its parent track for it. One
// kind exists per value type:
//
//   CActionColor       colour property, per-component linear blend
//   CActionVec2        2D vector, linear; "Relative Move" adds the start value
//   CActionVec2Sin     2D vector with a sine ease-out
//   CActionVec3        3D vector, linear
//   CActionFloat       float, linear
//   CActionBool        bool or int property: the target from half-way on
//   CActionQuaternion  quaternion, shortest-arc spherical blend
//
// "Playing" is bit kPlayingFlag of the object flags. The start value and
// "Initialized" are run-time state: kept by the binary form of a scene, never
// read from or written to its XML form.
//
// An action writes only as part of a running scene: outside any hierarchy, or
// in a hierarchy loaded for editing or for its data only, its clock runs and
// it finishes, but it writes nothing.
//
// Main thread only.
#include "objects/ActionKey.h"
#include "values/MathTypes.h"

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
    static constexpr uint32_t kPlayingFlag = 0x4000;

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
    // "Playing" becomes !paused (the property is not resolved again).
    virtual void SetPaused(bool paused);
    // Resolves the property again and answers its name (empty without one).
    virtual std::string GetTargetPropertyName();
    // The parent when it is a track.
    std::shared_ptr<CTrack> GetTrack() const;
    // Forgets the start value where the kind allows it. Base: nothing.
    virtual void ResetInitState();
    // Places the action at a playing time: a playing action shows the value
    // of that time; nothing finishes or fires here.
    virtual void SetTime(float time);
    bool IsPlaying() const { return (m_objectFlags & kPlayingFlag) != 0; }
    float GetPlayingTime() const { return m_playingTime; }
    // The property the action writes (empty until resolved).
    const std::shared_ptr<IProperty>& GetTargetProperty() const { return m_targetProperty; }

    void Update(float timeStep) override;
    void OnLoad() override;
    // A new "Time Offset" re-sorts the parent track.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

protected:
    // The property to write now for a kind whose properties have that value
    // type (a second accepted type when not 0); empty when the action must
    // not write: outside a running scene, without a property, or when the
    // property has another type.
    std::shared_ptr<IProperty> WritableProperty(int typeId, int otherTypeId = 0) const;
    // WritableProperty; at the first write after a reset it also reads the
    // property's value as the start value.
    template <class T>
    std::shared_ptr<IProperty> PrepareWrite(T& start, bool& initialized, int typeId, int otherTypeId = 0) const;
    void SetPlaying(bool playing);
    // Inside the window (from the offset, before the end): the progress of
    // the playing time, written unless it is not a number.
    void ApplyProgressInWindow(double timeStep, float time);

    float m_duration = 0.0f;
    float m_timeOffset = 0.0f;
    float m_playingTime = 0.0f;
    std::shared_ptr<IProperty> m_targetProperty;
};

class CActionColor : public CAction
{
    TARVO_DECLARE_CLASS(CActionColor, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    const color& GetTargetValue() const { return m_target; }
    const color& GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }

private:
    color m_target{1.0f, 1.0f, 1.0f, 1.0f};
    color m_start{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_initialized = false;
};

class CActionVec2 : public CAction
{
    TARVO_DECLARE_CLASS(CActionVec2, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    // Forgets the start value; a relative move's "Position" becomes the
    // offset again (unless it was given a new value meanwhile).
    void ResetInitState() override;
    // Stores "Position" directly, without notification.
    virtual void SetTargetValue(const vec2& value);
    // A relative move that comes back with its start value (a saved game)
    // holds its end point: its offset is the end point less the start.
    void OnLoad() override;
    const vec2& GetTargetValue() const { return m_target; }
    const vec2& GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }
    bool IsRelativeMove() const { return m_relativeMove; }

protected:
    // The share of the way covered at the progress.
    virtual float Ease(double progress) const;

private:
    vec2 m_target;
    bool m_relativeMove = false;
    vec2 m_start;
    bool m_initialized = false;
    // A relative move's offset and the end point made of it at the last
    // start value (run-time only).
    vec2 m_moveOffset;
    vec2 m_moveEnd;
    bool m_moveApplied = false;
};

class CActionVec2Sin : public CActionVec2
{
    TARVO_DECLARE_CLASS(CActionVec2Sin, CActionVec2)

protected:
    // sin(progress * pi/2): full speed at the start, at rest at the target.
    float Ease(double progress) const override;
};

class CActionVec3 : public CAction
{
    TARVO_DECLARE_CLASS(CActionVec3, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    const vec3& GetTargetValue() const { return m_target; }
    const vec3& GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }

private:
    vec3 m_target;
    vec3 m_start;
    bool m_initialized = false;
};

class CActionFloat : public CAction
{
    TARVO_DECLARE_CLASS(CActionFloat, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    void ResetInitState() override;
    // Stores "Position" directly, without notification.
    virtual void SetTargetValue(float value);
    float GetTargetValue() const { return m_target; }
    float GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }

private:
    float m_target = 0.0f;
    float m_start = 0.0f;
    bool m_initialized = false;
};

class CActionBool : public CAction
{
    TARVO_DECLARE_CLASS(CActionBool, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    bool GetTargetValue() const { return m_target; }
    bool GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }

private:
    bool m_target = false;
    bool m_start = false;
    bool m_initialized = false;
};

class CActionQuaternion : public CAction
{
    TARVO_DECLARE_CLASS(CActionQuaternion, CAction)

public:
    void ApplyProgress(double timeStep, double progress) override;
    const quaternion& GetTargetValue() const { return m_target; }
    const quaternion& GetStartValue() const { return m_start; }
    bool HasStartValue() const { return m_initialized; }

private:
    quaternion m_target{0.0f, 0.0f, 0.0f, 1.0f};
    quaternion m_start{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_initialized = false;
};
} // namespace Tarvo
