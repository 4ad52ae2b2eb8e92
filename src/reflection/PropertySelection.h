#pragma once
// Selections for an editing host that works on several objects at once.
// A schema selection collects the selected objects, works out their common
// class (the most derived class every one of them is a kind of) and offers one
// property selection per property of that class. A property selection gathers
// the same property from every object: reads ask the first, writes go to all,
// and HasDifferentValues tells whether the gathered values differ. Objects are
// held weakly, the gathered property views strongly.
#include "reflection/Property.h"
#include "reflection/Schema.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class ISchemaSelection : public ISchema
{
public:
    virtual int GetObjectCount() const = 0;
    virtual std::shared_ptr<IHierarchyObject> GetObject(int index) const = 0;
    virtual void AddObject(const std::shared_ptr<IHierarchyObject>& object) = 0;
    virtual void RemoveObject(const std::shared_ptr<IHierarchyObject>& object) = 0;
    virtual void Clear() = 0;
    virtual void Synchronize() = 0;
    virtual std::shared_ptr<IHierarchyObject> GetLeadObject() const = 0;
};

class CPropertySelection final : public IProperty
{
public:
    CPropertySelection() = default;

    void Add(const std::shared_ptr<IProperty>& property) { m_properties.push_back(property); }
    void SetOwnerClass(const std::shared_ptr<CClassTypeInfo>& owner) { m_ownerClass = owner; }
    std::shared_ptr<CClassTypeInfo> GetOwnerClass() const { return m_ownerClass.lock(); }

    std::shared_ptr<IHierarchyObject> GetOwner() const override { return nullptr; }
    int GetSubPropertyCount() const override { return int(m_properties.size()); }
    std::shared_ptr<IProperty> GetSubProperty(int index) const override;
    std::string GetName() const override;
    int GetEditorKind() const override;
    std::string GetGroup() const override;
    std::string GetPrefix() const override;
    std::string GetOwnerClassName() const override;
    std::string GetDescription() const override;
    std::string GetFullName() const override;
    bool GetNamedValueText(std::string& out, const std::string& name) const override;

