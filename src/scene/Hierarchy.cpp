/*
 * Builds, changes, searches and tears down the object tree of a scene document. Creation runs from
 * the CreateObject overloads to CreateObjectOfClass, which registers and initializes the object
 * before DoAddChild links it into the tree; DoDestroyObject undoes this, children first. A
 * document has to come from Create, because SetSelf is what marks it alive, and Finalize ends that
 * state. Look-ups by GUID go through the registry shared by all documents and are then filtered by
 * owner, while the other searches walk the tree from the root. The global lock is taken again by
 * nested calls, so it has to be re-entrant.
 */
#include "scene/Hierarchy.h"

#include "values/TextUtils.h"

#include "io/EngineHost.h"
#include "reflection/ObjectRegistry.h"
#include "scene/EditorModeListener.h"
#include "scene/HierarchyInternal.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/HierarchyRoot.h"
#include "scene/LoadReport.h"
#include "scene/ObjectCollection.h"

#include <cctype>
#include <cstdint>
#include <mutex>

namespace Tarvo
{
namespace
{
using HierarchyInternal::AsObject;
using HierarchyInternal::EditorListener;
using HierarchyInternal::kSourceFile;

// Pieces between separators; empty pieces are kept, a separator at the end
// adds an empty last piece, an empty text gives no pieces.
std::vector<std::string> SplitByChar(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Leading decimal digits (after blanks, with an optional sign) as a number; 0
// when the text does not start with one. Large values stop growing instead of
// overflowing.
int64_t LeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The test comes before the multiplication, so the largest result is 9,999,999,999,999: a
    // value just below 10^12 still takes one more digit. Further digits are skipped, which leaves
    // room for the number that MakeUniqueChildName counts up from here.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < INT64_C(1000000000000))
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

} // namespace

// ---- CHierarchyIterator

CHierarchyIterator::CHierarchyIterator(const std::shared_ptr<CHierarchyObject>& start) : m_current(start)
{
    // No room is reserved up front: a walk is made for each object a load
    // reads, and most of those objects have no children.
    if (start)
        PushChildren(*start);
}

void CHierarchyIterator::PushChildren(const CHierarchyObject& object)
{
    // Pushed last child first, so that the first child lies on top of the stack. With children A
    // and B the walk visits A, everything below A, and then B: parents come before their children,
    // and siblings keep their order.
    for (int i = object.GetChildCount() - 1; i >= 0; --i)
        m_stack.push_back(object.GetChildObject(i));
}

// Steps to the next living object, or to an empty Current at the end. The stack holds its entries
// weakly, so an object that died after it was pushed is skipped together with its subtree.
// Children are pushed at the moment their parent becomes current; those added to it later are not
// visited by this walk.
void CHierarchyIterator::Advance()
{
    while (!m_stack.empty())
    {
        std::shared_ptr<CHierarchyObject> next = m_stack.back().lock();
        m_stack.pop_back();
        if (next)
        {
            m_current = next;
            PushChildren(*next);
            return;
        }
    }
    m_current.reset();
}

// ---- IHierarchy neutral answers that need a definition

std::shared_ptr<IHierarchyObjectCollection> IHierarchy::FindObjectsOfType(const std::shared_ptr<CClassTypeInfo>&)
{
    // Answers with an empty collection rather than a null pointer, so the result can be used
    // without a check.
    return std::make_shared<CHierarchyObjectCollection>();
}

const std::string& IHierarchy::GetName() const
{
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string empty;
    return empty;
}

// ---- CHierarchy

namespace
{
// Every document made by CHierarchy::Create, weakly; the shutdown finalizes
// the ones still alive.
struct SOpenHierarchies
{
    std::mutex mutex;
    std::vector<std::weak_ptr<CHierarchy>> documents;
};

SOpenHierarchies& OpenHierarchies()
{
    // Allocated once and not deleted, so the list and its mutex stay usable while other static
    // objects are being destroyed at exit.
    static SOpenHierarchies* const open = new SOpenHierarchies();
    return *open;
}
} // namespace

std::shared_ptr<CHierarchy> CHierarchy::Create(bool editor)
{
    auto hierarchy = std::make_shared<CHierarchy>(editor);
    // This can't be done in the constructor, since the shared pointer to the document exists only
    // after make_shared returns. Until it runs, the document refuses to create objects.
    hierarchy->SetSelf(hierarchy);
    SOpenHierarchies& open = OpenHierarchies();
    std::lock_guard<std::mutex> lock(open.mutex);
    // Entries of documents that are gone are dropped at each creation, so the list doesn't grow
    // with every document ever opened.
    std::erase_if(open.documents, [](const std::weak_ptr<CHierarchy>& document) { return document.expired(); });
    open.documents.push_back(hierarchy);
    return hierarchy;
}

size_t FinalizeOpenHierarchies()
{
    std::vector<std::weak_ptr<CHierarchy>> documents;
    {
        SOpenHierarchies& open = OpenHierarchies();
        std::lock_guard<std::mutex> lock(open.mutex);
        // The list is taken out under the lock and worked through without it. Finalize runs code
        // of the scene objects, and if that code called Create while this plain, non-recursive
        // mutex was held, it would deadlock. A document created meanwhile goes into the fresh list
        // and isn't finalized by this call.
        documents.swap(open.documents);
    }
    size_t finalized = 0;
    for (const std::weak_ptr<CHierarchy>& weak : documents)
    {
        const std::shared_ptr<CHierarchy> document = weak.lock();
        // Documents finalized earlier are skipped, because a second Finalize would log an error;
        // they aren't counted either.
        if (!document || !document->IsAlive())
            continue;
        TARVO_LOG_WARNING(1, "Scene document %s is still open at shutdown; it is finalized now",
                          document->GetName().c_str());
        document->Finalize();
        ++finalized;
    }
    return finalized;
}

std::shared_ptr<CHierarchy> CreateHierarchy(bool editor)
{
    return CHierarchy::Create(editor);
}

CHierarchy::CHierarchy(bool editor) : m_editor(editor), m_guid(KELM_GUID::Create())
{
}

CHierarchy::~CHierarchy() = default;

// One lock shared by all documents. DoCreateObject holds it while calling CreateObjectOfClass,
// which takes it again, and making a missing root nests it further.
Mutex& CHierarchy::GetGlobalLock()
{
    static Mutex* const lock = new Mutex();
    return *lock;
}

void CHierarchy::SetSelf(const std::shared_ptr<IHierarchy>& self)
{
    // A strong pointer from the document to itself: it stays alive when all its users let go,
    // until Finalize gives this pointer up. That is why a document can still be open at shutdown.
    m_self = self;
    m_alive = true;
}

bool CHierarchy::Owns(const IHierarchyObject& object) const
{
    const std::shared_ptr<IHierarchy> owner = object.GetHierarchy();
    return owner && owner.get() == static_cast<const IHierarchy*>(this);
}

KELM_GUID CHierarchy::NewObjectGuid() const
{
    KELM_GUID guid = KELM_GUID::Create();
    // New objects carry the scope word of their document. A GUID handed to DoCreateObject by its
    // caller is used as it is, without this stamp.
    guid.scope = m_guidScope;
    return guid;
}

// The result is empty both when no parent was given and when the given one is refused. Callers
// therefore test "parent && !parentObject", so that a wrong parent makes the call fail instead of
// placing the object under the root.
std::shared_ptr<CHierarchyObject> CHierarchy::ResolveParent(const std::shared_ptr<IHierarchyObject>& parent)
{
    if (!parent)
        return nullptr;
    std::shared_ptr<CHierarchyObject> object = AsObject(parent);
    if (!object || !Owns(*object))
    {
        TARVO_LOG_ERROR(1, "The parent %s is not an object of this hierarchy", parent->GetName().c_str());
        return nullptr;
    }
    return object;
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObject(const std::string& name, const std::string& className,
                                                           const std::shared_ptr<IHierarchyObject>& parent)
{
    std::shared_ptr<CHierarchyObject> parentObject = ResolveParent(parent);
    if (parent && !parentObject)
        return nullptr;
    return DoCreateObject(NewObjectGuid(), name, className, parentObject, false);
}

std::shared_ptr<IHierarchyObject> CHierarchy::CreateObject(const std::string& name,
                                                           const std::shared_ptr<CClassTypeInfo>& type,
                                                           const std::shared_ptr<IHierarchyObject>& parent)
{
    std::shared_ptr<CHierarchyObject> parentObject = ResolveParent(parent);
    if (parent && !parentObject)
        return nullptr;
    return CreateObjectOfClass(NewObjectGuid(), name, type, parentObject, false);
}

std::shared_ptr<CHierarchyObject> CHierarchy::DoCreateObject(const KELM_GUID& guid, const std::string& name,
                                                             const std::string& className,
                                                             const std::shared_ptr<CHierarchyObject>& parent,
                                                             bool loading)
{
    ScopedLock lock(GetGlobalLock());
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    if (!type)
    {
        // An unknown class doesn't stop the caller: the problem is noted in the load report, shown
        // in the editor if one listens, and the result is empty.
        CLoadReport::Note(ELoadProblem::UnknownClass, name, className);
        if (IEditorModeListner* listener = EditorListener())
            listener->OnEditorEvent8(1, "Missing class",
                                     "Class: " + className + "doesn't exist." + "Object: " + name +
                                         " would be deleted from map.\n" + "Probably you have old program build.");
        return nullptr;
    }
    return CreateObjectOfClass(guid, name, type, parent, loading);
}

std::shared_ptr<CHierarchyObject> CHierarchy::CreateObjectOfClass(const KELM_GUID& guid, const std::string& name,
                                                                  const std::shared_ptr<CClassTypeInfo>& type,
                                                                  const std::shared_ptr<CHierarchyObject>& parent,
                                                                  bool loading)
{
    ScopedLock lock(GetGlobalLock());
    if (!type)
        return nullptr;
    if (!m_alive)
    {
        TARVO_LOG_ERROR(1, "Can't create %s in a finalized hierarchy", name.c_str());
        return nullptr;
    }
    if (guid.IsNull())
    {
        TARVO_LOG_ERROR(1, "Can't create %s without a GUID", name.c_str());
        return nullptr;
    }
    // A root needs no parent, and this test also ends the recursion: EnsureRoot below comes back
    // into this method with the root class and then skips that branch.
    const bool isRoot = type->IsKindOf(*CHierarchyRoot::GetStaticTypeInfo());
    // An object without a parent goes under the root and keeps the name it was
    // given: only a parent given by the caller makes a clashing name unique.
    std::shared_ptr<CHierarchyObject> effectiveParent = parent;
    if (!effectiveParent && !isRoot)
    {
        EnsureRoot();
        effectiveParent = m_root;
        if (!effectiveParent)
            return nullptr;
    }
    // Tree depth is limited because DoDestroyObject recurses once per level.
    if (effectiveParent && effectiveParent->GetDepth() + 1 > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Can't create %s: the scene tree would be deeper than %d levels", name.c_str(),
                        kMaxHierarchyDepth);
        return nullptr;
    }
    std::string uniqueName = name;
    if (parent && parent->FindChildByName(name))
        uniqueName = MakeUniqueChildName(parent, name);

    // The name is settled before the instance exists. A class that makes something other than a
    // scene object is dropped here, before anything has been registered or linked.
    const std::shared_ptr<CRttiClass> instance = type->CreateInstance(guid, uniqueName);
    std::shared_ptr<CHierarchyObject> object = std::dynamic_pointer_cast<CHierarchyObject>(instance);
    if (!object)
        return nullptr;
    // Registered first, so that code run by Initialize and OnCreate can already find the object in
    // the registry by its GUID. The link into the tree comes last, after any resources are loaded,
    // so none of these calls may rely on the object's place among its siblings.
    ObjectRegistry::Register(guid, object);
    object->Initialize(m_self);
    object->OnCreate(loading);
    // For an object that joins a document whose resources are already loaded, loading happens
    // right here.
    if (m_resourcesLoaded)
    {
        object->LoadResources();
        object->OnLoadResources();
    }
    DoAddChild(effectiveParent, object);
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent2(object);
    // The tree has changed, so a list built from it earlier no longer counts as current.
    m_fastForwardListCurrent = false;
    return object;
}

// Splits a trailing number off the name and counts on from it. "door_3" gives base "door" and n =
// 3, so the result is "door_4" if no sibling has that name, else the next free number. "lamp" has
// a single piece without digits, which gives base "lamp", n = 0 and "lamp_1". With several pieces
// the last one is left out of the base, whatever it holds.
std::string CHierarchy::MakeUniqueChildName(const std::shared_ptr<CHierarchyObject>& parent, const std::string& name)
{
    const std::vector<std::string> pieces = SplitByChar(name, '_');
    int64_t n = pieces.empty() ? 0 : LeadingNumber(pieces.back());
    std::string base;
    if (pieces.size() == 1)
        base = pieces[0];
    else if (pieces.size() > 1)
    {
        base = pieces[0];
        for (size_t i = 1; i + 1 < pieces.size(); ++i)
            base += "_" + pieces[i];
    }
    // The first number above n whose name base_number no sibling has (the
    // parent keeps an index of its children's names and numbered forms).
    if (parent)
        n = parent->NextFreeChildNumber(base, n);
    else
        ++n;
    return base + "_" + std::to_string(n);
}

void CHierarchy::DoAddChild(const std::shared_ptr<CHierarchyObject>& parent,
                            const std::shared_ptr<CHierarchyObject>& child)
{
    std::shared_ptr<CHierarchyObject> target = parent;
    if (!target)
    {
        if (child->IsKindOf(CHierarchyRoot::GetStaticTypeInfo()))
        {
            if (m_root && m_root != child)
            {
                LogWarning(kSourceFile, __LINE__, "Tarvo::CHierarchy::DoAddChild", 1, "Changing root in hierarchy");
                // The replaced root's tree leaves the scene for good: kept in
                // the registry it would live on outside every walk, its
                // objects still found by their GUIDs as this document's.
                const std::shared_ptr<CHierarchyObject> old = m_root;
                // The separate pointer old matters: DetachObject resets m_root during this call,
                // and a reference to m_root itself would turn empty halfway through the teardown.
                DoDestroyObject(old, true);
            }
            m_root = child;
            return;
        }
        if (!m_root)
            EnsureRoot();
        target = m_root;
    }
    // Both directions of the link have to be set. Walks go down through the child list, while
    // DoDestroyObject and MoveObject use the parent link to find the list to remove the object
    // from.
    target->AddChild(child);
    child->SetParent(target);
}

// Removes the object from the place that holds it, either its parent's child list or m_root. That
// may be the last strong pointer besides the caller's, so callers hold one of their own across the
// call.
void CHierarchy::DetachObject(const std::shared_ptr<CHierarchyObject>& parent,
                              const std::shared_ptr<CHierarchyObject>& object)
{
    if (parent)
        parent->RemoveChild(object);
    else if (object && object == m_root)
        m_root.reset();
}

void CHierarchy::DestroyObject(const KELM_GUID& guid)
{
    // An unknown GUID, or one that belongs to another document, gives an empty pointer, which the
    // overload below ignores.
    DestroyObject(FindObjectById(guid));
}

void CHierarchy::DestroyObject(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object || !Owns(*object))
        return;
    const std::shared_ptr<CHierarchyObject> sceneObject = AsObject(object);
    if (!sceneObject)
        return;
    ScopedLock lock(GetGlobalLock());
    DoDestroyObject(sceneObject, true);
}

// Tears down one object with its subtree. The editor hears of it while the object is still whole;
// then the children go, then the link to the parent, and the object itself is destroyed last. The
// caller holds the global lock, and nested calls stay under it.
void CHierarchy::DoDestroyObject(const std::shared_ptr<CHierarchyObject>& object, bool unregister)
{
    // An object without a self pointer counts as already destroyed, so a second call ends here
    // with an error instead of running the teardown twice.
    if (!object || !object->GetSelf())
    {
        LogError(kSourceFile, __LINE__, "Tarvo::CHierarchy::DoDestroyObject", 1,
                 "Attempt to destroy already destroyed object?");
        return;
    }
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent1(object);
    // The recursion is bounded by the tree depth limit.
    while (object->GetChildCount() > 0)
    {
        // Index 0 each time, because destroying a child normally removes it from the list and the
        // next one moves up. If the child is still in first place afterwards, for instance because
        // the call returned early on an already destroyed object, it has to be removed by hand:
        // the count would not fall otherwise, and the loop would not end.
        const std::shared_ptr<CHierarchyObject> child = object->GetChildObject(0);
        DoDestroyObject(child, true);
        // A child whose parent link does not lead back here is dropped all the same.
        if (object->GetChildObject(0) == child)
            object->RemChild(0);
    }
    DetachObject(object->GetParentObject(), object);
    // A dialog destroyed while open leaves the stack with it.
    if (!m_dialogs.empty())
        RemoveDialog(object);
    // Read before Destroy, so that the registry clean-up doesn't depend on what a destroyed object
    // still answers.
    const KELM_GUID guid = object->GetGUID();
    object->Destroy();
    if (unregister)
    {
        // Only this object's entry: another object may hold the GUID by now.
        const std::shared_ptr<CRttiClass> registered = ObjectRegistry::Find(guid);
        // The registry holds objects weakly, so an empty answer may stand for a leftover entry,
        // which is removed as well.
        if (!registered || registered == object)
            ObjectRegistry::Unregister(guid);
    }
}

// Moves an object with its subtree under another parent of the same document, or under the root
// when none is given. All refusals come before the first change, so a failed move leaves the tree
// as it was.
bool CHierarchy::MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                            const std::shared_ptr<IHierarchyObject>& newParent)
{
    ScopedLock lock(GetGlobalLock());
    const std::shared_ptr<CHierarchyObject> moving = AsObject(object);
    if (!moving || !Owns(*moving))
    {
        TARVO_LOG_ERROR(1, "Can't move an object that is not in this hierarchy");
        return false;
    }
    if (moving == m_root || !moving->GetParentObject())
    {
        TARVO_LOG_ERROR(1, "Can't move the root object %s", moving->GetName().c_str());
        return false;
    }
    std::shared_ptr<CHierarchyObject> target;
    if (newParent)
    {
        target = AsObject(newParent);
        if (!target || !Owns(*target))
        {
            TARVO_LOG_ERROR(1, "Can't move %s under an object of another hierarchy", moving->GetName().c_str());
            return false;
        }
    }
    else
        target = std::static_pointer_cast<CHierarchyObject>(GetRootObject());
    // Without this check the subtree would become its own ancestor: cut off from the root, and
    // endless for any walk through it.
    if (target == moving || target->IsDescendantOf(moving))
    {
        TARVO_LOG_ERROR(1, "Can't move %s under itself or one of its descendants", moving->GetName().c_str());
        return false;
    }
    // Already in place counts as success, and neither the order among the siblings nor the name
    // changes.
    if (target == moving->GetParentObject())
        return true;
    // The deepest object of the moved subtree decides, not the moved object itself: a target at
    // depth 3 and a subtree height of 2 give 3 + 1 + 2 = 6 to compare with the limit.
    if (target->GetDepth() + 1 + moving->GetSubtreeHeight() > kMaxHierarchyDepth)
    {
        TARVO_LOG_ERROR(1, "Can't move %s: the scene tree would be deeper than %d levels",
                        moving->GetName().c_str(), kMaxHierarchyDepth);
        return false;
    }
    const std::shared_ptr<CHierarchyObject> keep = moving;
    DetachObject(moving->GetParentObject(), moving);
    // The new name is set before AddChild, so the new parent gets the object under its final name.
    // A clash is resolved under the root too, unlike at creation, where an object without a given
    // parent keeps its name.
    if (target->FindChildByName(moving->GetName()))
        moving->SetName(MakeUniqueChildName(target, moving->GetName()));
    target->AddChild(moving);
    moving->SetParent(target);
    // The moved object and everything below it have a new chain of parents.
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    // Collected before the first notification, so whatever OnParentMoved does to the tree can't
    // disturb the loop, and each listed object stays alive until it has been told.
    moving->CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& each : subtree)
        each->OnParentMoved();
    moving->InvalidateTransform();
    m_fastForwardListCurrent = false;
    return true;
}

