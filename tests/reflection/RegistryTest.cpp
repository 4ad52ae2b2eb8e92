// Start-up registration, the class registry, kind-of tests, creation by name,
// per-class defaults and instance statistics.
#include "SampleClasses.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "kernel/Matrix4.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Googletest runs the suite set-up once, before the first test, and the registry behind it is one
// object for the whole process. A class or descriptor that a test adds therefore stays visible to
// the tests after it, so tests that register something also unregister it.
class Registry : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartReflection(); }
};

// Matches part of a line, so a caller can leave out whatever the logger puts before or after the
// text.
bool ContainsLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Walks the base chain: the reference answer for the interval test.
bool DerivesByChain(const std::shared_ptr<CTypeInfo>& type, const CTypeInfo* base)
{
    // The walk starts at the type itself, so a type counts as derived from itself, as IsKindOf
    // must also answer for a registered type.
    for (std::shared_ptr<CTypeInfo> t = type; t; t = t->GetBaseType())
    {
        if (t.get() == base)
            return true;
    }
    return false;
}

// Every pair of registered types: the post-order interval test agrees with the
// base chain, and distances are depth differences.
void ExpectForestConsistent()
{
    CRTTISystem& rtti = CRTTISystem::Get();
    std::vector<int> indices;
    // Both loops cover the whole registry, so each pair is tested in both directions and each type
    // is also tested against itself.
    for (size_t i = 0; i < rtti.GetTypeCount(); ++i)
    {
        const std::shared_ptr<CTypeInfo> a = rtti.GetTypeByIndex(i);
        indices.push_back(a->GetIndex());
        for (size_t j = 0; j < rtti.GetTypeCount(); ++j)
        {
            const std::shared_ptr<CTypeInfo> b = rtti.GetTypeByIndex(j);
            const bool derives = DerivesByChain(a, b.get());
            // A fatal assertion in a helper leaves only the helper. The calling test goes on,
            // marked as failed.
            ASSERT_EQ(a->IsKindOf(*b), derives) << a->GetName() << " / " << b->GetName();
            // Depth grows by one for each derivation, so a button two levels below CSampleBase
            // gives 2, a type against itself gives 0, and a type that is no ancestor gives -1.
            ASSERT_EQ(a->GetInheritanceDistance(*b), derives ? a->GetDepth() - b->GetDepth() : -1)
                << a->GetName() << " / " << b->GetName();
        }
    }
    // After sorting, position i must hold i. Both a gap and a duplicate break this: 0, 1, 1 fails
    // at position 2, where 2 is expected.
    std::sort(indices.begin(), indices.end());
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(indices[i], int(i)) << "post-order indices must be 0..n-1 without gaps";
}
} // namespace

TEST_F(Registry, StartupLogsTheExactNumberOfTypesRegistered)
{
    // 18 value types, CRttiClass and the sample classes.
    const int expected = 18 + 1 + kSampleClassCount;
    // StartReflection returns the lines kept from the first registration pass, so this check does
    // not depend on which test ran first. Adding a sample class means changing
    // RegisterSampleClasses and kSampleClassCount together.
    EXPECT_TRUE(
        ContainsLine(StartReflection(), std::to_string(expected).append(" types registered in RTTI system")));
    for (const char* name :
         {"CRttiClass", "CSampleBase", "CSampleReceiver", "CSampleButton", "CSampleFields"})
    {
        const std::shared_ptr<CClassTypeInfo> type = FindType(name);
        ASSERT_TRUE(type) << name;
        // Registered and initialized are separate states, and a class must have reached both by
        // the end of the start-up pass.
        EXPECT_TRUE(type->IsRegistered() && type->IsInitialized()) << name;
    }
}

