/*
 * Tracks how many instances of an inventory item the player holds and derives its pictures, texts
 * and slot visibility from that on demand. Collect hands the item to the new-object panel or the
 * inventory; flights report back through OnFlightStart and OnFlightEnd, and ConsumeInstance spends
 * what was gathered. Two counters run side by side: m_pending holds instances accepted but not yet
 * counted, m_flying holds flights begun but not ended. The owner and the giving item object are
 * kept as GUID references and looked up at each use, so callers must expect null. Field and event
 * names are shared strings: the ones registered here must match the ones fired further down.
 */
#include "game/items/Item.h"

#include "core/KelmEnums.h"
#include "core/NamedIntList.h"
#include "game/items/Inventory.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemCalls.h"
#include "game/items/InventorySlot.h"
#include "game/items/ItemObject.h"
#include "game/items/NewObjectPanel.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItem, 0)

namespace
{
// ASCII letters compare without regard to case; other bytes as they are.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Needed before the loop, which indexes b by the length of a. Two empty strings count as
    // equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Folding by hand keeps the result independent of the locale: 'K' (75) becomes 75 - 65 +
        // 97 = 107, 'k', while bytes from 128 up match only themselves.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

template <class C>
void AddImageField(const std::shared_ptr<CClassTypeInfo>& type, const char* name, std::string C::*member)
{
    // Works from the inside out: the field is added, flagged as a file name, put into the group
    // and given the filter, each helper handing the field on to the next.
    SetFieldFileFilter(SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)),
                                                     kFieldFileName),
                                     "Graphics"),
                       kImageFileFilter);
}

// The editor names of "Type".
std::shared_ptr<CDropDownList> ListItemTypes()
{
    // The numbers are the values m_type holds. A new kind needs an entry here and a case in
    // IsShownInSlot, whose default hides the item.
    return CreateNamedIntList({{CItem::kNormal, "Normal"}, {CItem::kPartial, "Partial"}, {CItem::kStack, "Stack"}});
}
} // namespace

