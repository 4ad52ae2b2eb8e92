/*
 * Implements the node of a scene tree: the child list, the weak link to the parent, an index of
 * child names, and the walks that update, order, pick and collect objects. AddChild, RemChild,
 * AssignName and Destroy keep the child list, the name index and each child's m_indexedIn in step
 * under one lock shared by all trees. A change of a child list also raises a global generation, by
 * which cached walks learn that they are stale. The upward link is separate: SetParent sets it,
 * and AddChild and RemChild leave it alone.
 */
#include "scene/HierarchyObject.h"

#include "io/EngineHost.h"
#include "scene/EditorModeListener.h"
#include "scene/HierarchyInternal.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "io/IHierarchy.h"
#include "scene/ObjectCollection.h"
#include "scene/TreeShape.h"
#include "scene/WalkAhead.h"
#include "scene/VisibleObject.h"
#include "reflection/RttiSystem.h"
#include "values/MathTypes.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <unordered_map>

namespace Tarvo
{
namespace
{
// One counter serves all trees, so a change in one also makes cached walks of the others stale.
std::atomic<uint64_t> g_treeShapeGeneration{0};
} // namespace

uint64_t GetTreeShapeGeneration()
{
    return g_treeShapeGeneration.load(std::memory_order_relaxed);
}

void NoteTreeShapeChange()
{
    // Relaxed order is enough to count, but it orders nothing else: a thread that sees the new
    // number gains no view of the changed child list from it.
    g_treeShapeGeneration.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
std::atomic<int> s_liveObjects{0};

using HierarchyInternal::EditorListener;
} // namespace

// ---- The index of child names

namespace
{
// A name of the numbered form base_N: N is 1 to 18 decimal digits without
// leading zeros, or "-" and such digits (not "-0"), after the last "_".
bool SplitNumberedName(const std::string& name, std::string& base, int64_t& number)
{
    // The last underscore splits the name: "a_b_12" gives base "a_b" and 12, "door_-3" gives
    // "door" and -3. "door_", "door_07" and "door_-0" are refused and count as plain names.
    const size_t separator = name.rfind('_');
    if (separator == std::string::npos)
        return false;
    size_t at = separator + 1;
    const bool negative = at < name.size() && name[at] == '-';
    if (negative)
        ++at;
    const size_t digits = name.size() - at;
    // Eighteen digits stay below 10^18, so the sum below cannot overflow int64_t. Refusing leading
    // zeros gives each number one spelling; otherwise "door_7" and "door_07" would share the
    // number 7, and removing one would free it while the other still used it.
    if (digits == 0 || digits > 18 || (name[at] == '0' && (digits > 1 || negative)))
        return false;
    int64_t value = 0;
    for (size_t k = at; k < name.size(); ++k)
    {
        if (name[k] < '0' || name[k] > '9')
            return false;
        value = value * 10 + (name[k] - '0');
    }
    // The outputs are written only on success; a refused name leaves both as they were.
    base.assign(name, 0, separator);
    number = negative ? -value : value;
    return true;
}
} // namespace

// The names of one parent's children. counts tells whether a name is in use and by how many
// children; numbered keeps the taken numbers of each base merged into runs, so that NextFree needs
// no probe per number. Children door_1, door_2, door_3 and door_7 give the base "door" the runs
// 1->3 and 7->7.
struct CHierarchyObject::SChildNames
{
    // Disjoint, non-adjacent runs of taken numbers: first -> last.
    using Runs = std::map<int64_t, int64_t>;

    // Siblings may share a name, as SetName and AddChild do not check for it. An entry is erased
    // when its count falls to 0, so Contains need only look for the key.
    std::unordered_map<std::string, int> counts;
    std::unordered_map<std::string, Runs> numbered;

    bool Contains(const std::string& name) const { return counts.find(name) != counts.end(); }

    void Add(const std::string& name)
    {
        // Only the first child with a name takes its number; further ones just raise the count.
        if (++counts[name] != 1)
            return;
        std::string base;
        int64_t number = 0;
        if (SplitNumberedName(name, base, number))
            Take(numbered[base], number);
    }

