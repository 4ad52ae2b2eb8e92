#pragma once
// A property: the face one reflected field of one live object (or, for a
// property selection, of several objects) shows to an editing host and to game
// code that changes properties by name. Field views (FieldProperty.h) hold their
// object and field weakly: once the object is gone every read answers a default
// and every write fails. Every successful write notifies the object
// (IHierarchyObject::OnPropertyChange).
//
// The named-value operations belong to views that keep a value per device group;
// the plain views answer them with nothing (the defaults here).
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "reflection/ReflectionFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// kFieldHidden of reflection/ClassField.h, which this header does not include.
inline constexpr uint32_t kHiddenFieldFlag = 0x4000;

class IProperty
{
public:
    virtual ~IProperty() = default;

    virtual std::shared_ptr<IHierarchyObject> GetOwner() const = 0;
    virtual int GetSubPropertyCount() const = 0;
    virtual std::shared_ptr<IProperty> GetSubProperty(int index) const = 0;
    virtual std::string GetName() const = 0;
    virtual int GetEditorKind() const = 0;
    virtual std::string GetGroup() const = 0;
    virtual std::string GetPrefix() const = 0;
    virtual std::string GetOwnerClassName() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::string GetFullName() const = 0;
    virtual bool GetNamedValueText(std::string&, const std::string&) const { return false; }

    // Typed reads: the value converted to the type fills the output; on failure
    // (no owner, no conversion) the output is left alone.
    virtual bool GetValue(color& out) const = 0;
    virtual bool GetValue(quaternion& out) const = 0;
    virtual bool GetValue(vec3& out) const = 0;
    virtual bool GetValue(vec2& out) const = 0;
    virtual bool GetValue(KELM_GUID& out) const = 0;
    virtual bool GetValue(std::string& out) const = 0;
    virtual bool GetValue(double& out) const = 0;
    virtual bool GetValue(float& out) const = 0;
    virtual bool GetValue(int& out) const = 0;
    virtual bool GetValue(bool& out) const = 0;

    // Typed writes, converted to the field's type. Writing the value the field
    // already holds succeeds without notifying the object.
    virtual bool SetValue(const color& value) = 0;
    virtual bool SetValue(const quaternion& value) = 0;
    virtual bool SetValue(const vec3& value) = 0;
    virtual bool SetValue(const vec2& value) = 0;
    virtual bool SetValue(const KELM_GUID& value) = 0;
    virtual bool SetValue(const std::string& value) = 0;
    virtual bool SetValue(const char* value) = 0;
    virtual bool SetValue(double value) = 0;
    virtual bool SetValue(float value) = 0;
    virtual bool SetValue(int value) = 0;
    virtual bool SetValue(bool value) = 0;
    virtual bool SetVariant(const ICastInterface& variant) = 0;
    virtual bool SetNamedValueText(const std::string&, const std::string&) { return false; }

    // Element operations of list fields (other properties refuse them).
    virtual bool GetElementAsReference(unsigned index, base_reference_ptr& out) const = 0;
    virtual bool GetElementValue(unsigned index, std::string& out) const = 0;
    virtual bool GetElementAsString(unsigned index, std::string& out) const = 0;
    virtual bool GetNamedElementAsString(unsigned, std::string&, const std::string&) const { return false; }
    virtual bool SetElementFromReference(unsigned index, const KELM_GUID& guid) = 0;
    virtual bool SetElementValue(unsigned index, const std::string& text) = 0;
    virtual bool SetElementFromString(unsigned index, const std::string& text) = 0;
    virtual bool SetNamedElementFromString(unsigned, const std::string&, const std::string&) { return false; }
    virtual bool InsertElementFromReference(unsigned index, const KELM_GUID& guid) = 0;
    virtual bool InsertElementValue(unsigned index, const std::string& text) = 0;
    virtual bool InsertNamedElementFromString(unsigned, const std::string&, const std::string&)
    {
        return false;
    }
    virtual bool InsertElement(unsigned index) = 0;
    virtual bool InsertNamedElement(unsigned, const std::string&) { return false; }
    virtual bool RemoveElement(unsigned index) = 0;
    virtual bool RemoveNamedElement(unsigned, const std::string&) { return false; }
    virtual bool MoveElementDown(unsigned index) = 0;
    virtual bool MoveNamedElementDown(unsigned, const std::string&) { return false; }
    virtual bool MoveElementUp(unsigned index) = 0;
    virtual bool MoveNamedElementUp(unsigned, const std::string&) { return false; }
    virtual bool ResizeElements(unsigned count) = 0;
    virtual bool ResizeNamedElements(unsigned, const std::string&) { return false; }
    virtual bool PopBackElement() = 0;
    virtual bool PopBackNamedElement(const std::string&) { return false; }

    virtual bool IsFileNameProperty() const = 0;
    virtual bool IsFontProperty() const = 0;
    virtual bool IsStringTextProperty() const = 0;
    virtual bool HasFieldFlags(uint32_t mask) const = 0;
    // The hide-from-editor request: asks an editor to hide (true) or show
    // (false) this property of its object; a view that keeps no such request
    // ignores it.
    virtual void SetHiddenInEditor(bool) {}
    // Hidden in an editor's property view: by the field's own flag
    // (kFieldHidden, for every object of the class) or by a request for this
    // object.
    virtual bool IsHiddenInEditor() const { return HasFieldFlags(kHiddenFieldFlag); }
    virtual bool IsListField() const = 0;
    virtual uint32_t GetFieldFlags() const = 0;
    virtual int GetTypeId() const = 0;
    virtual std::shared_ptr<CClassField> GetField() const = 0;
    // An independent copy of the current value.
    virtual std::shared_ptr<IVariant> GetVariant() const = 0;
    virtual void NotifyChanged() = 0;
    virtual int GetElementCount() const = 0;
    virtual bool SetFromStringForName(const std::string&, const std::string&) { return false; }
    virtual bool SetFromString(const std::string& text) = 0;

    virtual int GetValueAsInt() const = 0;
    virtual float GetValueAsFloat() const = 0;
    virtual double GetValueAsDouble() const = 0;
    virtual bool GetValueAsBool() const = 0;
    virtual std::string GetValueAsString() const = 0;
    virtual KELM_GUID GetValueAsGUID() const = 0;
    virtual vec2 GetValueAsVec2() const = 0;
    virtual vec3 GetValueAsVec3() const = 0;
    virtual quaternion GetValueAsQuaternion() const = 0;
    virtual color GetValueAsColor() const = 0;

    virtual bool IsReadOnly() const = 0;
    virtual void SetReadOnly(uint32_t readOnly) = 0;
    virtual bool HasDifferentValues() const = 0;
    virtual bool HasNamedValues() const = 0;
    virtual std::shared_ptr<IDropDownList> GetDropDownList() const = 0;
    virtual void SelectDropDownItem(int index) = 0;
    virtual int GetPrecision() const = 0;
    virtual float GetStep() const = 0;
    virtual float GetDisplayScale() const = 0;
    virtual std::string GetFileFilter() const = 0;
    virtual bool IsDefaultValue() const = 0;
    virtual std::string GetExtraText() const = 0;
    virtual bool HasNamedValue(const std::string&) const { return false; }
    virtual void AddNamedValue(const std::string&) {}
    virtual void GetValueNames(std::vector<std::string>&) const {}
    // Reference fields: the given class is the referenced class or derives from it.
    virtual bool AcceptsReferenceType(const std::shared_ptr<CClassTypeInfo>& type) const = 0;
    virtual std::shared_ptr<CClassTypeInfo> GetReferencedType() const = 0;
};
} // namespace Tarvo