// Binds each editor name to a member. The flying and pending counts get no field here, which is
// why SaveLanded folds pending instances into the registered counts before the base class writes
// them.
bool CItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItem;
    SetFieldDescription(type->AddField(CreateClassField("", "Collectable", &C::m_collectable)),
                        "Flag that indicates whether object can be in the inventory.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item name", &C::m_itemName)), kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item name (multiple instances)", &C::m_itemNameMultiple)),
                    kFieldDisplayText);
    AddImageField(type, "Icon Image", &C::m_iconImage);
    AddImageField(type, "Group Icon Image", &C::m_groupIconImage);
    AddImageField(type, "Completed Icon Image", &C::m_completedIconImage);
    AddImageField(type, "Item Box Icon Image", &C::m_itemBoxIconImage);
    type->AddField(CreateClassField("", "Hotspot Offset", &C::m_hotspotOffset));
    type->AddField(CreateClassField("", "Parts Needed", &C::m_partsNeeded));
    type->AddField(CreateClassField("", "Group Icon Count", &C::m_groupIconCount));
    type->AddField(CreateClassField("", "instances left", &C::m_instancesLeft));
    type->AddField(CreateClassField("", "Skip fly animation", &C::m_skipFlyAnimation));
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateClassField("", "Type", &C::m_type)), kFieldEnumerated),
                         &ListItemTypes);
    // From here on the fields hold state that the game code changes while running, so they are
    // flagged read-only.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Object state", &C::m_objectState)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dock Particle Spawned", &C::m_dockParticleSpawned)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "instances Collected", &C::m_instancesCollected)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Counter", &C::m_itemCounter)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Owner Slot", &C::m_ownerSlot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Object", &C::m_itemObject)), kFieldReadOnly);
    // FireActionsOfProperty looks these up by the same text, so renaming one here means renaming
    // it where it is fired.
    for (const char* event : {"OnPickedFromLocation", "OnReturnedToMap", "OnFlightStart", "OnFlightEnd",
                              "OnItemCounterChange", "OnItemCounterFinished", "OnItemDrop"})
        AddActionGroupField(type, kEventsPrefix, event);
    type->AddFunction(CreateFunctionDef("OnReturnedToMap", &C::OnReturnedToMap, 0));
    type->AddFunction(CreateFunctionDef("OnFlightEnd", &C::OnFlightEnd, 0));
    type->AddFunction(CreateFunctionDef("OnFlightStart", &C::OnFlightStart, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnPickedFromLocation"));
    type->AddTrigger(CreateTriggerDef<void()>("OnDroppedToInventory"));
    return true;
}

CItem::CItem() = default;
CItem::~CItem() = default;

// ---- Queries

bool CItem::IsCompleted() const
{
    // A Partial item compares with its parts: 4 of 5 is incomplete, 5 of 5 complete, and with
    // "Parts Needed" at 0 it is complete with nothing collected. The other kinds need a single
    // instance.
    return m_type == kPartial ? m_instancesCollected >= m_partsNeeded : m_instancesCollected > 0;
}

std::shared_ptr<CInventorySlot> CItem::GetInventorySlot() const
{
    // Null when there is no owner and also when the owner is something other than a slot, such as
    // the item object that OnLoad may set. IsInSlot rests on this distinction.
    return std::dynamic_pointer_cast<CInventorySlot>(GetOwnerSlot());
}

std::shared_ptr<CHierarchyObject2D> CItem::GetOwnerSlot() const
{
    return const_cast<reference_ptr<CHierarchyObject2D>&>(m_ownerSlot).lock();
}

std::shared_ptr<CItemObject> CItem::GetItemObject() const
{
    return const_cast<reference_ptr<CItemObject>&>(m_itemObject).lock();
}

std::shared_ptr<CHierarchyObject2D> CItem::GetHolder() const
{
    if (std::shared_ptr<CHierarchyObject2D> owner = GetOwnerSlot())
        return owner;
    return GetItemObject();
}

std::string CItem::GetIconImage() const
{
    // The order of the tests sets the priority. A Partial item of 5 parts with a group count of 3
    // shows the icon at 2, the group picture from 3, and at 5 the completed picture, or the group
    // picture if no completed one is set. A Stack can reach the group picture too, but not the
    // completed one.
    const bool partial = m_type == kPartial;
    if (partial && IsCompleted() && !m_completedIconImage.empty())
        return m_completedIconImage;
    if (!m_groupIconImage.empty() &&
        ((partial && IsCompleted()) || ((partial || m_type == kStack) && m_instancesCollected >= m_groupIconCount)))
        return m_groupIconImage;
    if (!m_iconImage.empty())
        return m_iconImage;
    return kNoTexture;
}

// The picture of the item as collected so far: the completed or group picture
// of a partial item, else its icon; empty when it has none.
std::string CItem::CollectedIconImage() const
{
    // Unlike GetIconImage, a Stack keeps its plain icon here whatever its count. The result may be
    // empty so that each caller picks its own fallback: the item box takes kNoTexture, the flight
    // takes the object's own texture.
    const bool partial = m_type == kPartial;
    if (partial && IsCompleted() && !m_completedIconImage.empty())
        return m_completedIconImage;
    if (!m_groupIconImage.empty() && partial && (IsCompleted() || m_instancesCollected >= m_groupIconCount))
        return m_groupIconImage;
    return m_iconImage;
}

std::string CItem::GetItemBoxIconImage() const
{
    if (!m_itemBoxIconImage.empty())
        return m_itemBoxIconImage;
    std::string image = CollectedIconImage();
    return image.empty() ? std::string(kNoTexture) : image;
}

std::string CItem::GetFlightImage() const
{
    std::string image = CollectedIconImage();
    return image.empty() ? GetTextureName() : image;
}

const std::string& CItem::GetDisplayName() const
{
    // The plural name needs at least two collected instances; at 0 or 1, or with no plural set,
    // the single name is used.
    return m_instancesCollected > 1 && !m_itemNameMultiple.empty() ? m_itemNameMultiple : m_itemName;
}

std::string CItem::GetCounterText() const
{
    if (m_type == kPartial)
        return std::to_string(m_instancesCollected) + "/" + std::to_string(m_partsNeeded);
    return std::to_string(m_instancesCollected);
}

bool CItem::IsShownInSlot() const
{
    // While the cursor holds the item, the slot shows only what stays behind: a Stack of 3 remains
    // visible, a Stack of 1 does not.
    if (m_objectState == 2)
        return m_type == kStack && m_instancesCollected > 1;
    switch (m_type)
    {
    case kNormal:
        return m_flying <= 0;
    case kPartial:
        // An instance that is pending does not hide those already counted. With 1 collected and 1
        // flying, the item shows if 1 is pending and is hidden if none is. The Stack case follows
        // the same rule for a single instance, while two or more always show.
        return m_instancesCollected >= 1 && (m_flying <= 0 || m_pending > 0);
    case kStack:
        if (m_instancesCollected > 1)
            return true;
        return m_instancesCollected == 1 && (m_flying <= 0 || m_pending > 0);
    default:
        return false;
    }
}

bool CItem::ShowsCounter() const
{
    return IsShownInSlot() && m_type != kNormal && (m_type != kStack || m_instancesCollected > 1);
}

bool CItem::IsActive()
{
    // The object state is decided first; item boxes and the base class are asked only when it
    // gives no answer, as with state 0.
    if (m_objectState == 1 || m_objectState == 2)
        return true;
    if (m_objectState == -1)
        return false;
    return CItemBox::IsItemInActiveBox(std::static_pointer_cast<CItem>(GetSelf())) || CGameObject::IsActive();
}

std::shared_ptr<IHierarchyObject> CItem::GetClickDelegate() const
{
    // HasClickDelegate answers true regardless, yet this is null when there is no owner or the
    // owner is not a widget.
    return std::dynamic_pointer_cast<CWidget>(GetOwnerSlot());
}

// ---- Owners

void CItem::SetSlot(const std::shared_ptr<CHierarchyObject2D>& slot)
{
    // Stores the GUID, not the pointer, so the item does not keep its holder alive. Passing null
    // clears the owner.
    m_ownerSlot = reference_ptr<CHierarchyObject2D>(slot ? slot->GetGUID() : KELM_GUID());
}

void CItem::SetOwnerSlot(const std::shared_ptr<CItemObject>& itemObject)
{
    // Null clears only the giver. An owner already set stays as it is, even if it was that same
    // giver.
    m_itemObject = reference_ptr<CItemObject>(itemObject ? itemObject->GetGUID() : KELM_GUID());
    if (m_ownerSlot.IsNull() && itemObject)
        SetSlot(itemObject);
}

// ---- The road into the inventory

bool CItem::Collect(const SItemCollectRequest& request)
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory || m_objectState == -1)
        return false;
    const std::shared_ptr<CItem> self = std::static_pointer_cast<CItem>(GetSelf());
    bool taken = false;
    // A request for the new-object panel goes to the panel; without a panel,
    // or when the panel refuses it, it is an ordinary collect: otherwise the
    // item would be taken by nobody and lost to the player.
    const auto panel = (request.flags & SItemCollectRequest::kNewObjectPanel) && m_collectable
                           ? inventory->GetNewObjectPanel()
                           : nullptr;
    // On this route the item is picked silently, and no flight is started from here.
    if (panel && panel->ShowNewObject(self, &request))
    {
        taken = true;
        PickFromLocation(false);
    }
    else if (inventory->CollectItem(self))
    {
        taken = true;
        // The cursor flag is tested before the instant one, so a request with both (4 + 2 = 6)
        // plays the drop animation. An item that is not collectable ignores both flags and goes to
        // the last branch.
        if ((request.flags & SItemCollectRequest::kFromCursor) && m_collectable)
            inventory->PlayDropAnimation(self, request);
        else if ((request.flags & SItemCollectRequest::kInstant) && m_collectable)
        {
            // Stands in for a flight: the flying count goes 0, 1, 0. OnFlightEnd counts an
            // instance only if one is pending, so IncInstancesInFlight must have run before this
            // point.
            OnFlightStart();
            OnFlightEnd();
        }
        else
        {
            if (!m_collectable && request.source)
                request.source->Hide();
            inventory->FlyItemFromScene(self, request);
        }
        // Comes after the flight has been set off, so on an instant collect the "OnFlightStart"
        // and "OnFlightEnd" actions run before "OnPickedFromLocation".
        PickFromLocation(true);
    }
    // Only a collect that took the item counts: a refused one would count an
    // item the player does not have towards the achievements.
    if (taken)
        NotifyAchievementEvent(static_cast<int>(EAchievementEvent::Collect),
                               static_cast<int>(EAchievementCategory::Item), self, -1.0f);
    return taken;
}

