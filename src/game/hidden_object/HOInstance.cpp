/*
 * Runs one hidden-object game of a scene, from its start through pauses and saves to the win and
 * its closing events. StartHoGame hands the run to the inventory, finds come back through
 * OnItemCollected, and a minigame, either loaded into a target node or standing in the scene, may
 * form the last step before FinishHoGame. Entering and leaving the location or zoom start and
 * pause the run, with m_launchOnEnter carrying a start over to the next entry. A process-wide list
 * of weak pointers lets instances find each other, so that those sharing a scene root start one
 * after another by order number.
 */
#include "game/hidden_object/HOInstance.h"

#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOItemFindLogic.h"
#include "game/services/CommentService.h"
#include "game/services/HUDService.h"
#include "game/services/MinigameService.h"
#include "game/hidden_object/HoMinigame.h"
#include "project/ProjectNodes.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int kHoCursorLayer = 1;
constexpr const char* kConditions = "Conditions";

// A function-local static is built on first use, so the list is ready whenever the first instance
// is created. The entries are weak: being listed does not keep an instance alive.
std::vector<std::weak_ptr<CHOInstance>>& InstanceRegistry()
{
    static std::vector<std::weak_ptr<CHOInstance>> registry;
    return registry;
}

std::shared_ptr<CProject> ProjectOf(const CHierarchyObject& object)
{
    return std::dynamic_pointer_cast<CProject>(object.GetProject());
}

// The first object of the class under the node (the node itself first).
std::shared_ptr<IHierarchyObject> FirstOfClass(CHierarchyObject& node, const char* className)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    if (!type)
        return nullptr;
    // An unknown class name and an empty search both end in null, so callers need a single test.
    const std::shared_ptr<IHierarchyObjectCollection> found = node.FindObjectsOfType(type);
    return found && found->GetCount() > 0 ? found->GetObject(0) : nullptr;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHOInstance, 0)

bool CHOInstance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOInstance;
    type->AddField(CreateClassField("", "HO Scene Root", &C::m_sceneRoot));
    SetFieldDescription(type->AddField(CreateClassField("", "HO Required Items count", &C::m_requiredItems)),
                        "Required HO items count in HO instance");
    SetFieldDescription(type->AddField(CreateClassField("", "Order Number", &C::m_orderNumber)),
                        "The sequence of HO instances will be sorted by this property and activated in ascending "
                        "order.");
    type->AddField(CreateClassField("", "Minigame hierarchy", &C::m_minigameHierarchy));
    type->AddField(CreateClassField("", "Minigame target node", &C::m_minigameTarget));
    // Filled in by OnMinigameLoaded with the GUID of the puzzle it finds, and emptied by
    // FinishHoGame before that puzzle is destroyed.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ho Minigame", &C::m_hoMinigame)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Mini HO Instance", &C::m_mini));
    type->AddField(CreateClassField("", "FROG Instance", &C::m_frog));
    type->AddField(CreateClassField("", "Required item 1", &C::m_requiredItem1));
    type->AddField(CreateClassField("", "Required item 2", &C::m_requiredItem2));
    type->AddField(CreateClassField("", "Required item 3", &C::m_requiredItem3));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text on switcher", &C::m_hintTextOnSwitcher)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Extras Instance", &C::m_extras));
    type->AddField(CreateClassField("", "Built in location", &C::m_builtInLocation));
    type->AddField(CreateClassField("", "Ho game cursor", &C::m_cursor));
    type->AddField(CreateClassField("", "Show Ho Item effects on collect", &C::m_showEffectsOnCollect));
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "HO Finding Sound", &C::m_findingSound)), kFieldFileName),
        "Overwrites standard mechanics sound of gathering HO items");
    ApplyFieldFlags(type->AddField(CreateClassField("Launch on enter location", "LaunchOnEnter", &C::m_launchOnEnter)),
                    kFieldReadOnly);
    // Scenes and saves written while the flag was stored without its prefix
    // hold it under the plain key: read into the same flag, never shown and
    // never written to XML. (The binary forms, scenes and saves, only read a
    // field they also write: there it is written beside the flag.)
    ApplyFieldFlags(type->AddField(CreateClassField("", "LaunchOnEnter", &C::m_launchOnEnter)),
                    kFieldReadOnly | kFieldHidden | kFieldNotSavedXml);
    ApplyFieldFlags(type->AddField(CreateClassField("", "FoundItems", &C::m_foundItems)), kFieldReadOnly);
    // Finds on their way to the list: a save taken while one flies keeps it
    // counted, and its flight, kept with the save, lands it after the load.
    ApplyFieldFlags(type->AddField(CreateClassField("", "PendingItems", &C::m_pendingItems)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "RealHoItemsToFound", &C::m_realItemsToFind)), kFieldReadOnly);
    // Keeps the closing events owed across a save: a run won but not yet left still fires them
    // when the player leaves after loading.
    ApplyFieldFlags(type->AddField(CreateClassField("", "CallOnFinishedEvents", &C::m_callOnFinishedEvents)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Time Started", &C::m_firstTimeStarted)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "ItemsAssigned", &C::m_itemsAssigned)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Last Step Pending", &C::m_lastStepPending)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "ItemsToCollect", &C::m_itemsToCollect)),
                    kFieldReadOnly);
    for (const char* event : {"OnStarted", "OnHOStart", "OnHOResume", "OnHOStop", "OnFinished"})
        AddHOEventField(type, event);
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kConditions)), kFieldDropDown),
                         &ListConditionClasses);
    type->AddFunction(CreateFunctionDef("StartHoGame", &C::StartHoGame, 0));
    type->AddFunction(CreateFunctionDef("OnMinigameLoaded", &C::OnMinigameLoaded, 0));
    for (const char* trigger :
         {"OnMinigameLoaded", "On HO Instance Started", "On HO Instance Finished", "On HO Instance Paused", "OnWin"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}

CHOInstance::CHOInstance() = default;
CHOInstance::~CHOInstance() = default;

// Returns strong pointers in a list of its own, so the instances stay alive for the caller's loop
// even if the registry changes meanwhile. Instances not yet initialized are left out; registry
// order, which is creation order, is kept.
std::vector<std::shared_ptr<CHOInstance>> CHOInstance::GetAllInstances()
{
    std::vector<std::shared_ptr<CHOInstance>> live;
    for (const std::weak_ptr<CHOInstance>& entry : InstanceRegistry())
        if (std::shared_ptr<CHOInstance> instance = entry.lock())
            if (instance->IsInitialized())
                live.push_back(std::move(instance));
    return live;
}

bool CHOInstance::ApplyCreationDefaults()
{
    const bool applied = CLogicObject::ApplyCreationDefaults();
    // Compares the exact class name, so a class derived from this one does not receive the
    // setting.
    if (GetClassTypeInfo()->GetName() == "CHOInstance")
        SetNoInput(true);
    return applied;
}

void CHOInstance::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    // Registry entries are weak; a gone instance's entry is pruned here.
    auto& registry = InstanceRegistry();
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [](const std::weak_ptr<CHOInstance>& entry) { return entry.expired(); }),
                   registry.end());
    // Appending keeps the registry in creation order, on which CheckAutoStart relies to settle
    // equal order numbers.
    if (const auto self = std::dynamic_pointer_cast<CHOInstance>(GetSelf()))
        registry.push_back(self);
}

