/*
 * Gives a plain member the full field interface, in two layers. FieldAccess turns an object into a
 * pointer to its member, directly or through a record pointer, and supplies the type lookup,
 * conversion and comparison that depend on T. cClassSimpleFieldImpl owns one such access and a
 * declared default; its operations fetch the member, handle a null one, and branch at compile time
 * on whether T is a reference. References are handled by their GUID, while other types are
 * compared and assigned as values.
 */
#pragma once
// The reflected field of a plain member (a value, a string, a reference), and
// the member access every typed field uses. Registrars include
// reflection/ClassFieldImpl.h, which holds the makers.
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FieldBinary.h"
#include "reflection/FieldBinaryDecode.h"
#include "reflection/Reference.h"
#include "reflection/RttiClass.h"
#include "reflection/ValueImpl.h"
#include "reflection/VariantImpl.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Tarvo
{
namespace FieldAccess
{
// Reaches a member of type T inside an object.
template <class T> class IMemberAccess
{
public:
    virtual ~IMemberAccess() = default;
    // The value; null for an indirect member whose record pointer is null.
    virtual T* Value(CRttiClass* object) const = 0;
    // The member itself (for an indirect member: its record pointer).
    virtual void* Data(CRttiClass* object) const = 0;
    // Value without a virtual call once a direct member's offset from the
    // object is known (learned at its first access: a class's layout does not
    // change); for the loaders' per-value paths.
    T* FastValue(CRttiClass* object) const
    {
        // The object must not be null here, since adding a known offset to null would give a
        // pointer that passes a null check. Relaxed order is enough: the offset is a plain number,
        // every thread stores the same one, and no other data is published through it.
        const std::ptrdiff_t offset = m_offset.load(std::memory_order_relaxed);
        // An indirect access leaves the offset unknown, so it takes the virtual call each time.
        if (offset != kUnknownOffset)
            return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
        return Value(object);
    }

    // The member's byte offset from the object for a direct member (the same
    // for every object of the class), kUnknownOffset for an indirect one.
    virtual std::ptrdiff_t DirectOffset(CRttiClass* object) const
    {
        (void)object;
        return kUnknownOffset;
    }

    // Zero or a small negative number could be a real offset, the latter when C has another base
    // placed before CRttiClass, so an extreme value marks the unknown case.
    static constexpr std::ptrdiff_t kUnknownOffset = PTRDIFF_MIN;

protected:
    // Mutable because the const Value of a direct access records the offset as a side effect.
    mutable std::atomic<std::ptrdiff_t> m_offset{kUnknownOffset};
};

template <class C, class T> class CDirectAccess final : public IMemberAccess<T>
{
public:
    explicit CDirectAccess(T C::*member) : m_member(member) {}
    T* Value(CRttiClass* object) const override
    {
        // The cast is unchecked, so the object must really be a C. A static_cast down from a
        // virtual base does not compile, which is why the offset found here also holds for classes
        // derived from C.
        T* member = &(static_cast<C*>(object)->*m_member);
        this->m_offset.store(reinterpret_cast<char*>(member) - reinterpret_cast<char*>(object),
                             std::memory_order_relaxed);
        return member;
    }
    void* Data(CRttiClass* object) const override { return Value(object); }
    std::ptrdiff_t DirectOffset(CRttiClass* object) const override
    {
        // Goes through Value, so asking for the offset also fills m_offset for later FastValue
        // calls. It needs a real object to measure.
        return reinterpret_cast<char*>(Value(object)) - reinterpret_cast<char*>(object);
    }

private:
    T C::*m_member;
};

// Follows a record pointer kept in the object and then picks a member of the record. The record
// lies outside the object's own layout and can differ per object, so no offset is ever stored.
template <class C, class R, class T> class CIndirectAccess final : public IMemberAccess<T>
{
public:
    CIndirectAccess(R* C::*record, T R::*inner) : m_record(record), m_inner(inner) {}
    T* Value(CRttiClass* object) const override
    {
        R* record = static_cast<C*>(object)->*m_record;
        return record ? &(record->*m_inner) : nullptr;
    }
    // The address of the record pointer is not null even when the record is, so a caller that
    // needs the value must check Value as well.
    void* Data(CRttiClass* object) const override { return &(static_cast<C*>(object)->*m_record); }

private:
    R* C::*m_record;
    T R::*m_inner;
};

// The primary template has no Type, so Type may be named only in a branch that has tested
// isReference.
template <class T> struct ReferenceTarget
{
    static constexpr bool isReference = false;
};
template <class X> struct ReferenceTarget<reference_ptr<X>>
{
    // A class without static type information falls back to CRttiClass, so the reference still has
    // a class to look up.
    static constexpr bool isReference = true;
    using Type = std::conditional_t<HasStaticTypeInfo<X>, X, CRttiClass>;
};

// A run-time pointer to an object (held, never saved: it has no text form).
template <class T> struct SharedTarget
{
    static constexpr bool isShared = false;
};
template <class X> struct SharedTarget<std::shared_ptr<X>>
{
    static constexpr bool isShared = true;
    using Type = X;
};

// The type reference of a field value of type T (a reference: the referenced
// class; a shared pointer: the pointed-to class).
template <class T> STypeRef FieldTypeRef()
{
    STypeRef ref;
    std::shared_ptr<CTypeInfo> type;
    if constexpr (ReferenceTarget<T>::isReference)
    {
        ref.kind = kTypeRefObject;
        type = StaticTypeOf<typename ReferenceTarget<T>::Type>();
    }
    else if constexpr (SharedTarget<T>::isShared)
    {
        ref.kind = kTypeRefPointer;
        type = StaticTypeOf<typename SharedTarget<T>::Type>();
    }
    else
    {
        type = StaticTypeOf<T>();
    }
    // An unregistered type is left out of the reference. InitField checks the result right after
    // this call, so value types must be registered before the fields that use them are
    // initialized.
    if (type && type->IsRegistered())
        ref.type = type;
    return ref;
}

// This overload set picks the cast for a field's type. The output is a non-const reference, so
// another arithmetic type does not convert silently: a field of type short fails to compile until
// it gets an overload.
inline bool CastInto(const ICastInterface& v, bool& out)
{
    return v.CastToBool(out);
}
inline bool CastInto(const ICastInterface& v, int& out)
{
    return v.CastToInt(out);
}
inline bool CastInto(const ICastInterface& v, unsigned int& out)
{
    return v.CastToUInt(out);
}
inline bool CastInto(const ICastInterface& v, float& out)
{
    return v.CastToFloat(out);
}
inline bool CastInto(const ICastInterface& v, double& out)
{
    return v.CastToDouble(out);
}
inline bool CastInto(const ICastInterface& v, std::string& out)
{
    return v.CastToString(out);
}
inline bool CastInto(const ICastInterface& v, vec2& out)
{
    return v.CastToVec2(out);
}
inline bool CastInto(const ICastInterface& v, vec3& out)
{
    return v.CastToVec3(out);
}
inline bool CastInto(const ICastInterface& v, color& out)
{
    return v.CastToColor(out);
}
inline bool CastInto(const ICastInterface& v, quaternion& out)
{
    return v.CastToQuaternion(out);
}
inline bool CastInto(const ICastInterface& v, KELM_GUID& out)
{
    return v.CastToGuid(out);
}
// Serves references to every class through their common base.
inline bool CastInto(const ICastInterface& v, base_reference_ptr& out)
{
    return v.CastToReference(out);
}

template <class T> bool ValuesEqual(const T& a, const T& b)
{
    // References are equal when their GUIDs are, whatever target either has cached. Other types
    // use their own ==, so a float holding NaN is not equal even to itself.
    if constexpr (ReferenceTarget<T>::isReference)
        return a.GetGuid() == b.GetGuid();
    else
        return a == b;
}

// Sane upper bound of list sizes set through the editing interface.
constexpr unsigned kMaxListElements = 1u << 20;

// The value type has a binary form (FieldBinary.h).
template <class T>
constexpr bool kHasBinaryForm = requires(IStreamWriter& w, IStreamReader& r, const T& c, T& v) {
    // Both calls must compile. A type that can be written but not read counts as having no binary
    // form, so WriteBinary does not put out bytes that ReadBinary would skip.
    FieldBinary::Write(w, c);
    FieldBinary::Read(r, v, 0);
};
} // namespace FieldAccess

template <class T> class cClassSimpleFieldImpl final : public CClassField
{
    static constexpr bool kReference = FieldAccess::ReferenceTarget<T>::isReference;
    static constexpr bool kText = ValueTexts::kHasTextForm<T>;
    static constexpr bool kPlainNumber = std::is_arithmetic_v<T>;

public:
    // m_default is value-initialized, so a number's default is zero until StoreDefault replaces
    // it.
    cClassSimpleFieldImpl(const std::string& prefix, const std::string& name,
                          std::unique_ptr<FieldAccess::IMemberAccess<T>> access)
        : CClassField(prefix, name, 0), m_access(std::move(access)), m_default()
    {
    }

    bool InitField() override
    {
        m_typeRef = FieldAccess::FieldTypeRef<T>();
        if (!m_typeRef.IsResolved())
        {
            TARVO_LOG_ERROR(0, "Can't init field %s type", GetKey().c_str());
            return false;
        }
        return CClassField::InitField();
    }

    bool IsDefaultValue(const CRttiClass* object) const override
    {
        const T* member = Member(object);
        if (!member)
            return true;
        if constexpr (kReference)
        {
            // The default of a reference is always null. Neither the class default nor m_default
            // is consulted, which is why StoreDefault and CaptureDefault keep nothing for
            // references.
            return member->IsNull();
        }
        else
        {
            const void* classDefault = ClassDefault(object);
            return *member == (classDefault ? *static_cast<const T*>(classDefault) : m_default);
        }
    }
    // Returns the address of the default and a plain comparison function, so a caller can test
    // members without a virtual call for each. The address refers to the class default or to this
    // field's m_default, so the check must not outlive them, and it depends on the class default
    // found for the given object.
    SDefaultCheck GetDefaultCheck(const CRttiClass* object) const override
    {
        if constexpr (kReference)
        {
            (void)object;
            // An empty check, because a reference is tested with IsNull and not against a stored
            // value.
            return SDefaultCheck{};
        }
        else
        {
            const void* classDefault = ClassDefault(object);
            return SDefaultCheck{classDefault ? classDefault : &m_default, [](const void* member, const void* value)
                                 { return *static_cast<const T*>(member) == *static_cast<const T*>(value); }};
        }
    }
    bool EqualsVariant(const CRttiClass* object, const ICastInterface& variant) const override
    {
        const T* member = Member(object);
        if (!member)
            return true;
        // Converts into a copy, so a comparison leaves the object unchanged. A variant that can't
        // be converted counts as different.
        T converted = *member;
        if (!Convert(variant, converted))
            return false;
        return FieldAccess::ValuesEqual(converted, *member);
    }
    bool EqualsMember(const CRttiClass* a, const CClassField* field, const CRttiClass* b) const override
    {
        // Only the same field object can compare equal, so a field of another class with the same
        // type and name does not match. Two absent members are not equal here either, since both
        // pointers must be set.
        if (field != this || !a || !b)
            return false;
        const T* first = Member(a);
        const T* second = Member(b);
        return first && second && FieldAccess::ValuesEqual(*first, *second);
    }
    const void* GetMemberPointer(const CRttiClass* object) const override { return Member(object); }
    bool SetRaw(CRttiClass* object, const void* value, int scope) override
    {
        T* member = object ? m_access->Value(object) : nullptr;
        if (!member || !value)
            return false;
        if constexpr (kReference)
        {
            // The scope is written after the GUID, so the caller's scope is what remains whatever
            // SetGuid stored.
            member->SetGuid(static_cast<const T*>(value)->GetGuid());
            member->GuidRef().scope = uint32_t(scope);
        }
        else
        {
            (void)scope;
            *member = *static_cast<const T*>(value);
        }
        return true;
    }
    void RemapGuids(CRttiClass* object, const CGuidReplacer& replacer) override
    {
        if constexpr (kReference)
        {
            if (T* member = object ? m_access->Value(object) : nullptr)
            {
                member->ValueRemapGuid(replacer);
                // The cached target belongs to the GUID before the remap and must not be used for
                // the new one.
                member->DropCache();
            }
        }
        else
        {
            (void)object;
            (void)replacer;
        }
    }
    bool IsMemberInitialized(const CRttiClass* object) const override
    {
        if constexpr (kPlainNumber)
        {
            const T* member = Member(object);
            // Relies on the numeric type ids lying together between kTypeIdBool and kTypeIdDouble.
            // A member outside these conditions counts as initialized.
            if (!member || m_valueTypeId < kTypeIdBool || m_valueTypeId > kTypeIdDouble ||
                (m_typeRef.kind & 0x1F4))
                return true;
            // Looks at raw bytes, since memory that was never set may not be a valid T. The member
            // counts as uninitialized only if every byte is 0xFE, so a 32-bit int that really
            // holds -16843010 (0xFEFEFEFE) is reported as uninitialized too.
            const auto* bytes = reinterpret_cast<const unsigned char*>(member);
            for (size_t i = 0; i < sizeof(T); ++i)
            {
                if (bytes[i] != 0xFE)
                    return true;
            }
            return false;
        }
        else
        {
            (void)object;
            return true;
        }
    }
    bool SetFromVariant(CRttiClass* object, const ICastInterface& variant, int scope) override
    {
        T* member = object ? m_access->Value(object) : nullptr;
        if (!member)
            return false;
        // Converts straight into the member, unlike EqualsVariant, which works on a copy.
        const bool converted = Convert(variant, *member);
        if constexpr (kReference)
        {
            // The conversion may have changed the GUID, so a target cached for the old one is
            // dropped.
            member->DropCache();
            member->GuidRef().scope = uint32_t(scope);
        }
        else
        {
            (void)scope;
        }
        return converted;
    }
    bool LoadFromString(CRttiClass* object, const std::string& text, int scope,
                        const CGuidReplacer* replacer) override
    {
        T* member = object ? m_access->Value(object) : nullptr;
        if (!member)
            return false;
        if constexpr (kReference)
        {
            // The order matters: the remap works on the GUID just read from the text, and the
            // scope goes in last so that neither step replaces it. The result is true whatever the
            // text held, while the value branch passes on the result of FromText.
            member->SetGuid(ValueTexts::ReadGuidText(text));
            if (replacer)
                member->ValueRemapGuid(*replacer);
            member->GuidRef().scope = uint32_t(scope);
            return true;
        }
        else
        {
            (void)replacer;
            return ValueTexts::FromText(text, *member, scope);
        }
    }
    bool SetFromString(CRttiClass* object, const std::string& text, int scope) override
    {
        return LoadFromString(object, text, scope, nullptr);
    }
    std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const override
    {
        T* member = object ? m_access->Value(object) : nullptr;
        if (!member)
            return nullptr;
        return std::make_unique<CVariantImpl<T>>(member);
    }
    bool ToString(const CRttiClass* object, std::string& out) const override
    {
        const T* member = Member(object);
        return member && ValueTexts::ToText(*member, out);
    }
    std::shared_ptr<IValue> CreateValue() const override { return std::make_shared<CSimpleValue<T>>(); }
    bool StoreDefault(const CRttiClass* object) override
    {
        const T* member = Member(object);
        if (!member)
            return false;
        // For a reference nothing is stored, yet the call succeeds, since null is its fixed
        // default.
        if constexpr (!kReference)
            m_default = *member;
        return true;
    }
    std::shared_ptr<IValue> CaptureDefault(const CRttiClass* object) const override
    {
        if constexpr (kReference)
        {
            (void)object;
            return nullptr;
        }
        else
        {
            const T* member = Member(object);
            return member ? std::make_shared<CSimpleValue<T>>(*member) : nullptr;
        }
    }
    // Null for an indirect field without record, as every other access.
    void* GetDataPointer(CRttiClass* object) const override
    {
        // Value is asked first because Data alone would return the address of the record pointer
        // even when the record is missing.
        return object && m_access->Value(object) ? m_access->Data(object) : nullptr;
    }

    int WriteBinary(const CRttiClass* object, IStreamWriter& writer) const override
    {
        if constexpr (FieldAccess::kHasBinaryForm<T>)
        {
            const T* member = Member(object);
            // An absent member still writes a value, the declared default, so the stream keeps the
            // entry that ReadBinary expects.
            return FieldBinary::Write(writer, member ? *member : m_default);
        }
        else
        {
            (void)object;
            (void)writer;
            return 0;
        }
    }
    bool ReadBinary(CRttiClass* object, IStreamReader& reader, int scope) override
    {
        if constexpr (FieldAccess::kHasBinaryForm<T>)
        {
            // The value is read before the member is looked up. Its bytes must be consumed even
            // when the member is absent, or the next read would start at the wrong place.
            T value{};
            if (!FieldBinary::Read(reader, value, scope))
                return false;
            T* member = object ? m_access->Value(object) : nullptr;
            // With no member the value is dropped and the call still succeeds; false is kept for a
            // failed read.
            if (!member)
                return true;
            if constexpr (kReference)
                member->GuidRef() = value.GetGuid(); // the cached target stays
            else
                *member = std::move(value);
            return true;
        }
        else
        {
            (void)object;
            (void)reader;
            (void)scope;
            // Mirrors WriteBinary, which puts nothing in the stream for such a type, so there is
            // nothing to consume.
            return true;
        }
    }
    int ReadBinaryBytes(CRttiClass* object, const uint8_t* data, uint32_t size, int scope) override
    {
        if constexpr (!FieldAccess::kHasBinaryForm<T>)
        {
            (void)object;
            (void)data;
            (void)size;
            (void)scope;
            return 0; // nothing stored of its own, as ReadBinary
        }
        else if constexpr (requires(T& v) { FieldBinary::Decode(data, size, v, scope); })
        {
            // FastValue has no null check of its own, so the object is tested here.
            T* member = object ? m_access->FastValue(object) : nullptr;
            // A reference is not decoded in place, because only its GUID may be replaced.
            if constexpr (!kReference)
            {
                if (member) // decoded in place: a failed decode leaves the member unchanged
                    return FieldBinary::Decode(data, size, *member, scope);
            }
            // Reached for references and for absent members. The bytes are decoded even without a
            // member, so the caller still learns how many were used.
            T value{};
            const int used = FieldBinary::Decode(data, size, value, scope);
            // A negative count means the decode failed, and the member then keeps its value.
            if (used >= 0 && member)
            {
                if constexpr (kReference)
                    member->GuidRef() = value.GetGuid(); // the cached target stays
                else
                    *member = std::move(value);
            }
            return used;
        }
        else
        {
            (void)object;
            (void)data;
            (void)size;
            (void)scope;
            // T has a stream form but no Decode for a byte block. Nothing was consumed or changed,
            // and ReadBinary can still read the type.
            return -2;
        }
    }

    SStorage GetBinaryStorage(CRttiClass* object) const override
    {
        constexpr EStorage kind = StorageOf();
        if constexpr (kind == EStorage::None)
        {
            (void)object;
            return SStorage{};
        }
        else
        {
            // An indirect member has no fixed offset and gets an empty storage, as does a call
            // without an object. For a direct member the result holds for every object of the
            // class.
            const std::ptrdiff_t offset = object ? m_access->DirectOffset(object) : FieldAccess::IMemberAccess<T>::kUnknownOffset;
            if (offset == FieldAccess::IMemberAccess<T>::kUnknownOffset)
                return SStorage{};
            return SStorage{kind, offset};
        }
    }

    // The default of the class that declared the field.
    const T& GetDeclaredDefault() const { return m_default; }

private:
    // The kinds whose stored bytes are the member's own bytes (on a
    // little-endian machine) or that decode as FieldBinary::Decode does.
    static constexpr EStorage StorageOf()
    {
        // Bool and String are chosen before the byte order test, since they are not described as
        // raw bytes. On a big-endian machine an int therefore gives None while a bool still gives
        // Bool.
        constexpr bool little = std::endian::native == std::endian::little;
        // For the math types, size and offsets must show a tightly packed layout: a vec3 padded to
        // 16 bytes would give None and not Bytes12. A type without a branch here, such as
        // quaternion, also gives None.
        if constexpr (kReference || !FieldAccess::kHasBinaryForm<T>)
            return EStorage::None;
        else if constexpr (std::is_same_v<T, bool>)
            return EStorage::Bool;
        else if constexpr (std::is_same_v<T, std::string>)
            return EStorage::String;
        else if constexpr (!little)
            return EStorage::None;
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, float>)
            return sizeof(T) == 4 ? EStorage::Bytes4 : EStorage::None;
        else if constexpr (std::is_same_v<T, vec2>)
            return sizeof(T) == 8 && offsetof(vec2, y) == 4 ? EStorage::Bytes8 : EStorage::None;
        else if constexpr (std::is_same_v<T, vec3>)
            return sizeof(T) == 12 && offsetof(vec3, z) == 8 ? EStorage::Bytes12 : EStorage::None;
        else if constexpr (std::is_same_v<T, color>)
            return sizeof(T) == 16 && offsetof(color, g) == 4 && offsetof(color, b) == 8 && offsetof(color, a) == 12
                       ? EStorage::Bytes16
                       : EStorage::None;
        else
            return EStorage::None;
    }

    // The access takes a non-const object, so const is cast away for the lookup and put back on
    // the result.
    const T* Member(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }
    static bool Convert(const ICastInterface& variant, T& out)
    {
        // The upcast selects the shared base_reference_ptr overload, whatever class the reference
        // points to.
        if constexpr (kReference)
            return FieldAccess::CastInto(variant, static_cast<base_reference_ptr&>(out));
        else
            return FieldAccess::CastInto(variant, out);
    }

    std::unique_ptr<FieldAccess::IMemberAccess<T>> m_access;
    // For a reference this stays as constructed, and WriteBinary writes it when the member is
    // absent.
    T m_default;
};

} // namespace Tarvo
