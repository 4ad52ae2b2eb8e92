#pragma once
// Property views of reflected fields: cFieldProperty for single values (it
// holds a variant viewing the member) and cVectorFieldProperty for lists. Both
// derive from cFieldPropertyBase, which answers the descriptive questions from
// the field descriptor. A view holds its object and field weakly and is made
// anew by every GetProperty / FindProperty call.
#include "reflection/Property.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class cFieldPropertyBase : public IProperty, public std::enable_shared_from_this<cFieldPropertyBase>
{
public:
    cFieldPropertyBase(const std::weak_ptr<CRttiClass>& owner, const std::weak_ptr<CClassField>& field);
    ~cFieldPropertyBase() override;

    std::shared_ptr<IHierarchyObject> GetOwner() const override;
    int GetSubPropertyCount() const override { return 0; }
    std::shared_ptr<IProperty> GetSubProperty(int) const override { return nullptr; }
    std::string GetName() const override;
    int GetEditorKind() const override;
    std::string GetGroup() const override;
    std::string GetPrefix() const override;
    std::string GetOwnerClassName() const override;
    std::string GetDescription() const override;
    std::string GetFullName() const override;

    bool GetValue(color&) const override { return false; }
    bool GetValue(quaternion&) const override { return false; }
    bool GetValue(vec3&) const override { return false; }
    bool GetValue(vec2&) const override { return false; }
    bool GetValue(KELM_GUID&) const override { return false; }
    bool GetValue(std::string&) const override { return false; }
    bool GetValue(double&) const override { return false; }
    bool GetValue(float&) const override { return false; }
    bool GetValue(int&) const override { return false; }
    bool GetValue(bool&) const override { return false; }
    bool SetValue(const color&) override { return false; }
    bool SetValue(const quaternion&) override { return false; }
    bool SetValue(const vec3&) override { return false; }
    bool SetValue(const vec2&) override { return false; }
    bool SetValue(const KELM_GUID&) override { return false; }
    bool SetValue(const std::string&) override { return false; }
    bool SetValue(const char*) override { return false; }
    bool SetValue(double) override { return false; }
    bool SetValue(float) override { return false; }
    bool SetValue(int) override { return false; }
    bool SetValue(bool) override { return false; }
    bool SetVariant(const ICastInterface&) override { return false; }

    bool GetElementAsReference(unsigned, base_reference_ptr&) const override { return false; }
    bool GetElementValue(unsigned, std::string&) const override { return false; }
    bool GetElementAsString(unsigned, std::string&) const override { return false; }
    bool SetElementFromReference(unsigned, const KELM_GUID&) override { return false; }
    bool SetElementValue(unsigned, const std::string&) override { return false; }
    bool SetElementFromString(unsigned, const std::string&) override { return false; }
    bool InsertElementFromReference(unsigned, const KELM_GUID&) override { return false; }
    bool InsertElementValue(unsigned, const std::string&) override { return false; }
    bool InsertElement(unsigned) override { return false; }
    bool RemoveElement(unsigned) override { return false; }
    bool MoveElementDown(unsigned) override { return false; }
    bool MoveElementUp(unsigned) override { return false; }
    bool ResizeElements(unsigned) override { return false; }
    bool PopBackElement() override { return false; }

    bool IsFileNameProperty() const override;
    bool IsFontProperty() const override;
    bool IsStringTextProperty() const override;
    bool HasFieldFlags(uint32_t mask) const override;
    // The request is kept by the owner, for this field.
    void SetHiddenInEditor(bool hidden) override;
    bool IsHiddenInEditor() const override;
    bool IsListField() const override;
    uint32_t GetFieldFlags() const override;
    int GetTypeId() const override;
    std::shared_ptr<CClassField> GetField() const override { return m_field.lock(); }
    std::shared_ptr<IVariant> GetVariant() const override { return nullptr; }
    void NotifyChanged() override;
    int GetElementCount() const override { return 0; }
    bool SetFromString(const std::string&) override { return false; }

    int GetValueAsInt() const override;
    float GetValueAsFloat() const override;
    double GetValueAsDouble() const override;
    bool GetValueAsBool() const override;
    std::string GetValueAsString() const override;
    KELM_GUID GetValueAsGUID() const override;
    vec2 GetValueAsVec2() const override;
    vec3 GetValueAsVec3() const override;
    quaternion GetValueAsQuaternion() const override;
    color GetValueAsColor() const override;

    bool IsReadOnly() const override;
    void SetReadOnly(uint32_t) override {}
    bool HasDifferentValues() const override { return false; }
    bool HasNamedValues() const override { return GetNamedValueCount() != 0; }
    // The list the field's provider builds (fields whose value is chosen from a list).
    std::shared_ptr<IDropDownList> GetDropDownList() const override;
    void SelectDropDownItem(int index) override;
    int GetPrecision() const override;
    float GetStep() const override;
    float GetDisplayScale() const override;
    std::string GetFileFilter() const override;
    bool IsDefaultValue() const override;
    std::string GetExtraText() const override;
    bool AcceptsReferenceType(const std::shared_ptr<CClassTypeInfo>& type) const override;
    std::shared_ptr<CClassTypeInfo> GetReferencedType() const override;

    bool ToString(std::string& out) const;
    virtual int GetNamedValueCount() const { return 0; }
    virtual bool GetNamedValue(int, std::shared_ptr<IValue>&, std::string&) const { return false; }
    bool HasOwner() const { return !m_owner.expired(); }
    // The other view is a field view on the same field and both members are equal.
    bool HasSameValue(const IProperty& other) const;
    void RemapGuids(const CGuidReplacer& replacer);
    virtual bool SelectNamedValue(const std::string&) { return false; }
    virtual bool InsertElementFromString(unsigned, const std::string&) { return false; }
    // Writes a value into the owner's field as a view's SetValue does: true at
    // once when the field holds it already, else converted in the owner's scope
    // and the owner told of the change; false when it does not convert.
    static bool WriteField(CRttiClass& owner, const std::shared_ptr<CClassField>& field, const ICastInterface& value);

protected:
    std::shared_ptr<CRttiClass> Owner() const { return m_owner.lock(); }
    // The scope value references parsed for the owner get: its hierarchy's, or 0.
    static int ScopeOf(const CRttiClass& owner);
    void Notify(CRttiClass& owner, const std::shared_ptr<CClassField>& field);

private:
    std::weak_ptr<CRttiClass> m_owner;
    std::weak_ptr<CClassField> m_field;
};

