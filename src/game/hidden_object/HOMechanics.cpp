/*
 * Carries out what a hidden-object inventory shows and switches as a run starts, pauses, finds
 * items and ends. The mechanics classes look up the current run and hide bars, close zooms or lead
 * back to the previous scene, while the effects classes clone scenarios and particles, send found
 * items on their way and lay out the name labels. In the standard type a find goes from
 * CHOStandardMechanics to ActualizeInventoryElementsPositions, which rebuilds the labels and
 * animates them through PlayInventoryScenario. Clones hang under holder objects in the tree, and
 * FinishAllEffects brings those still running to their end.
 */
#include "game/hidden_object/HOMechanics.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOLabelLayout.h"
#include "core/Kelm.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "objects/Track.h"
#include "objects/TweenAction.h"
#include "effects/ParticleEffect2D.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Object2DFlight.h"
#include "game/hidden_object/HOInstance.h"
#include "widgets/Panel.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "scene/ObjectCollection.h"
#include "widgets/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
std::shared_ptr<CHOInstance> CHOSizeMechanics::GetCurrentHoInstance() const
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    return inventory ? inventory->GetCurrentHoInstance() : nullptr;
}

// ---- Full-screen

bool CHOFullscreenMechanics::IsInventoryActive()
{
    // The run must play in the inventory's own scene. Its hierarchy is tested for null first,
    // since two missing hierarchies would otherwise compare as equal.
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    return inventory && instance && instance->IsActive() && instance->GetHierarchy() &&
           instance->GetHierarchy() == inventory->GetHierarchy();
}

void CHOFullscreenMechanics::OnHoGameStarted()
{
    // OnHoGamePaused and OnHoGameFinished undo this hide.
    GetInventoryService().FullHide();
}

void CHOFullscreenMechanics::OnItemFound()
{
    // The HUD rests while the run finishes; a run that hands over to its
    // puzzle goes on, and the HUD with it: switched off here it would stay
    // off for the whole puzzle, and in every room the player went to
    // meanwhile, since only the run's finish switches it on again.
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (instance && instance->GetItemsLeftToFind() == 0 && !instance->HandsOverToLinkedMinigame() &&
        !instance->IsMinigameLoading())
        GetHUDService().SetHUDActive(false);
}

void CHOFullscreenMechanics::OnHoGamePaused()
{
    GetInventoryService().RevertFullHide();
}

void CHOFullscreenMechanics::OnHoGameFinished()
{
    if (const std::shared_ptr<CHOInventory> inventory = GetInventory())
        inventory->Hide();
    GetInventoryService().RevertFullHide();
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    // A run built into its location has no scene to leave, so the player stays where he is.
    if (!instance || instance->IsBuiltInLocation())
        return;
    if (const std::shared_ptr<CBackSwitcher> back = FindBackSwitcher())
    {
        // The inventory is told before the switch, so the note is already in place when the scene
        // starts to change.
        if (const std::shared_ptr<CHOInventory> inventory = GetInventory())
            inventory->NoteLeadingBack();
        back->SwitchToTarget();
    }
}

std::shared_ptr<CBackSwitcher> CHOFullscreenMechanics::FindBackSwitcher()
{
    // The cache is weak: once the switcher is destroyed, the scene is searched again.
    if (std::shared_ptr<CBackSwitcher> cached = m_backSwitcher.lock())
        return cached;
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<IHierarchy> hierarchy = inventory ? inventory->GetHierarchy() : nullptr;
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root ? root->FindObjectsOfType(CBackSwitcher::GetStaticTypeInfo()) : nullptr;
    if (!found || found->GetCount() == 0)
        return nullptr;
    // The first switcher found is used and remembered. A search without result is not remembered,
    // so a switcher added later is still found.
    std::shared_ptr<CBackSwitcher> back = std::dynamic_pointer_cast<CBackSwitcher>(found->GetObject(0));
    m_backSwitcher = back;
    return back;
}

// ---- Mini

bool CHOMiniMechanics::IsInventoryActive()
{
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (!instance || !instance->IsActive())
        return false;
    // A mini run counts as active only while its zoom is on screen; closing the zoom makes the
    // inventory inactive although the run itself goes on.
    const std::shared_ptr<CHierarchyObject> zoom = instance->GetZoomContent();
    return zoom && zoom->IsVisible();
}

void CHOMiniMechanics::OnHoGameFinished()
{
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    // A missing run, a missing zoom and a zoom that cannot be hidden all end in a null cast and
    // are passed over.
    if (const auto zoom = std::dynamic_pointer_cast<CVisibleObject>(instance ? instance->GetZoomContent() : nullptr))
        zoom->Hide();
}

