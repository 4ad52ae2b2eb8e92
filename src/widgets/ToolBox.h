#pragma once
// The sliding tool box and its show and hide actions.
//
// CToolBox is a panel that slides like a drawer between a hidden and a shown
// position, one box height apart along its own (rotated) vertical axis; the
// position it was loaded at is the shown end when its saved "ShowRatio" is
// above one half, else the hidden end. "ShowRatio" (0 hidden .. 1 shown) is
// always the projection of the box's position on that line, and every move
// goes through the projection. Its children move with it; its handle, a
// CDragWidget named by "Drag Widget", is moved with it even when it is not
// its child.
//
// Show and Hide slide over the remaining part of "Show Anim Time" or "Hide
// Anim Time" with a symmetric ease (0.5 e + 1.5 e^2 - e^3 of the elapsed
// fraction e), or jump at once when instant. Reaching the shown end fires the
// event "OnToolBoxShow" and then runs the actions of the same name; reaching
// the hidden end does the same with "OnToolBoxHide". An animated request for
// the end already reached does nothing.
//
// The handle's click toggles (hide when more than half open, else show); a
// drag of the handle pulls the box along its line and, released or cancelled,
// lets it settle at the nearer end (exactly half open settles hidden). Once
// shown, the box listens for first touches anywhere; a touch outside the box,
// outside the handle and on nothing inside the box stops the listening and
// hides the box. Every tool box starts hidden: loading hides it at once.
// While it is open at all it is busy; a fast forward hides it at once.
//
// Tool boxes of a hierarchy loaded only for its data neither connect their
// handle, nor start hidden, nor listen for touches.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class CDragWidget;

class CToolBox : public CPanel
{
    TARVO_DECLARE_CLASS(CToolBox, CPanel)

public:
    enum ESlideState : uint8_t
    {
        kAtRest = 0,
        kOpening = 1,
        kClosing = 2,
    };

    CToolBox();
    ~CToolBox() override;

    // The widget's own Show and Hide stay callable beside the sliding ones.
    using CPanel::Hide;
    using CPanel::Show;
    // Instant: at the shown end now, reported at once (again when already
    // shown). Otherwise a slide to the shown end unless it is there. True.
    bool Show(bool instant);
    // The same towards the hidden end.
    bool Hide(bool instant);
    // toggle false (a release): hide when at most half open, else show.
    // toggle true (a click): hide when more than half open, else show.
    void Settle(bool toggle);
    // Projects the parent-space point on the slide line: "ShowRatio" becomes
    // the clamped fraction and the box (and its handle) moves there. When the
    // two ends coincide the ratio keeps its value.
    void MoveToPoint(const vec2& point);
    // The ends of the slide line and the handle's place in the box.
    void ComputeSlidePositions();
    // Connects the handle's click and drag events to the box's functions, once each.
    void ConnectDragWidget();
    // Listening for first touches (not for data-only hierarchies).
    void RegisterGlobalInput();
    void UnregisterGlobalInput();
    // A touch outside: stops listening and hides with animation.
    void CloseFromOutside();

    // "ShowRatio" above one half.
    bool IsShown() const { return m_showRatio > 0.5f; }
    // "ShowRatio" above 0.
    bool IsOpenAtAll() const { return m_showRatio > 0.0f; }
    float GetShowRatio() const { return m_showRatio; }
    uint8_t GetSlideState() const { return m_slideState; }
    bool IsListeningForTouch() const { return m_registered; }
    const vec2& GetShownPosition() const { return m_shownPosition; }
    const vec2& GetHiddenPosition() const { return m_hiddenPosition; }

    // ---- The handle's functions ("OnWidgetDragStart" ...)
    // Stops a running slide and records where on the box the drag holds it.
    void OnWidgetDragStart(SDragGestureEventInfo* info);
    // The box follows the drag along its line.
    void OnWidgetDragUpdate(SDragGestureEventInfo* info);
    // The last move, then it settles.
    void OnWidgetDragEnd(SDragGestureEventInfo* info);
    void OnWidgetDragCancel(SDragGestureEventInfo* info);
    // Toggles.
    void OnWidgetClick(vec2 position);

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    // A first touch outside the box, its handle and its content closes it.
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                              const SGestureInfo& gesture) override;

private:
    // The fully open or closed end was reached: events and actions (opening
    // also starts the listening).
    void OnShown();
    void OnHidden();
    // The drag point (pointer plus offset) in the parent's space.
    vec2 DragPointInParent(const SDragGestureEventInfo& info) const;

    reference_ptr<CDragWidget> m_dragWidget;
    bool m_registered = false;
    uint8_t m_slideState = kAtRest;
    vec2 m_shownPosition;
    vec2 m_hiddenPosition;
    vec2 m_handleOffset;
    vec2 m_grabOffset;
    float m_showRatio = 1.0f;
    float m_showAnimTime = 0.5f;
    float m_hideAnimTime = 1.5f;
    float m_slideDuration = 0.0f;
    float m_slideElapsed = 0.0f;
    float m_slideStartRatio = 0.0f;
};

// Opens "Target ToolBox" ("Instant": at once); false when the target does not resolve.
class CShowToolBoxAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowToolBoxAction, CActionLogic)

public:
    CShowToolBoxAction();
    ~CShowToolBoxAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CToolBox> m_target;
    bool m_instant = false;
};

// Closes "Target ToolBox" ("Instant": at once); false when the target does not resolve.
class CHideToolBoxAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHideToolBoxAction, CActionLogic)

public:
    CHideToolBoxAction();
    ~CHideToolBoxAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CToolBox> m_target;
    bool m_instant = false;
};

// The tool box's, the action base's and the tool box actions' registration.
void RegisterToolBoxClasses();
} // namespace Tarvo
