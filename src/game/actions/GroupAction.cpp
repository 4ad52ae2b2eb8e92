/*
 * Registers one action group and fires it by name, with the same call in a real firing and in a
 * dry run.
 */
#include "game/actions/GroupAction.h"

#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGroupAction, 0)

namespace
{
// Registration and both firings share this name; a differing spelling would separate the field
// from its use.
const std::string kActions = "Actions";
} // namespace

bool CGroupAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kActions);
    return true;
}

CGroupAction::CGroupAction() = default;
CGroupAction::~CGroupAction() = default;

bool CGroupAction::DoFireAction()
{
    FireActionsOfProperty(kActions);
    return true;
}

bool CGroupAction::DoFakeFireAction()
{
    FireActionsOfProperty(kActions);
    return true;
}
} // namespace Tarvo
