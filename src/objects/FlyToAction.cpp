/*
 * Turns two object references and a few numbers into a flight run by the target object.
 * DoFireAction checks the references, asks the virtual CreateFlightObject for the shape of the
 * path, and passes that with both end points to StartFlight. The sine action overrides only this
 * creation step, so checks, error lines and start stay common to both. The action itself keeps no
 * pointer to the flight.
 */
#include "objects/FlyToAction.h"

#include "core/KelmEnums.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Object2DFlight.h"

#include <array>

namespace Tarvo
{
namespace
{
constexpr const char* kSource = "Objects/FlyToActions";

constexpr std::array<SEnumListItem, 2> kFlightTypes = {
    SEnumListItem{CFlyToAction::kConstTime, "ConstTime"},
    SEnumListItem{CFlyToAction::kConstSpeed, "ConstSpeed"},
};

std::shared_ptr<CDropDownList> FlightTypeList()
{
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kFlightTypes, list);
    return list;
}
} // namespace

// ---- CFlyToAction

TARVO_IMPLEMENT_CLASS(CFlyToAction, 0)

bool CFlyToAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Object2D", &CFlyToAction::m_target));
    type->AddField(CreateClassField("", "End Position Object2D", &CFlyToAction::m_endPosition));
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateClassField("", "Type", &CFlyToAction::m_type)),
                                         kFieldEnumerated),
                         &FlightTypeList);
    type->AddField(CreateClassField("", "Type Value", &CFlyToAction::m_typeValue));
    return true;
}

CFlyToAction::CFlyToAction() = default;
CFlyToAction::~CFlyToAction() = default;

// The extension point for other path shapes. The timing is not set here: DoFireAction gives it to
// StartFlight, so an override needs to supply only the shape.
std::shared_ptr<CObject2DFlight> CFlyToAction::CreateFlightObject()
{
    return std::make_shared<CObject2DFlight>();
}

bool CFlyToAction::DoFireAction()
{
    // The locked pointer keeps the target alive until the call ends. The target is checked before
    // the end object, so when both are missing only the target is logged.
    const std::shared_ptr<CHierarchyObject2D> target = m_target.lock();
    if (!target)
    {
        LogError(kSource, __LINE__, "Tarvo::CFlyToAction::DoFireAction", 0, "No Target object in action %s",
                 GetFullName().c_str());
        return false;
    }
    const std::shared_ptr<CHierarchyObject2D> end = m_endPosition.lock();
    if (!end)
    {
        LogError(kSource, __LINE__, "Tarvo::CFlyToAction::DoFireAction", 0, "No EndPos object in action %s",
                 GetFullName().c_str());
        return false;
    }
    const std::shared_ptr<CObject2DFlight> flight = CreateFlightObject();
    if (!flight)
    {
        LogError(kSource, __LINE__, "Tarvo::CFlyToAction::DoFireAction", 0,
                 "Failed to create flight object in action %s", GetFullName().c_str());
        return false;
    }
    // Both points are taken now: moving the end object later changes nothing.
    const vec2 start = target->GetGlobalPosition();
    const vec2 finish = end->GetGlobalPosition();
    // The same value means different things by type: over 600 units, a value of 2 takes 2 seconds
    // with ConstTime but 300 seconds with ConstSpeed.
    target->StartFlight(start, finish, m_typeValue, true, m_type, flight);
    return true;
}

// ---- CFlyToSinAction

TARVO_IMPLEMENT_CLASS(CFlyToSinAction, 0)

bool CFlyToSinAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The precision and step belong to the field's description; SetAmplitude stores whatever it is
    // given.
    SetFieldStep(SetFieldPrecision(
                     type->AddField(CreateClassField("", "Amplitude", &CFlyToSinAction::m_amplitude)), 2),
                 0.5f);
    type->AddField(CreateClassField("", "Repetitions", &CFlyToSinAction::m_repetitions));
    return true;
}

CFlyToSinAction::CFlyToSinAction() = default;
CFlyToSinAction::~CFlyToSinAction() = default;

std::shared_ptr<CObject2DFlight> CFlyToSinAction::CreateFlightObject()
{
    // This check only logs. With 0 repetitions the line is written, a flight is still returned,
    // and DoFireAction goes on to start it.
    if (m_repetitions < 1)
        LogError(kSource, __LINE__, "Tarvo::CFlyToSinAction::CreateFlightObject", 0,
                 "Repetitions can not be lower than 1! %s", GetFullName().c_str());
    return std::make_shared<CObject2DSinFlight>(m_amplitude, m_repetitions);
}
} // namespace Tarvo
