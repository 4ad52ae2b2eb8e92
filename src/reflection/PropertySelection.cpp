#include "reflection/PropertySelection.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/FieldProperty.h"
#include "reflection/RttiClass.h"
#include "reflection/Trigger.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
const std::string& EmptyText()
{
    static const std::string* const empty = new std::string;
    return *empty;
}
} // namespace

// ---- Property selection

std::shared_ptr<IProperty> CPropertySelection::GetSubProperty(int index) const
{
    return index >= 0 && size_t(index) < m_properties.size() ? m_properties[size_t(index)] : nullptr;
}

std::string CPropertySelection::GetName() const
{
    return First() ? First()->GetName() : std::string();
}

int CPropertySelection::GetEditorKind() const
{
    return First() ? First()->GetEditorKind() : kEditorCustom;
}

std::string CPropertySelection::GetGroup() const
{
    return First() ? First()->GetGroup() : std::string();
}

std::string CPropertySelection::GetPrefix() const
{
    return First() ? First()->GetPrefix() : std::string();
}

std::string CPropertySelection::GetOwnerClassName() const
{
    return First() ? First()->GetOwnerClassName() : std::string();
}

std::string CPropertySelection::GetDescription() const
{
    return First() ? First()->GetDescription() : std::string();
}

std::string CPropertySelection::GetFullName() const
{
    return First() ? First()->GetFullName() : std::string();
}

bool CPropertySelection::GetNamedValueText(std::string& out, const std::string& name) const
{
    return First() && First()->GetNamedValueText(out, name);
}

bool CPropertySelection::SetVariant(const ICastInterface& variant)
{
    return First() && First()->SetVariant(variant);
}

bool CPropertySelection::SetNamedValueText(const std::string& text, const std::string& name)
{
    return First() && First()->SetNamedValueText(text, name);
}

bool CPropertySelection::GetElementAsString(unsigned index, std::string& out) const
{
    return First() && First()->GetElementAsString(index, out);
}

bool CPropertySelection::GetNamedElementAsString(unsigned index, std::string& out,
                                                 const std::string& name) const
{
    return First() && First()->GetNamedElementAsString(index, out, name);
}

bool CPropertySelection::SetElementFromString(unsigned index, const std::string& text)
{
    return First() && First()->SetElementFromString(index, text);
}

bool CPropertySelection::SetNamedElementFromString(unsigned index, const std::string& text,
                                                   const std::string& name)
{
    return First() && First()->SetNamedElementFromString(index, text, name);
}

bool CPropertySelection::InsertNamedElementFromString(unsigned index, const std::string& text,
                                                      const std::string& name)
{
    return First() && First()->InsertNamedElementFromString(index, text, name);
}

bool CPropertySelection::InsertNamedElement(unsigned index, const std::string& name)
{
    return First() && First()->InsertNamedElement(index, name);
}

bool CPropertySelection::RemoveNamedElement(unsigned index, const std::string& name)
{
    return First() && First()->RemoveNamedElement(index, name);
}

bool CPropertySelection::MoveNamedElementDown(unsigned index, const std::string& name)
{
    return First() && First()->MoveNamedElementDown(index, name);
}

bool CPropertySelection::MoveNamedElementUp(unsigned index, const std::string& name)
{
    return First() && First()->MoveNamedElementUp(index, name);
}

bool CPropertySelection::ResizeNamedElements(unsigned count, const std::string& name)
{
    return First() && First()->ResizeNamedElements(count, name);
}

bool CPropertySelection::PopBackNamedElement(const std::string& name)
{
    return First() && First()->PopBackNamedElement(name);
}

void CPropertySelection::NotifyChanged()
{
    for (const std::shared_ptr<IProperty>& property : m_properties)
        property->NotifyChanged();
}

bool CPropertySelection::SetFromStringForName(const std::string& name, const std::string& text)
{
    for (const std::shared_ptr<IProperty>& property : m_properties)
        property->SetFromStringForName(name, text);
    return true;
}

bool CPropertySelection::SetFromString(const std::string& text)
{
    for (const std::shared_ptr<IProperty>& property : m_properties)
        property->SetFromString(text);
    return true;
}

