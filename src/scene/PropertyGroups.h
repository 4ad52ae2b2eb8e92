#pragma once
// Groups of actions and conditions. A class declares a group as an anchor
// field: an event anchor ("OnClick", "OnBlockRotated", ...) under the key
// prefix "Events", a condition anchor ("Conditions", "Activate Conditions",
// ...) without prefix. The members of an object's group are found by name:
// the children of its child named like the anchor, then its direct children
// whose names begin with the anchor's name and "_", in child order. Nothing
// is cached; every call collects again.
#include <memory>
#include <string>

namespace Tarvo
{
class CClassField;
class CClassTypeInfo;
class CDropDownList;
class CHierarchyObject;
class IHierarchyObject;
class IHierarchyObjectCollection;

// The key prefix of event anchors.
extern const char* const kEventsPrefix;

// Never empty: an empty collection when the object or the field is missing.
std::shared_ptr<IHierarchyObjectCollection> CollectGroupChildren(const std::shared_ptr<IHierarchyObject>& object,
                                                                 const std::shared_ptr<CClassField>& field);
// The same, keeping only objects of the class or a class derived from it (every
// object when the class is empty).
std::shared_ptr<IHierarchyObjectCollection> CollectGroupChildrenOfType(
    const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<CClassField>& field,
    const std::shared_ptr<CClassTypeInfo>& type);

// The walks over the group named name of a scene object, without a field
// lookup (the caller knows the class declares the anchor). The members are
// taken first, so what firing or evaluating them does cannot change the walk.
// Fires every action of the group in group order; true when one fired.
bool FireActionGroup(CHierarchyObject& object, const std::string& name);
// With all set, false at the first condition that fails; otherwise true at
// the first that holds (the later ones are not evaluated). An empty group
// holds; a group without conditions gives all.
bool CheckConditionGroup(CHierarchyObject& object, const std::string& name, bool all);
// True when a condition of the group answers IsGamePlayCondition true.
bool IsGamePlayGroup(CHierarchyObject& object, const std::string& name);

// Declares an anchor of actions: a member-list field under the prefix
// ("Events" for groups fired by name, empty for groups collected directly)
// whose editor list offers the action classes. A prefix is also the field's
// editor group.
std::shared_ptr<CClassField> AddActionGroupField(const std::shared_ptr<CClassTypeInfo>& type,
                                                 const std::string& prefix, const std::string& name);

// Drop-down lists for anchor fields: "..." followed by "CCondition" (or
// "CActionLogic") and every class derived from it.
std::shared_ptr<CDropDownList> ListConditionClasses();
std::shared_ptr<CDropDownList> ListActionClasses();
} // namespace Tarvo
