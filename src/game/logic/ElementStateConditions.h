#pragma once
// The conditions on the state of an active element. Each reads its targets
// afresh at every evaluation and changes nothing lasting:
//
// CIsAEInStateCondition: the "Active Element"'s "m_CurState" equals
// "State name" (exact, letter case included). It tells an attached editor
// to rebuild the choices of "State name" after loading and after each
// change of "Active Element".
// CCompareStatesCondition: "Target A" and "Target B" are in the same state
// ("Equal" set) or in different states ("Equal" clear).
//
// A target that does not resolve: CIsAEInStateCondition logs an error naming
// the condition and answers undecided (false, reversed or not),
// CCompareStatesCondition answers undecided without a log.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CActiveElement;
class CDropDownList;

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
} // namespace Tarvo
