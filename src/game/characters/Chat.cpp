/*
 * Implements the chat graph: a chat names a starting state, states list options, and an option
 * leads to a next state or to none. Invoke passes the starting state to the panel, which calls
 * NotifyShown on a state it shows and hands the player's choice back through SelectOption. Links
 * are resolved anew at every step, and one that does not resolve counts as absent. Events go out
 * through RaiseChatEvent after the fields they concern are updated, so listeners read the new
 * values.
 */
#include "game/characters/Chat.h"

#include "game/characters/ChatPanel.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/ActionLogic.h"
#include "scene/PropertyGroups.h"

#include <set>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CChat, 0)
TARVO_IMPLEMENT_CLASS(CChatState, 0)
TARVO_IMPLEMENT_CLASS(CChatOption, 0)

namespace
{
// One constant for the field's registration and for the check in AreConditionsMet, which looks the
// conditions up by this name.
const char* const kOptionConditions = "Conditions";
} // namespace

// The trigger and the action list must carry the same name, because RaiseChatEvent fires both with
// a single string.
void AddChatEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    AddActionGroupField(type, kEventsPrefix, name);
    type->AddTrigger(CreateTriggerDef<void()>(name));
}

void RaiseChatEvent(CHierarchyObject& object, const char* name)
{
    object.FireTrigger(name);
    object.FireActionsOfProperty(name);
}

// ---- CChat

bool CChat::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Starting State", &CChat::m_startingState));
    AddChatEvent(type, "OnStart");
    AddChatEvent(type, "OnEnd");
    return true;
}

CChat::CChat() = default;
CChat::~CChat() = default;

std::shared_ptr<CChatState> CChat::GetStartingState()
{
    return m_startingState.IsNull() ? nullptr : m_startingState.lock();
}

bool CChat::Invoke()
{
    const std::shared_ptr<CChatPanel> panel = CChatPanel::GetInstance();
    if (!panel)
    {
        TARVO_LOG_ERROR(1, "Can't find ChatPanel instance!");
        return false;
    }
    const std::shared_ptr<CChatState> state = GetStartingState();
    // Set before StartChat: the panel notifies the state inside that call, and its "OnFirstShow"
    // and "OnShow" actions may ask the chat for its current state.
    m_currentState = state;
    if (!panel->StartChat(GetSelf(), state))
        return false;
    // Comes last in a start: the state's "OnFirstShow" (first time only) and "OnShow", then the
    // panel's "OnStartChat", then this event.
    FireOnStart();
    return true;
}

std::shared_ptr<CChatState> CChat::SelectOption(const std::shared_ptr<CChatOption>& option)
{
    if (!option)
        return nullptr;
    const std::shared_ptr<CChatState> next = option->GetNextState();
    // Stored before "OnEnd" is raised, so its listeners already find no current state.
    m_currentState = next;
    if (!next)
        FireOnEnd();
    return next;
}

void CChat::FireOnStart()
{
    RaiseChatEvent(*this, "OnStart");
}

void CChat::FireOnEnd()
{
    RaiseChatEvent(*this, "OnEnd");
}

void CChat::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    // The base's pairs are in the list from here on; each early return below keeps them and adds
    // none for the chat.
    CHierarchyObject::GatherFontTexts(pairs);
    const std::shared_ptr<CChatPanel> panel = CChatPanel::GetInstance();
    if (!panel)
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Can't find ChatPanel instance!");
        return;
    }
    std::string headerFont;
    if (!panel->GetHeaderLabelFont(headerFont))
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Can't GetHeaderLabelFont from ChatPanel!");
        return;
    }
    std::set<std::string> optionFonts;
    if (!panel->GetOptionLabelFonts(optionFonts))
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Can't GetOptionLabelFonts from ChatPanel!");
        return;
    }
    // Each state once, however the options loop back.
    std::set<std::string> headers;
    std::set<std::string> texts;
    std::set<const CChatState*> visited;
    // Depth-first walk with its own stack. If A has options to A and to B, both are pushed; B is
    // handled first, then A is popped again, fails the insert into the visited set and is dropped.
    // Conditions are not asked, since an option withheld now may be offered later.
    std::vector<std::shared_ptr<CChatState>> stack{GetStartingState()};
    while (!stack.empty())
    {
        const std::shared_ptr<CChatState> state = std::move(stack.back());
        stack.pop_back();
        if (!state || !visited.insert(state.get()).second)
            continue;
        headers.insert(state->GetHeaderText());
        for (unsigned i = 0; i < state->GetOptionCount(); ++i)
            if (const std::shared_ptr<CChatOption> option = state->GetOption(i))
            {
                texts.insert(option->GetText());
                stack.push_back(option->GetNextState());
            }
    }
    // The sets have merged equal texts. With 2 headers, 3 option texts and 2 option fonts this
    // adds 2 + 3 * 2 = 8 pairs.
    for (const std::string& header : headers)
        pairs.emplace_back(headerFont, header);
    for (const std::string& text : texts)
        for (const std::string& font : optionFonts)
            pairs.emplace_back(font, text);
}

// ---- CChatState

bool CChatState::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Header Text", &CChatState::m_headerText));
    type->AddField(CreateClassVectorField("", "Options", &CChatState::m_options));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Reached", &CChatState::m_reached)), kFieldReadOnly);
    AddChatEvent(type, "OnShow");
    AddChatEvent(type, "OnFirstShow");
    return true;
}

CChatState::CChatState() = default;
CChatState::~CChatState() = default;

std::shared_ptr<CChatOption> CChatState::GetOption(unsigned index)
{
    if (index >= m_options.size() || m_options[index].IsNull())
        return nullptr;
    return m_options[index].lock();
}

void CChatState::NotifyShown()
{
    if (!m_reached)
    {
        // Set before the event, so an "OnFirstShow" action that tests this state already sees it
        // as reached, and showing it again from there does not count as a first time.
        m_reached = true;
        FireOnFirstShow();
    }
    FireOnShow();
}

void CChatState::FireOnShow()
{
    RaiseChatEvent(*this, "OnShow");
}

void CChatState::FireOnFirstShow()
{
    RaiseChatEvent(*this, "OnFirstShow");
}

// ---- CChatOption

bool CChatOption::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Not a member of its own: the field edits one bit of the object flags, the bit
    // GetAllConditionsMustBeTrue tests.
    SetFieldDescription(type->AddField(CreateClassFlagField("", "All conditions must be true",
                                                            &CChatOption::m_objectFlags, kAllConditionsFlag)),
                        "Indicates that all of the conditions must be true to fire the action.");
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kOptionConditions)), kFieldDropDown),
                         &ListConditionClasses);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Text", &CChatOption::m_text)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Next State", &CChatOption::m_nextState));
    return true;
}

// The object flags start clear: a new option is offered when any one of its
// conditions holds (an action starts with the bit set).
CChatOption::CChatOption() = default;
CChatOption::~CChatOption() = default;

std::shared_ptr<CChatState> CChatOption::GetNextState()
{
    return m_nextState.IsNull() ? nullptr : m_nextState.lock();
}

// Evaluated afresh on each call. The panel asks while filling its labels, after NotifyShown, so
// the answer reflects what the state's own actions have changed.
bool CChatOption::AreConditionsMet()
{
    return CheckConditionGroup(*this, kOptionConditions, GetAllConditionsMustBeTrue());
}

void RegisterChatModelClasses()
{
    CChat::GetStaticTypeInfo();
    CChatState::GetStaticTypeInfo();
    CChatOption::GetStaticTypeInfo();
}
} // namespace Tarvo
