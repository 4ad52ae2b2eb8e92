/*
 * Runs the panel as a small state machine: StartChat and ChooseOption both go through ShowState,
 * which opens, refills or closes the panel according to its visibility and m_closing. A change of
 * state fades the labels out, and Update later triggers RefillLabels, which fades them in and
 * schedules their input. There is a single slot for the pending step, so scheduling one replaces
 * the other. Entry i of m_shownOptions belongs to option label i, and the size of that list
 * decides which labels fade, take input and count as a choice.
 */
#include "game/characters/ChatPanel.h"

#include "game/characters/Chat.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CChatPanel, 0)

namespace
{
const char* const kOnOptionLabelClicked = "OnOptionLabelClicked";

// The panel loaded last (main thread only).
std::weak_ptr<CChatPanel>& Instance()
{
    // Weak, so that being the instance does not keep a panel alive.
    static std::weak_ptr<CChatPanel> instance;
    return instance;
}

// Hidden at alpha 0.
void HideAtZero(CWidget& widget)
{
    widget.SetVisible(false);
    widget.SetAlpha(0.0f);
}
} // namespace

bool CChatPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Header Label", &CChatPanel::m_headerLabel));
    type->AddField(CreateClassVectorField("", "Option Labels", &CChatPanel::m_optionLabels));
    AddChatEvent(type, "OnStartChat");
    AddChatEvent(type, "OnEndChat");
    type->AddFunction(CreateFunctionDef(kOnOptionLabelClicked, &CChatPanel::OnOptionLabelClicked, 0));
    return true;
}

CChatPanel::CChatPanel() = default;
CChatPanel::~CChatPanel() = default;

std::shared_ptr<CChatPanel> CChatPanel::GetInstance()
{
    return Instance().lock();
}

std::shared_ptr<CChat> CChatPanel::GetCurrentChat() const
{
    return m_currentChat.lock();
}

std::shared_ptr<CChatState> CChatPanel::GetCurrentState() const
{
    return m_currentState.lock();
}

std::shared_ptr<CLabel> CChatPanel::HeaderLabel()
{
    return m_headerLabel.IsNull() ? nullptr : m_headerLabel.lock();
}

std::shared_ptr<CLabel> CChatPanel::OptionLabel(size_t index)
{
    if (index >= m_optionLabels.size() || m_optionLabels[index].IsNull())
        return nullptr;
    return m_optionLabels[index].lock();
}

void CChatPanel::RaiseEvent(const char* name)
{
    RaiseChatEvent(*this, name);
}

// ---- Loading

void CChatPanel::OnLoad()
{
    CPanel::OnLoad();
    if (!IsDataOnlyObject(*this))
    {
        const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
        for (size_t i = 0; i < m_optionLabels.size(); ++i)
            if (const std::shared_ptr<CLabel> label = OptionLabel(i))
            {
                label->ConnectUniqueTriggerTo("OnClick", self, kOnOptionLabelClicked);
                // The labels hold no option yet; EnableOptionInput gives input back, and only to
                // those that show one.
                label->SetNoInput(true);
                HideAtZero(*label);
            }
        if (const std::shared_ptr<CLabel> header = HeaderLabel())
            HideAtZero(*header);
    }
    HideAtZero(*this);
    Instance() = GetSelf();
}

// ---- Starting, showing, choosing

bool CChatPanel::StartChat(const std::shared_ptr<CChat>& chat, const std::shared_ptr<CChatState>& state)
{
    if (!chat || !state)
        return false;
    // Set before ShowState, so that actions raised by the state already find this chat through
    // GetCurrentChat.
    m_currentChat = chat;
    ShowState(state);
    RaiseEvent("OnStartChat");
    return true;
}

