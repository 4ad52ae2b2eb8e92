#pragma once
// CSceneScroller: makes a scene wider or taller than the screen explorable.
// The content goes inside the scroller widget; the player drags anywhere on
// the scene (the scroller is a global drag listener of the widgets input
// manager while its location is entered and its input is on) and the
// scroller follows, clamped so that no gap opens at the edges of its parent
// scene's zoom area. When the drag ends it glides back to its home point (the
// place where the first drag began) or, with an "Autocenter Target", so that
// the target sits in the middle of the screen; with "Constant Autocenter" it
// follows the target all the time. Scripts make it glide to a point or a
// widget and learn of the arrival of such a glide through "OnScrollFinished".
//
// A drag is refused while the "Scroll Range Multiplier" is 0 (at most 0.001
// either way), while the input is off ("DisableInput"; "Enable Scrolling"
// false until "EnableInput"), while the in-game menu or a dialog of the
// scroller's document is open, and when it starts over the inventory bar or
// on an object of the HUD's scene.
//
// Without a parent scene, or with a zero width or height of its own or an
// empty zoom area, the scroller makes no drag or clamped step: a glide snaps
// to its home point at once (and reports it when it notifies).
//
// CSetSceneScrollerAction: takes a scroller in hand: its input on or off
// ("Disable Scrolling"), constant autocentring on or off ("AutoScrolling" 1
// or 2), then a notifying glide to "Target Widget" (or the scroller's own
// target); "On Finished Actions" run when that scroller next reports an
// arrival. False when the scroller does not resolve.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "values/Rect.h"
#include "widgets/Widget.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CDropDownList;
class CBaseScene2D;
class CHierarchyObject2D;
struct SEventCallInfo;

class CSceneScroller : public CWidget
{
    TARVO_DECLARE_CLASS(CSceneScroller, CWidget)

public:
    CSceneScroller();
    ~CSceneScroller() override;

    // The registered functions.
    virtual void AutocenterScreen();
    virtual void DisableInput();
    virtual void EnableInput();
    virtual void DisableConstant();
    virtual void EnableConstant();
    // A glide towards "Autocenter Target", or to the home point without one.
    virtual void CenterOnTarget(bool notify);
    // A glide that brings the global point to the middle of the screen.
    virtual void CenterOn(bool notify, const vec2& point);
    // One drag step to the pointer position, scaled per axis.
    virtual void DragTo(const vec2& pointer, const vec2& scale);
    // Moves by the offset inside the area (left, top, right, bottom); true
    // when it moved less than one unit.
    virtual bool MoveClamped(const vec2& offset, const rect& area);
    virtual vec2 GetScreenSize() const;

    bool IsInputRegistered() const { return m_registered; }
    bool IsDragging() const { return m_dragging; }
    const vec2& GetHomePoint() const { return m_homePoint; }

    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                   const SGestureInfo& gesture) override;
    void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                 const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;

private:
    void RegisterGestureListener(bool skip);
    void UnregisterGestureListener();
    bool AcceptsDragAt(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position);
    // The parent scene's zoom area when the scroller can step inside it.
    bool SteppingArea(rect& area) const;
    void StartGlide(bool notify);
    void Arrive();

    reference_ptr<CHierarchyObject2D> m_autocenterTarget;
    float m_duration = 1.0f;
    float m_scrollRangeMultiplier = 2.0f;
    bool m_enableScrolling = true;
    bool m_constantAutocenter = false;

    bool m_registered = false;
    bool m_dragging = false;
    bool m_recentring = false;
    bool m_notify = true;
    float m_recentringTime = 0.0f;
    vec2 m_homePoint;
    vec2 m_lastPointer;
};

class CSetSceneScrollerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetSceneScrollerAction, CActionLogic)

public:
    CSetSceneScrollerAction();
    ~CSetSceneScrollerAction() override;
    // The names of "AutoScrolling": 0 "No change", 1 "Turn On", 2 "Turn Off".
    static std::shared_ptr<CDropDownList> CreateAutoScrollingList();

    bool DoFireAction() override;
    void OnActionEnded(const SEventCallInfo& info);
    void FireFinishedActions();

private:
    reference_ptr<CSceneScroller> m_targetScroller;
    reference_ptr<CWidget> m_targetWidget;
    bool m_disableScrolling = false;
    int32_t m_autoScrolling = 0;
};

void RegisterSceneScrollerClasses();
} // namespace Tarvo
