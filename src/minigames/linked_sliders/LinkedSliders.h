#pragma once
// The linked-sliders puzzle.
//
// CLinkedSlider: a knob on a straight track from "Top Position" to "Bottom
// Position" (points in its parent's frame, where its position lives). A
// place on the track is a fraction: 0 the top, 1 the bottom ("Correct
// Percentage", "Start Percentage"). Dragging keeps the knob on the track
// (the nearest point to the pointer) and pushes the knobs of "Linked
// Sliders" the same distance in the same sense (toward their own top when it
// moves toward its top) and those of "Reverse Linked Sliders" in the other
// sense, one level deep; a pushed knob stops at its end. A knob within
// "Tolerance in pixels" of its correct place is in place; "OnCorrectPosition"
// and "OnIncorrectPosition" fire on entering and leaving, "OnSliderPickedUp"
// and "OnSliderDropped" on a pick-up and a drop. "Cursor" (a cursor kind, 0
// none) shows on cursor layer 8 while the pointer is over it.
//
// CLinkedSlidersMinigame: finds its knobs in its subtree, puts them at their
// start places at the first set-up ("loadedfromsave" keeps a saved game's
// places), lets one knob at a time be held, and finishes at the drop that
// leaves every knob in place. A skip puts every knob at its correct place;
// "ResetSliders" puts them back at their start places while it plays. A drag
// that ends while the minigame does not play still lets go of the knob.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CLinkedSlidersMinigame;

class CLinkedSlider : public CPanel
{
    TARVO_DECLARE_CLASS(CLinkedSlider, CPanel)

public:
    CLinkedSlider();
    ~CLinkedSlider() override;

    std::shared_ptr<CLinkedSlidersMinigame> GetMinigame();
    bool IsInCorrectPosition() const;
    void CheckPositionAndFireEvents();
    void MoveToStart();
    void MoveToCorrect();
    void MoveTowardTop(float distance);
    void MoveTowardBottom(float distance);
    // The point of the segment from top to bottom nearest to the point (the
    // top for a segment of no length).
    static vec2 ClosestPointOnTrack(const vec2& point, const vec2& top, const vec2& bottom);
    // The point of the fraction on the knob's track line.
    vec2 PointAt(float fraction) const;
    bool IsHeld() const { return m_held; }
    bool IsInPlace() const { return m_inPlace; }
    // Lets go of the knob and of the minigame's pick-up lock (a drag that
    // ends while the minigame does not play).
    void Release();

    // ---- Overrides
    void UpdateDrawOrder() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    // Pushed by the distance along the track toward its bottom or its top.
    void MoveAlongTrack(float distance, bool towardBottom);
    void FireKnobEvent(const char* name);
    void DrawDebugOverlay();

    std::vector<reference_ptr<CLinkedSlider>> m_linked;
    std::vector<reference_ptr<CLinkedSlider>> m_reverseLinked;
    bool m_held = false;
    vec2 m_top{0.0f, 0.0f};
    vec2 m_bottom{0.0f, 0.0f};
    float m_correctFraction = 1.0f;
    float m_startFraction = 0.0f;
    float m_tolerance = 50.0f;
    std::weak_ptr<CLinkedSlidersMinigame> m_owner;
    int m_cursor = 0;
    bool m_inPlace = false;
    // The knob's position minus the pointer's at the drag's touch-down, in
    // its parent's frame.
    vec2 m_dragAnchor{0.0f, 0.0f};
};

class CLinkedSlidersMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CLinkedSlidersMinigame, CBaseMinigame)

public:
    CLinkedSlidersMinigame();
    ~CLinkedSlidersMinigame() override;

    void ResetSliders();
    void CheckSolution();
    bool IsPickUpAllowed() const { return m_pickUpAllowed; }
    void SetPickUpAllowed(bool allowed) { m_pickUpAllowed = allowed; }
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    const std::vector<std::weak_ptr<CLinkedSlider>>& GetSliders() const { return m_sliders; }

    // ---- Overrides
    void Destroy() override;
    void InitializeGame() override;
    // A board brought in front with every knob on its mark (a save left it
    // so) finishes at once, rather than standing solved until a drop.
    void StartGame() override;
    void AutoSolve() override;

private:
    std::vector<std::weak_ptr<CLinkedSlider>> m_sliders;
    bool m_pickUpAllowed = true;
    bool m_loadedFromSave = false;
};

void RegisterLinkedSlidersClasses();
} // namespace Tarvo