// ---- Standard type

void CHOStandardMechanics::OnItemFound(const std::shared_ptr<CHOItemBase>& item)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return;
    // No function name is passed, so no label scenario reports its end. That is why the finish
    // handler below is called straight away, with or without an effects object.
    if (const std::shared_ptr<CHOEffects>& effects = inventory->GetEffects())
        effects->ActualizeInventoryElementsPositions(inventory->GetInventoryItems(), item, nullptr);
    inventory->InventoryEffectsOnItemFoundFinished();
}

// ---- Effects: the holders and the label scenarios

std::shared_ptr<CHierarchyObject> CHOEffects::GetEffectsParent(const std::string& name)
{
    // Finds the holder of this name under the inventory or creates it on first use, so later calls
    // share one holder. In an editor hierarchy the result is null, which keeps temporary objects
    // out of an edited scene; callers must expect that null.
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<IHierarchy> hierarchy = inventory ? inventory->GetHierarchy() : nullptr;
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return nullptr;
    if (auto existing = std::dynamic_pointer_cast<CHierarchyObject>(inventory->FindChildByName(name)))
        return existing;
    return std::dynamic_pointer_cast<CHierarchyObject>(
        hierarchy->CreateObject(name, "CHierarchyObject", std::static_pointer_cast<IHierarchyObject>(inventory)));
}

std::shared_ptr<CHierarchyObject2D> CHOEffects::GetLabelContainer() const
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    return inventory ? inventory->GetLabelsArea() : nullptr;
}

// Plays a copy of the scenario on the target, so several labels can run the same scenario at once
// and the original stays as it is. The first track animates the target itself, the others animate
// objects of their own at the target's centre. False means that nothing was started and the
// function will not be called.
bool CHOEffects::PlayInventoryScenario(const std::shared_ptr<CScenario>& scenario,
                                       const std::shared_ptr<CWidget>& target, bool jumpToEnd,
                                       const char* functionName)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!target || !scenario || !inventory)
        return false;
    const std::shared_ptr<CHierarchyObject> parent = GetTempObjectsParent();
    const std::shared_ptr<IHierarchy> hierarchy = scenario->GetHierarchy();
    if (!parent || !hierarchy)
        return false;
    const auto copy = std::dynamic_pointer_cast<CScenario>(
        hierarchy->CloneObjectDeep(scenario, std::static_pointer_cast<IHierarchyObject>(parent)));
    if (!copy)
        return false;
    // The target's centre in the inventory's coordinates.
    vec2 half, centre;
    // The target's position is taken as its upper left corner. Under an unscaled, unrotated
    // inventory a target of 100 by 30 at global (200, 50) has its centre at (250, 65), which is
    // then turned into local coordinates.
    inventory->LocalToGlobalVector(half, vec2(target->GetWidth() * 0.5f, target->GetHeight() * 0.5f));
    inventory->GlobalToLocal(centre, target->GetGlobalPosition() + half, false);
    for (unsigned i = 0; i < copy->GetTrackCount(); ++i)
    {
        const std::shared_ptr<CTrack> track = copy->GetTrack(i);
        if (!track)
            continue;
        // The first track keeps its own keys, since they describe the change of the target and not
        // a place.
        if (i == 0)
        {
            track->SetTargetObject(target);
            continue;
        }
        // Each key gets the same point, so the accompanying object stays at the centre for the
        // whole track.
        for (unsigned key = 0; key < track->GetKeyCount(); ++key)
            track->SetKeyValue(key, centre);
        if (const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(track->GetTarget()))
        {
            object->SetWidth(target->GetWidth());
            object->SetPosition(centre);
        }
    }
    // The copy does not remove itself at its end; it stays under its holder until it is cleared
    // away.
    copy->SetAutoDelete(false);
    // Connected before Play and Rewind, because a jump to the end can reach "OnEnd" at once.
    if (functionName && *functionName)
        copy->ConnectUniqueTriggerTo("OnEnd", std::static_pointer_cast<IHierarchyObject>(inventory), functionName);
    copy->Play();
    if (jumpToEnd)
        copy->Rewind();
    return true;
}

