// Reflected fields and the property views of objects.
#include "SampleClasses.h"

#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "values/ValueText.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/FieldProperty.h"
#include "reflection/RttiSystem.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "reflection/FieldBinary.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Reflection is started once for the whole suite, so what one test changes in the shared type
// information stays visible to the tests after it.
class Fields : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }

    // Looks a field up by name and prefix and marks the test as failed when it is missing. The
    // caller still gets the null pointer, because EXPECT does not stop the test.
    static std::shared_ptr<CClassField> Field(const std::shared_ptr<CClassTypeInfo>& type, const char* name,
                                              const char* prefix = "")
    {
        std::shared_ptr<CClassField> field = type->FindField(name, prefix);
        EXPECT_TRUE(field) << name;
        return field;
    }
};

// An object placed in a hierarchy with a scope.
class SampleHierarchy : public IHierarchy
{
public:
    unsigned char GetScope() const override { return m_scope; }
    void SetScope(unsigned char scope) override { m_scope = scope; }

private:
    unsigned char m_scope = 0;
};
} // namespace

TEST_F(Fields, SettingAPropertyByNameNotifiesTheObjectOncePerChange)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const std::shared_ptr<IProperty> tag = object->FindProperty("Tag", "");
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->SetValue(7));
    EXPECT_EQ(object->m_tag, 7);
    EXPECT_EQ(object->propertyChanges, 1);
    EXPECT_EQ(object->lastChangedField, "Tag");
    EXPECT_TRUE(tag->SetValue(7)) << "the same value is accepted";
    EXPECT_EQ(object->propertyChanges, 1) << "and not reported again";
    // The text "8" is converted to the member's int type. This is a second view of the same
    // member, and the first one sees the new value too.
    EXPECT_TRUE(object->FindProperty("Tag", "")->SetValue(std::string("8")));
    EXPECT_EQ(object->m_tag, 8);
    EXPECT_EQ(object->propertyChanges, 2);
    EXPECT_EQ(tag->GetValueAsInt(), 8) << "views read the member at each call";
}

TEST_F(Fields, RefusedConversionsChangeNothingAndNotifyNobody)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const std::shared_ptr<IProperty> position = object->FindProperty("Position", "");
    object->m_position = vec2(1, 2);
    // Neither a single number nor a vector of three components converts to a vec2, so the member
    // keeps 1:2.
    EXPECT_FALSE(position->SetValue(5));
    EXPECT_FALSE(position->SetValue(vec3(1, 2, 3)));
    EXPECT_EQ(object->m_position, vec2(1, 2));
    EXPECT_EQ(object->propertyChanges, 0);
    // 77 is a marker: a failed read must leave the caller's variable as it was.
    int out = 77;
    EXPECT_FALSE(position->GetValue(out));
    EXPECT_EQ(out, 77);
    // A string is the accepted way across types, with ":" between the components, and reading back
    // gives the same form.
    EXPECT_TRUE(position->SetValue(std::string("3:4")));
    EXPECT_EQ(position->GetValueAsVec2(), vec2(3, 4));
    EXPECT_EQ(position->GetValueAsString(), "3:4");
}

TEST_F(Fields, AViewOutlivingItsObjectAnswersDefaultsAndRefusesWrites)
{
    auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const std::shared_ptr<IProperty> tag = object->FindProperty("Tag", "");
    const std::shared_ptr<IProperty> tint = object->FindProperty("Tint", "");
    // A view must not keep its object alive. After this reset the owner is gone, and what follows
    // checks that each call notices it and does not touch freed memory.
    object.reset();
    // The name belongs to the field, not to the object, so it can still be read.
    EXPECT_EQ(tag->GetName(), "Tag");
    EXPECT_FALSE(static_cast<cFieldPropertyBase&>(*tag).HasOwner());
    EXPECT_FALSE(tag->GetOwner());
    EXPECT_FALSE(tag->SetValue(1));
    EXPECT_FALSE(tint->SetValue(color(1, 0, 0, 1)));
    EXPECT_EQ(tag->GetValueAsInt(), 0);
    EXPECT_FALSE(tag->GetVariant());
    // False does not mean here that the value differs from the default; without an object there is
    // nothing to compare.
    EXPECT_FALSE(tag->IsDefaultValue());
    EXPECT_EQ(tag->GetOwnerClassName(), "");
}

