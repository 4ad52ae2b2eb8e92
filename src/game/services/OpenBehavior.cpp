/*
 * Gathers the open behaviours placed under an owner and drives them together with one progress
 * value. AddField publishes the field whose drop-down offers the behaviour classes, Collect picks
 * the active children from a field's group and derives a common speed, and Apply passes progress
 * on to those collected. Collect must run before Apply has anything to move.
 */
#include "game/services/OpenBehavior.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvOpenBehavior, 0)

namespace
{
std::shared_ptr<CDropDownList> ListOpenBehaviorClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CInvOpenBehavior");
    return list;
}
} // namespace

bool CInvOpenBehavior::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Active", &CInvOpenBehavior::m_active));
    return true;
}

CInvOpenBehavior::CInvOpenBehavior() = default;
CInvOpenBehavior::~CInvOpenBehavior() = default;

// The base moves nothing, yet an active behaviour that keeps this version still counts in
// Collect's longest duration.
void CInvOpenBehavior::ApplyProgress(float, const std::shared_ptr<CHierarchyObject2D>&) {}

std::shared_ptr<CClassField> COpenBehaviorList::AddField(const std::shared_ptr<CClassTypeInfo>& type)
{
    return SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "Open Behavior")),
                                                kFieldDropDown),
                                &ListOpenBehaviorClasses);
}

// Rebuilds the list from scratch. Activity is tested only here, so a behaviour switched on or off
// later is noticed at the next Collect.
bool COpenBehaviorList::Collect(const std::shared_ptr<IHierarchyObject>& owner,
                                const std::shared_ptr<CClassField>& field)
{
    const std::shared_ptr<IHierarchyObjectCollection> found = CollectGroupChildren(owner, field);
    m_behaviors.clear();
    float longest = 0.0f;
    for (int i = 0; i < found->GetCount(); ++i)
    {
        const auto behavior = std::dynamic_pointer_cast<CInvOpenBehavior>(found->GetObject(i));
        if (!behavior || !behavior->IsActive())
            continue;
        longest = std::max(longest, behavior->GetDuration());
        m_behaviors.push_back(behavior);
    }
    // On false the list is empty but m_openSpeed keeps its earlier value.
    if (m_behaviors.empty())
        return false;
    // A duration that is not a positive number counts as one second.
    if (!(longest > 0.0f))
        longest = 1.0f;
    // The longest duration sets the pace for all: 0.5 and 2 give a speed of 0.5, while 0 and -1
    // leave longest at 0 and give 1.
    m_openSpeed = 1.0f / longest;
    return true;
}

void COpenBehaviorList::Apply(float progress, const std::shared_ptr<CHierarchyObject2D>& target) const
{
    for (const std::shared_ptr<CInvOpenBehavior>& behavior : m_behaviors)
        behavior->ApplyProgress(progress, target);
}

void RegisterOpenBehaviorBaseClass()
{
    CInvOpenBehavior::GetStaticTypeInfo();
}
} // namespace Tarvo