// Brings the scenarios of the whole subtree to their end and tells whether one of them was still
// playing. FinishAllEffects uses the answer to decide on another round.
bool CHOEffects::FinishScenariosUnder(const std::shared_ptr<CHierarchyObject>& object)
{
    if (!object)
        return false;
    // Held here and walked over a copy: a scenario that ends may delete
    // itself (and what it holds) from the tree.
    const std::shared_ptr<CHierarchyObject> keep = object;
    bool playing = false;
    if (const auto scenario = std::dynamic_pointer_cast<CScenario>(keep))
    {
        // Asked before Rewind, which would change the answer.
        playing = scenario->IsPlaying();
        scenario->Rewind();
    }
    // The children are read after the rewind, so objects that the ending scenario removed are no
    // longer visited.
    const std::vector<std::shared_ptr<CHierarchyObject>> children = keep->GetChildren();
    // The call stands left of the "or" on purpose: the other way round, the first playing scenario
    // would keep the remaining children from being finished.
    for (const std::shared_ptr<CHierarchyObject>& child : children)
        playing = FinishScenariosUnder(child) || playing;
    return playing;
}

void CHOEffects::ClearTempObjects()
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<IHierarchy> hierarchy = inventory ? inventory->GetHierarchy() : nullptr;
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return;
    // Looked up directly and not through GetEffectsParent, so clearing does not create an empty
    // holder.
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(inventory->FindChildByName("TempObjectsParent"));
    if (!parent)
        return;
    // The scenarios are ended before they are destroyed, so functions connected to their end still
    // get their call.
    FinishScenariosUnder(parent);
    while (!parent->GetChildren().empty())
    {
        const size_t before = parent->GetChildren().size();
        hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(parent->GetChildren().front()));
        // If destroying a child does not shorten the list, the loop stops instead of trying the
        // same child forever.
        if (parent->GetChildren().size() >= before)
            break;
    }
}

// Fades a widget in or out and can call a function of the inventory when the fade has finished.
// Without a function name nothing reports the end.
void CHOEffects::FadeWidget(const std::shared_ptr<CWidget>& widget, bool fadeIn, float seconds,
                            const char* functionName)
{
    if (!widget)
        return;
    const bool waited = functionName && *functionName;
    // Shown in full already: a fade of its own would end again and run a
    // function an earlier fade was given once more.
    if (fadeIn && !waited && widget->IsVisible() && widget->GetColor().a >= 1.0f)
        return;
    if (fadeIn)
    {
        // A hidden widget starts from full transparency. One that is visible, perhaps halfway
        // through another fade, goes on from its present alpha and does not jump.
        if (!widget->IsVisible())
        {
            color faded = widget->GetColor();
            faded.a = 0.0f;
            widget->SetColor(faded);
        }
        widget->FadeIn(seconds);
    }
    else
        widget->FadeOut(seconds);
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (waited && inventory)
        widget->ConnectUniqueTriggerTo(fadeIn ? "OnFadeInFinished" : "OnFadeOutFinished",
                                       std::static_pointer_cast<IHierarchyObject>(inventory), functionName);
}

// ---- The find visuals

void CHOEffects::SetTrackEndpoint(const std::shared_ptr<CScenario>& scenario, const vec2& point, bool first)
{
    // Only the first track is changed, by its vector actions and by its keys, whichever it has. A
    // null scenario or one without tracks is left as it is.
    const std::shared_ptr<CTrack> track = scenario ? scenario->GetTrack(0) : nullptr;
    if (!track)
        return;
    // The move nearest the chosen end goes to the point, from where its
    // object stands when it starts again.
    const unsigned actions = track->GetActionCount();
    // Searches from the chosen end and stops at the first vector move: with four actions and first
    // false the order is 3, 2, 1, 0.
    for (unsigned i = 0; i < actions; ++i)
        if (const auto move = std::dynamic_pointer_cast<CActionVec2>(track->GetAction(first ? i : actions - 1 - i)))
        {
            move->ResetInitState();
            move->SetTargetValue(point);
            break;
        }
    // Keys are tried from the same end until one accepts the point, so a key that refuses it does
    // not end the search.
    const unsigned count = track->GetKeyCount();
    for (unsigned i = 0; i < count; ++i)
        if (track->SetKeyValue(first ? i : count - 1 - i, point))
            return;
}

// Points the tracks of the scenario at one object and starts it, unlike PlayInventoryScenario,
// which gives the target to the first track only. It plays the scenario it is given, so callers
// pass a copy.
bool CHOEffects::PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario,
                                      const std::shared_ptr<CWidget>& object,
                                      const std::shared_ptr<IHierarchyObject>& listener, const char* functionName)
{
    if (!scenario || !scenario->GetTrack(0))
        return false;
    bool result = true;
    // A failed connection makes the result false although the scenario still plays. Without a
    // listener or a function name the result stays true and only says that it was started.
    if (functionName && *functionName && listener)
        result = scenario->ConnectTriggerTo("OnEnd", listener, functionName);
    if (object)
        for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
            if (const std::shared_ptr<CTrack> track = scenario->GetTrack(i))
                track->SetTargetObject(object);
    scenario->Play();
    return result;
}

