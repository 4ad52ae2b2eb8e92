#pragma once
// Widgets that follow the pointer without taking input.
//
// CNoInputButton: a widget whose "No Input" flag stays set, so clicks and
// other input pass through it to what lies beneath, yet which polls the
// pointer every update and reports entering, moving over and leaving
// (MouseEnter, MouseMoveOver, MouseLeave) as a hovered widget would. It counts
// only while it is shown and enabled with every ancestor up to the top (a
// disabled widget above a plain 2D group counts too); a button that stops
// counting while the pointer is over it reports a leave on its next update.
//
// CInventorySlideArea: the zone along the inventory bar. The pointer counts
// as over it anywhere at or below its top edge within its width (also below
// the window), or wherever the area's own hit test holds inside the window;
// entering fires "OnMouseEnter" (trigger, then the event's actions), leaving
// "OnMouseLeave". On a device with touch input it listens, from its location
// entry to its exit or destruction, to taps and flicks anywhere: a tap on the
// area opens the inventory for a while, a flick that starts on it opens the
// inventory when mainly upward and closes it when mainly downward (an exactly
// diagonal flick does nothing). Without an inventory nothing happens.
//
// Main thread only.
#include "widgets/Widget.h"

namespace Tarvo
{
class CNoInputButton : public CWidget
{
    TARVO_DECLARE_CLASS(CNoInputButton, CWidget)

public:
    CNoInputButton();
    ~CNoInputButton() override;

    // Visible and enabled, and so is every ancestor up to the top.
    virtual bool IsActiveInHierarchy() const;
    bool IsPointerOver() const { return m_pointerOver; }

    void Update(float timeStep) override;

protected:
    // Runs the test with the "No Input" bit cleared (written directly, without
    // a property change) and sets the bit again.
    template <class F> bool TestWithInput(F test)
    {
        m_objectFlags &= ~kNoInputFlag;
        const bool result = test();
        m_objectFlags |= kNoInputFlag;
        return result;
    }
    // Stores the new state and reports the change (or the move while over).
    // True when it changed.
    bool ReportPointer(bool over, const vec2& point);

private:
    bool m_pointerOver = false;
};

class CInventorySlideArea : public CNoInputButton
{
    TARVO_DECLARE_CLASS(CInventorySlideArea, CNoInputButton)

public:
    CInventorySlideArea();
    ~CInventorySlideArea() override;

    bool IsListening() const { return m_listening; }
    // Shown and enabled, and the global point is at or below the top edge
    // within the width, or inside the area's own hit test: the pointer
    // there counts as over the area (and the bar slides up).
    bool Covers(const vec2& point);

    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                              const SGestureInfo& gesture) override;

private:
    bool InBand(const vec2& point);
    void StopListening();

    bool m_listening = false;
};

// Registers the two classes (after the widget classes).
void RegisterInventorySlideAreaClasses();
} // namespace Tarvo