void CChatPanel::ShowState(const std::shared_ptr<CChatState>& state)
{
    // Notified before any label is filled: the option conditions are checked later and see what
    // the state's actions changed. During these events GetCurrentState still gives the previous
    // state.
    if (state)
        state->NotifyShown();
    if (state && m_closing)
    {
        // Closing after an end: the fade-out ends here (its labels emptied)
        // and the panel opens anew below, rather than fading away under the
        // new chat.
        StopFade();
        m_closing = false;
    }
    if (!state)
    {
        // A panel already closing goes on closing.
        if (IsVisible() && !m_closing)
        {
            DisableOptionInput();
            FadeOutLabels(kFadeTime, false);
            // Nothing is left to refill or enable once the panel closes: an
            // input step still due would give the closing labels input, and a
            // click on one would end the chat a second time.
            m_pendingStep = kStepNone;
            m_countdown = 0.0f;
            m_closing = true;
            FadeOut(kFadeTime);
        }
    }
    else if (!IsVisible())
    {
        // The texts must be set first, because FadeInLabels picks its labels by m_shownOptions,
        // which this call fills.
        SetupLabelTexts(state);
        FadeInLabels(kFadeTime, true);
        FadeIn(kFadeTime);
    }
    else
    {
        // m_shownOptions still describes the previous state here, so the labels on display are the
        // ones that lose input and fade. The new texts wait for RefillLabels.
        DisableOptionInput();
        FadeOutLabels(kFadeTime, true);
    }
    // RefillLabels reads this when its step falls due. If another state arrives during the
    // fade-out, the countdown starts again and the refill shows the later one.
    m_currentState = state;
}

void CChatPanel::ChooseOption(unsigned index)
{
    // A label at or past the shown options never takes input; a click from
    // one is not a choice.
    if (index >= m_shownOptions.size())
        return;
    const std::shared_ptr<CChat> chat = m_currentChat.lock();
    std::shared_ptr<CChatState> next;
    // A chat destroyed while its options were shown: the panel closes as at
    // an end, and nothing is read through it.
    if (chat)
        next = chat->SelectOption(m_shownOptions[index].lock());
    ShowState(next);
    if (!next)
    {
        // Forgotten before the event, so "OnEndChat" listeners find no current chat even though
        // the labels are still fading.
        m_currentChat.reset();
        RaiseEvent("OnEndChat");
    }
}

void CChatPanel::OnOptionLabelClicked(const SEventCallInfo& info)
{
    if (!info.sender)
        return;
    // All option labels share this function, so the sender is found by comparing pointers. A
    // sender that is no CLabel casts to null and matches nothing, as the label is tested first.
    // The position found is also the index into m_shownOptions.
    for (size_t i = 0; i < m_optionLabels.size(); ++i)
    {
        const std::shared_ptr<CLabel> label = OptionLabel(i);
        if (label && label.get() == dynamic_cast<CLabel*>(info.sender.get()))
        {
            ChooseOption(unsigned(i));
            return;
        }
    }
}

// ---- Labels

void CChatPanel::SetupLabelTexts(const std::shared_ptr<CChatState>& state)
{
    if (const std::shared_ptr<CLabel> header = HeaderLabel())
        header->SetTranslatedText(state ? state->GetHeaderText() : std::string());
    // Offered options close up without gaps: of A, B and C with B's conditions failing, label 0
    // shows A, label 1 shows C and a third label gets an empty text.
    std::vector<std::shared_ptr<CChatOption>> offered;
    if (state)
        for (unsigned i = 0; i < state->GetOptionCount(); ++i)
            if (const std::shared_ptr<CChatOption> option = state->GetOption(i); option && option->AreConditionsMet())
                offered.push_back(option);
    // With 5 options offered and 3 labels, the last 2 are dropped. This keeps m_shownOptions no
    // longer than m_optionLabels.
    if (offered.size() > m_optionLabels.size())
    {
        TARVO_LOG_WARNING(1, "To many options! Found %d to show but only %d labels specified! Ignoring last ones.",
                          int(offered.size()), int(m_optionLabels.size()));
        offered.resize(m_optionLabels.size());
    }
    for (size_t i = 0; i < m_optionLabels.size(); ++i)
        if (const std::shared_ptr<CLabel> label = OptionLabel(i))
            label->SetTranslatedText(i < offered.size() ? offered[i]->GetText() : std::string());
    // A snapshot: a click takes the option stored here, and its conditions are not checked again.
    m_shownOptions.assign(offered.begin(), offered.end());
}

