#include "game/logic/KeyTrigger.h"

#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CKeyTrigger, 0)

bool CKeyTrigger::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Character", &CKeyTrigger::m_character)), kFieldEnumerated);
    type->AddField(CreateClassField("", "Debug mode only", &CKeyTrigger::m_debugModeOnly));
    AddActionGroupField(type, kEventsPrefix, "OnKeyPressed");
    return true;
}

CKeyTrigger::CKeyTrigger() = default;
CKeyTrigger::~CKeyTrigger() = default;

bool CKeyTrigger::IsDeveloperSwitchOn() const
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    return project && project->AreCheatsEnabled();
}

void CKeyTrigger::KeyboardKeyUp(int key)
{
    CWidget::KeyboardKeyUp(key);
    if (m_character == kNoKey || key != m_character)
        return;
    if (m_debugModeOnly && !IsDeveloperSwitchOn())
        return;
    FireActionsOfProperty("OnKeyPressed");
}
} // namespace Tarvo
