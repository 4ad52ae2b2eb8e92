#pragma once
// Branching chats, authored as three kinds of scene objects that point at each
// other by GUID:
//
// CChat: a conversation. "Starting State" names the state it begins with;
// Invoke hands the chat and that state to the chat panel (CChatPanel) and,
// once the panel accepted them, raises "OnStart". SelectOption follows a
// chosen answer to its "Next State"; an answer leading nowhere (unset or
// gone) raises "OnEnd". Invoking a chat again starts it over; invoking one
// while another is shown replaces that one without its "OnEnd" (its end was
// not reached: content that waits for a chat to close listens to the panel's
// "OnEndChat").
//
// CChatState: one screen of a conversation: "Header Text" (a dictionary key
// shown in the panel's header label) and "Options" (the answers, in display
// order). NotifyShown runs each time the panel shows
// the state: the first time it sets "Reached" and raises "OnFirstShow", then,
// every time, "OnShow". "Reached" is saved with the state like any field.
//
// CChatOption: one answer: "Text" (a dictionary key), "Conditions" (the
// conditions under which it is offered), "All conditions must be true" (clear
// on a new option: offered when any one holds) and "Next State".
// AreConditionsMet is the group check: no
// conditions, offered; all-of, not offered when one fails; any-of, offered
// when one holds.
//
// The states and options form a graph that may hold cycles. Every link is a
// weak reference; one that does not resolve is skipped. Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CChatOption;
class CChatState;

class CChat : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CChat, CHierarchyObject)

public:
    CChat();
    ~CChat() override;

    // The chat itself, under its own type.
    std::shared_ptr<CChat> GetSelf() const { return std::static_pointer_cast<CChat>(CHierarchyObject::GetSelf()); }
    // "Starting State" resolved; empty when unset or gone.
    std::shared_ptr<CChatState> GetStartingState();
    // The state the running chat is in; empty when none or gone.
    std::shared_ptr<CChatState> GetCurrentState() const { return m_currentState.lock(); }

    // Starts the chat in the chat panel: false, with the error "Can't find
    // ChatPanel instance!", without a panel; false without a starting state;
    // otherwise true after "OnStart".
    bool Invoke();
    // Follows the option: the new current state (empty: the chat ended, after
    // "OnEnd"). An empty option gives an empty result and changes nothing.
    std::shared_ptr<CChatState> SelectOption(const std::shared_ptr<CChatOption>& option);

    void FireOnStart();
    void FireOnEnd();

    // The base's pairs, then what the chat can ever show: each header text
    // with the panel's header font, each option text with every font of the
    // panel's option labels (each state of the graph once, ascending texts).
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    reference_ptr<CChatState> m_startingState;
    std::weak_ptr<CChatState> m_currentState;
};

class CChatState : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CChatState, CHierarchyObject)

public:
    CChatState();
    ~CChatState() override;

    std::shared_ptr<CChatState> GetSelf() const
    {
        return std::static_pointer_cast<CChatState>(CHierarchyObject::GetSelf());
    }

    bool IsReached() const { return m_reached; }
    const std::string& GetHeaderText() const { return m_headerText; }
    // Entries of "Options", those that do not resolve included.
    unsigned GetOptionCount() const { return unsigned(m_options.size()); }
    // The entry at the index resolved; empty past the end or when it does not resolve.
    std::shared_ptr<CChatOption> GetOption(unsigned index);

    // The panel shows the state (see the file comment).
    void NotifyShown();
    void FireOnShow();
    void FireOnFirstShow();

private:
    std::string m_headerText;
    std::vector<reference_ptr<CChatOption>> m_options;
    bool m_reached = false;
};

class CChatOption : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CChatOption, CHierarchyObject)

public:
    // "All conditions must be true": the same bit of the object flags as an action's.
    static constexpr uint32_t kAllConditionsFlag = 0x20000000;

    CChatOption();
    ~CChatOption() override;

    std::shared_ptr<CChatOption> GetSelf() const
    {
        return std::static_pointer_cast<CChatOption>(CHierarchyObject::GetSelf());
    }

    const std::string& GetText() const { return m_text; }
    // "Next State" resolved; empty when unset or gone.
    std::shared_ptr<CChatState> GetNextState();
    bool GetAllConditionsMustBeTrue() const { return (m_objectFlags & kAllConditionsFlag) != 0; }
    // Whether the option is offered now (see the file comment).
    bool AreConditionsMet();

private:
    std::string m_text;
    reference_ptr<CChatState> m_nextState;
};

// An event of the chat classes: a trigger without arguments and the action
// list of the same name in the group "Events".
void AddChatEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name);
// Fires the trigger with the object as sender, then the actions listed under it.
void RaiseChatEvent(CHierarchyObject& object, const char* name);

void RegisterChatModelClasses();
} // namespace Tarvo