// A text write answers whether the member took it: a value without a text
// form, or an object that is gone, is no success.
TEST_F(Fields, SettingFromTextAnswersFalseWhenNothingWasWritten)
{
    auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const std::shared_ptr<IProperty> rotation = object->FindProperty("Rotation", "");
    const std::shared_ptr<IProperty> count = object->FindProperty("Count", "");
    ASSERT_TRUE(rotation && count);
    // The start value is not zero, so a write of the refused "0:0:0:0" would show.
    object->m_rotation = quaternion(1, 2, 3, 4);
    EXPECT_FALSE(rotation->SetFromString("0:0:0:0"));
    EXPECT_EQ(object->m_rotation, quaternion(1, 2, 3, 4));
    EXPECT_TRUE(count->SetFromString("5"));
    EXPECT_EQ(object->m_count, 5u);
    // The same call that has just succeeded must answer false once the object is gone.
    object.reset();
    EXPECT_FALSE(count->SetFromString("6"));
}

TEST_F(Fields, DescriptiveAttributes)
{
    const auto base = CSampleBase::GetStaticTypeInfo();
    const auto tag = Field(base, "Tag");
    const auto scale = Field(base, "Scale");
    const auto title = Field(base, "Title");
    const auto position = Field(base, "Position");
    EXPECT_EQ(tag->GetPrecision(), 2);
    // The step follows from the field: 1 for the int Tag, 0.1 for the float Scale, and 0.05 for
    // Opacity.
    EXPECT_FLOAT_EQ(tag->GetStep(), 1.0f);
    EXPECT_EQ(scale->GetPrecision(), 2);
    EXPECT_FLOAT_EQ(scale->GetStep(), 0.1f);
    EXPECT_EQ(position->GetPrecision(), 0);
    EXPECT_FLOAT_EQ(Field(CSampleWidget::GetStaticTypeInfo(), "Opacity")->GetStep(), 0.05f);
    EXPECT_EQ(title->GetGroup(), "General") << "the default group of the registrar";
    EXPECT_EQ(scale->GetGroup(), "General");
    EXPECT_EQ(tag->GetGroup(), "");
    EXPECT_EQ(position->GetGroup(), "");
    EXPECT_EQ(title->GetDescription(), "The title.");
    EXPECT_EQ(title->GetEditorKind(), kEditorString);
    EXPECT_EQ(title->GetValueTypeId(), kTypeIdString);
    EXPECT_EQ(Field(base, "Enabled")->GetValueTypeId(), kTypeIdBool);
    EXPECT_TRUE(Field(base, "Enabled")->HasFlags(kFieldFlagBit));
    EXPECT_FALSE(Field(base, "Enabled")->IsStoredBinary());

    // A field with a prefix needs both parts to be found. Its key joins them with a dot, and
    // looking that key up returns the same field object, not an equal one.
    const auto trigger = Field(base, "OnClick", "Events");
    EXPECT_EQ(trigger->GetKey(), "Events.OnClick");
    EXPECT_EQ(base->FindFieldByKey("Events.OnClick"), trigger);
    EXPECT_FALSE(trigger->IsLoadedFromXml());
    EXPECT_FALSE(trigger->IsSavedToXml());
    // Running ids tell fields apart, so two fields of one class must not share one.
    EXPECT_NE(tag->GetRunningId(), trigger->GetRunningId());
}

