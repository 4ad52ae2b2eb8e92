/*
 * Describes two test classes to the reflection system and creates instances of one of them. The
 * field, function and trigger tables built here decide what the save and load code can find by
 * name. Custom data goes through a pair of overrides that hand raw bytes to and from the object.
 * Registration has to come before creation, so the factory function runs it itself.
 */
#include "PersistenceClasses.h"

#include "SampleClasses.h"
#include "io/Stream.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"

namespace Tarvo::Test
{
TARVO_IMPLEMENT_CLASS(CPersistObject, 0)

bool CPersistObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Both flags share one word, each owning the bit of its mask: loading Locked as 1 over 0x10
    // gives 0x12.
    type->AddField(CreateClassFlagField("", "Visible", &CPersistObject::m_objectFlags, 1u));
    type->AddField(CreateClassFlagField("", "Locked", &CPersistObject::m_objectFlags, 2u));
    // Count and then Mask must stay the first fields after the flags, because tests patch their
    // chunk records by position.
    type->AddField(CreateClassField("", "Count", &CPersistObject::m_count));
    type->AddField(CreateClassField("", "Mask", &CPersistObject::m_mask));
    type->AddField(CreateClassField("", "Ratio", &CPersistObject::m_ratio));
    type->AddField(CreateClassField("", "Active", &CPersistObject::m_active));
    type->AddField(CreateClassField("Text", "Title", &CPersistObject::m_title));
    type->AddField(CreateClassField("", "Position", &CPersistObject::m_position));
    type->AddField(CreateClassField("", "Offset", &CPersistObject::m_offset));
    type->AddField(CreateClassField("", "Tint", &CPersistObject::m_tint));
    type->AddField(CreateClassField("", "Rotation", &CPersistObject::m_rotation));
    type->AddField(CreateClassField("", "Target", &CPersistObject::m_target));
    type->AddField(CreateClassVectorField("", "Numbers", &CPersistObject::m_numbers));
    type->AddField(CreateClassVectorField("", "Words", &CPersistObject::m_words));
    type->AddField(CreateClassVectorField("", "Links", &CPersistObject::m_links));
    // Reached through the m_record pointer, which the constructor aims at the object's own
    // m_ownRecord.
    type->AddField(CreateClassField("Record", "Size", &CPersistObject::m_record, &SPersistRecord::size));
    type->AddField(
        CreateClassVectorField("Record", "Steps", &CPersistObject::m_record, &SPersistRecord::steps));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Unsaved", &CPersistObject::m_unsaved)),
                    kFieldNotSaved | kFieldNotLoaded);
    type->AddFunction(CreateFunctionDef("Receive", &CPersistObject::Receive, 0));
    // Connections look this function up as "MoveTo"; the method name Place is not registered.
    type->AddFunction(CreateFunctionDef("MoveTo", &CPersistObject::Place, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnFire"));
    type->AddTrigger(CreateTriggerDef<void(vec2)>("OnMove"));
    type->AddTrigger(CreateTriggerDef<void()>("OnIdle"));
    return true;
}

bool CPersistObject::SaveCustomData(const std::shared_ptr<IStreamWriter>& writer)
{
    if (!CRttiClass::SaveCustomData(writer))
        return false;
    // No length is written here, and an empty vector adds no bytes.
    if (!custom.empty())
        writer->Write(custom.data(), uint32_t(custom.size()));
    return true;
}

bool CPersistObject::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    if (!CRttiClass::LoadCustomData(reader, replacer))
        return false;
    customLoaded = true;
    // The reader's whole size counts as payload, so it must span just this object's custom data;
    // ten stored bytes give ten here.
    loadedCustom.assign(reader->GetSize(), 0);
    if (!loadedCustom.empty())
        reader->Read(loadedCustom.data(), uint32_t(loadedCustom.size()));
    // Copied back so that saving the loaded object writes the same bytes again.
    custom = loadedCustom;
    return true;
}

TARVO_IMPLEMENT_CLASS(CPersistCompat, 0)

bool CPersistCompat::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Count", &CPersistCompat::m_count));
    // An int here, while the fixture stores a float under the same name.
    type->AddField(CreateClassField("", "Ratio", &CPersistCompat::m_ratio));
    type->AddField(CreateClassField("", "Label", &CPersistCompat::m_label));
    return true;
}

void StartPersistence()
{
    // The static initialiser runs once per process, so repeated calls cost nothing.
    static const bool started = []
    {
        StartReflection();
        CPersistObject::GetStaticTypeInfo();
        CPersistCompat::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

std::shared_ptr<CPersistObject> MakePersistObject(const KELM_GUID& guid)
{
    StartPersistence();
    return std::dynamic_pointer_cast<CPersistObject>(
        CPersistObject::GetStaticTypeInfo()->CreateInstance(guid, std::string()));
}
} // namespace Tarvo::Test
