// Drop-down lists and flag lists.
#include "SampleClasses.h"

#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// GoogleTest calls SetUpTestSuite once before the suite's first test, not before each one, so the
// tests share the state it sets up.
class DropDownLists : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }
};

// Copies the names out in index order, so that a test can search them with the standard algorithms
// or compare the whole list at once.
std::vector<std::string> Items(const IDropDownList& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetItemCount(); ++i)
        items.push_back(list.GetItemName(i));
    return items;
}
} // namespace

TEST_F(DropDownLists, OnlyValueTypesFiveToElevenMakeLists)
{
    // The capture has to exist before the refused calls, since the checks read the messages those
    // calls log.
    Tarvo::Test::LogCapture capture;
    EXPECT_FALSE(CDropDownList::CreateShared(kTypeIdChar));
    EXPECT_TRUE(capture.Contains("Creaing DDL with unsupported type: CHAR"));
    // An id that belongs to no type is reported as NONE, while a known type that cannot make a
    // list is reported under its own name.
    EXPECT_FALSE(CDropDownList::CreateShared(99));
    EXPECT_TRUE(capture.Contains("Creaing DDL with unsupported type: NONE"));
    for (int type = kTypeIdInt16; type <= kTypeIdString; ++type)
        EXPECT_EQ(CDropDownList::CreateShared(type)->GetType(), type);
}

TEST_F(DropDownLists, FindingTheItemOfAPropertysValue)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "o");
    const std::shared_ptr<IProperty> tag = object->FindProperty("Tag", "");
    const auto list = CDropDownList::CreateShared(kTypeIdInt32);
    // The items get the indexes 0 to 3, and the value 2 stands at both 2 and 3, so a search from
    // the back would answer 3.
    for (int value : {0, 1, 2, 2})
        list->AddItem(value, "item");
    object->m_tag = 2;
    EXPECT_EQ(list->GetItemIndex(tag), 2) << "the first match";
    // No item holds 7. The answer 0 looks just like a match of the first item, so the logged
    // message is what tells a miss from a hit.
    object->m_tag = 7;
    Tarvo::Test::LogCapture capture;
    EXPECT_EQ(list->GetItemIndex(tag), 0);
    EXPECT_TRUE(capture.Contains("Property value not found in DDL!"));

    const auto reals = CDropDownList::CreateShared(kTypeIdDouble);
    reals->AddItem(0.1, "a tenth");
    reals->AddItem(2.5, "two and a half");
    EXPECT_EQ(reals->GetItemStringValue(1), "2.5");
    // Widened to double, 0.1f is about 0.100000001, which differs from the item's 0.1. Index 0
    // would come back either way, so the check of the log carries this case.
    object->m_scale = 0.1f;
    // The message of the failed search for 7 is still captured. Without clearing it, the next
    // check of the log would pass on that old text.
    capture.Clear();
    EXPECT_EQ(reals->GetItemIndex(object->FindProperty("Scale", "")), 0);
    EXPECT_TRUE(capture.Contains("not found")) << "0.1f widened is not 0.1";

    const auto numbers = CDropDownList::CreateShared(kTypeIdInt32);
    numbers->AddItem(-3, "minus three");
    EXPECT_EQ(numbers->GetItemStringValue(0), "-3");
    EXPECT_EQ(numbers->GetItemIntValue(0), -3);
    EXPECT_EQ(numbers->GetItemIntValue(5), 0) << "an index out of range answers zero";
}