TEST_F(Fields, StringKindFlagsCountOnlyOnceTheTypeIsKnown)
{
    const auto fields = CSampleFields::GetStaticTypeInfo();
    EXPECT_EQ(Field(fields, "File")->GetEditorKind(), kEditorFileName);

    // These fields are built by hand and belong to no class, so the order of ApplyFieldFlags and
    // InitField can be chosen. InitField is what settles the value type.
    const auto early = CreateClassField("", "Early", &CSampleBase::m_title);
    ApplyFieldFlags(early, kFieldFileName | kFieldDisplayText);
    ASSERT_TRUE(early->InitField());
    EXPECT_EQ(early->GetEditorKind(), kEditorString) << "given before the type was known: lost";
    EXPECT_FALSE(early->HasFlags(kFieldFileName | kFieldDisplayText));

    // The same flags given after InitField are kept, because the field is then known to hold a
    // string.
    const auto late = CreateClassField("", "Late", &CSampleBase::m_title);
    ASSERT_TRUE(late->InitField());
    ApplyFieldFlags(late, kFieldFileName | kFieldDisplayText);
    EXPECT_EQ(late->GetEditorKind(), kEditorFileName) << "the file-name flag wins";

    const auto number = CreateClassField("", "Number", &CSampleBase::m_tag);
    ASSERT_TRUE(number->InitField());
    ApplyFieldFlags(number, kFieldFileName);
    EXPECT_FALSE(number->HasFlags(kFieldFileName)) << "only string fields take string kinds";

    // The drop-down flag is different from the string kinds: given before InitField it still takes
    // effect, and it brings the extended flag with it.
    const auto choice = CreateClassField("", "Choice", &CSampleBase::m_title);
    ApplyFieldFlags(choice, kFieldDropDown);
    ASSERT_TRUE(choice->InitField());
    EXPECT_EQ(choice->GetEditorKind(), kEditorCustom);
    EXPECT_TRUE(choice->HasFlags(kFieldExtended));
}

// A number property refuses a text that holds no finite number, with a
// warning naming the object and the property, and keeps its value; a text
// whose start is a number is read as before.
TEST_F(Fields, ANumberPropertyRefusesATextThatIsNoNumber)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const std::shared_ptr<IProperty> tag = object->FindProperty("Tag", "");
    const std::shared_ptr<IProperty> scale = object->FindProperty("Scale", "");
    ASSERT_TRUE(tag && scale);
    // Each row holds the text, whether Tag takes it, and the values both members have afterwards.
    // Refused rows expect the start values 5 and 1. For "1e999" the int reads the leading 1, while
    // for "-.5" it gets 0 and the float -0.5.
    const struct
    {
        const char* text;
        bool taken;
        int tag;
        float scale;
    } cases[] = {
        {"inf", false, 5, 1.0f},  {"nan", false, 5, 1.0f}, {"abc", false, 5, 1.0f},  {"", false, 5, 1.0f},
        {"-", false, 5, 1.0f},    {"1e999", true, 1, 1.0f}, {" 12abc", true, 12, 12.0f}, {"-.5", true, 0, -0.5f},
        {"+3", true, 3, 3.0f},
    };
    for (const auto& c : cases)
    {
        // Names the row's text in the failure message, as the checks are the same lines for each
        // row.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Both members are reset for each row; otherwise a value taken from an earlier row would
        // pass for one that was kept.
        object->m_tag = 5;
        object->m_scale = 1.0f;
        // A fresh capture per row keeps the count below to this row's warnings.
        LogCapture log;
        EXPECT_EQ(tag->SetFromString(c.text), c.taken);
        EXPECT_EQ(object->m_tag, c.tag);
        // A float beyond its range would be an infinity: refused as well.
        const bool scaleTaken = c.taken && std::string(c.text) != "1e999";
        EXPECT_EQ(scale->SetFromString(c.text), scaleTaken);
        EXPECT_EQ(object->m_scale, c.scale);
        // One warning per refusing property: "abc" gives 2, "1e999" gives 1 because just the float
        // refuses it, and "+3" gives 0.
        const size_t refusals = (c.taken ? 0u : 1u) + (scaleTaken ? 0u : 1u);
        EXPECT_EQ(log.Count("is no number for"), refusals);
        if (!c.taken)
        {
            EXPECT_TRUE(
                log.Contains("\"" + std::string(c.text) + "\" is no number for \"Tag\"; the value stays as it was"));
        }
    }
}

