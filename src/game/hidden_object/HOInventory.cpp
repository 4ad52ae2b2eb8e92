/*
 * Runs the hidden-object inventory of a scene: it deals the items of a run, takes finds, punishes
 * hasty tapping and animates its own opening. StartHoGame sets the current run, which finishing or
 * leaving clears again, and most of the run logic does nothing without one. A find passes from
 * OnItemFound through the flight effects to InventoryEffectsOnItemFoundFinished, which decides
 * whether the run ends. Input handlers just record a tap; Update judges it once a frame, then
 * moves the punishment, the tap feedback, the open progress and the image hint, in that order. The
 * size mechanics, type mechanics and effects are helpers chosen by two flags, and they are absent
 * before CreateMechanics and after Destroy.
 */
#include "game/hidden_object/HOInventory.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/hidden_object/HOFrog.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOItemFindLogic.h"
#include "game/hidden_object/HoMinigame.h"
#include "game/services/InventoryService.h"
#include "game/services/MinigameService.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/DebugConsole.h"
#include "objects/HierarchySwitcher.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "widgets/Panel.h"
#include "effects/ParticleEffect2D.h"
#include "objects/Scenario.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "values/Rect.h"

#include <algorithm>
#include <optional>

namespace Tarvo
{
namespace
{
constexpr int kKeyF1 = 82;
constexpr int kKeySpace = 18;
// Each group text serves both as the prefix of its two fields and as their editor group.
// FindDynamicField and OnLoad use the same constants, so the names are to be changed here and not
// in one place of use.
constexpr const char* kAdvancedGroup = "Advanced mode";
constexpr const char* kExpertGroup = "Expert mode";
constexpr const char* kClickCount = "Click count to punish";
constexpr const char* kClickTime = "Click time to punish";

constexpr int kExtrasContent = 2;
CStaticFieldRef s_openBehaviorField;

// A function-local static is built on first use, so an inventory can register itself whatever the
// order in which static objects are initialised. Entries can be expired until the next OnCreate,
// so readers have to lock each one.
std::vector<std::weak_ptr<CHOInventory>>& InventoryRegistry()
{
    static std::vector<std::weak_ptr<CHOInventory>> registry;
    return registry;
}

std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

// Both branches address the same layer, so ending a punishment touches no cursor set on another
// layer. Without an engine instance or a cursor the call does nothing.
void SetPunishCursor(bool on)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    if (!cursor)
        return;
    if (on)
        cursor->SetLayerCursorById(CHOInventory::kPunishCursorLayer, CHOInventory::kPunishCursorKind);
    else
        cursor->SetLayerCursor(CHOInventory::kPunishCursorLayer, std::string());
}

// Returns a bare pointer that carries no ownership, null when there is no input. Callers fetch it
// again for each use and don't store it.
IActiveWidgetsFilter* Filter()
{
    const std::shared_ptr<IInput> input = Input();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

// The class is looked up by its registered name, so the caller needs no C++ definition of it. A
// null object or a name that isn't registered gives false.
bool IsOfClass(const std::shared_ptr<CHierarchyObject>& object, const char* className)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    return object && type && object->IsKindOf(type);
}

// A piece of a minigame in play in the scene (the board a run hosts, running
// and not put aside): the board takes the tap, which is no miss of the
// search.
bool IsPieceOfPlayingMinigame(const std::shared_ptr<CHierarchyObject>& object)
{
    // The walk starts at the object itself and goes up through its parents. The nearest minigame
    // decides alone: if it is paused or won the answer is false, even when another minigame
    // further up is playing.
    for (std::shared_ptr<IHierarchyObject> node = object; node; node = node->GetParent())
        if (const auto minigame = std::dynamic_pointer_cast<IMinigame>(node))
            return minigame->IsMinigameActive() && !minigame->IsPausedOrWon();
    return false;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHOInventory, 0)

bool CHOInventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOInventory;
    // The editor lists the fields in this order.
    // The two pairs differ by their prefix, which is also their editor group;
    // stored data from before the pairs existed (no prefix) loads into the
    // expert pair (FindDynamicField).
    static constexpr const char* kClickCountText = "Exceeding the number of successive clicks or taps will "
                                                   "temporarily disable input (i.e. punish the player) and show a "
                                                   "visual.";
    static constexpr const char* kClickTimeText = "The interval between punishable clicks or taps.";
    // These two flags choose the helper objects in CreateMechanics, which reads them once.
    // Changing a flag later has no effect on helpers that already exist.
    type->AddField(CreateClassField("", "Mini Inventory", &C::m_mini));
    type->AddField(CreateClassField("", "Frog Inventory", &C::m_frog));
    type->AddField(CreateClassField("", "Particles generated on hitmap", &C::m_particlesOnHitmap));
    SetFieldDescription(type->AddField(CreateClassField("", "Item found scenario", &C::m_itemFoundScenario)),
                        "Scenario to be played after a HO item is found. The first track should animate the "
                        "Position property of a HO item placeholder. In the placeholder object, the 'Editor only' "
                        "flag must be set.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Inv Item found scenario", &C::m_itemFoundLabelScenario)),
        "Scenario to be played on the HOInventory after a HO item is found. The first track should animate the "
        "Position property.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Frog element completed scenario", &C::m_frogCompletedScenario)),
        "Scenario to be played on a FROG element after completion. The first track should animate the Position "
        "property.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Frog item fly scenario on frog completed", &C::m_frogFlyScenario)),
        "Flight scenario of FROG items to the FROG element after completion. The first track should animate the "
        "Position property.");
    // The searched assignment's label grid (fractions of a column's width
    // and of the line height).
    SetFieldDescription(type->AddField(CreateClassField("", "Max label columns count", &C::m_maxLabelColumns)),
                        "Maximum number of columns in the HO inventory.");
    SetFieldDescription(type->AddField(CreateClassField("", "Center horizontal labels", &C::m_centreLabels)),
                        "Labels in inventory will be centered.");
    SetFieldDescription(type->AddField(CreateClassField("", "Item name spacing", &C::m_itemNameSpacing)),
                        "Minimum margin between columns in the HO inventory.");
    SetFieldDescription(type->AddField(CreateClassField("", "Min line spacing", &C::m_minLineSpacing)),
                        "Minimum line spacing between labels in the HO inventory.");
    SetFieldDescription(type->AddField(CreateClassField("", "Max line spacing", &C::m_maxLineSpacing)),
                        "Maximum line spacing between labels in the HO inventory.");
    SetFieldDescription(type->AddField(CreateClassField("", "Speed of Ho Item", &C::m_itemSpeed)),
                        "Animation speed of flying HO item.");
    SetFieldDescription(type->AddField(CreateClassField("", "Font", &C::m_font)),
                        "Font used to display labels in HO inventory.");
    SetFieldDescription(type->AddField(CreateClassField("", "Not found items color", &C::m_notFoundColour)),
                        "The color used to display names of items which have not been found yet.");
    SetFieldDescription(type->AddField(CreateClassField("", "Change found item label color", &C::m_changeFoundColour)),
                        "Select this flag to change font color after an item is found.");
    SetFieldDescription(type->AddField(CreateClassField("", "Found items color", &C::m_foundColour)),
                        "The color used to display names of items which have already been found.");
    // The height of the labels the layout makes: a new label would otherwise
    // keep an object's default height of 100, and no row of them would fit.
    type->AddField(CreateClassField("", "Label height", &C::m_labelHeight));
    SetFieldDescription(type->AddField(CreateClassField("", "Flying item particle", &C::m_flyingParticle)),
                        "The Particle FX to follow the item after an item is found.");
    SetFieldDescription(type->AddField(CreateClassField("", "Inv Item found FX", &C::m_itemFoundFX)),
                        "The Particle FX to be played in the inventory after an item is found.");
    SetFieldDescription(type->AddField(CreateClassField("", "Labels area", &C::m_labelsArea)),
                        "Select a container for the HO item name labels.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Item Deactivated label scenario", &C::m_deactivatedLabelScenario)),
        "Scenario playen on the label after an item is found.");
    SetFieldDescription(type->AddField(CreateClassField("", "Image Hint Panel", &C::m_imageHintPanel)),
                        "A Panel object used as a container for the Image hint - Sonar. The sonar shows a "
                        "silhouette of an item.");
    SetFieldDescription(type->AddField(CreateClassField("", "Image Hint Show Time", &C::m_imageHintShowTime)),
                        "Timeout for the Sonar hint.");
    SetFieldDescription(type->AddField(CreateClassField("", "Image Hint Panel Size", &C::m_imageHintPanelSize)),
                        "The size of the Sonar Panel.");
    SetFieldDescription(type->AddField(CreateClassField("", "Image Hint Panel Color", &C::m_imageHintPanelColour)),
                        "the color of the Sonar Panel.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Image Hint Label Background", &C::m_imageHintBackground)),
        "The background displayed under the label of the item which is having its Image hint displayed.");
    SetFieldDescription(
        SetFieldGroup(type->AddField(CreateClassField(kAdvancedGroup, kClickCount, &C::m_advancedCount)),
                      kAdvancedGroup),
        kClickCountText);
    SetFieldDescription(
        SetFieldGroup(type->AddField(CreateClassField(kAdvancedGroup, kClickTime, &C::m_advancedTime)), kAdvancedGroup),
        kClickTimeText);
    SetFieldDescription(
        SetFieldGroup(type->AddField(CreateClassField(kExpertGroup, kClickCount, &C::m_expertCount)), kExpertGroup),
        kClickCountText);
    SetFieldDescription(
        SetFieldGroup(type->AddField(CreateClassField(kExpertGroup, kClickTime, &C::m_expertTime)), kExpertGroup),
        kClickTimeText);
    SetFieldDescription(type->AddField(CreateClassField("", "Punishment FX", &C::m_punishmentFX)),
                        "The Particle FX used to visualize a punishment having effect.");
    SetFieldDescription(type->AddField(CreateClassField("", "Punishment Time", &C::m_punishmentTime)),
                        "The duration of the punishment FX.");
    SetFieldDescription(type->AddField(CreateClassField("", "Item fly to inventory", &C::m_flyToInventory)),
                        "When selected, the HO item will move to the HO inventory.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Item to inventory flight scenario", &C::m_itemFlightScenario)),
        "Flight scenario of the found HO item to the HO inventory. The first track should animate the Position "
        "property.");
    type->AddField(CreateClassField("", "Use Curved HoItem Flight", &C::m_curvedFlight));
    // The reference to this field is kept because OnLoad passes it to the open behaviours, which
    // collect their entries through it.
    SetStaticFieldRef(s_openBehaviorField, COpenBehaviorList::AddField(type));
    ApplyFieldFlags(type->AddField(CreateClassField("", "ShowVisualsOnHoItemFound", &C::m_showVisuals)),
                    kFieldReadOnly);
    // The events are fired by these exact names through FireActionsOfProperty. A name changed here
    // has to change at the place that fires it too.
    for (const char* event : {"OnHoItemFound", "OnHoPunish", "OnHoPunishEnd", "OnHoEnter", "OnHoLeave", "OnHoFinished"})
        AddHOEventField(type, event);
    for (const char* trigger : {"On HO Game Finished", "On HO Game Start", "On HO Game Paused"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    // Functions registered here can be reached by name. ConnectLabelHintEvents connects the label
    // triggers to the two mouse functions with the same strings, so a rename has to cover both
    // places.
    type->AddFunction(
        CreateFunctionDef("InventoryEffectsOnItemFoundFinished", &C::InventoryEffectsOnItemFoundFinished, 0));
    type->AddFunction(CreateFunctionDef("OnHoItemLabelMouseEnter", &C::OnHoItemLabelMouseEnter, 0));
    type->AddFunction(CreateFunctionDef("OnHoItemLabelMouseLeave", &C::OnHoItemLabelMouseLeave, 0));
    SetFieldDescription(type->AddField(CreateClassField("", "Use old logic", &C::m_useOldLogic)),
                        "If set to true, instance items will be selected using old logic");
    return true;
}

CHOInventory::CHOInventory() = default;
CHOInventory::~CHOInventory() = default;

// Returns the first match in registration order, which is the order of creation. Inventories that
// exist but aren't initialised yet are passed over, and null means that no inventory is active.
std::shared_ptr<CHOInventory> CHOInventory::GetActiveInventory()
{
    for (const std::weak_ptr<CHOInventory>& entry : InventoryRegistry())
        if (const std::shared_ptr<CHOInventory> inventory = entry.lock())
            if (inventory->IsInitialized() && inventory->IsActive())
                return inventory;
    return nullptr;
}

// Looks for an inventory with exactly these two flags. A match in the preferred hierarchy wins;
// failing that, the first match from another hierarchy is returned. For example, with matches in
// hierarchies A and B and B preferred, the one in B is returned although A comes first; with C
// preferred, the one in A is. A null preference takes the first match at once.
std::shared_ptr<CHOInventory> CHOInventory::FindInventory(bool mini, bool frog,
                                                         const std::shared_ptr<IHierarchy>& preferred)
{
    std::shared_ptr<CHOInventory> first;
    for (const std::weak_ptr<CHOInventory>& entry : InventoryRegistry())
        if (const std::shared_ptr<CHOInventory> inventory = entry.lock())
            if (inventory->IsInitialized() && inventory->m_mini == mini && inventory->m_frog == frog)
            {
                if (!preferred || inventory->GetHierarchy() == preferred)
                    return inventory;
                if (!first)
                    first = inventory;
            }
    return first;
}

void CHOInventory::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    const auto self = std::dynamic_pointer_cast<CHOInventory>(GetSelf());
    m_findLogic = std::make_shared<CHOItemFindLogic>(self);
    // The list holds weak references and drops the dead ones: shared ones
    // would keep every left scene's inventory alive for the whole process.
    auto& registry = InventoryRegistry();
    std::erase_if(registry, [](const std::weak_ptr<CHOInventory>& entry) { return entry.expired(); });
    if (self)
        registry.push_back(self);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        for (const char* sound : {"HO_Enter", "HO_Finding", "HO_Erasing", "HO_Finishing"})
            RegisterGameSound(sound);
    // While loading, the helpers wait for OnLoad, because the mini and frog flags that choose them
    // are stored fields. An inventory made afresh gets no such later step here, so it builds them
    // now.
    if (!loading)
        CreateMechanics();
}

