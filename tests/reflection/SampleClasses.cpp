/*
 * Describes the sample classes to the reflection system and starts that system for the tests. Each
 * class's RegisterFields adds its fields, triggers and functions to the descriptor it is given,
 * and base classes contribute theirs to derived ones. RegisterSampleClasses brings the descriptors
 * into being, StartReflection then runs the registration pass once and keeps its log, and
 * CreateLive builds initialized objects by class name on top of that. The order and names used in
 * RegisterFields are what the tests look up, so changing them changes expected results.
 */
#include "SampleClasses.h"

#include "reflection/ObjectRegistry.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "support/LogCapture.h"

namespace Tarvo::Test
{
// Filled in by RegisterFields. Being weak, it does not keep the trigger definition alive, so it
// must be locked and tested before use.
std::weak_ptr<CTriggerDef> CSampleBase::s_onClick;
CStaticFieldRef CSampleBase::s_tagField;

TARVO_IMPLEMENT_CLASS(CSampleBase, 0)

bool CSampleBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Added first, which makes Tag property 0 in this class and in the classes derived from it.
    // The handle is stored so that TagHandleMatches can recognize the field later without a lookup
    // by name.
    SetStaticFieldRef(s_tagField, type->AddField(CreateClassField("", "Tag", &CSampleBase::m_tag)));
    // The setting holds for the fields created after it, here Title and Scale, until it is
    // changed. It names no class, so it has to be cleared again below or it would carry over to
    // later fields.
    SetDefaultFieldGroup("General");
    SetFieldDescription(type->AddField(CreateClassField("", "Title", &CSampleBase::m_title)), "The title.");
    type->AddField(CreateClassField("", "Scale", &CSampleBase::m_scale));
    SetDefaultFieldGroup("");
    SetFieldPrecision(type->AddField(CreateClassField("", "Position", &CSampleBase::m_position)), 0);
    type->AddField(CreateClassField("", "Tint", &CSampleBase::m_tint));
    const auto kind = type->AddField(CreateClassField("", "Kind", &CSampleBase::m_kind));
    ApplyFieldFlags(kind, kFieldDropDown);
    // The provider is a function, so the list is built anew when asked for and can include classes
    // that were not registered yet when this field was added.
    SetFieldListProvider(kind,
                         []
                         {
                             std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
                             FillClassDropDownList(list, "CSampleBase");
                             return list;
                         });
    // Two yes/no fields share one integer, each through its own mask: 8 is bit 3 and 16 is bit 4,
    // so a value of 24 means both are on. The masks must not overlap.
    type->AddField(CreateClassFlagField("", "Enabled", &CSampleBase::m_objectFlags, 8u));
    type->AddField(CreateClassFlagField("", "No Input", &CSampleBase::m_objectFlags, 16u));
    // This field makes the trigger visible as the property Events.OnClick. OnMove and OnToggle
    // below get a trigger definition but no field, so they do not appear among the properties.
    type->AddField(CreateTriggerField("Events", "OnClick"));
    s_onClick = type->AddTrigger(CreateTriggerDef<void()>("OnClick"));
    type->AddTrigger(CreateTriggerDef<void(vec2)>("OnMove"));
    type->AddTrigger(CreateTriggerDef<void(bool)>("OnToggle"));
    return true;
}

bool CSampleBase::TagHandleMatches(const std::shared_ptr<CClassField>& field) const
{
    return IsStaticFieldRef(s_tagField, field);
}

TARVO_IMPLEMENT_CLASS(CSampleReceiver, 0)

void CSampleReceiver::Show(const SEventCallInfo& info)
{
    // The counter and the sender are updated before the callback runs, so the callback already
    // sees the state of this call.
    ++shows;
    lastSender = info.sender;
    // The callback is optional; without one the call is only recorded.
    if (onShow)
        onShow(*this);
}

bool CSampleReceiver::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Show", &CSampleReceiver::Show, 0));
    type->AddFunction(CreateFunctionDef("Hide", &CSampleReceiver::Hide, 0));
    type->AddFunction(CreateFunctionDef("Wave", &CSampleReceiver::Wave, 0));
    type->AddFunction(CreateFunctionDef("Move", &CSampleReceiver::Move, 0));
    type->AddFunction(CreateFunctionDef("Toggle", &CSampleReceiver::Toggle, 0));
    type->AddFunction(CreateFunctionDef("IsShown", &CSampleReceiver::IsShown, 0));
    // Only SetLabel and SetPlace carry this flag; the other functions here are added with flags 0.
    type->AddFunction(
        CreateFunctionDef("SetLabel", &CSampleReceiver::SetLabel, kFunctionCallableWithStrings));
    type->AddFunction(
        CreateFunctionDef("SetPlace", &CSampleReceiver::SetPlace, kFunctionCallableWithStrings));
    // Binds the same method as Hide under a second name, so the registered name need not be that
    // of the method.
    type->AddFunction(CreateFunctionDef("HideQuietly", &CSampleReceiver::Hide, 0));
    type->AddFunction(CreateFunctionDef("Drag", &CSampleReceiver::Drag, 0));
    // Two different methods are added under one name on purpose, in this order.
    type->AddFunction(CreateFunctionDef("Ping", &CSampleReceiver::PingFirst, 0));
    type->AddFunction(CreateFunctionDef("Ping", &CSampleReceiver::PingSecond, 0));
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleMixed, 0)

