/*
 * Answers yes-or-no questions about a widget that each condition holds by reference. Every check
 * locks its reference first, so a target that has gone is handled before any of its state is read.
 * Only the activity check reports a missing target as an error; the toggle, check box and slider
 * checks just give false. RegisterFields ties each reference to the name under which it is set.
 */
#include "game/conditions/StateConditions.h"

#include "core/Kelm.h"
#include "game/services/ZoomService.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/TypeInfo.h"
#include "widgets/Button.h"
#include "widgets/Slider.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CIsActiveCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsToggledCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsCheckboxCheckedCondition, 0)
TARVO_IMPLEMENT_CLASS(CSliderPositionCondition, 0)

namespace
{
// Logs the error about the condition's missing target and gives the
// undecided result. Kept out of the conditions' checks, which run often.
[[gnu::cold, gnu::noinline]] bool ReportMissingTarget(const CCondition& condition, const char* message)
{
    TARVO_LOG_ERROR(1, "%s: %s", condition.GetFullName().c_str(), message);
    // The answer is chosen to cancel the reversal applied to it later: a plain condition returns
    // false, and a reversed one returns true, which the reversal turns into false. A missing
    // target therefore never makes the condition hold.
    return condition.IsReversed();
}
} // namespace

// ---- CIsActiveCondition

bool CIsActiveCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CIsActiveCondition::m_target)),
                        "Select a target to be checked by this condition.");
    return true;
}

CIsActiveCondition::CIsActiveCondition() = default;
CIsActiveCondition::~CIsActiveCondition() = default;

bool CIsActiveCondition::CheckCondition()
{
    const std::shared_ptr<CWidget> target = m_target.lock();
    if (!target)
        return ReportMissingTarget(*this, "The condition has no target!");
    // Game objects are tested before plain logic objects because they are logic objects too; in
    // the other order they would be caught by the plain branch and lose the forced close-up.
    if (const auto object = std::dynamic_pointer_cast<CGameObject>(target))
    {
        // Must stay a named local: it lasts until the return value has been computed, so IsActive
        // runs while the close-up is forced, and the flag is put back on leaving the block.
        const CForceVisibleScope forced(object->GetZoomContent());
        return object->IsActive();
    }
    if (const auto logic = std::dynamic_pointer_cast<CLogicObject>(target))
        return logic->IsActive();
    // Reached only by widgets that are neither game nor logic objects.
    return target->AcceptsInput();
}

// ---- CIsToggledCondition

bool CIsToggledCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Toggle button", &CIsToggledCondition::m_button)),
                        "A ToggleButton object to be checked by this condition.");
    return true;
}

CIsToggledCondition::CIsToggledCondition() = default;
CIsToggledCondition::~CIsToggledCondition() = default;

bool CIsToggledCondition::CheckCondition()
{
    const std::shared_ptr<CToggleButton> button = m_button.lock();
    // A button that has gone counts as not toggled, without a log entry.
    return button && button->IsToggled();
}

// ---- CIsCheckboxCheckedCondition

bool CIsCheckboxCheckedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Checkbox", &CIsCheckboxCheckedCondition::m_checkbox));
    return true;
}

CIsCheckboxCheckedCondition::CIsCheckboxCheckedCondition() = default;
CIsCheckboxCheckedCondition::~CIsCheckboxCheckedCondition() = default;

bool CIsCheckboxCheckedCondition::CheckCondition()
{
    const std::shared_ptr<CCheckbox> checkbox = m_checkbox.lock();
    return checkbox && checkbox->IsChecked();
}

// ---- CSliderPositionCondition

bool CSliderPositionCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSliderPositionCondition;
    type->AddField(CreateClassField("", "Slider", &C::m_slider));
    type->AddField(CreateClassField("", "Slider value", &C::m_sliderValue));
    return true;
}

CSliderPositionCondition::CSliderPositionCondition() = default;
CSliderPositionCondition::~CSliderPositionCondition() = default;

bool CSliderPositionCondition::CheckCondition()
{
    const std::shared_ptr<CSlider> slider = m_slider.lock();
    // Exact match, not a threshold: with a slider value of 2, state 3 gives false.
    return slider && slider->GetCurrentState() == m_sliderValue;
}
} // namespace Tarvo
