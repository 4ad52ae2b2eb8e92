// The build pass of a scene document: what a built (shipped) scene does not
// need is removed or flattened before the scene is saved in its compiled form.
#include "scene/HierarchyBuild.h"
#include "scene/Hierarchy.h"

#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/BuildServices.h"
#include "scene/HierarchyInternal.h"
#include "scene/HierarchyRoot.h"
#include "values/ValueText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using HierarchyInternal::kSourceFile;

// Process-wide totals of every build pass: removed objects and gathered objects.
int32_t s_removedTotal = 0;
int32_t s_gatheredTotal = 0;

using ObjectList = std::vector<std::weak_ptr<CHierarchyObject>>;

// The object of the handle while it still lives in the document (a destroyed
// object loses its document even while something still holds it).
std::shared_ptr<CHierarchyObject> Live(const std::weak_ptr<CHierarchyObject>& handle,
                                       const IHierarchy* document)
{
    std::shared_ptr<CHierarchyObject> object = handle.lock();
    if (!object || object->GetHierarchy().get() != document)
        return nullptr;
    return object;
}

// A marked object whose class is exactly CGroup.
bool IsMarkedGroup(const CHierarchyObject& object, const std::shared_ptr<CClassTypeInfo>& group)
{
    return group && object.IsMarked() && object.IsExactlyOfType(group);
}

// The parent has a property of kind 1 (the anchor of a group) named exactly name.
bool HasGroupProperty(IHierarchyObject& parent, const std::string& name)
{
    const int count = parent.GetPropertyCount();
    for (int i = 0; i < count; ++i)
    {
        if (parent.GetPropertyFlags(i) != 1)
            continue;
        const std::shared_ptr<IProperty> property = parent.GetProperty(i);
        if (property && property->GetName() == name)
            return true;
    }
    return false;
}

bool IsReferencedGroup(const CHierarchyObject& node)
{
    const std::shared_ptr<IHierarchyObject> parent = node.GetParent();
    return parent && HasGroupProperty(*parent, node.GetName());
}

// Moves the members of a referenced group under the group's parent, each named
// "<group>_<member>". Stops at the first member that cannot move (the parent
// has a child of its name, or the move is refused): that member keeps its own
// name and stays with the rest in the group. True when the group was emptied.
bool FlattenGroup(CHierarchyObject& node, const std::shared_ptr<IHierarchyObject>& parent)
{
    const std::string prefix = node.GetName() + "_";
    while (node.GetChildCount() > 0)
    {
        const std::shared_ptr<CHierarchyObject> child = node.GetChildObject(0);
        const std::string ownName = child->GetName();
        child->Rename(prefix + ownName); // a sibling inside the group may hold the name: kept as it is
        const std::string movedName = child->GetName();
        const bool clash = parent->FindChildByName(movedName) != nullptr;
        // The move is tried even on a clash: the move's own line names the
        // parent and the name it already holds.
        const bool moved = child->MoveTo(parent, false);
        if (clash || !moved || node.GetChildObject(0) == child)
        {
            if (child->GetName() != ownName)
                child->Rename(ownName);
            LogWarning(kSourceFile, __LINE__, "Tarvo::CHierarchy::BuildHierarchy", 1,
                     "Build: group %s keeps %d member(s): %s cannot move out of it, %s",
                     node.GetFullName().c_str(), node.GetChildCount(), ownName.c_str(),
                     clash ? ("its parent already has a child named " + movedName).c_str()
                           : "the move failed");
            return false;
        }
    }
    return true;
}

struct SBuildCounts
{
    int panels = 0;
    int emptyPanels = 0;
    int actions = 0;
    int conditions = 0;
    int keys = 0;
    int panelDerived = 0;
};

SBuildCounts CountObjects(const ObjectList& objects, const IHierarchy* document)
{
    const std::shared_ptr<CClassTypeInfo> panel = FindType("CPanel");
    const std::shared_ptr<CClassTypeInfo> condition = FindType("CCondition");
    const std::shared_ptr<CClassTypeInfo> key = FindType("CKey");
    const std::shared_ptr<CClassTypeInfo>& action = CActionLogic::GetStaticTypeInfo();
    SBuildCounts counts;
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
    {
        const std::shared_ptr<CHierarchyObject> object = Live(handle, document);
        if (!object)
            continue;
        if (panel && object->IsExactlyOfType(panel))
        {
            ++counts.panels;
            // The panel's texture name is its "Texture Name" field.
            const std::shared_ptr<IProperty> texture = object->FindProperty("Texture Name", "");
            if (!texture || texture->GetValueAsString().empty())
                ++counts.emptyPanels;
        }
        else if (object->IsKindOf(action))
            ++counts.actions;
        else if (condition && object->IsKindOf(condition))
            ++counts.conditions;
        else if (key && object->IsKindOf(key))
            ++counts.keys;
        if (panel && object->IsKindOf(panel))
            ++counts.panelDerived;
    }
    return counts;
}
} // namespace

namespace
{
void RunBuildPass(CHierarchy& document, const std::shared_ptr<IStreamWriter>& report, bool reduceTracks);
} // namespace

void CHierarchy::GetBuildTotals(int& removed, int& gathered)
{
    removed = s_removedTotal;
    gathered = s_gatheredTotal;
}

