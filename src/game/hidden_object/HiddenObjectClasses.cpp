/*
 * Connects the hidden-object runs to the services that ask about them: the general service, the
 * hint search, the fast-forward player, the tutorial labels and the scene's input state.
 * RegisterHiddenObjectClasses registers the types and then installs these answers. They keep no
 * run of their own; those about the run being played look up the active inventory on each call, so
 * they stay right when runs change, and fall back to false, 0, null or doing nothing without one.
 * Only the game state holds something, the state installed before it, to which it passes questions
 * on.
 */
#include "game/hidden_object/HiddenObjectClasses.h"

#include "core/Kelm.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOLogic.h"
#include "game/hidden_object/HOSwitcher.h"
#include "game/hidden_object/HoMinigame.h"
#include "game/hidden_object/HOReliefMinigame.h"
#include "game/hidden_object/HOSurvey.h"
#include "game/hidden_object/HOFrog.h"
#include "game/services/HiddenObjectService.h"
#include "game/services/HintSources.h"
#include "game/services/InteractiveSceneService.h"
#include "game/services/TutorialLabels.h"
#include "objects/HintSearch.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
// A fast-forward step of a hidden-object hint: the named item (or the run's
// puzzle, which plays itself), else the next item of the named run (or of
// the run being played).
bool PlayHoHint(const SHintData& hint)
{
    // A run whose items are in plays its puzzle.
    if (const auto minigame = std::dynamic_pointer_cast<CHoMinigameBase>(hint.HoItem))
        return minigame->PlayFastForwardMoves();
    // A named item takes precedence over a named run. It is activated before it is picked, and the
    // answer comes from IsFound, so a pick that did not take effect reports false.
    if (const auto item = std::dynamic_pointer_cast<CHOItemBase>(hint.HoItem))
    {
        item->ActivateItem();
        item->PickItem();
        return item->IsFound();
    }
    // The cast gives null both when no run is named and when the named object is of another type.
    // Only the second case is handed to the interactive scenes; the first falls back to the run
    // being played.
    std::shared_ptr<CHOInstance> instance = std::dynamic_pointer_cast<CHOInstance>(hint.HoInstance);
    // An interactive search waiting in the current scene starts; its items
    // are then found by the pick and use steps.
    if (hint.HoInstance && !instance)
        return GetInteractiveSceneService().StartSearch(hint.HoInstance);
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    if (!instance && inventory)
        instance = inventory->GetCurrentHoInstance();
    if (!instance)
        return false;
    // Starting the run uses up the whole step, and its items are left to later steps. The state is
    // read again because StartHoGame returns nothing used here.
    if (!instance->IsRunning())
    {
        instance->StartHoGame();
        return instance->IsRunning();
    }
    // One item per step, the first not found in list order. With A found and B and C open, this
    // call picks B and the next one C. If B cannot be picked, the step returns false without
    // trying C.
    for (const std::shared_ptr<CHOItemBase>& item : instance->GetHoItems())
        if (!item->IsFound())
        {
            item->ActivateItem();
            item->PickItem();
            return item->IsFound();
        }
    // A running run with every item found has nothing to pick here; its puzzle is played only when
    // the hint names it as the item.
    return false;
}