void CHOInstance::OnLoad()
{
    CLogicObject::OnLoad();
    if (m_sceneRoot.IsNull())
        TARVO_LOG_ERROR(1, "HO Scene Root not set in HO instance: %s", GetFullName().c_str());
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Has to come first: GetHoItems returns just the items whose owner is this instance, and the
    // owner is set here.
    LinkItems();
    // A save written before a run's win ended its boards may hold a board
    // left active after the win: it ends as the win ends it, before the scene
    // is entered, so that no entry starts it again. (The scene's objects are
    // all read by now; a board that has ended is left as it is.)
    if (!m_firstTimeStarted && IsOver(false))
        for (const std::shared_ptr<IMinigame>& board : GetPlayedBoards())
            board->EndWithHoRun();
}

bool CHOInstance::IsInCurrentContent()
{
    // Content type 2 is matched with instances flagged as extras, other types with the rest.
    // Without a project the type counts as not extras, so a plain instance belongs to the content
    // and an extras one does not.
    const std::shared_ptr<CProject> project = ProjectOf(*this);
    const bool extrasContent = project && project->GetCurrentContentType() == 2;
    return m_extras == extrasContent;
}

// Makes this instance the owner of its direct children and of the three required items, which may
// lie elsewhere. Outside the current content the owners are left untouched, so an extras run and a
// plain one do not claim the same items.
void CHOInstance::LinkItems()
{
    if (!IsInCurrentContent())
        return;
    const auto self = std::dynamic_pointer_cast<CHOInstance>(GetSelf());
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (const auto item = std::dynamic_pointer_cast<CHOItemBase>(child))
            item->SetInstanceOwner(self);
    for (reference_ptr<CHOItemBase>* required : {&m_requiredItem1, &m_requiredItem2, &m_requiredItem3})
        if (const std::shared_ptr<CHOItemBase> item = required->lock())
            item->SetInstanceOwner(self);
}

std::shared_ptr<CHierarchyObject> CHOInstance::GetSceneRoot()
{
    return m_sceneRoot.lock();
}

// Without a scene root the search for items covers the whole hierarchy; the owner test in
// GetHoItems then keeps items of other instances out.
std::shared_ptr<CHierarchyObject> CHOInstance::GetItemsRoot()
{
    if (std::shared_ptr<CHierarchyObject> root = m_sceneRoot.lock())
        return root;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
}

bool CHOInstance::AcceptsItem(const std::shared_ptr<CHOItemBase>& item)
{
    // Both flags have to agree, not just one: a mini run that is not a frog run takes items in a
    // zoom that are not pieces, and a full-screen frog run takes pieces outside a zoom.
    return item && item->IsInZoom() == m_mini && item->IsFrogItem() == m_frog;
}

// Searches the tree afresh on each call, so the result reflects objects added or removed since.
// Loops should hold on to the list and not call this for each step. Empty when the root or the
// item class is missing.
std::vector<std::shared_ptr<CHOItemBase>> CHOInstance::GetHoItems()
{
    std::vector<std::shared_ptr<CHOItemBase>> items;
    const std::shared_ptr<CHierarchyObject> root = GetItemsRoot();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CHOItemBase");
    const std::shared_ptr<IHierarchyObjectCollection> found = root && type ? root->FindObjectsOfType(type) : nullptr;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto item = std::dynamic_pointer_cast<CHOItemBase>(found->GetObject(i)))
            if (item->GetInstanceOwner().get() == this && AcceptsItem(item))
                items.push_back(std::move(item));
    return items;
}

