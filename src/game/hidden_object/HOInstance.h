#pragma once
// CHOInstance: one hidden-object run of a scene. It names the subtree that
// holds its items ("HO Scene Root"), how many items it asks for, its rank
// among the runs of the same root ("Order Number"), and the actions of its
// start, resume, stop and finish. The inventory plays it; the instance keeps
// the counters and flags that outlive leaving the scene and saves (all of
// them reflected), decides when it may start, and fires the run's events.
//
// States: fresh ("First Time Started"), waiting ("LaunchOnEnter": started
// while its scene was not loaded, or left while running), running, won with
// its finished events waiting ("CallOnFinishedEvents", fired on leaving
// unless "Built in location"), finished (the count reached). A reset asked
// while running or while the finished events wait runs on the next leave.
//
// Every instance adds itself, weakly, to one process-wide registry that the
// automatic start walks once per frame (the HUD's update): in each scene root
// the unfinished instance first in "Order Number" starts by itself when its
// "Conditions" hold.
//
// A minigame hosted by the run lies under "Minigame target node": on the run's
// first start the project's "Minigame hierarchy" (a custom map) is asked once
// to load there; when it has loaded, its full minigame (found by the class
// name "CBaseMinigame", reached through IMinigame) waits paused, and the
// first hidden-object minigame in it becomes the run's "Ho Minigame" (unless
// one is set already). The run shows, starts, pauses, resumes and skips that
// one (HoMinigame.h). The run's finish destroys the loaded hierarchy and
// clears "Ho Minigame". A run without a "Minigame hierarchy" hosts instead the
// full minigame placed under its own "HO Scene Root" (GetSceneMinigame).
//
// Main thread only.
#include "game/services/HiddenObjectService.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CHOInventory;
class CHOItemBase;
class CHoMinigameBase;
class CProject_CustomMap;
class IHierarchy;
class IMinigame;

class CHOInstance : public CLogicObject, public IHoRun
{
    TARVO_DECLARE_CLASS(CHOInstance, CLogicObject)

public:
    static constexpr int kNotAssigned = 2147483647;

    CHOInstance();
    ~CHOInstance() override;

    // ---- The run
    void StartHoGame();
    bool IsReadyToStart();
    std::shared_ptr<CHOInventory> GetInventory();
    void PauseHoGame();
    void FinishHoGame();
    void FireFinishedEvents();
    void PerformActionsOnLeave();
    void ResetHoInstance();
    void CheckAutoStart();
    static void CheckAutoStartAll();
    // Resets every live instance of the hierarchy; true when there was one.
    static bool ResetHoInstancesOfHierarchy(const std::shared_ptr<IHierarchy>& hierarchy);
    // The live registered instances, in creation order.
    static std::vector<std::shared_ptr<CHOInstance>> GetAllInstances();
    void OnItemCollected();
    void LinkItems();
    void FindAllItems();
    // FindAllItems when the project's cheats are on.
    void CheatFindAllItems();

    // ---- Items
    // The items under the scene root (the hierarchy's root without one) that
    // this instance owns and accepts, in tree order.
    std::vector<std::shared_ptr<CHOItemBase>> GetHoItems();
    // A not-found item drawn at random; picked (PickRandomItem) or only named.
    std::shared_ptr<CHOItemBase> GetRandomItemForHint(bool onlyActive);
    std::shared_ptr<CHOItemBase> PickRandomItem();
    bool AcceptsItem(const std::shared_ptr<CHOItemBase>& item);
    void GetItemsToCollect(std::vector<std::weak_ptr<CHOItemBase>>& out);
    void SetItemsToCollect(const std::vector<std::shared_ptr<CHOItemBase>>& items);

