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
// Both keep their switches in the object flags: bit 29 "All conditions must
// be true" of actions, bit 23 "Reverse" of conditions.
//
// Both live here, below every subsystem that defines actions or conditions of
// its own. Main thread only.
#include "reflection/ClassField.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CActionLogic : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActionLogic, CHierarchyObject)

public:
    // "All conditions must be true": a bit of the object flags, set by the constructor.
    static constexpr uint32_t kAllConditionsFlag = 0x20000000;
    // Firings nested deeper than this (an action that fires itself again
    // through its members) are refused with an error.
    static constexpr int kMaxFiringDepth = 64;

    CActionLogic();
    ~CActionLogic() override;

    // The one entry through which actions are fired: false when the
    // conditions fail; otherwise DoFireAction's answer, or in a dry run true
    // once a hit is recorded (a game-play action records it) and else
    // DoFakeFireAction's answer. A firing nested more than kMaxFiringDepth
    // deep answers false; the first one refused within an outermost firing
    // logs an error naming it.
    bool FireAction();
    // Whether firing the action counts as progress in the game (for hints).
    // Base: true when a member of its "Conditions" group is a condition that
    // answers IsGamePlayCondition true; the conditions are not evaluated.
    virtual bool IsGamePlayAction();
    // Performs the action; true when it had an effect. Base: false.
    virtual bool DoFireAction() { return false; }
    // The action's part in a dry run when it is not a game-play action.
    // Base: nothing, true.
    virtual bool DoFakeFireAction() { return true; }
    // The action's "Conditions" group, with its "All conditions must be true" flag.
    virtual bool CheckConditions();
    // The logic object the action belongs to: walking up from the parent, the
    // first object of class "CLogicObject" (or derived); a widget that is not
    // one, or the top, ends the walk with nothing. Groups, event folders and
    // other actions are passed through.
    virtual std::shared_ptr<CHierarchyObject> GetOwnerLogicObject();
    // A reference holding the null GUID stands for the owner; any other
    // resolves to its object, nothing when that is gone (no fallback).
    template <class T> std::shared_ptr<CHierarchyObject> GetTargetOrOwner(reference_ptr<T> target)
    {
        if (target.IsNull())
            return GetOwnerLogicObject();
        return std::dynamic_pointer_cast<CHierarchyObject>(target.lock());
    }
    // The minigame form, for a reference to a minigame class T: what
    // GetTargetOrOwner gives, as a T (empty when it is not one). A reference
    // whose object is gone gives nothing, not the owner.
    template <class T> std::shared_ptr<T> GetMinigameTargetOrOwner(reference_ptr<T> target)
    {
        return std::dynamic_pointer_cast<T>(GetTargetOrOwner(target));
    }
    CActionLogic* AsActionLogic() final { return this; }
    // Actions take no draw-order number and give none to what lies below them.
    void UpdateDrawOrder() override {}
    // Neither an action nor anything below it is picked by a point.
    std::shared_ptr<CHierarchyObject> PickObjectAtPoint(const vec2& point, bool all, bool& found) override;

    bool GetAllConditionsMustBeTrue() const { return (m_objectFlags & kAllConditionsFlag) != 0; }
    void SetAllConditionsMustBeTrue(bool all);

    // ---- The process-wide dry run (main thread only)
    // Switching it on while it is on logs an error and keeps the running dry
    // run's hit.
    static void SetDryRunMode(bool on);
    static bool IsDryRunMode();
    // Whether a firing recorded a hit since the last ResetDryRun.
    static bool WasDryRunHit();
    // Clears the hit and the visit counts.
    static void ResetDryRun();
    // Counts a visit of the object within the current dry run: 0 at its first
    // visit since the last ResetDryRun, then 1, 2, ... (objects held weakly).
    static int NoteDryRunVisit(const std::shared_ptr<CHierarchyObject>& object);

    // The "Conditions" field of the class.
    static CStaticFieldRef s_conditionsField;
};

class CCondition : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCondition, CHierarchyObject)

public:
    // "Reverse": a bit of the object flags.
    static constexpr uint32_t kReverseFlag = 0x800000;

    CCondition();
    ~CCondition() override;

    // The condition's own check, negated when "Reverse" is set. Every user of
    // a condition asks this.
    bool Evaluate();
    // Whether this condition makes the action it guards a game-play action.
    // Base: false.
    virtual bool IsGamePlayCondition() { return false; }
    // The condition's own check. A condition that cannot answer returns
    // IsReversed() (the undecided result), which Evaluate turns into false
    // whether reversed or not. Base: IsReversed(), so a plain condition never holds.
    virtual bool CheckCondition() { return IsReversed(); }
    CCondition* AsCondition() final { return this; }
    // Conditions take no draw-order number and give none to what lies below them.
    void UpdateDrawOrder() override {}

    bool IsReversed() const { return (m_objectFlags & kReverseFlag) != 0; }
    void SetReversed(bool reverse);
};
} // namespace Tarvo