std::shared_ptr<CHOItemBase> CHOInstance::GetRandomItemForHint(bool onlyActive)
{
    std::vector<std::shared_ptr<CHOItemBase>> items = GetHoItems();
    // Found items are dropped in both modes; items not active yet are dropped only when the caller
    // asks for active ones.
    std::erase_if(items, [onlyActive](const std::shared_ptr<CHOItemBase>& item)
                  { return item->IsFound() || (onlyActive && !item->IsItemActive()); });
    if (items.empty())
        return nullptr;
    // Scales a fraction to an index: with 5 items, 0.5 gives 2.5 and so index 2. A fraction of 1
    // would give 5, one past the end, which the minimum on the next line turns into 4.
    const auto index = static_cast<size_t>(static_cast<float>(items.size()) * CHOItemFindLogic::DrawFraction());
    return items[std::min(index, items.size() - 1)];
}

std::shared_ptr<CHOItemBase> CHOInstance::PickRandomItem()
{
    // Passing false lets an item that is not active yet be picked too. Null is returned once
    // nothing is left to find.
    std::shared_ptr<CHOItemBase> item = GetRandomItemForHint(false);
    if (item)
        item->PickItem();
    return item;
}

void CHOInstance::GetItemsToCollect(std::vector<std::weak_ptr<CHOItemBase>>& out)
{
    out.clear();
    // A reference that no longer resolves comes out as an empty pointer and keeps its place, so
    // the output has as many entries as the stored list and callers have to test each lock.
    for (reference_ptr<CHOItemBase>& entry : m_itemsToCollect)
        out.push_back(entry.lock());
}

void CHOInstance::SetItemsToCollect(const std::vector<std::shared_ptr<CHOItemBase>>& items)
{
    m_itemsToCollect.clear();
    // Items are stored by GUID, which is how the list survives a save. A null item is stored with
    // a default GUID, so the positions of the others do not shift.
    for (const std::shared_ptr<CHOItemBase>& item : items)
        m_itemsToCollect.emplace_back(item ? item->GetGUID() : KELM_GUID());
}

int CHOInstance::GetItemsLeftToFind() const
{
    // Counted in 64 bits and brought within the int range: stored counts at
    // the ends of the range overflowed the difference.
    const long long left = static_cast<long long>(m_realItemsToFind) - m_pendingItems - m_foundItems;
    return int(std::clamp<long long>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool CHOInstance::IsFinished(bool countPending) const
{
    // With 10 items required, 8 landed and 2 in flight, the run is finished when pending finds
    // count and not finished when they do not. A requirement of zero is met at once.
    const long long found = static_cast<long long>(m_foundItems) + (countPending ? m_pendingItems : 0);
    return found >= m_realItemsToFind;
}

// Stronger than IsFinished: having all the items is not enough while a last step, a puzzle still
// loading or a linked puzzle not yet won stands between them and the win.
bool CHOInstance::IsOver(bool countPending)
{
    if (!IsFinished(countPending))
        return false;
    if (m_lastStepPending || m_awaitingMinigame)
        return false;
    // A save written before the run noted its last step: a linked puzzle that
    // is still there and not finished is that step.
    const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock();
    return !linked || linked->IsMinigameFinished();
}

void CHOInstance::SetHoCursor(bool on)
{
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(kHoCursorLayer, on ? m_cursor : std::string());
}

std::shared_ptr<CHOInventory> CHOInstance::GetInventory()
{
    // Looked up on each call and not cached, so callers have to allow for null and keep the
    // pointer if they need it more than once.
    return CHOInventory::FindInventory(m_mini, m_frog, GetHierarchy());
}

// Tells whether a start can succeed now. False does not end the matter: StartHoGame then books the
// start for the next entry.
bool CHOInstance::IsReadyToStart()
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return false;
    if (m_mini)
        return IsInActiveZoom();
    // A full-screen run plays in its scene only while the player is there, and
    // not while the finish of the scene's last run leads the player back:
    // otherwise the automatic start would start the scene's next run unseen,
    // as the player is taken out of it.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && inventory->GetHierarchy() == hierarchy && hierarchy->IsInLocation() &&
           !inventory->IsLeadingBack();
}

void CHOInstance::StartHoGame()
{
    // Finds in flight count here: when the last item is still on its way, starting the run again
    // would begin a game with nothing left to find.
    if (m_running || IsOver(true))
        return;
    if (!IsReadyToStart())
    {
        TARVO_LOG_INFO(1, "Ho Instance ready to start: %s", GetFullName().c_str());
        m_launchOnEnter = true;
        return;
    }
    TARVO_LOG_INFO(1, "Starting Ho Instance: %s", GetFullName().c_str());
    const auto self = std::dynamic_pointer_cast<CHOInstance>(GetSelf());
    // Not tested for null, because IsReadyToStart has just returned true and does so only when the
    // same lookup gave an inventory.
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!self || !inventory->StartHoGame(self))
    {
        TARVO_LOG_ERROR(1, "Failed to start Ho instance: %s", GetFullName().c_str());
        m_launchOnEnter = true;
        return;
    }
    // The flag is a saved field, so a run started before a save comes back through the resume
    // branch: its start events do not fire again and the progress reporter is not told twice.
    // ResetHoInstance sets it again for a new game.
    if (m_firstTimeStarted)
    {
        FireTrigger("On HO Instance Started");
        FireActionsOfProperty("OnHOStart");
        m_firstTimeStarted = false;
        if (const std::shared_ptr<IProgressReporter> reporter = CurrentProgressReporter())
            reporter->OnHoStarted(ProgressText());
        RequestMinigameLoad();
    }
    else
    {
        FireActionsOfProperty("OnHOResume");
        FireActionsOfProperty("OnStarted");
    }
    // Set after the start events have fired. PauseHoGame and GoOnWithLastStep do nothing until
    // this is true.
    m_running = true;
    SetHoCursor(true);
    // A minigame of the scene is launched on the run's start and brought in
    // front; one that runs already but waits paused is only resumed.
    if (const std::shared_ptr<IMinigame> minigame = GetSceneMinigame())
    {
        if (!minigame->IsMinigameActive())
        {
            minigame->LaunchGame();
            minigame->SetPaused(false);
        }
        else if (minigame->IsMinigameBusy())
            minigame->SetPaused(false);
    }
    // A launched or resumed board may not know yet that the items are in, so GoOnWithLastStep is
    // allowed to tell it again.
    m_hostedToldComplete = false;
}