// The copy removes itself when it ends, so a caller that plays it need not keep or destroy it. A
// null scenario gives a null copy, which lets callers pass on settings that may be empty.
std::shared_ptr<CScenario> CHOEffects::CloneScenario(const std::shared_ptr<CScenario>& scenario,
                                                     const std::shared_ptr<IHierarchyObject>& parent)
{
    const std::shared_ptr<IHierarchy> hierarchy = scenario ? scenario->GetHierarchy() : nullptr;
    if (!hierarchy || !parent)
        return nullptr;
    const auto copy = std::dynamic_pointer_cast<CScenario>(hierarchy->CloneObjectDeep(scenario, parent));
    if (copy)
        copy->SetAutoDelete(true);
    return copy;
}

namespace
{

// How long a run of the scenario lasts: its forced time with "Force
// scenario time", else its longest track.
float RunLength(CScenario& scenario)
{
    const float tracks = scenario.CalculateDuration();
    if ((scenario.GetObjectFlags() & CScenario::kForceScenarioTime) == 0)
        return tracks;
    // The forced time is read as text through the field's registered name; renaming that field
    // would silently bring back the track length.
    const std::shared_ptr<CClassField> field = scenario.GetClassTypeInfo()->FindField("Forced scenario time", "");
    std::string text;
    if (!field || !field->ToString(&scenario, text))
        return tracks;
    char* end = nullptr;
    const float forced = std::strtof(text.c_str(), &end);
    // Text that does not start with a number leaves end where it began, and the longest track
    // decides.
    return end != text.c_str() ? forced : tracks;
}

} // namespace

// Unlike CloneScenario this does not set auto delete; callers do so themselves before playing the
// effect.
std::shared_ptr<CParticleEffect2D> CHOEffects::CloneParticleEffect(const std::shared_ptr<CParticleEffect2D>& effect,
                                                                   const std::shared_ptr<IHierarchyObject>& parent)
{
    const std::shared_ptr<IHierarchy> hierarchy = effect ? effect->GetHierarchy() : nullptr;
    if (!hierarchy || !parent)
        return nullptr;
    return std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObjectDeep(effect, parent));
}

