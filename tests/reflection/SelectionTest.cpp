// Schema selections and property selections over several objects.
#include "SampleClasses.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/PropertySelection.h"
#include "reflection/TriggerImpl.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Fixture for schema selections. The tests share nothing but the class registration: each one
// makes its own objects and its own selection.
class Selections : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }

    // Keeps the selection's own order. An emptied selection has a property count of 0 and gives an
    // empty list.
    static std::vector<std::string> Names(CSchemaSelection& selection)
    {
        std::vector<std::string> names;
        for (int i = 0; i < selection.GetPropertyCount(); ++i)
            names.push_back(selection.GetProperty(i)->GetName());
        return names;
    }

    // Reads the list again at each call, so the answer follows objects added or removed between
    // two calls. It compares the name alone, where FindProperty takes a second string as well.
    static bool Has(CSchemaSelection& selection, const std::string& name)
    {
        const auto names = Names(selection);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};
} // namespace

// A widget and a receiver meet at CSampleBase, so adding the second object takes away what the
// first one alone offered.
TEST_F(Selections, SiblingClassesShareTheirCommonBase)
{
    const auto receiver = CreateLive("CSampleReceiver", "r");
    const auto widget = CreateLive("CSampleWidget", "w");
    const auto selection = CSchemaSelection::Create();
    selection->AddObject(widget);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleWidget::GetStaticTypeInfo());
    EXPECT_TRUE(Has(*selection, "Opacity"));
    selection->AddObject(receiver);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleBase::GetStaticTypeInfo());
    EXPECT_EQ(selection->GetClassName(), "CSampleBase");
    EXPECT_FALSE(Has(*selection, "Opacity")) << "declared below the common class";
    // One property for each field of the common class, so a field registered later on CSampleBase
    // needs no change here.
    EXPECT_EQ(selection->GetPropertyCount(), int(CSampleBase::GetStaticTypeInfo()->GetFieldCount()));
    EXPECT_EQ(selection->GetProperty(0)->GetName(), "Tag") << "the first object's order";
    // One sub-property for each selected object: the widget's Tag and the receiver's.
    EXPECT_EQ(selection->GetProperty(0)->GetSubPropertyCount(), 2);
    // An event is found as a property under the second string "Events"; with an empty one, which
    // finds Tag in the other tests, it is not.
    EXPECT_EQ(selection->FindProperty("OnClick", "Events")->GetName(), "OnClick");
    EXPECT_FALSE(selection->FindProperty("OnClick", ""));
    EXPECT_TRUE(selection->FindFunction("Show") == nullptr) << "functions of the common class only";
    // Definitions come from the common class. Triggers are made per object, and neither object has
    // been given one.
    EXPECT_EQ(selection->GetTriggerDefCount(), 3);
    EXPECT_EQ(selection->GetTriggerCount(), 0);
    EXPECT_EQ(selection->GetGUID(), KELM_GUID::GetNull());
}

// Both objects are widgets, so Tag starts at 7 in each: the widget constructor replaces the 5 of
// CSampleBase.
TEST_F(Selections, WritesReachEveryObjectAndMixedValuesShow)
{
    const auto a = CreateLiveAs<CSampleBase>("CSampleWidget", "a");
    const auto b = CreateLiveAs<CSampleBase>("CSampleWidget", "b");
    const auto selection = CSchemaSelection::Create();
    selection->AddObject(a);
    selection->AddObject(b);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleWidget::GetStaticTypeInfo());
    const std::shared_ptr<IProperty> tag = selection->FindProperty("Tag", "");
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->HasDifferentValues());
    // The default is the one of the selected class. 7 counts as default for a widget although
    // CSampleBase starts at 5.
    EXPECT_TRUE(tag->IsDefaultValue());
    // Written straight into the member, past the property, so b counts no change here. That is why
    // one SetValue later leaves b's propertyChanges at 1.
    b->m_tag = 3;
    EXPECT_TRUE(tag->HasDifferentValues());
    // a still holds its default 7. One object that differs, here b with 3, is enough for a false
    // answer.
    EXPECT_FALSE(tag->IsDefaultValue());
    EXPECT_EQ(tag->GetValueAsInt(), 7) << "reads ask the first object";
    EXPECT_TRUE(tag->SetValue(9));
    EXPECT_EQ(a->m_tag, 9);
    EXPECT_EQ(b->m_tag, 9);
    EXPECT_EQ(a->propertyChanges, 1);
    EXPECT_EQ(b->propertyChanges, 1);
    EXPECT_FALSE(tag->HasDifferentValues());
    EXPECT_TRUE(tag->SetFromString("4"));
    EXPECT_EQ(b->m_tag, 4);
}

TEST_F(Selections, AnUnrelatedObjectMovesTheCommonClassUp)
{
    const auto selection = CSchemaSelection::Create();
    const auto a = CreateLive("CSampleButton", "a");
    const auto other = CreateLive("CSampleOther", "o");
    selection->AddObject(a);
    selection->AddObject(a);
    EXPECT_EQ(selection->GetObjectCount(), 1) << "an object is selected once";
    selection->AddObject(other);
    // The two classes meet only at the root. Both have an m_tag member, but properties come from
    // the common class and are not matched by name across branches.
    EXPECT_EQ(selection->GetClassTypeInfo(), CRttiClass::GetStaticTypeInfo());
    EXPECT_EQ(selection->GetPropertyCount(), 0) << "CRttiClass declares no field";
}

