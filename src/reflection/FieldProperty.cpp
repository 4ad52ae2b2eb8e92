/*
 * Gives access to one member of a reflected object through the descriptor of that member. Methods
 * first lock the weak pointers they need, so a view that outlives its object or field answers with
 * false, null or a default. Typed writes of a single value meet in the virtual SetValue for
 * variants and go on to WriteField, which skips an equal value and otherwise writes, then notifies
 * the owner. List edits pass through Edit, which notifies once the operation reports success. The
 * extended views add a store of values by name, filled from the member's text on first use; a
 * stored value reaches the member through SelectNamedValue, or when text is set for the name
 * GetCurrentDeviceName returns.
 */
#include "reflection/FieldProperty.h"

#include "values/ValueText.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiClass.h"
#include "reflection/Value.h"
#include "reflection/VariantImpl.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"

#include <atomic>
#include <cmath>

namespace Tarvo
{
namespace
{
// Whether the number readers of the text forms find a number at the start
// of the text at all: after leading white space and an optional sign, a
// digit, or a '.' and a digit. "inf", "nan", "abc" and the empty text hold
// none (the readers give 0 for them).
bool HoldsNumber(const std::string& text)
{
    // For " -.5" the index moves from 0 past the space to 1, past the sign to 2 and past the point
    // to 3, where '5' gives true. Only the start is judged, so "12abc" passes as well.
    size_t at = 0;
    // Plain comparisons keep both tests independent of the C locale, and they are defined for
    // negative char values, which the <cctype> functions are not.
    const auto space = [](char c)
    { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (at < text.size() && space(text[at]))
        ++at;
    // At most one sign and then at most one point are skipped, so "+-5" and "..5" both stop on a
    // character that is no digit and give false.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at < text.size() && text[at] == '.')
        ++at;
    // The bound is tested before the character, since the text may be used up by now, as it is for
    // the empty text or a lone "-".
    return at < text.size() && digit(text[at]);
}

// Shown in degrees: the editor's scale of angle fields.
constexpr float kAngleDisplayScale = 57.32484f;
} // namespace

cFieldPropertyBase::cFieldPropertyBase(const std::weak_ptr<CRttiClass>& owner,
                                       const std::weak_ptr<CClassField>& field)
    : m_owner(owner), m_field(field)
{
}

cFieldPropertyBase::~cFieldPropertyBase() = default;

// The caller gets a strong pointer, which keeps the object alive for as long as it is held; null
// means the object is already gone.
std::shared_ptr<IHierarchyObject> cFieldPropertyBase::GetOwner() const
{
    return m_owner.lock();
}

std::string cFieldPropertyBase::GetName() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetName() : std::string();
}

// A view whose field is gone reports kEditorCustom, not a kind taken from a value type.
int cFieldPropertyBase::GetEditorKind() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetEditorKind() : kEditorCustom;
}

std::string cFieldPropertyBase::GetGroup() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetGroup() : std::string();
}

std::string cFieldPropertyBase::GetPrefix() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetPrefix() : std::string();
}

std::string cFieldPropertyBase::GetOwnerClassName() const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    return owner ? owner->GetClassName() : std::string();
}

std::string cFieldPropertyBase::GetDescription() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetDescription() : std::string();
}

// What is returned is the field's key, the same text that the warning in
// cFieldProperty::SetFromString prints for the field.
std::string cFieldPropertyBase::GetFullName() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetKey() : std::string();
}

// The flag counts only on a string field; the same flag on a field of another value type gives
// false. The font and display text questions below follow the same pattern with their own flags.
bool cFieldPropertyBase::IsFileNameProperty() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field && field->GetValueTypeId() == kTypeIdString && field->HasFlags(kFieldFileName);
}

bool cFieldPropertyBase::IsFontProperty() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field && field->GetValueTypeId() == kTypeIdString && field->HasFlags(kFieldFontName);
}

bool cFieldPropertyBase::IsStringTextProperty() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field && field->GetValueTypeId() == kTypeIdString && field->HasFlags(kFieldDisplayText);
}

// With the field gone the answer is false for every mask, so IsReadOnly and GetDisplayScale, which
// ask through here, then give false and 1.
bool cFieldPropertyBase::HasFieldFlags(uint32_t mask) const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field && field->HasFlags(mask);
}