// Called on each update to keep a won item hunt from stalling, typically after a load, when the
// event that would have ended the last step is already past. It acts only if the inventory is
// playing this very instance, since FinishHoInstance ends the inventory's current one.
void CHOInstance::GoOnWithLastStep()
{
    if (!m_running || !m_lastStepPending || !IsFinished(false))
        return;
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory || inventory->GetCurrentHoInstance().get() != this)
        return;
    // The last step ended meanwhile (a board's win cut short by a save):
    // nothing else will end the run.
    if (IsLastStepDone())
    {
        inventory->FinishHoInstance(true);
        return;
    }
    // A board started again after a save has not heard that the items are in.
    const std::shared_ptr<IMinigame> hosted = GetHostedMinigame();
    if (!m_hostedToldComplete && hosted && hosted->IsMinigameActive() && !hosted->IsMinigameBusy())
    {
        // Set before the call, so the board is told once and not on each following update, even if
        // the call leads back here.
        m_hostedToldComplete = true;
        hosted->OnHoItemsFound();
    }
}

// Three things can hold the run open: a puzzle still loading, a linked puzzle not finished, and a
// hosted board that is active or busy. GoOnWithLastStep ends the run once none of them does.
bool CHOInstance::IsLastStepDone()
{
    if (m_awaitingMinigame)
        return false;
    if (const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock(); linked && !linked->IsMinigameFinished())
        return false;
    // A board's win plays out before the run ends.
    const std::shared_ptr<IMinigame> hosted = GetHostedMinigame();
    return !hosted || (!hosted->IsMinigameActive() && !hosted->IsMinigameBusy());
}

void CHOInstance::RequestMinigameLoad()
{
    const std::shared_ptr<CProject_CustomMap> map = m_minigameHierarchy.lock();
    const std::shared_ptr<CWidget> target = m_minigameTarget.lock();
    // At most one request is made: the flag covers the time while the map loads, and the test for
    // loaded content covers the time after.
    if (!map || m_minigameLoadRequested || IsMinigameLoaded())
        return;
    if (!target)
    {
        TARVO_LOG_WARNING(1, "%s: \"Minigame hierarchy\" is set but \"Minigame target node\" is not; nothing loads",
                          GetFullName().c_str());
        return;
    }
    // Connected before the load is asked for, so a map that finishes at once is still heard.
    // OnMinigameLoaded removes the connection again.
    map->ConnectUniqueTriggerTo("OnLoad", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()), "OnMinigameLoaded");
    m_minigameLoadRequested = true;
    if (!map->LoadInto(target, target->GetHierarchy()))
        TARVO_LOG_ERROR(1, "%s: the minigame hierarchy %s could not be asked to load", GetFullName().c_str(),
                        map->GetFullName().c_str());
}

void CHOInstance::OnMinigameLoaded()
{
    // Leaves FinishGame to the next Update, so the board is not ended from inside the map's own
    // load notification.
    m_minigameFinishRequested = true;
    if (const std::shared_ptr<CProject_CustomMap> map = m_minigameHierarchy.lock())
        map->DisconnectTriggerFrom("OnLoad", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                                   "OnMinigameLoaded");
    if (IsMinigameLoaded())
    {
        if (const std::shared_ptr<IMinigame> minigame = GetHoMinigame())
            minigame->SetPaused(true);
        const std::shared_ptr<CWidget> target = m_minigameTarget.lock();
        // An existing link wins over the search, so a puzzle restored from a save or linked
        // earlier is not prepared a second time.
        if (!m_hoMinigame.lock() && target)
            if (const auto linked = std::dynamic_pointer_cast<CHoMinigameBase>(FirstOfClass(*target, "CHoMinigameBase")))
            {
                linked->PrepareHoMinigame(std::dynamic_pointer_cast<CHOInstance>(GetSelf()));
                m_hoMinigame.SetGuid(linked->GetGUID());
            }
    }
    FireTrigger("OnMinigameLoaded");
    // Comes last because it asks for the linked puzzle: called before the link is made, it would
    // find none and finish the run without the puzzle.
    EndMinigameWait();
}

