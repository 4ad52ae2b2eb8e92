/*
 * Picks one child of the action group at random and returns what firing it gives. The group is
 * collected afresh at each firing, so members added or removed in between count at once.
 */
#include "game/actions/RandomAction.h"

#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRandomAction, 0)

namespace
{
// Used to register the group and to find it again in DoFireAction; the two must match.
const std::string kRandomActions = "Actions";
} // namespace

bool CRandomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kRandomActions);
    return true;
}

CRandomAction::CRandomAction() = default;
CRandomAction::~CRandomAction() = default;

bool CRandomAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildren(GetSelf(), GetClassTypeInfo()->FindField(kRandomActions, kEventsPrefix));
    const int count = members->GetCount();
    // Leaves before the draw, since a modulo by zero is undefined.
    if (count == 0)
    {
        TARVO_LOG_ERROR(1, "%s: There is no random action!", GetFullName().c_str());
        return false;
    }
    // With 4 members a draw of 10 gives index 2, the third member.
    const std::shared_ptr<IHierarchyObject> chosen = members->GetObject(int(NextRandom() % unsigned(count)));
    auto* const object = dynamic_cast<CHierarchyObject*>(chosen.get());
    CActionLogic* const action = object ? object->AsActionLogic() : nullptr;
    return action && action->FireAction();
}
} // namespace Tarvo
