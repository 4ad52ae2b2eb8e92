/*
 * Implements the type information of CFuzzObject and binds its data, two functions and two
 * triggers to text names. The names are independent of the C++ identifiers: renaming a member
 * leaves them alone.
 */
#include "ReflectionFuzzClasses.h"

namespace Tarvo::Fuzz
{
TARVO_IMPLEMENT_CLASS(CFuzzObject, 0)

bool CFuzzObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Covers only bit 1 of m_objectFlags, which is inherited, so the other bits are not part of
    // this field.
    type->AddField(CreateClassFlagField("", "Visible", &CFuzzObject::m_objectFlags, 1u));
    type->AddField(CreateClassField("", "Count", &CFuzzObject::m_count));
    type->AddField(CreateClassField("", "Mask", &CFuzzObject::m_mask));
    type->AddField(CreateClassField("", "Ratio", &CFuzzObject::m_ratio));
    type->AddField(CreateClassField("", "Active", &CFuzzObject::m_active));
    type->AddField(CreateClassField("Text", "Title", &CFuzzObject::m_title));
    type->AddField(CreateClassField("", "Position", &CFuzzObject::m_position));
    type->AddField(CreateClassField("", "Offset", &CFuzzObject::m_offset));
    type->AddField(CreateClassField("", "Tint", &CFuzzObject::m_tint));
    type->AddField(CreateClassField("", "Rotation", &CFuzzObject::m_rotation));
    type->AddField(CreateClassField("", "Target", &CFuzzObject::m_target));
    type->AddField(CreateClassVectorField("", "Numbers", &CFuzzObject::m_numbers));
    type->AddField(CreateClassVectorField("", "Words", &CFuzzObject::m_words));
    type->AddField(CreateClassVectorField("", "Links", &CFuzzObject::m_links));
    // Reached through the pointer m_record, which the constructor leaves null, unlike the fields
    // stored in the object itself.
    type->AddField(CreateClassField("Record", "Size", &CFuzzObject::m_record, &SFuzzRecord::size));
    type->AddFunction(CreateFunctionDef("Receive", &CFuzzObject::Receive, 0));
    // The registered name differs from the method: a lookup must ask for "MoveTo" to reach Place.
    type->AddFunction(CreateFunctionDef("MoveTo", &CFuzzObject::Place, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnFire"));
    type->AddTrigger(CreateTriggerDef<void(vec2)>("OnMove"));
    return true;
}
} // namespace Tarvo::Fuzz
