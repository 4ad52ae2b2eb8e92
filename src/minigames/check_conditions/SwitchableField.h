#pragma once
// CSwitchableField: the playing piece of the check-conditions minigame, a
// place on the screen that shows one symbol out of "Objects". A click (or a
// flick) switches to the next symbol: the symbol shown so far flies to the
// "Widget Store" while the new one flies from wherever it is onto the field,
// both over "Switch Duration" seconds. The field is solved when the symbol it
// shows is one of "Valid Objects". It knows nothing of its minigame: content
// wires its events ("OnSwitchSymbol" when a switch begins, "OnSymbolSwitched"
// when the symbol is in place, then "OnSolved" when it is solved) to actions
// the minigame's conditions test. A symbol taller than the field scrolls
// vertically by dragging it.
//
// A switch completes at once, the three events in that order, when "Switch
// Duration" is 0 or less, and, with an error naming the field, when its shown
// object, its previous object or its store does not resolve: no switch is
// ever left under way.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;

class CSwitchableField : public CGameObject
{
    TARVO_DECLARE_CLASS(CSwitchableField, CGameObject)

public:
    static constexpr int kDragGesture = 1;
    static constexpr int kPressGesture = 8;
    // The fast-forward mode bit of the automatic play-through's rewind pass.
    static constexpr int kRewindPassBit = 8;

    CSwitchableField();
    ~CSwitchableField() override;

    virtual void Solve();
    virtual bool IsSolved() const;
    virtual void SwitchToNext();
    virtual void SwitchToPrev();
    // True when the objects were placed or their flights started.
    virtual bool PlaceObjects(bool instant);
    virtual void AnimateObjects();
    virtual void SwitchToPosition(int position, bool instant);
    virtual void SwitchTo(int position);

    int GetObjectCount() const { return int(m_objects.size()); }
    int GetCurrentPosition() const { return m_current; }
    int GetPreviousPosition() const { return m_previous; }
    bool IsSwitching() const { return m_switching; }
    bool IsStarted() const { return m_started; }
    // True in the play-through's rewind pass while the field is unsolved and
    // the pass can still solve it, or has not yet tried: a field that the
    // pass cannot solve (no valid object, or a first valid one past the list
    // that wraps onto an invalid one) is tried once and then holds it up no more.
    bool BlocksFastForward() const;

    // ---- Scrolling a tall symbol (local frame of the field)
    float GetScrollOffset();
    bool ScrollTo(float offset);
    void SetScrollOffset(float offset);
    bool BeginDragScroll(const vec2& local);
    void DragScroll(const vec2& local, const vec2& velocity);
    void EndDragScroll(const vec2& local, const vec2& lastVelocity);
    void CancelDragScroll();
    void StartFlick(float speed);
    void StopFlick();
    bool IsFlicking() const { return m_flicking; }

    // ---- Overrides
    using CGameObject::IsBusy;
    bool IsBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CHierarchyObject2D> ObjectAt(int position);
    // The current object's top and bottom in the field's frame; false without one.
    bool CurrentExtent(std::shared_ptr<CHierarchyObject2D>& object, vec2& top, vec2& bottom);
    // Ends the switch under way: "OnSymbolSwitched", then "OnSolved" when solved.
    void CompleteSwitch();
    vec2 ToLocal(const vec2& global) const;
    // The pass's position (the first valid one, wrapped into the list) is valid.
    bool CanFastForwardSolve() const;

    // ---- Reflected
    int m_cursorUp = 12;
    int m_cursorDown = 16;
    std::vector<reference_ptr<CHierarchyObject2D>> m_objects;
    int m_initialObject = 0;
    reference_ptr<CHierarchyObject2D> m_store;
    bool m_startCollapsed = false;
    float m_switchDuration = 1.0f;
    int m_current = 0;
    bool m_started = false;
    std::vector<int> m_validObjects{0};

    // ---- Run-time
    int m_previous = 0;
    bool m_busy = false;
    float m_switchTimer = 0.0f;
    bool m_switching = false;
    bool m_flicking = false;
    bool m_dragging = false;
    vec2 m_dragStartPoint;
    vec2 m_lastDragVelocity;
    float m_dragStartOffset = 0.0f;
    float m_flickStartOffset = 0.0f;
    float m_flickSpeed = 0.0f;
    float m_flickTime = 0.0f;
    float m_flickDirection = 1.0f;
    // The fast-forward under way has tried to solve the field.
    bool m_fastForwardTried = false;
};

void RegisterSwitchableFieldClasses();
} // namespace Tarvo
