/*
 * Tests a condition group and fires one of two action groups by the result. The conditions are
 * tested at each call and the result is not stored, so the branch can differ between firings.
 */
#include "game/actions/IfElseAction.h"

#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CIfElseAction, 0)

namespace
{
const std::string kConditions = "Conditions";
const std::string kOnTrue = "On True Actions";
const std::string kOnFalse = "On False Actions";
} // namespace

bool CIfElseAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kOnTrue);
    AddActionGroupField(type, kEventsPrefix, kOnFalse);
    return true;
}

CIfElseAction::CIfElseAction() = default;
CIfElseAction::~CIfElseAction() = default;

bool CIfElseAction::IsGamePlayAction()
{
    // The base class is asked only when the conditions hold; otherwise the answer is false at
    // once.
    return CheckConditionGroup(*this, kConditions, GetAllConditionsMustBeTrue()) &&
           CActionLogic::IsGamePlayAction();
}

bool CIfElseAction::DoFireAction()
{
    const bool holds = CheckConditionGroup(*this, kConditions, GetAllConditionsMustBeTrue());
    FireActionsOfProperty(holds ? kOnTrue : kOnFalse);
    return true;
}

bool CIfElseAction::DoFakeFireAction()
{
    return DoFireAction();
}
} // namespace Tarvo