TEST_F(Registry, FindTypeResolvesAliasesAndOnlyClasses)
{
    // CSampleScene is registered under a name other than its C++ name, and CScene2D is a further
    // name for it. The lookup gives back the one descriptor, which still reports the registered
    // name rather than the name asked for.
    const std::shared_ptr<CClassTypeInfo> scene = FindType("CScene2D");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetName(), "CNonWideScene2D");
    EXPECT_EQ(scene, CSampleScene::GetStaticTypeInfo());

    EXPECT_FALSE(FindType("int32")) << "a value type is not a class";
    // FindAnyType also covers value types, whereas FindType gives null for them.
    EXPECT_TRUE(CRTTISystem::Get().FindAnyType("int32"));
    EXPECT_FALSE(FindType("CNoSuchClass"));

    // The alias is not removed at the end of the test, so COldButton keeps resolving to the button
    // class for later tests.
    EXPECT_TRUE(CRTTISystem::Get().AddClassAlias("COldButton", "CSampleButton"));
    // The refused second call must leave the first target in place, which the lookup after it
    // confirms.
    EXPECT_FALSE(CRTTISystem::Get().AddClassAlias("COldButton", "CSampleWidget")) << "an alias is set once";
    EXPECT_EQ(FindType("COldButton"), CSampleButton::GetStaticTypeInfo());
}

TEST_F(Registry, ObjectsAreCreatedByClassNameWithTheirDefaults)
{
    const KELM_GUID guid = KELM_GUID::Create();
    // CreateInstance is called directly instead of through CreateLive, so the object is built but
    // never flagged as initialized. That is why the instance flags below are expected to be 0.
    const std::shared_ptr<CRttiClass> object = FindType("CSampleWidget")->CreateInstance(guid, "w1");
    ASSERT_TRUE(object);
    auto* widget = dynamic_cast<CSampleWidget*>(object.get());
    ASSERT_TRUE(widget);
    // The member belongs to CSampleBase, where it starts at 5. The 7 shows that the widget's own
    // constructor ran.
    EXPECT_EQ(widget->m_tag, 7);
    EXPECT_EQ(widget->m_title, "untitled");
    EXPECT_EQ(object->GetGUID(), guid);
    EXPECT_EQ(object->GetName(), "w1");
    EXPECT_EQ(object->GetClassName(), "CSampleWidget");
    EXPECT_EQ(object->GetObjectFlags(), 0u);
    EXPECT_EQ(object->GetInstanceFlags(), 0u);
    EXPECT_EQ(object->GetTriggerCount(), 0);
    // The object must hand out the same shared pointer that owns it, not a second owner for the
    // same address.
    EXPECT_EQ(object->GetSelf(), object);

    // The class is found, so the null comes from CreateInstance and its kClassAbstract flag, not
    // from a failed lookup.
    EXPECT_FALSE(FindType("CSampleAbstract")->CreateInstance(guid, "a"))
        << "abstract classes make no instances";
}