void CHOInstance::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    // A load that ended without its puzzle lets the waiting run finish.
    if (m_awaitingMinigame && !IsMinigameLoading())
        EndMinigameWait();
    // Runs after the wait has been ended above, as IsLastStepDone reports false for as long as
    // m_awaitingMinigame is set.
    GoOnWithLastStep();
    if (!m_minigameFinishRequested)
        return;
    // Cleared before the call, so the request is served once even if finishing leads back into
    // this object.
    m_minigameFinishRequested = false;
    if (const std::shared_ptr<IMinigame> minigame = GetHoMinigame())
        minigame->FinishGame();
}

std::shared_ptr<CHoMinigameBase> CHOInstance::GetLinkedMinigame()
{
    return m_hoMinigame.lock();
}

bool CHOInstance::IsLinkedMinigameActive()
{
    const std::shared_ptr<CHoMinigameBase> minigame = m_hoMinigame.lock();
    return minigame && minigame->IsMinigameActive();
}

bool CHOInstance::IsLinkedMinigameVisible()
{
    const std::shared_ptr<CHoMinigameBase> minigame = m_hoMinigame.lock();
    return minigame && minigame->IsMinigameShown();
}

// The three methods for the linked puzzle return false when there is none, so a caller can tell
// that nothing happened. The background is shown before the puzzle starts or resumes and hidden
// after it pauses, so the puzzle does not run without it.
bool CHOInstance::StartLinkedMinigame()
{
    const std::shared_ptr<CHoMinigameBase> minigame = m_hoMinigame.lock();
    if (!minigame)
        return false;
    minigame->ShowBackground();
    minigame->StartMinigame();
    return true;
}

bool CHOInstance::PauseLinkedMinigame()
{
    const std::shared_ptr<CHoMinigameBase> minigame = m_hoMinigame.lock();
    if (!minigame)
        return false;
    minigame->PauseMinigame();
    minigame->HideBackground();
    return true;
}

bool CHOInstance::ResumeLinkedMinigame()
{
    const std::shared_ptr<CHoMinigameBase> minigame = m_hoMinigame.lock();
    if (!minigame)
        return false;
    minigame->ShowBackground();
    minigame->ResumeMinigame();
    return true;
}

// Asks the linked puzzle first and the loaded board second; either one running is enough. A board
// standing in the scene does not count here, because nothing has been loaded then.
bool CHOInstance::IsMinigameRunning()
{
    if (!IsMinigameLoaded())
        return false;
    if (const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock();
        linked && linked->IsMinigameActive() && !linked->IsMinigamePaused())
        return true;
    const std::shared_ptr<IMinigame> minigame = GetHoMinigame();
    return minigame && minigame->IsMinigameActive() && !minigame->IsMinigameBusy();
}

void CHOInstance::PauseHoGame()
{
    if (!m_running)
        return;
    if (const std::shared_ptr<CHOInventory> inventory = GetInventory())
        if (inventory->GetCurrentHoInstance().get() == this)
            inventory->LeaveHoInstance();
    if (const std::shared_ptr<IMinigame> minigame = GetSceneMinigame())
        minigame->SetPaused(true);
    FireTrigger("On HO Instance Paused");
    FireActionsOfProperty("OnHOStop");
    m_running = false;
    SetHoCursor(false);
}

void CHOInstance::FinishHoGame()
{
    m_lastStepPending = false;
    // A run built into its location fires its closing events at the end of this method. For the
    // others the flag holds them back until PerformActionsOnLeave, when the player leaves the
    // scene or zoom.
    m_callOnFinishedEvents = !m_builtInLocation;
    m_running = false;
    // Won with the run, its boards start no more: not at a later entry into
    // the scene, not by their buttons, not beside the scene's next run.
    for (const std::shared_ptr<IMinigame>& board : GetPlayedBoards())
        board->EndWithHoRun();
    FireTrigger("OnWin");
    if (IsMinigameLoaded())
        if (const std::shared_ptr<CWidget> target = m_minigameTarget.lock())
            if (const std::shared_ptr<IHierarchy> hierarchy = target->GetHierarchy())
            {
                // The linked puzzle goes with the loaded hierarchy, and the
                // run stops naming it: a puzzle that won ends the run from
                // inside its own update, and the records of its win keep the
                // destroyed object for the rest of the frame, where the run's
                // own checks would still find it.
                m_hoMinigame.Reset();
                // A copy of the child list, so that destroying children cannot disturb the loop,
                // whatever it does to the target's own list.
                const std::vector<std::shared_ptr<CHierarchyObject>> children = target->GetChildren();
                for (const std::shared_ptr<CHierarchyObject>& child : children)
                    hierarchy->DestroyObject(child->GetGUID());
            }
    if (m_builtInLocation)
        FireFinishedEvents();
    SetHoCursor(false);
}

// Joins hierarchy and instance name with a dot: Attic and Run1 give Attic.Run1. Without a
// hierarchy the text starts with the dot.
std::string CHOInstance::ProgressText() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return (hierarchy ? hierarchy->GetName() : std::string()) + "." + GetName();
}