// The request goes to the owner and not into the field's flags, because one field descriptor can
// serve several objects, as HasSameValue relies on. Hiding the field on one object thus leaves its
// flags alone.
void cFieldPropertyBase::SetHiddenInEditor(bool hidden)
{
    const std::shared_ptr<CRttiClass> owner = m_owner.lock();
    const std::shared_ptr<CClassField> field = GetField();
    if (owner && field)
        owner->SetFieldHiddenInEditor(field.get(), hidden);
}

bool cFieldPropertyBase::IsHiddenInEditor() const
{
    const std::shared_ptr<CRttiClass> owner = m_owner.lock();
    const std::shared_ptr<CClassField> field = GetField();
    // Either source hides the field: its own kFieldHidden flag or the owner's request.
    // SetHiddenInEditor(false) therefore can't bring back a field that carries the flag, and the
    // flag still counts after the owner is gone.
    return field && (field->HasFlags(kFieldHidden) || (owner && owner->IsFieldHiddenInEditor(field.get())));
}

bool cFieldPropertyBase::IsListField() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field && field->IsList();
}

uint32_t cFieldPropertyBase::GetFieldFlags() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetFlags() : 0u;
}

int cFieldPropertyBase::GetTypeId() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetValueTypeId() : 0;
}

int cFieldPropertyBase::ScopeOf(const CRttiClass& owner)
{
    const std::shared_ptr<IHierarchy> hierarchy = owner.GetHierarchy();
    return hierarchy ? int(hierarchy->GetScope()) : 0;
}

void cFieldPropertyBase::Notify(CRttiClass& owner, const std::shared_ptr<CClassField>& field)
{
    owner.OnPropertyChange(field);
}

// Sends the change notice without writing or comparing anything, so the owner is told even if the
// member holds the same value as before.
void cFieldPropertyBase::NotifyChanged()
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    if (owner && field)
        Notify(*owner, field);
}

// The result of GetValue is dropped, so 0 can mean a stored zero or a failed read, a list view
// among them. Callers that must tell these apart should use GetValue. The float, double and bool
// forms below work the same way with 0.0 and false.
int cFieldPropertyBase::GetValueAsInt() const
{
    int value = 0;
    GetValue(value);
    return value;
}

float cFieldPropertyBase::GetValueAsFloat() const
{
    float value = 0.0f;
    GetValue(value);
    return value;
}

double cFieldPropertyBase::GetValueAsDouble() const
{
    double value = 0.0;
    GetValue(value);
    return value;
}

bool cFieldPropertyBase::GetValueAsBool() const
{
    bool value = false;
    GetValue(value);
    return value;
}

std::string cFieldPropertyBase::GetValueAsString() const
{
    std::string value;
    GetValue(value);
    return value;
}

// By value: one shared buffer handed out by address would be overwritten by
// the next call while a caller still read it.
KELM_GUID cFieldPropertyBase::GetValueAsGUID() const
{
    KELM_GUID value;
    GetValue(value);
    return value;
}

vec2 cFieldPropertyBase::GetValueAsVec2() const
{
    vec2 value;
    GetValue(value);
    return value;
}

vec3 cFieldPropertyBase::GetValueAsVec3() const
{
    vec3 value;
    GetValue(value);
    return value;
}

quaternion cFieldPropertyBase::GetValueAsQuaternion() const
{
    quaternion value;
    GetValue(value);
    return value;
}

color cFieldPropertyBase::GetValueAsColor() const
{
    color value;
    GetValue(value);
    return value;
}

bool cFieldPropertyBase::IsReadOnly() const
{
    return HasFieldFlags(kFieldReadOnly);
}

std::shared_ptr<IDropDownList> cFieldPropertyBase::GetDropDownList() const
{
    // A field whose class gives it a list of choices offers that list, also a
    // plain integer whose choices are named (the cloth's type, say).
    const std::shared_ptr<CClassField> field = GetField();
    // The provider is tested before use because the line below both fetches it and runs it; the
    // second pair of parentheses is the call that yields the list. It runs again on every request.
    if (!field || !field->GetListProvider())
        return nullptr;
    return field->GetListProvider()();
}

