#pragma once
// The linked-toggle-buttons puzzle.
//
// CLinkedToggleButton: a push button with a two-state flag ("Toggled") and a
// list of other linked toggle buttons ("Connected buttons"). A left press (or
// an ended Press gesture) while its owning minigame plays flips the button
// and every live button of its list (one way: the listed buttons' own lists
// are not followed), then asks the minigame to test for the solution. One
// physical press flips once even when it reaches the button both as a button
// down and as a Press gesture. The look follows the flag alone: the down
// image while toggled, the up image otherwise.
//
// CToggleLinkedButtonsMinigame: collects the linked toggle buttons of its
// subtree (pre-order, nested minigames' buttons included) when it is first
// initialized; solved when every collected live button is toggled; a skip
// turns every button on and finishes. A board without buttons logs an error
// at set-up; no press can finish it then, a skip still does.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CToggleLinkedButtonsMinigame;

class CLinkedToggleButton : public CButton
{
    TARVO_DECLARE_CLASS(CLinkedToggleButton, CButton)

public:
    static constexpr int kPressGesture = 8;

    CLinkedToggleButton();
    ~CLinkedToggleButton() override;

    bool IsToggled() const { return m_toggled; }
    void SetToggled();
    void ClearToggled();
    void Toggle();
    // The nearest ancestor that is a CToggleLinkedButtonsMinigame (cached).
    std::shared_ptr<CToggleLinkedButtonsMinigame> GetMinigame();
    // Flips this button and its list when the owner plays, then the test.
    void OnPress();

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void MouseButtonDown(int key, const vec2& position) override;
    void MouseButtonUp(int key, const vec2& position) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void UpdateTexture() override;

private:
    std::weak_ptr<CToggleLinkedButtonsMinigame> m_owner;
    bool m_toggled = false;
    std::vector<reference_ptr<CLinkedToggleButton>> m_connected;
    // A left button down pressed the button and the Press gesture of the same
    // touch may still end on it; a Press gesture is in progress.
    bool m_mousePressOpen = false;
    bool m_pressGestureOpen = false;
};

class CToggleLinkedButtonsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CToggleLinkedButtonsMinigame, CBaseMinigame)

public:
    CToggleLinkedButtonsMinigame();
    ~CToggleLinkedButtonsMinigame() override;

    // Finishes the game when every collected live button is toggled.
    void CheckSolution();
    size_t GetButtonCount() const { return m_buttons.size(); }

    void Destroy() override;
    void InitializeGame() override;
    void AutoSolve() override;

private:
    std::vector<std::weak_ptr<CLinkedToggleButton>> m_buttons;
};

void RegisterToggleLinkedButtonsClasses();
} // namespace Tarvo