bool CSampleMixed::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // Adding nothing of its own is a normal result, not a failure, so the answer is true.
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleWidget, 0)

bool CSampleWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The widget's only own field, so it follows the inherited ones as the last property.
    SetFieldStep(type->AddField(CreateClassField("", "Opacity", &CSampleWidget::m_opacity)), 0.05f);
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleButton, 0)

bool CSampleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleAbstract, kClassAbstract)

bool CSampleAbstract::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleHidden, kClassHiddenInLists)

bool CSampleHidden::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleHiddenChild, 0)

bool CSampleHiddenChild::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The name in quotes is the one the registry knows. FindType needs it or an alias, not the C++
// name.
TARVO_IMPLEMENT_CLASS_NAMED(CSampleScene, "CNonWideScene2D", 0)

bool CSampleScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleOther, 0)

bool CSampleOther::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Has the same name as the field in CSampleBase but is a separate descriptor, as this class
    // does not derive from that one.
    type->AddField(CreateClassField("", "Tag", &CSampleOther::m_tag));
    type->AddTrigger(CreateTriggerDef<void()>("OnOther"));
    return true;
}

TARVO_IMPLEMENT_CLASS(CSampleFields, 0)

bool CSampleFields::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Count", &CSampleFields::m_count));
    type->AddField(CreateClassField("", "Visible", &CSampleFields::m_visible));
    type->AddField(CreateClassField("", "Offset", &CSampleFields::m_offset));
    type->AddField(CreateClassField("", "Rotation", &CSampleFields::m_rotation));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Angle", &CSampleFields::m_angle)), kFieldAngle);
    ApplyFieldFlags(type->AddField(CreateClassField("", "File", &CSampleFields::m_file)), kFieldFileName);
    type->AddField(CreateClassVectorField("", "Numbers", &CSampleFields::m_numbers));
    type->AddField(CreateClassVectorField("", "Words", &CSampleFields::m_words));
    type->AddField(CreateClassVectorField("", "Links", &CSampleFields::m_links));
    type->AddField(CreateClassField("", "Target", &CSampleFields::m_target));
    // Two member pointers form a path, first to the record and then to the value inside it. The
    // group makes the key Record.Size.
    type->AddField(CreateClassField("Record", "Size", &CSampleFields::m_record, &SSampleRecord::size));
    type->AddField(
        CreateClassVectorField("Record", "Steps", &CSampleFields::m_record, &SSampleRecord::steps));
    return true;
}

// The calls are made for their effect, and the results are dropped. A class left out here misses
// the start-up pass, and the type count expected by the start-up test no longer fits.
void RegisterSampleClasses()
{
    CSampleBase::GetStaticTypeInfo();
    CSampleReceiver::GetStaticTypeInfo();
    CSampleMixed::GetStaticTypeInfo();
    CSampleWidget::GetStaticTypeInfo();
    CSampleButton::GetStaticTypeInfo();
    CSampleAbstract::GetStaticTypeInfo();
    CSampleHidden::GetStaticTypeInfo();
    CSampleHiddenChild::GetStaticTypeInfo();
    CSampleScene::GetStaticTypeInfo();
    CSampleOther::GetStaticTypeInfo();
    CSampleFields::GetStaticTypeInfo();
}

const std::vector<std::string>& StartReflection()
{
    // A local static is initialized once, even with several threads, so later calls return the
    // same lines without registering again.
    static const std::vector<std::string> lines = []
    {
        // The capture has to exist before any registration, and the descriptors before the pass
        // that registers them. The lines are taken out before the capture ends.
        LogCapture capture;
        RegisterReflectionClasses();
        RegisterSampleClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        return capture.Lines();
    }();
    return lines;
}

std::shared_ptr<CRttiClass> CreateLive(const std::string& className, const std::string& name,
                                       const KELM_GUID& guid)
{
    // Makes the function usable from a test whose fixture did not start the system; after the
    // first time it costs nothing but the check.
    StartReflection();
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    if (!type)
        return nullptr;
    // Null for a class that makes no instances, such as an abstract one. An unknown class name has
    // already returned null above.
    std::shared_ptr<CRttiClass> object = type->CreateInstance(guid, name);
    if (!object)
        return nullptr;
    // This is what sets a live object apart from one made by CreateInstance alone, which stays
    // uninitialized.
    object->SetInstanceFlag(kInstanceInitialized, true);
    // Makes the object reachable by its GUID. The caller must keep the returned pointer, as the
    // entry does not own the object.
    ObjectRegistry::Register(guid, object);
    return object;
}

std::shared_ptr<CRttiClass> CreateLive(const std::string& className, const std::string& name)
{
    return CreateLive(className, name, KELM_GUID::Create());
}
} // namespace Tarvo::Test