// Makes two independent choices: the mini flag picks the size mechanics, and the frog flag picks
// the type mechanics together with the matching effects. The four combinations of the flags are
// thus all covered, and a second call replaces the earlier helpers.
void CHOInventory::CreateMechanics()
{
    const auto self = std::dynamic_pointer_cast<CHOInventory>(GetSelf());
    if (m_mini)
        m_sizeMechanics = std::make_shared<CHOMiniMechanics>(self);
    else
        m_sizeMechanics = std::make_shared<CHOFullscreenMechanics>(self);
    if (m_frog)
    {
        m_typeMechanics = std::make_shared<CHOFrogMechanics>(self);
        m_effects = std::make_shared<CHOFrogEffects>(self);
    }
    else
    {
        m_typeMechanics = std::make_shared<CHOStandardMechanics>(self);
        m_effects = std::make_shared<CHOStdEffects>(self);
    }
}

void CHOInventory::OnLoad()
{
    CLogicObject::OnLoad();
    CreateMechanics();
    // A count below 1 would keep every tap over the limit, so that no find
    // would ever count (PunishLimit takes it as 1).
    for (const auto& [group, count] :
         {std::pair{kAdvancedGroup, m_advancedCount}, std::pair{kExpertGroup, m_expertCount}})
        if (count < 1)
            TARVO_LOG_ERROR(1, "%s: \"%s.%s\" is %d, below 1; 1 is used", GetFullName().c_str(), group, kClickCount,
                            count);
    // Without open behaviours there is nothing to animate, so the progress fields keep the values
    // they had.
    if (!m_openBehaviors.Collect(GetSharedSelf(), s_openBehaviorField.Get()))
        return;
    // A loaded inventory starts fully open and at rest. Applying progress 1.0 at once brings the
    // object in line with that value before the first frame.
    m_progressing = false;
    m_openSpeed = m_progressSpeed = m_openBehaviors.GetOpenSpeed();
    m_openProgress = 1.0f;
    ApplyOpenProgress(m_openProgress);
}