// Empties the document without ending it: while it is alive, the next GetRootObject makes a new
// root. Finalize uses this as its first step.
void CHierarchy::Clear()
{
    if (m_root)
    {
        // Strong pointers first (the registry is weak), then tear down.
        std::vector<std::shared_ptr<CHierarchyObject>> objects;
        // The walk lists parents before children, so here, unlike in DoDestroyObject, a parent is
        // destroyed first. The list keeps the children alive until their own turn comes.
        for (CHierarchyIterator walk(m_root); walk.Current(); walk.Advance())
            objects.push_back(walk.Current());
        // Neither the editor's listener nor the input is told: the whole tree goes.
        for (const std::shared_ptr<CHierarchyObject>& object : objects)
        {
            const KELM_GUID guid = object->GetGUID();
            object->Destroy();
            // The same test as in DoDestroyObject: an entry that by now belongs to another object
            // with this GUID stays.
            const std::shared_ptr<CRttiClass> registered = ObjectRegistry::Find(guid);
            if (!registered || registered == object)
                ObjectRegistry::Unregister(guid);
        }
    }
    m_registeredNames.clear();
    m_root.reset();
}

void CHierarchy::Finalize()
{
    if (!m_alive)
    {
        LogError(kSourceFile, __LINE__, "Tarvo::CHierarchy::Finalize", 1,
                 "Attempt to finalize already finalized hierarchy!");
        return;
    }
    // Set for the whole of Clear, while m_alive is still true, so code that runs during the
    // teardown can tell it from normal operation.
    m_finalizing = true;
    Clear();
    m_updateAhead.Clear();
    m_drawOrderAhead.Clear();
    // The self pointer goes last, after every member is settled.
    std::shared_ptr<IHierarchy> self = std::move(m_self);
    // The local pointer self still holds the document here. Without it, giving up the document's
    // own pointer could destroy the object in the middle of this method, and the two writes below
    // would touch freed memory. When nobody else holds the document, it dies as the method
    // returns.
    m_self.reset();
    m_finalizing = false;
    m_alive = false;
}

