#pragma once
// The typed reflected fields and their makers, for the field registrars:
//     auto field = type->AddField(CreateClassField("", "Tag", &CMyObject::m_tag));
//     type->AddField(CreateClassFlagField("", "Enabled", &CMyObject::m_objectFlags, 8u));
//     type->AddField(CreateClassVectorField("", "Names", &CMyObject::m_names));
//     type->AddField(CreateClassField("", "Size", &CMyObject::m_record, &SRecord::size)); // indirect
// Members are reached through pointers to members, never through byte offsets.
// An indirect field's record pointer may be null: reads then answer the default
// case (equal, default) and writes fail.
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
        const std::ptrdiff_t offset = m_offset.load(std::memory_order_relaxed);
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

    static constexpr std::ptrdiff_t kUnknownOffset = PTRDIFF_MIN;

protected:
    mutable std::atomic<std::ptrdiff_t> m_offset{kUnknownOffset};
};

template <class C, class T> class CDirectAccess final : public IMemberAccess<T>
{
public:
    explicit CDirectAccess(T C::*member) : m_member(member) {}
    T* Value(CRttiClass* object) const override
    {
        T* member = &(static_cast<C*>(object)->*m_member);
        this->m_offset.store(reinterpret_cast<char*>(member) - reinterpret_cast<char*>(object),
                             std::memory_order_relaxed);
        return member;
    }
    void* Data(CRttiClass* object) const override { return Value(object); }
    std::ptrdiff_t DirectOffset(CRttiClass* object) const override
    {
        return reinterpret_cast<char*>(Value(object)) - reinterpret_cast<char*>(object);
    }

private:
    T C::*m_member;
};

template <class C, class R, class T> class CIndirectAccess final : public IMemberAccess<T>
{
public:
    CIndirectAccess(R* C::*record, T R::*inner) : m_record(record), m_inner(inner) {}
    T* Value(CRttiClass* object) const override
    {
        R* record = static_cast<C*>(object)->*m_record;
        return record ? &(record->*m_inner) : nullptr;
    }
    void* Data(CRttiClass* object) const override { return &(static_cast<C*>(object)->*m_record); }

private:
    R* C::*m_record;
    T R::*m_inner;
};

template <class T> struct ReferenceTarget
{
    static constexpr bool isReference = false;
};
template <class X> struct ReferenceTarget<reference_ptr<X>>
{
    static constexpr bool isReference = true;
    using Type = std::conditional_t<HasStaticTypeInfo<X>, X, CRttiClass>;
};

// The type reference of a field value of type T (a reference: the referenced class).
template <class T> STypeRef FieldTypeRef()
{
    STypeRef ref;
    std::shared_ptr<CTypeInfo> type;
    if constexpr (ReferenceTarget<T>::isReference)
    {
        ref.kind = kTypeRefObject;
        type = StaticTypeOf<typename ReferenceTarget<T>::Type>();
    }
    else
    {
        type = StaticTypeOf<T>();
    }
    if (type && type->IsRegistered())
        ref.type = type;
    return ref;
}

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
inline bool CastInto(const ICastInterface& v, base_reference_ptr& out)
{
    return v.CastToReference(out);
}