void CHOInventory::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLogicObject::OnPropertyChange(field);
    if (!field)
        return;
    // Through the property, not the member, so that an editor sees the change.
    auto follow = [this](const char* name, float value)
    {
        const std::shared_ptr<IProperty> property = FindProperty(name, "");
        // Writing only a different value also ends any exchange between the two limits: should
        // SetValue lead back into OnPropertyChange, the other limit already agrees and no further
        // write follows.
        if (property && property->GetValueAsFloat() != value)
            property->SetValue(value);
    };
    const std::string& name = field->GetName();
    if (name == "Min line spacing")
    {
        m_minLineSpacing = std::clamp(m_minLineSpacing, 0.0f, 1.0f);
        follow("Max line spacing", std::max(m_maxLineSpacing, m_minLineSpacing));
    }
    else if (name == "Max line spacing")
    {
        m_maxLineSpacing = std::clamp(m_maxLineSpacing, 0.0f, 1.0f);
        follow("Min line spacing", std::min(m_minLineSpacing, m_maxLineSpacing));
    }
    else if (name == "Item name spacing")
        m_itemNameSpacing = std::clamp(m_itemNameSpacing, 0.0f, 1.0f);
}

// ---- Opening and closing

void CHOInventory::OpenInventory()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsFastForwarding()) || m_openProgress >= 1.0f)
    {
        m_progressing = false;
        return;
    }
    if (const std::shared_ptr<IHierarchyProject> project = GetProject(); project && project->IsInGameMenuActive())
        return;
    // An opening already under way is left alone. A closing one is turned round from where it
    // stands: at progress 0.4 with an open speed of 2, the remaining 0.6 takes 0.3 of time step.
    if (m_progressing && m_progressSpeed > 0.0f)
        return;
    m_progressing = true;
    m_progressSpeed = m_openSpeed;
}

