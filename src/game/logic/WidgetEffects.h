#pragma once
// Timed effects on 2D objects.
//
// CWidgetEffects: a list of running effects, at most one of each kind. Update
// advances every effect by the frame time and drops those that completed;
// AddEffect replaces an effect of the same kind in place (the old one is
// dropped as it stands, not finished) or puts the new one at the head;
// FinishAll completes every effect at once and empties the list.
//
// CWidgetEffect: one effect on one target, held weakly: an effect whose
// target is gone completes without touching it. Progress runs from 0 to 1 at
// "speed" per second.
//
// CWidgetScaleEffect (kind 0): the target's scale goes from what it was when
// the effect was made to the end scale, in a straight line with the progress.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;

class CWidgetEffect
{
public:
    CWidgetEffect(const std::shared_ptr<CHierarchyObject2D>& target, float speed);
    CWidgetEffect(const CWidgetEffect&) = delete;
    CWidgetEffect& operator=(const CWidgetEffect&) = delete;
    // Drops the successors too (the list's rest belongs to its first effect).
    virtual ~CWidgetEffect();

    // Advances by the frame time (seconds).
    virtual void Update(float timeStep) = 0;
    // Progress below 1.
    virtual bool IsRunning() const { return m_progress < 1.0f; }
    // Completes the effect at once.
    virtual void Finish() = 0;
    // The kind of effect; a list holds one effect of each kind.
    virtual int GetType() const = 0;

    float GetProgress() const { return m_progress; }
    float GetSpeed() const { return m_speed; }
    std::shared_ptr<CHierarchyObject2D> GetTarget() const { return m_target.lock(); }

protected:
    std::weak_ptr<CHierarchyObject2D> m_target;
    float m_speed = 0.0f;
    float m_progress = 0.0f;

private:
    friend class CWidgetEffects;
    std::unique_ptr<CWidgetEffect> m_next;
};

class CWidgetScaleEffect : public CWidgetEffect
{
public:
    static constexpr int kType = 0;

    // Starts from the target's current scale; without a target the effect is
    // complete at once.
    CWidgetScaleEffect(const std::shared_ptr<CHierarchyObject2D>& target, const vec2& endScale, float speed);

    void Update(float timeStep) override;
    void Finish() override;
    int GetType() const override { return kType; }

    const vec2& GetStartScale() const { return m_startScale; }
    const vec2& GetEndScale() const { return m_endScale; }

private:
    vec2 m_startScale{1.0f, 1.0f};
    vec2 m_endScale{1.0f, 1.0f};
};

class CWidgetEffects
{
public:
    CWidgetEffects();
    CWidgetEffects(const CWidgetEffects&) = delete;
    CWidgetEffects& operator=(const CWidgetEffects&) = delete;
    ~CWidgetEffects();

    // Each effect advances; the completed ones leave the list.
    void Update(float timeStep);
    bool HasEffects() const { return m_head != nullptr; }
    // Finishes and drops every effect, head first.
    void FinishAll();
    // Takes the effect; it replaces the effect of its kind or becomes the head.
    void AddEffect(std::unique_ptr<CWidgetEffect> effect);
    // The number of effects in the list.
    size_t GetCount() const;

private:
    std::unique_ptr<CWidgetEffect> m_head;
};
} // namespace Tarvo