void CHOInstance::FireFinishedEvents()
{
    FireTrigger("On HO Instance Finished");
    FireActionsOfProperty("OnFinished");
    if (const std::shared_ptr<IProgressReporter> reporter = CurrentProgressReporter())
        reporter->OnHoFinished(ProgressText());
    // Cleared after the events, so a reset asked for by one of their handlers during a leave is
    // put off by ResetHoInstance and carried out at the end of PerformActionsOnLeave.
    m_callOnFinishedEvents = false;
    GetHUDService().SetHUDActive(true);
}

// Common end of a visit, for leaving the location and for closing the zoom. A run in progress is
// paused and booked for the next entry; a run already won fires the closing events it still owes.
// The two exclude each other, as FinishHoGame clears m_running when it sets the flag for the
// events.
void CHOInstance::PerformActionsOnLeave()
{
    if (IsMinigameLoaded())
    {
        if (const std::shared_ptr<IMinigame> minigame = GetHoMinigame(); minigame && !minigame->IsMinigameBusy())
            minigame->OnHoInstanceStopped();
        if (const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock())
            linked->OnHoInstanceLeft();
    }
    if (m_running)
    {
        TARVO_LOG_INFO(1, "Stopping HoInstance on Leave Location");
        PauseHoGame();
        // Makes the next EnterLocation or OnZoomShowed call StartHoGame, which resumes the run,
        // since its first start is behind it.
        m_launchOnEnter = true;
    }
    else if (m_callOnFinishedEvents)
        FireFinishedEvents();
    // Has to follow the branches above: a reset is postponed while the run is active or its events
    // are owed, and both are settled by now. The reset also clears the start just booked for the
    // next entry.
    if (m_resetPending)
        ResetHoInstance();
}

void CHOInstance::ResetHoInstance()
{
    // A reset in the middle of a run, or before its closing events, would lose both, so it is
    // noted and done on leaving.
    if (m_running || m_callOnFinishedEvents)
    {
        m_resetPending = true;
        return;
    }
    m_firstTimeStarted = true;
    m_resetPending = false;
    m_foundItems = 0;
    m_pendingItems = 0;
    m_lastStepPending = false;
    m_launchOnEnter = false;
    m_running = false;
    m_callOnFinishedEvents = false;
    // Goes through the list from back to front, undoing the items in the reverse of the order in
    // which GetHoItems finds them.
    std::vector<std::shared_ptr<CHOItemBase>> items = GetHoItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        (*it)->ResetItem();
    // Owners are set again after the items were reset, so that GetHoItems can list them for the
    // next run.
    LinkItems();
}

bool CHOInstance::ResetHoInstancesOfHierarchy(const std::shared_ptr<IHierarchy>& hierarchy)
{
    bool any = false;
    for (const std::shared_ptr<CHOInstance>& instance : GetAllInstances())
        if (hierarchy && instance->GetHierarchy() == hierarchy)
        {
            instance->ResetHoInstance();
            any = true;
        }
    // True means that instances were found, not that they are reset by now: a running one has only
    // noted the request. A null hierarchy matches none.
    return any;
}

bool CHOInstance::SharesSceneRootWith(CHOInstance& other)
{
    const std::shared_ptr<CHierarchyObject> mine = m_sceneRoot.lock();
    const std::shared_ptr<CHierarchyObject> theirs = other.m_sceneRoot.lock();
    // Two instances without a resolvable scene root compare equal as null, so they stand in the
    // same queue for the automatic start.
    return mine == theirs;
}

void CHOInstance::CheckAutoStart()
{
    if (!GetHierarchy())
        return;
    const bool inContent = IsInCurrentContent();
    // A start already booked for the next entry is left to that entry and not attempted here as
    // well.
    if (m_running || m_launchOnEnter || IsOver(false) || !inContent)
        return;
    std::vector<std::shared_ptr<CHOInstance>> candidates;
    // The list belongs to this call, so moving entries out of it leaves the registry as it was.
    // This instance passes the same tests and is normally among the candidates.
    for (std::shared_ptr<CHOInstance>& other : GetAllInstances())
        if (SharesSceneRootWith(*other) && !other->IsOver(false) && other->m_extras == m_extras)
            candidates.push_back(std::move(other));
    // Stable: among equal numbers the first created goes first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->m_orderNumber < b->m_orderNumber; });
    // Only the first in the queue may start. With order numbers 1 and 2, the second waits until
    // the first is over, at which point the first drops out of the candidates and the second moves
    // to the front.
    if (!candidates.empty() && candidates.front().get() != this)
        return;
    if (CheckConditionGroup(*this, kConditions, true))
        StartHoGame();
}

void CHOInstance::CheckAutoStartAll()
{
    for (const std::shared_ptr<CHOInstance>& instance : GetAllInstances())
        instance->CheckAutoStart();
}