TEST_F(Registry, APlainObjectAnswersEverySceneOperationNeutrally)
{
    const KELM_GUID guid = KELM_GUID::Create();
    const std::shared_ptr<CRttiClass> object = FindType("CRttiClass")->CreateInstance(guid, "named");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetGUID(), guid);
    EXPECT_EQ(object->GetName(), "") << "a plain object keeps no name";
    EXPECT_EQ(object->GetClassName(), "CRttiClass");
    EXPECT_EQ(object->GetPropertyCount(), 0);
    EXPECT_FALSE(object->GetProperty(0));
    EXPECT_EQ(object->GetPropertyFlags(0), 0);
    EXPECT_FALSE(object->HasFieldPrefix(""));

    // A real live object serves as the argument below, so the refusals cannot be put down to a
    // null argument.
    const std::shared_ptr<IHierarchyObject> other = CreateLive("CSampleBase", "other");
    IHierarchyObject& plain = *object;
    EXPECT_FALSE(plain.GetHierarchy());
    EXPECT_FALSE(plain.GetOwnerObject());
    EXPECT_FALSE(plain.IsKindOfObject(object)) << "an object outside a scene is no owner object";
    EXPECT_FALSE(plain.Rename("x"));
    EXPECT_EQ(plain.GetFullName(), "");
    EXPECT_FALSE(plain.GetSharedSelf());
    EXPECT_FALSE(plain.GetParent());
    EXPECT_EQ(plain.GetChildCount(), 0);
    EXPECT_FALSE(plain.FindChildByName("x"));
    EXPECT_FALSE(plain.GetChild(0));
    // The answer for an object that is not a child is 0, not -1, so this index alone cannot tell
    // whether something is a child.
    EXPECT_EQ(plain.GetChildIndex(other), 0);
    EXPECT_FALSE(plain.IsChildOf(other));
    EXPECT_FALSE(plain.IsDescendantOf(other));
    EXPECT_FALSE(plain.MoveUp());
    EXPECT_FALSE(plain.MoveDown());
    EXPECT_FALSE(plain.IsBusy());
    EXPECT_FALSE(plain.CreateChild("child", "CSampleBase"));
    EXPECT_FALSE(plain.MoveTo(other, false));
    EXPECT_FALSE(plain.RemoveChild(other));
    // The result is a reference to a full identity matrix, so callers can multiply by it without
    // first asking whether the object is in a scene.
    const matrix4& transform = plain.GetGlobalTransform();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(transform.m[row][column], row == column ? 1.0f : 0.0f) << row << "," << column;
    EXPECT_FALSE(plain.IsInitialized());
    EXPECT_EQ(plain.FireTrigger("OnClick"), 3) << "a plain object has no triggers";
}

TEST_F(Registry, TheMarkIsApartFromTheInitializedFlag)
{
    // Two starting states are needed: a loose object whose initialized flag is clear, and a live
    // one on which CreateLive has set it.
    const std::shared_ptr<CRttiClass> loose = FindType("CSampleBase")->CreateInstance(KELM_GUID::Create(), "a");
    const std::shared_ptr<CRttiClass> live = CreateLive("CSampleBase", "b");
    for (const std::shared_ptr<CRttiClass>& object : {loose, live})
    {
        const bool initialized = object->IsInitialized();
        object->SetMarked(true);
        EXPECT_TRUE(object->IsMarked());
        EXPECT_EQ(object->IsInitialized(), initialized);
        // The whole flag word is compared, so a mark that touched another bit would fail here,
        // even if both getters still answered correctly.
        EXPECT_EQ(object->GetInstanceFlags(), (initialized ? kInstanceInitialized : 0u) | kInstanceMarked);
        object->SetMarked(false);
        EXPECT_FALSE(object->IsMarked());
        EXPECT_EQ(object->IsInitialized(), initialized);
    }
    EXPECT_FALSE(loose->IsInitialized());
    EXPECT_TRUE(live->IsInitialized());
}

TEST_F(Registry, PropertiesByIndexAndByKey)
{
    const std::shared_ptr<CRttiClass> object = CreateLive("CSampleWidget", "w");
    const int count = object->GetPropertyCount();
    // The class's field count includes inherited fields, so it is also the number of valid
    // property indices, 0 to count - 1.
    ASSERT_EQ(count, int(CSampleWidget::GetStaticTypeInfo()->GetFieldCount()));
    // Order follows registration: CSampleBase adds Tag before its other fields, and CSampleWidget
    // adds Opacity after all inherited ones. Reordering the AddField calls in the sample classes
    // changes these two checks.
    EXPECT_EQ(object->GetProperty(0)->GetName(), "Tag") << "base fields come first";
    EXPECT_EQ(object->GetProperty(count - 1)->GetName(), "Opacity");
    // The index one past the end gives null instead of failing.
    EXPECT_FALSE(object->GetProperty(count));
    // Both results stay alive until the comparison is done, so different addresses do mean two
    // objects.
    EXPECT_NE(object->GetProperty(0), object->GetProperty(0)) << "each call makes a new view";
    EXPECT_EQ(object->GetPropertyFlags(0), kEditorInteger);

    EXPECT_TRUE(object->FindProperty("OnClick", "Events"));
    EXPECT_FALSE(object->FindProperty("OnClick", "")) << "the key is Events.OnClick";
    const std::shared_ptr<IProperty> tag = object->FindProperty("Tag", "");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetFullName(), "Tag");
    EXPECT_FALSE(object->FindProperty("Tag", "Events")) << "no field is keyed Events.Tag";
    EXPECT_TRUE(object->HasFieldPrefix("Events"));
    // The group must match as a whole. Event is only the beginning of Events and does not count.
    EXPECT_FALSE(object->HasFieldPrefix("Event"));
}