// Shows a find: a burst at the item's place in the inventory, then a copy of the item that plays
// the found scenario, flying to the inventory if that is set. With a listener and a function name,
// true means that the end of the scenario will call the function; on false the caller cannot wait
// for it.
bool CHOEffects::PlayItemFoundEffects(const std::shared_ptr<CHOItemBase>& item,
                                      const std::shared_ptr<IHierarchyObject>& listener, const char* functionName,
                                      bool particlesOnHitmap)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory || !item)
        return false;
    const auto self = std::static_pointer_cast<IHierarchyObject>(inventory);
    // The burst comes before the owner is checked, so it also plays for runs that have the collect
    // effects switched off.
    if (const auto burst = CloneParticleEffect(inventory->GetItemFoundFX(), self))
    {
        burst->SetGlobalPosition(item->GetPositionInInventory());
        burst->SetAutoDelete(true);
        burst->Play();
    }
    const std::shared_ptr<CHOInstance> owner = item->GetInstanceOwner();
    if (!owner || !owner->GetShowHoItemEffectsOnCollect())
        return false;
    // A flying copy hangs under the holder for found items, where FinishAllEffects reaches it;
    // otherwise the effects stay in the item's own scene.
    const bool fly = inventory->IsItemFlyToInventory();
    std::shared_ptr<IHierarchyObject> parent;
    if (fly)
        parent = GetFoundItemsParent();
    else
        parent = std::static_pointer_cast<IHierarchyObject>(item->GetParentScene());
    const std::shared_ptr<CScenario> scenario = CloneScenario(inventory->GetItemFoundScenario(), parent);
    if (!scenario)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = item->GetHierarchy();
    // The copy becomes a child of the scenario, so it disappears together with it when the
    // scenario deletes itself.
    const auto copy = hierarchy ? std::dynamic_pointer_cast<CHOItemBase>(hierarchy->CloneObjectDeep(
                                      item, std::static_pointer_cast<IHierarchyObject>(scenario)))
                                : nullptr;
    if (!copy)
    {
        // This scenario has not been played, so it would not reach the end at which it deletes
        // itself and must be destroyed by hand.
        scenario->GetHierarchy()->DestroyObject(std::static_pointer_cast<IHierarchyObject>(scenario));
        return false;
    }
    copy->ResetItemAsCollected();
    // The copy has a new parent, so its place is set again in global coordinates to start exactly
    // on the item.
    copy->SetGlobalPosition(item->GetGlobalPosition());
    // Points of the inventory measured from its upper left corner.
    vec2 end;
    inventory->GlobalToLocal(end, item->GetPositionInInventory(), true);
    if (fly)
    {
        if (inventory->UsesCurvedItemFlight())
        {
            vec2 start;
            inventory->GlobalToLocal(start, copy->GetGlobalPosition(), true);
            const float duration = RunLength(*scenario);
            const vec2 way = end - start;
            const float length = std::sqrt(way.x * way.x + way.y * way.y) * 0.25f;
            // The curve swings out by a quarter of the distance, its sign depending on the
            // direction. From (100, 100) to (400, 500) the way is 500 long, and going right the
            // amplitude is -125.
            const float amplitude = end.x < start.x ? length : -length;
            // The flight takes global points and lasts as long as the scenario, so both end
            // together.
            copy->StartFlight(copy->GetGlobalPosition(), item->GetPositionInInventory(), duration, true, 0,
                              std::make_shared<CObject2DSinFlight>(amplitude, 1));
            // The object the first track was made for is no longer needed, since
            // PlayScenarioOnObject below points the tracks at the copy.
            if (const std::shared_ptr<CTrack> track = scenario->GetTrack(0))
                if (const auto animated = track->GetTarget())
                    scenario->GetHierarchy()->DestroyObject(animated);
        }
        else
            SetTrackEndpoint(scenario, end, false);
    }
    // From here on the copy stands in for the item. The item is only hidden, since its size, place
    // and rotation are still read for the particles and the flight.
    item->Hide();
    const bool result = PlayScenarioOnObject(scenario, copy, listener, functionName);
    if (const auto particle = CloneParticleEffect(inventory->GetFlyingItemParticle(), parent))
    {
        particle->MoveUp();
        // The hitmap is given the item's size, so the effect has to sit at the item's centre with
        // the item's rotation to cover it. Without the hitmap the item's position is enough.
        if (particlesOnHitmap)
        {
            const float width = item->GetWidth(), height = item->GetHeight();
            vec2 centre;
            item->LocalToGlobal(centre, vec2(width * 0.5f, height * 0.5f), true);
            particle->SetGlobalPosition(centre);
            particle->SetGlobalRotation(item->GetGlobalRotation());
            particle->SetGenMapName(item->GetHitmapFile());
            particle->SetGenMapSize(vec2(width, height));
        }
        else
            particle->SetGlobalPosition(item->GetGlobalPosition());
        particle->SetLooped(false);
        particle->SetAutoDelete(true);
        particle->Play();
    }
    // An extra scenario with its own objects: its first point is moved to the item and its last to
    // the inventory. It reports to nobody, so the result does not depend on it.
    if (const std::shared_ptr<CScenario> flight = CloneScenario(inventory->GetItemFlightScenario(), parent))
    {
        vec2 start;
        inventory->GlobalToLocal(start, item->GetGlobalPosition(), true);
        SetTrackEndpoint(flight, start, true);
        SetTrackEndpoint(flight, end, false);
        flight->Play();
    }
    return result;
}

// Brings running effects to their end at once, including those that only start because another one
// ended.
void CHOEffects::FinishAllEffects()
{
    // Ending a scenario calls its connected function, which may lead back here. The flag makes
    // such an inner call return at once, and being static it is shared by all effects objects.
    static bool running = false;
    if (running)
        return;
    running = true;
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    // Each round can start new scenarios through the functions it triggers, so it repeats until
    // nothing under the found items was playing. The limit of 100 ends a chain that keeps
    // restarting itself.
    for (int round = 0; round < 100 && inventory; ++round)
    {
        ClearTempObjects();
        const auto found = std::dynamic_pointer_cast<CHierarchyObject>(inventory->FindChildByName("FoundItemsParent"));
        if (!FinishScenariosUnder(found))
            break;
    }
    running = false;
}

// ---- The image hint