void CHOInstance::OnItemCollected()
{
    // Moves one find from in flight to landed, so their sum stays the same: 1 pending and 7 found
    // become 0 and 8. IsFinished(true) therefore does not change here, while IsFinished(false) may
    // turn true.
    --m_pendingItems;
    ++m_foundItems;
    if (m_foundItems < m_realItemsToFind)
        return;
    // From here on the last item has landed. A hosted board is told unless it is busy; in that
    // case GoOnWithLastStep tells it later, while a last step is pending.
    if (const std::shared_ptr<IMinigame> minigame = GetHostedMinigame(); minigame && !minigame->IsMinigameBusy())
    {
        m_hostedToldComplete = true;
        minigame->OnHoItemsFound();
    }
    // The order of the cases matters: a paused puzzle is cancelled, one not yet begun is started,
    // and only when neither applies does a load in progress make the run wait. Update or
    // OnMinigameLoaded ends that wait.
    if (const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock(); linked && linked->IsMinigamePaused())
        linked->CancelMinigame();
    else if (HandsOverToLinkedMinigame())
        // The run's items are in: the puzzle takes over and ends the run.
        StartLinkedMinigame();
    else if (IsMinigameLoading())
        m_awaitingMinigame = true;
}

bool CHOInstance::IsMinigameLoading()
{
    const std::shared_ptr<CProject_CustomMap> map = m_minigameHierarchy.lock();
    // Both the request made by this instance and the map's own state are needed, so a map loading
    // for someone else does not hold the run.
    return m_minigameLoadRequested && map && map->IsLoading();
}

void CHOInstance::EndMinigameWait()
{
    // May be reached both from OnMinigameLoaded and from Update; the flag lets the first one
    // through and turns the second into a no-op.
    if (!m_awaitingMinigame)
        return;
    // Cleared before going on, because IsOver and IsLastStepDone report an unfinished run while it
    // is set.
    m_awaitingMinigame = false;
    if (HandsOverToLinkedMinigame())
        StartLinkedMinigame();
    else if (const std::shared_ptr<CHOInventory> inventory = GetInventory();
             inventory && inventory->GetCurrentHoInstance().get() == this)
        inventory->FinishHoInstance(false);
}

bool CHOInstance::HandsOverToLinkedMinigame()
{
    const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock();
    // Only a puzzle that is neither active nor finished can take over; otherwise a won puzzle
    // would start again or a running one would be started twice.
    return linked && !linked->IsMinigameActive() && !linked->IsMinigameFinished();
}

void CHOInstance::FindAllItems()
{
    // While the linked puzzle is on screen, the puzzle is skipped and the items are left alone.
    if (IsMinigameLoaded() && m_hoMinigame.lock() && IsLinkedMinigameVisible())
    {
        m_hoMinigame.lock()->SkipMinigame();
        return;
    }
    // One list serves both loops: the items are first made active together and then picked, so an
    // item waiting its turn is picked as well.
    const std::vector<std::shared_ptr<CHOItemBase>> items = GetHoItems();
    for (const std::shared_ptr<CHOItemBase>& item : items)
        item->ActivateItem();
    for (const std::shared_ptr<CHOItemBase>& item : items)
        item->PickItem();
}

void CHOInstance::CheatFindAllItems()
{
    const std::shared_ptr<CProject> project = ProjectOf(*this);
    if (project && project->AreCheatsEnabled())
        FindAllItems();
}

bool CHOInstance::IsMinigameLoaded()
{
    const std::shared_ptr<CWidget> target = m_minigameTarget.lock();
    if (!target || !m_minigameHierarchy.lock())
        return false;
    // A reference to the map says nothing about its content, so the target's children are checked.
    // Marked children do not count; one unmarked child is enough.
    for (const std::shared_ptr<CHierarchyObject>& child : target->GetChildren())
        if (!child->IsMarked())
            return true;
    return false;
}

std::shared_ptr<IMinigame> CHOInstance::GetSceneMinigame()
{
    // An instance with a minigame hierarchy gets its board from there, so a board that happens to
    // stand under the scene root is not taken for it.
    if (m_minigameHierarchy.lock())
        return nullptr;
    const std::shared_ptr<CHierarchyObject> root = m_sceneRoot.lock();
    return root ? std::dynamic_pointer_cast<IMinigame>(FirstOfClass(*root, "CBaseMinigame")) : nullptr;
}

std::shared_ptr<IMinigame> CHOInstance::GetHostedMinigame()
{
    // Before the map has loaded this gives null and not a scene board, because GetSceneMinigame
    // refuses when a map is set.
    return IsMinigameLoaded() ? GetHoMinigame() : GetSceneMinigame();
}

bool CHOInstance::HostsOwnBoard()
{
    // True from the moment a map is set, even before it has loaded, so GetPlayedBoards does not
    // reach for the scene's boards in the meantime.
    return m_minigameHierarchy.lock() || GetSceneMinigame();
}

