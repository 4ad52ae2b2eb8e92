#pragma once
// CSwitchAction: operates the switcher "Target" names. A hierarchy switcher
// starts its switch (SwitchToTarget: scenario, zoom, sound, then the switch
// request the project carries out); with "Allow Switch On Save" set, a
// switcher whose request is then standing ("Active") is also marked as
// allowed to switch while the game is being saved. Other switcher kinds add
// their rows (AddSwitchKind). Anything else, or nothing, reports failure. A
// game-play action whenever "Target" resolves.
//
// CSetSwitchTargetAction: points the "Switcher" at the project scene node
// "New Target" names, through the switcher's "Target" property so that the
// switcher sees a property change; false (nothing changed) when either does
// not resolve.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CHierarchySwitcher;
class CProject_Hierarchy;

// A switcher kind beside the hierarchy switcher: operates the object and
// answers true when it is of the kind, else answers false untouched.
using SwitchKindOperation = bool (*)(const std::shared_ptr<IHierarchyObject>& object);
// Adds a kind, asked after the hierarchy switcher and the kinds added
// before it. Registration time only, main thread.
void AddSwitchKind(SwitchKindOperation operate);

class CSwitchAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwitchAction, CActionLogic)

public:
    CSwitchAction();
    ~CSwitchAction() override;

    bool IsGamePlayAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_target;
    bool m_allowSwitchOnSave = false;
};

class CSetSwitchTargetAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetSwitchTargetAction, CActionLogic)

public:
    CSetSwitchTargetAction();
    ~CSetSwitchTargetAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CHierarchySwitcher> m_switcher;
    reference_ptr<CProject_Hierarchy> m_newTarget;
};
} // namespace Tarvo
