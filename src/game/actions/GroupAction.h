#pragma once
// CGroupAction: fires every action of its group "Actions", in group order;
// true whatever the members did. A dry run passes on to the members.
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CGroupAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CGroupAction, CActionLogic)

public:
    CGroupAction();
    ~CGroupAction() override;

    bool DoFireAction() override;
    bool DoFakeFireAction() override;
};
} // namespace Tarvo