TEST_F(Registry, KindOfTestsFollowTheInheritanceForest)
{
    const auto button = CSampleButton::GetStaticTypeInfo();
    const auto widget = CSampleWidget::GetStaticTypeInfo();
    const auto base = CSampleBase::GetStaticTypeInfo();
    const auto receiver = CSampleReceiver::GetStaticTypeInfo();
    const auto other = CSampleOther::GetStaticTypeInfo();
    EXPECT_TRUE(button->IsKindOf(*button));
    EXPECT_EQ(button->GetInheritanceDistance(*button), 0);
    EXPECT_TRUE(button->IsKindOf(*base));
    EXPECT_EQ(button->GetInheritanceDistance(*base), 2);
    // The three steps are CSampleButton to CSampleWidget, to CSampleBase, to CRttiClass.
    EXPECT_EQ(button->GetInheritanceDistance(*CRttiClass::GetStaticTypeInfo()), 3);
    EXPECT_FALSE(widget->IsKindOf(*button));
    EXPECT_FALSE(button->IsKindOf(*receiver));
    // Subtracting depths alone would give 0 here, the answer for a type against itself, so kinship
    // has to be tested before the distance is worked out.
    EXPECT_EQ(receiver->GetInheritanceDistance(*widget), -1) << "siblings of equal depth";
    EXPECT_EQ(other->GetInheritanceDistance(*base), -1);
    // The argument counts steps upward, so 2 passes over CSampleWidget. It agrees with the
    // distance of 2 checked above.
    EXPECT_EQ(button->GetAncestor(2), base);
    ExpectForestConsistent();

    const std::shared_ptr<CRttiClass> object = CreateLive("CSampleButton", "b");
    const std::shared_ptr<CRttiClass> sibling = CreateLive("CSampleReceiver", "r");
    EXPECT_TRUE(object->IsKindOf(widget));
    // A derived class passes the kind-of test but not the exact one, which accepts only the
    // object's own class.
    EXPECT_FALSE(object->IsExactlyOfType(widget));
    EXPECT_TRUE(object->IsExactlyOfType(button));
    EXPECT_FALSE(object->IsKindOfClassOf(sibling));
    // A null object is a valid argument and answers false.
    EXPECT_FALSE(object->IsKindOfClassOf(nullptr));
    EXPECT_TRUE(object->IsSameClassAs(CreateLive("CSampleButton", "b2")));
}

TEST_F(Registry, UnregisteredTypesAreKindOfNothing)
{
    // A descriptor that is made but not registered has an empty interval.
    static const std::shared_ptr<CTypeInfo> loose = MakeSimpleType("loose", 4, 0, 0);
    // Even the test against itself is false, because no index lies within an empty interval. Being
    // kind of itself is a property of registered types only.
    EXPECT_FALSE(loose->IsKindOf(*loose));
    EXPECT_FALSE(loose->IsKindOf(*CRttiClass::GetStaticTypeInfo()));
    EXPECT_FALSE(CRttiClass::GetStaticTypeInfo()->IsKindOf(*loose));
    CRTTISystem::Get().UnregisterType(loose); // withdrawn from later registration passes
}