// Forwards to the active inventory. The inventory is fetched anew in each method and held by a
// shared pointer for the length of the call, so it cannot vanish halfway through.
class CHiddenObjectAnswers final : public IHiddenObjectService
{
public:
    void CheckAutoStartAll() override { CHOInstance::CheckAutoStartAll(); }
    bool IsRunning() override { return CHOInventory::GetActiveInventory() != nullptr; }
    void CompleteInventoryEffects() override
    {
        if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
            inventory->CompleteInventoryEffects();
    }
    bool IsPlayedHoMinigameInstance(const std::shared_ptr<CHierarchyObject>& object) override
    {
        const auto minigame = std::dynamic_pointer_cast<CHoMinigameBase>(object);
        const std::shared_ptr<CHOInstance> instance = minigame ? minigame->GetHoInstance() : nullptr;
        // Counts as played once the number left differs from the number to find: with 12 to find,
        // 12 left gives false and 11 left gives true. An object that is no minigame, or a minigame
        // without a run, gives false.
        return instance && instance->GetItemsLeftToFind() != instance->GetItemsToFindCount();
    }
    bool HasActiveHoInventory() override { return CHOInventory::GetActiveInventory() != nullptr; }
    void OpenHoInventory(bool open) override
    {
        if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
        {
            if (open)
                inventory->OpenInventory();
            else
                inventory->CloseInventory();
        }
    }
    int GetItemsLeftToFind() override
    {
        const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
        const std::shared_ptr<CHOInstance> instance = inventory ? inventory->GetCurrentHoInstance() : nullptr;
        // 0 stands both for no current run and for a run with nothing left, so a caller that must
        // tell them apart has to ask GetCurrentHoRun as well.
        return instance ? instance->GetItemsLeftToFind() : 0;
    }
    // The position is written only when true is returned; otherwise the caller's value is left as
    // it was.
    bool PickRandomItemToFind(vec2& inventoryPosition) override
    {
        const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
        const std::shared_ptr<CHOItemBase> item = inventory ? inventory->PickRandomItemToFind() : nullptr;
        if (!item)
            return false;
        inventoryPosition = item->GetPositionInInventory();
        return true;
    }
    void SkipCurrentHoInstance() override
    {
        if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
            inventory->SkipHoInstance();
    }
    void SetShowVisualsOnHoItemFound(bool show) override
    {
        if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
            inventory->SetShowVisualsOnHoItemFound(show);
    }
    std::shared_ptr<IHoRun> GetCurrentHoRun() override
    {
        const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
        return inventory ? inventory->GetCurrentHoInstance() : nullptr;
    }
};

// What the hint search asks of the hidden-object runs.
class CHiddenObjectHintAnswers final : public IHintHiddenObjects
{
public:
    // The caller passes a plain hierarchy object, so the type is tested here and in the methods
    // below. An object of another type gets an empty or negative answer instead of an error.
    std::string GetHintTextOnSwitcher(CHierarchyObject& instance) override
    {
        const auto* const run = dynamic_cast<CHOInstance*>(&instance);
        return run ? run->GetHintTextOnSwitcher() : std::string();
    }
    std::shared_ptr<CHierarchyObject> GetPlayedInstance() override
    {
        const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
        return inventory ? inventory->GetCurrentHoInstance() : nullptr;
    }
    // Goes through all instances, not just the one in the active inventory, because a run waiting
    // for its scene has to be hinted at too. Results are appended, and what the list already holds
    // stays.
    void CollectActiveOrWaitingInstances(std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (const std::shared_ptr<CHOInstance>& instance : CHOInstance::GetAllInstances())
            if (instance->IsActiveOrAutoLaunched())
                out.push_back(instance);
        // An interactive search that waits for its scene to be entered is the
        // hint of that scene; once it runs, its pickups and slots answer.
        GetInteractiveSceneService().CollectWaitingSearches(out);
    }
    bool IsInstanceRunning(CHierarchyObject& instance) override
    {
        const auto* const run = dynamic_cast<CHOInstance*>(&instance);
        return run && run->IsRunning();
    }
    std::shared_ptr<CHierarchyObject> PickHintItem(CHierarchyObject& instance) override
    {
        auto* const run = dynamic_cast<CHOInstance*>(&instance);
        if (!run)
            return nullptr;
        // Items come before the puzzle: the linked minigame is offered only when the run yields no
        // item. Null means that this run has nothing to point at.
        if (std::shared_ptr<CHierarchyObject> item = run->GetRandomItemForHint(true))
            return item;
        // Every item found and the puzzle playing: the puzzle is what is left.
        if (run->IsLinkedMinigameActive())
            return run->GetLinkedMinigame();
        return nullptr;
    }
    // PickHintItem can also hand out a puzzle, so an object that is not an item answers with its
    // object name.
    std::string GetItemName(CHierarchyObject& item) override
    {
        auto* const hoItem = dynamic_cast<CHOItemBase*>(&item);
        return hoItem ? hoItem->GetItemName() : item.GetName();
    }
    bool IsHoSwitcher(CHierarchyObject& switcher) override { return dynamic_cast<CHOSwitcher*>(&switcher) != nullptr; }
    bool IsPuzzleHintItem(CHierarchyObject& item) override { return dynamic_cast<CHoMinigameBase*>(&item) != nullptr; }
    // True means that the effect was started. A puzzle that has no hint or is not shown gives
    // false and is left untouched.
    bool ShowPuzzleHint(CHierarchyObject& item) override
    {
        auto* const puzzle = dynamic_cast<CHoMinigameBase*>(&item);
        if (!puzzle || !puzzle->HasHint() || !puzzle->IsMinigameShown())
            return false;
        puzzle->ShowHintEffect();
        return true;
    }
};