TEST_F(Fields, FlagFieldsViewOneBitOfTheWord)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const std::shared_ptr<IProperty> noInput = object->FindProperty("No Input", "");
    EXPECT_EQ(noInput->GetValueAsString(), "0");
    // 24 holds the field's bit, 16, and the neighbour 8. Clearing the field leaves 8, and setting
    // it again gives 24. Setting the word directly is not reported, so the count after the first
    // write through the view is 1.
    object->SetObjectFlags(8 | 16);
    EXPECT_EQ(noInput->GetValueAsString(), "1");
    EXPECT_TRUE(noInput->GetValueAsBool());
    EXPECT_EQ(noInput->GetValueAsInt(), 1);
    EXPECT_TRUE(noInput->SetFromString("0"));
    EXPECT_EQ(object->GetObjectFlags(), 8u) << "only the field's bit is cleared";
    EXPECT_EQ(object->propertyChanges, 1);
    EXPECT_TRUE(noInput->SetValue(true));
    EXPECT_EQ(object->GetObjectFlags(), 24u);

    const auto field = Field(CSampleBase::GetStaticTypeInfo(), "Enabled");
    // Here the field itself is used, with the object passed to each call, and the upper-case word
    // is accepted as true.
    EXPECT_TRUE(field->SetFromString(object.get(), "TRUE", 0));
    EXPECT_TRUE(field->IsDefaultValue(object.get()) == false) << "Enabled is clear in the class's prototype";
    // A single bit has no address of its own, so the result is read as a bool that carries the
    // bit's value, not as a pointer to the flag word.
    const bool* slot = static_cast<const bool*>(field->GetMemberPointer(object.get()));
    ASSERT_TRUE(slot);
    EXPECT_TRUE(*slot);
}

TEST_F(Fields, NumberTextForms)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const auto type = CSampleFields::GetStaticTypeInfo();
    const auto count = Field(type, "Count");
    // The largest 32-bit unsigned number is written as a signed one, so 4294967295 becomes "-1".
    // Loading "-1" gives the same bits back, which keeps the round trip whole.
    object->m_count = 4294967295u;
    std::string text;
    ASSERT_TRUE(count->ToString(object.get(), text));
    EXPECT_EQ(text, "-1");
    // Zeroed first, so that the check below proves the load and not the old content.
    object->m_count = 0;
    ASSERT_TRUE(count->LoadFromString(object.get(), text, 0, nullptr));
    EXPECT_EQ(object->m_count, 4294967295u);

    const auto tag = Field(CSampleBase::GetStaticTypeInfo(), "Tag");
    const auto base = CreateLiveAs<CSampleBase>("CSampleBase", "b");
    // The field accepts a text without a number and stores 0. The refusal shown in
    // ANumberPropertyRefusesATextThatIsNoNumber belongs to the property view, so code that calls
    // the field directly does not get it.
    EXPECT_TRUE(tag->SetFromString(base.get(), "abc", 0));
    EXPECT_EQ(base->m_tag, 0);

    const auto rotation = Field(type, "Rotation");
    // A rotation has no text form, and the failed call must leave the caller's string as it was.
    text = "untouched";
    EXPECT_FALSE(rotation->ToString(object.get(), text));
    EXPECT_EQ(text, "untouched");
    object->m_rotation = quaternion(1, 2, 3, 4);
    EXPECT_FALSE(rotation->SetFromString(object.get(), "0:0:0:0", 0));
    EXPECT_EQ(object->m_rotation, quaternion(1, 2, 3, 4));
}

