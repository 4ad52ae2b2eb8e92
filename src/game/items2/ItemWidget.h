#pragma once
// CItemV2Widget: the visible body of one item instance. It shows a copy of
// the definition's appearance for the state its owner asks ("Selected
// Appearance"), scaled to its own size; it offers tap, drag and grab while
// its owner is interactive, shows the "Hand" cursor on layer 11 and the
// item's name in the HUD while the pointer rests on it, hands a drop to the
// owner or the game object under it, and flies (a child "__Flight") to the
// origin of its parent when it is inserted, dropped or cancelled. While held
// it draws at priority 12, at rest at 7; flying it takes no input.
//
// The flights: CItemV2Animation advances "Progress" by "Progress Speed" per
// second and hands it to ApplyProgress; CItemV2Flight starts flights;
// CItemV2CurveFlight moves the widget along a Catmull-Rom curve bulging
// toward growing y and kept inside the project's base screen, easing scale
// and rotation.
//
// Positions in this engine are those of pivots, so "the origin of its parent"
// means the place where the widget covers its owner corner on corner (and an
// appearance its widget): (0, 0) for objects whose pivots are their upper left
// corners, shifted by the pivots otherwise.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"
#include "widgets/Widget.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;
class CItemV2Animation;
class CItemV2Appearance;
class CItemV2Instance;
class CItemV2Owner;

class CItemV2Widget : public CWidget
{
    TARVO_DECLARE_CLASS(CItemV2Widget, CWidget)

public:
    static constexpr int kCursorLayer = 11;
    static constexpr int kHeldPriority = 12;
    static constexpr int kRestPriority = 7;
    static constexpr const char* kFlightName = "__Flight";

    CItemV2Widget();
    ~CItemV2Widget() override;

    void OnCreate(bool loading) override;
    // A flight the save cut (its child is saved, the flight's run is not)
    // lands at the first update: the widget rests at its owner, enabled.
    void OnLoad() override;
    void Update(float timeStep) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

    virtual bool SetInstance(const std::shared_ptr<CItemV2Instance>& instance);
    virtual bool SelectAppearance(int state);
    virtual void ExecuteDropAnimation();
    virtual void ExecuteInsertAnimation();
    virtual void SetAppearanceVisible(bool visible);
    virtual std::shared_ptr<CItemV2Instance> GetInstance() const;
    virtual std::shared_ptr<CItemV2Owner> GetOwner() const;
    virtual void SetAllowDrag(bool allow) { m_allowDrag = allow; }
    virtual void SetAllowGrab(bool allow) { m_allowGrab = allow; }
    virtual void SetAllowClick(bool allow) { m_allowClick = allow; }
    virtual void FitAppearance();
    virtual void DropOn(const std::shared_ptr<IHierarchyObject>& target);
    virtual void ClearInstance();
    virtual void RemoveAppearance();

    bool GetAllowDrag() const { return m_allowDrag; }
    bool GetAllowGrab() const { return m_allowGrab; }
    bool GetAllowClick() const { return m_allowClick; }
    bool IsAppearanceVisible() const { return m_appearanceVisible; }
    int GetSelectedAppearance() const { return m_selectedAppearance; }
    std::shared_ptr<CItemV2Appearance> GetAppearance() const;
    std::shared_ptr<CItemV2Animation> GetFlight() const;
    bool IsFlying() const { return m_flying; }
    // Where the widget at the scale covers its parent (the owner) exactly:
    // (0, 0) when neither has moved its pivot off its upper left corner.
    vec2 GetRestPosition(const vec2& scale = vec2(1.0f, 1.0f)) const;

private:
    // Shows a copy of the template as the appearance.
    void ShowCopyOf(const std::shared_ptr<CItemV2Appearance>& source);
    void StartFlight(const vec2& destinationScale);
    // Cursor layer 11 shows no cursor.
    void RemoveHandCursor();

    reference_ptr<CItemV2Instance> m_instance;
    reference_ptr<CItemV2Appearance> m_appearance;
    reference_ptr<CItemV2Animation> m_flight;
    int m_selectedAppearance = 0;
    bool m_allowDrag = true;
    bool m_allowGrab = true;
    bool m_allowClick = true;
    bool m_flying = false;
    // Loaded with a flight child: it lands at the next update.
    bool m_landFlight = false;
    bool m_appearanceVisible = true;
};

class CItemV2Animation : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemV2Animation, CHierarchyObject)

public:
    CItemV2Animation();
    ~CItemV2Animation() override;

    void Update(float timeStep) override;
    virtual void ApplyProgress(float /*progress*/) {}
    virtual bool IsFinished() const { return m_finished; }
    virtual void SetProgressSpeed(float speed) { m_progressSpeed = speed; }
    float GetProgress() const { return m_progress; }
    float GetProgressSpeed() const { return m_progressSpeed; }

protected:
    std::shared_ptr<CItemV2Widget> GetWidget() const;
    void SetWidget(const std::shared_ptr<CItemV2Widget>& widget);

private:
    reference_ptr<CItemV2Widget> m_widget;
    float m_progress = 0.0f;
    float m_progressSpeed = 1.0f;
    bool m_finished = false;
};

class CItemV2Flight : public CItemV2Animation
{
    TARVO_DECLARE_CLASS(CItemV2Flight, CItemV2Animation)

public:
    CItemV2Flight();
    ~CItemV2Flight() override;

    virtual bool FlyToObject(const std::shared_ptr<CItemV2Widget>& /*widget*/, float /*rotation*/,
                             const vec2& /*scale*/, const std::shared_ptr<CHierarchyObject2D>& /*target*/)
    {
        return true;
    }
    virtual bool FlyTo(const std::shared_ptr<CItemV2Widget>& /*widget*/, float /*rotation*/, const vec2& /*scale*/,
                       const vec2& /*position*/)
    {
        return true;
    }
    virtual float GetDistance() const { return 1.0f; }
};

class CItemV2CurveFlight : public CItemV2Flight
{
    TARVO_DECLARE_CLASS(CItemV2CurveFlight, CItemV2Flight)

public:
    CItemV2CurveFlight();
    ~CItemV2CurveFlight() override;

    void ApplyProgress(float progress) override;
    bool FlyToObject(const std::shared_ptr<CItemV2Widget>& widget, float rotation, const vec2& scale,
                     const std::shared_ptr<CHierarchyObject2D>& target) override;
    bool FlyTo(const std::shared_ptr<CItemV2Widget>& widget, float rotation, const vec2& scale,
               const vec2& position) override;
    float GetDistance() const override { return m_distance; }
    // How many curve attempts the last FlyTo made (1 to 10).
    int GetAttempts() const { return m_attempts; }
    const vec2& GetDestPos() const { return m_destPos; }

private:
    vec2 m_points[4];
    vec2 m_startScale;
    vec2 m_destScale;
    float m_startRot = 0.0f;
    float m_destRot = 0.0f;
    float m_distance = 0.0f;
    float m_sinusMultiplier = 1.0f;
    vec2 m_startPos;
    vec2 m_destPos;
    reference_ptr<CHierarchyObject2D> m_destTarget;
    int m_attempts = 0;
};
} // namespace Tarvo
