#pragma once
// CActionLogic: the base of the scripted actions, scene objects that content
// lists under an event anchor of another object and that game logic fires.
// An action fires only when the conditions of its own "Conditions" group hold
// (all of them, or any one when "All conditions must be true" is off).
//
// CCondition: the base of the conditions, which content lists under condition
// anchors ("Conditions", "Activate Conditions", ...). Evaluate is the check,
// negated when "Reverse" is set.
//
// Both live here, below every subsystem that defines actions or conditions of
// its own. Main thread only.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CActionLogic : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActionLogic, CHierarchyObject)

public:
    CActionLogic();
    ~CActionLogic() override;

    // Fires the action when its conditions hold; whether it fired.
    virtual bool FireAction();
    // The action's "Conditions" group, with its "All conditions must be true" flag.
    bool CheckConditions();
    // Performs the action; true when it had an effect. Base: false.
    virtual bool DoFireAction() { return false; }
    // The action's effect when it is fired in the fake (fast-forward) way.
    // Base: nothing, true.
    virtual bool DoFakeFireAction() { return true; }
    // Whether firing the action counts as game play for hints. Base: true.
    virtual bool IsGamePlayAction() const { return true; }

    bool GetAllConditionsMustBeTrue() const { return m_allConditions; }
    void SetAllConditionsMustBeTrue(bool all) { m_allConditions = all; }

private:
    bool m_allConditions = true;
};

class CCondition : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCondition, CHierarchyObject)

public:
    CCondition();
    ~CCondition() override;

    // The check, negated when "Reverse" is set.
    bool Evaluate();
    // The condition's own check. Base: false.
    virtual bool DoEvaluate() { return false; }

    bool IsReversed() const { return m_reverse; }
    void SetReversed(bool reverse) { m_reverse = reverse; }

private:
    bool m_reverse = false;
};
} // namespace Tarvo
