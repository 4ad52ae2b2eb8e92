#pragma once
// CActionLogic: the base of the scripted actions, scene objects that content
// lists under an event anchor of another object and that game logic fires.
// An action fires only when the conditions of its own "Conditions" group hold
// (all of them, or any one when "All conditions must be true" is off).
//
// Dry run: while the process-wide dry-run mode is on (the hint search and the
// inventory's probes switch it), FireAction changes nothing. An action whose
// conditions hold records a hit when it is a game-play action, and otherwise
// passes the dry run on through DoFakeFireAction (actions that lead on to
// further actions override it); once a hit is recorded, every firing whose
// conditions hold answers true at once.
//
// CCondition: the base of the conditions, which content lists under condition
// anchors ("Conditions", "Activate Conditions", ...). Evaluate is the check,
// negated when "Reverse" is set.
//
// Both live here, below every subsystem that defines actions or conditions of
// its own. Main thread only.
#include "reflection/ClassField.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CActionLogic : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActionLogic, CHierarchyObject)

public:
    CActionLogic();
    ~CActionLogic() override;

    // The one entry through which actions are fired: false when the
    // conditions fail; otherwise DoFireAction's answer, or in a dry run true
    // once a hit is recorded (a game-play action records it) and else
    // DoFakeFireAction's answer.
    bool FireAction();
    // The action's "Conditions" group, with its "All conditions must be true" flag.
    virtual bool CheckConditions();
    // Performs the action; true when it had an effect. Base: false.
    virtual bool DoFireAction() { return false; }
    // The action's part in a dry run when it is not a game-play action.
    // Base: nothing, true.
    virtual bool DoFakeFireAction() { return true; }
    // Whether firing the action counts as progress in the game (for hints).
    // Base: true when a member of its "Conditions" group is a condition that
    // answers IsGamePlayCondition true; the conditions are not evaluated.
    virtual bool IsGamePlayAction();
    CActionLogic* AsActionLogic() final { return this; }

    bool GetAllConditionsMustBeTrue() const { return m_allConditions; }
    void SetAllConditionsMustBeTrue(bool all) { m_allConditions = all; }

    // ---- The process-wide dry run (main thread only)
    static void SetDryRunMode(bool on);
    static bool IsDryRunMode();
    // Whether a firing recorded a hit since the last ResetDryRun.
    static bool WasDryRunHit();
    // Clears the hit.
    static void ResetDryRun();

    // The "Conditions" field of the class.
    static CStaticFieldRef s_conditionsField;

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
    // Whether this condition makes the action it guards a game-play action.
    // Base: false.
    virtual bool IsGamePlayCondition() { return false; }
    CCondition* AsCondition() final { return this; }

    bool IsReversed() const { return m_reverse; }
    void SetReversed(bool reverse) { m_reverse = reverse; }

private:
    bool m_reverse = false;
};
} // namespace Tarvo