void CItem::PickFromLocation(bool playSound)
{
    FireTrigger("OnPickedFromLocation");
    FireActionsOfProperty("OnPickedFromLocation");
    if (playSound)
        PlayGameSound(m_collectable ? "Item_Finding" : "Item_Static_Finding");
}

void CItem::OnFlightStart()
{
    ++m_flying;
    FireActionsOfProperty("OnFlightStart");
}

void CItem::OnFlightEnd()
{
    // Moves one pending instance into the collected count: 2 collected, 3 left and 1 pending
    // become 3, 2 and 0. With nothing pending the counts stay, but the refresh and the events
    // below still happen.
    if (m_pending > 0)
    {
        // Held at the ends of the int range: stored counts there overflowed.
        m_instancesCollected = AddWithinInt(m_instancesCollected, 1);
        m_instancesLeft = AddWithinInt(m_instancesLeft, -1);
        --m_pending;
    }
    if (m_objectState >= 1)
        SpawnDockParticle();
    if (const std::shared_ptr<CInventorySlot> slot = GetInventorySlot())
        slot->RefreshFromItem();
    // Lowered before the actions fire, so for a single flight they already see HasStartedFlight as
    // false. The test keeps an unmatched call from taking the count below 0.
    if (m_flying > 0)
        --m_flying;
    FireActionsOfProperty("OnFlightEnd");
    // The owner is looked up after the actions have run, so if they changed it, the new one is
    // told. Any kind of owner is notified here, whereas the refresh above needs a CInventorySlot.
    if (const std::shared_ptr<CHierarchyObject2D> owner = GetOwnerSlot())
        CallItemFunction(*owner, "ItemFlightEnd", std::static_pointer_cast<CItem>(GetSelf()));
}

