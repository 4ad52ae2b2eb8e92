// Editing operations of a scene document: copies of subtrees (through the XML
// form or the in-memory record), objects made from the project's templates,
// moves within a document and into another one, and class changes.
#include "scene/Hierarchy.h"

#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "reflection/Variant.h"
#include "scene/HierarchyInternal.h"
#include "scene/HierarchyRoot.h"
#include "scene/PropertyGroups.h"
#include "values/MathTypes.h"

namespace Tarvo
{
namespace
{
using HierarchyInternal::kSourceFile;
const char* const kClonedSuffix = "_cloned";

using HierarchyInternal::AsObject;

std::shared_ptr<CHierarchy> DocumentOf(const CHierarchyObject& object)
{
    return std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
}

bool IsOf(const CHierarchyObject& object, const CHierarchy& hierarchy)
{
    const std::shared_ptr<IHierarchy> owner = object.GetHierarchy();
    return owner && owner.get() == static_cast<const IHierarchy*>(&hierarchy);
}

// A copy under the source object's own parent is saved under the source's name
// with "_cloned"; the source takes its own name back when the copy is saved.
class CClonedName
{
public:
    CClonedName(const std::shared_ptr<CHierarchyObject>& source, const std::shared_ptr<CHierarchyObject>& parent)
    {
        if (source->GetParentObject() != parent)
            return;
        m_name = source->GetName();
        if (source->Rename(m_name + kClonedSuffix))
            m_source = source;
    }
    ~CClonedName() { Restore(); }
    CClonedName(const CClonedName&) = delete;
    CClonedName& operator=(const CClonedName&) = delete;

    void Restore()
    {
        if (!m_source)
            return;
        // The name was the source's own a moment ago: no sibling has it.
        if (!m_source->Rename(m_name))
            m_source->SetName(m_name);
        m_source.reset();
    }

private:
    std::shared_ptr<CHierarchyObject> m_source;
    std::string m_name;
};

// The copy a clone's load made: its one top object, which enters the location
// when the hierarchy that made it is in one. Any other outcome (no top object,
// several) destroys whatever the load made and gives empty: objects that no
// caller knows of would otherwise stay in the scene and go into its saves.
std::shared_ptr<IHierarchyObject> TakeCopy(CHierarchy& hierarchy, const std::string& sourceName, bool loaded,
                                           const std::vector<std::shared_ptr<CHierarchyObject>>& made)
{
    if (loaded && made.size() == 1 && made[0] && IsOf(*made[0], hierarchy))
    {
        const std::shared_ptr<CHierarchyObject>& copy = made[0];
        if (hierarchy.IsInLocation())
        {
            std::vector<std::shared_ptr<CHierarchyObject>> subtree;
            copy->CollectSubtree(subtree);
            for (const std::shared_ptr<CHierarchyObject>& object : subtree)
                object->EnterLocation();
        }
        return copy;
    }
    if (!made.empty())
        TARVO_LOG_ERROR(1, "Failed to clone %s: its copy made %zu objects at the top; they are removed",
                        sourceName.c_str(), made.size());
    for (const std::shared_ptr<CHierarchyObject>& object : made)
        if (object && IsOf(*object, hierarchy))
            hierarchy.DestroyObject(std::static_pointer_cast<IHierarchyObject>(object));
    return nullptr;
}

// Gives the target property the source property's current value: plain
// fields through a copy of the value, list fields element by element.
void CopyPropertyValue(IProperty& from, IProperty& to)
{
    if (from.IsListField())
    {
        const int count = from.GetElementCount();
        if (count < 0 || !to.ResizeElements(unsigned(count)))
            return;
        std::string text;
        for (int i = 0; i < count; ++i)
            if (from.GetElementValue(unsigned(i), text))
                to.SetElementValue(unsigned(i), text);
        return;
    }
    if (const std::shared_ptr<IVariant> value = from.GetVariant())
        to.SetVariant(*value);
}

// How a move request is answered before anything changes.
enum class EMoveCheck
{
    Refuse,
    Stay, // the new parent is the current one: nothing to do
    Go,
};

// The rules both kinds of move share; logs the reason of a refusal.
EMoveCheck CheckMove(const CHierarchy& source, const std::shared_ptr<CHierarchyObject>& moving,
                     const std::shared_ptr<CHierarchyObject>& target)
{
    if (!IsOf(*moving, source))
    {
        TARVO_LOG_ERROR(1, "Can't move %s: it is not an object of hierarchy %s", moving->GetName().c_str(),
                        source.GetName().c_str());
        return EMoveCheck::Refuse;
    }
    const std::shared_ptr<CHierarchyObject> parent = moving->GetParentObject();
    if (!parent)
    {
        TARVO_LOG_ERROR(1, "Can't move the root object %s", moving->GetName().c_str());
        return EMoveCheck::Refuse;
    }
    const std::shared_ptr<CHierarchy> destination = DocumentOf(*target);
    if (!destination || !destination->IsAlive())
    {
        TARVO_LOG_ERROR(1, "Can't move %s under %s: it is not an object of a live hierarchy",
                        moving->GetName().c_str(), target->GetName().c_str());
        return EMoveCheck::Refuse;
    }
    if (target == moving || target->IsDescendantOf(moving))
    {
        TARVO_LOG_ERROR(1, "Can't move %s under itself or one of its descendants", moving->GetName().c_str());
        return EMoveCheck::Refuse;
    }
    // Already there: the request is met. Refusing it for the object's own
    // name would report a failure to callers that only make sure of a place.
    if (target == parent)
        return EMoveCheck::Stay;
    if (target->GetDepth() + 1 + moving->GetSubtreeHeight() > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Can't move %s: the scene tree would be deeper than %d levels",
                        moving->GetName().c_str(), kMaxHierarchyDepth);
        return EMoveCheck::Refuse;
    }
    if (target->FindChildByName(moving->GetName()))
    {
        LogError(kSourceFile, __LINE__, "Tarvo::CHierarchy::MoveObject", 1, "Object '%s' already have child named '%s'",
                 target->GetName().c_str(), moving->GetName().c_str());
        return EMoveCheck::Refuse;
    }
    return EMoveCheck::Go;
}
} // namespace

