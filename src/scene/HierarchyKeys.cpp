#include "scene/Hierarchy.h"
#include "scene/KeyboardReceiver.h"
#include "scene/TreeShape.h"

#include <typeinfo>
#include <unordered_map>

namespace Tarvo
{
namespace
{
// Whether objects of the object's class take keyboard input. A failed cross
// cast costs a walk of the class's bases for every object of the scene at
// every key record; the answer depends on the class alone, so it is kept per
// class (key passes run on the main thread; the table is per thread anyway).
bool ReceivesKeys(const CHierarchyObject& object)
{
    thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* const type = &typeid(object);
    const auto found = known.find(type);
    if (found != known.end())
        return found->second;
    const bool receives = dynamic_cast<const IKeyboardReceiver*>(&object) != nullptr;
    known.emplace(type, receives);
    return receives;
}

// The receivers of the last tree walked, in pre-order, kept until the shape
// of any tree changes: a location's keys then cost no walk of its objects.
struct SReceiverCache
{
    const CHierarchy* hierarchy = nullptr;
    std::weak_ptr<CHierarchyObject> root;
    uint64_t generation = 0;
    std::vector<std::weak_ptr<CHierarchyObject>> receivers;
};

// The receivers of the tree, held weakly: one that a handler destroys on the
// way (its last holder gone) is passed over, never told after its end. The
// walk runs no handler, so it reads the children in place instead of taking
// a reference to each object.
std::vector<std::weak_ptr<CHierarchyObject>> ListReceivers(const CHierarchy& hierarchy,
                                                           const std::shared_ptr<CHierarchyObject>& root)
{
    if (!root)
        return {};
    thread_local SReceiverCache cache;
    const uint64_t generation = GetTreeShapeGeneration();
    if (cache.hierarchy == &hierarchy && cache.generation == generation && cache.root.lock() == root)
        return cache.receivers;

    std::vector<std::weak_ptr<CHierarchyObject>> receivers;
    std::vector<const std::shared_ptr<CHierarchyObject>*> stack{&root};
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject>& object = *stack.back();
        stack.pop_back();
        if (!object)
            continue;
        if (ReceivesKeys(*object))
            receivers.push_back(object);
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&*it);
    }
    cache.hierarchy = &hierarchy;
    cache.root = root;
    cache.generation = generation;
    cache.receivers = receivers;
    return receivers;
}
} // namespace

void CHierarchy::SendKeyToWidgets(int key, bool down)
{
    for (const std::weak_ptr<CHierarchyObject>& entry : ListReceivers(*this, GetRootObject()))
    {
        // Held while its handler runs.
        const std::shared_ptr<CHierarchyObject> object = entry.lock();
        if (!object)
            continue;
        auto* receiver = dynamic_cast<IKeyboardReceiver*>(object.get());
        if (down)
            receiver->KeyboardKeyDown(key);
        else
            receiver->KeyboardKeyUp(key);
    }
}

void CHierarchy::SendCharToWidgets(int character)
{
    for (const std::weak_ptr<CHierarchyObject>& entry : ListReceivers(*this, GetRootObject()))
        if (const std::shared_ptr<CHierarchyObject> object = entry.lock())
            dynamic_cast<IKeyboardReceiver*>(object.get())->KeyboardChar(character);
}
} // namespace Tarvo
