#pragma once
// The tutorials: widgets that teach the player one step.
//
// CTutorialObject shows itself (a fade-in over "Fade Time" from the alpha it
// stands at) at the first
// update outside the editor when it is not finished, not shown, no other
// tutorial is current and its "Activate Conditions" hold (all of them, or
// any with "All conditions must be true" clear); content may show or close
// it at any time (CHideTutorialAction). While it is current, input filter
// level 10 blocks every widget except its "Targets" (a target's click
// delegate stands for it), the tutorial and its children, the HUD's menu
// button, the skip button and, with "HO labels are targets", the labels of
// the running hidden-object scene. A click on the n-th target runs
// "OnClickTarget<n>" (n 1 to 8; later targets stay usable, run nothing).
// The skip button (a button: tutorials go off in the profile and this one
// closes as finished; a check box: the profile's switch only follows the
// box) keeps all its gestures. Closing disconnects the targets and fades
// out; at the fade's end level 10 is cleared and "OnHide" runs, then
// "OnCommit" (finished) or "OnRollBack" (it may show again). A tutorial that
// may not show (the game fast-forwards, or tutorials are off and it is not
// "Compulsory") finishes at once, silently. "Tutorial finished" is saved
// with the scene. Old content's fields "Target1" to "Target8" append to
// "Targets". A current tutorial that is destroyed, or goes without leaving
// its location, clears level 10: input is never left blocked.
//
// CGestureTutorialObject is completed by the gestures of "Gesture Names"
// (on a target, or anywhere when it has none); widgets may only expect
// those gestures while it is current, except "Excluded Objects".
// CLocationSwitcherTutorialObject runs "On Miss Tap" for every tap or
// gesture that concerns none of its targets.
//
// One tutorial is current at a time (HasCurrentTutorial); the project asks
// it before it opens its menu on the back key or lights the switchers.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CZoomingRectangle;
struct SEventCallInfo;

class CTutorialObject : public CWidget
{
    TARVO_DECLARE_CLASS(CTutorialObject, CWidget)

public:
    static constexpr int kFilterLevel = 10;
    static constexpr size_t kTargetEvents = 8;

    CTutorialObject();
    ~CTutorialObject() override;

    virtual void BeginTutorial();
    virtual void EndTutorial();
    virtual void ConnectEventsToTargets(const std::shared_ptr<CHierarchyObject>& target);
    virtual void ShowTutorial();
    virtual void CloseTutorial(bool finished);

    void TargetClicked(const SEventCallInfo& info);
    void SkipTutorial(const SEventCallInfo& info);
    void SetTutorialAsNotCompulsory() { m_compulsory = false; }
    // Connects, once, the skip button's "OnCheckboxToggled" (a check box) or
    // "OnClick" (any other widget) to the tutorial's "SkipTutorial"; nothing
    // without both.
    static void ConnectSkipButton(const std::shared_ptr<CWidget>& skip, const std::shared_ptr<CTutorialObject>& tutorial);

    bool CanShowTutorial() const;
    bool IsEnabledInProfile() const;
    void MarkFinished();
    bool IsTutorialFinished() const { return m_finished; }
    bool IsCompulsory() const { return m_compulsory; }
    static bool HasCurrentTutorial();
    static std::shared_ptr<CTutorialObject> GetCurrentTutorial();

    void Update(float timeStep) override;
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnFadeOutFinished() override;
    void Destroy() override;

protected:
    // The entry's widget, or its click delegate when it has one.
    static std::shared_ptr<CHierarchyObject> ClickSource(const std::shared_ptr<CWidget>& target);
    std::vector<reference_ptr<CWidget>>& Targets() { return m_targets; }
    bool InEditor() const;
    void AddListener(const std::set<int>& kinds);
    void RemoveListener();

private:
    void DisconnectEventsFromTargets();
    void ApplyZoomingRectangle(bool on);

    std::vector<reference_ptr<CWidget>> m_targets;
    bool m_finished = false;
    bool m_compulsory = false;
    reference_ptr<CWidget> m_skipButton;
    float m_fadeTime = 0.25f;
    bool m_allConditions = true;
    bool m_hoLabelsAreTargets = false;
    reference_ptr<CZoomingRectangle> m_zoomingRectangle;
    bool m_listening = false;
};

class CGestureTutorialObject : public CTutorialObject
{
    TARVO_DECLARE_CLASS(CGestureTutorialObject, CTutorialObject)

public:
    enum EPinchType : int
    {
        kPinchAny = 0,
        kPinchZoomIn = 1,
        kPinchZoomOut = 2,
    };

    CGestureTutorialObject();
    ~CGestureTutorialObject() override;

    void BeginTutorial() override;
    void EndTutorial() override;
    void ConnectEventsToTargets(const std::shared_ptr<CHierarchyObject>& target) override;
    void HandleGesture(const std::shared_ptr<CHierarchyObject>& object);
    bool IsDialogOpen() const;
    const std::vector<int>& GetGestureNames() const { return m_gestureNames; }

    // In an editor's hierarchy, this tutorial's "Pinch Type" is shown only
    // while its "Gesture Names" lists a pinch (a hide-from-editor request for
    // its own property); elsewhere nothing.
    void UpdatePinchTypeVisibility();

    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;

private:
    bool Names(int kind) const;

    std::vector<int> m_gestureNames{0};
    int m_pinchType = kPinchAny;
    std::vector<reference_ptr<CWidget>> m_excluded;
    bool m_blockIfDialog = false;
};

class CLocationSwitcherTutorialObject : public CTutorialObject
{
    TARVO_DECLARE_CLASS(CLocationSwitcherTutorialObject, CTutorialObject)

public:
    CLocationSwitcherTutorialObject();
    ~CLocationSwitcherTutorialObject() override;

    void BeginTutorial() override;
    void EndTutorial() override;
    bool IsTarget(const std::shared_ptr<CHierarchyObject>& object);

    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                   const SGestureInfo& gesture) override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
};

// Registers the tutorials, their action and conditions, and installs the
// tutorial's answers to the project (its back-key step, the current-tutorial query).
void RegisterTutorialClasses();
} // namespace Tarvo
