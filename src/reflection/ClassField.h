#pragma once
// A reflected field: the descriptor of one member of a reflectable class that
// content, the editor and game code read and write by name. The base class
// answers the descriptive questions and gives harmless defaults; the typed
// forms in ClassFieldImpl.h do the per-type work (single values, flag bits of
// an integer member, lists). Objects are passed as CRttiClass pointers; a field
// is used only on objects of its class or of a class derived from it.
#include "reflection/TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
// Descriptor flags.
enum FieldFlags : uint32_t
{
    kFieldReadOnly = 0x1,
    kFieldAngle = 0x2,       // radians, shown in degrees
    kFieldFileName = 0x4,    // string holding a file name
    kFieldDisplayText = 0x8, // string holding a display text
    kFieldFontName = 0x10,   // string holding a font name
    kFieldExtended = 0x20,   // list fields, list-chosen values, fields of settings records
    kFieldEnumerated = 0x40, // integer with a fixed set of named choices
    kFieldDropDown = 0x80,   // value chosen from a list that the option's provider builds
    kFieldNotLoaded = 0x100,
    kFieldNotSaved = 0x200,
    kFieldNotLoadedXml = 0x400,
    kFieldNotSavedXml = 0x800,
    kFieldFlagBit = 0x1000,     // a bit of an integer member, stored with the member
    kFieldAlwaysSaved = 0x2000, // saved even at its default; not checked by CheckDefaults
    kFieldHidden = 0x4000,      // not shown in an editor's property view (SetHidden switches it)
    kFieldStringKinds = kFieldFileName | kFieldDisplayText | kFieldFontName,
};

// A routine that builds the drop-down list of a field's choices.
using DropDownListProvider = std::shared_ptr<CDropDownList> (*)();

class CClassField : public std::enable_shared_from_this<CClassField>
{
public:
    // A field without a member (the editor-only entries of events): flags 0x300.
    CClassField(std::string prefix, std::string name);
    virtual ~CClassField();
    CClassField(const CClassField&) = delete;
    CClassField& operator=(const CClassField&) = delete;

    virtual bool IsVector() const { return false; }
    // The member equals the default of the object's own class (lists: the list
    // is empty; a field without member: always).
    virtual bool IsDefaultValue(const CRttiClass* object) const;
    // The variant, converted to the field's type, equals the member; false when it does not convert.
    virtual bool EqualsVariant(const CRttiClass* object, const ICastInterface& variant) const;
    // The field is this field and the two objects' members are equal.
    virtual bool EqualsMember(const CRttiClass* a, const CClassField* field, const CRttiClass* b) const;
    // Address of the value (a flag field: of a bool holding the bit; valid until
    // the next call on the same thread). Null for an indirect field without record.
    virtual const void* GetMemberPointer(const CRttiClass* object) const;
    virtual bool SetRaw(CRttiClass* object, const void* value, int scope);
    virtual void RemapGuids(CRttiClass* object, const CGuidReplacer& replacer);
    // The member's binary form (reflection/FieldBinary.h); the bytes written.
    // An indirect field without record writes its default. Fields without a
    // binary form of their own (flag fields, fields without member) write nothing.
    virtual int WriteBinary(const CRttiClass* object, IStreamWriter& writer) const;
    // Reads the member's binary form; false (member unchanged) when the bytes
    // did not all come or a count does not fit in what is left. Every GUID read
    // takes the scope word scope (below 0: the stored one). An indirect field
    // without record reads the bytes and drops them.
    virtual bool ReadBinary(CRttiClass* object, IStreamReader& reader, int scope);
    // The same from bytes in memory [data, data + size): the bytes used, -1
    // when the value does not fit (member unchanged), -2 when the field has no
    // such decoder (read it through ReadBinary).
    virtual int ReadBinaryBytes(CRttiClass* object, const uint8_t* data, uint32_t size, int scope);
    // Where and how a loader may store this field's binary value itself (the
    // same result as ReadBinaryBytes without a call per value): the member's
    // byte offset from the object (it is the same for every object of the
    // object's class) and its kind, learned from the object. kind None for
    // fields that need their own decoder.
    enum class EStorage : uint8_t
    {
        None,
        Bool,   // one byte, not zero: true
        Bytes4, // int, unsigned int, float: the 4 little-endian bytes as stored
        Bytes8, // vec2
        Bytes12, // vec3
        Bytes16, // colour
        String, // std::string
    };
    struct SStorage
    {
        EStorage kind = EStorage::None;
        std::ptrdiff_t offset = 0;
    };
    virtual SStorage GetBinaryStorage(CRttiClass* object) const;
    // For a field with a plain member: the default IsDefaultValue compares the
    // member with for objects of the object's class, and the comparison it
    // makes; for other fields both are null. The default stays valid until the
    // class's defaults are stored anew (CClassTypeInfo::GetDefaultsGeneration).
    struct SDefaultCheck
    {
        const void* value = nullptr;
        bool (*equal)(const void* member, const void* value) = nullptr;
    };
    virtual SDefaultCheck GetDefaultCheck(const CRttiClass* object) const;
    // List fields: reads one element and appends it; others refuse.
    virtual bool ReadElementBinary(CRttiClass* object, IStreamReader& reader, int scope);
    // False when every byte of a plain numeric member still holds the fill
    // pattern of the prototype buffer (0xFE): a member the constructor forgot.
    virtual bool IsMemberInitialized(const CRttiClass* object) const;
    virtual bool SetFromVariant(CRttiClass* object, const ICastInterface& variant, int scope);
    // Parses the text into the member; reference fields remap the GUID through
    // the replacer (when given) before taking the scope.
    virtual bool LoadFromString(CRttiClass* object, const std::string& text, int scope,
                                const CGuidReplacer* replacer);
    virtual bool SetFromString(CRttiClass* object, const std::string& text, int scope);
    // A new variant viewing the member; the caller owns it. Null when there is no member.
    virtual std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const;
    virtual bool ToString(const CRttiClass* object, std::string& out) const;
    // A new free-standing value of the field's type.
    virtual std::shared_ptr<IValue> CreateValue() const;
    // The member's current value becomes the field's own default (the default
    // of the class that declared it).
    virtual bool StoreDefault(const CRttiClass* object);
    // A copy of the member as a value, to serve as a class's default; null for
    // fields whose default does not depend on the class (lists, references).
    virtual std::shared_ptr<IValue> CaptureDefault(const CRttiClass* object) const;