TEST_F(DropDownLists, ClassListsSkipHiddenClassesButNotTheirDescendants)
{
    const auto list = CDropDownList::CreateShared(kTypeIdString);
    FillClassDropDownList(list, "CSampleBase");
    const std::vector<std::string> items = Items(*list);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "...");
    // The base class itself is listed, right behind the "..." entry that opens the list.
    EXPECT_EQ(items[1], "CSampleBase");
    EXPECT_EQ(std::count(items.begin(), items.end(), "CSampleHidden"), 0);
    // A hidden class loses its own entry, but the walk still goes down into it, so its child is
    // listed.
    EXPECT_EQ(std::count(items.begin(), items.end(), "CSampleHiddenChild"), 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "CSampleOther"), 0);
    const auto widget = std::find(items.begin(), items.end(), "CSampleWidget");
    ASSERT_NE(widget, items.end());
    // Depth first puts a class's descendants directly behind it, before its siblings.
    EXPECT_EQ(*(widget + 1), "CSampleButton") << "depth first";

    // A class name that is not known still yields the "..." entry, so the list is not empty.
    const auto unknown = CDropDownList::CreateShared(kTypeIdString);
    FillClassDropDownList(unknown, "CNoSuchClass");
    EXPECT_EQ(Items(*unknown), (std::vector<std::string>{"..."}));
}

TEST_F(DropDownLists, APropertyChoosesFromItsFieldsList)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "o");
    const std::shared_ptr<IProperty> kind = object->FindProperty("Kind", "");
    EXPECT_EQ(kind->GetEditorKind(), kEditorCustom);
    const std::shared_ptr<IDropDownList> list = kind->GetDropDownList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemIndex(kind), 0) << "\"...\"";
    // Choosing an item writes its string value into the member through the property, which is why
    // the object is told of one change.
    kind->SelectDropDownItem(2);
    EXPECT_EQ(object->m_kind, list->GetItemStringValue(2));
    EXPECT_EQ(list->GetItemIndex(kind), 2);
    EXPECT_EQ(object->propertyChanges, 1);
    EXPECT_FALSE(object->FindProperty("Tag", "")->GetDropDownList());
}

TEST(FlagLists, FlagsValuesAndNames)
{
    CFlagList flags("sample");
    // A mask of 0 asks for the next free bit in order of adding: c gets 1, a gets 2, b gets 4.
    // Indexes follow the sorted names instead, so 0 is a, 1 is b and 2 is c.
    flags.AddFlag("c", 0);
    flags.AddFlag("a", 0);
    flags.AddFlag("b", 0);
    EXPECT_EQ(flags.GetFlagCount(), 3);
    EXPECT_EQ(flags.GetFlagName(0), "a") << "names are ordered";
    EXPECT_EQ(flags.GetFlagName(3), "");

    flags.SetFlag("a", true);
    EXPECT_EQ(flags.GetValue(), 2u) << "a was added second: bit 2";
    flags.SetFlag("b", false);
    EXPECT_EQ(flags.GetValue(), 2u) << "clearing a flag that is not set changes nothing";
    // An unknown name is ignored and leaves the value alone.
    flags.SetFlag("nothing", true);
    EXPECT_EQ(flags.GetValue(), 2u);

    // 5 is 4 + 1, the bits of b and c. Index 1 is b, so clearing it by index leaves 1.
    const unsigned value = 5;
    flags.SetValue(&value);
    EXPECT_EQ(flags.GetValue(), 5u);
    EXPECT_TRUE(flags.IsFlagSet("c"));
    EXPECT_TRUE(flags.IsFlagSet("b"));
    EXPECT_FALSE(flags.IsFlagSet("a"));
    EXPECT_TRUE(flags.IsFlagSetByIndex(1));
    flags.SetFlagByIndex(1, false);
    EXPECT_EQ(flags.GetValue(), 1u);

    // A mask other than 0 is taken as given: 6 covers the bits of a (2) and b (4). The value 6 is
    // kept whole although "both" does not count as set.
    flags.AddFlag("both", 6);
    const unsigned six = 6;
    flags.SetValue(&six);
    EXPECT_FALSE(flags.IsFlagSet("both")) << "multi-bit flags are not marked by a value";
    EXPECT_EQ(flags.GetValue(), 6u);
    // Clearing drops the flags and the value together, but the list keeps its name.
    flags.Clear();
    EXPECT_EQ(flags.GetFlagCount(), 0);
    EXPECT_EQ(flags.GetValue(), 0u);
    EXPECT_EQ(flags.GetName(), "sample");
}