void cFieldPropertyBase::SelectDropDownItem(int index)
{
    const std::shared_ptr<IDropDownList> list = GetDropDownList();
    // An index outside the list, -1 for "nothing selected" included, leaves the value alone. The
    // item's text goes through the virtual SetValue for C strings: a single value view converts
    // and writes it, while a list view keeps the base version, which does nothing.
    if (list && index >= 0 && index < list->GetItemCount())
        SetValue(list->GetItemStringValue(index).c_str());
}

int cFieldPropertyBase::GetPrecision() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetPrecision() : 0;
}

float cFieldPropertyBase::GetStep() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetStep() : 1.0f;
}

float cFieldPropertyBase::GetDisplayScale() const
{
    return HasFieldFlags(kFieldAngle) ? kAngleDisplayScale : 1.0f;
}

std::string cFieldPropertyBase::GetFileFilter() const
{
    const std::shared_ptr<CClassField> field = GetField();
    return field ? field->GetFileFilter() : std::string();
}

// False is also the answer when the object or field is gone, so it does not prove that the member
// differs from its default.
bool cFieldPropertyBase::IsDefaultValue() const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field && field->IsDefaultValue(owner.get());
}

std::string cFieldPropertyBase::GetExtraText() const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field ? field->GetExtraText() : std::string();
}

bool cFieldPropertyBase::AcceptsReferenceType(const std::shared_ptr<CClassTypeInfo>& type) const
{
    const std::shared_ptr<CClassTypeInfo> referenced = GetReferencedType();
    // The direction matters: the offered type is asked whether it is a kind of the field's type,
    // not the reverse. A field that is no reference has no referenced type and accepts nothing.
    return type && referenced && type->IsKindOf(*referenced);
}

std::shared_ptr<CClassTypeInfo> cFieldPropertyBase::GetReferencedType() const
{
    const std::shared_ptr<CClassField> field = GetField();
    if (!field || !field->IsReference())
        return nullptr;
    const std::shared_ptr<CTypeInfo> type = field->GetTypeRef().Get();
    // The static cast is valid only because IsClass is asked first; a reference whose type is
    // unresolved or no class gives null.
    return type && type->IsClass() ? std::static_pointer_cast<CClassTypeInfo>(type) : nullptr;
}

// Reads through the field descriptor and not through a variant, so it serves list views too, which
// hold none. The extended views build their named values from this same text form of the field.
bool cFieldPropertyBase::ToString(std::string& out) const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field && field->ToString(owner.get(), out);
}

bool cFieldPropertyBase::HasSameValue(const IProperty& other) const
{
    // The other property may be of any kind behind the interface, and one that is not a field view
    // has no field and owner to compare, so it counts as different.
    const auto* view = dynamic_cast<const cFieldPropertyBase*>(&other);
    if (!view)
        return false;
    const std::shared_ptr<CClassField> field = GetField();
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CRttiClass> otherOwner = view->Owner();
    // Fields are compared by identity, so two descriptors that merely look alike are different.
    // Two views whose objects are gone are not equal either, as there is no member left to
    // compare.
    if (!field || field != view->GetField() || !owner || !otherOwner)
        return false;
    return field->EqualsMember(owner.get(), field.get(), otherOwner.get());
}

// Changes the member through the field directly, without WriteField; no change notice is sent from
// here.
void cFieldPropertyBase::RemapGuids(const CGuidReplacer& replacer)
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    if (owner && field)
        field->RemapGuids(owner.get(), replacer);
}

// ---- Single values

cFieldProperty::cFieldProperty(const std::shared_ptr<CRttiClass>& owner,
                               const std::shared_ptr<CClassField>& field)
    : cFieldPropertyBase(owner, field),
      m_variant(owner && field ? field->CreateVariant(owner.get()) : nullptr)
{
}

cFieldProperty::~cFieldProperty() = default;

