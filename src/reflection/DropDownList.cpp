/*
 * Fills the lists an editing host offers: items with typed values, class names taken from the type
 * tree, and named bit flags. In a drop-down list the value vectors run beside the texts, and
 * GetItemIndex goes the other way, from a property's value to a position, searching the vector
 * that the list's type selects. In a flag list the definitions (m_flags and its reverse map) are
 * kept apart from the state (m_setFlags and m_value), so flags must be defined before SetFlag or
 * SetValue can mark them.
 */
#include "reflection/DropDownList.h"

#include "values/ValueText.h"
#include "kernel/Log.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
std::unique_ptr<CDropDownList> CDropDownList::Create(int type)
{
    // A range test, so it relies on the type ids from kTypeIdInt16 to kTypeIdString being
    // consecutive; GetItemIndex leans on the same order.
    if (type < kTypeIdInt16 || type > kTypeIdString)
    {
        TARVO_LOG_ERROR(0, "Creaing DDL with unsupported type: %s", ValueTypeIdName(type));
        return nullptr;
    }
    return std::unique_ptr<CDropDownList>(new CDropDownList(type));
}

std::shared_ptr<CDropDownList> CDropDownList::CreateShared(int type)
{
    return Create(type);
}

std::string CDropDownList::GetItemName(int index) const
{
    return index >= 0 && size_t(index) < m_texts.size() ? m_texts[size_t(index)] : std::string();
}

// A list filled with strings or doubles has no integer values, so the answer is then 0 for any
// index.
int CDropDownList::GetItemIntValue(int index) const
{
    return index >= 0 && size_t(index) < m_intValues.size() ? m_intValues[size_t(index)] : 0;
}

std::string CDropDownList::GetItemStringValue(int index) const
{
    return index >= 0 && size_t(index) < m_stringValues.size() ? m_stringValues[size_t(index)]
                                                               : std::string();
}

double CDropDownList::GetItemDoubleValue(int index) const
{
    return index >= 0 && size_t(index) < m_doubleValues.size() ? m_doubleValues[size_t(index)] : 0.0;
}

// Each overload appends to the text, the string and, for numbers, its own typed vector. One index
// therefore means the same item in all of them as long as a list is filled through a single
// overload, the one that fits its type.
void CDropDownList::AddItem(const double& value, const std::string& text)
{
    m_texts.push_back(text);
    m_doubleValues.push_back(value);
    m_stringValues.push_back(DoubleToString(value));
}

void CDropDownList::AddItem(const std::string& value, const std::string& text)
{
    m_texts.push_back(text);
    m_stringValues.push_back(value);
}

void CDropDownList::AddItem(const int& value, const std::string& text)
{
    m_texts.push_back(text);
    m_intValues.push_back(value);
    m_stringValues.push_back(IntToString(value));
}

void CDropDownList::Clear()
{
    m_texts.clear();
    m_intValues.clear();
    m_stringValues.clear();
    m_doubleValues.clear();
}

namespace
{
template <class T> int IndexOf(const std::vector<T>& values, const T& value)
{
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : int(it - values.begin());
}
} // namespace

// Numbers and strings are compared exactly, doubles too, so 0.1f widened to double does not match
// an item of 0.1.
int CDropDownList::GetItemIndex(const std::shared_ptr<IProperty>& property) const
{
    int index = -1;
    if (m_type >= kTypeIdInt16 && m_type <= kTypeIdUInt32)
    {
        if (property)
            index = IndexOf(m_intValues, property->GetValueAsInt());
    }
    else if (m_type == kTypeIdFloat || m_type == kTypeIdDouble)
    {
        if (property)
            index = IndexOf(m_doubleValues, property->GetValueAsDouble());
    }
    else if (m_type == kTypeIdString)
    {
        if (property)
            index = IndexOf(m_stringValues, property->GetValueAsString());
    }
    else
    {
        TARVO_LOG_ERROR(1, "Search for index in DDL with property of different type");
        return 0;
    }
    // Also reached for a null property. The 0 returned equals the index of the first item, so a
    // caller cannot tell a miss from a match by the result.
    if (index < 0)
    {
        TARVO_LOG_ERROR(1, "Property value not found in DDL!");
        return 0;
    }
    return index;
}

void AddClassAndDescendants(CDropDownList& list, const CClassTypeInfo* type)
{
    if (!type)
        return;
    // Being hidden leaves out the class alone; the walk below still visits its children.
    if (!type->IsHiddenInLists())
        list.AddItem(type->GetName(), type->GetName());
    // Children that are not classes are passed over together with whatever hangs below them, and
    // the test is what makes the downcast valid.
    for (const CTypeInfo* child = type->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->IsClass())
            AddClassAndDescendants(list, static_cast<const CClassTypeInfo*>(child));
    }
}

void FillClassDropDownList(const std::shared_ptr<CDropDownList>& list, const std::string& className)
{
    if (!list)
        return;
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    // Items are appended without clearing the list. In an empty list "..." gets index 0, the index
    // GetItemIndex falls back to. An unknown class leaves just this item.
    list->AddItem(std::string("..."), "...");
    AddClassAndDescendants(*list, type.get());
}

// ---- Flag lists

std::string CFlagList::GetFlagName(int index) const
{
    if (index < 0 || size_t(index) >= m_flags.size())
        return std::string();
    // The map is ordered by name, so adding a flag can shift the indexes of those after it; an
    // index should not be kept across AddFlag.
    auto it = m_flags.begin();
    std::advance(it, index);
    return it->first;
}

void CFlagList::AddFlag(const std::string& name, unsigned value)
{
    if (value == 0)
    {
        // The next bit by count; beyond 32 flags the bit does not fit and 0 results.
        const size_t count = m_flags.size();
        // With 3 flags present this gives 1u << 3 = 8. The count is tested first because shifting
        // a 32-bit value by 32 is undefined.
        value = count < 32 ? (1u << count) : 0u;
    }
    m_flags[name] = value;
    // The way back from a bit to its name, for SetValue. Of two flags with the same value, the
    // later one is found.
    m_namesByValue[value] = name;
}

void CFlagList::Clear()
{
    m_flags.clear();
    m_namesByValue.clear();
    m_setFlags.clear();
    m_value = 0;
}

void CFlagList::SetFlag(const std::string& name, bool on)
{
    if (on)
    {
        const auto flag = m_flags.find(name);
        if (flag == m_flags.end())
            return;
        m_setFlags[name] = flag->second;
        m_value |= flag->second;
        return;
    }
    // A flag that is not marked must stop here, because the XOR below could turn its bits on
    // instead of off.
    const auto set = m_setFlags.find(name);
    if (set == m_setFlags.end())
        return;
    // Uses the value recorded when the flag was set, not the current definition. With flags 1 and
    // 4 set, clearing the second gives 5 ^ 4 = 1.
    m_value ^= set->second;
    m_setFlags.erase(set);
}

void CFlagList::SetValue(const unsigned* value)
{
    if (!value)
        return;
    // Taken whole, so bits without a name survive in GetValue. For the value 6 with flags 2 and 8
    // defined, only flag 2 is marked and the result stays 6.
    m_value = *value;
    m_setFlags.clear();
    // Ends as soon as no bits remain, at the latest after bit 31. Lookups use one bit at a time,
    // so a flag defined as 3 is not marked here.
    for (unsigned bit = 1, remaining = *value; remaining != 0; bit <<= 1)
    {
        if (remaining & bit)
        {
            remaining &= ~bit;
            const auto name = m_namesByValue.find(bit);
            if (name != m_namesByValue.end())
                SetFlag(name->second, true);
        }
    }
}
} // namespace Tarvo