TEST_F(Fields, IndirectFieldsWithoutRecord)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const auto size = Field(CSampleFields::GetStaticTypeInfo(), "Size", "Record");
    const std::shared_ptr<IProperty> view = object->FindProperty("Size", "Record");
    // The field lies in a record that the object reaches through a pointer. At first the pointer
    // leads to the object's own record, so a write through the view shows up in m_ownRecord.
    EXPECT_EQ(view->GetValueAsVec2(), vec2(3, 4));
    EXPECT_TRUE(view->SetValue(vec2(5, 6)));
    EXPECT_EQ(object->m_ownRecord.size, vec2(5, 6));
    EXPECT_FALSE(size->IsDefaultValue(object.get()));

    // Without a record there is no member behind the field. Each call below has to notice that
    // before following the pointer.
    object->m_record = nullptr;
    // A missing record counts as the default value, whereas a view whose object is gone answers
    // false to the same question.
    EXPECT_TRUE(size->IsDefaultValue(object.get()));
    EXPECT_FALSE(size->SetFromString(object.get(), "1:1", 0));
    std::string text = "untouched";
    EXPECT_FALSE(size->ToString(object.get(), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(size->CreateVariant(object.get()));
    EXPECT_FALSE(size->GetMemberPointer(object.get()));
    EXPECT_EQ(size->GetDataPointer(object.get()), nullptr) << "no record: no member to point at";
    // Even compared with itself the answer is false, because there is no value on either side.
    EXPECT_FALSE(size->EqualsMember(object.get(), size.get(), object.get()));
    vec2 out(9, 9);
    EXPECT_FALSE(object->FindProperty("Size", "Record")->GetValue(out));
    EXPECT_EQ(out, vec2(9, 9));
    // A list without its record looks empty and refuses to grow; no record is made for it.
    EXPECT_EQ(object->FindProperty("Steps", "Record")->GetElementCount(), 0);
    EXPECT_FALSE(object->FindProperty("Steps", "Record")->InsertElement(0));
    const auto steps = Field(CSampleFields::GetStaticTypeInfo(), "Steps", "Record");
    EXPECT_EQ(steps->GetDataPointer(object.get()), nullptr);
    EXPECT_FALSE(steps->StoreDefault(object.get()));
    EXPECT_FALSE(size->StoreDefault(object.get()));
    // The pointer is put back so that the last two checks see the same fields with a record again.
    object->m_record = &object->m_ownRecord;
    // The result is the address of the pointer member inside the object, not the address of size
    // inside the record.
    EXPECT_EQ(size->GetDataPointer(object.get()), &object->m_record) << "with a record: the member, its pointer";
    EXPECT_TRUE(steps->StoreDefault(object.get()));
}

// Without a record the binary form keeps its width: the stored default is
// written, and reading takes the value's bytes and drops them.
TEST_F(Fields, AnIndirectFieldWithoutRecordKeepsItsBinaryWidth)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const auto size = Field(CSampleFields::GetStaticTypeInfo(), "Size", "Record");
    // 7:8 differs from the class's default 3:4, so the bytes written below can be traced to the
    // default and not to the object's own record.
    object->m_ownRecord.size = vec2(7, 8);
    object->m_record = nullptr;
    std::vector<uint8_t> bytes;
    {
        CMemoryStreamWriter writer(bytes);
        // The result is the number of bytes written: 8, for two floats of 4 bytes.
        EXPECT_EQ(size->WriteBinary(object.get(), writer), 8);
    }
    std::vector<uint8_t> expected;
    {
        CMemoryStreamWriter writer(expected);
        FieldBinary::Write(writer, vec2(3, 4)); // the class's default
    }
    EXPECT_EQ(bytes, expected);

    bytes.clear();
    {
        CMemoryStreamWriter writer(bytes);
        FieldBinary::Write(writer, vec2(5, 6));
        // The 42 stands for whatever follows in the stream. The position 8 afterwards shows that
        // the vec2 was skipped in full and that the next read would start at the 42.
        FieldBinary::Write(writer, 42);
    }
    CMemoryStreamReader reader(&bytes, "fields");
    EXPECT_TRUE(size->ReadBinary(object.get(), reader, 0));
    EXPECT_EQ(reader.GetPosition(), 8u);
    // Reading neither makes a record nor writes to the unattached one.
    EXPECT_EQ(object->m_record, nullptr);
    EXPECT_EQ(object->m_ownRecord.size, vec2(7, 8));
}

