/*
 * Finds the members of named groups among an object's children, then collects, fires or tests
 * them. The membership rule is walked twice: CollectInto goes through the object interface and can
 * filter by class, while CGroupMembers works on CHierarchyObject and serves firing and checking.
 * Both must keep the same members in the same order, so a change to the rule belongs in both. The
 * CHierarchyObject operations at the end first look up the anchor field of the class and then use
 * the same walks.
 */
#include "scene/PropertyGroups.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiClass.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"

#include <array>
#include <vector>

namespace Tarvo
{
const char* const kEventsPrefix = "Events";

namespace
{
// The child's name is the anchor's name, "_" and anything.
bool IsNumberedMember(const std::string& childName, const std::string& anchor)
{
    // The size test comes first and keeps the index in range. For the anchor "OnClick", the names
    // "OnClick_2" and "OnClick_" belong; "OnClick" and "OnClicked" do not.
    return childName.size() > anchor.size() && childName[anchor.size()] == '_' &&
           childName.compare(0, anchor.size(), anchor) == 0;
}

void CollectInto(CHierarchyObjectCollection& out, const IHierarchyObject& object, const std::string& name,
                 const CClassTypeInfo* type)
{
    // Without a type every child that exists passes; with one, the child's class must be that type
    // or derive from it.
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
    const int count = object.GetChildCount();
    for (int i = 0; i < count; ++i)
    {
        // The child named like the anchor is not added itself, as its name lacks the "_"; it only
        // contributes its children above.
        std::shared_ptr<IHierarchyObject> child = object.GetChild(i);
        if (child && IsNumberedMember(child->GetName(), name) && passes(child))
            out.Add(std::move(child));
    }
}

// The members of one group of a scene object, taken before any of them is
// fired or evaluated (what they do cannot change the walk), kept in place for
// the usual small groups.
class CGroupMembers
{
public:
    // The qualified FindChildByName call bypasses overrides in derived classes, so the lookup is
    // the base one. The static_cast relies on each child being a CHierarchyObject, which is the
    // element type of the child list.
    CGroupMembers(const CHierarchyObject& object, const std::string& name)
    {
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object.GetChildren();
        // The first child named exactly like the anchor; the index of child
        // names answers at once when there is none.
        if (const std::shared_ptr<IHierarchyObject> named = object.CHierarchyObject::FindChildByName(name))
            for (const std::shared_ptr<CHierarchyObject>& member :
                 static_cast<const CHierarchyObject&>(*named).GetChildren())
                Add(member);
        // Second on purpose: members of the anchor child come before the numbered ones, and
        // callers fire and evaluate in this order.
        for (const std::shared_ptr<CHierarchyObject>& child : children)
            if (IsNumberedMember(child->GetName(), name))
                Add(child);
    }
    size_t Size() const { return m_count; }
    // The index must be below Size(); nothing checks it. The first 16 members sit in the array, so
    // index 16 reads m_more[0]. The plain pointer stays valid as long as this group lives.
    CHierarchyObject* operator[](size_t index) const
    {
        return index < kInline ? m_inline[index].get() : m_more[index - kInline].get();
    }

private:
    static constexpr size_t kInline = 16;

    void Add(const std::shared_ptr<CHierarchyObject>& child)
    {
        if (m_count < kInline)
            m_inline[m_count] = child;
        else
            m_more.push_back(child);
        ++m_count;
    }

    std::array<std::shared_ptr<CHierarchyObject>, kInline> m_inline;
    std::vector<std::shared_ptr<CHierarchyObject>> m_more;
    size_t m_count = 0;
};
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
    // Only the field's name is used, without its prefix; whether the object's class declares the
    // field is not checked here.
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

std::shared_ptr<CClassField> AddActionGroupField(const std::shared_ptr<CClassTypeInfo>& type,
                                                 const std::string& prefix, const std::string& name)
{
    const std::shared_ptr<CClassField> field = type->AddField(CreateTriggerField(prefix, name));
    ApplyFieldFlags(field, kFieldDropDown);
    // Groups fired by name sit in the editor's group of their prefix, as the
    // event lists of widgets do.
    if (!prefix.empty())
        SetFieldGroup(field, prefix);
    return SetFieldListProvider(field, &ListActionClasses);
}

bool FireActionGroup(CHierarchyObject& object, const std::string& name)
{
    // The group shares ownership of its members, so an action that removes another one from the
    // tree neither destroys it during the walk nor keeps it from being fired.
    const CGroupMembers group(object, name);
    bool fired = false;
    // FireAction stands left of the ||, so it runs for each action. With the operands swapped, the
    // first success would keep the later actions from firing. Members that are no actions are
    // skipped.
    for (size_t i = 0; i < group.Size(); ++i)
        if (CActionLogic* const action = group[i]->AsActionLogic())
            fired = action->FireAction() || fired;
    return fired;
}

bool CheckConditionGroup(CHierarchyObject& object, const std::string& name, bool all)
{
    const CGroupMembers group(object, name);
    for (size_t i = 0; i < group.Size(); ++i)
    {
        // Members that are no conditions are not evaluated, yet they count in Size(), which is why
        // a group holding only such members differs from an empty one at the end.
        CCondition* const condition = group[i]->AsCondition();
        if (!condition)
            continue;
        // With all clear, the answers false, true stop at the second and give true; false, false
        // run to the end, where the result is all, hence false. With all set, reaching the end
        // means that none failed.
        const bool holds = condition->Evaluate();
        if (all && !holds)
            return false;
        if (!all && holds)
            return true;
    }
    // An empty group holds; a group without conditions gives all.
    return group.Size() == 0 || all;
}

bool IsGamePlayGroup(CHierarchyObject& object, const std::string& name)
{
    const CGroupMembers group(object, name);
    // Conditions are only asked for their kind, not evaluated, and the first yes ends the search.
    for (size_t i = 0; i < group.Size(); ++i)
        if (CCondition* const condition = group[i]->AsCondition(); condition && condition->IsGamePlayCondition())
            return true;
    return false;
}

// ---- The group operations of scene objects

bool CHierarchyObject::FireActionsOfProperty(const std::string& name)
{
    // Without a declared event anchor nothing is fired, even if children with fitting names exist.
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(name, kEventsPrefix);
    return field && FireActionGroup(*this, field->GetName());
}

bool CHierarchyObject::CheckConditionsOfProperty(const std::string& name, bool all)
{
    // Here a missing anchor gives the opposite answer: a class that declares no such condition
    // group passes the check.
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(name, "");
    return !field || CheckConditionGroup(*this, field->GetName(), all);
}
} // namespace Tarvo
