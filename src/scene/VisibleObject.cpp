#include "scene/VisibleObject.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/TreeShape.h"

#include <atomic>
#include <utility>
#include <vector>

namespace Tarvo
{
CStaticFieldRef CVisibleObject::s_visibleField;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onShow;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onHide;

TARVO_IMPLEMENT_CLASS(CVisibleObject, kClassHiddenInLists)

namespace
{
std::atomic<uint64_t> g_visibilityGeneration{0};

// What a refresh pass found above the object whose UpdateVisibility runs:
// the visibility of its nearest visible ancestor, valid while no visible
// flag, parent link or children list has changed since the pass looked.
struct SCarriedVisibility
{
    const CVisibleObject* object = nullptr;
    bool ancestorsVisible = true;
    uint64_t visibilityGeneration = 0;
    uint64_t shapeGeneration = 0;

    bool Holds(const CVisibleObject* asking) const
    {
        return asking == object &&
               visibilityGeneration == g_visibilityGeneration.load(std::memory_order_relaxed) &&
               shapeGeneration == GetTreeShapeGeneration();
    }
};

// The answer of the pass under way on this thread, if any.
thread_local const SCarriedVisibility* t_carried = nullptr;

// Makes the answer current for the scope, restoring the one before.
class CCarriedScope
{
public:
    explicit CCarriedScope(const SCarriedVisibility& carried) : m_previous(std::exchange(t_carried, &carried))
    {
    }
    ~CCarriedScope() { t_carried = m_previous; }
    CCarriedScope(const CCarriedScope&) = delete;
    CCarriedScope& operator=(const CCarriedScope&) = delete;

private:
    const SCarriedVisibility* m_previous;
};
} // namespace

bool CVisibleObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("|General|Graphics");
    SetStaticFieldRef(s_visibleField,
                      SetFieldDescription(type->AddField(CreateClassFlagField("", "Visible",
                                                                              &CVisibleObject::m_objectFlags,
                                                                              kVisibleFlag)),
                                          "This flag must be enabled for the object to be visible."));
    SetDefaultFieldGroup("");
    type->AddFunction(CreateFunctionDef(
        "Show", static_cast<void (CVisibleObject::*)(const SEventCallInfo&)>(&CVisibleObject::Show), 0));
    type->AddFunction(CreateFunctionDef("Hide", &CVisibleObject::Hide, 0));
    s_onShow = type->AddTrigger(CreateTriggerDef<void()>("OnShow"));
    s_onHide = type->AddTrigger(CreateTriggerDef<void()>("OnHide"));
    return true;
}

CVisibleObject::CVisibleObject()
{
    m_objectFlags |= kVisibleFlag;
}

bool CVisibleObject::IsVisible() const
{
    if (!GetVisibleFlag())
        return false;
    if (const SCarriedVisibility* const carried = t_carried; carried && carried->Holds(this))
        return carried->ancestorsVisible;
    return AreAncestorsVisible();
}

bool CVisibleObject::AreAncestorsVisible() const
{
    const std::shared_ptr<CClassTypeInfo>& visibleType = GetStaticTypeInfo();
    std::shared_ptr<CHierarchyObject> ancestor = GetParentObject();
    while (ancestor)
    {
        if (ancestor->IsKindOf(visibleType))
            // The nearest visible ancestor answers for the rest of the chain
            // (tree depth is bounded, so this nesting is too).
            return static_cast<const CVisibleObject&>(*ancestor).IsVisible();
        ancestor = ancestor->GetParentObject();
    }
    return true;
}

void CVisibleObject::Show(const SEventCallInfo&)
{
    Show();
}

void CVisibleObject::NoteVisibilityChange()
{
    g_visibilityGeneration.fetch_add(1, std::memory_order_relaxed);
}

void CVisibleObject::Show()
{
    if (GetVisibleFlag())
        return;
    m_objectFlags |= kVisibleFlag;
    NoteVisibilityChange();
    PropertyChanged(s_visibleField.Get());
    FireTrigger(s_onShow.lock());
}

void CVisibleObject::Hide()
{
    if (!GetVisibleFlag())
        return;
    m_objectFlags &= ~kVisibleFlag;
    NoteVisibilityChange();
    PropertyChanged(s_visibleField.Get());
    FireTrigger(s_onHide.lock());
}

void CVisibleObject::OnParentMoved()
{
    CHierarchyObject::OnParentMoved();
    UpdateVisibility();
}

void CVisibleObject::OnLoad()
{
    NoteVisibilityChange();
    UpdateVisibility();
}

void CVisibleObject::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CHierarchyObject::SetParent(parent);
    UpdateVisibility();
}

void CVisibleObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (!field || field->GetName() != "Visible")
        return;
    // The flag was written before this call, perhaps behind Show and Hide.
    NoteVisibilityChange();
    UpdateVisibility();
    RefreshSubtreeVisibility();
}

void CVisibleObject::RefreshSubtreeVisibility()
{
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    if (!self)
        return;
    SCarriedVisibility carried;
    carried.visibilityGeneration = g_visibilityGeneration.load(std::memory_order_relaxed);
    carried.shapeGeneration = GetTreeShapeGeneration();

    // The visible objects in pre-order (this one first), each with the
    // visibility of its nearest visible ancestor: found once for this object,
    // then handed down the walk. Nothing is called out but IsVisible, so the
    // walk reads the children in place; the objects are held strongly before
    // their UpdateVisibility runs. The scratch is per thread; a pass started
    // by an UpdateVisibility works above the entries of the one under way.
    struct SEntry
    {
        std::shared_ptr<CVisibleObject> object;
        bool ancestorsVisible;
    };
    thread_local std::vector<SEntry> entries;
    thread_local std::vector<std::pair<const std::shared_ptr<CHierarchyObject>*, bool>> stack;
    const size_t first = entries.size();
    // The entries of this pass go in any case (an UpdateVisibility may throw).
    struct SRelease
    {
        size_t first;
        ~SRelease() { entries.resize(first); }
    } release{first};
    stack.emplace_back(&self, AreAncestorsVisible());
    while (!stack.empty())
    {
        const auto [held, above] = stack.back();
        stack.pop_back();
        CHierarchyObject* const object = held->get();
        bool below = above;
        if (CVisibleObject* const visible = object->AsVisibleObject())
        {
            carried.object = visible;
            carried.ancestorsVisible = above;
            {
                CCarriedScope scope(carried);
                below = visible->IsVisible();
            }
            entries.push_back({std::shared_ptr<CVisibleObject>(*held, visible), above});
        }
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it)
                stack.emplace_back(&*it, below);
    }

    // By index: a nested pass may move the entries.
    const size_t end = entries.size();
    for (size_t i = first; i < end; ++i)
    {
        // The objects were read a while ago; the misses of the next few overlap.
        if (i + 4 < end)
            __builtin_prefetch(entries[i + 4].object.get());
        CVisibleObject* const object = entries[i].object.get();
        carried.object = object;
        carried.ancestorsVisible = entries[i].ancestorsVisible;
        CCarriedScope scope(carried);
        object->UpdateVisibility();
    }
}
} // namespace Tarvo