// Lists the boards that end with this run. An instance with a board of its own answers for that
// one alone; an instance without one answers for the hidden-object boards of its hierarchy that no
// other instance hosts.
std::vector<std::shared_ptr<IMinigame>> CHOInstance::GetPlayedBoards()
{
    if (HostsOwnBoard())
    {
        std::shared_ptr<IMinigame> hosted = GetHostedMinigame();
        return hosted ? std::vector<std::shared_ptr<IMinigame>>{std::move(hosted)}
                      : std::vector<std::shared_ptr<IMinigame>>{};
    }
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    if (!root)
        return {};
    std::vector<std::shared_ptr<IMinigame>> hostedByOthers;
    for (const std::shared_ptr<CHOInstance>& other : GetAllInstances())
    {
        if (other.get() == this || other->GetHierarchy() != hierarchy)
            continue;
        // Another run that hosts none and is still to be won plays them too.
        if (!other->HostsOwnBoard() && !other->IsOver(false))
            return {};
        if (std::shared_ptr<IMinigame> theirs = other->GetHostedMinigame())
            hostedByOthers.push_back(std::move(theirs));
    }
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    // Searches the whole hierarchy and not just the scene root, as such a board may stand beside
    // it.
    root->CollectSubtree(objects);
    std::vector<std::shared_ptr<IMinigame>> boards;
    for (const std::shared_ptr<CHierarchyObject>& object : objects)
        if (auto board = std::dynamic_pointer_cast<IMinigame>(object))
            if (board->IsHoMinigame() &&
                std::find(hostedByOthers.begin(), hostedByOthers.end(), board) == hostedByOthers.end())
                boards.push_back(std::move(board));
    return boards;
}

bool CHOInstance::IsMinigameActive()
{
    const std::shared_ptr<IMinigame> minigame = GetHostedMinigame();
    return minigame && minigame->IsMinigameActive() && !minigame->IsPausedOrWon();
}

void CHOInstance::SetMinigameRunning(bool active)
{
    const std::shared_ptr<IMinigame> minigame = GetHostedMinigame();
    if (!minigame)
        return;
    // A board has to be launched before it can be unpaused. Asking to stop a board that was not
    // launched only pauses it.
    if (active && !minigame->IsMinigameActive())
        minigame->LaunchGame();
    // A paused board resumes busy or not: the launch button has no other way back.
    minigame->SetPaused(!active);
    if (const std::shared_ptr<CHOInventory> inventory = GetInventory())
        inventory->RefreshInventoryElements();
}

// A hint can come from the loaded board while it runs, or from the linked puzzle if it is active,
// has a hint and is shown. A board placed in the scene offers none through this method.
bool CHOInstance::HasMinigameHint()
{
    if (!IsMinigameLoaded())
        return false;
    if (IsMinigameRunning())
        if (const std::shared_ptr<IMinigame> minigame = GetHoMinigame(); minigame && minigame->IsHoMinigame())
            return true;
    const std::shared_ptr<CHoMinigameBase> linked = m_hoMinigame.lock();
    return linked && linked->IsMinigameActive() && linked->HasHint() && linked->IsMinigameShown();
}

void CHOInstance::AddItemLabelsToInputFilter()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    IActiveWidgetsFilter* const filter = input ? input->GetActiveWidgetsFilter() : nullptr;
    if (!filter)
        return;
    // Lets the items' labels through while the input filter restricts which widgets respond. For
    // frog pieces the label is the piece's image; items without a label are skipped.
    for (const std::shared_ptr<CHOItemBase>& item : GetHoItems())
        if (const std::shared_ptr<CWidget> label = item->GetLabel())
            filter->AddAllowedObject(label, EInputFilterLevel::TUTORIAL);
}

std::shared_ptr<IMinigame> CHOInstance::GetHoMinigame()
{
    if (!IsMinigameLoaded())
        return nullptr;
    const std::shared_ptr<CWidget> target = m_minigameTarget.lock();
    return target ? std::dynamic_pointer_cast<IMinigame>(FirstOfClass(*target, "CBaseMinigame")) : nullptr;
}

void CHOInstance::EnterLocation()
{
    CLogicObject::EnterLocation();
    Profiler::Scope sample("HOInstance::EnterLocation");
    // A mini run is left for OnZoomShowed, because its zoom need not be open when the location is
    // entered.
    if (!m_mini && m_launchOnEnter)
    {
        TARVO_LOG_INFO(1, "Start Ho Instance on Enter Location");
        StartHoGame();
        m_launchOnEnter = false;
    }
}

void CHOInstance::OnZoomShowed()
{
    if (m_mini && m_launchOnEnter)
    {
        TARVO_LOG_INFO(1, "Start Ho Instance on Zoom Show");
        StartHoGame();
        m_launchOnEnter = false;
    }
}

void CHOInstance::LeaveLocation()
{
    CLogicObject::LeaveLocation();
    // Covers mini runs too, so a location left with the zoom still open pauses the run all the
    // same.
    PerformActionsOnLeave();
}

void CHOInstance::OnZoomHidden()
{
    PerformActionsOnLeave();
}

// ---- Fonts for the resource build

bool CHOInstance::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                  std::string& characters)
{
    if (property != "Hint text on switcher")
        return CLogicObject::GetTextFontName(property, contentType, fonts, characters);
    // Must name the font the switcher's hint is drawn with for this content type, since the
    // characters of the text are built into that font.
    fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    return true;
}

void CHOInstance::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CLogicObject::GatherFontTexts(pairs);
    std::string font;
    // Without a font name the text cannot be assigned to a font, so it is reported and left out;
    // the pairs gathered by the base class remain.
    if (!GetCommentService().GetHintFontName(font) || font.empty())
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for HOInstanceHint from CComment in %s!",
                        GetFullName().c_str());
        return;
    }
    pairs.emplace_back(font, m_hintTextOnSwitcher);
}

void RegisterHOInstanceClasses()
{
    CHOInstance::GetStaticTypeInfo();
}
} // namespace Tarvo
