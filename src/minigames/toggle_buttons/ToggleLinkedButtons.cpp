/*
 * Buttons flip themselves and their linked buttons on a press, and the minigame above them
 * finishes once all of them are on. Input enters through the mouse and gesture overrides, which
 * reduce one physical press to a single OnPress. OnPress looks up its minigame, flips the flags
 * and only then calls CheckSolution, which reads the flags back. The minigame knows its buttons
 * through weak pointers filled by InitializeGame, so that has to run before a press can solve
 * anything.
 */
#include "minigames/toggle_buttons/ToggleLinkedButtons.h"

#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLinkedToggleButton, 0)
TARVO_IMPLEMENT_CLASS(CToggleLinkedButtonsMinigame, 0)

// ---- CLinkedToggleButton

bool CLinkedToggleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Toggled", &CLinkedToggleButton::m_toggled)),
                        "Flag, whether the button should be toggled");
    type->AddField(CreateClassVectorField("", "Connected buttons", &CLinkedToggleButton::m_connected));
    return true;
}

CLinkedToggleButton::CLinkedToggleButton() = default;
CLinkedToggleButton::~CLinkedToggleButton() = default;

void CLinkedToggleButton::SetToggled()
{
    m_toggled = true;
    UpdateTexture();
}

void CLinkedToggleButton::ClearToggled()
{
    m_toggled = false;
    UpdateTexture();
}

void CLinkedToggleButton::Toggle()
{
    if (m_toggled)
        ClearToggled();
    else
        SetToggled();
}

// Walks up the parents and stops at the first match. A miss leaves the cache empty, so the next
// call searches again; a hit is kept for as long as that minigame lives.
std::shared_ptr<CToggleLinkedButtonsMinigame> CLinkedToggleButton::GetMinigame()
{
    if (std::shared_ptr<CToggleLinkedButtonsMinigame> owner = m_owner.lock())
        return owner;
    std::shared_ptr<CToggleLinkedButtonsMinigame> found;
    for (std::shared_ptr<CHierarchyObject> node = GetParentObject(); node && !found; node = node->GetParentObject())
        found = std::dynamic_pointer_cast<CToggleLinkedButtonsMinigame>(node);
    m_owner = found;
    return found;
}

// Each live list entry is flipped, not switched on: with this button off and a list of B (on) and
// C (off), the result is on, off, on. An entry listed twice flips twice and ends where it began.
// The test comes after the last flip, so a half-applied press can't finish the game.
void CLinkedToggleButton::OnPress()
{
    const std::shared_ptr<CToggleLinkedButtonsMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive())
        return;
    Toggle();
    for (reference_ptr<CLinkedToggleButton>& entry : m_connected)
        if (const std::shared_ptr<CLinkedToggleButton> button = entry.lock())
            button->Toggle();
    owner->CheckSolution();
}

void CLinkedToggleButton::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CButton::OnPropertyChange(field);
    if (!field || field->GetName() != "Toggled")
        return;
    // Only the editor needs the refresh here; SetToggled and ClearToggled update the image
    // themselves.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        UpdateTexture();
}

void CLinkedToggleButton::MouseButtonDown(int key, const vec2& position)
{
    CButton::MouseButtonDown(key, position);
    if (key != 1)
        return;
    // Set before the flip, so that GestureEnded can tell that this press was already handled.
    m_mousePressOpen = true;
    OnPress();
}

// Button down, gesture began, button up, gesture ended: the flag survives the button up because
// the gesture is still open, and GestureEnded then clears it without a second flip.
void CLinkedToggleButton::MouseButtonUp(int key, const vec2& position)
{
    CButton::MouseButtonUp(key, position);
    // A press without a Press gesture of its own ends here.
    if (key == 1 && !m_pressGestureOpen)
        m_mousePressOpen = false;
}

void CLinkedToggleButton::GestureBegan(const SGestureEventInfo& gesture)
{
    CButton::GestureBegan(gesture);
    if (gesture.kind == kPressGesture)
        m_pressGestureOpen = true;
}

void CLinkedToggleButton::GestureCancelled(const SGestureEventInfo& gesture)
{
    CButton::GestureCancelled(gesture);
    if (gesture.kind == kPressGesture)
        m_pressGestureOpen = false;
}

void CLinkedToggleButton::GestureEnded(const SGestureEventInfo& gesture)
{
    CButton::GestureEnded(gesture);
    if (gesture.kind != kPressGesture)
        return;
    m_pressGestureOpen = false;
    // The same physical press already came as a left button down.
    if (m_mousePressOpen)
    {
        m_mousePressOpen = false;
        return;
    }
    OnPress();
}

// Derives the look from the flag alone, so it can be called at any time.
void CLinkedToggleButton::UpdateTexture()
{
    ShowStateImage(GetStateImage(m_toggled ? kDownImage : kUpImage), false);
    ShowCaptionByVisibility();
}

// ---- CToggleLinkedButtonsMinigame

bool CToggleLinkedButtonsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CToggleLinkedButtonsMinigame::CToggleLinkedButtonsMinigame() = default;
CToggleLinkedButtonsMinigame::~CToggleLinkedButtonsMinigame() = default;

void CToggleLinkedButtonsMinigame::Destroy()
{
    m_buttons.clear();
    CBaseMinigame::Destroy();
}

void CToggleLinkedButtonsMinigame::InitializeGame()
{
    // A new object starts from an empty list; one that is initialized again
    // (never, by the base's guard) would otherwise hold every button twice.
    m_buttons.clear();
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (auto button = std::dynamic_pointer_cast<CLinkedToggleButton>(object))
            m_buttons.push_back(button);
    if (m_buttons.empty())
        TARVO_LOG_ERROR(1, "Toggle puzzle '%s' has no linked toggle buttons: no press can solve it",
                        GetFullName().c_str());
}

void CToggleLinkedButtonsMinigame::CheckSolution()
{
    // A board without buttons is never solved by play.
    if (m_buttons.empty())
        return;
    // Expired entries are skipped; the first live button that is off ends the test.
    for (const std::weak_ptr<CLinkedToggleButton>& entry : m_buttons)
        if (const std::shared_ptr<CLinkedToggleButton> button = entry.lock(); button && !button->IsToggled())
            return;
    FinishGame();
}

// Uses SetToggled, not Toggle, so buttons already on stay on and the connected lists play no part.
void CToggleLinkedButtonsMinigame::AutoSolve()
{
    for (const std::weak_ptr<CLinkedToggleButton>& entry : m_buttons)
        if (const std::shared_ptr<CLinkedToggleButton> button = entry.lock())
            button->SetToggled();
    FinishGame();
}

void RegisterToggleLinkedButtonsClasses()
{
    CLinkedToggleButton::GetStaticTypeInfo();
    CToggleLinkedButtonsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