    // List editing; single-value fields refuse every operation.
    virtual bool InsertElement(CRttiClass* object, unsigned index);
    virtual bool InsertElementFromString(CRttiClass* object, unsigned index, const std::string& text);
    virtual bool InsertElementFromText(CRttiClass* object, unsigned index, const std::string& text);
    virtual bool PushBackFromString(CRttiClass* object, const std::string& text);
    virtual bool PushBackFromText(CRttiClass* object, const std::string& text);
    // Loading: appends the element a file names under an older single-entry
    // name, with the load's scope and GUID remapping (as a whole list loads);
    // an entry that names no object adds nothing.
    virtual bool AppendLoadedElement(CRttiClass* object, const std::string& text, int scope,
                                     const CGuidReplacer* replacer);
    virtual bool SetElementFromString(CRttiClass* object, unsigned index, const std::string& text);
    virtual bool SetElementFromText(CRttiClass* object, unsigned index, const std::string& text);
    virtual bool GetElementAsString(const CRttiClass* object, unsigned index, std::string& out) const;
    virtual bool GetElementText(const CRttiClass* object, unsigned index, std::string& out) const;
    virtual bool PopBack(CRttiClass* object);
    virtual bool Resize(CRttiClass* object, unsigned count);
    virtual bool RemoveAt(CRttiClass* object, unsigned index);
    virtual bool MoveElementDown(CRttiClass* object, unsigned index);
    virtual bool MoveElementUp(CRttiClass* object, unsigned index);
    virtual unsigned GetElementCount(const CRttiClass* object) const;