void CHOEffects::OnLabelMouseEnter(const std::shared_ptr<CWidget>& label)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!label || !inventory || inventory->GetInventoryItems().empty())
        return;
    // The link from item to label was set by ActualizeInventoryElementsPositions. Namesakes share
    // a label, so the first of them in the list supplies the picture.
    for (const std::weak_ptr<CHOItemBase>& entry : inventory->GetInventoryItems())
        if (const std::shared_ptr<CHOItemBase> item = entry.lock(); item && item->GetLabel() == label)
        {
            ShowImageHint(true, item, label);
            // Stops a countdown left over from another label, which would otherwise hide the new
            // picture.
            m_imageHintTimer = 0.0f;
            return;
        }
}

// Only the label's background goes at once; the picture stays while UpdateImageHint counts the
// show time down, so moving on to the next label does not make it flicker.
void CHOEffects::OnLabelMouseLeave()
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    m_imageHintTimer = inventory ? inventory->GetImageHintShowTime() : 0.0f;
    ShowImageHintLabelBackground(false, nullptr);
}

void CHOEffects::UpdateImageHint(float seconds)
{
    if (m_imageHintTimer <= 0.0f)
        return;
    m_imageHintTimer -= seconds;
    // With 0.05 s left and a step of 0.1 s the timer falls below zero, the hint is hidden once,
    // and the reset to zero makes further calls return early.
    if (m_imageHintTimer <= 0.0f)
    {
        ShowImageHint(false, nullptr, nullptr);
        m_imageHintTimer = 0.0f;
    }
}

// Shows or hides the picture panel together with the label background. Without an item the panel
// keeps its size and picture, which is how the hint is hidden.
void CHOEffects::ShowImageHint(bool show, const std::shared_ptr<CHOItemBase>& item,
                               const std::shared_ptr<CWidget>& label)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CPanel> panel = inventory ? inventory->GetImageHintPanel() : nullptr;
    if (!panel)
        return;
    if (item)
    {
        vec2 size = inventory->GetImageHintPanelSize();
        const float width = item->GetWidth(), height = item->GetHeight();
        // The longer side of the item fills the panel and the other keeps the proportion: in a
        // panel of 100 by 100, an item of 200 by 50 gets 100 by 25. An item without size gives 0
        // instead of a division by zero.
        if (height < width)
            size.y = width > 0.0f ? height * size.x / width : 0.0f;
        else
            size.x = height > 0.0f ? width * size.y / height : 0.0f;
        // Remembered before the resize and set again afterwards, so the panel stays in place
        // whatever the new size does to it.
        const vec2 position = panel->GetGlobalPosition();
        panel->SetWidth(size.x);
        panel->SetHeight(size.y);
        panel->SetTextureName(item->GetHintPicture());
        panel->SetColor(inventory->GetImageHintPanelColor());
        panel->SetGlobalPosition(position);
    }
    if (show)
        panel->Show();
    else
        panel->Hide();
    ShowImageHintLabelBackground(show, label);
}

void CHOEffects::ShowImageHintLabelBackground(bool show, const std::shared_ptr<CWidget>& label)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CPanel> background = inventory ? inventory->GetImageHintLabelBackground() : nullptr;
    if (!background)
        return;
    if (label)
    {
        background->SetWidth(label->GetWidth());
        background->SetHeight(label->GetHeight());
        // The label's position less its pivot is its upper left corner; adding half the size gives
        // the centre, where the background is placed.
        background->SetGlobalPosition(label->GetGlobalPosition() - label->GetPivot() +
                                      vec2(label->GetWidth() * 0.5f, label->GetHeight() * 0.5f));
        // Otherwise the background could catch the pointer, and the label beneath would take that
        // as the mouse leaving.
        background->SetNoInput(true);
    }
    if (show)
        background->Show();
    else
        background->Hide();
}

// ---- Standard effects: the label list

void CHOStdEffects::EnableLabelImageHint(const std::shared_ptr<CBaseLabel>& label)
{
    // Labels are set to ignore input on each rebuild, so this has to run again for those that
    // should react to the pointer.
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory || !label || !inventory->IsImageHintAvailable())
        return;
    label->SetNoInput(false);
    inventory->ConnectLabelHintEvents(label);
}

