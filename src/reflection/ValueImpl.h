/*
 * Implements IValue for one T or a vector of T by casting untyped pointers to the held type and
 * copying. Nothing checks those casts, so the caller must pass memory that really holds a T, or a
 * std::vector<T> for whole-list access. Text goes through ToText and FromText, which decide at
 * compile time between refusing, treating the value as a reference, and calling an overload from
 * Value.cpp. A scope reaches references through SetRaw and FromString; the element text operations
 * use scope 0.
 */
#pragma once
// The typed values: CSimpleValue<T> holds one T, CVectorValue<T> a std::vector
// of T. The text form of each type is the engine's one text form (ValueText.h);
// lists join their elements' texts with '|'. Quaternions and run-time pointer
// lists have no text form: their text operations refuse. Element operations
// refuse an index out of range (below the count; up to the count for insertions).
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "reflection/Reference.h"
#include "reflection/Value.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Tarvo
{
namespace ValueTexts
{
template <class T> struct IsSharedPointer : std::false_type
{
};
template <class T> struct IsSharedPointer<std::shared_ptr<T>> : std::true_type
{
};
// Also true for base_reference_ptr itself. A class type must be complete here, since its bases are
// inspected.
template <class T> constexpr bool kIsReference = std::is_base_of_v<base_reference_ptr, T>;
// Decides at compile time whether the text overloads are named at all, so a type without one still
// compiles as a value.
template <class T> constexpr bool kHasTextForm = !std::is_same_v<T, quaternion> && !IsSharedPointer<T>::value;

bool WriteText(const bool& value, std::string& out);
bool WriteText(const int& value, std::string& out);
bool WriteText(const unsigned int& value, std::string& out);
bool WriteText(const float& value, std::string& out);
bool WriteText(const double& value, std::string& out);
bool WriteText(const std::string& value, std::string& out);
bool WriteText(const vec2& value, std::string& out);
bool WriteText(const vec3& value, std::string& out);
bool WriteText(const color& value, std::string& out);
bool WriteText(const KELM_GUID& value, std::string& out);
bool WriteText(const base_reference_ptr& value, std::string& out);

void ReadText(const std::string& text, bool& out);
void ReadText(const std::string& text, int& out);
void ReadText(const std::string& text, unsigned int& out);
void ReadText(const std::string& text, float& out);
void ReadText(const std::string& text, double& out);
void ReadText(const std::string& text, std::string& out);
void ReadText(const std::string& text, vec2& out);
void ReadText(const std::string& text, vec3& out);
void ReadText(const std::string& text, color& out);
void ReadText(const std::string& text, KELM_GUID& out);
KELM_GUID ReadGuidText(const std::string& text);

// The text of a value; false for a type without text form.
template <class T> bool ToText(const T& value, std::string& out)
{
    // On refusal the output keeps its old content.
    if constexpr (!kHasTextForm<T>)
    {
        (void)value;
        (void)out;
        return false;
    }
    else if constexpr (kIsReference<T>)
    {
        // The cast sends each typed handle to the one overload for the base class.
        return WriteText(static_cast<const base_reference_ptr&>(value), out);
    }
    else
    {
        return WriteText(value, out);
    }
}

// Reads the text into the value (a reference: a fresh handle with the scope as
// its GUID's scope word); false, changing nothing, for a type without text form.
template <class T> bool FromText(const std::string& text, T& out, int scope)
{
    if constexpr (!kHasTextForm<T>)
    {
        (void)text;
        (void)out;
        (void)scope;
        return false;
    }
    else if constexpr (kIsReference<T>)
    {
        // The handle is replaced before the scope is set; the other way round, the assignment
        // would overwrite the scope.
        out = T(ReadGuidText(text));
        out.GuidRef().scope = uint32_t(scope);
        return true;
    }
    else
    {
        (void)scope;
        // Malformed text still counts as success: the reader stores its fallback and true is
        // returned.
        ReadText(text, out);
        return true;
    }
}

// Gives a copied reference the scope of its new holder. Other types have no scope and stay as they
// are.
template <class T> void ApplyScope(T& value, int scope)
{
    if constexpr (kIsReference<T>)
        value.GuidRef().scope = uint32_t(scope);
    else
        (void)value, (void)scope;
}

// Only references are rewritten; a plain KELM_GUID value is left alone.
template <class T> void RemapValue(T& value, const CGuidReplacer& replacer)
{
    if constexpr (kIsReference<T>)
        value.ValueRemapGuid(replacer);
    else
        (void)value, (void)replacer;
}
} // namespace ValueTexts

// Holds a single value, so the element operations keep IValue's defaults: they refuse, and the
// count is 0.
template <class T> class CSimpleValue final : public IValue
{
public:
    // Value-initializes, so a number starts at 0 and a bool at false instead of being
    // indeterminate.
    CSimpleValue() : m_value() {}
    explicit CSimpleValue(const T& value) : m_value(value) {}

    bool SetRaw(const void* source, int scope) override
    {
        // The source must not be null. The copy comes first, because it brings the source's own
        // scope along.
        m_value = *static_cast<const T*>(source);
        ValueTexts::ApplyScope(m_value, scope);
        return true;
    }
    // Points at the live value: writes through it change this object, and it is valid only as long
    // as this object is.
    void* GetRaw() override { return &m_value; }
    const void* GetRaw() const override { return &m_value; }
    std::shared_ptr<IValue> Clone() const override { return std::make_shared<CSimpleValue<T>>(m_value); }
    void RemapGuids(const CGuidReplacer& replacer) override { ValueTexts::RemapValue(m_value, replacer); }
    bool FromString(const std::string& text, int scope) override
    {
        return ValueTexts::FromText(text, m_value, scope);
    }
    bool ToString(std::string& out) const override { return ValueTexts::ToText(m_value, out); }

    const T& Get() const { return m_value; }
    T& Get() { return m_value; }

private:
    T m_value;
};

// T cannot be bool: std::vector<bool> yields proxies, which do not bind to the T& loops below.
template <class T> class CVectorValue final : public IValue
{
    static constexpr bool kText = ValueTexts::kHasTextForm<T>;

public:
    CVectorValue() = default;
    explicit CVectorValue(std::vector<T> values) : m_values(std::move(values)) {}

    bool SetRaw(const void* source, int scope) override
    {
        // The source is a whole std::vector<T>, not its first element; the old elements are
        // replaced.
        m_values = *static_cast<const std::vector<T>*>(source);
        for (T& element : m_values)
            ValueTexts::ApplyScope(element, scope);
        return true;
    }
    // The address of the vector object, not of its elements, so it stays valid when the list
    // grows.
    void* GetRaw() override { return &m_values; }
    const void* GetRaw() const override { return &m_values; }
    std::shared_ptr<IValue> Clone() const override { return std::make_shared<CVectorValue<T>>(m_values); }
    void RemapGuids(const CGuidReplacer& replacer) override
    {
        for (T& element : m_values)
            ValueTexts::RemapValue(element, replacer);
    }

    bool FromString(const std::string& text, int scope) override
    {
        if constexpr (!kText)
        {
            (void)text;
            (void)scope;
            return false;
        }
        else
        {
            // Empty pieces are dropped, except in a reference list, where
            // an empty piece is a null reference in its place: the list's
            // positions mean something (a label per entry), so "|G" keeps G
            // second. An empty text is an empty list either way.
            m_values.clear();
            if (text.empty())
                return true;
            size_t start = 0;
            // The bound includes the size so that a trailing '|' still yields a last, empty piece.
            // For "G|", start reaches 2, the size, and a reference list gets a null second entry.
            // The next start is 3, which ends the loop.
            while (start <= text.size())
            {
                size_t end = text.find('|', start);
                if (end == std::string::npos)
                    end = text.size();
                // For an int list, "1||3" gives {1, 3}: the middle piece has end equal to start
                // and is skipped.
                if (end > start || ValueTexts::kIsReference<T>)
                {
                    T element{};
                    // The result can be ignored, since this branch exists only for types with a
                    // text form.
                    ValueTexts::FromText(text.substr(start, end - start), element, scope);
                    m_values.push_back(std::move(element));
                }
                start = end + 1;
            }
            return true;
        }
    }
    bool ToString(std::string& out) const override
    {
        if constexpr (!kText)
        {
            (void)out;
            return false;
        }
        else
        {
            // Built aside and moved out at the end. {1, 2, 3} gives "1|2|3" and an empty list
            // gives an empty text. Elements are not escaped, so a '|' inside a string splits it
            // when read back.
            std::string text;
            for (size_t i = 0; i < m_values.size(); ++i)
            {
                if (i > 0)
                    text += '|';
                std::string element;
                ValueTexts::ToText(m_values[i], element);
                text += element;
            }
            out = std::move(text);
            return true;
        }
    }
    bool ElementToString(unsigned index, std::string& out) const override
    {
        // The index is tested first, so an element out of range is never touched.
        return index < m_values.size() && ValueTexts::ToText(m_values[index], out);
    }
    bool PushBackFromString(const std::string& text) override
    {
        T element{};
        // Parsed into a temporary, so a refusal leaves the list as it was.
        if (!ValueTexts::FromText(text, element, 0))
            return false;
        m_values.push_back(std::move(element));
        return true;
    }
    bool PopBack() override
    {
        // An empty list is not a refusal: nothing happens and the result is still true.
        if (!m_values.empty())
            m_values.pop_back();
        return true;
    }
    bool InsertDefault(unsigned index) override
    {
        if (index > m_values.size())
            return false;
        // Appends, then rotates the new last element into place: inserting x at 1 in {a, b, c}
        // goes through {a, b, c, x} to {a, x, b, c}. At index equal to the old count the rotation
        // moves nothing.
        m_values.emplace_back();
        std::rotate(m_values.begin() + index, m_values.end() - 1, m_values.end());
        return true;
    }
    bool InsertFromString(unsigned index, const std::string& text) override
    {
        T element{};
        // Both tests come before the list is changed, so a bad index or a type without text form
        // leaves it intact.
        if (index > m_values.size() || !ValueTexts::FromText(text, element, 0))
            return false;
        m_values.push_back(std::move(element));
        std::rotate(m_values.begin() + index, m_values.end() - 1, m_values.end());
        return true;
    }
    bool SetElementFromString(unsigned index, const std::string& text) override
    {
        T element{};
        if (index >= m_values.size() || !ValueTexts::FromText(text, element, 0))
            return false;
        m_values[index] = std::move(element);
        return true;
    }
    bool Resize(unsigned count) override
    {
        // Shrinking drops elements from the end; growing appends value-initialized ones, such as 0
        // for numbers.
        m_values.resize(count);
        return true;
    }
    bool RemoveAt(unsigned index) override
    {
        if (index >= m_values.size())
            return false;
        m_values.erase(m_values.begin() + index);
        return true;
    }
    bool MoveElementDown(unsigned index) override
    {
        // Widened before adding, so where size_t is wider than unsigned the largest index cannot
        // wrap to 0 and pass. Adding to the index also avoids size() - 1, which would wrap on an
        // empty list.
        if (size_t(index) + 1 >= m_values.size())
            return false;
        std::swap(m_values[index], m_values[index + 1]);
        return true;
    }
    bool MoveElementUp(unsigned index) override
    {
        // Index 0 has no element before it, and index - 1 would wrap.
        if (index == 0 || index >= m_values.size())
            return false;
        std::swap(m_values[index], m_values[index - 1]);
        return true;
    }
    unsigned GetElementCount() const override { return unsigned(m_values.size()); }
    bool GetElement(unsigned index, void* out) const override
    {
        // The output must point to a constructed T, because the element is assigned to it, not
        // constructed in place.
        if (index >= m_values.size() || !out)
            return false;
        *static_cast<T*>(out) = m_values[index];
        return true;
    }
    bool PushBack(const void* element) override
    {
        if (!element)
            return false;
        // No scope is applied here: a reference keeps the one it came with. The pointer may even
        // refer to an element of this list, which push_back allows.
        m_values.push_back(*static_cast<const T*>(element));
        return true;
    }
    bool InsertAt(unsigned index, const void* element) override
    {
        if (index > m_values.size() || !element)
            return false;
        // An index equal to the count appends.
        m_values.insert(m_values.begin() + index, *static_cast<const T*>(element));
        return true;
    }
    bool SetElement(unsigned index, const void* element) override
    {
        if (index >= m_values.size() || !element)
            return false;
        m_values[index] = *static_cast<const T*>(element);
        return true;
    }

    const std::vector<T>& Get() const { return m_values; }
    // Gives direct access for code that knows T, bypassing the index checks above.
    std::vector<T>& Get() { return m_values; }

private:
    std::vector<T> m_values;
};

// Keeps including files from instantiating these classes themselves; Value.cpp holds the
// definitions, so both lists must change together. Types not listed, such as double or references,
// are instantiated where they are used.
#define TARVO_EXTERN_VALUE(T) extern template class CSimpleValue<T>;
TARVO_EXTERN_VALUE(bool)
TARVO_EXTERN_VALUE(int)
TARVO_EXTERN_VALUE(unsigned int)
TARVO_EXTERN_VALUE(float)
TARVO_EXTERN_VALUE(std::string)
TARVO_EXTERN_VALUE(vec2)
TARVO_EXTERN_VALUE(vec3)
TARVO_EXTERN_VALUE(color)
TARVO_EXTERN_VALUE(quaternion)
#undef TARVO_EXTERN_VALUE
#define TARVO_EXTERN_VECTOR_VALUE(T) extern template class CVectorValue<T>;
TARVO_EXTERN_VECTOR_VALUE(int)
TARVO_EXTERN_VECTOR_VALUE(unsigned int)
TARVO_EXTERN_VECTOR_VALUE(float)
TARVO_EXTERN_VECTOR_VALUE(std::string)
TARVO_EXTERN_VECTOR_VALUE(vec2)
TARVO_EXTERN_VECTOR_VALUE(color)
#undef TARVO_EXTERN_VECTOR_VALUE
} // namespace Tarvo