// The mirror of OpenInventory. The sign of the progress speed is what tells the two directions
// apart, here and in Update, so the open speed itself has to be positive for this to close.
void CHOInventory::CloseInventory()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsFastForwarding()) || m_openProgress <= 0.0f)
    {
        m_progressing = false;
        return;
    }
    if (const std::shared_ptr<IHierarchyProject> project = GetProject(); project && project->IsInGameMenuActive())
        return;
    if (m_progressing && m_progressSpeed < 0.0f)
        return;
    m_progressing = true;
    m_progressSpeed = -m_openSpeed;
}

void CHOInventory::ApplyOpenProgress(float progress)
{
    m_openBehaviors.Apply(progress, std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
}

// ---- Fast forward in the Extras content

bool CHOInventory::IsFastForwardingInExtras() const
{
    // True from entering the location until FastForward has run, and just for a fast-forwarded
    // hierarchy in the Extras content. IsBusy reports this state and FastForward ends it.
    if (!m_justEntered)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsFastForwarding())
        return false;
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    return project && project->GetCurrentContentType() == kExtrasContent;
}

bool CHOInventory::IsBusy() const
{
    return CLogicObject::IsBusy() || IsFastForwardingInExtras();
}

// In the Extras content a fast forward leaves the scene through a back switcher. If the scene
// holds several, the first in the collection is used.
void CHOInventory::FastForward()
{
    CLogicObject::FastForward();
    if (!IsFastForwardingInExtras())
        return;
    const std::shared_ptr<IHierarchyObjectCollection> switchers =
        FindObjectsOfType(CBackSwitcher::GetStaticTypeInfo());
    if (switchers && switchers->GetCount() > 0)
        if (const auto back = std::dynamic_pointer_cast<CBackSwitcher>(switchers->GetObject(0)))
            back->SwitchToTarget();
    // Cleared even when no back switcher was found. Otherwise IsBusy would go on returning true
    // for as long as the hierarchy fast-forwards.
    m_justEntered = false;
}

// The base class goes first, while the helpers still exist. Once they are released IsActive
// returns false, and the methods that use effects or mechanics test them for null for this reason.
void CHOInventory::Destroy()
{
    CLogicObject::Destroy();
    m_findLogic.reset();
    m_effects.reset();
    m_sizeMechanics.reset();
    m_typeMechanics.reset();
    m_openBehaviors.Clear();
}

void CHOInventory::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CLogicObject::GatherFontTexts(pairs);
    pairs.emplace_back(m_font, "0123456789/- ");
}

std::shared_ptr<CClassField> CHOInventory::FindDynamicField(const std::string& name, const std::string& prefix,
                                                           bool& wholeValue)
{
    // An old entry such as \"Click count to punish\" with no prefix is directed to the field of
    // the same name in the expert group. Names that come with a prefix, and all other names, take
    // the base class's lookup.
    if (prefix.empty() && (name == kClickCount || name == kClickTime))
        if (std::shared_ptr<CClassField> field = GetStaticTypeInfo()->FindField(name, kExpertGroup))
        {
            wholeValue = true;
            return field;
        }
    return CLogicObject::FindDynamicField(name, prefix, wholeValue);
}

// The size mechanics alone decide this. An inventory whose helpers haven't been made, or have been
// released, counts as inactive.
bool CHOInventory::IsActive()
{
    return m_sizeMechanics && m_sizeMechanics->IsInventoryActive();
}

// The area is held weakly. When none is set, or it has been destroyed, the labels are laid out in
// the inventory's own rectangle, and the width and height below follow the same choice.
std::shared_ptr<CHierarchyObject2D> CHOInventory::GetLabelsArea()
{
    if (std::shared_ptr<CHierarchyObject2D> area = m_labelsArea.lock())
        return area;
    return std::dynamic_pointer_cast<CHierarchyObject2D>(GetSelf());
}

float CHOInventory::GetLabelsAreaWidth()
{
    const std::shared_ptr<CHierarchyObject2D> area = GetLabelsArea();
    return area ? area->GetWidth() : 0.0f;
}

float CHOInventory::GetLabelsAreaHeight()
{
    const std::shared_ptr<CHierarchyObject2D> area = GetLabelsArea();
    return area ? area->GetHeight() : 0.0f;
}

// ---- Start, finish, leave