// Rebuilds the label list with one label per distinct name, places it and plays the scenarios of
// finished names. True means that the scenario of the name just completed will call functionName;
// on false the function will not be called from here.
bool CHOStdEffects::ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                                        const std::shared_ptr<CHOItemBase>& found,
                                                        const char* functionName)
{
    // Emptied before the checks, so a call that gives up early leaves no old rows behind.
    m_rows.clear();
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CHierarchyObject2D> container = GetLabelContainer();
    const std::shared_ptr<IHierarchy> hierarchy = container ? container->GetHierarchy() : nullptr;
    if (!hierarchy)
        return false;
    // Labels already in the container are reused in the order found; new ones are created only
    // when these run out.
    std::vector<std::shared_ptr<CBaseLabel>> pool;
    if (const std::shared_ptr<IHierarchyObjectCollection> labels =
            container->FindObjectsOfType(CLabel::GetStaticTypeInfo()))
        for (int i = 0; i < labels->GetCount(); ++i)
            if (auto label = std::dynamic_pointer_cast<CBaseLabel>(labels->GetObject(i)))
                pool.push_back(std::move(label));
    ShowImageHintLabelBackground(false, nullptr);
    // Done before the labels are reused, because scenario copies from the last find may still be
    // animating them.
    ClearTempObjects();

    std::vector<std::shared_ptr<CHOItemBase>> locked;
    // Expired entries stay as null so that the indices keep matching the list; the loops skip
    // them.
    for (const std::weak_ptr<CHOItemBase>& entry : items)
        locked.push_back(entry.lock());
    std::vector<std::shared_ptr<CBaseLabel>> laidOut;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<CBaseLabel>> completed;
    std::vector<std::shared_ptr<CBaseLabel>> deactivated;
    bool foundCompletesItsName = false;
    size_t next = 0;
    for (size_t j = 0; j < locked.size(); ++j)
    {
        if (!locked[j])
            continue;
        const std::string name = locked[j]->GetItemName();
        // Only the first item of a name makes a label. Cup, Hat, Cup gives two labels, with both
        // cups counted in the first.
        const bool named = std::any_of(locked.begin(), locked.begin() + static_cast<std::ptrdiff_t>(j),
                                       [&](const auto& earlier) { return earlier && earlier->GetItemName() == name; });
        if (named)
            continue;
        std::shared_ptr<CBaseLabel> label;
        if (next < pool.size())
            label = pool[next++];
        else
        {
            label = std::dynamic_pointer_cast<CBaseLabel>(
                hierarchy->CreateObject("mojLabel", "CLabel", std::static_pointer_cast<IHierarchyObject>(container)));
            if (!label)
                break;
            label->SetHeight(std::max(1.0f, inventory->GetLabelHeight()));
        }
        // A reused label still has the input and alignment settings of its last use.
        label->SetNoInput(true);
        label->SetHorizontalAlign(0);
        int count = 0, missing = 0;
        bool someDeactivated = false, someUnfound = false;
        // Starting at j is enough, since an earlier item of this name would already have made the
        // label.
        for (size_t m = j; m < locked.size(); ++m)
        {
            const auto member = std::dynamic_pointer_cast<CHOItem>(locked[m]);
            if (!member || member->GetItemName() != name)
                continue;
            member->SetLabel(label);
            ++count;
            // An item that is found but has not reached the inventory still counts as missing, so
            // its label is not completed before it arrives.
            if (!member->IsInInventory())
                ++missing;
            if (!member->IsItemActive() && !member->IsFound())
                someDeactivated = true;
            if (!member->IsFound())
                someUnfound = true;
        }
        if (someUnfound)
            EnableLabelImageHint(label);
        if (someDeactivated)
            deactivated.push_back(label);
        const std::string shown = name.empty() ? std::string("HO NO NAME") : name;
        label->SetFontName(inventory->GetFont());
        if (missing > 0)
            label->SetColor(inventory->GetNotFoundColour());
        else
        {
            if (inventory->ChangesFoundLabelColour())
                label->SetColor(inventory->GetFoundColour());
            // The name completed by this find goes to the front, so the scenario loop below can
            // recognise it by index 0. At most one label can match, as each name has only one.
            if (found && found->GetItemName() == name)
            {
                completed.insert(completed.begin(), label);
                foundCompletesItsName = true;
            }
            else
                completed.push_back(label);
        }
        std::string text = shown;
        if (count > 1)
        {
            // The name is translated on its own before the counter is joined: with two of three
            // cups in the inventory the text becomes "Cup 2/3".
            std::string translated = shown;
            IKelm* const kelm = CKelm::GetCurrent();
            if (const std::shared_ptr<ILocaleSystem> locale = kelm ? kelm->GetLocaleSystem() : nullptr)
                if (!locale->TryGetText(shown.c_str(), translated))
                    translated = shown;
            text = translated + " " + std::to_string(count - missing) + "/" + std::to_string(count);
            // Measured with the widest counter it is likely to show.
            label->SetText(translated + " 0/0");
        }
        else
            label->SetTranslatedText(shown);
        // The layout reads this width, so it must be fitted before SetHoItemLabelPositions runs.
        label->FitWidthToText();
        label->Show();
        laidOut.push_back(label);
        texts.push_back(text);
        m_rows.push_back(SHOLabelRow{shown, text, count - missing, count});
    }
    // With five old labels and three names left, the last two are destroyed; the search makes sure
    // that no label in use is among them.
    for (size_t i = laidOut.size(); i < pool.size(); ++i)
        if (std::find(laidOut.begin(), laidOut.end(), pool[i]) == laidOut.end())
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(pool[i]));
    SetHoItemLabelPositions(laidOut);
    for (size_t i = 0; i < laidOut.size(); ++i)
    {
        // The real texts go in after the layout, which measured the placeholder counter, so the
        // grid does not shift with each digit.
        laidOut[i]->SetTranslatedText(texts[i]);
        laidOut[i]->FitWidthToText();
    }
    const std::shared_ptr<CScenario> foundScenario = inventory->GetInvItemFoundScenario();
    bool carried = false;
    for (size_t i = 0; i < completed.size(); ++i)
    {
        // Only the name completed just now plays from its start and reports its end. Names
        // completed earlier jump to the end, which restores their finished look after the rebuild.
        const bool fresh = i == 0 && foundCompletesItsName;
        const bool played = PlayInventoryScenario(foundScenario, completed[i], !fresh, fresh ? functionName : nullptr);
        // Stays false when the inventory has no scenario to play or no function was named, since
        // nothing would then report back.
        carried = carried || (fresh && played && functionName && *functionName);
    }
    if (found)
        inventory->PlayGameSound("HO_Erasing");
    const std::shared_ptr<CScenario> deactivatedScenario = inventory->GetItemDeactivatedLabelScenario();
    for (const std::shared_ptr<CBaseLabel>& label : deactivated)
        PlayInventoryScenario(deactivatedScenario, label, true, nullptr);
    return carried;
}

