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
//  - CIsAEInStateCondition: the "Active Element"'s "m_CurState" equals
//    "State name" (exact, letter case included). It tells an attached editor
//    to rebuild the choices of "State name" after loading and after each
//    change of "Active Element".
//  - CCompareStatesCondition: "Target A" and "Target B" are in the same state
//    ("Equal" set) or in different states ("Equal" clear).
//  - CIsToggledCondition, CIsCheckboxCheckedCondition: the toggle button is
//    toggled, the check box checked.
//  - CSliderPositionCondition: the slider's "Current state" equals "Slider value".
//
// A target that does not resolve: CIsActiveCondition and
// CIsAEInStateCondition log an error naming the condition and answer
// undecided (false, reversed or not), CCompareStatesCondition answers
// undecided without a log; the toggle, check-box and slider conditions answer
// plain false, so that their reversed form holds.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CActiveElement;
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

class CIsAEInStateCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsAEInStateCondition, CCondition)

public:
    CIsAEInStateCondition();
    ~CIsAEInStateCondition() override;

    bool CheckCondition() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // Tells an attached editor that the choices of "State name" changed
    // (nothing without an editor).
    void NotifyStateNameChanged();
    // The choices of "State name" for the object: "Default", then the
    // element's states in group order, and last, when the stored name is
    // neither "Default" nor one of the states, the stored name shown as
    // "[!] <name>". Empty for an object that is no CIsAEInStateCondition;
    // without entries while "Active Element" does not resolve.
    static std::shared_ptr<CDropDownList> GetStateNameList(const std::shared_ptr<CRttiClass>& object);

    const std::string& GetStateName() const { return m_stateName; }

private:
    reference_ptr<CActiveElement> m_element;
    std::string m_stateName = "Default";
};

class CCompareStatesCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CCompareStatesCondition, CCondition)

public:
    CCompareStatesCondition();
    ~CCompareStatesCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CActiveElement> m_targetA;
    reference_ptr<CActiveElement> m_targetB;
    bool m_equal = true;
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