bool CHOInventory::StartHoGame(const std::shared_ptr<CHOInstance>& instance)
{
    // Only one run can be current. A run that is still set is paused, not finished, so it is cut
    // off without the finish events, and the new one then takes its place. The instance passed in
    // must not be null, since it is used without a test.
    if (const std::shared_ptr<CHOInstance> running = m_current.lock())
    {
        TARVO_LOG_ERROR(1, "Starting new instance of HO, but other is alredy active!");
        TARVO_LOG_ERROR(1, "Actual instance: %s", running->GetFullName().c_str());
        TARVO_LOG_ERROR(1, "New instance: %s", instance->GetFullName().c_str());
        running->PauseHoGame();
        m_current.reset();
    }
    Show();
    NotifyHoGameStarted();
    // Set after the mechanics have been told of the start, and before the item steps below:
    // StartItemsForScene reads the run from this member.
    m_current = instance;
    m_itemsToFind.clear();
    // A list the run already has takes precedence over either way of dealing, so switching the old
    // logic on doesn't deal such a run again.
    if (instance->AreItemsAssigned())
        instance->GetItemsToCollect(m_itemsToFind);
    else if (!m_useOldLogic)
    {
        // The search deals every run of the scene at once and stores each
        // run's list ("ItemsAssigned", saved), so a later start reuses it.
        m_findLogic->AssignItemsToAllInstances(instance->GetHierarchy());
        instance->GetItemsToCollect(m_itemsToFind);
    }
    else
    {
        // The drawn items keep their owner (saved with them), so a later
        // start deals the same items again.
        m_findLogic->AssignRandomItems(instance, m_itemsToFind);
    }
    StartItemsForScene();
    RefreshInventoryElements();
    FireTrigger("On HO Game Start");
    FireActionsOfProperty("OnHoEnter");
    if (const std::shared_ptr<CPanel> imageHint = m_imageHintPanel.lock())
        imageHint->Hide();
    // Misses counted before this start don't carry over into the new run. If a punishment was in
    // force, this also lifts the input block and fires its end event.
    EndPunishment();
    NotifyAchievementEvent(EAchievementEvent::Enter, EAchievementCategory::HiddenObject, instance, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Start, EAchievementCategory::HiddenObject, instance, -1.0f);
    PlayGameSound("HO_Enter");
    return true;
}

// Needs both the current run and its item list to be set. The first-start flag is taken once
// before the loop, so all the items get the same answer; items that no longer exist are skipped.
void CHOInventory::StartItemsForScene()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    const bool firstStart = instance && !instance->WasStartedBefore();
    for (const std::weak_ptr<CHOItemBase>& entry : m_itemsToFind)
        if (const std::shared_ptr<CHOItemBase> item = entry.lock())
            item->PrepareForHoGame(firstStart);
}

// Ends the current run for good. The skipped flag changes nothing but the attribute of the Finish
// event: the run, the triggers and the save are handled alike in both cases.
void CHOInventory::FinishHoInstance(bool skipped)
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    // No run plays: there is nothing to finish (a second finish of the same
    // run, say, by its board after the run ended).
    if (!instance)
        return;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
    {
        project->NotifyAchievementEvent(EAchievementEvent::Finish,
                                        skipped ? EAchievementEventAttribute::Skip : EAchievementEventAttribute::None,
                                        EAchievementCategory::HiddenObject, instance, -1.0f);
        project->NotifyAchievementEvent(EAchievementEvent::Leave, EAchievementEventAttribute::None,
                                        EAchievementCategory::HiddenObject, instance, -1.0f);
    }
    if (instance)
        instance->FinishHoGame();
    // The run is still current while the trigger, the actions and the mechanics are served, so
    // their handlers can reach it. It is cleared straight afterwards, which makes a repeated
    // finish return early.
    FireTrigger("On HO Game Finished");
    FireActionsOfProperty("OnHoFinished");
    NotifyHoGameFinished();
    m_current.reset();
    PlayGameSound("HO_Finishing");
    // The save is requested after the run has been finished and cleared, so the state at the time
    // of the request already includes the result.
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->RequestAutoSave();
    if (m_effects)
        m_effects->OnHoInstanceFinished(m_itemsToFind);
}

// Puts the run aside without finishing it: the Finish event carries Cancel, no finish is called on
// the instance and no save is requested. The run stays current until the inventory is hidden, so
// the handlers called before that can still reach it. The item list is left as it is, and the next
// StartHoGame rebuilds it.
void CHOInventory::LeaveHoInstance()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
    {
        project->NotifyAchievementEvent(EAchievementEvent::Finish, EAchievementEventAttribute::Cancel,
                                        EAchievementCategory::HiddenObject, instance, -1.0f);
        project->NotifyAchievementEvent(EAchievementEvent::Leave, EAchievementEventAttribute::None,
                                        EAchievementCategory::HiddenObject, instance, -1.0f);
    }
    NotifyHoGamePaused();
    FireTrigger("On HO Game Paused");
    FireActionsOfProperty("OnHoLeave");
    Hide();
    m_current.reset();
}

void CHOInventory::NotifyHoGameStarted()
{
    if (m_sizeMechanics)
        m_sizeMechanics->OnHoGameStarted();
}

// Tells the size mechanics of a find at the moment of the tap. The type mechanics hear of the same
// item later, through OnItemArrived.
void CHOInventory::NotifyItemFound()
{
    if (m_sizeMechanics)
        m_sizeMechanics->OnItemFound();
}

// The type mechanics get the same call for a pause as for a finish, so they can't tell the two
// apart from it. The size mechanics come first here and last in NotifyHoGameFinished.
void CHOInventory::NotifyHoGamePaused()
{
    if (m_sizeMechanics)
        m_sizeMechanics->OnHoGamePaused();
    if (m_typeMechanics)
        m_typeMechanics->OnHoGameLeft();
}

void CHOInventory::NotifyHoGameFinished()
{
    if (m_typeMechanics)
        m_typeMechanics->OnHoGameLeft();
    if (m_sizeMechanics)
        m_sizeMechanics->OnHoGameFinished();
}

void CHOInventory::RefreshInventoryElements()
{
    if (m_effects)
        m_effects->ActualizeInventoryElementsPositions(m_itemsToFind, nullptr, nullptr);
}

// Cuts running effects short for an active mini inventory with an unfinished run. In other cases
// the effects are left to run out by themselves.
void CHOInventory::CompleteInventoryEffects()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    if (m_mini && IsActive() && instance && !instance->IsFinished(false) && m_effects)
        m_effects->FinishAllEffects();
}

// The hint needs a panel to show in and a current run whose minigame isn't running. Any of these
// can change during play, so the answer is worked out for each mouse entry.
bool CHOInventory::IsImageHintAvailable()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    return m_imageHintPanel.lock() && instance && !instance->IsMinigameRunning();
}

