#pragma once
// The minigames' animation tasks: small per-frame animators that a minigame
// starts on its pieces (CBaseMinigame::FadeObject, RotateObject, MoveObject
// ...), keeps in its list of running tasks, advances once per frame and drops
// when they report themselves finished. A fader fades a target in or out, a
// rotator turns it by an angle, a path walker moves it along straight path
// segments. A task holds its target weakly: a destroyed target simply stops
// being animated, and the task then ends by itself.
//
// Angles are radians (global rotation), times seconds, positions the units of
// CHierarchyObject2D positions. None of these classes is reflected.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;

class CForwarder
{
public:
    virtual ~CForwarder() = default;

    // Puts the task into its end state at once, whatever its delay.
    virtual void Finish() = 0;
    virtual bool IsFinished() = 0;
    virtual void ReleaseTarget() { m_target.reset(); }
    std::shared_ptr<CHierarchyObject2D> GetTarget() const { return m_target.lock(); }
    virtual void Update(float dt) = 0;

    // One frame: the start delay runs down first; the part of the frame left
    // once it has run out (never negative) goes to Update.
    void Advance(float dt);
    void SetDelay(float seconds) { m_delay = seconds; }
    float GetDelay() const { return m_delay; }

protected:
    explicit CForwarder(std::weak_ptr<CHierarchyObject2D> target) : m_target(std::move(target)) {}

    float m_delay = 0.0f;
    std::weak_ptr<CHierarchyObject2D> m_target;
};

// Fades the target's alpha from 0 to 1 (in) or 1 to 0 (out) over the
// duration; a faded-out widget is hidden. It never shows its target.
class CSimpleFader final : public CForwarder
{
public:
    CSimpleFader(std::weak_ptr<CHierarchyObject2D> target, bool fadeIn, float duration);

    void Finish() override;
    bool IsFinished() override;
    void Update(float dt) override;

private:
    void ApplyAlpha(float alpha);

    bool m_fadeIn;
    float m_elapsed = 0.0f;
    float m_duration;
};

// Turns the target by a relative angle over a time (0 becomes 0.01 s); the end
// angle is fixed at construction and reached exactly.
class CRotator final : public CForwarder
{
public:
    CRotator(std::weak_ptr<CHierarchyObject2D> target, float angle, float time);

    void Finish() override;
    bool IsFinished() override;
    void Update(float dt) override;

    float GetEndAngle() const { return m_endAngle; }
    float GetSpeed() const { return m_speed; }

private:
    // The rotation is at or past the end in the direction of turning.
    bool Reached(float rotation) const;

    float m_endAngle = 0.0f;
    float m_speed = 0.0f;
};

// A path: a displacement from its start as a function of a parameter that
// runs from 0 to its end (GetParameterRate).
class CPath
{
public:
    virtual ~CPath() = default;
    virtual vec2 GetPoint(float t) const = 0;
    virtual float GetParameterRate() const = 0;
    // The displacement between two parameters, each limited to the end.
    vec2 GetDelta(float t0, float t1) const;
};

// A straight segment walked at a constant velocity; with the constructors
// below the parameter is time in seconds.
class CLinePath final : public CPath
{
public:
    CLinePath() = default;
    CLinePath(float vx, float vy, float length);
    // Covers the offset in the time. A time of 0 or less makes no path (it
    // ends at parameter 0, which a walker refuses) instead of an infinite speed.
    CLinePath(float time, const vec2& offset);
    // A direction in degrees (0 to the right, 90 up the screen), a speed per
    // second and a length.
    static CLinePath FromDirection(float angleDegrees, float speed, float length);

    vec2 GetPoint(float t) const override { return vec2(m_velocity.x * t, m_velocity.y * t); }
    // The length over the speed (0 for a path that does not move).
    float GetParameterRate() const override { return m_end; }
    const vec2& GetVelocity() const { return m_velocity; }
    float GetLength() const { return m_length; }

private:
    void UpdateEnd();

    vec2 m_velocity;
    float m_length = 0.0f;
    float m_end = 0.0f;
};

// Moves the target by the differences of its paths, front to back; movements
// other code makes meanwhile add to the walk.
class CPathWalker final : public CForwarder
{
public:
    explicit CPathWalker(std::weak_ptr<CHierarchyObject2D> target) : CForwarder(std::move(target)) {}

    void Finish() override;
    bool IsFinished() override { return m_paths.empty(); }
    void Update(float dt) override;

    // Appends a copy; a path that ends at parameter 0 is refused.
    CPathWalker& AddPath(const CLinePath& path);
    float GetParameter() const { return m_parameter; }
    size_t GetPathCount() const { return m_paths.size(); }
    // Where the target stands once every remaining path is walked; (0, 0)
    // without a target.
    vec2 GetGlobalDestination() const;
    vec2 GetLocalDestination() const;

private:
    void MoveStep(float t0, float t1);
    vec2 RemainingDelta() const;

    std::vector<std::shared_ptr<CPath>> m_paths;
    float m_parameter = 0.0f;
};
} // namespace Tarvo
