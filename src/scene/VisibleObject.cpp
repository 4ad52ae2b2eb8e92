#include "scene/VisibleObject.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
CStaticFieldRef CVisibleObject::s_visibleField;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onShow;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onHide;

TARVO_IMPLEMENT_CLASS(CVisibleObject, kClassHiddenInLists)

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

void CVisibleObject::Show()
{
    if (GetVisibleFlag())
        return;
    m_objectFlags |= kVisibleFlag;
    PropertyChanged(s_visibleField.Get());
    FireTrigger(s_onShow.lock());
}

void CVisibleObject::Hide()
{
    if (!GetVisibleFlag())
        return;
    m_objectFlags &= ~kVisibleFlag;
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
    UpdateVisibility();
    const std::shared_ptr<IHierarchyObjectCollection> subtree = FindObjectsOfType(GetStaticTypeInfo());
    std::vector<std::shared_ptr<CVisibleObject>> list;
    for (int i = 0; subtree && i < subtree->GetCount(); ++i)
        list.push_back(std::static_pointer_cast<CVisibleObject>(subtree->GetObject(i)));
    for (const std::shared_ptr<CVisibleObject>& object : list)
        object->UpdateVisibility();
}
} // namespace Tarvo