void CHOInventory::ConnectLabelHintEvents(const std::shared_ptr<CWidget>& label)
{
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
    if (!label || !self)
        return;
    // Old connections are removed first, so a label that is set up again, or that belonged to
    // another inventory, ends up calling this one alone and once per event.
    label->RemoveTrigger("OnMouseEnter");
    label->RemoveTrigger("OnMouseLeave");
    label->ConnectUniqueTriggerTo("OnMouseEnter", self, "OnHoItemLabelMouseEnter");
    label->ConnectUniqueTriggerTo("OnMouseLeave", self, "OnHoItemLabelMouseLeave");
}

void CHOInventory::OnHoItemLabelMouseEnter(const SEventCallInfo& info)
{
    if (m_effects && IsImageHintAvailable())
        m_effects->OnLabelMouseEnter(std::dynamic_pointer_cast<CWidget>(info.sender));
}

// Unlike the enter handler, this one doesn't ask whether the hint is available. A hint shown
// before the minigame started, for instance, must still be taken back when the mouse leaves.
void CHOInventory::OnHoItemLabelMouseLeave(const SEventCallInfo& /*info*/)
{
    if (m_effects)
        m_effects->OnLabelMouseLeave();
}

// The scene root itself counts as part of the scene. With no current run there is no root and the
// answer is false, so taps outside a run are never counted as misses.
bool CHOInventory::IsInCurrentHoScene(const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    const std::shared_ptr<CHierarchyObject> root = instance ? instance->GetSceneRoot() : nullptr;
    if (!object || !root)
        return false;
    return object == root || object->IsDescendantOf(root);
}

// ---- Finds

bool CHOInventory::AcceptsFind(const std::shared_ptr<CHOItemBase>& item)
{
    if (!item || IsPunishLimitReached())
        return false;
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    return instance && instance->IsActive() && item->GetInstanceOwner() == instance;
}

void CHOInventory::OnItemFound(const std::shared_ptr<CHOItemBase>& item)
{
    if (!AcceptsFind(item))
        return;
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    // The limit can't be reached at this point, since AcceptsFind has just checked it, so no
    // punishment end is fired. The call just forgets earlier misses: after two misses and a find,
    // counting starts again from zero.
    EndPunishment();
    if (!instance->GetFindingSound().empty())
        PlaySound(instance->GetFindingSound());
    else
        PlayGameSound("HO_Finding");
    FireActionsOfProperty("OnHoItemFound");
    // The item is entered as pending before any effect begins, because without a flight its
    // arrival is handled inside this very call.
    instance->AddPendingItem();
    NotifyItemFound();
    // The arrival step runs by one of two routes. If the effects accept the item they are given
    // the name of the function to call when the flight ends; if they don't, or visuals are off, it
    // is called directly below.
    const bool flies = m_showVisuals && m_effects &&
                       m_effects->PlayItemFoundEffects(item, item, "PerformOnFinishedFlightToInventory",
                                                       m_particlesOnHitmap);
    if (!flies)
        item->PerformOnFinishedFlightToInventory();
    // While the run's puzzle is on screen the puzzle tells its own moves.
    if (instance->IsLinkedMinigameVisible())
        return;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->NotifyAchievementEvent(EAchievementEvent::Move, EAchievementEventAttribute::Good,
                                        EAchievementCategory::Action, instance, -1.0f);
}

// The type mechanics learn of the item here and not at the tap. If the inventory has become
// inactive in the meantime, the arrival isn't passed on.
void CHOInventory::OnItemArrived(const std::shared_ptr<CHOItemBase>& item)
{
    if (IsActive() && m_typeMechanics)
        m_typeMechanics->OnItemFound(item);
}

// Refreshes the labels just for an item that can be found now: it belongs to the current active
// run, hasn't been found and accepts input. Other activations leave the display unchanged.
void CHOInventory::OnItemActivated(const std::shared_ptr<CHOItemBase>& item)
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    if (item && instance && instance->IsActive() && item->GetInstanceOwner() == instance && !item->IsFound() &&
        item->AcceptsInput())
        RefreshInventoryElements();
}

// Closes the path of one found item and ends the run if it was the last. An effect that finishes
// after the run has been left finds no current run and changes nothing.
void CHOInventory::InventoryEffectsOnItemFoundFinished()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    if (!instance)
        return;
    // The item has to be counted before IsFinished is asked below. Otherwise the last item would
    // not complete the run.
    instance->OnItemCollected();
    // The gate stays open unless a minigame has a reason to hold the run. One objection is enough:
    // the hosted minigame may not allow the end yet, the linked one may be unfinished, or the run
    // may still await a minigame.
    bool gate = true;
    if (const std::shared_ptr<IMinigame> minigame = instance->GetHostedMinigame())
        gate = minigame->CanFinishHoInstance();
    // A linked puzzle that has not finished ends the run itself.
    if (const std::shared_ptr<CHoMinigameBase> linked = instance->GetLinkedMinigame();
        linked && !linked->IsMinigameFinished())
        gate = false;
    if (instance->IsAwaitingMinigame())
        gate = false;
    if (!instance->IsFinished(false))
        return;
    if (gate)
        FinishHoInstance(false);
    else
        instance->SetLastStepPending();
}

std::shared_ptr<CHOItemBase> CHOInventory::PickRandomItemToFind()
{
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    return IsActive() && instance ? instance->PickRandomItem() : nullptr;
}

// The cheat setting is tested here as well as in Update, so a call from elsewhere does nothing
// either when cheats are off.
void CHOInventory::CheatFindAllItems()
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (!project || !project->AreCheatsEnabled() || !IsActive())
        return;
    if (const std::shared_ptr<CHOInstance> instance = m_current.lock())
        instance->CheatFindAllItems();
}

// ---- Punishment

std::optional<int> CHOInventory::CurrentDifficulty()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IProfileManager> manager = kelm ? kelm->GetProfileManager() : nullptr;
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    if (!profile)
        return std::nullopt;
    return profile->GetDifficulty();
}

