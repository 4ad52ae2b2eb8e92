#pragma once
// CChatPanel: the game's one chat panel: a panel with a "Header Label" and a
// row of "Option Labels" placed by the content author. It shows the current
// state of the running chat (the header text and the texts of the offered
// options, as dictionary keys), fades between states and turns a click on an
// option label into the choice of the option shown there.
//
// Loading (outside editor hierarchies) connects every option label's "OnClick"
// to the panel's "OnOptionLabelClicked" (once however often it loads), takes
// their input and hides them and the header label at alpha 0; in every case
// the panel itself is hidden at alpha 0 and becomes the instance that chats use
// (the one loaded last).
//
// Timelines (every fade takes kFadeTime):
//  - a chat starts while the panel is hidden (or closing): the labels are
//    filled and they and the panel fade in; the option labels take input when
//    the fade ends;
//  - an answer leads to a state: the option labels lose input and fade out,
//    then show the new texts and fade in, and take input again at the end;
//  - an answer leads nowhere: the option labels lose input, labels and panel
//    fade out, the chat is forgotten and "OnEndChat" fires at once; the labels
//    are emptied when the panel's fade ends.
// A chat started while another is shown takes the state-to-state fade, with
// no "OnEndChat" for the other.
//
// More offered options than option labels: the warning "To many options!
// Found %d to show but only %d labels specified! Ignoring last ones." and the
// first ones are shown. A click from a label at or past the shown options is
// ignored; a click while the panel's chat no longer exists closes the panel as
// at an end ("OnEndChat", nothing read through the dead chat). Labels that do
// not resolve are skipped everywhere.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CChat;
class CChatOption;
class CChatState;
class CLabel;
struct SEventCallInfo;

class CChatPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CChatPanel, CPanel)

public:
    // The seconds of every fade and of both delayed steps.
    static constexpr float kFadeTime = 0.5f;
    enum EPendingStep : uint32_t
    {
        kStepNone = 0,
        kStepRefill = 1,      // fill the labels from the current state and fade them in
        kStepEnableInput = 2, // the shown option labels take input again
    };

    CChatPanel();
    ~CChatPanel() override;

    std::shared_ptr<CChatPanel> GetSelf() const { return std::static_pointer_cast<CChatPanel>(CPanel::GetSelf()); }

    // The panel loaded last; empty before one loaded or after it is gone.
    static std::shared_ptr<CChatPanel> GetInstance();

    // Remembers the chat and shows the state, then "OnStartChat"; false (and
    // nothing changes) when either is empty.
    bool StartChat(const std::shared_ptr<CChat>& chat, const std::shared_ptr<CChatState>& state);
    // Shows the state (it is notified first), or closes the panel without one.
    void ShowState(const std::shared_ptr<CChatState>& state);
    // Chooses the option shown on the option label of that index.
    void ChooseOption(unsigned index);
    // The registered function "OnOptionLabelClicked": the sender's label index.
    void OnOptionLabelClicked(const SEventCallInfo& info);
    // Fills the labels from the state (empty: empties them and the shown options).
    void SetupLabelTexts(const std::shared_ptr<CChatState>& state);

    // The header label's font; false when it does not resolve.
    bool GetHeaderLabelFont(std::string& font);
    // Adds the font of every option label that resolves; false when none does.
    bool GetOptionLabelFonts(std::set<std::string>& fonts);

    std::shared_ptr<CChat> GetCurrentChat() const;
    std::shared_ptr<CChatState> GetCurrentState() const;
    size_t GetShownOptionCount() const { return m_shownOptions.size(); }
    uint32_t GetPendingStep() const { return m_pendingStep; }

    void Update(float timeStep) override;
    void OnLoad() override;
    void OnFadeInFinished() override;
    void OnFadeOutFinished() override;

private:
    std::shared_ptr<CLabel> HeaderLabel();
    // The option label at the index resolved (empty when it does not).
    std::shared_ptr<CLabel> OptionLabel(size_t index);
    // The shown option labels and the header label fade out or in over the
    // seconds; delayed: the step that follows (after a fade-out the refill,
    // after a fade-in the input) is due when the fade ends.
    void FadeOutLabels(float seconds, bool delayed);
    void FadeInLabels(float seconds, bool delayed);
    // "No Input" set or cleared on the shown option labels.
    void DisableOptionInput();
    void EnableOptionInput();
    // The shown option labels, then the header label, each that resolves.
    std::vector<std::shared_ptr<CLabel>> FadedLabels();
    // The labels filled from the current state and faded in.
    void RefillLabels();
    void Schedule(EPendingStep step, float seconds);
    void RaiseEvent(const char* name);

    reference_ptr<CLabel> m_headerLabel;
    std::vector<reference_ptr<CLabel>> m_optionLabels;
    std::weak_ptr<CChat> m_currentChat;
    std::weak_ptr<CChatState> m_currentState;
    std::vector<std::weak_ptr<CChatOption>> m_shownOptions;
    float m_countdown = 0.0f;
    uint32_t m_pendingStep = kStepNone;
    // The panel fades out after an end: a chat started meanwhile opens it anew.
    bool m_closing = false;
};

void RegisterChatPanelClasses();
} // namespace Tarvo