    void Remove(const std::string& name)
    {
        const auto found = counts.find(name);
        if (found == counts.end())
            return;
        // The number stays taken until the last child with this name is gone.
        if (--found->second > 0)
            return;
        counts.erase(found);
        std::string base;
        int64_t number = 0;
        if (!SplitNumberedName(name, base, number))
            return;
        const auto runs = numbered.find(base);
        if (runs == numbered.end())
            return;
        Free(runs->second, number);
        // A base without numbers is dropped, so the table does not grow with names that are no
        // longer used.
        if (runs->second.empty())
            numbered.erase(runs);
    }

    // Gives the lowest number above after that no child has. With runs 1->3 and 7->7, after 0
    // makes the candidate 1, which lies in 1->3, so the answer is 4; after 4 makes it 5, which no
    // run reaches, so 5 is the answer. One step past a run is enough because runs are never
    // adjacent.
    int64_t NextFree(const std::string& base, int64_t after) const
    {
        const int64_t candidate = after + 1;
        const auto runs = numbered.find(base);
        if (runs == numbered.end())
            return candidate;
        // The run that starts at or before the candidate, if it reaches it.
        auto run = runs->second.upper_bound(candidate);
        if (run == runs->second.begin())
            return candidate;
        --run;
        return run->second >= candidate ? run->second + 1 : candidate;
    }

    // Adds a number and joins it with the runs it touches, which keeps them disjoint and
    // non-adjacent. With 1->3 and 5->6, taking 4 extends the left run's start and the right run's
    // end into a single 1->6.
    static void Take(Runs& runs, int64_t number)
    {
        auto next = runs.upper_bound(number);
        int64_t first = number;
        int64_t last = number;
        if (next != runs.begin())
        {
            auto previous = std::prev(next);
            if (previous->second >= number)
                return; // taken already
            if (previous->second == number - 1)
            {
                first = previous->first;
                // Erasing from a map invalidates only the erased element's iterator, so next can
                // still be used below.
                runs.erase(previous);
            }
        }
        if (next != runs.end() && next->first == number + 1)
        {
            last = next->second;
            runs.erase(next);
        }
        runs.emplace(first, last);
    }

