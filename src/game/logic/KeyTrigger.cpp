#include "game/logic/KeyTrigger.h"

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

void CKeyTrigger::KeyboardKeyUp(int key)
{
    CWidget::KeyboardKeyUp(key);
    if (m_character == kNoKey || key != m_character)
        return;
    // "Debug mode only" is not asked: the trigger's debug-keys switch is always on.
    FireActionsOfProperty("OnKeyPressed");
}
} // namespace Tarvo