TEST_F(Fields, ReferenceFieldsHoldGuidsWithTheScope)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const auto target = CreateLive("CSampleBase", "target");
    const auto field = Field(CSampleFields::GetStaticTypeInfo(), "Target");
    EXPECT_EQ(field->GetValueTypeId(), kTypeIdReference);
    EXPECT_EQ(field->GetEditorKind(), kEditorReference);
    // A new object's reference is empty, and that is the default.
    EXPECT_TRUE(field->IsDefaultValue(object.get()));

    const std::shared_ptr<IProperty> view = object->FindProperty("Target", "");
    // The reference is set by GUID, and lock() then finds the live object that has this GUID.
    EXPECT_TRUE(view->SetValue(target->GetGUID()));
    EXPECT_EQ(object->m_target.lock(), target);
    EXPECT_FALSE(field->IsDefaultValue(object.get()));
    EXPECT_EQ(view->GetReferencedType(), CSampleBase::GetStaticTypeInfo());
    // A class derived from the referenced one is accepted, an unrelated one is not.
    EXPECT_TRUE(view->AcceptsReferenceType(CSampleWidget::GetStaticTypeInfo()));
    EXPECT_FALSE(view->AcceptsReferenceType(CSampleOther::GetStaticTypeInfo()));

    const std::string text = GuidToString(target->GetGUID());
    // The last argument is the scope and becomes part of the stored GUID. The text is the target's
    // own, yet with scope 1 it no longer leads to the target.
    ASSERT_TRUE(field->SetFromString(object.get(), text, 1));
    EXPECT_EQ(object->m_target.GetGuid().scope, 1u);
    EXPECT_FALSE(object->m_target.lock()) << "scope 1 names another identity";

    CGuidReplacer replacer;
    KELM_GUID stored = target->GetGUID();
    // Flipping the lowest bit makes a GUID that differs from the target's. The load can reach the
    // target just by way of the replacer, which maps the stored GUID to the real one.
    stored.data1 ^= 1;
    replacer.Add(stored, target->GetGUID());
    ASSERT_TRUE(field->LoadFromString(object.get(), GuidToString(stored), 0, &replacer));
    EXPECT_EQ(object->m_target.GetGuid(), target->GetGUID());
    EXPECT_EQ(object->m_target.lock(), target);
}