    bool GetValue(color& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(quaternion& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(vec3& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(vec2& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(KELM_GUID& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(std::string& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(double& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(float& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(int& out) const override { return First() && First()->GetValue(out); }
    bool GetValue(bool& out) const override { return First() && First()->GetValue(out); }

    // Written to every gathered property; true when every write succeeded.
    bool SetValue(const color& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const quaternion& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const vec3& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const vec2& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const KELM_GUID& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const std::string& value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(const char* value) override { return SetValue(std::string(value ? value : "")); }
    bool SetValue(double value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(float value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(int value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetValue(bool value) override
    {
        return All([&](IProperty& p) { return p.SetValue(value); });
    }
    bool SetVariant(const ICastInterface& variant) override;
    bool SetNamedValueText(const std::string& text, const std::string& name) override;

    bool GetElementAsReference(unsigned, base_reference_ptr&) const override { return false; }
    bool GetElementValue(unsigned, std::string&) const override { return false; }
    bool GetElementAsString(unsigned index, std::string& out) const override;
    bool GetNamedElementAsString(unsigned index, std::string& out, const std::string& name) const override;
    bool SetElementFromReference(unsigned, const KELM_GUID&) override { return false; }
    bool SetElementValue(unsigned, const std::string&) override { return false; }
    bool SetElementFromString(unsigned index, const std::string& text) override;
    bool SetNamedElementFromString(unsigned index, const std::string& text, const std::string& name) override;
    bool InsertElementFromReference(unsigned, const KELM_GUID&) override { return false; }
    bool InsertElementValue(unsigned, const std::string&) override { return false; }
    bool InsertNamedElementFromString(unsigned index, const std::string& text,
                                      const std::string& name) override;
    bool InsertElement(unsigned) override { return false; }
    bool InsertNamedElement(unsigned index, const std::string& name) override;
    bool RemoveElement(unsigned) override { return false; }
    bool RemoveNamedElement(unsigned index, const std::string& name) override;
    bool MoveElementDown(unsigned) override { return false; }
    bool MoveNamedElementDown(unsigned index, const std::string& name) override;
    bool MoveElementUp(unsigned) override { return false; }
    bool MoveNamedElementUp(unsigned index, const std::string& name) override;
    bool ResizeElements(unsigned) override { return false; }
    bool ResizeNamedElements(unsigned count, const std::string& name) override;
    bool PopBackElement() override { return false; }
    bool PopBackNamedElement(const std::string& name) override;

    bool IsFileNameProperty() const override { return First() && First()->IsFileNameProperty(); }
    bool IsFontProperty() const override { return First() && First()->IsFontProperty(); }
    bool IsStringTextProperty() const override { return First() && First()->IsStringTextProperty(); }
    bool HasFieldFlags(uint32_t mask) const override { return First() && First()->HasFieldFlags(mask); }
    bool IsListField() const override { return First() && First()->IsListField(); }
    uint32_t GetFieldFlags() const override { return First() ? First()->GetFieldFlags() : 0u; }
    int GetTypeId() const override { return First() ? First()->GetTypeId() : 0; }
    std::shared_ptr<CClassField> GetField() const override { return First() ? First()->GetField() : nullptr; }
    std::shared_ptr<IVariant> GetVariant() const override
    {
        return First() ? First()->GetVariant() : nullptr;
    }
    void NotifyChanged() override;
    int GetElementCount() const override { return First() ? First()->GetElementCount() : -1; }
    bool SetFromStringForName(const std::string& name, const std::string& text) override;
    bool SetFromString(const std::string& text) override;

    int GetValueAsInt() const override { return First() ? First()->GetValueAsInt() : 0; }
    float GetValueAsFloat() const override { return First() ? First()->GetValueAsFloat() : 0.0f; }
    double GetValueAsDouble() const override { return First() ? First()->GetValueAsDouble() : 0.0; }
    bool GetValueAsBool() const override { return First() && First()->GetValueAsBool(); }
    std::string GetValueAsString() const override;
    KELM_GUID GetValueAsGUID() const override;
    vec2 GetValueAsVec2() const override { return First() ? First()->GetValueAsVec2() : vec2(); }
    vec3 GetValueAsVec3() const override { return First() ? First()->GetValueAsVec3() : vec3(); }
    quaternion GetValueAsQuaternion() const override;
    color GetValueAsColor() const override;

    bool IsReadOnly() const override { return First() && First()->IsReadOnly(); }
    void SetReadOnly(uint32_t readOnly) override;
    bool HasDifferentValues() const override;
    bool HasNamedValues() const override;
    std::shared_ptr<IDropDownList> GetDropDownList() const override;
    void SelectDropDownItem(int index) override;
    int GetPrecision() const override { return First() ? First()->GetPrecision() : 2; }
    float GetStep() const override { return First() ? First()->GetStep() : 0.1f; }
    float GetDisplayScale() const override { return First() ? First()->GetDisplayScale() : 1.0f; }
    std::string GetFileFilter() const override;
    bool IsDefaultValue() const override;
    std::string GetExtraText() const override;
    bool HasNamedValue(const std::string& name) const override;
    bool AcceptsReferenceType(const std::shared_ptr<CClassTypeInfo>& type) const override;
    std::shared_ptr<CClassTypeInfo> GetReferencedType() const override;

private:
    IProperty* First() const { return m_properties.empty() ? nullptr : m_properties.front().get(); }
    template <class Write> bool All(Write write)
    {
        bool ok = true;
        for (const std::shared_ptr<IProperty>& property : m_properties)
            ok = write(*property) && ok;
        return ok;
    }

    std::vector<std::shared_ptr<IProperty>> m_properties;
    std::weak_ptr<CClassTypeInfo> m_ownerClass;
    std::mutex m_lock;
};

class CSchemaSelection final : public ISchemaSelection, public std::enable_shared_from_this<CSchemaSelection>
{
public:
    CSchemaSelection() = default;
    // A new, empty selection held by a shared pointer.
    static std::shared_ptr<CSchemaSelection> Create() { return std::make_shared<CSchemaSelection>(); }

    // ISchemaSelection
    int GetObjectCount() const override { return int(m_objects.size()); }
    std::shared_ptr<IHierarchyObject> GetObject(int index) const override;
    void AddObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void RemoveObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void Clear() override;
    void Synchronize() override;
    std::shared_ptr<IHierarchyObject> GetLeadObject() const override { return nullptr; }

    // IProperties
    const KELM_GUID& GetGUID() const override;
    int GetPropertyCount() const override { return int(m_properties.size()); }
    std::shared_ptr<IProperty> GetProperty(int index) override;
    int GetPropertyFlags(int index) const override;
    std::shared_ptr<IProperty> FindProperty(const std::string& name, const std::string& prefix) override;

    // ISchema
    const std::string& GetName() const override;
    const std::string& GetClassName() const override;
    int GetFunctionCount() const override;
    std::shared_ptr<CFunctionDef> GetFunction(int index) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name) const override;
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                               const std::shared_ptr<CFunctionType>& type) const override;
    int GetTriggerDefCount() const override;
    std::shared_ptr<CTriggerDef> GetTriggerDef(int index) const override;
    int GetTriggerCount() const override { return 0; }
    std::shared_ptr<CTrigger> GetTrigger(int) const override { return nullptr; }
    std::shared_ptr<CTrigger> FindTrigger(const std::string&,
                                          const std::shared_ptr<CFunctionType>&) const override
    {
        return nullptr;
    }
    std::shared_ptr<CTrigger> FindTrigger(const std::shared_ptr<CTriggerDef>&) const override
    {
        return nullptr;
    }
    std::shared_ptr<CTrigger> FindTrigger(const std::string&) const override { return nullptr; }
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::shared_ptr<CTriggerDef>&) override
    {
        return nullptr;
    }
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string&,
                                                 const std::shared_ptr<CFunctionType>&) override
    {
        return nullptr;
    }
    std::shared_ptr<CTrigger> GetOrCreateTrigger(const std::string&) override { return nullptr; }
    bool GetFunctionNamesOfType(const std::shared_ptr<CFunctionType>& type,
                                std::vector<std::string>& names) const override;
    bool GetFunctionNamesForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                       std::vector<std::string>& names) const override;
    bool GetFunctionNamesForTrigger(const std::shared_ptr<ITrigger>& trigger,
                                    std::vector<std::string>& names) const override;
    bool GetTriggerNamesOfType(const std::shared_ptr<CFunctionDef>& function,
                               std::vector<std::string>& names) const override;
    bool IsKindOfObject(const std::shared_ptr<ISchema>&) const override { return false; }
    std::shared_ptr<IHierarchy> GetHierarchy() const override { return nullptr; }
    std::shared_ptr<IHierarchyObject> GetOwnerObject() const override { return nullptr; }
    const std::shared_ptr<CClassTypeInfo>& GetClassTypeInfo() const override { return m_commonClass; }
    bool HasFieldPrefix(const std::string& prefix) const override;

private:
    // The common class, computed when not cached.
    const std::shared_ptr<CClassTypeInfo>& CommonClass();
    void Prune();
    // The first live object after the entries of destroyed objects were dropped.
    std::shared_ptr<IHierarchyObject> FirstLiveObject() const;

    std::shared_ptr<CClassTypeInfo> m_commonClass;
    mutable std::vector<std::weak_ptr<IHierarchyObject>> m_objects;
    std::vector<std::shared_ptr<CPropertySelection>> m_properties;
    std::mutex m_lock;
};
} // namespace Tarvo