TEST_F(Registry, ValueTypeNamesConvertBothWays)
{
    // The round trip covers each id from 0 to kTypeIdCount - 1, so no two ids may share a name.
    for (int id = 0; id < kTypeIdCount; ++id)
        EXPECT_EQ(ValueTypeIdFromName(ValueTypeIdName(id)), id) << id;
    // Ids outside the range, on either side, give the text NONE instead of reading past the table.
    EXPECT_STREQ(ValueTypeIdName(18), "NONE");
    EXPECT_STREQ(ValueTypeIdName(-1), "NONE");
    EXPECT_EQ(ValueTypeIdFromName("INT32"), 7);
    // Case matters: INT32 is 7, while int32, the name the registry uses for the value type, is
    // unknown here. Unknown names give 0, which is also a valid id, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(ValueTypeIdFromName("int32"), 0);
    EXPECT_EQ(ValueTypeIdFromName("whatever"), 0);
}

// ---- Registration after start-up

namespace
{
// RegisterSampleClasses does not name this class, so the start-up pass leaves it out and a test
// can register it later.
class CSampleLate : public CSampleWidget
{
    TARVO_DECLARE_CLASS(CSampleLate, CSampleWidget)

public:
    int m_level = 3;
};
TARVO_IMPLEMENT_CLASS(CSampleLate, 0)
bool CSampleLate::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Level", &CSampleLate::m_level));
    return true;
}

// A class whose constructor gives every instance another value: its default cannot hold.
class CSampleDrifting : public CSampleBase
{
    TARVO_DECLARE_CLASS(CSampleDrifting, CSampleBase)

public:
    // Members are initialized in the order they are declared, so the counter is raised for
    // m_serial first and m_stamp then reads the new value. The first instance holds 1 and 1, the
    // second 2 and 2. Declaring m_stamp first would leave it one behind.
    CSampleDrifting() : m_serial(++s_made), m_stamp(s_made) {}
    int m_serial;
    int m_stamp;
    static inline int s_made = 0;
};
TARVO_IMPLEMENT_CLASS(CSampleDrifting, 0)
bool CSampleDrifting::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Both fields vary in the same way and only Stamp carries the flag, so a difference in how
    // they are reported can come only from the flag.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Stamp", &CSampleDrifting::m_stamp)),
                    kFieldAlwaysSaved);
    type->AddField(CreateClassField("", "Serial", &CSampleDrifting::m_serial));
    return true;
}

// Registers a class now and unregisters it when the scope ends.
struct LateRegistration
{
    // Inside the constructor, type means the parameter, which also initializes the member of that
    // name. The result is only stored, so a test must check registered before it relies on the
    // class.
    explicit LateRegistration(const std::shared_ptr<CClassTypeInfo>& type) : type(type)
    {
        registered = CRTTISystem::Get().RegisterTypeNow(type);
    }
    // Runs as well when a fatal assertion leaves the test early, so the class does not leak into
    // later tests. It also runs when registration was refused.
    ~LateRegistration() { CRTTISystem::Get().UnregisterType(type); }
    std::shared_ptr<CClassTypeInfo> type;
    bool registered = false;
};
} // namespace

TEST_F(Registry, ImmediateRegistrationRenumbersAndInitializes)
{
    {
        // The inner block ends the registration before the last checks, which need the class to be
        // gone.
        LateRegistration late(CSampleLate::GetStaticTypeInfo());
        ASSERT_TRUE(late.registered);
        EXPECT_TRUE(late.type->IsInitialized());
        EXPECT_TRUE(late.type->IsKindOf(*CSampleWidget::GetStaticTypeInfo()));
        // CSampleButton and the late class. Once the block has ended, the count must be back to 1.
        EXPECT_EQ(CSampleWidget::GetStaticTypeInfo()->GetChildCount(), 2);
        // One more leaf shifts the post-order indices of types after it, so the whole forest is
        // checked again and not just the new class.
        ExpectForestConsistent();
        ASSERT_TRUE(late.type->FindField("Level", ""));
        ASSERT_TRUE(late.type->FindField("Opacity", "")) << "inherited fields";
        // Declared after the registration, the object is destroyed before it, so the class is
        // still registered when its last instance goes away.
        const std::shared_ptr<CRttiClass> object = CreateLive("CSampleLate", "late");
        ASSERT_TRUE(object);
        EXPECT_EQ(late.type->GetCreatedCount(), 1u) << "the prototype is not counted";
    }
    EXPECT_FALSE(FindType("CSampleLate"));
    EXPECT_EQ(CSampleWidget::GetStaticTypeInfo()->GetChildCount(), 1);
    ExpectForestConsistent();
}