TEST_F(Fields, ListViewsEditThroughTheFieldAndNotify)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    const std::shared_ptr<IProperty> words = object->FindProperty("Words", "");
    ASSERT_TRUE(words->IsListField());
    // A list's editor kind is the list bit combined with the kind of its elements.
    EXPECT_EQ(words->GetEditorKind(), kEditorListBit | kEditorString);
    EXPECT_TRUE(words->HasFieldFlags(kFieldExtended));
    EXPECT_TRUE(words->SetFromString("a|b|c"));
    EXPECT_EQ(object->m_words, (std::vector<std::string>{"a", "b", "c"}));
    // Index 2 is the last of three elements, so there is nothing to change places with, and the
    // list stays a b c.
    EXPECT_FALSE(words->MoveElementDown(2));
    EXPECT_TRUE(words->MoveElementDown(0));
    EXPECT_EQ(object->m_words, (std::vector<std::string>{"b", "a", "c"}));
    // Index 3 equals the length, so this appends: b a c d. Removing index 0 leaves a c d, and
    // index 3 is then out of range.
    EXPECT_TRUE(words->InsertElementValue(3, "d"));
    EXPECT_TRUE(words->RemoveElement(0));
    EXPECT_FALSE(words->RemoveElement(3)) << "an index out of range is refused";
    EXPECT_EQ(words->GetValueAsString(), "a|c|d");
    EXPECT_EQ(words->GetElementCount(), 3);
    std::string element;
    EXPECT_TRUE(words->GetElementAsString(1, element));
    EXPECT_EQ(element, "c");
    EXPECT_FALSE(words->SetValue(1)) << "list views take no single values";
    // 1u << 30 asks for more than a thousand million elements; refusing it avoids an allocation of
    // that size.
    EXPECT_FALSE(words->ResizeElements(1u << 30)) << "an absurd size is refused";

    const auto field = Field(CSampleFields::GetStaticTypeInfo(), "Words");
    // Empty pieces are dropped, at both ends and between the two bars, so "|x||y|" gives x and y.
    // An empty string in a list would therefore not survive a trip through text.
    EXPECT_TRUE(field->SetFromString(object.get(), "|x||y|", 0));
    EXPECT_EQ(object->m_words, (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(field->IsDefaultValue(object.get()));
    object->m_words.clear();
    EXPECT_TRUE(field->IsDefaultValue(object.get()));

    const auto counted = CreateLiveAs<CSampleFields>("CSampleFields", "g");
    const std::shared_ptr<IProperty> numbers = counted->FindProperty("Numbers", "");
    const KELM_GUID target = KELM_GUID::Create();
    EXPECT_FALSE(numbers->InsertElementFromReference(0, target)) << "not a reference list";
    const std::shared_ptr<IProperty> links = counted->FindProperty("Links", "");
    // No object was made for this GUID. The list stores the GUID itself and does not need a live
    // target.
    EXPECT_TRUE(links->InsertElementFromReference(0, target));
    base_reference_ptr link;
    EXPECT_TRUE(links->GetElementAsReference(0, link));
    EXPECT_EQ(link.GetGuid(), target);
}

TEST_F(Fields, ViewsCompareMembersOfTheSameFieldOnly)
{
    const auto a = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    const auto b = CreateLiveAs<CSampleBase>("CSampleBase", "b");
    const std::shared_ptr<IProperty> viewA = a->FindProperty("Tag", "");
    const auto& tagA = static_cast<const cFieldPropertyBase&>(*viewA);
    // Both objects are freshly made, so their tags start out equal.
    EXPECT_TRUE(tagA.HasSameValue(*b->FindProperty("Tag", "")));
    // Views of different fields are unequal whatever values they hold.
    EXPECT_FALSE(tagA.HasSameValue(*b->FindProperty("Scale", "")));
    b->m_tag = 9;
    EXPECT_FALSE(tagA.HasSameValue(*b->FindProperty("Tag", "")));
}

TEST_F(Fields, AngleFieldsAreShownInDegrees)
{
    const auto object = CreateLiveAs<CSampleFields>("CSampleFields", "f");
    // With the member at 1 the product below is the display scale itself. The member keeps its
    // stored unit; the caller applies the scale, which is 1 for a field that is no angle.
    object->m_angle = 1.0f;
    const std::shared_ptr<IProperty> angle = object->FindProperty("Angle", "");
    EXPECT_FLOAT_EQ(angle->GetValueAsFloat() * angle->GetDisplayScale(), 57.32484f);
    EXPECT_FLOAT_EQ(object->FindProperty("Count", "")->GetDisplayScale(), 1.0f);
}

TEST_F(Fields, VariantsOfViewsAreIndependentCopies)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    object->m_title = "first";
    // The variant holds its own copy of the text, so the later change of the member does not reach
    // it.
    const std::shared_ptr<IVariant> copy = object->FindProperty("Title", "")->GetVariant();
    ASSERT_TRUE(copy);
    object->m_title = "second";
    std::string text;
    ASSERT_TRUE(copy->CastToString(text));
    EXPECT_EQ(text, "first");
    // The copy can be written back, which makes it usable for restoring an earlier value.
    EXPECT_TRUE(object->FindProperty("Title", "")->SetVariant(*copy));
    EXPECT_EQ(object->m_title, "first");
}

