#pragma once
// CDiaryButton: the HUD button that opens and closes the diary and shows,
// through up to six scenarios, three states: open, highlighted (pointer
// over) and a notice of new content. Requests only set a wanted state;
// every 0.05 s the button takes the state its last scenario led to as shown
// and starts the next scenario needed, open first, then a queued
// content-changed scenario, then the highlight, then the notice. A state
// without its scenario is reached at once.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Button.h"

#include <deque>
#include <memory>

namespace Tarvo
{
class CDiary;
class CDiaryTab;
class CScenario;

class CDiaryButton : public CButton
{
    TARVO_DECLARE_CLASS(CDiaryButton, CButton)

public:
    static constexpr float kStepInterval = 0.05f;

    CDiaryButton();
    ~CDiaryButton() override;

    bool IsBusy() const override;
    using CButton::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

    virtual void NotifyNewContent(const std::shared_ptr<CDiaryTab>& tab);
    virtual void ClearNewContent() { m_newContentWanted = false; }
    virtual void OpenDiary();
    virtual void CloseDiary();
    virtual void EnableHighlight() { m_highlightWanted = true; }
    virtual void DisableHighlight() { m_highlightWanted = false; }
    virtual void DoToggleAction();
    virtual bool HasUnreadContent();
    virtual void SetDiary(const std::shared_ptr<CDiary>& diary) { m_diary = diary; }
    virtual void ApplyFinishedScenario();
    void AdvanceAnimation();

    // The cached diary, else the one diary of the button's scene (warned
    // when none or several).
    std::shared_ptr<CDiary> GetDiary();
    bool IsOpenCloseScenarioPlaying() const;
    bool IsInActiveState() const;

    bool IsOpenShown() const { return m_openShown; }
    bool IsHighlightShown() const { return m_highlightShown; }
    bool IsNewContentShown() const { return m_newContentShown; }
    bool IsNewContentWanted() const { return m_newContentWanted; }

private:
    // Starts the scenario unless the current one still plays.
    void PlayScenario(const std::shared_ptr<CScenario>& scenario);
    // One state change of a step: plays the scenario when set (true: the
    // step ends there), else sets the shown state at once.
    bool PlayOrSet(reference_ptr<CScenario>& scenario, bool& shown, bool value);
    bool IsScenarioPlaying() const;
    void AlignWithDiary();
    // Removes a shown notice, then a shown highlight; true when a scenario
    // started (the step ends there).
    bool DropNoticeAndHighlight();

    mutable reference_ptr<CScenario> m_openScenario;
    mutable reference_ptr<CScenario> m_closeScenario;
    reference_ptr<CScenario> m_highlightOnScenario;
    reference_ptr<CScenario> m_highlightOffScenario;
    reference_ptr<CScenario> m_noticeOnScenario;
    reference_ptr<CScenario> m_noticeOffScenario;
    bool m_blockClosing = false;

    bool m_openShown = false;
    bool m_openWanted = false;
    bool m_highlightShown = false;
    bool m_highlightWanted = false;
    bool m_newContentShown = false;
    bool m_newContentWanted = false;
    double m_stepTimer = 0.0;
    std::weak_ptr<CDiary> m_diary;
    std::deque<std::weak_ptr<CScenario>> m_queue;
    std::weak_ptr<CScenario> m_current;
};
} // namespace Tarvo