// ---- Moves between hierarchies: the object's side

void CHierarchyObject::SetHierarchy(const std::shared_ptr<IHierarchy>& hierarchy)
{
    m_hierarchy = hierarchy;
}

// ---- Templates

std::shared_ptr<IHierarchyObject> CHierarchy::CreateFromTemplate(const std::string& name,
                                                                 const std::string& templateName,
                                                                 const std::shared_ptr<IHierarchyObject>& parent,
                                                                 int contentKind)
{
    static const char* const function = "Tarvo::CHierarchy::CreateFromTemplate";
    if (!parent)
    {
        LogError(kSourceFile, __LINE__, function, 1, "No parent in CreateFromTemplate!");
        return nullptr;
    }
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (!project)
    {
        LogError(kSourceFile, __LINE__, function, 1, "No Project in CreateFromTemplate!");
        return nullptr;
    }
    const int kind = contentKind == 5 ? project->GetCurrentContentType() : contentKind;
    const std::shared_ptr<IHierarchyObject> found = project->FindTemplate(templateName, kind);
    if (!found)
    {
        LogError(kSourceFile, __LINE__, function, 1, "Unable to find template %s!", templateName.c_str());
        return nullptr;
    }
    const std::shared_ptr<IHierarchyObject> copy = CloneObject(found, parent);
    if (!copy)
    {
        LogError(kSourceFile, __LINE__, function, 1, "Failed to clone template %s!", templateName.c_str());
        return nullptr;
    }
    // A sibling with the name leaves the copy the name its load gave it.
    copy->Rename(name);
    return copy;
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateFromTemplate(const std::string& name,
                                                                 const std::string& templateName,
                                                                 const std::shared_ptr<IHierarchyObject>& parent)
{
    return CreateFromTemplate(name, templateName, parent, 5);
}

// ---- Copies

std::shared_ptr<IHierarchyObject> CHierarchy::CloneObject(const std::shared_ptr<IHierarchyObject>& object,
                                                          const std::shared_ptr<IHierarchyObject>& parent)
{
    SLoadOptions options;
    return CloneObject(object, parent, options);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CloneObject(const std::shared_ptr<IHierarchyObject>& object,
                                                          const std::shared_ptr<IHierarchyObject>& parent,
                                                          SLoadOptions& options)
{
    if (!object || !parent)
        return nullptr;
    Profiler::Scope sample("CloneObject");
    const std::shared_ptr<CHierarchyObject> source = AsObject(object);
    const std::shared_ptr<CHierarchyObject> target = AsObject(parent);
    const std::shared_ptr<CHierarchy> sourceDocument = source ? DocumentOf(*source) : nullptr;
    const std::shared_ptr<CHierarchy> targetDocument = target ? DocumentOf(*target) : nullptr;
    if (!sourceDocument || !targetDocument)
    {
        TARVO_LOG_ERROR(1, "Can't clone %s under %s: both must be objects of a hierarchy",
                        object->GetName().c_str(), parent->GetName().c_str());
        return nullptr;
    }
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    bool saved = false;
    {
        CClonedName naming(source, target);
        saved = node && sourceDocument->SaveToNode(node, source, true);
    }
    if (!saved)
        return nullptr;
    std::vector<std::shared_ptr<CHierarchyObject>> made;
    SLoadOptions load;
    load.wanted = options.wanted;
    load.made = &made;
    const bool loaded = targetDocument->LoadFromNode(node, target, &load);
    options.replacer = load.replacer;
    return TakeCopy(*targetDocument, source->GetName(), loaded, made);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CloneObjectDeep(const std::shared_ptr<IHierarchyObject>& object,
                                                              const std::shared_ptr<IHierarchyObject>& parent)
{
    SLoadOptions options;
    return CloneObjectDeep(object, parent, options);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CloneObjectDeep(const std::shared_ptr<IHierarchyObject>& object,
                                                              const std::shared_ptr<IHierarchyObject>& parent,
                                                              SLoadOptions& options)
{
    if (!object || !parent)
        return nullptr;
    Profiler::Scope sample("CloneObjectDeep");
    const std::shared_ptr<CHierarchyObject> source = AsObject(object);
    const std::shared_ptr<CHierarchyObject> target = AsObject(parent);
    if (!source || !target)
        return nullptr;
    std::vector<uint8_t> bytes;
    bool saved = false;
    {
        CClonedName naming(source, target);
        saved = SaveGuidTable(bytes, source);
    }
    if (!saved)
        return nullptr;
    std::vector<std::shared_ptr<CHierarchyObject>> made;
    SLoadOptions load;
    load.wanted = options.wanted;
    load.made = &made;
    const bool loaded =
        LoadObjectsFromMemory(std::make_shared<CMemoryStreamReader>(&bytes, "clone"), target, &load);
    options.replacer = load.replacer;
    return TakeCopy(*this, source->GetName(), loaded, made);
}

// ---- Moves

bool CHierarchy::MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                            const std::shared_ptr<IHierarchyObject>& newParent, bool keepGlobalPosition)
{
    if (!object || !newParent)
        return false;
    const std::shared_ptr<CHierarchyObject> moving = AsObject(object);
    const std::shared_ptr<CHierarchyObject> target = AsObject(newParent);
    if (!moving || !target)
    {
        TARVO_LOG_ERROR(1, "Can't move %s under %s: both must be scene objects", object->GetName().c_str(),
                        newParent->GetName().c_str());
        return false;
    }
    vec2 place;
    const bool keep = keepGlobalPosition && moving->QueryGlobalPosition(place);
    const bool moved = moving->GetHierarchy() != target->GetHierarchy() ? MoveObjectToHierarchy(moving, target)
                                                                        : MoveObjectInHierarchy(moving, target);
    if (moved && keep)
        moving->PlaceAtGlobalPosition(place);
    return moved;
}

bool CHierarchy::MoveObjectInHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                                       const std::shared_ptr<IHierarchyObject>& newParent)
{
    ScopedLock lock(GetGlobalLock());
    const std::shared_ptr<CHierarchyObject> moving = AsObject(object);
    const std::shared_ptr<CHierarchyObject> target = AsObject(newParent);
    if (!moving || !target)
    {
        TARVO_LOG_ERROR(1, "Failed to move object! Object or new parent is empty!");
        return false;
    }
    if (!IsOf(*target, *this))
    {
        TARVO_LOG_ERROR(1, "Can't move %s within hierarchy %s: %s belongs to another one",
                        moving->GetName().c_str(), m_name.c_str(), target->GetName().c_str());
        return false;
    }
    switch (CheckMove(*this, moving, target))
    {
    case EMoveCheck::Refuse:
        return false;
    case EMoveCheck::Stay:
        return true;
    case EMoveCheck::Go:
        break;
    }
    DetachObject(moving->GetParentObject(), moving);
    DoAddChild(target, moving);
    DoCallOnParentMoved(moving);
    moving->InvalidateTransform();
    m_fastForwardListCurrent = false;
    return true;
}

bool CHierarchy::MoveObjectToHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                                       const std::shared_ptr<IHierarchyObject>& newParent)
{
    Profiler::Scope sample("MoveObjectToHierarchy");
    ScopedLock lock(GetGlobalLock());
    const std::shared_ptr<CHierarchyObject> moving = AsObject(object);
    const std::shared_ptr<CHierarchyObject> target = AsObject(newParent);
    if (!moving || !target)
    {
        LogError(kSourceFile, __LINE__, "Tarvo::CHierarchy::MoveObjectToHierarchy", 3,
                 "Failed to move object! Object or new parent is empty!");
        return false;
    }
    if (IsOf(*target, *this))
        return MoveObjectInHierarchy(moving, target);
    if (CheckMove(*this, moving, target) != EMoveCheck::Go)
        return false;
    const std::shared_ptr<IHierarchy> destinationLink = target->GetHierarchy();
    const std::shared_ptr<CHierarchy> destination = std::static_pointer_cast<CHierarchy>(destinationLink);

    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    {
        Profiler::Scope step("Get objects to move");
        moving->CollectSubtree(objects);
    }
    {
        Profiler::Scope step("Remove from old parent");
        DetachObject(moving->GetParentObject(), moving);
        // An open dialog that leaves the document leaves its dialog stack.
        for (const std::shared_ptr<CHierarchyObject>& each : objects)
            if (!m_dialogs.empty())
                RemoveDialog(each);
    }
    for (const std::shared_ptr<CHierarchyObject>& each : objects)
        each->SetHierarchy(destinationLink);
    {
        Profiler::Scope step("Add as child");
        destination->DoAddChild(target, moving);
    }
    {
        Profiler::Scope step("DoCallOnParentMoved");
        destination->DoCallOnParentMoved(moving);
        moving->InvalidateTransform();
    }
    {
        Profiler::Scope step("Call Res Events");
        if (m_resourcesLoaded != destination->m_resourcesLoaded)
        {
            if (m_resourcesLoaded)
                for (const std::shared_ptr<CHierarchyObject>& each : objects)
                    each->UnloadResources();
            else
            {
                // As the document's own load: every object's resources, then
                // every object's hook.
                for (const std::shared_ptr<CHierarchyObject>& each : objects)
                    each->LoadResources();
                for (const std::shared_ptr<CHierarchyObject>& each : objects)
                    each->OnLoadResources();
            }
        }
    }
    // Both trees changed: both gathered fast-forward lists are stale.
    m_fastForwardListCurrent = false;
    destination->m_fastForwardListCurrent = false;
    return true;
}

void CHierarchy::DoCallOnParentMoved(const std::shared_ptr<CHierarchyObject>& moved)
{
    if (!moved)
        return;
    // Strong pointers first: the hooks may change the tree.
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    moved->CollectSubtree(subtree);
    for (size_t i = 1; i < subtree.size(); ++i)
        subtree[i]->OnParentMoved();
}

// ---- Class changes

std::shared_ptr<IHierarchyObject> CHierarchy::ChangeObjectClass(const std::shared_ptr<IHierarchyObject>& object,
                                                                const std::string& className)
{
    const std::shared_ptr<CHierarchyObject> old = AsObject(object);
    if (!old)
        return object;
    if (!IsOf(*old, *this))
    {
        TARVO_LOG_ERROR(1, "Can't change the class of %s: it is not an object of hierarchy %s",
                        old->GetName().c_str(), m_name.c_str());
        return object;
    }
    if (old->GetClassName() == className)
        return object;
    ScopedLock lock(GetGlobalLock());
    const std::shared_ptr<CHierarchyObject> parent = old->GetParentObject();
    const bool isRoot = !parent;
    if (isRoot)
    {
        // A parentless object is the root: only another root class can take its
        // place (any other class would leave the document without a root).
        const std::shared_ptr<CClassTypeInfo> type = FindType(className);
        if (type && !type->IsKindOf(*CHierarchyRoot::GetStaticTypeInfo()))
        {
            TARVO_LOG_ERROR(1, "Can't change the class of the root %s to %s: it is no root class",
                            old->GetName().c_str(), className.c_str());
            return object;
        }
    }
    int index = 0;
    int count = 0;
    if (parent)
    {
        count = parent->GetChildCount();
        index = parent->GetChildIndex(old);
    }
    const std::string name = old->GetName();
    // A new root takes the place of the old one only when that has left it.
    if (isRoot)
        DetachObject(nullptr, old);
    const std::shared_ptr<CHierarchyObject> made = DoCreateObject(old->GetGUID(), name, className, parent, false);
    if (!made)
    {
        if (isRoot && !m_root)
            DoAddChild(nullptr, old);
        TARVO_LOG_ERROR(1, "Can't change the class of %s to %s; the object stays as it was", name.c_str(),
                        className.c_str());
        return object;
    }

    // Values of the properties both classes have with the same kind. Twice:
    // a value's reaction may change another property already given.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int properties = made->GetPropertyCount();
        for (int i = 0; i < properties; ++i)
        {
            const std::shared_ptr<IProperty> to = made->GetProperty(i);
            if (!to)
                continue;
            const std::shared_ptr<IProperty> from = old->FindProperty(to->GetName(), to->GetPrefix());
            if (!from || from->GetTypeId() != to->GetTypeId() || from->IsListField() != to->IsListField())
                continue;
            CopyPropertyValue(*from, *to);
        }
    }

    // The connections of every event the new class has with the same signature.
    for (int i = 0; i < old->GetTriggerCount(); ++i)
    {
        const std::shared_ptr<CTrigger> trigger = old->GetTrigger(i);
        if (!trigger || !trigger->GetSignatureType())
            continue;
        if (const std::shared_ptr<CTrigger> own = made->GetOrCreateTrigger(trigger->GetName(),
                                                                           trigger->GetSignatureType()))
            own->CopyConnectionsFrom(trigger, true);
    }

    // Children: unmarked ones, and the groups of the new class's field
    // prefixes and event anchors, move in order; the others are destroyed
    // (only unlinked, they would stay registered under their GUIDs, outside
    // any document).
    int at = 0;
    while (at < old->GetChildCount())
    {
        const std::shared_ptr<CHierarchyObject> child = old->GetChildObject(at);
        const std::string& childName = child->GetName();
        const bool keep = !child->IsMarked() || made->HasFieldPrefix(childName) ||
                          made->FindProperty(childName, kEventsPrefix) != nullptr;
        if (!keep)
            DoDestroyObject(child, true);
        else if (!MoveObject(child, made, false))
        {
            TARVO_LOG_ERROR(1, "The child %s of %s could not follow the class change; it goes with the old object",
                            childName.c_str(), name.c_str());
            ++at;
        }
    }

    // The GUID's registry entry names the new object already.
    DoDestroyObject(old, false);
    made->Rename(name);
    if (parent)
        for (int up = count - index - 1; up > 0; --up)
            made->MoveUp();
    return made;
}
} // namespace Tarvo