void CItem::SpawnDockParticle()
{
    // The flag is set only once a slot is found, so a call made without a slot does not use up the
    // one particle.
    if (m_dockParticleSpawned)
        return;
    const std::shared_ptr<CInventorySlot> slot = GetInventorySlot();
    if (!slot)
        return;
    m_dockParticleSpawned = true;
    slot->SpawnDockParticle();
}

int CItem::ConsumeInstance()
{
    // Normal and Partial items go as a whole: a Partial item with 5 parts loses all of them at
    // once. State -1 makes Collect and OnReturnedToMap turn the item away from then on.
    if (m_type != kStack)
    {
        SetSlot(nullptr);
        m_objectState = -1;
        m_instancesCollected = 0;
        return 0;
    }
    m_instancesCollected = AddWithinInt(m_instancesCollected, -1);
    // The last instance frees the slot only if no other is on its way. From 1 collected with none
    // pending, the state becomes 0 when instances are left to find, so it can be collected again,
    // or -1 when none are. With 1 pending, the item keeps its slot for the arrival.
    if (m_instancesCollected < 1 && m_pending < 1)
    {
        SetSlot(nullptr);
        m_objectState = m_instancesLeft >= 1 ? 0 : -1;
    }
    else
        m_objectState = 1;
    // Reaches only a stack that kept its slot, as the branch above clears the reference when it is
    // used up.
    if (const std::shared_ptr<CInventorySlot> slot = GetInventorySlot())
        slot->RefreshFromItem();
    return m_instancesCollected;
}

void CItem::OnReturnedToMap()
{
    if (m_objectState == -1)
        return;
    FireActionsOfProperty("OnReturnedToMap");
    // GetHolder falls back to the item object, so the giver is told when there is no owner. It is
    // fetched once, so both calls reach the same object, flight end first, even if the first call
    // changes the owner.
    if (const std::shared_ptr<CHierarchyObject2D> holder = GetHolder())
    {
        const std::shared_ptr<CItem> self = std::static_pointer_cast<CItem>(GetSelf());
        CallItemFunction(*holder, "ItemFlightEnd", self);
        CallItemFunction(*holder, "ItemReturnedToMap", self);
    }
}

void CItem::DecrementCounter()
{
    // Held at the smallest int, whose decrement overflowed.
    m_itemCounter = AddWithinInt(m_itemCounter, -1);
    if (m_itemCounter > 0)
        FireActionsOfProperty("OnItemCounterChange");
    else if (m_itemCounter == 0)
        FireActionsOfProperty("OnItemCounterFinished");
}

