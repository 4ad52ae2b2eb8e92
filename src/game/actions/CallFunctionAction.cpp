#include "game/actions/CallFunctionAction.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCallFunctionAction, 0)
TARVO_IMPLEMENT_CLASS(CSendValueAction, 0)

bool CCallFunctionAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Object", &CCallFunctionAction::m_object));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Function", &CCallFunctionAction::m_function)),
                    kFieldEnumerated);
    return true;
}

CCallFunctionAction::CCallFunctionAction() = default;
CCallFunctionAction::~CCallFunctionAction() = default;

bool CCallFunctionAction::DoFireAction()
{
    // TODO(lane flow): bind and call the reflected function.
    return false;
}

bool CSendValueAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Value", &CSendValueAction::m_value));
    type->AddField(CreateClassField("", "Target", &CSendValueAction::m_target));
    return true;
}

CSendValueAction::CSendValueAction() = default;
CSendValueAction::~CSendValueAction() = default;

bool CSendValueAction::DoFireAction()
{
    // TODO(lane flow): bind "ReceiveCustomValue" and call it with the value.
    return true;
}
} // namespace Tarvo