std::string CPropertySelection::GetValueAsString() const
{
    return First() ? First()->GetValueAsString() : std::string();
}

KELM_GUID CPropertySelection::GetValueAsGUID() const
{
    return First() ? First()->GetValueAsGUID() : KELM_GUID::GetNull();
}

quaternion CPropertySelection::GetValueAsQuaternion() const
{
    return First() ? First()->GetValueAsQuaternion() : quaternion(0, 0, 0, 1);
}

color CPropertySelection::GetValueAsColor() const
{
    return First() ? First()->GetValueAsColor() : color(0, 0, 0, 1);
}

void CPropertySelection::SetReadOnly(uint32_t readOnly)
{
    for (const std::shared_ptr<IProperty>& property : m_properties)
        property->SetReadOnly(readOnly);
}

bool CPropertySelection::HasDifferentValues() const
{
    if (m_properties.size() < 2)
        return false;
    const auto* first = dynamic_cast<const cFieldPropertyBase*>(m_properties.front().get());
    if (!first)
        return false;
    for (size_t i = 1; i < m_properties.size(); ++i)
    {
        if (!first->HasSameValue(*m_properties[i]))
            return true;
    }
    return false;
}

bool CPropertySelection::HasNamedValues() const
{
    return std::any_of(m_properties.begin(), m_properties.end(),
                       [](const std::shared_ptr<IProperty>& property) { return property->HasNamedValues(); });
}

std::shared_ptr<IDropDownList> CPropertySelection::GetDropDownList() const
{
    return First() ? First()->GetDropDownList() : nullptr;
}

void CPropertySelection::SelectDropDownItem(int index)
{
    for (const std::shared_ptr<IProperty>& property : m_properties)
        property->SelectDropDownItem(index);
}

std::string CPropertySelection::GetFileFilter() const
{
    return First() ? First()->GetFileFilter() : std::string();
}

bool CPropertySelection::IsDefaultValue() const
{
    return std::all_of(m_properties.begin(), m_properties.end(),
                       [](const std::shared_ptr<IProperty>& property) { return property->IsDefaultValue(); });
}

std::string CPropertySelection::GetExtraText() const
{
    return First() ? First()->GetExtraText() : std::string();
}

bool CPropertySelection::HasNamedValue(const std::string& name) const
{
    return std::all_of(m_properties.begin(), m_properties.end(),
                       [&](const std::shared_ptr<IProperty>& property)
                       { return property->HasNamedValue(name); });
}

bool CPropertySelection::AcceptsReferenceType(const std::shared_ptr<CClassTypeInfo>& type) const
{
    return First() && First()->AcceptsReferenceType(type);
}

std::shared_ptr<CClassTypeInfo> CPropertySelection::GetReferencedType() const
{
    return First() ? First()->GetReferencedType() : nullptr;
}

// ---- Schema selection

std::shared_ptr<IHierarchyObject> CSchemaSelection::GetObject(int index) const
{
    return index >= 0 && size_t(index) < m_objects.size() ? m_objects[size_t(index)].lock() : nullptr;
}

const std::shared_ptr<CClassTypeInfo>& CSchemaSelection::CommonClass()
{
    if (m_commonClass)
        return m_commonClass;
    std::vector<std::shared_ptr<IHierarchyObject>> live;
    for (const std::weak_ptr<IHierarchyObject>& entry : m_objects)
    {
        if (std::shared_ptr<IHierarchyObject> object = entry.lock())
            live.push_back(std::move(object));
    }
    if (live.empty())
        return m_commonClass;

    const std::shared_ptr<CClassTypeInfo>& root = CRttiClass::GetStaticTypeInfo();
    std::shared_ptr<CClassTypeInfo> candidate;
    int shallowest = 999999;
    for (const std::shared_ptr<IHierarchyObject>& object : live)
    {
        const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo();
        const int distance = type->GetInheritanceDistance(*root);
        if (distance >= 0 && distance < shallowest)
        {
            shallowest = distance;
            candidate = type;
        }
    }
    while (candidate)
    {
        const auto outsider =
            std::find_if(live.begin(), live.end(),
                         [&](const std::shared_ptr<IHierarchyObject>& o) { return !o->IsKindOf(candidate); });
        if (outsider == live.end())
        {
            m_commonClass = candidate;
            break;
        }
        candidate = candidate->GetBaseClass();
    }
    return m_commonClass;
}