TEST_F(Registry, TypesThatCannotRegisterAreReportedAndSkipped)
{
    // A second class under an existing name, and a class derived from it.
    static const ClassRoutines noRoutines{nullptr, nullptr};
    static const std::shared_ptr<CClassTypeInfo> duplicate =
        CreateClassTypeInfo("CSampleBase", 64, nullptr, nullptr, &noRoutines, 0);
    // Static, so that the lambda below can use it without a capture and still convert to a plain
    // function pointer.
    static std::weak_ptr<CClassTypeInfo> duplicateRef = duplicate;
    static const ClassRoutines childRoutines{[](const std::shared_ptr<CClassTypeInfo>& type)
                                             {
                                                 type->SetBaseClass(duplicateRef.lock());
                                                 return true;
                                             },
                                             nullptr};
    static const std::shared_ptr<CClassTypeInfo> child =
        CreateClassTypeInfo("CSampleDuplicateChild", 64, nullptr, nullptr, &childRoutines, 0);

    Tarvo::Test::LogCapture capture;
    // The pass returns true although both classes are refused: a type that fails is logged and
    // does not fail the pass.
    EXPECT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
    EXPECT_TRUE(capture.Contains("Registering of CSampleBase failed !"));
    // The child's own routine returns true and its name is unused, so what stops it is a base
    // class that did not register.
    EXPECT_TRUE(capture.Contains("Registering of CSampleDuplicateChild failed !"));
    EXPECT_TRUE(capture.Contains("2 types registered in RTTI system"));
    EXPECT_FALSE(duplicate->IsRegistered());
    EXPECT_FALSE(child->IsRegistered());
    // The name must still lead to the class that had it first.
    EXPECT_EQ(FindType("CSampleBase"), CSampleBase::GetStaticTypeInfo());
    // Takes both descriptors out again, so that a later pass does not try and report them once
    // more.
    CRTTISystem::Get().UnregisterType(duplicate);
    CRTTISystem::Get().UnregisterType(child);
}

TEST_F(Registry, AClassTooLargeForThePrototypeBufferIsRefused)
{
    static const ClassRoutines noRoutines{nullptr, nullptr};
    // One byte over the buffer is the smallest size that must be refused.
    const std::shared_ptr<CClassTypeInfo> huge =
        CreateClassTypeInfo("CSampleHuge", kPrototypeBufferSize + 1, nullptr, nullptr, &noRoutines, 0);
    Tarvo::Test::LogCapture capture;
    EXPECT_FALSE(CRTTISystem::Get().RegisterTypeNow(huge));
    EXPECT_TRUE(capture.Contains("CSampleHuge is too large"));
    EXPECT_FALSE(huge->IsRegistered());
    EXPECT_EQ(huge->GetSize(), kPrototypeBufferSize + 1) << "sizes are not truncated";
    // Descriptors stay on the static list for the life of the process.
    static std::shared_ptr<CClassTypeInfo> keep = huge;
    CRTTISystem::Get().UnregisterType(huge);
}

// ---- Defaults