void CHierarchy::BuildHierarchy(const std::shared_ptr<IStreamWriter>& report)
{
    RunBuildPass(*this, report, true);
}

void BuildHierarchyKeepingTracks(CHierarchy& document, const std::shared_ptr<IStreamWriter>& report)
{
    RunBuildPass(document, report, false);
}

namespace
{
void RunBuildPass(CHierarchy& document, const std::shared_ptr<IStreamWriter>& report, bool reduceTracks)
{
    const IHierarchy* const self = &document;
    // 1. Every object of the tree, in pre-order, held weakly.
    ObjectList objects;
    for (CHierarchyIterator walk(document.GetRootObject()); walk.Current(); walk.Advance())
        objects.push_back(walk.Current());
    const int32_t gathered = static_cast<int32_t>(objects.size());

    const std::shared_ptr<CClassTypeInfo> group = FindType("CGroup");
    auto destroy = [&document](const std::shared_ptr<CHierarchyObject>& object)
    { document.DestroyObject(object->GetGUID()); };

    // 2. Marked groups that are empty or that no anchor of their parent names.
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
    {
        const std::shared_ptr<CHierarchyObject> node = Live(handle, self);
        if (!node || !IsMarkedGroup(*node, group))
            continue;
        if (node->GetChildCount() == 0)
        {
            destroy(node);
            continue;
        }
        if (node->GetParent() && !IsReferencedGroup(*node))
            destroy(node);
    }

    // 3. Delay and group actions without children.
    const std::shared_ptr<CClassTypeInfo> delayAction = FindType("CDelayAction");
    const std::shared_ptr<CClassTypeInfo> groupAction = FindType("CGroupAction");
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
    {
        const std::shared_ptr<CHierarchyObject> object = Live(handle, self);
        if (!object || object->GetChildCount() != 0)
            continue;
        if ((delayAction && object->IsExactlyOfType(delayAction)) ||
            (groupAction && object->IsExactlyOfType(groupAction)))
            destroy(object);
    }

    // 4. The referenced groups become prefixed children of their parent.
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
    {
        const std::shared_ptr<CHierarchyObject> node = Live(handle, self);
        if (!node || !IsMarkedGroup(*node, group) || !IsReferencedGroup(*node))
            continue;
        const std::shared_ptr<IHierarchyObject> parent = node->GetParent();
        if (FlattenGroup(*node, parent))
            destroy(node);
    }

    // 5. Tracks lose their redundant keys; a track left with nothing goes.
    if (const std::shared_ptr<CClassTypeInfo> track = reduceTracks ? FindType("CTrack") : nullptr)
        for (const std::weak_ptr<CHierarchyObject>& handle : objects)
        {
            const std::shared_ptr<CHierarchyObject> object = Live(handle, self);
            if (!object || !object->IsKindOf(track))
                continue;
            auto* compactable = dynamic_cast<IBuildCompactable*>(object.get());
            if (compactable && compactable->Compact())
                destroy(object);
        }

    // 6. The lip-sync comment actions prepare their data.
    const std::shared_ptr<CClassTypeInfo> majorComment = FindType("CInvokeLipsyncMajorCommentAction");
    const std::shared_ptr<CClassTypeInfo> comment = FindType("CInvokeLipsyncCommentAction");
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
    {
        const std::shared_ptr<CHierarchyObject> object = Live(handle, self);
        if (!object)
            continue;
        const bool isComment =
            (majorComment && object->IsKindOf(majorComment)) || (comment && object->IsKindOf(comment));
        if (!isComment)
            continue;
        if (auto* preparer = dynamic_cast<IBuildLipsyncPreparer*>(object.get()))
            preparer->PrepareLipsync();
    }

    // 7. The statistics line, with the running totals of the process.
    int32_t left = 0;
    for (const std::weak_ptr<CHierarchyObject>& handle : objects)
        if (Live(handle, self))
            ++left;
    const int32_t removed = gathered - left;
    s_removedTotal += removed;
    s_gatheredTotal += gathered;
    // A document without a root (finalized) gathers nothing: no division by 0.
    const int32_t percent =
        s_gatheredTotal > 0 ? static_cast<int32_t>(int64_t(s_removedTotal) * 100 / s_gatheredTotal) : 0;
    const std::string statistics = Util::Format(" Removed objects: %d form %d, [TOTAL: %d from %d, %d%%]",
                                                removed, left, s_removedTotal, s_gatheredTotal, percent);
    LogInfo(kSourceFile, __LINE__, "Tarvo::CHierarchy::BuildHierarchy", 1, "%s", statistics.c_str());

    // 8. The HTML summary.
    if (!report)
        return;
    const SBuildCounts counts = CountObjects(objects, self);
    report->WriteText("<font size=\"4\">Objects: " + IntToString(left) + statistics + "</font>");
    report->WriteText("<ul><li>Panels: " + IntToString(counts.panels) +
                      "( empty: " + IntToString(counts.emptyPanels) + ")</li>");
    report->WriteText("<li>Derived from panel: " + IntToString(counts.panelDerived - counts.panels) +
                      "</li>");
    report->WriteText("<li>Actions: " + IntToString(counts.actions) + "</li>");
    report->WriteText("<li>Conditions: " + IntToString(counts.conditions) + "</li>");
    report->WriteText("<li>Keys: " + IntToString(counts.keys) + "</li></ul></br>");
}
} // namespace
} // namespace Tarvo
