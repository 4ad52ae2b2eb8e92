/*
 * Gives a field descriptor its identity and editor attributes, and supplies the neutral answers
 * that a field without a member returns and typed fields override. The constructor fixes the
 * running id, key and hashes; InitField later derives the editor kind, value type, step and
 * precision from m_typeRef. The free option setters then adjust the result, so they belong after
 * InitField, which overwrites several of those attributes. All fields share the running-id counter
 * and the default group; only the counter is atomic.
 */
#include "reflection/ClassField.h"

#include "kernel/Utilities.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiClass.h"
#include "reflection/Value.h"
#include "reflection/Variant.h"

#include <atomic>

namespace Tarvo
{
namespace
{
// Constant-initialised, so fields built by static initialisers of other files already find a
// usable counter. The constructor increments before reading: the first field gets 1, and 0 stays
// free to mean "no field" in CStaticFieldRef.
constinit std::atomic<int> g_fieldRunningId{0};

// Created on first use and not destroyed, so static initialisers and exit code can both reach it.
// Creating it is thread-safe, changing its text is not.
std::string& DefaultFieldGroup()
{
    static std::string* const group = new std::string;
    return *group;
}
} // namespace

// Prefix "a" and name "b" give "a.b"; an empty prefix gives "b", without a leading dot.
std::string MakeFieldKey(const std::string& prefix, const std::string& name)
{
    return prefix.empty() ? name : prefix + "." + name;
}

// The two flags make IsLoadedFromXml, IsSavedToXml and IsStoredBinary all answer false, so code
// that asks them passes over the field.
CClassField::CClassField(std::string prefix, std::string name)
    : CClassField(std::move(prefix), std::move(name), kFieldNotLoaded | kFieldNotSaved)
{
}

CClassField::CClassField(std::string prefix, std::string name, uint32_t flags)
    : m_flags(flags), m_runningId(++g_fieldRunningId), m_name(std::move(name)), m_prefix(std::move(prefix))
{
    // Built from the members, because the parameters of the same meaning have already been moved
    // from.
    m_key = MakeFieldKey(m_prefix, m_name);
    m_nameHash = Util::HashString(m_name.c_str(), true);
    m_keyHash = Util::HashString(m_key.c_str(), true);
}

CClassField::~CClassField() = default;

bool CClassField::IsDefaultValue(const CRttiClass*) const
{
    return true; // a field without member has nothing to differ
}
bool CClassField::EqualsVariant(const CRttiClass*, const ICastInterface&) const
{
    return false;
}
// With no member to compare, even the same field on the same object counts as unequal.
bool CClassField::EqualsMember(const CRttiClass*, const CClassField*, const CRttiClass*) const
{
    return false;
}
const void* CClassField::GetMemberPointer(const CRttiClass*) const
{
    return nullptr;
}
bool CClassField::SetRaw(CRttiClass*, const void*, int)
{
    return false;
}
void CClassField::RemapGuids(CRttiClass*, const CGuidReplacer&) {}
// True means there is nothing to report: no member exists that a constructor could have forgotten.
bool CClassField::IsMemberInitialized(const CRttiClass*) const
{
    return true;
}
bool CClassField::SetFromVariant(CRttiClass*, const ICastInterface&, int)
{
    return false;
}
bool CClassField::LoadFromString(CRttiClass*, const std::string&, int, const CGuidReplacer*)
{
    return false;
}
bool CClassField::SetFromString(CRttiClass*, const std::string&, int)
{
    return false;
}
std::unique_ptr<IVariant> CClassField::CreateVariant(CRttiClass*) const
{
    return nullptr;
}
bool CClassField::ToString(const CRttiClass*, std::string&) const
{
    return false;
}
std::shared_ptr<IValue> CClassField::CreateValue() const
{
    return nullptr;
}
bool CClassField::StoreDefault(const CRttiClass*)
{
    return false;
}
std::shared_ptr<IValue> CClassField::CaptureDefault(const CRttiClass*) const
{
    return nullptr;
}
// This and the other list edits return false without touching the object, so a caller can try them
// on a field of unknown kind and test the result.
bool CClassField::InsertElement(CRttiClass*, unsigned)
{
    return false;
}
bool CClassField::InsertElementFromString(CRttiClass*, unsigned, const std::string&)
{
    return false;
}
bool CClassField::InsertElementFromText(CRttiClass*, unsigned, const std::string&)
{
    return false;
}
bool CClassField::PushBackFromString(CRttiClass*, const std::string&)
{
    return false;
}
bool CClassField::AppendLoadedElement(CRttiClass*, const std::string&, int, const CGuidReplacer*)
{
    return false;
}
bool CClassField::PushBackFromText(CRttiClass*, const std::string&)
{
    return false;
}
bool CClassField::SetElementFromString(CRttiClass*, unsigned, const std::string&)
{
    return false;
}
bool CClassField::SetElementFromText(CRttiClass*, unsigned, const std::string&)
{
    return false;
}
bool CClassField::GetElementAsString(const CRttiClass*, unsigned, std::string&) const
{
    return false;
}
bool CClassField::GetElementText(const CRttiClass*, unsigned, std::string&) const
{
    return false;
}
bool CClassField::PopBack(CRttiClass*)
{
    return false;
}
bool CClassField::Resize(CRttiClass*, unsigned)
{
    return false;
}
bool CClassField::RemoveAt(CRttiClass*, unsigned)
{
    return false;
}
bool CClassField::MoveElementDown(CRttiClass*, unsigned)
{
    return false;
}
bool CClassField::MoveElementUp(CRttiClass*, unsigned)
{
    return false;
}
// Zero lets a loop over the elements end at once for single-value fields.
unsigned CClassField::GetElementCount(const CRttiClass*) const
{
    return 0;
}
void* CClassField::GetDataPointer(CRttiClass*) const
{
    return nullptr;
}

CClassField::SDefaultCheck CClassField::GetDefaultCheck(const CRttiClass*) const
{
    return SDefaultCheck{};
}

// The result points into the value held by the object's class and is not owned by the caller.
const void* CClassField::ClassDefault(const CRttiClass* object) const
{
    if (!object)
        return nullptr;
    const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo();
    // The index alone is not enough: in a class that lacks this field, the same slot may hold
    // another one. Comparing the pointer keeps a foreign default from being returned.
    if (!type || m_index >= type->GetFieldCount() || type->GetField(m_index).get() != this)
        return nullptr;
    const IValue* value = type->GetFieldDefault(m_index);
    return value ? value->GetRaw() : nullptr;
}

// Starts from cleared kinds, so the result depends on the flags and the type reference alone. A
// field without a type is valid and keeps kind 0, or the custom kind for a drop-down.
bool CClassField::InitField()
{
    m_editorKind = 0;
    m_valueTypeId = 0;
    if (m_flags & kFieldDropDown)
    {
        m_flags |= kFieldExtended;
        m_editorKind = kEditorCustom;
    }
    const std::shared_ptr<CTypeInfo> type = m_typeRef.Get();
    if (!type)
        return true;
    // Set before the early returns below. A float whose reference kind leaves at the next check
    // keeps 0.01, while a plain float or a list of floats goes on and ends with 0.1.
    if (type->GetValueTypeId() == kTypeIdFloat || type->GetValueTypeId() == kTypeIdDouble)
        m_step = 0.01f;
    // These kinds leave with m_valueTypeId still 0, so ApplyFlags treats them as non-strings.
    if (m_typeRef.kind & (0x4 | kTypeRefPointer | 0x20 | 0x40))
        return true;
    if (m_typeRef.kind & kTypeRefList)
    {
        m_flags |= kFieldExtended;
        m_editorKind = kEditorListBit;
    }
    if (m_typeRef.kind & kTypeRefObject)
    {
        // OR-ed, so a list of references carries both the list bit and the reference kind.
        m_editorKind |= kEditorReference;
        m_valueTypeId = kTypeIdReference;
        return true;
    }
    // A value chosen from a list keeps the custom kind (OR-ing the type's kind
    // into it would give a meaningless kind, 1 | 6 = 7, a reference).
    if (!(m_flags & kFieldDropDown))
        m_editorKind |= type->GetEditorKind();
    m_valueTypeId = type->GetValueTypeId();
    if (m_valueTypeId == kTypeIdString)
    {
        // Adds no flag. Now that the value type is known to be a string, it turns the string kinds
        // already in m_flags into an editor kind.
        ApplyFlags(0);
    }
    else
    {
        m_flags &= ~uint32_t(kFieldStringKinds);
        if (m_valueTypeId == kTypeIdFloat || m_valueTypeId == kTypeIdDouble)
        {
            m_precision = 2;
            m_step = 0.1f;
        }
    }
    return true;
}

// Flags are only added here, never cleared. Before InitField has set the value type, the string
// kinds in the argument are dropped.
void CClassField::ApplyFlags(uint32_t flags)
{
    if (m_valueTypeId == kTypeIdString)
    {
        // Old and new kinds count together, and the first match below wins: a display text (0x8)
        // that is given kFieldFileName (0x4) has 0xC and becomes a file name.
        const uint32_t kinds = (flags | m_flags) & kFieldStringKinds;
        int kind = -1;
        if (kinds & kFieldFileName)
            kind = kEditorFileName;
        else if (kinds & kFieldDisplayText)
            kind = kEditorText;
        else if (kinds & kFieldFontName)
            kind = kEditorFontName;
        // The assignment replaces the whole kind, so the list bit has to be put back. With no
        // string kind set, the present editor kind stays.
        if (kind >= 0)
            m_editorKind = kind | (IsList() ? kEditorListBit : 0);
    }
    else
    {
        flags &= ~uint32_t(kFieldStringKinds);
    }
    // Comes after the string kinds, so a drop-down requested in this call overrides the kind
    // chosen above.
    if (flags & kFieldDropDown)
    {
        m_editorKind = kEditorCustom;
        flags |= kFieldExtended;
    }
    m_flags |= flags;
}

// Owned by a shared pointer from the start, which GetSelf relies on.
std::shared_ptr<CClassField> CreateTriggerField(const std::string& prefix, const std::string& name)
{
    return std::make_shared<CClassField>(prefix, name);
}

// An empty pointer passes through the chain unharmed. The returned reference is the argument
// itself, so when that is a temporary it must not be kept beyond the full expression.
const std::shared_ptr<CClassField>& ApplyFieldFlags(const std::shared_ptr<CClassField>& field, uint32_t flags)
{
    if (field)
        field->ApplyFlags(flags);
    return field;
}

const std::shared_ptr<CClassField>& SetFieldDescription(const std::shared_ptr<CClassField>& field,
                                                        const std::string& text)
{
    if (field)
        field->SetDescription(text);
    return field;
}

const std::shared_ptr<CClassField>& SetFieldGroup(const std::shared_ptr<CClassField>& field,
                                                  const std::string& text)
{
    if (field)
        field->SetGroup(text);
    return field;
}

const std::shared_ptr<CClassField>& SetFieldFileFilter(const std::shared_ptr<CClassField>& field,
                                                       const std::string& text)
{
    if (field)
        field->SetFileFilter(text);
    return field;
}

// InitField writes 2 for float and double values, so a precision set earlier is lost.
const std::shared_ptr<CClassField>& SetFieldPrecision(const std::shared_ptr<CClassField>& field,
                                                      uint8_t precision)
{
    if (field)
        field->SetPrecision(precision);
    return field;
}

// As with the precision, InitField overwrites the step of float and double fields.
const std::shared_ptr<CClassField>& SetFieldStep(const std::shared_ptr<CClassField>& field, float step)
{
    if (field)
        field->SetStep(step);
    return field;
}

const std::shared_ptr<CClassField>& SetFieldIntOption(const std::shared_ptr<CClassField>& field,
                                                      uint32_t option)
{
    if (field)
        field->SetIntOption(option);
    return field;
}

// Stores the routine only; the drop-down editor kind comes from kFieldDropDown through ApplyFlags
// or InitField.
const std::shared_ptr<CClassField>& SetFieldListProvider(const std::shared_ptr<CClassField>& field,
                                                         DropDownListProvider provider)
{
    if (field)
        field->SetListProvider(provider);
    return field;
}

// Stays in force until the next call. A reference obtained from GetDefaultFieldGroup shows the new
// text too.
void SetDefaultFieldGroup(const std::string& group)
{
    DefaultFieldGroup() = group;
}

const std::string& GetDefaultFieldGroup()
{
    return DefaultFieldGroup();
}

// An empty field resets the handle: its id becomes 0, which IsStaticFieldRef never matches.
void SetStaticFieldRef(CStaticFieldRef& handle, const std::shared_ptr<CClassField>& field)
{
    handle.m_field = field;
    handle.m_held = field;
    handle.m_runningId = field ? field->GetRunningId() : 0;
}

int CClassField::WriteBinary(const CRttiClass*, IStreamWriter&) const
{
    return 0;
}

// Succeeds without consuming a byte, the counterpart of WriteBinary writing none, so the stream
// position stays in step.
bool CClassField::ReadBinary(CRttiClass*, IStreamReader&, int)
{
    return true;
}

CClassField::SStorage CClassField::GetBinaryStorage(CRttiClass*) const
{
    return SStorage{};
}

// -2 rather than -1: the bytes are not at fault, the field just has no decoder for memory.
int CClassField::ReadBinaryBytes(CRttiClass*, const uint8_t*, uint32_t, int)
{
    return -2;
}

bool CClassField::ReadElementBinary(CRttiClass*, IStreamReader&, int)
{
    return false;
}

// The id of the newest field at this moment; fields created later get larger ones.
int CurrentFieldRunningId()
{
    return g_fieldRunningId.load();
}
} // namespace Tarvo
