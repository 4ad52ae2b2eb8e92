#pragma once
// The reflected fields, functions and events that path-point classes share,
// registered in this order: "Next pathpoints", the four kind flags, "Blocked",
// "Progress", the functions "Block" and "Unblock" and the three passing
// events. The class names its members m_next, m_start, m_end, m_special,
// m_checkpoint, m_blocked and m_progress.
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <memory>

namespace Tarvo::PathLinks
{
inline constexpr const char* kNextPathpointsField = "Next pathpoints";

template <class C> void RegisterPathpointFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", kNextPathpointsField, &C::m_next));
    type->AddField(CreateClassField("", "Start pathpoint", &C::m_start));
    type->AddField(CreateClassField("", "End pathpoint", &C::m_end));
    type->AddField(CreateClassField("", "Special pathpoint", &C::m_special));
    type->AddField(CreateClassField("", "Checkpoint pathpoint", &C::m_checkpoint));
    type->AddField(CreateClassField("", "Blocked", &C::m_blocked));
    type->AddField(CreateClassField("", "Progress", &C::m_progress));
    type->AddFunction(CreateFunctionDef("Block", &C::Block, 0));
    type->AddFunction(CreateFunctionDef("Unblock", &C::Unblock, 0));
    for (const char* name : {"OnPathpointPassed", "OnPathpointPassedForward", "OnPathpointPassedBackward"})
        AddActionListField(type, name);
}
} // namespace Tarvo::PathLinks