class cFieldProperty : public cFieldPropertyBase
{
public:
    cFieldProperty(const std::shared_ptr<CRttiClass>& owner, const std::shared_ptr<CClassField>& field);
    ~cFieldProperty() override;

    bool GetValue(color& out) const override { return Read(out); }
    bool GetValue(quaternion& out) const override { return Read(out); }
    bool GetValue(vec3& out) const override { return Read(out); }
    bool GetValue(vec2& out) const override { return Read(out); }
    bool GetValue(KELM_GUID& out) const override { return Read(out); }
    bool GetValue(std::string& out) const override { return Read(out); }
    bool GetValue(double& out) const override { return Read(out); }
    bool GetValue(float& out) const override { return Read(out); }
    bool GetValue(int& out) const override { return Read(out); }
    bool GetValue(bool& out) const override { return Read(out); }
    bool SetValue(const color& value) override;
    bool SetValue(const quaternion& value) override;
    bool SetValue(const vec3& value) override;
    bool SetValue(const vec2& value) override;
    bool SetValue(const KELM_GUID& value) override;
    bool SetValue(const std::string& value) override;
    bool SetValue(const char* value) override;
    bool SetValue(double value) override;
    bool SetValue(float value) override;
    bool SetValue(int value) override;
    bool SetValue(bool value) override;
    bool SetVariant(const ICastInterface& variant) override { return SetValue(variant); }
    std::shared_ptr<IVariant> GetVariant() const override;
    bool SetFromString(const std::string& text) override;

    // Writes the variant into the field unless the member already equals it;
    // notifies the owner after a change.
    virtual bool SetValue(const ICastInterface& variant);

private:
    template <class T> bool Read(T& out) const;

    std::unique_ptr<IVariant> m_variant;
};

class cVectorFieldProperty : public cFieldPropertyBase
{
public:
    using cFieldPropertyBase::cFieldPropertyBase;

    bool GetElementAsReference(unsigned index, base_reference_ptr& out) const override;
    bool GetElementValue(unsigned index, std::string& out) const override;
    bool GetElementAsString(unsigned index, std::string& out) const override;
    bool SetElementFromReference(unsigned index, const KELM_GUID& guid) override;
    bool SetElementValue(unsigned index, const std::string& text) override;
    bool SetElementFromString(unsigned index, const std::string& text) override;
    bool InsertElementFromReference(unsigned index, const KELM_GUID& guid) override;
    bool InsertElementValue(unsigned index, const std::string& text) override;
    bool InsertElement(unsigned index) override;
    bool RemoveElement(unsigned index) override;
    bool MoveElementDown(unsigned index) override;
    bool MoveElementUp(unsigned index) override;
    bool ResizeElements(unsigned count) override;
    bool PopBackElement() override;
    int GetElementCount() const override;
    bool SetFromString(const std::string& text) override;
    std::string GetValueAsString() const override;
    bool InsertElementFromString(unsigned index, const std::string& text) override;

private:
    // Runs a list operation on the owner and notifies it after a success.
    template <class Operation> bool Edit(Operation operation);
};

// ---- Extended views (for an editing host): a field's value kept per name
// (one per device, say) beside the member itself. A named value is found by
// name or made on first use from the member's current content; the empty name
// stands for the fallback value, made the same way. Objects make only the
// plain views; an editor makes these with std::make_shared.