// Wraps the answers installed before (the close-ups'): while the run of the
// active inventory plays its embedded minigame, the run holds the input and
// the scene refuses drag and pinch meanwhile.
class CHiddenObjectGameState final : public IScene2DGameState
{
public:
    // The state below may be null, which is why each question tests it first. It is owned here, so
    // it lives on after this object has taken its place as the installed one.
    explicit CHiddenObjectGameState(std::shared_ptr<IScene2DGameState> below) : m_below(std::move(below)) {}
    bool IsZoomShown() override { return m_below && m_below->IsZoomShown(); }
    bool IsHiddenObjectHoldingInput() override
    {
        const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
        const std::shared_ptr<CHOInstance> run = inventory ? inventory->GetCurrentHoInstance() : nullptr;
        // The only answer this class adds to. A running minigame settles it without asking below;
        // otherwise the state below may still hold the input for its own reasons.
        return (run && run->IsMinigameRunning()) || (m_below && m_below->IsHiddenObjectHoldingInput());
    }
    bool IsDiaryCatchingInput() override { return m_below && m_below->IsDiaryCatchingInput(); }
    bool DoesGrabPanScene() override { return m_below && m_below->DoesGrabPanScene(); }

private:
    std::shared_ptr<IScene2DGameState> m_below;
};
} // namespace

// Each link may be missing, and a null is carried down the chain to give -1. Comparisons with a
// level, such as the switcher's test for 3, are then simply false.
int CurrentProfileDifficulty()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IProfileManager> manager = kelm ? kelm->GetProfileManager() : nullptr;
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    return profile ? profile->GetDifficulty() : -1;
}

void AddHOEventField(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    // Read from the inside out: the trigger field is added to the type, flagged as a drop-down,
    // put in the events group and finally given the list of action classes. Each call works on the
    // field the one inside it returns.
    SetFieldListProvider(
        SetFieldGroup(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, name)), kFieldDropDown),
                      kEventsPrefix),
        &ListActionClasses);
}

void RegisterHiddenObjectClasses()
{
    RegisterHOItemClasses();
    RegisterHOInstanceClasses();
    RegisterHOInventoryClasses();
    RegisterHOLogicClasses();
    RegisterHOSwitcherClasses();
    RegisterHoMinigameClasses();
    RegisterHOReliefClasses();
    RegisterHOSurveyClasses();
    RegisterHOFrogClasses();
    SetHiddenObjectService(std::make_shared<CHiddenObjectAnswers>());
    // The labels a tutorial keeps usable: those of the items of the run being played.
    SetHiddenObjectLabelSource(
        [](std::vector<std::shared_ptr<CHierarchyObject>>& out)
        {
            // Looked up when the labels are asked for, not at registration, so the lambda captures
            // nothing and follows the run being played. Null items and items without a label are
            // skipped, and the labels are appended to the list.
            const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
            if (const std::shared_ptr<CHOInstance> instance = inventory ? inventory->GetCurrentHoInstance() : nullptr)
                for (const std::shared_ptr<CHOItemBase>& item : instance->GetHoItems())
                    if (std::shared_ptr<CWidget> label = item ? item->GetLabel() : nullptr)
                        out.push_back(std::move(label));
        });
    SetHoHintPlayer(&PlayHoHint);
    SetHintHiddenObjects(std::make_shared<CHiddenObjectHintAnswers>());
    // Whatever state is installed at this moment becomes the one below, so a state whose answers
    // should be kept has to be installed earlier. If the installed state is already this wrapper,
    // it stays: wrapping it again on a second registration would only lengthen the chain.
    std::shared_ptr<IScene2DGameState> below = GetInstalledScene2DGameState();
    if (!std::dynamic_pointer_cast<CHiddenObjectGameState>(below))
        SetScene2DGameState(std::make_shared<CHiddenObjectGameState>(std::move(below)));
}
} // namespace Tarvo
