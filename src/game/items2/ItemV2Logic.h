#pragma once
// The scripted action and the condition on items of the second item system.
//
//  - CDestroyItemV2Action: removes the active item (the dragged one, else the
//    selected one) from the game (CItemV2Instance::DestroyInstance). With no
//    active item it answers false and destroys nothing. It has no field.
//  - CIsItemPickedV2Condition: the active item is made from "Item
//    Definition". Undecided (false, reversed or not) without a definition
//    or without an active item. Unreversed with "Not GPA" clear and a
//    definition that resolves, it makes its action a game-play action.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CItemV2Def;

class CDestroyItemV2Action : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDestroyItemV2Action, CActionLogic)

public:
    CDestroyItemV2Action();
    ~CDestroyItemV2Action() override;

    bool DoFireAction() override;
};

class CIsItemPickedV2Condition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsItemPickedV2Condition, CCondition)

public:
    CIsItemPickedV2Condition();
    ~CIsItemPickedV2Condition() override;

    bool IsGamePlayCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CItemV2Def> m_definition;
    bool m_notGamePlay = false;
};
} // namespace Tarvo