std::shared_ptr<IHierarchyObject> CHierarchy::GetRoot()
{
    return GetRootObject();
}

// Makes the root when there is none, so even searches and listings that start here can create an
// object. In a finalized document the creation is refused with an error and the result is empty.
std::shared_ptr<CHierarchyRoot> CHierarchy::GetRootObject()
{
    if (!m_root || !m_root->IsKindOf(CHierarchyRoot::GetStaticTypeInfo()))
        EnsureRoot();
    return std::static_pointer_cast<CHierarchyRoot>(m_root);
}

void CHierarchy::EnsureRoot()
{
    if (m_root && m_root->IsKindOf(CHierarchyRoot::GetStaticTypeInfo()))
        return;
    // The result isn't needed: DoAddChild, at the end of the creation, stores the new object in
    // m_root. The root takes the document's name, or "root" when that is empty.
    CreateObject(m_name.empty() ? std::string("root") : m_name, "CHierarchyRoot", nullptr);
}

std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectById(const KELM_GUID& id)
{
    const std::shared_ptr<CRttiClass> object = ObjectRegistry::Find(id);
    // The registry knows the objects of all open documents, so one that belongs to another
    // document is treated as not found.
    if (!object || !m_alive || !Owns(*object))
        return nullptr;
    return object;
}