template <class T> bool ValuesEqual(const T& a, const T& b)
{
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
            return member->IsNull();
        }
        else
        {
            const void* classDefault = ClassDefault(object);
            return *member == (classDefault ? *static_cast<const T*>(classDefault) : m_default);
        }
    }
    SDefaultCheck GetDefaultCheck(const CRttiClass* object) const override
    {
        if constexpr (kReference)
        {
            (void)object;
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
        T converted = *member;
        if (!Convert(variant, converted))
            return false;
        return FieldAccess::ValuesEqual(converted, *member);
    }
    bool EqualsMember(const CRttiClass* a, const CClassField* field, const CRttiClass* b) const override
    {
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
            if (!member || m_valueTypeId < kTypeIdBool || m_valueTypeId > kTypeIdDouble ||
                (m_typeRef.kind & 0x1F4))
                return true;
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
        const bool converted = Convert(variant, *member);
        if constexpr (kReference)
        {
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
    void* GetDataPointer(CRttiClass* object) const override
    {
        return object ? m_access->Data(object) : nullptr;
    }

    int WriteBinary(const CRttiClass* object, IStreamWriter& writer) const override
    {
        if constexpr (FieldAccess::kHasBinaryForm<T>)
        {
            const T* member = Member(object);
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
            T value{};
            if (!FieldBinary::Read(reader, value, scope))
                return false;
            T* member = object ? m_access->Value(object) : nullptr;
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
            T* member = object ? m_access->FastValue(object) : nullptr;
            if constexpr (!kReference)
            {
                if (member) // decoded in place: a failed decode leaves the member unchanged
                    return FieldBinary::Decode(data, size, *member, scope);
            }
            T value{};
            const int used = FieldBinary::Decode(data, size, value, scope);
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
        constexpr bool little = std::endian::native == std::endian::little;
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

    const T* Member(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }
    static bool Convert(const ICastInterface& variant, T& out)
    {
        if constexpr (kReference)
            return FieldAccess::CastInto(variant, static_cast<base_reference_ptr&>(out));
        else
            return FieldAccess::CastInto(variant, out);
    }

    std::unique_ptr<FieldAccess::IMemberAccess<T>> m_access;
    T m_default;
};

// One bit (or the bits of a mask) of an unsigned integer member, seen as a bool.
template <class W> class cClassFlagFieldImpl final : public CClassField
{
    static_assert(std::is_unsigned_v<W> && !std::is_same_v<W, bool>, "flag fields view unsigned words");

public:
    cClassFlagFieldImpl(const std::string& prefix, const std::string& name,
                        std::unique_ptr<FieldAccess::IMemberAccess<W>> access, W mask)
        : CClassField(prefix, name, kFieldFlagBit), m_access(std::move(access))
    {
        m_flagMask = mask;
    }

    bool InitField() override
    {
        m_typeRef = FieldAccess::FieldTypeRef<bool>();
        if (!m_typeRef.IsResolved())
        {
            TARVO_LOG_ERROR(0, "Can't init field %s type", GetKey().c_str());
            return false;
        }
        return CClassField::InitField();
    }

    bool IsDefaultValue(const CRttiClass* object) const override
    {
        const W* word = Word(object);
        if (!word)
            return true;
        const void* classDefault = ClassDefault(object);
        return Bit(*word) == (classDefault ? *static_cast<const bool*>(classDefault) : m_default);
    }
    bool EqualsVariant(const CRttiClass* object, const ICastInterface& variant) const override
    {
        const W* word = Word(object);
        if (!word)
            return true;
        bool value = false;
        return variant.CastToBool(value) && value == Bit(*word);
    }
    bool EqualsMember(const CRttiClass* a, const CClassField* field, const CRttiClass* b) const override
    {
        if (field != this || !a || !b)
            return false;
        const W* first = Word(a);
        const W* second = Word(b);
        return first && second && Bit(*first) == Bit(*second);
    }
    // A bool holding the bit, in one of sixteen slots per thread used in turn.
    const void* GetMemberPointer(const CRttiClass* object) const override
    {
        const W* word = Word(object);
        if (!word)
            return nullptr;
        thread_local bool slots[16];
        thread_local unsigned next = 0;
        bool& slot = slots[next++ % 16];
        slot = Bit(*word);
        return &slot;
    }
    bool SetRaw(CRttiClass* object, const void* value, int) override
    {
        if (!value)
            return false;
        return SetBit(object, *static_cast<const bool*>(value));
    }
    bool SetFromVariant(CRttiClass* object, const ICastInterface& variant, int) override
    {
        bool value = false;
        if (!Word(object) || !variant.CastToBool(value))
            return false;
        return SetBit(object, value);
    }
    bool LoadFromString(CRttiClass* object, const std::string& text, int, const CGuidReplacer*) override
    {
        bool value = false;
        ValueTexts::ReadText(text, value);
        return SetBit(object, value);
    }
    bool SetFromString(CRttiClass* object, const std::string& text, int scope) override
    {
        return LoadFromString(object, text, scope, nullptr);
    }
    std::unique_ptr<IVariant> CreateVariant(CRttiClass* object) const override
    {
        W* word = object ? m_access->Value(object) : nullptr;
        if (!word)
            return nullptr;
        return std::make_unique<CFlagVariantImpl<W>>(word, W(m_flagMask));
    }
    bool ToString(const CRttiClass* object, std::string& out) const override
    {
        const W* word = Word(object);
        return word && ValueTexts::WriteText(Bit(*word), out);
    }
    std::shared_ptr<IValue> CreateValue() const override { return std::make_shared<CSimpleValue<bool>>(); }
    bool StoreDefault(const CRttiClass* object) override
    {
        const W* word = Word(object);
        if (!word)
            return false;
        m_default = Bit(*word);
        return true;
    }
    std::shared_ptr<IValue> CaptureDefault(const CRttiClass* object) const override
    {
        const W* word = Word(object);
        return word ? std::make_shared<CSimpleValue<bool>>(Bit(*word)) : nullptr;
    }
    void* GetDataPointer(CRttiClass* object) const override
    {
        return object ? m_access->Data(object) : nullptr;
    }

private:
    const W* Word(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }
    bool Bit(W word) const { return (word & W(m_flagMask)) != 0; }
    bool SetBit(CRttiClass* object, bool value)
    {
        W* word = object ? m_access->Value(object) : nullptr;
        if (!word)
            return false;
        *word = value ? W(*word | W(m_flagMask)) : W(*word & W(~W(m_flagMask)));
        return true;
    }

    std::unique_ptr<FieldAccess::IMemberAccess<W>> m_access;
    bool m_default = false;
};

// A list member (std::vector<E>); its default is the empty list.
template <class E> class cClassVectorFieldImpl final : public CClassField
{
    using List = std::vector<E>;
    static constexpr bool kReference = FieldAccess::ReferenceTarget<E>::isReference;

public:
    cClassVectorFieldImpl(const std::string& prefix, const std::string& name,
                          std::unique_ptr<FieldAccess::IMemberAccess<List>> access)
        : CClassField(prefix, name, 0), m_access(std::move(access))
    {
    }

    bool IsVector() const override { return true; }
    bool InitField() override
    {
        m_typeRef = FieldAccess::FieldTypeRef<E>();
        if (!m_typeRef.IsResolved())
        {
            TARVO_LOG_ERROR(0, "Can't init field %s type", GetKey().c_str());
            return false;
        }
        m_typeRef.kind |= kTypeRefList;
        return CClassField::InitField();
    }

    bool IsDefaultValue(const CRttiClass* object) const override
    {
        const List* list = Get(object);
        return !list || list->empty();
    }
    bool EqualsMember(const CRttiClass* a, const CClassField* field, const CRttiClass* b) const override
    {
        if (field != this || !a || !b)
            return false;
        const List* first = Get(a);
        const List* second = Get(b);
        if (!first || !second || first->size() != second->size())
            return false;
        for (size_t i = 0; i < first->size(); ++i)
        {
            if (!FieldAccess::ValuesEqual((*first)[i], (*second)[i]))
                return false;
        }
        return true;
    }
    const void* GetMemberPointer(const CRttiClass* object) const override { return Get(object); }
    bool SetRaw(CRttiClass* object, const void* value, int scope) override
    {
        List* list = Get(object);
        if (!list || !value)
            return false;
        *list = *static_cast<const List*>(value);
        if constexpr (kReference)
        {
            for (E& element : *list)
            {
                element.DropCache();
                element.GuidRef().scope = uint32_t(scope);
            }
        }
        else
        {
            (void)scope;
        }
        return true;
    }
    void RemapGuids(CRttiClass* object, const CGuidReplacer& replacer) override
    {
        List* list = Get(object);
        if (!list)
            return;
        for (E& element : *list)
            ValueTexts::RemapValue(element, replacer);
    }
    bool LoadFromString(CRttiClass* object, const std::string& text, int scope,
                        const CGuidReplacer* replacer) override
    {
        List* list = Get(object);
        if (!list)
            return false;
        CVectorValue<E> parsed;
        if (!parsed.FromString(text, 0))
            return false;
        if (replacer)
            parsed.RemapGuids(*replacer);
        for (E& element : parsed.Get())
            ValueTexts::ApplyScope(element, scope);
        *list = std::move(parsed.Get());
        return true;
    }
    bool SetFromString(CRttiClass* object, const std::string& text, int scope) override
    {
        return LoadFromString(object, text, scope, nullptr);
    }
    bool ToString(const CRttiClass* object, std::string& out) const override
    {
        const List* list = Get(object);
        return list && CVectorValue<E>(*list).ToString(out);
    }
    std::shared_ptr<IValue> CreateValue() const override { return std::make_shared<CVectorValue<E>>(); }
    bool StoreDefault(const CRttiClass* object) override { return object != nullptr; }

    bool InsertElement(CRttiClass* object, unsigned index) override
    {
        List* list = Get(object);
        if (!list || index > list->size() || list->size() >= FieldAccess::kMaxListElements)
            return false;
        list->insert(list->begin() + index, E{});
        return true;
    }
    bool InsertElementFromString(CRttiClass* object, unsigned index, const std::string& text) override
    {
        List* list = Get(object);
        E element{};
        if (!list || index > list->size() || list->size() >= FieldAccess::kMaxListElements ||
            !ValueTexts::FromText(text, element, 0))
            return false;
        list->insert(list->begin() + index, std::move(element));
        return true;
    }
    bool InsertElementFromText(CRttiClass* object, unsigned index, const std::string& text) override
    {
        return InsertElementFromString(object, index, text);
    }
    bool PushBackFromString(CRttiClass* object, const std::string& text) override
    {
        List* list = Get(object);
        return list && InsertElementFromString(object, unsigned(list->size()), text);
    }
    bool PushBackFromText(CRttiClass* object, const std::string& text) override
    {
        return PushBackFromString(object, text);
    }
    bool SetElementFromString(CRttiClass* object, unsigned index, const std::string& text) override
    {
        List* list = Get(object);
        E element{};
        if (!list || index >= list->size() || !ValueTexts::FromText(text, element, 0))
            return false;
        (*list)[index] = std::move(element);
        return true;
    }
    bool SetElementFromText(CRttiClass* object, unsigned index, const std::string& text) override
    {
        return SetElementFromString(object, index, text);
    }
    bool GetElementAsString(const CRttiClass* object, unsigned index, std::string& out) const override
    {
        const List* list = Get(object);
        return list && index < list->size() && ValueTexts::ToText((*list)[index], out);
    }
    bool GetElementText(const CRttiClass* object, unsigned index, std::string& out) const override
    {
        return GetElementAsString(object, index, out);
    }
    bool PopBack(CRttiClass* object) override
    {
        List* list = Get(object);
        if (!list)
            return false;
        if (!list->empty())
            list->pop_back();
        return true;
    }
    bool Resize(CRttiClass* object, unsigned count) override
    {
        List* list = Get(object);
        if (!list || count > FieldAccess::kMaxListElements)
            return false;
        list->resize(count);
        return true;
    }
    bool RemoveAt(CRttiClass* object, unsigned index) override
    {
        List* list = Get(object);
        if (!list || index >= list->size())
            return false;
        list->erase(list->begin() + index);
        return true;
    }
    bool MoveElementDown(CRttiClass* object, unsigned index) override
    {
        List* list = Get(object);
        if (!list || size_t(index) + 1 >= list->size())
            return false;
        std::swap((*list)[index], (*list)[index + 1]);
        return true;
    }
    bool MoveElementUp(CRttiClass* object, unsigned index) override
    {
        List* list = Get(object);
        if (!list || index == 0 || index >= list->size())
            return false;
        std::swap((*list)[index], (*list)[index - 1]);
        return true;
    }
    unsigned GetElementCount(const CRttiClass* object) const override
    {
        const List* list = Get(object);
        return list ? unsigned(list->size()) : 0u;
    }
    int WriteBinary(const CRttiClass* object, IStreamWriter& writer) const override
    {
        if constexpr (FieldAccess::kHasBinaryForm<E>)
        {
            const List* list = Get(object);
            int total = FieldBinary::Write(writer, unsigned(list ? list->size() : 0u));
            if (list)
            {
                for (const E& element : *list)
                    total += FieldBinary::Write(writer, element);
            }
            return total;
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
        if constexpr (FieldAccess::kHasBinaryForm<E>)
        {
            unsigned count = 0;
            if (!FieldBinary::Read(reader, count, scope))
                return false;
            if (count > FieldAccess::kMaxListElements ||
                uint64_t(count) * FieldBinary::MinSize<E>() > FieldBinary::Remaining(reader))
            {
                TARVO_LOG_ERROR(0, "List of %u elements does not fit in the data of field %s", count,
                                GetKey().c_str());
                return false;
            }
            List values;
            values.reserve(count);
            for (unsigned i = 0; i < count; ++i)
            {
                E element{};
                if (!FieldBinary::Read(reader, element, scope))
                    return false;
                values.push_back(std::move(element));
            }
            if (List* list = Get(object))
                *list = std::move(values);
            return true;
        }
        else
        {
            (void)object;
            (void)reader;
            (void)scope;
            return true;
        }
    }
    bool ReadElementBinary(CRttiClass* object, IStreamReader& reader, int scope) override
    {
        if constexpr (FieldAccess::kHasBinaryForm<E>)
        {
            E element{};
            if (!FieldBinary::Read(reader, element, scope))
                return false;
            List* list = Get(object);
            if (!list || list->size() >= FieldAccess::kMaxListElements)
                return list != nullptr ? false : true;
            list->push_back(std::move(element));
            return true;
        }
        else
        {
            (void)object;
            (void)reader;
            (void)scope;
            return false;
        }
    }
    void* GetDataPointer(CRttiClass* object) const override
    {
        return object ? m_access->Data(object) : nullptr;
    }

private:
    List* Get(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }

    std::unique_ptr<FieldAccess::IMemberAccess<List>> m_access;
};

// ---- Makers

template <class C, class T>
std::shared_ptr<CClassField> CreateClassField(const std::string& prefix, const std::string& name,
                                              T C::*member)
{
    return std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, T>>(member));
}

template <class C, class R, class T>
std::shared_ptr<CClassField> CreateClassField(const std::string& prefix, const std::string& name,
                                              R* C::*record, T R::*inner)
{
    return std::make_shared<cClassSimpleFieldImpl<T>>(
        prefix, name, std::make_unique<FieldAccess::CIndirectAccess<C, R, T>>(record, inner));
}

template <class C, class W>
std::shared_ptr<CClassField> CreateClassFlagField(const std::string& prefix, const std::string& name,
                                                  W C::*word, std::type_identity_t<W> mask)
{
    return std::make_shared<cClassFlagFieldImpl<W>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, W>>(word), mask);
}

template <class C, class E>
std::shared_ptr<CClassField> CreateClassVectorField(const std::string& prefix, const std::string& name,
                                                    std::vector<E> C::*member)
{
    return std::make_shared<cClassVectorFieldImpl<E>>(
        prefix, name, std::make_unique<FieldAccess::CDirectAccess<C, std::vector<E>>>(member));
}

template <class C, class R, class E>
std::shared_ptr<CClassField> CreateClassVectorField(const std::string& prefix, const std::string& name,
                                                    R* C::*record, std::vector<E> R::*inner)
{
    return std::make_shared<cClassVectorFieldImpl<E>>(
        prefix, name, std::make_unique<FieldAccess::CIndirectAccess<C, R, std::vector<E>>>(record, inner));
}

#define TARVO_EXTERN_FIELD(T) extern template class cClassSimpleFieldImpl<T>;
TARVO_EXTERN_FIELD(bool)
TARVO_EXTERN_FIELD(int)
TARVO_EXTERN_FIELD(unsigned int)
TARVO_EXTERN_FIELD(float)
TARVO_EXTERN_FIELD(std::string)
TARVO_EXTERN_FIELD(vec2)
TARVO_EXTERN_FIELD(vec3)
TARVO_EXTERN_FIELD(color)
TARVO_EXTERN_FIELD(quaternion)
#undef TARVO_EXTERN_FIELD
extern template class cClassFlagFieldImpl<unsigned int>;
extern template class cClassFlagFieldImpl<unsigned short>;
extern template class cClassFlagFieldImpl<unsigned char>;
#define TARVO_EXTERN_VECTOR_FIELD(E) extern template class cClassVectorFieldImpl<E>;
TARVO_EXTERN_VECTOR_FIELD(int)
TARVO_EXTERN_VECTOR_FIELD(unsigned int)
TARVO_EXTERN_VECTOR_FIELD(float)
TARVO_EXTERN_VECTOR_FIELD(std::string)
TARVO_EXTERN_VECTOR_FIELD(vec2)
TARVO_EXTERN_VECTOR_FIELD(color)
#undef TARVO_EXTERN_VECTOR_FIELD
} // namespace Tarvo