bool CHOInventory::IsExpertDifficulty(std::optional<int> difficulty)
{
    // An empty optional compares unequal to any number, so a missing profile gives false. Limit
    // and window then come from the advanced pair, as they do for difficulty 1.
    return difficulty == 2 || difficulty == 3;
}

int CHOInventory::PunishLimit(std::optional<int> difficulty) const
{
    // With a stored expert count of 0 the limit becomes 1: no misses is still below it, and the
    // first miss is punished.
    return std::max(1, IsExpertDifficulty(difficulty) ? m_expertCount : m_advancedCount);
}

float CHOInventory::PunishWindow(std::optional<int> difficulty) const
{
    return IsExpertDifficulty(difficulty) ? m_expertTime : m_advancedTime;
}

// True while the miss count stands at the limit or punishment time remains. Difficulty 0 needs no
// test of its own, because UpdatePunishment counts no misses there.
bool CHOInventory::IsPunishLimitReached()
{
    return m_missTaps >= PunishLimit(CurrentDifficulty()) || m_punishmentLeft > 0.0f;
}

// Counts a miss and moves the one timer that applies: the punishment time once the limit is
// reached, the miss window before that. An inactive inventory, an open game menu or a missing
// profile returns early, which stops both timers where they are.
void CHOInventory::UpdatePunishment(float timeStep, bool miss)
{
    if (!IsActive())
        return;
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (project && project->IsInGameMenuActive())
        return;
    const std::optional<int> difficulty = CurrentDifficulty();
    if (!difficulty)
        return;
    if (*difficulty == 0)
    {
        EndPunishment();
        return;
    }
    const std::shared_ptr<CHOInstance> instance = m_current.lock();
    // A minigame of the run that isn't busy suspends the punishment: counters and block are
    // dropped, and a miss in this frame isn't counted.
    if (instance)
        if (const std::shared_ptr<IMinigame> minigame = instance->GetHoMinigame(); minigame && !minigame->IsMinigameBusy())
        {
            // With the time already below zero, just the miss count decides whether EndPunishment
            // treats this as the end of a punishment.
            m_punishmentLeft = -1.0f;
            EndPunishment();
            return;
        }
    const int limit = PunishLimit(difficulty);
    const float window = PunishWindow(difficulty);
    // Each miss restarts the window, so the gap between neighbouring misses matters and not the
    // total time. With a limit of 3 and a window of 1, misses at 0, 0.8 and 1.6 are punished
    // although they span more than 1.
    if (miss)
    {
        ++m_missTaps;
        m_missWindowLeft = window;
    }
    float timer = 0.0f;
    if (m_missTaps >= limit)
    {
        // A miss during a punishment comes here too and starts the full time again. With a
        // punishment time of 5 and a step of 0.1, the frame of the miss ends with 4.9 left. A
        // punishment time of 0 fires both the start and the end event within one frame.
        if (miss)
        {
            m_punishmentLeft = m_punishmentTime;
            Punish();
        }
        m_punishmentLeft -= timeStep;
        timer = m_punishmentLeft;
    }
    else
    {
        m_missWindowLeft -= timeStep;
        timer = m_missWindowLeft;
    }
    // In quiet frames with no misses the window is at or below zero, so this runs each frame and
    // simply puts the counters back to zero.
    if (timer <= 0.0f)
        EndPunishment();
}

void CHOInventory::Punish()
{
    SetPunishCursor(true);
    FireActionsOfProperty("OnHoPunish");
    // A held item goes back where it came from.
    GetInventoryService().DropSelected(false);
    if (IActiveWidgetsFilter* const filter = Filter())
    {
        // The blocks go on a filter level used for the punishment, so EndPunishment can lift them
        // together by clearing that level.
        filter->AddBlockedClass("CGameObject", kPunishFilterLevel);
        filter->AddBlockedClass("CHOItemBase", kPunishFilterLevel);
    }
    ShowPunishmentEffect();
}

// Plays a copy at the place of the last tap. The source effect stays as the template for the next
// punishment, while the copy deletes itself. Without a source effect the player sees no visual,
// but the punishment still holds.
void CHOInventory::ShowPunishmentEffect()
{
    const std::shared_ptr<CParticleEffect2D> source = m_punishmentFX.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Into the scene the inventory shows in (the inventory itself is often
    // hidden); outside any scene, beside the inventory.
    std::shared_ptr<IHierarchyObject> parent = GetParentScene();
    if (!parent)
        parent = GetParent();
    if (!source || !hierarchy || !parent)
        return;
    const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObjectDeep(source, parent));
    if (!effect)
        return;
    effect->SetGlobalPosition(m_tapPosition);
    effect->SetAutoDelete(true);
    effect->Play();
    TARVO_LOG_INFO(1, "Player is punished!");
}

// Serves both as the end of a punishment and as a plain reset of the counters, and can be called
// at any time.
void CHOInventory::EndPunishment()
{
    // Has to be tested before the counters are cleared, since they are what shows that a
    // punishment was in force. When the time has just run out, the miss count still at the limit
    // gives the answer. A reset below the limit fires no end event.
    if (IsPunishLimitReached())
    {
        if (IActiveWidgetsFilter* const filter = Filter())
            filter->ClearLevel(kPunishFilterLevel);
        FireActionsOfProperty("OnHoPunishEnd");
    }
    m_missTaps = 0;
    m_missWindowLeft = 0.0f;
    m_punishmentLeft = 0.0f;
    SetPunishCursor(false);
}

// ---- Input and the frame

vec2 CHOInventory::GetLogicalScreenSize() const
{
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        return vec2(float(project->GetBaseWidth()), float(project->GetBaseHeight()));
    if (IKelm* const kelm = CKelm::GetCurrent())
        if (const std::shared_ptr<IConfig> config = kelm->GetConfig())
            return vec2(float(config->GetDefaultWidth()), float(config->GetDefaultHeight()));
    return vec2(1024.0f, 768.0f);
}