    // Takes a number out of its run and splits the run where needed: freeing 4 in 1->6 leaves 1->3
    // and 5->6, freeing 1 leaves 2->6. A number that is in no run changes nothing.
    static void Free(Runs& runs, int64_t number)
    {
        auto run = runs.upper_bound(number);
        if (run == runs.begin())
            return;
        --run;
        // Both ends are copied because the erase below destroys the run they come from.
        const int64_t first = run->first;
        const int64_t last = run->second;
        if (last < number)
            return;
        runs.erase(run);
        if (first < number)
            runs.emplace(first, number - 1);
        if (number < last)
            runs.emplace(number + 1, last);
    }
};

TARVO_IMPLEMENT_CLASS(CHierarchyObject, 0)

bool CHierarchyObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// One lock for all objects, since a rename or a move also changes another object's index.
// RemoveChild calls RemChild while holding it, so the same thread must be able to take it again.
Mutex& CHierarchyObject::GetChildLock()
{
    // The lock is never deleted, so objects that die during static destruction can still take it.
    static Mutex* const lock = new Mutex();
    return *lock;
}

CHierarchyObject::CHierarchyObject()
{
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

CHierarchyObject::~CHierarchyObject()
{
    // Children that outlive this object must not point at its index.
    for (const std::shared_ptr<CHierarchyObject>& child : m_children)
        if (child && child->m_indexedIn == this)
            child->m_indexedIn = nullptr;
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

// Sets the name without asking whether a sibling has it and without telling the editor; Rename
// does both.
void CHierarchyObject::SetName(const std::string& name)
{
    ScopedLock lock(GetChildLock());
    AssignName(name);
}

// The caller holds the child lock, as SetName and Rename do.
void CHierarchyObject::AssignName(const std::string& name)
{
    if (name == m_name)
        return;
    if (m_indexedIn != nullptr && m_indexedIn->m_childNames)
    {
        // The index is changed while m_name still holds the old name; afterwards the old entry
        // could no longer be found through it.
        m_indexedIn->m_childNames->Remove(m_name);
        m_indexedIn->m_childNames->Add(name);
    }
    m_name = name;
}

// The index is made with the first child, so without one no number is taken and the first
// candidate is free.
int64_t CHierarchyObject::NextFreeChildNumber(const std::string& base, int64_t after) const
{
    if (!m_childNames)
        return after + 1;
    return m_childNames->NextFree(base, after);
}

int CHierarchyObject::GetLiveObjectCount()
{
    return s_liveObjects.load(std::memory_order_relaxed);
}

// Refuses a name that a sibling already has or, for an object without a parent, one that the
// hierarchy already finds as a path. Keeping the present name succeeds at once and sends no event.
bool CHierarchyObject::Rename(const std::string& name)
{
    if (name == m_name)
        return true;
    if (const std::shared_ptr<CHierarchyObject> parent = GetParentObject())
    {
        if (parent->FindChildByName(name))
            return false;
    }
    else
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (!hierarchy || hierarchy->FindObjectByPath(name))
            return false;
    }
    {
        // The lock covers the assignment alone, so the listener below runs without it.
        ScopedLock lock(GetChildLock());
        AssignName(name);
    }
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent7(GetSelf());
    return true;
}

// Joins the names from the root down with dots: an object "door" in "room" under the root "scene"
// gives "scene.room.door".
std::string CHierarchyObject::GetFullName() const
{
    // Iterative: the path is built from the object up to the root.
    std::vector<const CHierarchyObject*> chain;
    const CHierarchyObject* current = this;
    // The parent links are weak, so these references keep the ancestors alive while chain points
    // at them.
    std::vector<std::shared_ptr<CHierarchyObject>> held;
    while (current)
    {
        chain.push_back(current);
        held.push_back(current->GetParentObject());
        current = held.back().get();
        // Ends the walk should the parent links form a ring; the path is then cut short instead of
        // growing without end.
        if (chain.size() > static_cast<size_t>(kMaxHierarchyDepth) + 1)
            break;
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (it != chain.rbegin())
            path += '.';
        path += (*it)->GetName();
    }
    return path;
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetSharedSelf()
{
    return GetSelf();
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetOwnerObject() const
{
    return GetSelf();
}

// Compares with the class of the object that owns the other schema; no schema, no owner or no
// class information answers false.
bool CHierarchyObject::IsKindOfObject(const std::shared_ptr<ISchema>& other) const
{
    const std::shared_ptr<IHierarchyObject> owner = other ? other->GetOwnerObject() : nullptr;
    if (!owner)
        return false;
    const std::shared_ptr<CClassTypeInfo>& type = owner->GetClassTypeInfo();
    return type && GetClassTypeInfo()->IsKindOf(*type);
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::FindChildByName(const std::string& name) const
{
    // A miss is answered by the index without a scan. Only a hit walks the children, and among
    // equal names the first in child order is returned.
    if (!m_childNames || !m_childNames->Contains(name))
        return nullptr;
    for (const std::shared_ptr<CHierarchyObject>& child : m_children)
        if (child->GetName() == name)
            return child;
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetChild(int index) const
{
    return GetChildObject(index);
}

std::shared_ptr<CHierarchyObject> CHierarchyObject::GetChildObject(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int CHierarchyObject::GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const
{
    // Both sides are compared as interface pointers, because an object's address may differ
    // between its class and its interface.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
            return static_cast<int>(i);
    return -1;
}

bool CHierarchyObject::IsChildOf(const std::shared_ptr<IHierarchyObject>& parent) const
{
    // The parent link as it is: an object without a parent answers true for
    // the empty object.
    return GetParent() == parent;
}

// An object is not its own descendant, and the empty object is nobody's ancestor.
bool CHierarchyObject::IsDescendantOf(const std::shared_ptr<IHierarchyObject>& ancestor) const
{
    if (!ancestor)
        return false;
    std::shared_ptr<CHierarchyObject> current = GetParentObject();
    while (current)
    {
        if (static_cast<IHierarchyObject*>(current.get()) == ancestor.get())
            return true;
        current = current->GetParentObject();
    }
    return false;
}

// Searches this object and everything below it in pre-order. No type gives null, while a type
// without matches gives an empty collection, so the two can be told apart.
std::shared_ptr<IHierarchyObjectCollection> CHierarchyObject::FindObjectsOfType(
    const std::shared_ptr<CClassTypeInfo>& type)
{
    if (!type)
        return nullptr;
    auto collection = std::make_shared<CHierarchyObjectCollection>();
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    stack.push_back(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    while (!stack.empty())
    {
        std::shared_ptr<CHierarchyObject> object = std::move(stack.back());
        stack.pop_back();
        if (!object)
            continue;
        if (object->IsKindOf(type))
            collection->Add(object);
        // Children go on the stack last to first, so the first is taken next: for children A and
        // B, A and its whole subtree come before B.
        for (auto it = object->m_children.rbegin(); it != object->m_children.rend(); ++it)
            stack.push_back(*it);
    }
    return collection;
}

// Swaps the child with the sibling before it. The search starts at 1 because the first child has
// nowhere to go; it answers false, just as an unknown child does.
bool CHierarchyObject::MoveChildUp(const std::shared_ptr<IHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    if (m_children.size() < 2)
        return false;
    for (size_t i = 1; i < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
        {
            std::swap(m_children[i], m_children[i - 1]);
            // A swap keeps the same objects but changes their pre-order, so cached walks must be
            // built again.
            NoteTreeShapeChange();
            return true;
        }
    return false;
}

bool CHierarchyObject::MoveChildDown(const std::shared_ptr<IHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    if (m_children.size() < 2)
        return false;
    // The last child is left out of the search, as nothing comes after it to swap with.
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
        {
            std::swap(m_children[i], m_children[i + 1]);
            NoteTreeShapeChange();
            return true;
        }
    return false;
}

// The parent does the swap under the lock; the editor hears of it only after the lock is released
// and only if something moved.
bool CHierarchyObject::MoveUp()
{
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    if (!parent || !parent->MoveChildUp(GetSharedSelf()))
        return false;
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent5(GetSelf());
    return true;
}

bool CHierarchyObject::MoveDown()
{
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    if (!parent || !parent->MoveChildDown(GetSharedSelf()))
        return false;
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent6(GetSelf());
    return true;
}

// The root has depth 0. A chain longer than the limit stops at kMaxHierarchyDepth + 1, so a ring
// of parents still gives an answer.
int CHierarchyObject::GetDepth() const
{
    int depth = 0;
    std::shared_ptr<CHierarchyObject> current = GetParentObject();
    while (current && depth <= kMaxHierarchyDepth)
    {
        ++depth;
        current = current->GetParentObject();
    }
    return depth;
}

// Counts the levels below this object: 0 for a leaf, 2 when the deepest descendant is a
// grandchild.
int CHierarchyObject::GetSubtreeHeight() const
{
    // Breadth-first by levels, so deep trees need no recursion.
    int height = 0;
    std::vector<const CHierarchyObject*> level{this};
    std::vector<const CHierarchyObject*> next;
    while (true)
    {
        next.clear();
        for (const CHierarchyObject* object : level)
            for (const std::shared_ptr<CHierarchyObject>& child : object->m_children)
                next.push_back(child.get());
        if (next.empty())
            return height;
        ++height;
        level.swap(next);
    }
}

// The hierarchy makes the object and gets this one as its parent; an object outside any hierarchy
// creates nothing and returns null.
std::shared_ptr<IHierarchyObject> CHierarchyObject::CreateChild(const std::string& name, const std::string& className)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    return hierarchy->CreateObject(name, className, GetSharedSelf());
}

bool CHierarchyObject::MoveTo(const std::shared_ptr<IHierarchyObject>& newParent, bool keepGlobalPosition)
{
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    // Staying under the same parent succeeds before the hierarchy is asked for, so it also works
    // for an object without one.
    if (parent == newParent)
        return true;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    return hierarchy->MoveObject(GetSharedSelf(), newParent, keepGlobalPosition);
}

// Takes the child out of the list and the name index but leaves its parent link as it is. An index
// out of range does nothing.
void CHierarchyObject::RemChild(int index)
{
    ScopedLock lock(GetChildLock());
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return;
    CHierarchyObject* const child = m_children[static_cast<size_t>(index)].get();
    // The index entry goes first, while the child and its name surely still exist; the erase below
    // may drop the last reference.
    if (child && child->m_indexedIn == this)
    {
        if (m_childNames)
            m_childNames->Remove(child->m_name);
        child->m_indexedIn = nullptr;
    }
    // If the child is inside its own update, its reference moves into the child and the erase
    // removes an empty entry. Without this the object could be destroyed while its Update is still
    // running.
    KeepWhileWalked(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    NoteTreeShapeChange();
}

bool CHierarchyObject::RemoveChild(const std::shared_ptr<IHierarchyObject>& child)
{
    // Taken before the search, so that the index found still names the same child when RemChild
    // uses it.
    ScopedLock lock(GetChildLock());
    const int index = GetChildIndex(child);
    if (index < 0)
        return false;
    RemChild(index);
    return true;
}

namespace
{
// The per-frame walks visit every object once, depth first; most objects of a
// tree are leaves. The cache lines a visit reads first (the start of the
// object and its children with what derived classes keep next to them) are
// asked for ahead, so that the misses of siblings overlap: the update walk
// asks for the first few children of a list, the draw-order walk keeps a few
// siblings ahead all along.
constexpr size_t kPrefetchAhead = 4;

void PrefetchObject(const CHierarchyObject* object)
{
    if (object == nullptr)
        return;
    const char* const children = reinterpret_cast<const char*>(&object->GetChildren());
    __builtin_prefetch(object);
    __builtin_prefetch(children);
    // A prefetch is only a hint and does not fault, so this address may lie past the end of a
    // small object.
    __builtin_prefetch(children + 64);
}

void PrefetchFirst(const std::vector<std::shared_ptr<CHierarchyObject>>& children)
{
    const size_t count = std::min(children.size(), kPrefetchAhead);
    for (size_t i = 0; i < count; ++i)
        PrefetchObject(children[i].get());
}

// Continues where PrefetchFirst stops. With ten children that one asks for 0 to 3, then step 0
// asks for 4, step 5 asks for 9, and the later steps ask for nothing.
void PrefetchAhead(const std::vector<std::shared_ptr<CHierarchyObject>>& children, size_t i)
{
    if (i + kPrefetchAhead < children.size())
        PrefetchObject(children[i + kPrefetchAhead].get());
}
} // namespace

// The child counts one more walk inside its update; when the last one ends and
// its parent let go of it meanwhile, the reference held for the walk goes
// (and with it, perhaps, the child).
class CHierarchyObject::CWalkHold
{
public:
    explicit CWalkHold(CHierarchyObject& child) : m_child(child) { ++child.m_walksInside; }
    ~CWalkHold()
    {
        // Updates can nest: an inner hold takes the count from 2 to 1 and leaves the reference
        // alone, and only the outermost one lets it go.
        if (--m_child.m_walksInside == 0 && m_child.m_heldForWalk) [[unlikely]]
        {
            // The reference is moved to a local first, so the member is already empty when the
            // child's destructor runs. Nothing may touch m_child after this block.
            const std::shared_ptr<CHierarchyObject> last = std::move(m_child.m_heldForWalk);
        }
    }
    CWalkHold(const CWalkHold&) = delete;
    CWalkHold& operator=(const CWalkHold&) = delete;

private:
    CHierarchyObject& m_child;
};

// Called with the child lock held. A child that already keeps a reference needs no second one, so
// the entry then stays with the caller. Afterwards the entry may be empty and must not be read
// through.
void CHierarchyObject::KeepWhileWalked(std::shared_ptr<CHierarchyObject>& entry)
{
    CHierarchyObject* const child = entry.get();
    if (child != nullptr && child->m_walksInside > 0 && !child->m_heldForWalk)
        child->m_heldForWalk = std::move(entry);
}

void CHierarchyObject::Update(float timeStep)
{
    // The children are not copied for the walk: a child that its parent lets
    // go of during its own update is kept by CWalkHold (RemChild and Destroy
    // hand the reference over), one let go of at any other time is not
    // reached again, as the count is read anew at each step.
    // Most objects have no children: they leave at once.
    if (m_children.empty())
        return;
    PrefetchFirst(m_children);
    // With no hints left in this thread's pass (a tree that fits the caches),
    // none comes up during the loop: a pass that a child's update starts ends
    // with it and gives the cursor back as it found it. The visits then need
    // no check against the list.
    if (!WalkAhead::HasHintsLeft()) [[likely]]
    {
        for (size_t i = 0; i < m_children.size(); ++i)
        {
            CHierarchyObject& child = *m_children[i];
            const CWalkHold hold(child);
            child.Update(timeStep);
        }
        return;
    }
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CHierarchyObject* const child = m_children[i].get();
        // The child is reported before its own update, so this walk's visits come in pre-order: a
        // parent before its children.
        WalkAhead::Visit(child);
        const CWalkHold hold(*child);
        child->Update(timeStep);
    }
}

void CHierarchyObject::UpdateDrawOrder()
{
    PrefetchFirst(m_children);
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        PrefetchAhead(m_children, i);
        WalkAhead::Visit(m_children[i].get());
        // This walk holds the child by a counted copy instead of CWalkHold, so a child removed
        // during its own call lives until the call returns.
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->UpdateDrawOrder();
    }
}

// Only passes the call down; the base keeps no transform of its own to mark here.
void CHierarchyObject::InvalidateTransform()
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->InvalidateTransform();
    }
}

// The helper and gfx calls of the base answer for classes that have neither: they log a warning
// and return null or 0, so callers must be ready for an empty result.
std::shared_ptr<CHierarchyObject> CHierarchyObject::GetHelper(int)
{
    TARVO_LOG_WARNING(2, "This class can't have helpers: %s", GetClassName().c_str());
    return nullptr;
}

int CHierarchyObject::GetHelperCount()
{
    TARVO_LOG_WARNING(2, "This class can't have helpers: %s", GetClassName().c_str());
    return 0;
}

void CHierarchyObject::RemoveAllGfx()
{
    TARVO_LOG_WARNING(2, "This class can't have gfx (%s)", GetClassName().c_str());
}

bool CHierarchyObject::IsBusy(float*) const
{
    // The float is not written here, so a caller that reads it must give it a value beforehand.
    return IsBusy();
}

bool CHierarchyObject::IsPointInside(const vec2& point) const
{
    return IsPointInside(point.x, point.y);
}

std::shared_ptr<IHelper2D> CHierarchyObject::AddHelper(int, unsigned)
{
    TARVO_LOG_WARNING(2, "Can't add helper to this class: %s", GetClassName().c_str());
    return nullptr;
}

unsigned CHierarchyObject::GetHelperCount(int)
{
    TARVO_LOG_WARNING(2, "This class can't have helpers: %s", GetClassName().c_str());
    return 0;
}

std::shared_ptr<IHelper2D> CHierarchyObject::GetHelper(int, unsigned)
{
    TARVO_LOG_WARNING(2, "This class can't have helpers: %s", GetClassName().c_str());
    return nullptr;
}

std::shared_ptr<IGfxObject> CHierarchyObject::AddGfx(unsigned)
{
    TARVO_LOG_WARNING(2, "Can't add gfx to this class (%s)", GetClassName().c_str());
    return nullptr;
}

void CHierarchyObject::RemoveGfx(const std::shared_ptr<IGfxObject>&)
{
    TARVO_LOG_WARNING(2, "This class can't have gfx (%s)", GetClassName().c_str());
}

void CHierarchyObject::AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive)
{
    // The base attaches nothing itself, so without recursion there is nothing to do.
    if (!recursive)
        return;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->AttachGfxTo(scene, true);
    }
}

// The result and found are read together: found with an object is a pick, found with null means
// the point is covered by something that cannot be picked, and not found lets the caller try the
// next sibling beneath. Pass found as false, since one path returns without writing it.
std::shared_ptr<CHierarchyObject> CHierarchyObject::PickObjectAtPoint(const vec2& point, bool all, bool& found)
{
    // The object's own hit does not limit its children: they are asked even when the point lies
    // outside it.
    const bool hit = IsPointInside(point);
    // Last child first: it is drawn on top. The children are held while asked.
    const std::vector<std::shared_ptr<CHierarchyObject>> children = m_children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        const std::shared_ptr<CHierarchyObject>& child = *it;
        if (!child)
            continue;
        const bool visible = child->IsVisible();
        // With all set, hidden and disabled children are searched too.
        if (all || (visible && child->IsEnabled()))
        {
            std::shared_ptr<CHierarchyObject> picked = child->PickObjectAtPoint(point, all, found);
            // The picked object may be null here: a covered point ends the search just as a pick
            // does.
            if (found)
                return picked;
        }
        else if (visible && child->IsPointInside(point))
        {
            // A visible but disabled child is tested by itself, without its descendants. A
            // disabled picture that is no widget covers a button beneath it; a disabled widget
            // that accepts no input lets the point through.
            const bool blocks =
                !child->IsWidget() || (child->AcceptsInput() && child->IsAllowedByWidgetsFilter());
            if (blocks)
            {
                found = true;
                return nullptr;
            }
        }
    }
    // An object that is no widget is never picked itself; it only leads to its children.
    if (!hit || !IsWidget())
    {
        found = false;
        return nullptr;
    }
    if (!AcceptsInput() || !IsAllowedByWidgetsFilter())
        return nullptr;
    found = true;
    return std::static_pointer_cast<CHierarchyObject>(GetSelf());
}

// Finds the nearest object of the zoom class, starting with this one and going up. Null when the
// class is not registered or no object up to the depth limit belongs to it.
std::shared_ptr<CHierarchyObject> CHierarchyObject::GetZoomContent()
{
    const std::shared_ptr<CClassTypeInfo> zoomType = CRTTISystem::Get().FindType("CZoomContent");
    if (!zoomType)
        return nullptr;
    std::shared_ptr<CHierarchyObject> current = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    for (int depth = 0; current && depth <= kMaxHierarchyDepth; ++depth)
    {
        if (current->IsKindOf(zoomType))
            return current;
        current = current->GetParentObject();
    }
    return nullptr;
}

namespace
{
// Pre-order over the subtree (the start first, children in child order),
// appending the objects the test accepts.
template <class Accept>
void WalkSubtree(const std::shared_ptr<CHierarchyObject>& start, Accept&& accept)
{
    // The stack holds counted references, so an object waiting in it stays alive even if the test
    // removes it from the tree.
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    if (start)
        stack.push_back(start);
    while (!stack.empty())
    {
        std::shared_ptr<CHierarchyObject> object = std::move(stack.back());
        stack.pop_back();
        if (!object)
            continue;
        accept(object);
        // The children are read after the test has run, so changes it makes to this object's list
        // are already seen.
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
    }
}
} // namespace

void CHierarchyObject::CollectSubtree(std::vector<std::shared_ptr<CHierarchyObject>>& out)
{
    WalkSubtree(std::static_pointer_cast<CHierarchyObject>(GetSelf()),
                [&out](const std::shared_ptr<CHierarchyObject>& object) { out.push_back(object); });
}

// Selects by class, not by what is shown at the moment: a hidden object derived from
// CVisibleObject is collected as well.
void CHierarchyObject::CollectVisibleSubtree(std::vector<std::shared_ptr<CVisibleObject>>& out)
{
    const std::shared_ptr<CClassTypeInfo>& visibleType = CVisibleObject::GetStaticTypeInfo();
    WalkSubtree(std::static_pointer_cast<CHierarchyObject>(GetSelf()),
                [&](const std::shared_ptr<CHierarchyObject>& object)
                {
                    // The class test is what makes the static cast below valid.
                    if (object->IsKindOf(visibleType))
                        out.push_back(std::static_pointer_cast<CVisibleObject>(object));
                });
}

// Adds one pair for each text property, all with the same font: two texts give two pairs. Empty
// texts are added too, and an object without a font property adds nothing.
void CHierarchyObject::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    const std::shared_ptr<IProperty> font = FindProperty("Font Name", std::string());
    if (!font)
        return;
    const std::string fontName = font->GetValueAsString();
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<IProperty> property = GetProperty(i);
        if (property && property->IsStringTextProperty())
            pairs.emplace_back(fontName, property->GetValueAsString());
    }
}

