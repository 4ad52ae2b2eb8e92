#include "game/actions/CallFunctionAction.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCallFunctionAction, 0)
TARVO_IMPLEMENT_CLASS(CSendValueAction, 0)

namespace
{
const std::string kReceiveCustomValue = "ReceiveCustomValue";

// Calls the function the connection is bound to, with the action as the
// calling object and the arguments after it; false (nothing called) when the
// connection is empty or its object cannot be found now.
bool CallBound(CConnection& connection, const std::shared_ptr<CRttiClass>& caller, const void* argument)
{
    const CallerPtr<void> bound = connection.GetSharedCaller();
    if (!bound || !bound->HasFunction())
        return false;
    SEventCallInfo info{caller};
    const void* arguments[2] = {&info, argument};
    return bound->CallIfFound(argument ? 2 : 1, arguments);
}
} // namespace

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
    const std::shared_ptr<CHierarchyObject> object = m_object.lock();
    if (!object)
        return false;
    // Only a function without arguments and without a result binds here.
    Function<void()> function;
    if (!object->BindFunction(m_function, &function))
        return false;
    return CallBound(function, GetSelf(), nullptr);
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
    if (const std::shared_ptr<CHierarchyObject> target = m_target.lock())
    {
        Function<void(const std::string&)> receive;
        // A copy: the receiver may change or destroy the action.
        const std::string value = m_value;
        if (target->BindFunction(kReceiveCustomValue, &receive))
            CallBound(receive, GetSelf(), &value);
    }
    // Sent or not, the action did its part.
    return true;
}
} // namespace Tarvo