void CHOInventory::GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position,
                                            int button, int /*modifiers*/)
{
    if (button != 1)
        return;
    // The positions are the logical screen's, which the input manager picks
    // with; a click off the screen touches nothing new. They are not scaled
    // by the parent scene: a scaled position would be tested against the
    // wrong rectangle and would put the miss-tap's effects beside the tap.
    const vec2 screen = GetLogicalScreenSize();
    if (rect(0.0f, 0.0f, screen.x, screen.y).Contains(position))
        m_tapped = widget;
    // The click is just recorded here and judged in the next Update. If several arrive between two
    // frames the last position is used, and together they count as one miss at most.
    m_tapPosition = position;
    m_tapPending = true;
    m_touchTap = false;
}

// Marks the input as touch, which UpdateTapFeedback requires before it shows an indicator. A mouse
// click sets the same tap data with that mark off.
void CHOInventory::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position)
{
    m_tapped = widget;
    m_tapPosition = position;
    m_tapPending = true;
    m_touchTap = true;
}

void CHOInventory::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (project && project->AreCheatsEnabled())
    {
        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        const std::shared_ptr<IInput> input = Input();
        // The keys are ignored while the debug console is active, so typing there can't trigger
        // the cheat.
        if ((!console || !console->IsActive()) && input &&
            (input->WasKeyReleased(kKeyF1) || input->WasKeyReleased(kKeySpace)))
            CheatFindAllItems();
    }
    bool miss = false;
    if (m_tapPending)
    {
        const std::shared_ptr<CHierarchyObject> tapped = m_tapped.lock();
        // Taps outside the run's scene, such as on other interface widgets, are neither misses nor
        // moves. The same holds for taps on a minigame that is being played.
        if (IsInCurrentHoScene(tapped) && !IsPieceOfPlayingMinigame(tapped))
        {
            const bool isItem = IsOfClass(tapped, "CHOItemBase");
            const bool isActiveElement = IsOfClass(tapped, "CActiveElement");
            // Empty scenery is a miss, an item or an active element isn't. Once the limit is
            // reached any tap in the scene is a miss, even one on an item, and it renews the
            // punishment in UpdatePunishment.
            miss = IsPunishLimitReached() || (!isItem && !isActiveElement);
            const std::shared_ptr<CHOInstance> instance = m_current.lock();
            if (project && miss)
                project->NotifyAchievementEvent(EAchievementEvent::Move, EAchievementEventAttribute::Wrong,
                                                EAchievementCategory::Action, instance, -1.0f);
            else if (project && isActiveElement)
                project->NotifyAchievementEvent(EAchievementEvent::Move, EAchievementEventAttribute::None,
                                                EAchievementCategory::Action, instance, -1.0f);
        }
    }
    // Comes before the tap feedback, so the feedback already sees the punishment that this frame's
    // miss may have started.
    UpdatePunishment(timeStep, miss);
    if (IsActive())
        UpdateTapFeedback(miss);
    if (m_progressing)
    {
        // The end is tested on the unclamped value and the result is clamped afterwards. From 0.95
        // with speed 2 and a step of 0.1 the progress reaches 1.15, so the movement stops and
        // exactly 1.0 is applied.
        m_openProgress += m_progressSpeed * timeStep;
        if (m_progressSpeed > 0.0f)
            m_progressing = m_openProgress < 1.0f;
        else if (m_progressSpeed < 0.0f)
            m_progressing = m_openProgress > 0.0f;
        m_openProgress = std::clamp(m_openProgress, 0.0f, 1.0f);
        ApplyOpenProgress(m_openProgress);
    }
    // The image hint's timeout runs after the tap, the punishment and the
    // open progress of the frame.
    if (m_effects)
        m_effects->UpdateImageHint(timeStep);
    // The tap is forgotten at the end of the frame, after the steps that read it. Left in place,
    // one tap would count as a new miss in each following frame.
    m_tapPending = false;
    m_touchTap = false;
    m_tapped.reset();
}

void CHOInventory::UpdateTapFeedback(bool miss)
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (!m_touchTap || !project || !project->IsInHOGame())
        return;
    const std::shared_ptr<CProject_TapSettings> taps = project->GetTapSettings();
    if (!taps)
        return;
    // The miss that brings on a punishment gets no miss indicator, because the limit is already
    // reached by now. It falls through to the ordinary tap indicator if that one is enabled.
    if (miss && !IsPunishLimitReached() && taps->IsMissTapInHO())
        project->ShowTapIndicator("OnHOMissTap", m_tapPosition);
    else if (taps->IsTapInGame())
        project->ShowTapIndicator("OnTap", m_tapPosition);
}

// Starts the visit with clean miss counters and sets the flag that IsFastForwardingInExtras
// depends on.
void CHOInventory::EnterLocation()
{
    CLogicObject::EnterLocation();
    EndPunishment();
    m_justEntered = true;
    const std::shared_ptr<IInput> input = Input();
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        if (const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()))
        {
            // Removing before adding keeps a single registration when the location is entered
            // again without a leave in between, so a tap isn't delivered twice.
            manager->RemoveGlobalInputListener(self);
            manager->AddGlobalInputListener(self, {0});
        }
}

void CHOInventory::LeaveLocation()
{
    CLogicObject::LeaveLocation();
    // The widget filter belongs to the input and not to this scene, so a punishment still running
    // must be ended here or its blocks would stay on in the next location.
    EndPunishment();
    m_ledBack = false;
    const std::shared_ptr<IInput> input = Input();
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        if (const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()))
            manager->RemoveGlobalInputListener(self);
}

// The open behaviours' base class is registered first, because the inventory's own fields include
// a list of them. The type info is fetched for the registration it brings about, and its result
// isn't needed.
void RegisterHOInventoryClasses()
{
    RegisterOpenBehaviorBaseClass();
    CHOInventory::GetStaticTypeInfo();
}
} // namespace Tarvo