    // ---- Minigame
    bool IsMinigameLoaded();
    std::shared_ptr<IMinigame> GetHoMinigame();
    // Without a "Minigame hierarchy": the full minigame placed in the run's
    // own scene, the first "CBaseMinigame" at or under "HO Scene Root"
    // (empty when there is none). The run launches and resumes it when it
    // starts, pauses it when it stops, and tells it when its items are all
    // found.
    std::shared_ptr<IMinigame> GetSceneMinigame();
    // The loaded hierarchy's minigame, else the scene's.
    std::shared_ptr<IMinigame> GetHostedMinigame() override;
    // The boards the run plays, which end with its win (IMinigame::
    // EndWithHoRun): the one it hosts; a run that hosts none plays the
    // hidden-object boards of its scene that no run hosts (a board placed
    // beside the run's scene root, which a button of the content brings
    // forward), and these end with the last such run of the scene that is
    // won.
    std::vector<std::shared_ptr<IMinigame>> GetPlayedBoards();
    // A "Minigame hierarchy" is set, or a minigame lies under the scene root.
    bool HostsOwnBoard();
    bool HasMinigame() override { return GetHostedMinigame() != nullptr; }
    // Active: launched, not paused, not won. Activating launches a minigame
    // that does not run yet and resumes it; deactivating pauses it.
    bool IsMinigameActive() override;
    void SetMinigameRunning(bool active) override;
    // The run of the loaded minigame, or of the linked one.
    bool IsMinigameRunning();
    void OnMinigameLoaded();
    std::shared_ptr<CHoMinigameBase> GetLinkedMinigame();
    bool HasLinkedMinigame() override { return GetLinkedMinigame() != nullptr; }
    bool IsLinkedMinigameActive() override;
    bool IsLinkedMinigameVisible() override;
    // False without a linked minigame.
    bool StartLinkedMinigame() override;
    // A linked minigame that has neither started nor finished: the run's
    // last item hands over to it.
    bool HandsOverToLinkedMinigame();
    // The minigame hierarchy asked for at the first start is still loading.
    bool IsMinigameLoading();
    // Every item is in while the minigame hierarchy loads: the run waits for
    // it, then hands over to its puzzle (or finishes when none came).
    bool IsAwaitingMinigame() const { return m_awaitingMinigame; }
    void EndMinigameWait();
    bool PauseLinkedMinigame() override;
    bool ResumeLinkedMinigame() override;
    bool IsMinigameLoadRequested() const { return m_minigameLoadRequested; }
    // The hint logic may point at the minigame: a loaded one runs and is of
    // the hidden-object kind, or the linked puzzle is active, shown and has
    // a hint. False while no minigame is loaded.
    bool HasMinigameHint();
    // The labels of the run's items stay usable while a tutorial blocks input
    // at the tutorial level of the input filter.
    void AddItemLabelsToInputFilter();

    // ---- Queries and counters
    bool IsFinished(bool countPending) const;
    // The run has ended: its items are in (IsFinished) and its last step, a
    // linked puzzle or a hosted board that finishes the run, is done. A run
    // left or saved while that step waits is not over: it starts again (and
    // becomes the inventory's current run) so that the step can end it.
    bool IsOver(bool countPending);
    // Every item is in and the run waits for its puzzle or board ("Last Step
    // Pending", saved); the run's finish clears it.
    void SetLastStepPending() { m_lastStepPending = true; }
    bool IsLastStepPending() const { return m_lastStepPending; }
    // No linked puzzle or hosted board is left to play: none, or finished.
    bool IsLastStepDone();
    int GetItemsLeftToFind() const;
    void AddPendingItem() { ++m_pendingItems; }
    bool IsActiveOrAutoLaunched() const { return m_running || m_launchOnEnter; }
    bool IsInCurrentContent();
    void SetHoCursor(bool on);
    bool IsRunning() const { return m_running; }
    bool IsResetPending() const { return m_resetPending; }
    int GetRequiredItemsCount() const { return m_requiredItems; }
    // "HO Scene Root": where the run's items are dealt from.
    void SetSceneRoot(const std::shared_ptr<CHierarchyObject>& root)
    {
        m_sceneRoot.SetGuid(root ? root->GetGUID() : KELM_GUID());
    }
    void SetRequiredItemsCount(int count) { m_requiredItems = count; }
    int GetItemsToFindCount() const { return m_realItemsToFind; }
    void SetItemsToFindCount(int count) { m_realItemsToFind = count; }
    int GetFoundItems() const { return m_foundItems; }
    int GetPendingItems() const { return m_pendingItems; }
    int GetOrderNumber() const { return m_orderNumber; }
    // The sort order of the runs: the first's "Order Number" is smaller.
    static bool CompareByOrderNumber(const std::shared_ptr<CHOInstance>& first,
                                     const std::shared_ptr<CHOInstance>& second)
    {
        return first->GetOrderNumber() < second->GetOrderNumber();
    }
    bool IsExtrasInstance() const { return m_extras; }
    bool IsBuiltInLocation() const { return m_builtInLocation; }
    bool IsMiniInstance() const { return m_mini; }
    bool IsFrogInstance() const { return m_frog; }
    bool GetShowHoItemEffectsOnCollect() const { return m_showEffectsOnCollect; }
    void SetShowHoItemEffectsOnCollect(bool show) { m_showEffectsOnCollect = show; }
    const std::string& GetFindingSound() const { return m_findingSound; }
    bool AreItemsAssigned() const { return m_itemsAssigned; }
    void MarkItemsAssigned() { m_itemsAssigned = true; }
    // "First Time Started" is clear: the run has been started before.
    bool WasStartedBefore() const { return !m_firstTimeStarted; }
    bool IsLaunchOnEnter() const { return m_launchOnEnter; }
    bool IsCallOnFinishedEvents() const { return m_callOnFinishedEvents; }
    const std::string& GetHintTextOnSwitcher() const { return m_hintTextOnSwitcher; }
    // "HO Scene Root" locked (empty when unset or gone).
    std::shared_ptr<CHierarchyObject> GetSceneRoot();

