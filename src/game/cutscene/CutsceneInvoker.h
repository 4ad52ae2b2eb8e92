#pragma once
// CCutsceneInvoker: a widget that plays a cutscene, the steps listed as
// CInvokeCutsceneAction objects in its "Scenarios" group. While it runs it
// covers the screen under the HUD's "Cutscene parent" (when that lies in the
// invoker's own scene), takes the input (the CUTSCENE input filter lets only
// the invoker and the skip button through), shows the HUD's black bars and a
// skip button. A step advances when its panel or scenario ends ("Step
// Forward On Scenario End"), on a left or touch click ("Step Forward On
// Click"), or at once on a skip. At the end "OnFinished" fires and an auto
// save is requested (unless "Skip Auto Save"). With black bars the stop
// (DoStop) waits for the end of the bars' hide scenario; without that
// scenario it runs at once.
//
// CCutsceneInvokerLooped: steps whose scenario loops repeat until a click.
//
// Main thread only.
#include "game/cutscene/CutsceneElement.h"
#include "game/cutscene/InvokeCutsceneAction.h"
#include "objects/CutscenePlayer.h"
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CZoomingRectangle;

class CCutsceneInvoker : public CWidget, public ICutscenePlayer
{
    TARVO_DECLARE_CLASS(CCutsceneInvoker, CWidget)

public:
    CCutsceneInvoker();
    ~CCutsceneInvoker() override;

    virtual bool IsRunning() const { return m_running; }
    virtual void StartCutscene();
    // The remaining steps run to their ends at once ("SkipCutscene").
    virtual void SkipCutscene();
    virtual void FinishCutscene();
    // Back to the original parent, hidden, "OnFinished", the input filter
    // cleared, an auto save requested ("DoStop").
    virtual void DoStop();

    // The end of the current step's panel or scenario ("ScenarioFinished").
    void ScenarioFinished();
    // The current step is skipped when it plays; the next one starts, or the
    // cutscene finishes after the last.
    void StepForward();
    void StartCurrentStep();
    // The skip button: "Custom skip button", else the HUD's; shown and wired
    // to SkipCutscene when show and "Show skip" are set, else hidden with
    // every connection of its "OnClick" removed.
    void ShowSkipButton(bool show);
    std::shared_ptr<CWidget> GetSkipButton();
    // The CUTSCENE input filter level: emptied; with grab, every widget is
    // refused but the invoker and the skip button.
    void SetCutsceneInputFilter(bool grab);

    // The step of the index; empty past the element list, for an action that
    // is gone or one with neither panel nor scenario.
    std::shared_ptr<CCutsceneElement> GetElement(size_t index) const;
    std::shared_ptr<CCutsceneElement> GetCurrentElement() const { return GetElement(m_currentStep); }
    size_t GetElementCount() const { return m_elements.size(); }
    uint32_t GetCurrentStep() const { return m_currentStep; }
    uint32_t GetStepsCount() const { return m_stepsCount; }
    bool IsAlreadyPlayed() const { return m_alreadyPlayed; }

    // ---- ICutscenePlayer
    bool IsCutsceneRunning() const override { return IsRunning(); }
    bool IsCutsceneSkipAllowed() const override { return m_showSkip && m_stepForwardOnClick; }
    void SkipRunningCutscene() override { SkipCutscene(); }

    // ---- Overrides
    bool IsBusy() const override;
    using CWidget::IsBusy;
    void FastForward() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Click(int kind, const vec2& position) override;
    void ApplyDrawOrder(bool changed) override;

protected:
    // Size and place of the full screen, and the element list.
    void Setup();
    // The scene leaves the cutscene's zoom rectangle (when there is one).
    void LeaveZoomRectangle();

    bool m_stepForwardOnClick = true;
    bool m_running = false;
    uint32_t m_currentStep = 0;
    std::vector<std::weak_ptr<CInvokeCutsceneAction>> m_elements;

private:
    uint32_t m_stepsCount = 1;
    bool m_stepForwardOnScenarioEnd = true;
    bool m_showBlackbars = true;
    bool m_showSkip = true;
    reference_ptr<CWidget> m_customSkipButton;
    bool m_skipAutoSave = false;
    bool m_alreadyPlayed = false;
    reference_ptr<IHierarchyObject> m_originalParent;
    reference_ptr<CZoomingRectangle> m_zoomRectangle;
    bool m_performUnzoom = true;
    // DoStop waits for the end of the HUD's bars hide scenario.
    bool m_stopPending = false;
};

class CCutsceneInvokerLooped : public CCutsceneInvoker
{
    TARVO_DECLARE_CLASS(CCutsceneInvokerLooped, CCutsceneInvoker)

public:
    CCutsceneInvokerLooped();
    ~CCutsceneInvokerLooped() override;

    // Every step stops looping, then the remaining steps run to their ends.
    void SkipCutscene() override;
    // A left or touch click releases a looping step: it stops looping and,
    // with "Step Forward On Click", the cutscene moves on; when the step
    // reached loops, it is released and passed too.
    void Click(int kind, const vec2& position) override;
};

// Registers the cutscene classes: the invokers and the action.
void RegisterCutsceneInvokerClasses();
} // namespace Tarvo
