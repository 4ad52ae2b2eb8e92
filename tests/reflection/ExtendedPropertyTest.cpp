// The extended property views: a field's values kept per name beside the
// member, the fallback value, the read-only override and the current device.
#include "SampleClasses.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/FieldProperty.h"
#include "reflection/Value.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class ExtendedViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }
    // The device name source is shared by all views, so it is reset after each test. Otherwise a
    // test that expects no current device would depend on which test ran before it.
    void TearDown() override { SetCurrentDeviceNameSource(nullptr); }

    // Builds the view class the test asks for directly on the object and its field. The field is
    // looked up with an empty prefix, so prefixed fields are not found here. EXPECT is used
    // because GoogleTest's ASSERT macros cannot stand in a function that returns a value.
    template <class View, class Owner>
    static std::shared_ptr<View> ViewOf(const std::shared_ptr<Owner>& owner, const char* fieldName)
    {
        const std::shared_ptr<CClassField> field = owner->GetClassTypeInfo()->FindField(fieldName, "");
        EXPECT_TRUE(field) << fieldName;
        return std::make_shared<View>(owner, field);
    }

    // Reading can change the view: a name used here for the first time gets a value made from the
    // member at that moment.
    static std::string Text(const IProperty& view, const std::string& name)
    {
        std::string text;
        EXPECT_TRUE(view.GetNamedValueText(text, name)) << name;
        return text;
    }
};

// Handed over by address as the source of the current device's name, which makes "tablet" the
// current device until TearDown.
std::string RunningAsTablet()
{
    return "tablet";
}
} // namespace

TEST_F(ExtendedViews, NamedValuesAreFoundOrMadeByNameFromTheMembersContent)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto view = ViewOf<cFieldPropertyEx>(object, "Tag");
    object->m_tag = 5;

    // Asking whether a name has a value does not make one, so both answers are still false here.
    EXPECT_FALSE(view->HasNamedValue("tablet"));
    EXPECT_FALSE(view->HasNamedValues());
    view->AddNamedValue("tablet");
    EXPECT_TRUE(view->HasNamedValue("tablet"));
    EXPECT_EQ(Text(*view, "tablet"), "5");

    // A value is made from the member as it is when the name is first used.
    object->m_tag = 9;
    // This read is the first use of "phone", so its value is made from 9, while "tablet" keeps the
    // 5 it was made with.
    EXPECT_EQ(Text(*view, "phone"), "9");
    EXPECT_EQ(Text(*view, "tablet"), "5");
    view->AddNamedValue("tablet"); // found, not made again
    std::vector<std::string> names;
    // Names come in the order they were made; sorted, "phone" would stand first.
    view->GetValueNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"tablet", "phone"}));
    EXPECT_EQ(view->GetNamedValueCount(), 2);

    // Entries are read as copies.
    std::shared_ptr<IValue> value;
    std::string name;
    ASSERT_TRUE(view->GetNamedValue(0, value, name));
    EXPECT_EQ(name, "tablet");
    ASSERT_TRUE(value);
    // Tag is an int member, so the raw pointer of its value may be read as an int.
    EXPECT_EQ(*static_cast<const int*>(value->GetRaw()), 5);
    // Writing 77 into the copy must not reach the entry held by the view.
    ASSERT_TRUE(value->FromString("77", 0));
    EXPECT_EQ(Text(*view, "tablet"), "5");
    // With two entries the valid indexes are 0 and 1; both neighbours of that range are refused.
    EXPECT_FALSE(view->GetNamedValue(2, value, name));
    EXPECT_FALSE(view->GetNamedValue(-1, value, name));

    // The empty name is the fallback value: made on first use, not listed.
    EXPECT_TRUE(view->HasNamedValue(""));
    EXPECT_EQ(Text(*view, ""), "9");
    EXPECT_EQ(view->GetNamedValueCount(), 2);
}

