#pragma once
// CItemFlight: the short-lived panel that shows an item flying, made by the
// inventory under its flight root as "____ITEM__FLIGHT__<n>__". It copies the
// look of its flight object (the item's own picture or its icon), flies one
// or more legs along a Catmull-Rom curve that bends sideways but stays on the
// screen, growing or shrinking and turning towards each leg's end, may rest
// at a leg's end, and trails a copy of a particle effect. At the end it calls
// the flight object's "OnFlightEnd", fires "OnFinished" and removes itself;
// its trail particle stays under the flight's parent until its last
// particles end. A flight whose object is gone removes itself silently.
//
// A leg never divides by zero: a zero-length leg, a speed of 0 or less, or a
// leg time of 0 arrives at once. A flight read back from a save is stale
// (flights are never restored): it hides and removes itself at its first
// update.
//
// Main thread only.
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;
class CParticleEffect2D;

class CItemFlight : public CPanel
{
    TARVO_DECLARE_CLASS(CItemFlight, CPanel)

public:
    static constexpr const char* kTrailName = "____ITEM__PARTCLE";

    struct SFlightTarget
    {
        std::weak_ptr<CHierarchyObject2D> target;
        vec2 position;
        vec2 scale{1.0f, 1.0f};
        float rotation = 0.0f;
        float wait = 0.0f;
    };

    CItemFlight();
    ~CItemFlight() override;

    // With showIcon the flight shows the item's flight image at its own size,
    // else the object's own texture, size and pivot.
    virtual void SetFlightObject(const std::shared_ptr<CHierarchyObject2D>& object, bool showIcon);
    virtual void SetFlightPanel(const std::shared_ptr<CPanel>& panel);
    virtual void SetStartPosition(float x, float y) { m_startPosition = vec2(x, y); }
    virtual void SetParticleTemplate(const std::shared_ptr<CParticleEffect2D>& effect) { m_template = effect; }
    virtual void SetStartScale(float x, float y) { m_startScale = vec2(x, y); }
    virtual void SetStartRotation(float angle) { m_startRotation = angle; }
    virtual void SetSpeed(float speed) { m_speed = speed; }
    // Kept within 0..1.
    virtual void SetSpeedSinMultiplier(float value);
    virtual void SetMinFlightTime(float seconds) { m_minLegTime = seconds; }
    virtual void SetParticleEnabled(bool enabled) { m_trailEnabled = enabled; }
    virtual void StartFlight();
    virtual void AddTarget(const std::shared_ptr<CHierarchyObject2D>& target, float scaleX, float scaleY, float wait);
    virtual void AddTargetPoint(const vec2& position, float scaleX, float scaleY, float wait);
    virtual std::shared_ptr<CHierarchyObject2D> GetFlightObject() const { return m_flightObject.lock(); }
    virtual void PrepareLeg();
    virtual void ArriveAtTarget();
    virtual void FinishLeg();
    virtual std::shared_ptr<CParticleEffect2D> GetTrailParticle();
    virtual void StartTrailParticle();
    virtual void StopTrailParticle();
    virtual void OnZoomClosed();

    bool IsActive() const { return m_active; }
    bool IsWaiting() const { return m_waiting; }
    float GetProgress() const { return m_progress; }
    float GetSpeedModulation() const { return m_speedModulation; }
    const std::vector<SFlightTarget>& GetLegs() const { return m_legs; }
    // The leg's control points P0 .. P3.
    const vec2& GetControlPoint(int index) const { return m_points[index & 3]; }
    // The Catmull-Rom point of the four points at t.
    static vec2 CatmullRom(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t);

    void Update(float timeStep) override;
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void UpdateDrawOrder() override;
    void OnLoad() override;

private:
    vec2 LegEnd() const;
    void DestroySelf();

    bool m_active = false;
    bool m_waiting = false;
    bool m_trailEnabled = false;
    bool m_stale = false;
    vec2 m_points[4];
    float m_progress = 0.0f;
    float m_curveParameter = 0.0f;
    float m_rate = 0.0f;
    float m_speedModulation = 1.5f;
    float m_speed = 300.0f;
    float m_minLegTime = 0.0f;
    vec2 m_startScale{1.0f, 1.0f};
    vec2 m_startPosition{1.0f, 1.0f};
    float m_startRotation = 0.0f;
    float m_waitCountdown = 0.0f;
    std::weak_ptr<CHierarchyObject2D> m_flightObject;
    std::weak_ptr<CParticleEffect2D> m_trail;
    std::weak_ptr<CParticleEffect2D> m_template;
    std::weak_ptr<CHierarchyObject> m_zoom;
    std::vector<SFlightTarget> m_legs;
};
} // namespace Tarvo
