#pragma once
// CRandomAction: fires one member of "Actions", the one at the engine random
// source's next value modulo the member count (members of every class are
// counted; a member that is not an action gives false). An empty group logs
// "<full name>: There is no random action!". A dry run does not descend.
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CRandomAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRandomAction, CActionLogic)

public:
    CRandomAction();
    ~CRandomAction() override;

    bool DoFireAction() override;
};
} // namespace Tarvo
