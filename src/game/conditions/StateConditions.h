#pragma once
// The conditions on the state of one scene object or control. Each reads its
// target afresh at every evaluation and changes nothing lasting:
//
//  - CIsActiveCondition: "Target" is active. A game object answers by
//    CLogicObject::IsActive, with the close-up that contains it forced
//    visible for the moment of the question, so that an object of a close-up
//    that is not open answers by its own state; the close-up's force-visible
//    flag ends as it began. Another logic object answers by IsActive, any
//    other widget by AcceptsInput (its "No Input" clear).
//  - CIsToggledCondition, CIsCheckboxCheckedCondition: the toggle button is
//    toggled, the check box checked.
//  - CSliderPositionCondition: the slider's "Current state" equals "Slider value".
//
// A target that does not resolve: CIsActiveCondition logs an error naming the
// condition and answers undecided (false, reversed or not); the toggle,
// check-box and slider conditions answer plain false, so that their reversed
// form holds. (The conditions on an active element's state live with the
// active elements.)
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CCheckbox;
class CDropDownList;
class CSlider;
class CToggleButton;
class CWidget;

class CIsActiveCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsActiveCondition, CCondition)

public:
    CIsActiveCondition();
    ~CIsActiveCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CWidget> m_target;
};

class CIsToggledCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsToggledCondition, CCondition)

public:
    CIsToggledCondition();
    ~CIsToggledCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CToggleButton> m_button;
};

class CIsCheckboxCheckedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsCheckboxCheckedCondition, CCondition)

public:
    CIsCheckboxCheckedCondition();
    ~CIsCheckboxCheckedCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CCheckbox> m_checkbox;
};

class CSliderPositionCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CSliderPositionCondition, CCondition)

public:
    CSliderPositionCondition();
    ~CSliderPositionCondition() override;

    bool CheckCondition() override;

private:
    int m_sliderValue = 0;
    reference_ptr<CSlider> m_slider;
};
} // namespace Tarvo