TEST_F(ExtendedViews, SettingANamedValueReachesTheMemberOnlyForTheCurrentDevice)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto view = ViewOf<cFieldPropertyEx>(object, "Tag");
    object->m_tag = 5;

    // Without a device source no name is the current device's.
    EXPECT_TRUE(view->SetNamedValueText("44", "tablet"));
    EXPECT_EQ(object->m_tag, 5);

    // From here on "tablet" is the current device, so the same call behaves differently for
    // "phone" and for "tablet".
    SetCurrentDeviceNameSource(&RunningAsTablet);
    EXPECT_TRUE(view->SetNamedValueText("12", "phone"));
    EXPECT_EQ(Text(*view, "phone"), "12");
    EXPECT_EQ(object->m_tag, 5);
    // A value stored for another device is not a change of the object, so nothing is reported.
    EXPECT_EQ(object->propertyChanges, 0);

    // For the current device the text goes both into the named value and into the member, with one
    // report.
    EXPECT_TRUE(view->SetNamedValueText("33", "tablet"));
    EXPECT_EQ(Text(*view, "tablet"), "33");
    EXPECT_EQ(object->m_tag, 33);
    EXPECT_EQ(object->propertyChanges, 1);
    EXPECT_EQ(object->lastChangedField, "Tag");
}

TEST_F(ExtendedViews, SelectingANameSetsTheMemberFromItsValueOrFromTheFallback)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto view = ViewOf<cFieldPropertyEx>(object, "Position");
    object->m_position = vec2(1.0f, 2.0f);
    // The check has an effect: it makes the fallback from the member. It has to come before the
    // member changes, because selecting an unknown name further down restores this 1:2.
    ASSERT_TRUE(view->HasNamedValue("")); // the fallback holds 1:2
    // No device source is set in this test, so the text is stored for "tablet" and the member
    // stays at 1:2.
    ASSERT_TRUE(view->SetNamedValueText("7:8", "tablet"));
    EXPECT_EQ(object->m_position, vec2(1.0f, 2.0f));

    EXPECT_TRUE(view->SelectNamedValue("tablet"));
    EXPECT_EQ(object->m_position, vec2(7.0f, 8.0f));
    EXPECT_EQ(object->propertyChanges, 1);
    // A name without a value still succeeds: the member is set from the fallback, and no entry is
    // made for the name.
    EXPECT_TRUE(view->SelectNamedValue("no such device"));
    EXPECT_EQ(object->m_position, vec2(1.0f, 2.0f));
    EXPECT_FALSE(view->HasNamedValue("no such device"));

    // The typed getters read the member's text form.
    vec2 position;
    ASSERT_TRUE(view->GetValue(position));
    EXPECT_EQ(position, vec2(1.0f, 2.0f));
    const auto tag = ViewOf<cFieldPropertyEx>(object, "Tag");
    // The same member text "-4" is converted to an int, a float and a string by the three getters.
    object->m_tag = -4;
    int number = 0;
    float real = 0.0f;
    std::string text;
    ASSERT_TRUE(tag->GetValue(number));
    ASSERT_TRUE(tag->GetValue(real));
    ASSERT_TRUE(tag->GetValue(text));
    EXPECT_EQ(number, -4);
    EXPECT_EQ(real, -4.0f);
    EXPECT_EQ(text, "-4");
}

TEST_F(ExtendedViews, TheReadOnlyOverrideRefusesWritesUntilCleared)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto view = ViewOf<cFieldPropertyEx>(object, "Tag");
    object->m_tag = 5;
    EXPECT_FALSE(view->IsReadOnly());

    view->SetReadOnly(1);
    EXPECT_TRUE(view->IsReadOnly());
    // A refused write answers false, leaves the member alone and reports no change.
    EXPECT_FALSE(view->SetValue(8));
    EXPECT_EQ(object->m_tag, 5);
    EXPECT_EQ(object->propertyChanges, 0);

    view->SetReadOnly(0);
    EXPECT_FALSE(view->IsReadOnly());
    EXPECT_TRUE(view->SetValue(8));
    EXPECT_EQ(object->m_tag, 8);

    // The plain view has no override.
    const auto plain = std::make_shared<cFieldProperty>(object, view->GetField());
    plain->SetReadOnly(1);
    EXPECT_FALSE(plain->IsReadOnly());
}