    // ---- Overrides
    bool IsActive() override { return m_running; }
    // The frame after the minigame hierarchy loaded, its minigame is finished.
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    // Links the run's items; a run that was won ends the boards it played
    // that a save still holds active (GetPlayedBoards, EndWithHoRun).
    void OnLoad() override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnZoomShowed() override;
    void OnZoomHidden() override;
    bool ApplyCreationDefaults() override;
    // "Hint text on switcher" is drawn with the black bar's font of the
    // content variant.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Besides the base's pairs, the hint text with the hint comments' font;
    // without that font an error names the instance.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    std::shared_ptr<CHierarchyObject> GetItemsRoot();
    // Both roots resolve to one object, or neither resolves.
    bool SharesSceneRootWith(CHOInstance& other);
    void RequestMinigameLoad();
    // "<hierarchy name>.<instance name>", the text of the progress reports.
    std::string ProgressText() const;
    // Each frame of a running run whose items are in: ends it when its last
    // step is done, and tells a restarted board that the items are in.
    void GoOnWithLastStep();

    reference_ptr<CHierarchyObject> m_sceneRoot;
    int m_requiredItems = 100;
    int m_orderNumber = 1;
    reference_ptr<CProject_CustomMap> m_minigameHierarchy;
    reference_ptr<CWidget> m_minigameTarget;
    reference_ptr<CHoMinigameBase> m_hoMinigame;
    bool m_mini = false;
    bool m_awaitingMinigame = false;
    bool m_frog = false;
    reference_ptr<CHOItemBase> m_requiredItem1;
    reference_ptr<CHOItemBase> m_requiredItem2;
    reference_ptr<CHOItemBase> m_requiredItem3;
    std::string m_hintTextOnSwitcher;
    bool m_extras = false;
    bool m_builtInLocation = false;
    std::string m_cursor;
    bool m_showEffectsOnCollect = true;
    std::string m_findingSound;
    bool m_launchOnEnter = false;
    int m_foundItems = 0;
    int m_realItemsToFind = kNotAssigned;
    bool m_callOnFinishedEvents = false;
    bool m_firstTimeStarted = true;
    bool m_itemsAssigned = false;
    bool m_lastStepPending = false;
    std::vector<reference_ptr<CHOItemBase>> m_itemsToCollect;

    bool m_running = false;
    bool m_resetPending = false;
    int m_pendingItems = 0;
    bool m_minigameLoadRequested = false;
    bool m_minigameFinishRequested = false;
    bool m_hostedToldComplete = false;
};

void RegisterHOInstanceClasses();
} // namespace Tarvo