void CHierarchyObject::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    m_hierarchy = hierarchy;
    // The link is stored in any case, but the object counts as initialized only with a hierarchy
    // and a running engine.
    SetInstanceFlag(kInstanceInitialized, hierarchy && EngineHost::Get() != nullptr && EngineHost::Get()->IsRunning());
}

// Cuts the object's links and lets its children go without calling Destroy on them; those held
// elsewhere live on. It does not leave its parent's list, and the editor gets no event for the
// lost parent.
void CHierarchyObject::Destroy()
{
    m_hierarchy.reset();
    ClearInstanceFlag(kInstanceInitialized);
    m_parent.reset();
    m_parentObject = nullptr;
    std::vector<std::shared_ptr<CHierarchyObject>> children;
    {
        ScopedLock lock(GetChildLock());
        // Emptying the list first makes a walk still running over it end at its next size check.
        children.swap(m_children);
        NoteTreeShapeChange();
        for (std::shared_ptr<CHierarchyObject>& child : children)
        {
            if (child && child->m_indexedIn == this)
                child->m_indexedIn = nullptr;
            // A child in the middle of its own update takes over its reference here and outlives
            // the local list.
            KeepWhileWalked(child);
        }
        m_childNames.reset();
    }
    // The children go here, outside the lock.
}

