#pragma once
// CIfElseAction: its "Conditions" choose a branch instead of guarding it:
// "On True Actions" when they hold (all, or any one without "All conditions
// must be true"; an empty group holds), else "On False Actions". A dry run
// follows the branch the conditions choose now.
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CIfElseAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CIfElseAction, CActionLogic)

public:
    CIfElseAction();
    ~CIfElseAction() override;

    // Always true: the conditions pick the branch.
    bool CheckConditions() override { return true; }
    // The conditions hold now and the base rule answers true.
    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    bool DoFakeFireAction() override;
};
} // namespace Tarvo
