#include "scene/Hierarchy.h"
#include "scene/KeyboardReceiver.h"

namespace Tarvo
{
namespace
{
std::vector<std::shared_ptr<CHierarchyObject>> ListTree(const std::shared_ptr<CHierarchyObject>& root)
{
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    for (CHierarchyIterator walk(root); walk.Current(); walk.Advance())
        objects.push_back(walk.Current());
    return objects;
}
} // namespace

void CHierarchy::SendKeyToWidgets(int key, bool down)
{
    for (const std::shared_ptr<CHierarchyObject>& object : ListTree(m_root))
        if (auto* receiver = dynamic_cast<IKeyboardReceiver*>(object.get()))
        {
            if (down)
                receiver->KeyboardKeyDown(key);
            else
                receiver->KeyboardKeyUp(key);
        }
}

void CHierarchy::SendCharToWidgets(int character)
{
    for (const std::shared_ptr<CHierarchyObject>& object : ListTree(m_root))
        if (auto* receiver = dynamic_cast<IKeyboardReceiver*>(object.get()))
            receiver->KeyboardChar(character);
}
} // namespace Tarvo