std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectByPath(const std::string& path)
{
    return FindObjectByPath(path, false);
}

// The first piece may name the root or a child of the root: with a root called "Level", the paths
// "Level.door" and "door" reach the same object, and the root wins when a child shares its name.
// Only the comparison with the root's name can ignore case. The search ends empty at the first
// piece that isn't found, and a name that contains a dot can't be reached this way.
std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectByPath(const std::string& path, bool ignoreRootCase)
{
    const std::vector<std::string> pieces = SplitByChar(path, '.');
    if (pieces.empty())
        return nullptr;
    const std::shared_ptr<CHierarchyRoot> root = GetRootObject();
    if (!root)
        return nullptr;
    std::shared_ptr<IHierarchyObject> current;
    const std::string& rootName = root->GetName();
    if (ignoreRootCase ? Util::EqualsNoCase(pieces[0], rootName) : pieces[0] == rootName)
        current = root;
    else
        current = root->FindChildByName(pieces[0]);
    for (size_t i = 1; current && i < pieces.size(); ++i)
        current = current->FindChildByName(pieces[i]);
    return current;
}

std::shared_ptr<IHierarchyObjectCollection> CHierarchy::FindObjectsOfType(const std::shared_ptr<CClassTypeInfo>& type)
{
    auto collection = std::make_shared<CHierarchyObjectCollection>();
    // Held during the walk, so that no creation, destruction or move in another thread changes the
    // tree meanwhile.
    ScopedLock lock(GetGlobalLock());
    if (!type)
        return collection;
    for (CHierarchyIterator walk(GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        // Objects of derived classes match too, and the root itself is among the candidates.
        if (object->IsKindOf(type))
            collection->Add(object);
    }
    return collection;
}

std::shared_ptr<IHierarchyObjectCollection> CHierarchy::FindObjectsOfType(const std::shared_ptr<CRttiClass>& sample)
{
    if (!sample)
        return std::make_shared<CHierarchyObjectCollection>();
    // Uses the class of the sample, not the sample itself, which needn't belong to this document.
    return FindObjectsOfType(sample->GetClassTypeInfo());
}

void CHierarchy::GetAllObjects(std::vector<std::shared_ptr<IHierarchyObject>>& out)
{
    out.clear();
    // The root comes first and each parent precedes its children. The list holds strong pointers,
    // so the objects live at least as long as it does.
    for (CHierarchyIterator walk(GetRootObject()); walk.Current(); walk.Advance())
        out.push_back(walk.Current());
}

bool CHierarchy::CollectObjects(std::vector<std::pair<std::string, std::string>>& pairs)
{
    const std::shared_ptr<CHierarchyRoot> root = GetRootObject();
    if (!root)
        return false;
    // The whole list first: what a call adds or removes does not change who is
    // asked, and every listed object lives until the pass ends.
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    for (CHierarchyIterator walk(root); walk.Current(); walk.Advance())
        objects.push_back(walk.Current());
    for (const std::shared_ptr<CHierarchyObject>& object : objects)
        object->GatherFontTexts(pairs);
    return true;
}

void CHierarchy::ListMissingTextKeys(std::string& report)
{
    IEngineHost* const host = EngineHost::Get();
    // Without an engine host there is no locale to ask, and the report gets nothing but its
    // closing blank lines.
    ListMissingTextKeys(report, host ? host->GetLocaleSystem() : nullptr);
}

void CHierarchy::ListMissingTextKeys(std::string& report, const std::shared_ptr<ILocaleSystem>& locale)
{
    for (CHierarchyIterator walk(GetRootObject()); locale && walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        const int count = object->GetPropertyCount();
        for (int i = 0; i < count; ++i)
        {
            const std::shared_ptr<IProperty> property = object->GetProperty(i);
            // Only properties edited as text are looked at; their value is taken as the key.
            if (!property || property->GetEditorKind() != kEditorText)
                continue;
            const std::string key = property->GetValueAsString();
            // An empty value means that no text was chosen, which isn't reported as a missing key.
            if (key.empty() || locale->ContainsKey(key))
                continue;
            // One line per missing key, for example "Level.door;", "Title;" and "door_title" with
            // tabs between them. Lines are added to what the report already holds.
            report += object->GetFullName() + ";\t" + property->GetName() + ";\t" + key + "\n";
        }
    }
    report += "\n\n";
}

void CHierarchy::NotifyRoot()
{
    // The root's notification hook is empty in every class of this build.
}

void CHierarchy::RegisterName(const std::string& name)
{
    if (name.empty())
        return;
    // A name registered before keeps its entry, so repeated calls change nothing. The names stay
    // until Clear.
    m_registeredNames.emplace(name, std::make_pair(true, true));
}

std::vector<std::string> CHierarchy::GetRegisteredNames() const
{
    std::vector<std::string> names;
    names.reserve(m_registeredNames.size());
    for (const auto& entry : m_registeredNames)
        names.push_back(entry.first);
    return names;
}

void CHierarchy::RegisterObject(const std::shared_ptr<IHierarchyObject>& object)
{
    // Removing it first keeps an object from being listed twice; registering it again moves it to
    // the end.
    UnregisterObject(object);
    m_registeredObjects.push_back(object);
}

void CHierarchy::UnregisterObject(const std::shared_ptr<IHierarchyObject>& object)
{
    for (auto it = m_registeredObjects.begin(); it != m_registeredObjects.end(); ++it)
    {
        const std::shared_ptr<IHierarchyObject> entry = it->lock();
        // Dead entries are passed over, which also means that an empty argument matches nothing.
        // Stopping at the first match is enough, because RegisterObject lets no duplicates in.
        if (entry && entry == object)
        {
            m_registeredObjects.erase(it);
            return;
        }
    }
}

void CHierarchy::PurgeObjects()
{
    // Removing dead entries moves later ones forward, so an index used with GetRegisteredObject
    // before this call may name another object afterwards.
    std::erase_if(m_registeredObjects, [](const std::weak_ptr<IHierarchyObject>& entry) { return entry.expired(); });
}

std::shared_ptr<IHierarchyObject> CHierarchy::GetRegisteredObject(size_t index) const
{
    if (index >= m_registeredObjects.size())
        return nullptr;
    // The result is also empty when the object at this place has died but hasn't been purged yet,
    // so a loop over the indexes can't take an empty answer as the end of the list.
    return m_registeredObjects[index].lock();
}
} // namespace Tarvo
