#include "scene/HierarchyObject.h"

#include "core/Kelm.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "scene/IHierarchy.h"
#include "scene/ObjectCollection.h"

#include <atomic>

namespace Tarvo
{
namespace
{
std::atomic<int> s_liveObjects{0};

IEditorModeListner* EditorListener()
{
    CKelm* core = CKelm::GetCurrent();
    return core ? core->GetEditorModeListener() : nullptr;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHierarchyObject, 0)

bool CHierarchyObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

Mutex& CHierarchyObject::GetChildLock()
{
    static Mutex* const lock = new Mutex();
    return *lock;
}

CHierarchyObject::CHierarchyObject()
{
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

CHierarchyObject::~CHierarchyObject()
{
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int CHierarchyObject::GetLiveObjectCount()
{
    return s_liveObjects.load(std::memory_order_relaxed);
}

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
        ScopedLock lock(GetChildLock());
        m_name = name;
    }
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent7(GetSelf());
    return true;
}

std::string CHierarchyObject::GetFullName() const
{
    // Iterative: the path is built from the object up to the root.
    std::vector<const CHierarchyObject*> chain;
    const CHierarchyObject* current = this;
    std::vector<std::shared_ptr<CHierarchyObject>> held;
    while (current)
    {
        chain.push_back(current);
        held.push_back(current->GetParentObject());
        current = held.back().get();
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

std::shared_ptr<IHierarchyObject> CHierarchyObject::FindChildByName(const std::string& name) const
{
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
    for (size_t i = 0; i < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
            return static_cast<int>(i);
    return -1;
}

bool CHierarchyObject::IsChildOf(const std::shared_ptr<IHierarchyObject>& parent) const
{
    const std::shared_ptr<IHierarchyObject> own = GetParent();
    return own && own == parent;
}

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
        for (auto it = object->m_children.rbegin(); it != object->m_children.rend(); ++it)
            stack.push_back(*it);
    }
    return collection;
}

bool CHierarchyObject::MoveChildUp(const std::shared_ptr<IHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    if (m_children.size() < 2)
        return false;
    for (size_t i = 1; i < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
        {
            std::swap(m_children[i], m_children[i - 1]);
            return true;
        }
    return false;
}

bool CHierarchyObject::MoveChildDown(const std::shared_ptr<IHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    if (m_children.size() < 2)
        return false;
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (static_cast<IHierarchyObject*>(m_children[i].get()) == child.get())
        {
            std::swap(m_children[i], m_children[i + 1]);
            return true;
        }
    return false;
}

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

std::shared_ptr<IHierarchyObject> CHierarchyObject::CreateChild(const std::string& className,
                                                                const std::string& name)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    return hierarchy->CreateObject(name, className, GetSharedSelf());
}

bool CHierarchyObject::MoveTo(const std::shared_ptr<IHierarchyObject>& newParent)
{
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (parent == newParent)
        return true;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    return hierarchy->MoveObject(GetSharedSelf(), newParent);
}

void CHierarchyObject::RemChild(int index)
{
    ScopedLock lock(GetChildLock());
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return;
    m_children.erase(m_children.begin() + index);
}

bool CHierarchyObject::RemoveChild(const std::shared_ptr<IHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    const int index = GetChildIndex(child);
    if (index < 0)
        return false;
    RemChild(index);
    return true;
}

void CHierarchyObject::Update(float timeStep)
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->Update(timeStep);
    }
}

void CHierarchyObject::UpdateDrawOrder()
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->UpdateDrawOrder();
    }
}

void CHierarchyObject::InvalidateTransform()
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = m_children[i];
        child->InvalidateTransform();
    }
}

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

void CHierarchyObject::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    m_hierarchy = hierarchy;
    SetInstanceFlag(kInstanceInitialized, hierarchy && CKelm::GetCurrent() != nullptr);
}

void CHierarchyObject::Destroy()
{
    m_hierarchy.reset();
    ClearInstanceFlag(kInstanceInitialized);
    m_parent.reset();
    std::vector<std::shared_ptr<CHierarchyObject>> children;
    {
        ScopedLock lock(GetChildLock());
        children.swap(m_children);
    }
    // The children go here, outside the lock.
}

void CHierarchyObject::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    const std::shared_ptr<CHierarchyObject> old = GetParentObject();
    m_parent = parent;
    if (IEditorModeListner* listener = EditorListener())
        listener->OnEditorEvent4(GetSelf(), parent, nullptr);
}

void CHierarchyObject::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    ScopedLock lock(GetChildLock());
    m_children.push_back(child);
}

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

void CHierarchyObject::PropertyChanged(const std::shared_ptr<CClassField>& field)
{
    NotifyPropertyChange(field, true);
}

void CHierarchyObject::NotifyPropertyChange(const std::shared_ptr<CClassField>& field, bool react)
{
    if (field && field->GetValueTypeId() > 1 && react)
        OnPropertyChange(field);
}
} // namespace Tarvo