// The removals go in an order that first leaves the common class alone, then moves it down to
// CSampleWidget, then leaves no class at all.
TEST_F(Selections, RemovingObjects)
{
    const auto a = CreateLiveAs<CSampleBase>("CSampleWidget", "a");
    const auto b = CreateLiveAs<CSampleBase>("CSampleWidget", "b");
    const auto r = CreateLiveAs<CSampleBase>("CSampleReceiver", "r");
    const auto selection = CSchemaSelection::Create();
    selection->AddObject(a);
    selection->AddObject(b);
    selection->AddObject(r);
    ASSERT_FALSE(Has(*selection, "Opacity"));

    // A widget and a receiver remain, so the common class is still CSampleBase and the property
    // list is not built anew.
    selection->RemoveObject(b);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleBase::GetStaticTypeInfo());
    EXPECT_TRUE(selection->FindProperty("Tag", "")->SetValue(11));
    EXPECT_EQ(b->m_tag, 11) << "the common class did not change: b's views stay";

    selection->RemoveObject(r);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleWidget::GetStaticTypeInfo());
    ASSERT_TRUE(Has(*selection, "Opacity")) << "fields of the more derived class join";
    // Only a is left, and the joined field has a view of a alone.
    EXPECT_EQ(selection->FindProperty("Opacity", "")->GetSubPropertyCount(), 1);

    selection->RemoveObject(a);
    EXPECT_FALSE(selection->GetClassTypeInfo());
    EXPECT_EQ(selection->GetPropertyCount(), 0);
}

TEST_F(Selections, DestroyedObjectsAreDroppedByTheNameQueries)
{
    // Not const, because the reset below must drop the last owner. The selection itself does not
    // keep its objects alive.
    auto a = CreateLive("CSampleReceiver", "a");
    const auto selection = CSchemaSelection::Create();
    selection->AddObject(a);
    std::vector<std::string> names;
    EXPECT_TRUE(selection->GetFunctionNamesOfType(GetSignatureFunctionType<void()>(), names));
    a.reset();
    // The count does not look at whether objects live, so code that walks a selection must expect
    // null from GetObject until a name query has dropped the dead entries.
    EXPECT_EQ(selection->GetObjectCount(), 1) << "still counted";
    EXPECT_FALSE(selection->GetObject(0));
    names.clear();
    EXPECT_FALSE(selection->GetFunctionNamesOfType(GetSignatureFunctionType<void()>(), names));
    EXPECT_EQ(selection->GetObjectCount(), 0);
    // Both calls have to cope with a selection that has just lost its last entry.
    selection->Synchronize();
    selection->Clear();
    EXPECT_EQ(selection->GetPropertyCount(), 0);
}

// Once the name queries have dropped every destroyed entry, the next object
// is the first again: the selection offers its class and its properties only,
// with no leftovers of the objects that went, and writes reach it.
TEST_F(Selections, TheFirstObjectAfterTheDroppedOnesStartsAfresh)
{
    // Two different classes, so the common class stands at CSampleBase when both objects go. A
    // class or view left from them would show in the checks on the widget added later.
    auto a = CreateLive("CSampleWidget", "a");
    auto r = CreateLive("CSampleReceiver", "r");
    const auto selection = CSchemaSelection::Create();
    selection->AddObject(a);
    selection->AddObject(r);
    ASSERT_EQ(selection->GetClassTypeInfo(), CSampleBase::GetStaticTypeInfo());
    a.reset();
    r.reset();
    std::vector<std::string> names;
    EXPECT_FALSE(selection->GetFunctionNamesOfType(GetSignatureFunctionType<void()>(), names));
    ASSERT_EQ(selection->GetObjectCount(), 0);

    const auto w = CreateLiveAs<CSampleBase>("CSampleWidget", "w");
    selection->AddObject(w);
    EXPECT_EQ(selection->GetClassTypeInfo(), CSampleWidget::GetStaticTypeInfo());
    EXPECT_EQ(selection->GetPropertyCount(), w->GetPropertyCount());
    const std::shared_ptr<IProperty> tag = selection->FindProperty("Tag", "");
    ASSERT_TRUE(tag);
    // A view left over from a or r would raise this count above 1.
    EXPECT_EQ(tag->GetSubPropertyCount(), 1);
    EXPECT_TRUE(tag->SetFromString("12"));
    EXPECT_EQ(w->m_tag, 12);
    EXPECT_TRUE(Has(*selection, "Opacity"));
}

// No fixture is needed: a property selection without any property answers from fixed defaults and
// touches no registered class.
TEST(PropertySelection, AnEmptySelectionAnswersDefaults)
{
    CPropertySelection empty;
    EXPECT_EQ(empty.GetEditorKind(), 1);
    EXPECT_EQ(empty.GetPrecision(), 2);
    EXPECT_FLOAT_EQ(empty.GetStep(), 0.1f);
    EXPECT_EQ(empty.GetElementCount(), -1);
    EXPECT_TRUE(empty.IsDefaultValue());
    EXPECT_FALSE(empty.HasDifferentValues());
    // The last component is 1 in both defaults, so neither is an all-zero value.
    EXPECT_EQ(empty.GetValueAsColor(), color(0, 0, 0, 1));
    EXPECT_EQ(empty.GetValueAsQuaternion(), quaternion(0, 0, 0, 1));
    // Writing to no property counts as success, while reading from none fails and leaves the
    // caller's variable alone.
    EXPECT_TRUE(empty.SetFromString("x"));
    int out = 5;
    EXPECT_FALSE(empty.GetValue(out));
    EXPECT_EQ(out, 5);
}
