/*
 * Presents the bits of an unsigned member picked out by a mask as one bool: reading tests the word
 * against the mask, and writing sets or clears the masked bits and leaves the others alone. Reads
 * go through Word and Bit, and writes end in SetBit, with a null word checked on both paths. The
 * stored and captured defaults are plain bools, so comparing and capturing don't depend on where
 * the bit sits in the word.
 */
#pragma once
// The reflected field of one bit (or a mask) of an unsigned member.
#include "reflection/ClassFieldSimpleImpl.h"

namespace Tarvo
{
// One bit (or the bits of a mask) of an unsigned integer member, seen as a bool.
template <class W> class cClassFlagFieldImpl final : public CClassField
{
    static_assert(std::is_unsigned_v<W> && !std::is_same_v<W, bool>, "flag fields view unsigned words");

public:
    cClassFlagFieldImpl(const std::string& prefix, const std::string& name,
                        std::unique_ptr<FieldAccess::IMemberAccess<W>> access, W mask)
        : CClassField(prefix, name, kFieldFlagBit), m_access(std::move(access))
    {
        // The mask is a member of the base class, so it is set in the body and not in the
        // initializer list. It is cast back to W wherever it is used.
        m_flagMask = mask;
    }

    bool InitField() override
    {
        // The field reports bool as its type whatever W is.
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
        // A class default takes precedence over m_default. It points to a bool and not to a word,
        // so it is compared with the extracted bit.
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
        // A bit has no address, so its value is copied out. The slots are shared by the fields of
        // the same W on a thread: the 17th call overwrites the bool returned by the first, so a
        // caller must read it before then.
        thread_local bool slots[16];
        thread_local unsigned next = 0;
        bool& slot = slots[next++ % 16];
        slot = Bit(*word);
        return &slot;
    }
    bool SetRaw(CRttiClass* object, const void* value, int) override
    {
        // The raw value is a bool, as GetMemberPointer returns, and not a word of type W.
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
        // Points to the whole word, unlike GetMemberPointer, which points to a bool copy.
        return object ? m_access->Data(object) : nullptr;
    }

private:
    const W* Word(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }
    // One set bit of the mask is enough: mask 0x06 with word 0x02 gives true.
    bool Bit(W word) const { return (word & W(m_flagMask)) != 0; }
    // Sets or clears all bits of the mask together. With mask 0x08, word 0x05 becomes 0x0D for
    // true and goes back to 0x05 for false. The casts to W undo the promotion of narrow words to
    // int, where ~ would also set the bits above W.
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
} // namespace Tarvo