TEST_F(Registry, FieldsAreAtTheirDefaultAgainstTheObjectsOwnClass)
{
    const std::shared_ptr<CRttiClass> base = CreateLive("CSampleBase", "base");
    const std::shared_ptr<CRttiClass> widget = CreateLive("CSampleWidget", "widget");
    // The field is declared in CSampleBase and found through the derived class too, as the same
    // object. One descriptor therefore has to know a different default for each class.
    const std::shared_ptr<CClassField> tag = CSampleBase::GetStaticTypeInfo()->FindField("Tag", "");
    ASSERT_TRUE(tag);
    EXPECT_EQ(CSampleWidget::GetStaticTypeInfo()->FindField("Tag", ""), tag)
        << "one descriptor for all classes";

    EXPECT_TRUE(tag->IsDefaultValue(base.get()));   // 5
    EXPECT_TRUE(tag->IsDefaultValue(widget.get())); // 7, its class's own initial value
    // The same 5 that is the default on a base object is a change on a widget. If the comparison
    // used the declaring class, the 5 would count as default, go unsaved, and come back as 7 on
    // loading.
    static_cast<CSampleWidget&>(*widget).m_tag = 5;
    EXPECT_FALSE(tag->IsDefaultValue(widget.get()))
        << "5 is the base class's default, not the widget's: it must be saved";
    // The reverse case: 7 is the widget's default but a changed value on a base object.
    static_cast<CSampleBase&>(*base).m_tag = 7;
    EXPECT_FALSE(tag->IsDefaultValue(base.get()));
}

TEST_F(Registry, CheckDefaultsPassesForEveryRegisteredClass)
{
    std::vector<char> buffer(kPrototypeBufferSize);
    CRTTISystem& rtti = CRTTISystem::Get();
    int checked = 0;
    for (size_t i = 0; i < rtti.GetTypeCount(); ++i)
    {
        const std::shared_ptr<CTypeInfo> type = rtti.GetTypeByIndex(i);
        // Value types have no fields to compare, and the cast below is valid only for classes.
        if (!type->IsClass())
            continue;
        auto cls = std::static_pointer_cast<CClassTypeInfo>(type);
        // A new capture for each class, so the first line shown on failure belongs to the class
        // that failed.
        Tarvo::Test::LogCapture capture;
        EXPECT_TRUE(cls->CheckDefaults(nullptr, 0))
            << cls->GetName() << ": " << (capture.Lines().empty() ? "" : capture.Lines()[0]);
        ++checked;
    }
    // Guards against a loop that passes because it found nothing: CRttiClass and the sample
    // classes must have been reached.
    EXPECT_GE(checked, 1 + kSampleClassCount);
}

TEST_F(Registry, CheckDefaultsReportsAFieldWhoseInitialValueVaries)
{
    LateRegistration late(CSampleDrifting::GetStaticTypeInfo());
    ASSERT_TRUE(late.registered);
    Tarvo::Test::LogCapture capture;
    // Each construction raises the counter, so a fresh instance can never hold the Serial of the
    // one the default was taken from.
    EXPECT_FALSE(late.type->CheckDefaults(nullptr, 0));
    EXPECT_TRUE(capture.Contains("Default value mismatch for field Serial from class CSampleDrifting"));
    EXPECT_FALSE(capture.Contains("field Stamp")) << "fields always saved are not checked";
}

// ---- Statistics