TEST_F(ExtendedViews, ListViewsEditTheNamedListAndLeaveTheMember)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    object->m_words = {"a", "b"};
    const auto view = ViewOf<cVectorFieldPropertyEx>(object, "Words");

    // The first use copies the member's a b into the list for "tablet". Index 2 equals its length,
    // so the insert appends: a b c.
    EXPECT_TRUE(view->InsertNamedElementFromString(2, "c", "tablet"));
    EXPECT_TRUE(view->MoveNamedElementDown(0, "tablet")); // b a c
    // Index 2 is the last element and has nothing below it to change places with.
    EXPECT_FALSE(view->MoveNamedElementDown(2, "tablet"));
    EXPECT_TRUE(view->SetNamedElementFromString(2, "z", "tablet")); // b a z
    EXPECT_TRUE(view->InsertNamedElement(0, "tablet"));             // "" b a z
    EXPECT_TRUE(view->RemoveNamedElement(0, "tablet"));             // b a z
    EXPECT_TRUE(view->PopBackNamedElement("tablet"));               // b a
    // Two elements are left, so index 5 is refused and the list stays b a.
    EXPECT_FALSE(view->RemoveNamedElement(5, "tablet"));
    std::string element;
    ASSERT_TRUE(view->GetNamedElementAsString(0, element, "tablet"));
    EXPECT_EQ(element, "b");
    EXPECT_EQ(object->m_words, (std::vector<std::string>{"a", "b"}));

    // Growing adds an empty element at the end, which gives the next call an index 2 to write to.
    EXPECT_TRUE(view->ResizeNamedElements(3, "tablet")); // b a ""
    EXPECT_TRUE(view->SetNamedElementFromString(2, "d", "tablet"));
    // Until this call the edits live in the named list; selecting the name copies b a d into the
    // member.
    EXPECT_TRUE(view->SelectNamedValue("tablet"));
    EXPECT_EQ(object->m_words, (std::vector<std::string>{"b", "a", "d"}));
}

TEST_F(ExtendedViews, SettingFromTextForANameKeepsTheTextUnderThatName)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto tag = ViewOf<cFieldPropertyEx>(object, "Tag");
    object->m_tag = 5;
    SetCurrentDeviceNameSource(&RunningAsTablet);

    EXPECT_TRUE(tag->SetFromStringForName("phone", "12"));
    EXPECT_EQ(Text(*tag, "phone"), "12");
    EXPECT_EQ(object->m_tag, 5) << "another device's value leaves the member";
    EXPECT_EQ(object->propertyChanges, 0);
    EXPECT_TRUE(tag->SetFromStringForName("tablet", "33"));
    EXPECT_EQ(Text(*tag, "tablet"), "33");
    EXPECT_EQ(object->m_tag, 33) << "the current device's value is the member's";
    EXPECT_EQ(object->propertyChanges, 1);

    const auto fields = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    fields->m_words = {"a", "b"};
    const auto words = ViewOf<cVectorFieldPropertyEx>(fields, "Words");
    // The text replaces the whole list for "phone", split at "|" into three elements. "phone" is
    // not the current device, so the member keeps a b.
    EXPECT_TRUE(words->SetFromStringForName("phone", "x|y|z"));
    std::string element;
    ASSERT_TRUE(words->GetNamedElementAsString(2, element, "phone"));
    EXPECT_EQ(element, "z");
    EXPECT_EQ(fields->m_words, (std::vector<std::string>{"a", "b"}));

    // The plain view keeps no value per name.
    const auto plain = std::make_shared<cFieldProperty>(object, tag->GetField());
    // The plain view refuses even the current device's name, and the 7 does not reach the member,
    // which stays at 33.
    EXPECT_FALSE(plain->SetFromStringForName("tablet", "7"));
    EXPECT_EQ(object->m_tag, 33);
}