void CSchemaSelection::Prune()
{
    const std::shared_ptr<CClassTypeInfo> common = m_commonClass;
    if (!common)
    {
        m_properties.clear();
        return;
    }
    m_properties.erase(std::remove_if(m_properties.begin(), m_properties.end(),
                                      [&](const std::shared_ptr<CPropertySelection>& selection)
                                      {
                                          const std::shared_ptr<CClassTypeInfo> owner =
                                              selection->GetOwnerClass();
                                          return !owner || !common->IsKindOf(*owner);
                                      }),
                       m_properties.end());
}

void CSchemaSelection::AddObject(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object)
        return;
    for (const std::weak_ptr<IHierarchyObject>& entry : m_objects)
    {
        if (entry.lock() == object)
            return;
    }
    if (m_objects.empty())
    {
        // The first object again (the entries of destroyed objects were
        // dropped): what was offered for them would otherwise stay first,
        // taking the writes meant for this object and reporting success.
        m_properties.clear();
        m_commonClass.reset();
    }
    m_objects.push_back(object);
    if (m_commonClass && !object->IsKindOf(m_commonClass))
        m_commonClass.reset();
    if (!CommonClass())
    {
        m_properties.clear();
        return;
    }
    if (m_objects.size() >= 2)
    {
        Prune();
        for (const std::shared_ptr<CPropertySelection>& selection : m_properties)
        {
            if (std::shared_ptr<IProperty> property =
                    object->FindProperty(selection->GetName(), selection->GetPrefix()))
                selection->Add(property);
        }
        return;
    }
    for (int i = 0; i < object->GetPropertyCount(); ++i)
    {
        const std::shared_ptr<IProperty> property = object->GetProperty(i);
        if (!property)
            continue;
        auto selection = std::make_shared<CPropertySelection>();
        selection->Add(property);
        if (const std::shared_ptr<CClassField> field = property->GetField())
            selection->SetOwnerClass(field->GetOwner());
        m_properties.push_back(std::move(selection));
    }
}

void CSchemaSelection::RemoveObject(const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CClassTypeInfo> before = CommonClass();
    for (auto it = m_objects.begin(); it != m_objects.end();)
    {
        const std::shared_ptr<IHierarchyObject> entry = it->lock();
        if (!entry)
        {
            it = m_objects.erase(it);
            continue;
        }
        if (entry == object)
        {
            m_objects.erase(it);
            break;
        }
        ++it;
    }
    m_commonClass.reset();
    const std::shared_ptr<CClassTypeInfo> after = CommonClass();
    if (after == before)
        return;
    if (!after)
    {
        m_properties.clear();
        return;
    }
    if (!before || after->GetFieldCount() < before->GetFieldCount())
    {
        Prune();
        return;
    }
    // The common class became more derived: offer the fields new to the selection.
    std::vector<std::shared_ptr<IHierarchyObject>> live;
    for (const std::weak_ptr<IHierarchyObject>& entry : m_objects)
    {
        if (std::shared_ptr<IHierarchyObject> o = entry.lock())
            live.push_back(std::move(o));
    }
    for (const std::shared_ptr<CClassField>& field : after->GetFields())
    {
        const std::shared_ptr<CClassTypeInfo> owner = field->GetOwner();
        if (!owner || before->IsKindOf(*owner))
            continue;
        auto selection = std::make_shared<CPropertySelection>();
        for (const std::shared_ptr<IHierarchyObject>& o : live)
        {
            if (std::shared_ptr<IProperty> property = o->GetProperty(int(field->GetIndex())))
                selection->Add(property);
        }
        selection->SetOwnerClass(owner);
        m_properties.push_back(std::move(selection));
    }
}

void CSchemaSelection::Clear()
{
    m_objects.clear();
    m_properties.clear();
    m_commonClass.reset();
}

void CSchemaSelection::Synchronize()
{
    std::lock_guard<std::mutex> guard(m_lock);
}