// Hands the label widths and the inventory's settings to ComputeLabelGrid and moves the labels to
// the places it returns, index by index.
void CHOStdEffects::SetHoItemLabelPositions(const std::vector<std::shared_ptr<CBaseLabel>>& labels)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory || labels.empty())
        return;
    std::vector<float> widths;
    widths.reserve(labels.size());
    for (const std::shared_ptr<CBaseLabel>& label : labels)
        widths.push_back(label->GetWidth());
    // The widest label also supplies the line height for the whole grid; of equally wide ones the
    // first is taken.
    size_t widest = 0;
    for (size_t i = 1; i < widths.size(); ++i)
        if (widths[i] > widths[widest])
            widest = i;
    SHOLabelGridSettings settings;
    settings.areaWidth = inventory->GetLabelsAreaWidth();
    settings.areaHeight = inventory->GetLabelsAreaHeight();
    settings.maxColumns = inventory->GetMaxLabelColumns();
    settings.columnSpacing = inventory->GetItemNameSpacing();
    settings.minLineSpacing = inventory->GetMinLineSpacing();
    settings.maxLineSpacing = inventory->GetMaxLineSpacing();
    settings.useOldLogic = inventory->UsesOldLogic();
    const SHOLabelGrid grid = ComputeLabelGrid(widths, labels[widest]->GetHeight(), settings);
    // Not the end under the new logic: its fallback can still have placed the labels, so only the
    // placed flag below decides.
    if (!grid.found)
        TARVO_LOG_ERROR(1, "%s", settings.useOldLogic
                                     ? "HoInventory - couldn't find good enough solution to place labels in "
                                       "inventory, sorry"
                                     : "HoInventory - couldn't find good enough solution to place labels in "
                                       "inventory, sorry. Trying to put things right");
    // The labels keep their present places when the grid gives none.
    if (!grid.placed)
        return;
    const bool centre = inventory->AreLabelsCentered();
    // The setters go through the labels' properties: only what changes is set.
    const int align = centre ? 2 : 0;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        CBaseLabel& label = *labels[i];
        // Centring works within the label's own width, so each label is first made as wide as its
        // column.
        if (centre && label.GetWidth() != grid.columnWidths[i])
            label.SetWidth(grid.columnWidths[i]);
        if (label.GetHorizontalAlign() != align)
            label.SetHorizontalAlign(align);
        if (label.GetPosition() != grid.positions[i])
            label.SetPosition(grid.positions[i]);
    }
}
} // namespace Tarvo