// The name of the device the game runs as, which an extended view compares
// with the names it is given: the engine core installs its source at start-up
// (without one, or when it answers empty, no name is the current device's).
using CurrentDeviceNameSource = std::string (*)();
void SetCurrentDeviceNameSource(CurrentDeviceNameSource source);
std::string GetCurrentDeviceName();

// The named values, the fallback value and the read-only override shared by
// both extended views.
template <class View> class TNamedValueView : public View
{
public:
    using View::View;

    // True when a value of exactly that name exists (none is made); the empty
    // name asks for the fallback value, which is made on first use.
    bool HasNamedValue(const std::string& name) const override;
    void AddNamedValue(const std::string& name) override;
    // The names in the order the values were made.
    void GetValueNames(std::vector<std::string>& out) const override;
    // The text of the named value (found or made).
    bool GetNamedValueText(std::string& out, const std::string& name) const override;
    // Sets the named value (found or made) from the text; when the name is the
    // current device's, the text also goes into the member and the owner is
    // told. False when the text does not parse or the owner or field is gone.
    bool SetNamedValueText(const std::string& text, const std::string& name) override;
    // The text form of a write for one name: SetNamedValueText(text, name).
    bool SetFromStringForName(const std::string& name, const std::string& text) override;
    int GetNamedValueCount() const override { return static_cast<int>(m_values.size()); }
    // The name and a copy of the value at the index; false past the end.
    bool GetNamedValue(int index, std::shared_ptr<IValue>& value, std::string& name) const override;
    // Sets the member from the named value's text form, or from the fallback
    // value when no value has the name; the owner is told after a change.
    bool SelectNamedValue(const std::string& name) override;
    // The field's read-only flag, the override, or no field.
    bool IsReadOnly() const override;
    void SetReadOnly(uint32_t readOnly) override { m_readOnly = readOnly; }

protected:
    // The value of the name (the fallback for the empty name), made when
    // missing; null when the field is gone.
    std::shared_ptr<IValue> FindOrMake(const std::string& name) const;
    std::shared_ptr<IValue> Find(const std::string& name) const;
    // The owner's scope, 0 without an owner.
    int Scope() const;
    bool HasReadOnlyOverride() const { return m_readOnly != 0; }

private:
    // A new value of the field's type holding the member's current content.
    std::shared_ptr<IValue> MakeValue() const;

    // Made on first use by const readers too, hence mutable.
    mutable std::vector<std::pair<std::string, std::shared_ptr<IValue>>> m_values;
    mutable std::shared_ptr<IValue> m_fallback;
    uint32_t m_readOnly = 0;
};

class cFieldPropertyEx : public TNamedValueView<cFieldProperty>
{
public:
    using TNamedValueView<cFieldProperty>::TNamedValueView;

    // The typed getters read the member's text form.
    bool GetValue(color& out) const override;
    bool GetValue(vec3& out) const override;
    bool GetValue(vec2& out) const override;
    bool GetValue(KELM_GUID& out) const override;
    bool GetValue(std::string& out) const override;
    bool GetValue(double& out) const override;
    bool GetValue(float& out) const override;
    bool GetValue(int& out) const override;
    bool GetValue(bool& out) const override;
    using cFieldProperty::GetValue;
    using cFieldProperty::SetValue;
    // Refused while the read-only override is set; otherwise the plain view's write.
    bool SetValue(const ICastInterface& variant) override;

private:
    // The member's text form read with the parser.
    template <class T> bool Parse(T& out, T (*parse)(const std::string&)) const;
};

// The list operations on a named value (found or made); the member is untouched.
class cVectorFieldPropertyEx : public TNamedValueView<cVectorFieldProperty>
{
public:
    using TNamedValueView<cVectorFieldProperty>::TNamedValueView;

    bool GetNamedElementAsString(unsigned index, std::string& out, const std::string& name) const override;
    bool SetNamedElementFromString(unsigned index, const std::string& text, const std::string& name) override;
    bool InsertNamedElementFromString(unsigned index, const std::string& text, const std::string& name) override;
    bool InsertNamedElement(unsigned index, const std::string& name) override;
    bool RemoveNamedElement(unsigned index, const std::string& name) override;
    bool MoveNamedElementDown(unsigned index, const std::string& name) override;
    bool MoveNamedElementUp(unsigned index, const std::string& name) override;
    bool ResizeNamedElements(unsigned count, const std::string& name) override;
    bool PopBackNamedElement(const std::string& name) override;

private:
    // Runs the operation on the named value (found or made).
    template <class Operation> bool EditNamed(const std::string& name, Operation operation) const;
};

// A new view of the field on the object: a list view for list fields, else a plain view.
std::shared_ptr<IProperty> CreateFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field);
} // namespace Tarvo