// The cast is picked at compile time from the type of the output. A type without its own branch
// falls into the last one, for bool, so a new value type needs a branch here and an instantiation
// below.
template <class T> bool cFieldProperty::Read(T& out) const
{
    // The variant views the owner's member: it is used only while the owner lives.
    const std::shared_ptr<CRttiClass> owner = Owner();
    // The variant is null when the view was made without a live owner or field, or when the field
    // created none; reading then fails and the output is not touched here.
    if (!owner || !m_variant)
        return false;
    if constexpr (std::is_same_v<T, color>)
        return m_variant->CastToColor(out);
    else if constexpr (std::is_same_v<T, quaternion>)
        return m_variant->CastToQuaternion(out);
    else if constexpr (std::is_same_v<T, vec3>)
        return m_variant->CastToVec3(out);
    else if constexpr (std::is_same_v<T, vec2>)
        return m_variant->CastToVec2(out);
    else if constexpr (std::is_same_v<T, KELM_GUID>)
        return m_variant->CastToGuid(out);
    else if constexpr (std::is_same_v<T, std::string>)
        return m_variant->CastToString(out);
    else if constexpr (std::is_same_v<T, double>)
        return m_variant->CastToDouble(out);
    else if constexpr (std::is_same_v<T, float>)
        return m_variant->CastToFloat(out);
    else if constexpr (std::is_same_v<T, int>)
        return m_variant->CastToInt(out);
    else
        return m_variant->CastToBool(out);
}

// The typed getters are inline: code elsewhere that makes a view may need
// every reader, so each is made here.
template bool cFieldProperty::Read(color&) const;
template bool cFieldProperty::Read(quaternion&) const;
template bool cFieldProperty::Read(vec3&) const;
template bool cFieldProperty::Read(vec2&) const;
template bool cFieldProperty::Read(KELM_GUID&) const;
template bool cFieldProperty::Read(std::string&) const;
template bool cFieldProperty::Read(double&) const;
template bool cFieldProperty::Read(float&) const;
template bool cFieldProperty::Read(int&) const;
template bool cFieldProperty::Read(bool&) const;

// The typed overloads below and SetFromString all end up in this virtual method, so a class that
// overrides it, as cFieldPropertyEx does, controls those writes at one point.
bool cFieldProperty::SetValue(const ICastInterface& variant)
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    // The variant isn't used for the write itself, but a view without one refuses to write just as
    // it refuses to read.
    if (!owner || !field || !m_variant)
        return false;
    return WriteField(*owner, field, variant);
}

bool cFieldPropertyBase::WriteField(CRttiClass& owner, const std::shared_ptr<CClassField>& field,
                                    const ICastInterface& value)
{
    // Comparing first means that setting a value the member already holds counts as success yet
    // sends no change notice. Without this, an editor that writes back what it just read would
    // report a change each time.
    if (field->EqualsVariant(&owner, value))
        return true;
    if (!field->SetFromVariant(&owner, value, ScopeOf(owner)))
        return false;
    // The notice comes after the write, so the owner sees the new value when it reacts; a failed
    // conversion has returned before this and sends none.
    owner.OnPropertyChange(field);
    return true;
}

namespace
{
// The value is taken as a copy because the variant only points at it, and the parameter lives
// until the write has returned. The cast selects the variant overload, which is virtual, so an
// override in the derived view is honoured.
template <class T> bool SetThroughView(cFieldProperty& property, T value)
{
    CVariantImpl<T> view(&value);
    return property.SetValue(static_cast<const ICastInterface&>(view));
}
} // namespace