// The parent link is weak (as is the hierarchy link): a strong one would let an
// object dropped without Destroy (a detached branch, a clone never attached)
// keep its parent, and through it the whole tree, alive.
void CHierarchyObject::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    const std::shared_ptr<CHierarchyObject> old = GetParentObject();
    // Only the upward link is set; the child lists and name indexes are left to AddChild and
    // RemChild.
    m_parent = parent;
    // Both forms of the link change together, here and in Destroy.
    m_parentObject = parent.get();
    CVisibleObject::NoteVisibilityChange();
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent4(GetSelf(), parent, parent ? parent->GetHierarchy() : nullptr);
}

// Appends the child and indexes its name. The former parent's child list and the child's parent
// link are not touched, so a move also needs RemChild there and SetParent on the child.
void CHierarchyObject::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    if (!child)
        return;
    // A child indexed under another parent leaves that index first.
    if (child->m_indexedIn != nullptr && child->m_indexedIn != this && child->m_indexedIn->m_childNames)
        child->m_indexedIn->m_childNames->Remove(child->m_name);
    // A child already indexed here is not counted twice, or a single later removal would leave its
    // name behind.
    if (child->m_indexedIn != this)
    {
        if (!m_childNames)
            m_childNames = std::make_unique<SChildNames>();
        m_childNames->Add(child->m_name);
        child->m_indexedIn = this;
    }
    // The end of the list is the top of the drawing order, so PickObjectAtPoint asks the newest
    // child first.
    m_children.push_back(child);
    NoteTreeShapeChange();
}

// Looks for the given object among the children of this object's parent; the two need not be the
// same. Without a parent the answer is 0 for the hierarchy's root and -1 for anything else.
int CHierarchyObject::GetIndexInParent(const std::shared_ptr<IHierarchyObject>& object) const
{
    if (const std::shared_ptr<CHierarchyObject> parent = GetParentObject())
    {
        for (int i = 0; i < parent->GetChildCount(); ++i)
            if (parent->GetChild(i).get() == object.get())
                return i;
        return -1;
    }
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && object && hierarchy->HasRoot() && hierarchy->GetRoot().get() == object.get())
        return 0;
    return -1;
}

} // namespace Tarvo