void CItem::CheatCollect()
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (project && !project->AreCheatsEnabled())
        return;
    if (!m_collectable)
        return;
    // Covers an item in a slot as well as one on the cursor. A Stack in the inventory passes while
    // instances are left; a Normal item does not.
    if (m_objectState > 0 && (m_type == kNormal || m_instancesLeft <= 0))
        return;
    if (m_type == kPartial && m_instancesCollected >= m_partsNeeded)
        return;
    // The parts missing counted in 64 bits: stored counts at the ends of the
    // int range overflowed the difference.
    if (m_type == kPartial && int64_t(m_partsNeeded) - m_instancesCollected > 1)
    {
        // Leaves the final part to Collect, so completing the item runs the usual events: with 2
        // of 5 parts the count jumps to 4 and the landing makes it 5. An item missing just one
        // part needs no jump.
        m_instancesCollected = m_partsNeeded - 1;
        m_instancesLeft = 0;
    }
    SItemCollectRequest request;
    request.flags = SItemCollectRequest::kInstant;
    Collect(request);
}

void CItem::OnCheat(const std::string& command)
{
    CGameObject::OnCheat(command);
    if (EqualsIgnoringCase(command, GetName()))
        CheatCollect();
}

// ---- Life cycle

void CItem::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The two names are those PickFromLocation plays; they are registered only in the editor's
    // hierarchy.
    if (hierarchy && hierarchy->IsEditorHierarchy())
    {
        RegisterGameSound("Item_Finding");
        RegisterGameSound("Item_Static_Finding");
    }
}

void CItem::OnLoad()
{
    CGameObject::OnLoad();
    const std::shared_ptr<CItem> self = std::static_pointer_cast<CItem>(GetSelf());
    const std::shared_ptr<CItemObject> giver = CItemObject::FindObjectOfItem(self);
    // Only empty references are filled in, so an owner restored by loading, such as an inventory
    // slot, is not replaced by the giver.
    if (m_ownerSlot.IsNull() && giver)
        SetSlot(giver);
    if (m_itemObject.IsNull() && giver)
        m_itemObject = reference_ptr<CItemObject>(giver->GetGUID());
    // Left at -1, the count would satisfy "collected >= group count" even at 0, and the group
    // picture would show before anything was collected.
    if (m_groupIconCount == -1)
        m_groupIconCount = 1;
}

bool CItem::ApplyCreationDefaults()
{
    // Compares the exact class name, so a derived class gets false and none of these defaults.
    if (GetClassName() != "CItem")
        return false;
    SetPropertyValue(*this, "No Input", true);
    SetPropertyValue(*this, "Pivot In Center", true);
    return true;
}

void CItem::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Both names are gathered because GetDisplayName can return either, depending on the count.
    GatherCursorContextFontText(pairs, m_itemName);
    GatherCursorContextFontText(pairs, m_itemNameMultiple);
}

// ---- Saves: an instance still flying counts as landed (flights are not restored).

template <class F> bool CItem::SaveLanded(F save)
{
    // Gives the counts their landed values for the duration of the write, then restores them, so
    // flights in progress land normally afterwards. With 2 collected, 3 left and 1 pending, the
    // save holds 3 and 2 while the running item returns to 2 and 3.
    const int pending = m_pending;
    if (pending <= 0)
        return save();
    // Written within the int range and put back as they were: counted on and
    // back, stored counts at the ends of the range overflowed.
    const int collected = m_instancesCollected;
    const int left = m_instancesLeft;
    m_instancesCollected = AddWithinInt(collected, pending);
    // Widened to 64 bits before negating, and passed to the clamping helper instead of being
    // subtracted as an int.
    m_instancesLeft = AddWithinInt(left, -int64_t(pending));
    const bool saved = save();
    m_instancesCollected = collected;
    m_instancesLeft = left;
    return saved;
}

bool CItem::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    // The qualified call goes straight to the base class; a plain SaveToNode would be virtual and
    // come back here without end.
    return SaveLanded([&] { return CGameObject::SaveToNode(node); });
}

bool CItem::SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    // Captured by reference, so what the base class does to the byte count reaches the caller.
    return SaveLanded([&] { return CGameObject::SaveToStream(writer, bytes); });
}

bool CItem::SaveToChunks(CGameSaver& saver)
{
    return SaveLanded([&] { return CGameObject::SaveToChunks(saver); });
}
} // namespace Tarvo