    // Resolves the attributes that follow from the value type (run by AddField).
    virtual bool InitField();
    // Address of the member itself (for an indirect field: of its record
    // pointer; null when that pointer is null).
    virtual void* GetDataPointer(CRttiClass* object) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetKey() const { return m_key; }
    uint32_t GetNameHash() const { return m_nameHash; }
    uint32_t GetKeyHash() const { return m_keyHash; }
    const std::string& GetGroup() const { return m_group; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetFileFilter() const { return m_fileFilter; }
    const std::string& GetExtraText() const { return m_extraText; }
    uint32_t GetFlags() const { return m_flags; }
    bool HasFlags(uint32_t mask) const { return (m_flags & mask) != 0; }
    int GetEditorKind() const { return m_editorKind; }
    int GetValueTypeId() const { return m_valueTypeId; }
    int GetRunningId() const { return m_runningId; }
    uint32_t GetFlagMask() const { return m_flagMask; }
    float GetStep() const { return m_step; }
    uint8_t GetPrecision() const { return m_precision; }
    size_t GetIndex() const { return m_index; }
    uint32_t GetIntOption() const { return m_intOption; }
    DropDownListProvider GetListProvider() const { return m_listProvider; }
    const STypeRef& GetTypeRef() const { return m_typeRef; }
    bool IsList() const { return (m_typeRef.kind & kTypeRefList) != 0; }
    bool IsReference() const { return (m_typeRef.kind & kTypeRefObject) != 0; }
    std::shared_ptr<CClassTypeInfo> GetOwner() const { return m_owner.lock(); }
    std::shared_ptr<CClassField> GetSelf() const
    {
        return std::const_pointer_cast<CClassField>(weak_from_this().lock());
    }
    // Loaded from / saved to XML, stored in binary form.
    bool IsLoadedFromXml() const { return (m_flags & (kFieldNotLoaded | kFieldNotLoadedXml)) == 0; }
    bool IsSavedToXml() const { return (m_flags & (kFieldNotSaved | kFieldNotSavedXml)) == 0; }
    bool IsStoredBinary() const
    {
        return (m_flags & (kFieldNotLoaded | kFieldNotSaved | kFieldFlagBit)) == 0;
    }

    // Option setters' targets.
    void ApplyFlags(uint32_t flags);
    // Sets or clears kFieldHidden. The flag is the field's, for every object
    // of its class: an object whose other values decide whether the field
    // means anything switches it for the one an editor shows.
    void SetHidden(bool hidden)
    {
        m_flags = hidden ? (m_flags | kFieldHidden) : (m_flags & ~uint32_t(kFieldHidden));
    }
    void SetDescription(std::string text) { m_description = std::move(text); }
    void SetGroup(std::string text) { m_group = std::move(text); }
    void SetFileFilter(std::string text) { m_fileFilter = std::move(text); }
    void SetExtraText(std::string text) { m_extraText = std::move(text); }
    void SetPrecision(uint8_t precision) { m_precision = precision; }
    void SetStep(float step) { m_step = step; }
    void SetIntOption(uint32_t option) { m_intOption = option; }
    void SetListProvider(DropDownListProvider provider) { m_listProvider = provider; }

protected:
    CClassField(std::string prefix, std::string name, uint32_t flags);
    // The default of the object's class for this field, or null when that class stored none.
    const void* ClassDefault(const CRttiClass* object) const;

    STypeRef m_typeRef;
    uint32_t m_flags = 0;
    int m_editorKind = 0;
    int m_valueTypeId = 0;
    int m_runningId = 0;
    uint32_t m_flagMask = 0;

private:
    friend class CClassTypeInfo;

    uint32_t m_nameHash = 0;
    uint32_t m_keyHash = 0;
    float m_step = 1.0f;
    size_t m_index = 0;
    uint8_t m_precision = 2;
    std::string m_name;
    std::string m_prefix;
    std::string m_key;
    std::string m_group;
    std::string m_description;
    std::string m_fileFilter;
    std::string m_extraText;
    uint32_t m_intOption = 0;
    DropDownListProvider m_listProvider = nullptr;
    std::weak_ptr<CClassTypeInfo> m_owner;
};

// The key of a field: "prefix.name", or the name alone for an empty prefix.
std::string MakeFieldKey(const std::string& prefix, const std::string& name);

// A field without member that shows an event (or another editor-only entry).
std::shared_ptr<CClassField> CreateTriggerField(const std::string& prefix, const std::string& name);

// Option setters: each changes a non-empty field and returns it, so that calls chain.
const std::shared_ptr<CClassField>& ApplyFieldFlags(const std::shared_ptr<CClassField>& field,
                                                    uint32_t flags);
const std::shared_ptr<CClassField>& SetFieldDescription(const std::shared_ptr<CClassField>& field,
                                                        const std::string& text);
const std::shared_ptr<CClassField>& SetFieldGroup(const std::shared_ptr<CClassField>& field,
                                                  const std::string& text);
const std::shared_ptr<CClassField>& SetFieldFileFilter(const std::shared_ptr<CClassField>& field,
                                                       const std::string& text);
const std::shared_ptr<CClassField>& SetFieldPrecision(const std::shared_ptr<CClassField>& field,
                                                      uint8_t precision);
const std::shared_ptr<CClassField>& SetFieldStep(const std::shared_ptr<CClassField>& field, float step);
const std::shared_ptr<CClassField>& SetFieldIntOption(const std::shared_ptr<CClassField>& field,
                                                      uint32_t option);
const std::shared_ptr<CClassField>& SetFieldListProvider(const std::shared_ptr<CClassField>& field,
                                                         DropDownListProvider provider);
// The group that AddField gives to following fields without a group of their own.
void SetDefaultFieldGroup(const std::string& group);
const std::string& GetDefaultFieldGroup();

// A class's handle on one of its own fields, so that its code can recognise the
// field (in OnPropertyChange) or report a change of it.
class CStaticFieldRef
{
public:
    std::shared_ptr<CClassField> Get() const { return m_field.lock(); }
    // The field itself, held by the handle (a class's fields live as long as
    // its type, to the end of the program): reporting a change of it each
    // frame costs no lock. Empty until set.
    const std::shared_ptr<CClassField>& GetHeld() const { return m_held; }
    int GetRunningId() const { return m_runningId; }

private:
    friend void SetStaticFieldRef(CStaticFieldRef& handle, const std::shared_ptr<CClassField>& field);
    std::weak_ptr<CClassField> m_field;
    std::shared_ptr<CClassField> m_held;
    int m_runningId = 0;
};
void SetStaticFieldRef(CStaticFieldRef& handle, const std::shared_ptr<CClassField>& field);
// The field is the one the handle was set to (read in place: the hooks ask
// it of every change).
inline bool IsStaticFieldRef(const CStaticFieldRef& handle, const CClassField* field)
{
    return field && handle.GetRunningId() != 0 && field->GetRunningId() == handle.GetRunningId();
}
inline bool IsStaticFieldRef(const CStaticFieldRef& handle, const std::shared_ptr<CClassField>& field)
{
    return IsStaticFieldRef(handle, field.get());
}
} // namespace Tarvo