TEST_F(Registry, LiveInstanceStatisticsFollowTheObjects)
{
    const std::shared_ptr<CClassTypeInfo> type = CSampleReceiver::GetStaticTypeInfo();
    // The created count only grows and may already include receivers from other tests, so it is
    // compared with this starting value. The live count must start at 0.
    const uint32_t created = type->GetCreatedCount();
    ASSERT_EQ(type->GetLiveCount(), 0u) << "no receiver outlives its test";
    {
        std::vector<std::shared_ptr<CRttiClass>> objects;
        for (int i = 0; i < 3; ++i)
            objects.push_back(CreateLive("CSampleReceiver", "r"));
        EXPECT_EQ(type->GetLiveCount(), 3u);
        EXPECT_EQ(type->GetCreatedCount(), created + 3);
        {
            Tarvo::Test::LogCapture capture;
            CRTTISystem::Get().LogInstancesInfo();
            // The number is padded to three digits, so 3 prints as 003.
            EXPECT_TRUE(capture.Contains("003 active instances of 'CSampleReceiver'"));
        }
        // Drops the only owner. The count falls at once, which shows that the object registry
        // filled by CreateLive does not keep objects alive.
        objects.pop_back();
        EXPECT_EQ(type->GetLiveCount(), 2u);
    }
    EXPECT_EQ(type->GetLiveCount(), 0u);
    Tarvo::Test::LogCapture capture;
    CRTTISystem::Get().LogInstancesInfo();
    // A class without live instances is left out of the report. This must be checked before
    // LogCreatedInfo runs, because that report puts the same quoted name into the same capture.
    EXPECT_FALSE(capture.Contains("'CSampleReceiver'"));
    CRTTISystem::Get().LogCreatedInfo();
    EXPECT_TRUE(capture.Contains("total instances of 'CSampleReceiver' created"));
}

namespace
{
// A class of exactly 2048 bytes per instance, to check the memory column.
CClassTypeInfo* g_probeType = nullptr;
// Stands in for a generated factory, so it has to do the instance counting itself. The object is a
// plain CRttiClass; the 2048 bytes are only the size given to the descriptor, which is what the
// report multiplies.
std::shared_ptr<CRttiClass> CreateProbe(const KELM_GUID&, const std::string&)
{
    // The deleter captures this local copy, so an object reports its end to the descriptor it was
    // counted on, even if the global has changed by then.
    CClassTypeInfo* type = g_probeType;
    type->OnInstanceCreated();
    return std::shared_ptr<CRttiClass>(new CRttiClass(),
                                       [type](CRttiClass* p)
                                       {
                                           delete p;
                                           // Pairs with OnInstanceCreated. Without it the live
                                           // count would never fall.
                                           type->OnInstanceDeleted();
                                       });
}
} // namespace

TEST_F(Registry, InstanceReportPrintsBytesUpTo4096AndKilobytesAbove)
{
    static const ClassRoutines routines{[](const std::shared_ptr<CClassTypeInfo>& type)
                                        {
                                            type->SetBaseClass(CRttiClass::GetStaticTypeInfo());
                                            return true;
                                        },
                                        nullptr};
    const std::shared_ptr<CClassTypeInfo> probe =
        CreateClassTypeInfo("CSampleProbe", 2048, &CreateProbe, nullptr, &routines, 0);
    // Must be set before the first CreateInstance, since the factory reads the descriptor from
    // here.
    g_probeType = probe.get();
    static std::shared_ptr<CClassTypeInfo> keep = probe;
    LateRegistration late(probe);
    ASSERT_TRUE(late.registered);
    // Declared after the registration, so the probes are destroyed while their class is still
    // registered.
    std::vector<std::shared_ptr<CRttiClass>> objects{probe->CreateInstance({}, ""),
                                                     probe->CreateInstance({}, "")};
    {
        Tarvo::Test::LogCapture capture;
        CRTTISystem::Get().LogInstancesInfo();
        // Two probes of 2048 bytes make exactly 4096, the largest total still printed in bytes.
        EXPECT_TRUE(capture.Contains("002 active instances of 'CSampleProbe' ( 4096 B )"));
    }
    objects.push_back(probe->CreateInstance({}, ""));
    Tarvo::Test::LogCapture capture;
    CRTTISystem::Get().LogInstancesInfo();
    // Three probes make 6144 bytes, which is over the limit and prints as 6144 / 1024 = 6 KB.
    EXPECT_TRUE(capture.Contains("003 active instances of 'CSampleProbe' ( 6 KB )"));
}