bool cFieldProperty::SetValue(const color& value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(const quaternion& value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(const vec3& value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(const vec2& value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(const KELM_GUID& value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(const std::string& value)
{
    return SetThroughView(*this, value);
}
// Without this overload a string literal would go to the bool version, since C++ ranks pointer to
// bool above the conversion to std::string. A null pointer is written as the empty text.
bool cFieldProperty::SetValue(const char* value)
{
    return SetValue(std::string(value ? value : ""));
}
bool cFieldProperty::SetValue(double value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(float value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(int value)
{
    return SetThroughView(*this, value);
}
bool cFieldProperty::SetValue(bool value)
{
    return SetThroughView(*this, value);
}

std::shared_ptr<IVariant> cFieldProperty::GetVariant() const
{
    // The variant views the member: once its object is gone a copy would read
    // freed memory, so there is none.
    const std::shared_ptr<CRttiClass> owner = Owner();
    return owner && m_variant ? m_variant->Clone() : nullptr;
}

bool cFieldProperty::SetFromString(const std::string& text)
{
    // A number field takes only a text that holds a finite number: "inf",
    // "nan" or "abc" would read as 0 (or as an infinity) and go unnoticed.
    if (const std::shared_ptr<CClassField> field = GetField())
    {
        const int type = field->GetValueTypeId();
        // The number test applies to these four types alone. Text for a string, vector or other
        // field goes straight to the write at the end, and so does text for a view whose field is
        // gone, where the write answers false.
        const bool number = type == kTypeIdInt32 || type == kTypeIdUInt32 || type == kTypeIdFloat ||
                            type == kTypeIdDouble;
        const bool real = type == kTypeIdFloat || type == kTypeIdDouble;
        // A float field is judged by the float reader, not the wider double one: 1e39 fits a
        // double but lies above the largest float, about 3.4e38. Integer fields skip this part,
        // having no infinity to store.
        const bool finite = !real || std::isfinite(type == kTypeIdFloat ? double(StringToFloat(text))
                                                                        : StringToDouble(text));
        if (number && (!HoldsNumber(text) || !finite))
        {
            const std::shared_ptr<CRttiClass> owner = Owner();
            // The warning names the object by its full name, by its class if that is empty, and by
            // nothing when the object is gone.
            std::string object = owner ? owner->GetFullName() : std::string();
            if (object.empty() && owner)
                object = owner->GetClassName();
            TARVO_LOG_WARNING(1, "%s: \"%s\" is no number for \"%s\"; the value stays as it was", object.c_str(),
                              text.c_str(), field->GetKey().c_str());
            return false;
        }
    }
    // The write's own answer: a value without a text form, or an object that
    // is gone, took nothing, and a plain true would report that as done.
    return SetValue(text);
}

// ---- Lists

template <class Operation> bool cVectorFieldProperty::Edit(Operation operation)
{
    // The strong pointers are held until the method returns, so object and field outlive both the
    // operation and the notice that follows it.
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    // The operation gets a reference to the field, so both pointers are tested before it runs. Its
    // own false, say for a wrong value type, ends here and the owner hears nothing.
    if (!owner || !field || !operation(*field, owner.get()))
        return false;
    // Nothing is compared here, unlike in WriteField: an operation that reports success sends a
    // notice even if the list ends up as it was.
    Notify(*owner, field);
    return true;
}

bool cVectorFieldProperty::GetElementAsReference(unsigned index, base_reference_ptr& out) const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    std::string text;
    // The type is tested first so that the text of an element that is no reference is never parsed
    // as a GUID. On failure the caller's reference keeps what it held.
    if (!owner || !field || field->GetValueTypeId() != kTypeIdReference ||
        !field->GetElementText(owner.get(), index, text))
        return false;
    out.GuidRef() = StringToGuid(text);
    return true;
}

// Uses the field's GetElementText, whose counterpart is SetElementFromText behind SetElementValue.
// GetElementAsString and SetElementFromString below are the other pair; keep to one pair when
// reading an element and writing it back.
bool cVectorFieldProperty::GetElementValue(unsigned index, std::string& out) const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field && field->GetElementText(owner.get(), index, out);
}

bool cVectorFieldProperty::GetElementAsString(unsigned index, std::string& out) const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field && field->GetElementAsString(owner.get(), index, out);
}

bool cVectorFieldProperty::SetElementFromReference(unsigned index, const KELM_GUID& guid)
{
    return Edit(
        [&](CClassField& field, CRttiClass* owner)
        {
            // The type test sits inside the operation, so on a field of another type Edit fails as
            // a whole and sends no notice. The GUID travels as text, which GetElementAsReference
            // turns back with StringToGuid.
            return field.GetValueTypeId() == kTypeIdReference &&
                   field.SetElementFromText(owner, index, GuidToString(guid));
        });
}

bool cVectorFieldProperty::SetElementValue(unsigned index, const std::string& text)
{
    return Edit([&](CClassField& field, CRttiClass* owner)
                { return field.SetElementFromText(owner, index, text); });
}

bool cVectorFieldProperty::SetElementFromString(unsigned index, const std::string& text)
{
    return Edit([&](CClassField& field, CRttiClass* owner)
                { return field.SetElementFromString(owner, index, text); });
}

bool cVectorFieldProperty::InsertElementFromReference(unsigned index, const KELM_GUID& guid)
{
    return Edit(
        [&](CClassField& field, CRttiClass* owner)
        {
            return field.GetValueTypeId() == kTypeIdReference &&
                   field.InsertElementFromText(owner, index, GuidToString(guid));
        });
}

bool cVectorFieldProperty::InsertElementValue(unsigned index, const std::string& text)
{
    return Edit([&](CClassField& field, CRttiClass* owner)
                { return field.InsertElementFromText(owner, index, text); });
}

bool cVectorFieldProperty::InsertElement(unsigned index)
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.InsertElement(owner, index); });
}

bool cVectorFieldProperty::RemoveElement(unsigned index)
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.RemoveAt(owner, index); });
}

