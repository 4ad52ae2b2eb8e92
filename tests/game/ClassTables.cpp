/*
 * Compares the live reflection data of a class, and the values held by a newly made object of it,
 * with a hand-written row. The overload for a family makes one object per row and hands it to the
 * overload for a single class, which checks the class, then the ordered keys of its own fields,
 * then each field and its default. A failed ASSERT leaves only the function it stands in, so the
 * caller carries on with its next check.
 */
#include "ClassTables.h"

#include "game/actions/ActionTestSupport.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
std::string RegisteredTypeText(const CClassField& field)
{
    const std::string element = FieldTypeText(field);
    return field.IsList() ? "[" + element + "]" : element;
}

void ExpectOwnFieldKeys(const std::string& className, const std::vector<std::string>& keys)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    ASSERT_NE(type, nullptr) << className << " is not registered";
    std::vector<std::string> own;
    for (const auto& field : type->GetOwnFields())
        own.push_back(MakeFieldKey(field->GetPrefix(), field->GetName()));
    EXPECT_EQ(own, keys) << "the own fields of " << className;
}

namespace
{
// The value column is compared only at the end; the three earlier branches return before reaching
// it.
void ExpectDefault(const RegisteredField& expected, const CClassField& field, CRttiClass& fresh)
{
    std::string text;
    if (!field.GetTypeRef().Get())
    {
        EXPECT_FALSE(field.ToString(&fresh, text)) << "a list of member objects holds no value";
        return;
    }
    if (field.IsList())
    {
        // Reading element 0 is the emptiness test: it can succeed only if the list holds
        // something.
        EXPECT_FALSE(field.GetElementAsString(&fresh, 0, text)) << "lists start empty";
        return;
    }
    if (field.IsReference())
    {
        const std::shared_ptr<IProperty> property =
            fresh.FindProperty(expected.name, expected.prefix);
        ASSERT_NE(property, nullptr);
        KELM_GUID guid;
        ASSERT_TRUE(property->GetValue(guid));
        EXPECT_EQ(guid, KELM_GUID::GetNull()) << "references start empty";
        return;
    }
    ASSERT_TRUE(field.ToString(&fresh, text)) << "no text form";
    EXPECT_EQ(text, expected.value);
}
} // namespace

// The object must be untouched since it was made, because its current values are taken as the
// defaults.
void ExpectRegistered(const RegisteredClass& expected, CRttiClass& fresh)
{
    SCOPED_TRACE(expected.name);
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(expected.name);
    ASSERT_NE(type, nullptr) << "not registered";
    ASSERT_NE(type->GetBaseClass(), nullptr);
    EXPECT_EQ(type->GetBaseClass()->GetName(), expected.base);
    EXPECT_EQ(type->GetClassFlags(), expected.classFlags);
    EXPECT_EQ(fresh.GetClassTypeInfo(), type) << "the fresh object is of another class";

    // Comparing the whole key list catches extra and reordered fields, which the lookups by name
    // below would miss.
    std::vector<std::string> keys;
    for (const RegisteredField& field : expected.fields)
        keys.push_back(MakeFieldKey(field.prefix, field.name));
    ExpectOwnFieldKeys(expected.name, keys);

    for (const RegisteredField& row : expected.fields)
    {
        SCOPED_TRACE(MakeFieldKey(row.prefix, row.name));
        const std::shared_ptr<CClassField> field = type->FindField(row.name, row.prefix);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetPrefix(), row.prefix);
        EXPECT_EQ(field->GetGroup(), row.group);
        EXPECT_EQ(RegisteredTypeText(*field), row.type);
        EXPECT_EQ(field->GetFlags() & 0xFFu, row.kinds);
        if (row.fileFilter)
        {
            EXPECT_EQ(field->GetFileFilter(), row.fileFilter);
        }
        ExpectDefault(row, *field, fresh);
    }
}

void ExpectRegistered(const std::vector<RegisteredClass>& family,
                      const std::function<std::shared_ptr<CRttiClass>(const std::string& className)>& make)
{
    for (const RegisteredClass& row : family)
    {
        const std::shared_ptr<CRttiClass> fresh = make(row.name);
        // EXPECT keeps the loop going, so one class that cannot be made does not hide the results
        // of the others.
        EXPECT_NE(fresh, nullptr) << row.name << " is not made by its name";
        if (fresh)
            ExpectRegistered(row, *fresh);
    }
}
} // namespace Tarvo::Test
