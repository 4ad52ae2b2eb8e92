#pragma once
// CImageButton: a button whose look is three of its own child widgets, "Out"
// (normal), "Over" (pointer on it) and "Press" (pressed); it shows exactly
// one of them. A missing "Over" stands in for by "Out", a missing "Press" by
// "Over"; only the first child of a name counts, and only when it is a
// widget. Children take no input of their own ("No Input" is set as they are
// added), so the button gets it.
//
// The mouse: entering shows "Over" (plays "Button_Over" with "Plays mechanics
// sounds" set, fires "OnEnter"), leaving shows "Out" (fires "OnLeave"); the
// left button shows "Press" while down and "Over" or "Out" when released.
// Clicks are the widget's, with "Button_Click" after a left click; a click of
// the touch kind is ignored (touch clicks come through the Press gesture).
// Touch: a Press gesture by touch shows "Press" at once and for at least two
// updates, plays "Button_Over", fires "OnEnter"; its end fires "OnLeave" and a
// left click.
//
// Main thread only.
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CImageButton : public CWidget
{
    TARVO_DECLARE_CLASS(CImageButton, CWidget)

public:
    static constexpr uint32_t kPlaysSoundsFlag = 0x800;
    // Updates for which a touch press keeps "Press" shown.
    static constexpr uint8_t kTouchPressUpdates = 2;

    CImageButton();
    ~CImageButton() override;

    // The state child of the name as described above (no replacement), or empty.
    std::shared_ptr<CWidget> FindStateChild(const std::string& name) const;
    // Shows the child of "Out", "Over" or "Press" and hides the others; any
    // other name hides all three.
    void SetState(const std::string& name);
    void BeginTouchPress();
    void EndTouchPress();
    bool IsInside() const { return m_inside; }

    // ---- Overrides
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void MouseButtonDown(int key, const vec2& position) override;
    void MouseButtonUp(int key, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    bool PlaysSounds() const { return (m_objectFlags & kPlaysSoundsFlag) != 0; }
    static bool IsTouchPress(const SGestureEventInfo& gesture);

    bool m_inside = false;
    uint8_t m_pressCountdown = 0;
};
} // namespace Tarvo