const KELM_GUID& CSchemaSelection::GetGUID() const
{
    return KELM_GUID::GetNull();
}

std::shared_ptr<IProperty> CSchemaSelection::GetProperty(int index)
{
    return index >= 0 && size_t(index) < m_properties.size() ? m_properties[size_t(index)] : nullptr;
}

int CSchemaSelection::GetPropertyFlags(int index) const
{
    return index >= 0 && size_t(index) < m_properties.size() ? m_properties[size_t(index)]->GetEditorKind()
                                                             : 0;
}

std::shared_ptr<IProperty> CSchemaSelection::FindProperty(const std::string& name, const std::string& prefix)
{
    for (const std::shared_ptr<CPropertySelection>& selection : m_properties)
    {
        if (selection->GetName() == name && selection->GetPrefix() == prefix)
            return selection;
    }
    return nullptr;
}

const std::string& CSchemaSelection::GetName() const
{
    return EmptyText();
}

const std::string& CSchemaSelection::GetClassName() const
{
    return m_commonClass ? m_commonClass->GetName() : EmptyText();
}

int CSchemaSelection::GetFunctionCount() const
{
    return m_commonClass ? int(m_commonClass->GetFunctionCount()) : 0;
}

std::shared_ptr<CFunctionDef> CSchemaSelection::GetFunction(int index) const
{
    return m_commonClass && index >= 0 ? m_commonClass->GetFunction(size_t(index)) : nullptr;
}

std::shared_ptr<CFunctionDef> CSchemaSelection::FindFunction(const std::string& name) const
{
    return m_commonClass ? m_commonClass->FindFunction(name) : nullptr;
}

std::shared_ptr<CFunctionDef> CSchemaSelection::FindFunction(const std::string& name,
                                                             const std::shared_ptr<CFunctionType>& type) const
{
    return m_commonClass ? m_commonClass->FindFunction(name, type) : nullptr;
}

int CSchemaSelection::GetTriggerDefCount() const
{
    return m_commonClass ? int(m_commonClass->GetTriggerCount()) : 0;
}

std::shared_ptr<CTriggerDef> CSchemaSelection::GetTriggerDef(int index) const
{
    return m_commonClass && index >= 0 ? m_commonClass->GetTrigger(size_t(index)) : nullptr;
}

std::shared_ptr<IHierarchyObject> CSchemaSelection::FirstLiveObject() const
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::weak_ptr<IHierarchyObject>& entry)
                                   { return entry.expired(); }),
                    m_objects.end());
    return m_objects.empty() ? nullptr : m_objects.front().lock();
}

bool CSchemaSelection::GetFunctionNamesOfType(const std::shared_ptr<CFunctionType>& type,
                                              std::vector<std::string>& names) const
{
    const std::shared_ptr<IHierarchyObject> first = FirstLiveObject();
    return first && first->GetFunctionNamesOfType(type, names);
}

bool CSchemaSelection::GetFunctionNamesForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                                     std::vector<std::string>& names) const
{
    const std::shared_ptr<IHierarchyObject> first = FirstLiveObject();
    return first && first->GetFunctionNamesForTriggerDef(definition, names);
}

bool CSchemaSelection::GetFunctionNamesForTrigger(const std::shared_ptr<ITrigger>& trigger,
                                                  std::vector<std::string>& names) const
{
    const std::shared_ptr<IHierarchyObject> first = FirstLiveObject();
    return first && first->GetFunctionNamesForTrigger(trigger, names);
}

bool CSchemaSelection::GetTriggerNamesOfType(const std::shared_ptr<CFunctionDef>& function,
                                             std::vector<std::string>& names) const
{
    const std::shared_ptr<IHierarchyObject> first = FirstLiveObject();
    return first && first->GetTriggerNamesOfType(function, names);
}

bool CSchemaSelection::HasFieldPrefix(const std::string& prefix) const
{
    if (!m_commonClass)
        return false;
    const std::vector<std::shared_ptr<CClassField>>& fields = m_commonClass->GetFields();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const std::shared_ptr<CClassField>& field)
                       { return field->GetPrefix() == prefix; });
}
} // namespace Tarvo