std::vector<std::shared_ptr<CLabel>> CChatPanel::FadedLabels()
{
    std::vector<std::shared_ptr<CLabel>> labels;
    for (size_t i = 0; i < m_shownOptions.size(); ++i)
        if (std::shared_ptr<CLabel> label = OptionLabel(i))
            labels.push_back(std::move(label));
    if (std::shared_ptr<CLabel> header = HeaderLabel())
        labels.push_back(std::move(header));
    return labels;
}

void CChatPanel::FadeOutLabels(float seconds, bool delayed)
{
    for (const std::shared_ptr<CLabel>& label : FadedLabels())
        label->FadeOut(seconds);
    if (delayed)
        Schedule(kStepRefill, seconds);
}

void CChatPanel::FadeInLabels(float seconds, bool delayed)
{
    for (const std::shared_ptr<CLabel>& label : FadedLabels())
        label->FadeIn(seconds);
    if (delayed)
        Schedule(kStepEnableInput, seconds);
}

void CChatPanel::RefillLabels()
{
    // If the state is gone by now, the texts and m_shownOptions are emptied, and only the header
    // label fades in.
    SetupLabelTexts(m_currentState.lock());
    FadeInLabels(kFadeTime, true);
}

void CChatPanel::DisableOptionInput()
{
    for (size_t i = 0; i < m_shownOptions.size(); ++i)
        if (const std::shared_ptr<CLabel> label = OptionLabel(i))
            label->SetNoInput(true);
}

void CChatPanel::EnableOptionInput()
{
    for (size_t i = 0; i < m_shownOptions.size(); ++i)
        if (const std::shared_ptr<CLabel> label = OptionLabel(i))
            label->SetNoInput(false);
}

void CChatPanel::Schedule(EPendingStep step, float seconds)
{
    m_pendingStep = step;
    m_countdown = seconds;
}

bool CChatPanel::GetHeaderLabelFont(std::string& font)
{
    const std::shared_ptr<CLabel> header = HeaderLabel();
    if (!header)
        return false;
    font = header->GetFontName();
    return true;
}

// Labels that share a font add one entry, and fonts already in the set stay there.
bool CChatPanel::GetOptionLabelFonts(std::set<std::string>& fonts)
{
    bool any = false;
    for (size_t i = 0; i < m_optionLabels.size(); ++i)
        if (const std::shared_ptr<CLabel> label = OptionLabel(i))
        {
            fonts.insert(label->GetFontName());
            any = true;
        }
    return any;
}

// ---- Frames and fades

void CChatPanel::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_pendingStep == kStepNone)
        return;
    // With 0.5 seconds due and frames of 0.2, the countdown goes 0.3, 0.1, -0.1 and the step runs
    // in the third frame. The overshoot is not carried into the next step.
    m_countdown -= timeStep;
    if (m_countdown > 0.0f)
        return;
    const uint32_t step = m_pendingStep;
    // Cleared before the step runs, because RefillLabels schedules the input step; clearing
    // afterwards would erase that and the labels would stay without input.
    m_pendingStep = kStepNone;
    if (step == kStepEnableInput)
        EnableOptionInput();
    else if (step == kStepRefill)
        RefillLabels();
}

void CChatPanel::OnFadeInFinished()
{
    CPanel::OnFadeInFinished();
    // Makes the same call as the step scheduled by FadeInLabels; whichever comes second only
    // clears "No Input" again.
    EnableOptionInput();
}

void CChatPanel::OnFadeOutFinished()
{
    CPanel::OnFadeOutFinished();
    m_closing = false;
    // Left until the fade is over, so the texts stay in place while they fade. It also empties
    // m_shownOptions, after which ChooseOption ignores every index.
    SetupLabelTexts(nullptr);
}

void RegisterChatPanelClasses()
{
    CChatPanel::GetStaticTypeInfo();
}
} // namespace Tarvo
