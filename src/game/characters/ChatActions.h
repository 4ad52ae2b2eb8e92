#pragma once
// CInvokeChatAction: starts "Target Chat" in the chat panel (CChat::Invoke);
// false when the chat does not resolve (no log line of its own), when there is
// no panel or the chat has no starting state. In the hints' dry run the base
// rules apply: no chat starts and the action counts as done.
//
// CIsChatStateReachedCondition: holds when "Target State" resolves and has
// been shown ("Reached"); false for an unset or missing state, so "Reverse"
// makes that true.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CChat;
class CChatState;

class CInvokeChatAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInvokeChatAction, CActionLogic)

public:
    CInvokeChatAction();
    ~CInvokeChatAction() override;

    std::shared_ptr<CInvokeChatAction> GetSelf() const
    {
        return std::static_pointer_cast<CInvokeChatAction>(CActionLogic::GetSelf());
    }

    bool DoFireAction() override;

private:
    reference_ptr<CChat> m_targetChat;
};

class CIsChatStateReachedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsChatStateReachedCondition, CCondition)

public:
    CIsChatStateReachedCondition();
    ~CIsChatStateReachedCondition() override;

    std::shared_ptr<CIsChatStateReachedCondition> GetSelf() const
    {
        return std::static_pointer_cast<CIsChatStateReachedCondition>(CCondition::GetSelf());
    }

    bool CheckCondition() override;

private:
    reference_ptr<CChatState> m_targetState;
};

void RegisterChatActionClasses();
} // namespace Tarvo
