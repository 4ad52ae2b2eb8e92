#include "scene/PropertyGroups.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiClass.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
const char* const kEventsPrefix = "Events";

namespace
{
void CollectInto(CHierarchyObjectCollection& out, const IHierarchyObject& object, const std::string& name,
                 const CClassTypeInfo* type)
{
    auto passes = [type](const std::shared_ptr<IHierarchyObject>& child) {
        return child && (!type || child->GetClassTypeInfo()->IsKindOf(*type));
    };
    if (const std::shared_ptr<IHierarchyObject> named = object.FindChildByName(name))
    {
        const int count = named->GetChildCount();
        for (int i = 0; i < count; ++i)
        {
            std::shared_ptr<IHierarchyObject> child = named->GetChild(i);
            if (passes(child))
                out.Add(std::move(child));
        }
    }
    const std::string prefix = name + "_";
    const int count = object.GetChildCount();
    for (int i = 0; i < count; ++i)
    {
        std::shared_ptr<IHierarchyObject> child = object.GetChild(i);
        if (child && child->GetName().compare(0, prefix.size(), prefix) == 0 && passes(child))
            out.Add(std::move(child));
    }
}
} // namespace

std::shared_ptr<IHierarchyObjectCollection> CollectGroupChildren(const std::shared_ptr<IHierarchyObject>& object,
                                                                 const std::shared_ptr<CClassField>& field)
{
    return CollectGroupChildrenOfType(object, field, nullptr);
}

std::shared_ptr<IHierarchyObjectCollection> CollectGroupChildrenOfType(
    const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<CClassField>& field,
    const std::shared_ptr<CClassTypeInfo>& type)
{
    auto collection = std::make_shared<CHierarchyObjectCollection>();
    if (object && field)
        CollectInto(*collection, *object, field->GetName(), type.get());
    return collection;
}

namespace
{
std::shared_ptr<CDropDownList> ListClassesFrom(const std::string& className)
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, className);
    return list;
}
} // namespace

std::shared_ptr<CDropDownList> ListConditionClasses()
{
    return ListClassesFrom("CCondition");
}

std::shared_ptr<CDropDownList> ListActionClasses()
{
    return ListClassesFrom("CActionLogic");
}

// ---- The group operations of scene objects

bool CHierarchyObject::FireActionsOfProperty(const std::string& name)
{
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(name, kEventsPrefix);
    if (!field)
        return false;
    const std::shared_ptr<IHierarchyObjectCollection> group = CollectGroupChildren(GetSharedSelf(), field);
    bool fired = false;
    for (int i = 0; i < group->GetCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> entry = group->GetObject(i);
        if (auto* action = dynamic_cast<CActionLogic*>(entry.get()))
            fired = action->FireAction() || fired;
    }
    return fired;
}

bool CHierarchyObject::CheckConditionsOfProperty(const std::string& name, bool all)
{
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(name, "");
    if (!field)
        return true;
    const std::shared_ptr<IHierarchyObjectCollection> group = CollectGroupChildren(GetSharedSelf(), field);
    if (group->GetCount() == 0)
        return true;
    for (int i = 0; i < group->GetCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> entry = group->GetObject(i);
        auto* condition = dynamic_cast<CCondition*>(entry.get());
        if (!condition)
            continue;
        const bool holds = condition->Evaluate();
        if (all && !holds)
            return false;
        if (!all && holds)
            return true;
    }
    return all;
}
} // namespace Tarvo
