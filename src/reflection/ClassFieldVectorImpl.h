#pragma once
// The reflected field of a list member.
#include "reflection/ClassFieldSimpleImpl.h"

#include <vector>

namespace Tarvo
{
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
    // Nothing to store (the default is the empty list); false without a member.
    bool StoreDefault(const CRttiClass* object) override { return Get(object) != nullptr; }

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
    bool AppendLoadedElement(CRttiClass* object, const std::string& text, int scope,
                             const CGuidReplacer* replacer) override
    {
        List* list = Get(object);
        E element{};
        if (!list || list->size() >= FieldAccess::kMaxListElements || !ValueTexts::FromText(text, element, 0))
            return false;
        if constexpr (kReference)
        {
            // Null before the scope is given (a scoped null is not null).
            if (element.IsNull())
                return true;
            ValueTexts::ApplyScope(element, scope);
            if (replacer)
                ValueTexts::RemapValue(element, *replacer);
        }
        else
        {
            (void)scope;
            (void)replacer;
        }
        list->push_back(std::move(element));
        return true;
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
    // Null for an indirect field without record, as every other access.
    void* GetDataPointer(CRttiClass* object) const override
    {
        return Get(object) ? m_access->Data(object) : nullptr;
    }

private:
    List* Get(const CRttiClass* object) const
    {
        return object ? m_access->Value(const_cast<CRttiClass*>(object)) : nullptr;
    }

    std::unique_ptr<FieldAccess::IMemberAccess<List>> m_access;
};
} // namespace Tarvo