bool cVectorFieldProperty::MoveElementDown(unsigned index)
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.MoveElementDown(owner, index); });
}

bool cVectorFieldProperty::MoveElementUp(unsigned index)
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.MoveElementUp(owner, index); });
}

bool cVectorFieldProperty::ResizeElements(unsigned count)
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.Resize(owner, count); });
}

bool cVectorFieldProperty::PopBackElement()
{
    return Edit([&](CClassField& field, CRttiClass* owner) { return field.PopBack(owner); });
}

int cVectorFieldProperty::GetElementCount() const
{
    const std::shared_ptr<CRttiClass> owner = Owner();
    const std::shared_ptr<CClassField> field = GetField();
    return owner && field ? int(field->GetElementCount(owner.get())) : 0;
}

// Hands the whole text to the field in the owner's scope. The number test of the single value view
// is not made here.
bool cVectorFieldProperty::SetFromString(const std::string& text)
{
    return Edit([&](CClassField& field, CRttiClass* owner)
                { return field.SetFromString(owner, text, ScopeOf(*owner)); });
}

// Replaces the base version because a list view inherits the GetValue for strings that returns
// false, which would leave the text empty for every list.
std::string cVectorFieldProperty::GetValueAsString() const
{
    std::string text;
    ToString(text);
    return text;
}

bool cVectorFieldProperty::InsertElementFromString(unsigned index, const std::string& text)
{
    return Edit([&](CClassField& field, CRttiClass* owner)
                { return field.InsertElementFromString(owner, index, text); });
}

std::shared_ptr<IProperty> CreateFieldProperty(CRttiClass& object, const std::shared_ptr<CClassField>& field)
{
    if (!field)
        return nullptr;
    if (field->IsVector())
        return std::make_shared<cVectorFieldProperty>(object.weak_from_this(), field);
    // The object must be owned by a shared_ptr. If it isn't, the lock gives null, the view gets no
    // variant, and its reads and writes fail; the list view above takes the weak pointer as it is.
    return std::make_shared<cFieldProperty>(object.weak_from_this().lock(), field);
}
} // namespace Tarvo

