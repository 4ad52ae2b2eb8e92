#pragma once
// CPlayCursorAnimationAction: plays a short animation in place of the
// pointer. Firing it (false when "Target", the scenario, cannot be found)
// hides the pointer (cursor layer 13), lets the scenario's "OnEnd" call the
// action's function "ShowCursor" (one connection however often it fires),
// plays the scenario (backward with "Reverse Animation") and sets "Playing".
// Meanwhile "Cursor Following widget" is shown and placed at the pointer
// (kept there every frame with "Follow the cursor") unless the player carries
// an inventory item taken other than by dragging: then the widget stays
// where it is until the item is dropped; with "Block Item Drop" the carried
// item cannot be dropped (the inventory's "Property Player Can Drop Item" is
// off) until the end, which sets it back on; with "Block screen"
// (the default) every widget is kept from input (the class "CWidget" is
// blocked at the input filter's cursor-animation level, 7); the objects of
// "Affected Objects" are drawn at draw priority 12. "ShowCursor" undoes it
// all: the pointer's layer goes, the widget hides, level 7 of the filter is
// cleared, and each object that the animation raised gets its priority back.
//
// A firing while the animation plays raises what is not yet raised and keeps
// the priorities saved first, so the end brings back the priorities from
// before the animation. "ShowCursor" touches only objects it raised: an
// object found only at the end, or one raised by something else, keeps its
// priority. Without an inventory the widget always follows and "Block Item
// Drop" does nothing.
//
// In a dry run it fires the actions of the scenario's play event of the
// direction a firing would play ("OnPlay", or "OnPlayBackward" with "Reverse
// Animation") and of its end event, and changes nothing else.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;
class CScenario;
class CWidget;

class CPlayCursorAnimationAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPlayCursorAnimationAction, CActionLogic)

public:
    static constexpr uint32_t kReverseAnimationFlag = 0x800000; // "Reverse Animation", bit 23
    static constexpr int32_t kCursorLayer = 13;
    static constexpr int kFilterLevel = 7;
    static constexpr int kRaisedDrawPriority = 12;
    static constexpr int kDefaultDrawPriority = 7;

    CPlayCursorAnimationAction();
    ~CPlayCursorAnimationAction() override;

    bool DoFireAction() override;
    bool DoFakeFireAction() override;
    void Update(float timeStep) override;
    // Ends the cursor animation (the function "ShowCursor").
    virtual void ShowCursor();

    bool IsPlaying() const { return m_playing; }

private:
    // Places the following widget at the pointer, unless a carried item taken
    // other than by dragging keeps it in its place.
    void FollowPointer(CWidget& widget) const;

    reference_ptr<CScenario> m_target;
    reference_ptr<CWidget> m_followingWidget;
    bool m_playing = false;
    bool m_followCursor = false;
    bool m_blockItemDrop = false;
    bool m_blockScreen = true;
    std::vector<reference_ptr<CHierarchyObject2D>> m_affectedObjects;
    // Run-time only: the priority each affected object had before the
    // animation raised it, and whether it did raise it.
    std::vector<int> m_savedPriorities;
    std::vector<bool> m_raised;
};
} // namespace Tarvo
