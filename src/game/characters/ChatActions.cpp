/*
 * Connects chats to the action system: the action resolves its chat and starts it, and the
 * condition reads the reached mark that CChatState::NotifyShown sets.
 */
#include "game/characters/ChatActions.h"

#include "game/characters/Chat.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvokeChatAction, 0)
TARVO_IMPLEMENT_CLASS(CIsChatStateReachedCondition, 0)

bool CInvokeChatAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Chat", &CInvokeChatAction::m_targetChat));
    return true;
}

CInvokeChatAction::CInvokeChatAction() = default;
CInvokeChatAction::~CInvokeChatAction() = default;

// Success means that the panel accepted the chat, not that the conversation is over. The locked
// pointer keeps the chat alive during Invoke.
bool CInvokeChatAction::DoFireAction()
{
    const std::shared_ptr<CChat> chat = m_targetChat.IsNull() ? nullptr : m_targetChat.lock();
    return chat && chat->Invoke();
}

bool CIsChatStateReachedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target State", &CIsChatStateReachedCondition::m_targetState));
    return true;
}

CIsChatStateReachedCondition::CIsChatStateReachedCondition() = default;
CIsChatStateReachedCondition::~CIsChatStateReachedCondition() = default;

// Only reads the mark. An option that requires its own state to be reached is offered on the first
// showing, because the mark is set before the panel checks conditions.
bool CIsChatStateReachedCondition::CheckCondition()
{
    const std::shared_ptr<CChatState> state = m_targetState.IsNull() ? nullptr : m_targetState.lock();
    return state && state->IsReached();
}

void RegisterChatActionClasses()
{
    CInvokeChatAction::GetStaticTypeInfo();
    CIsChatStateReachedCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
