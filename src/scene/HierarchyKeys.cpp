#include "scene/Hierarchy.h"
#include "scene/KeyboardReceiver.h"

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

// The receivers of the tree in pre-order, held while their handlers run (a
// handler may change or destroy the tree). The walk itself runs no handler, so
// it reads the children in place instead of taking a reference to each object.
std::vector<std::shared_ptr<CHierarchyObject>> ListReceivers(const std::shared_ptr<CHierarchyObject>& root)
{
    std::vector<std::shared_ptr<CHierarchyObject>> receivers;
    if (!root)
        return receivers;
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
    return receivers;
}
} // namespace

void CHierarchy::SendKeyToWidgets(int key, bool down)
{
    for (const std::shared_ptr<CHierarchyObject>& object : ListReceivers(m_root))
    {
        auto* receiver = dynamic_cast<IKeyboardReceiver*>(object.get());
        if (down)
            receiver->KeyboardKeyDown(key);
        else
            receiver->KeyboardKeyUp(key);
    }
}

void CHierarchy::SendCharToWidgets(int character)
{
    for (const std::shared_ptr<CHierarchyObject>& object : ListReceivers(m_root))
        dynamic_cast<IKeyboardReceiver*>(object.get())->KeyboardChar(character);
}
} // namespace Tarvo