namespace Tarvo
{
// ---- Extended views

namespace
{
// Null until a source is installed. It is atomic so that one thread can install a source while
// another asks for the name.
std::atomic<CurrentDeviceNameSource> g_deviceNameSource{nullptr};
} // namespace

void SetCurrentDeviceNameSource(CurrentDeviceNameSource source)
{
    g_deviceNameSource.store(source, std::memory_order_release);
}

std::string GetCurrentDeviceName()
{
    // The pointer is loaded once and then tested and called through the local copy, so a source
    // swapped or cleared in between can't turn the call into one through null.
    const CurrentDeviceNameSource source = g_deviceNameSource.load(std::memory_order_acquire);
    return source ? source() : std::string();
}

template <class View> int TNamedValueView<View>::Scope() const
{
    // The this-> is required here and in the methods below: the base class depends on the template
    // parameter, so a bare name would not be looked up in it.
    const std::shared_ptr<CRttiClass> owner = this->Owner();
    return owner ? this->ScopeOf(*owner) : 0;
}

template <class View> std::shared_ptr<IValue> TNamedValueView<View>::MakeValue() const
{
    const std::shared_ptr<CClassField> field = this->GetField();
    std::shared_ptr<IValue> value = field ? field->CreateValue() : nullptr;
    const std::shared_ptr<CRttiClass> owner = this->Owner();
    std::string text;
    // The content is carried over as text in the owner's scope. When the owner is gone or the
    // member has no text form, the value is still returned as the field created it, so a non-null
    // result doesn't prove that it mirrors the member.
    if (value && owner && field->ToString(owner.get(), text))
        value->FromString(text, this->ScopeOf(*owner));
    return value;
}

template <class View> std::shared_ptr<IValue> TNamedValueView<View>::Find(const std::string& name) const
{
    // The fallback is kept apart from the list and is null until it is first made, so this can
    // return null for the empty name too.
    if (name.empty())
        return m_fallback;
    for (const auto& [valueName, value] : m_values)
        if (valueName == name)
            return value;
    return nullptr;
}

// Although const, this can add an entry: merely reading the text of an unknown name stores a value
// for it, and GetNamedValueCount grows by one. The new value is a snapshot, so later changes of
// the member don't reach it.
template <class View> std::shared_ptr<IValue> TNamedValueView<View>::FindOrMake(const std::string& name) const
{
    if (std::shared_ptr<IValue> found = Find(name))
        return found;
    std::shared_ptr<IValue> made = MakeValue();
    if (!made)
        return nullptr;
    if (name.empty())
        m_fallback = made;
    else
        m_values.emplace_back(name, made);
    return made;
}

template <class View> bool TNamedValueView<View>::HasNamedValue(const std::string& name) const
{
    if (name.empty())
        return FindOrMake(name) != nullptr;
    return Find(name) != nullptr;
}

// A name that already exists keeps its value. Nothing is added when the field is gone, and the
// caller isn't told.
template <class View> void TNamedValueView<View>::AddNamedValue(const std::string& name)
{
    FindOrMake(name);
}

template <class View> void TNamedValueView<View>::GetValueNames(std::vector<std::string>& out) const
{
    // Names are appended and the vector isn't cleared first. The fallback has no entry in the
    // list, so it is never reported.
    for (const auto& entry : m_values)
        out.push_back(entry.first);
}

template <class View>
bool TNamedValueView<View>::GetNamedValueText(std::string& out, const std::string& name) const
{
    const std::shared_ptr<IValue> value = FindOrMake(name);
    return value && value->ToString(out);
}

template <class View>
bool TNamedValueView<View>::SetNamedValueText(const std::string& text, const std::string& name)
{
    const std::shared_ptr<IValue> value = FindOrMake(name);
    // The stored value is updated before the member is considered. If writing the member fails
    // further down, the method returns false but the named value keeps the new text.
    if (!value || !value->FromString(text, Scope()))
        return false;
    const std::string device = GetCurrentDeviceName();
    // For any other name the work is done and the member stays as it is. The empty name always
    // ends here, since the device name is known to be non-empty by the second test, so setting the
    // fallback never writes the member.
    if (device.empty() || name != device)
        return true;
    const std::shared_ptr<CRttiClass> owner = this->Owner();
    const std::shared_ptr<CClassField> field = this->GetField();
    if (!owner || !field || !field->SetFromString(owner.get(), text, this->ScopeOf(*owner)))
        return false;
    this->Notify(*owner, field);
    return true;
}

template <class View>
bool TNamedValueView<View>::SetFromStringForName(const std::string& name, const std::string& text)
{
    return SetNamedValueText(text, name);
}

template <class View>
bool TNamedValueView<View>::GetNamedValue(int index, std::shared_ptr<IValue>& value, std::string& name) const
{
    // The index is checked while still signed; a negative one would become a huge number in the
    // conversion to size_t.
    if (index < 0 || index >= GetNamedValueCount())
        return false;
    name = m_values[size_t(index)].first;
    // The caller gets a clone, so editing it doesn't change the stored value; SetNamedValueText
    // and the named element methods do that.
    value = m_values[size_t(index)].second->Clone();
    return true;
}

template <class View> bool TNamedValueView<View>::SelectNamedValue(const std::string& name)
{
    std::shared_ptr<IValue> value = Find(name);
    // Suppose the member is 3 and only "A" is stored, with 5. Selecting "B" makes the fallback
    // from the member, so 3 is written back. Selecting "A" then sets 5, and selecting "B" again
    // restores 3, because the fallback is made only once. No entry for "B" is ever added.
    if (!value)
        value = FindOrMake(std::string());
    const std::shared_ptr<CRttiClass> owner = this->Owner();
    const std::shared_ptr<CClassField> field = this->GetField();
    std::string text;
    if (!value || !owner || !field || !value->ToString(text) ||
        !field->SetFromString(owner.get(), text, this->ScopeOf(*owner)))
        return false;
    this->Notify(*owner, field);
    return true;
}

template <class View> bool TNamedValueView<View>::IsReadOnly() const
{
    // A missing field counts as read-only, since nothing could be written. A zero override doesn't
    // lift the field's own flag; it only adds no restriction.
    return m_readOnly != 0 || !this->GetField() || View::IsReadOnly();
}

// The member templates are defined in this source file, so other code can link only against the
// instantiations made here. A further base view needs its own line.
template class TNamedValueView<cFieldProperty>;
template class TNamedValueView<cVectorFieldProperty>;

// Reads the member through its text and not through the variant. The output is assigned only when
// a text was obtained. The quaternion getter has no version here and is inherited with its variant
// read.
template <class T> bool cFieldPropertyEx::Parse(T& out, T (*parse)(const std::string&)) const
{
    std::string text;
    if (!ToString(text))
        return false;
    out = parse(text);
    return true;
}

bool cFieldPropertyEx::GetValue(color& out) const
{
    return Parse(out, &StringToColor);
}
bool cFieldPropertyEx::GetValue(vec3& out) const
{
    return Parse(out, &StringToVec3);
}
bool cFieldPropertyEx::GetValue(vec2& out) const
{
    return Parse(out, &StringToVec2);
}
bool cFieldPropertyEx::GetValue(KELM_GUID& out) const
{
    return Parse(out, &StringToGuid);
}
bool cFieldPropertyEx::GetValue(std::string& out) const
{
    return ToString(out);
}
bool cFieldPropertyEx::GetValue(double& out) const
{
    return Parse(out, &StringToDouble);
}
bool cFieldPropertyEx::GetValue(float& out) const
{
    return Parse(out, &StringToFloat);
}
bool cFieldPropertyEx::GetValue(int& out) const
{
    return Parse(out, &StringToInt);
}
bool cFieldPropertyEx::GetValue(bool& out) const
{
    return Parse(out, &StringToBool);
}

bool cFieldPropertyEx::SetValue(const ICastInterface& variant)
{
    // The override stops the typed setters and SetFromString too, because they arrive here through
    // the virtual call. It is tested before anything else, so even a value equal to the member's
    // is refused.
    if (HasReadOnlyOverride())
        return false;
    return cFieldProperty::SetValue(variant);
}

// The operation works on the stored value itself and not on a clone, so its edits last. It can be
// const because FindOrMake touches only mutable members. No notice goes to the owner, even when
// the name is the current device's.
template <class Operation> bool cVectorFieldPropertyEx::EditNamed(const std::string& name, Operation operation) const
{
    const std::shared_ptr<IValue> value = FindOrMake(name);
    return value && operation(*value);
}

bool cVectorFieldPropertyEx::GetNamedElementAsString(unsigned index, std::string& out,
                                                     const std::string& name) const
{
    // Asking for an element of an unknown name first creates that named value from the member's
    // current list, then reads from it.
    return EditNamed(name, [&](IValue& value) { return value.ElementToString(index, out); });
}
bool cVectorFieldPropertyEx::SetNamedElementFromString(unsigned index, const std::string& text,
                                                       const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.SetElementFromString(index, text); });
}
bool cVectorFieldPropertyEx::InsertNamedElementFromString(unsigned index, const std::string& text,
                                                          const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.InsertFromString(index, text); });
}
bool cVectorFieldPropertyEx::InsertNamedElement(unsigned index, const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.InsertDefault(index); });
}
bool cVectorFieldPropertyEx::RemoveNamedElement(unsigned index, const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.RemoveAt(index); });
}
bool cVectorFieldPropertyEx::MoveNamedElementDown(unsigned index, const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.MoveElementDown(index); });
}
bool cVectorFieldPropertyEx::MoveNamedElementUp(unsigned index, const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.MoveElementUp(index); });
}
bool cVectorFieldPropertyEx::ResizeNamedElements(unsigned count, const std::string& name)
{
    return EditNamed(name, [&](IValue& value) { return value.Resize(count); });
}
bool cVectorFieldPropertyEx::PopBackNamedElement(const std::string& name)
{
    return EditNamed(name, [](IValue& value) { return value.PopBack(); });
}
} // namespace Tarvo
