/*
 * Registers the action's two fields with the reflection system, which binds their names to
 * members, and writes the text at the chosen level each time the action fires.
 */
#include "game/actions/LogDebugInfoAction.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLogDebugInfoAction, 0)

bool CLogDebugInfoAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Log level", &CLogDebugInfoAction::m_logLevel)),
                        "An arbitrary number to be associated with the log message.");
    SetFieldDescription(type->AddField(CreateClassField("", "Log text", &CLogDebugInfoAction::m_logText)),
                        "Message text to be logged, when this action is invoked.");
    return true;
}

CLogDebugInfoAction::CLogDebugInfoAction() = default;
CLogDebugInfoAction::~CLogDebugInfoAction() = default;

bool CLogDebugInfoAction::DoFireAction()
{
    // The text goes in as the argument of a fixed "%s", so a text such as "50%d" is logged with
    // its percent sign intact.
    LogInfo(__FILE__, __LINE__, "Tarvo::CLogDebugInfoAction::DoFireAction", m_logLevel, "%s", m_logText.c_str());
    return true;
}
} // namespace Tarvo