TEST_F(Fields, PrototypeBytesShowMembersTheConstructorLeftAlone)
{
    // The object is built in place over bytes of 0xFE, so a member that the constructor does not
    // set keeps that pattern. The buffer needs the alignment because a plain byte array does not
    // promise one fit for the class.
    alignas(std::max_align_t) unsigned char buffer[sizeof(CSampleFields)];
    std::memset(buffer, 0xFE, sizeof(buffer));
    auto* prototype = new (buffer) CSampleFields();
    const auto count = Field(CSampleFields::GetStaticTypeInfo(), "Count");
    EXPECT_TRUE(count->IsMemberInitialized(prototype));
    // Stands in for a member that the constructor left alone. A member that really held this value
    // would be judged the same way.
    prototype->m_count = 0xFEFEFEFEu;
    EXPECT_FALSE(count->IsMemberInitialized(prototype)) << "all bytes still hold the fill pattern";
    EXPECT_TRUE(Field(CSampleFields::GetStaticTypeInfo(), "Words")->IsMemberInitialized(prototype));
    EXPECT_FALSE(prototype->GetSelf()) << "a prototype is not owned by a shared pointer";
    // Placement new leaves the destruction to the caller. The buffer is a local array, so there is
    // nothing to delete.
    prototype->~CSampleFields();
}

TEST_F(Fields, StaticFieldHandlesRecogniseTheirField)
{
    const auto object = CreateLiveAs<CSampleBase>("CSampleBase", "a");
    EXPECT_TRUE(object->TagHandleMatches(Field(CSampleBase::GetStaticTypeInfo(), "Tag")));
    EXPECT_FALSE(object->TagHandleMatches(Field(CSampleBase::GetStaticTypeInfo(), "Title")));
    // A null field matches no handle, and a handle that was not set matches no field.
    EXPECT_FALSE(object->TagHandleMatches(nullptr));
    CStaticFieldRef unset;
    EXPECT_FALSE(IsStaticFieldRef(unset, Field(CSampleBase::GetStaticTypeInfo(), "Tag")));
}

namespace
{
// Serves as the target of a reference whose class the reflection system does not know.
class CSampleNeverRegistered : public CRttiClass
{
    TARVO_DECLARE_CLASS(CSampleNeverRegistered, CRttiClass)
};
TARVO_IMPLEMENT_CLASS(CSampleNeverRegistered, 0)
bool CSampleNeverRegistered::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Declares no type information of its own; the test below makes it by hand and adds the one field
// to it.
class CSampleLinkHolder : public CRttiClass
{
public:
    reference_ptr<CSampleNeverRegistered> link;
};
} // namespace

TEST_F(Fields, FieldsOfUnregisteredTypesAreNotAdded)
{
    CRTTISystem::Get().UnregisterType(CSampleNeverRegistered::GetStaticTypeInfo()); // made, never registered
    // Both objects are static so that the address handed to CreateClassTypeInfo stays valid after
    // the test has ended.
    static const ClassRoutines none{nullptr, nullptr};
    static const std::shared_ptr<CClassTypeInfo> holder =
        CreateClassTypeInfo("CSampleLinkHolder", sizeof(CSampleLinkHolder), nullptr, nullptr, &none, 0);
    // The hand-made type is taken out of the system again, so that other tests do not meet it.
    CRTTISystem::Get().UnregisterType(holder);
    Tarvo::Test::LogCapture capture;
    // The field cannot find the type it refers to, so AddField answers false, logs the reason and
    // leaves the class without fields.
    EXPECT_FALSE(holder->AddField(CreateClassField("", "Link", &CSampleLinkHolder::link)));
    EXPECT_TRUE(capture.Contains("Can't init field Link type"));
    EXPECT_EQ(holder->GetFieldCount(), 0u);
}
