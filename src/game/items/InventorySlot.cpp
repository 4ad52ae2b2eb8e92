/*
 * Moves slots along the bar, ties them to the inventory above them and shows the item each one
 * holds. A move lives in a child flight action that the panel refers to weakly, so the action's
 * existence is itself the moving state. Slots change owner inside SetParent, and they count their
 * stale view tests in a tally shared with the strip. Items enter through SetItem and leave through
 * RemoveItem, which keep the item's back reference, the icon and the counter in step; Update then
 * decides each frame what is visible. Pointer gestures are not handled here but passed on to the
 * inventory.
 */
#include "game/items/InventorySlot.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "game/services/HUDService.h"
#include "game/items/Inventory.h"
#include "game/items/InventoryBase.h"
#include "game/items/Item.h"
#include "game/items/ItemDisplayPanel.h"
#include "game/items/ObjectFlight.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/VisibleObject.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMovablePanel, 0)
TARVO_IMPLEMENT_CLASS(CSlotBase, 0)
TARVO_IMPLEMENT_CLASS(CInventorySlot, 0)

namespace
{
// Shared by all slots and raised once per cloned particle, so the names differ between slots until
// ResetDockParticleNumber starts again at 0.
int s_dockParticleNumber = 0;

void SetSlotCursor(const std::string& name)
{
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(CInventorySlot::kCursorLayer, name);
}

// Multiplies channel by channel, alpha included: (1, 0.5, 0, 1) by (0.5, 0.5, 1, 0.5) gives (0.5,
// 0.25, 0, 0.5).
color Multiply(const color& a, const color& b)
{
    return color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}
} // namespace

namespace InventorySlotFile
{
// The reference names no object (its GUID is the null one), tested in place:
// the slots ask it of their item and icon every frame.
bool IsUnset(const base_reference_ptr& reference)
{
    // Or-ing the parts gives 0 only if each of them is 0. The last eight bytes are copied into an
    // integer, which avoids reading them through a pointer of another type.
    const KELM_GUID& guid = reference.GetGuid();
    uint64_t tail = 0;
    std::memcpy(&tail, guid.data4, sizeof(tail));
    return (guid.data1 | guid.data2 | guid.data3 | guid.scope) == 0 && tail == 0;
}
} // namespace InventorySlotFile

// ---- CMovablePanel

bool CMovablePanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_FinalPos", &CMovablePanel::m_finalPos)), kFieldReadOnly);
    return true;
}

CMovablePanel::CMovablePanel() = default;
CMovablePanel::~CMovablePanel() = default;

vec2 CMovablePanel::GetFinalPosition() const
{
    return IsMoving() ? m_finalPos : GetPosition();
}

// Global minus local position is the parent's offset, added to the local target. With position
// (10, 0), global position (110, 50) and final position (40, 0) the result is (140, 50).
vec2 CMovablePanel::GetFinalGlobalPosition() const
{
    return IsMoving() ? m_finalPos + (GetGlobalPosition() - GetPosition()) : GetGlobalPosition();
}

// Reuses the living action, so a panel has one flight at a time and a new StartMove redirects it.
// An object that does not implement IObjectFlight is not stored, and the panel then still counts
// as not moving.
std::shared_ptr<CHierarchyObject> CMovablePanel::GetFlightAction()
{
    if (std::shared_ptr<CHierarchyObject> action = m_flightAction.lock())
        return action;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    const auto action = std::dynamic_pointer_cast<CHierarchyObject>(
        hierarchy->CreateObject(kFlightActionName, "CObjectFlightAction", GetSharedSelf()));
    if (!dynamic_cast<IObjectFlight*>(action.get()))
        return nullptr;
    m_flightAction = action;
    // Counted only when a new action is stored; redirecting a running move leaves the count alone.
    ++s_moveStarts;
    return action;
}

void CMovablePanel::DestroyFlightAction()
{
    if (const std::shared_ptr<CHierarchyObject> action = m_flightAction.lock())
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(action);
    // Makes IsMoving false at once, even if someone else still holds the action.
    m_flightAction.reset();
}

// Speeds of 0, below 0 and NaN all fail the "greater than 0" test at the end and finish the flight
// at once, so the returned action may already be done.
std::shared_ptr<CHierarchyObject> CMovablePanel::StartMove(const vec2& point, float speed, bool relative)
{
    // Must be read before GetFlightAction: creating the action makes IsMoving true, and
    // GetFinalPosition would then return the target of an earlier move. From rest at x 10, a
    // relative move of 50 aims at 60, and another 50 during the glide aims at 110.
    const vec2 start = GetFinalPosition();
    const std::shared_ptr<CHierarchyObject> action = GetFlightAction();
    auto* const flight = dynamic_cast<IObjectFlight*>(action.get());
    if (!flight)
        return nullptr;
    // Written only once a flight exists, so a failed start leaves the old target untouched.
    m_finalPos = relative ? start + point : point;
    flight->SetAbsoluteMode(false);
    flight->SetDestinationPos(m_finalPos);
    // The end of the move is seen through the action's disappearance; an action that outlived its
    // arrival would keep the slot disabled.
    flight->SetDestroyOnFinish(true);
    flight->SetTargetObject(std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
    flight->SetFlightSpeed(speed);
    flight->StartFlight();
    // A move without speed would never arrive: it arrives at once.
    if (!(speed > 0.0f))
        flight->FinishFlight();
    return action;
}

// ---- CSlotBase

bool CSlotBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_DisplayPanel", &CSlotBase::m_displayPanel)),
                    kFieldReadOnly);
    return true;
}

CSlotBase::CSlotBase() = default;
CSlotBase::~CSlotBase() = default;

// Keeps a stale slot counted in one tally at a time. Moving it from a tally of 3 to one of 0
// leaves 2 and 1, while a slot that is not stale changes neither. An empty tally detaches the
// slot.
void CSlotBase::AttachViewTally(const std::shared_ptr<SSlotViewTally>& tally)
{
    if (m_viewTally == tally)
        return;
    if (m_viewTally && m_viewTestStale)
        --m_viewTally->stale;
    m_viewTally = tally;
    if (m_viewTally && m_viewTestStale)
        ++m_viewTally->stale;
}

bool CSlotBase::HasDisplayPanelReference() const
{
    // Looks at the stored GUID only; the object it names may no longer exist, so GetDisplayPanel
    // can still return null.
    return !InventorySlotFile::IsUnset(m_displayPanel);
}

std::shared_ptr<CPanel> CSlotBase::GetDisplayPanel() const
{
    if (InventorySlotFile::IsUnset(m_displayPanel))
        return nullptr;
    return const_cast<reference_ptr<CPanel>&>(m_displayPanel).lock();
}

void CSlotBase::SetDisplayTexture(const std::string& name)
{
    const std::shared_ptr<CPanel> panel = GetDisplayPanel();
    if (!panel)
        return;
    if (name.empty())
    {
        panel->SetVisible(false);
        panel->SetTextureName("");
        return;
    }
    panel->SetTextureName(name);
    // The size has to follow the texture before the pivot is computed from it. A 64 by 48 texture
    // gives the pivot (32, 24), which puts the picture's centre on the slot's origin.
    panel->FitSizeToTexture();
    panel->SetVisible(true);
    panel->SetPivot(vec2(panel->GetWidth() * 0.5f, panel->GetHeight() * 0.5f));
    panel->SetPosition(vec2(0.0f, 0.0f));
}

void CSlotBase::ClearCopiedContents()
{
    SetDisplayTexture("");
}

void CSlotBase::EnterLocation()
{
    CPanel::EnterLocation();
    MarkViewTestStale();
    // A panel found through the stored reference is kept, so entering a location again does not
    // add a second one.
    if (GetDisplayPanel())
        return;
    const std::shared_ptr<CPanel> panel = MakeItemDisplayPanel(*this, kDisplayPanelName);
    if (!panel)
        return;
    m_displayPanel = reference_ptr<CPanel>(panel->GetGUID());
    // Half the slot's size serves until SetDisplayTexture fits the panel to a texture and sets the
    // pivot anew.
    panel->SetPivot(vec2(GetWidth() * 0.5f, GetHeight() * 0.5f));
    panel->SetPosition(vec2(0.0f, 0.0f));
}

void CSlotBase::OnLoad()
{
    CMovablePanel::OnLoad();
    MarkViewTestStale();
}

void CSlotBase::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // Marked first, so that the base's reactions end the call: nothing they
    // do reads or clears the mark, which only the strip's view test does.
    MarkViewTestStale();
    CMovablePanel::OnPropertyChange(field);
}

void CSlotBase::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    MarkViewTestStale();
    // The old owner is told first, while the slot still has its old parent and m_ownerInventory
    // still names that owner.
    if (const std::shared_ptr<CInventoryBase> owner = m_ownerInventory.lock())
        owner->RemoveSlot(std::static_pointer_cast<CSlotBase>(GetSelf()));
    CMovablePanel::SetParent(parent);
    m_parentIdentity = parent.get();
    m_ownerInventory.reset();
    // Climbs until the first inventory and stops there, so with nested inventories the nearest one
    // wins. A null parent skips the loop and leaves the slot without an owner.
    for (std::shared_ptr<CHierarchyObject> up = parent; up; up = up->GetParentObject())
    {
        if (const auto inventory = std::dynamic_pointer_cast<CInventoryBase>(up))
        {
            // Set before AddSlot, so GetOwnerInventory already answers correctly during that call.
            m_ownerInventory = inventory;
            if (const std::shared_ptr<CRttiClass> self = GetSelf())
                inventory->AddSlot(std::static_pointer_cast<CSlotBase>(self));
            break;
        }
    }
}

// ---- CInventorySlot

bool CInventorySlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInventorySlot;
    // The slot's own state: marked read-only for an editor, saved like any field.
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_ContentFlight", &C::m_contentFlight)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item", &C::m_item)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Counter Offset", &C::m_counterOffset));
    type->AddTrigger(CreateTriggerDef<void()>("OnSelectItem"));
    type->AddFunction(CreateFunctionDef("UseOnObject", &C::UseOnObject, 0));
    type->AddFunction(CreateFunctionDef("UseObject", &C::UseObject, 0));
    return true;
}

CInventorySlot::CInventorySlot() = default;
CInventorySlot::~CInventorySlot() = default;

int CInventorySlot::GetNextDockParticleNumber()
{
    return s_dockParticleNumber;
}

void CInventorySlot::ResetDockParticleNumber()
{
    s_dockParticleNumber = 0;
}

std::shared_ptr<CItem> CInventorySlot::GetItem() const
{
    if (InventorySlotFile::IsUnset(m_item))
        return nullptr;
    return const_cast<reference_ptr<CItem>&>(m_item).lock();
}

// Null when the owner is some other kind of CInventoryBase. Callers that use
// CInventory::GetInstance instead reach the main inventory whoever owns the slot.
std::shared_ptr<CInventory> CInventorySlot::GetInventory() const
{
    return std::dynamic_pointer_cast<CInventory>(GetOwnerInventory());
}

// Never replaces an item: the old one has to go through RemoveItem first. Passing null returns
// true for an empty slot and false for a filled one, and changes nothing in either case.
bool CInventorySlot::SetItem(const std::shared_ptr<CItem>& item)
{
    const std::shared_ptr<CItem> held = GetItem();
    if (held)
        return held == item;
    if (!item)
        return true;
    // The reference is stored before the calls below, because RefreshCounter and the inventory's
    // update may ask the slot for its item.
    m_item = reference_ptr<CItem>(item->GetGUID());
    SetDisplayTexture(item->GetIconImage());
    item->SetSlot(std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
    item->SetObjectState(1);
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->UpdateHeldItemVisual();
    if (const std::shared_ptr<CPanel> panel = GetDisplayPanel())
        panel->SetColor(item->GetColor());
    // Sets text, colour and place only; whether the counter is seen is decided by ShowContents on
    // the next update.
    RefreshCounter();
    return true;
}

// The local pointer keeps the item reachable for the caller after the slot's reference is cleared.
std::shared_ptr<CItem> CInventorySlot::RemoveItem(bool rearrange)
{
    const std::shared_ptr<CItem> item = GetItem();
    if (!item)
        return nullptr;
    item->SetSlot(nullptr);
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->UpdateHeldItemVisual();
    if (m_counterText)
    {
        m_counterText->SetVisible(false);
        m_counterText->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    SetDisplayTexture("");
    m_item.Reset();
    // Compaction comes last, when the slot already reads as empty. It goes to the slot's own
    // inventory, so a slot outside the main one is emptied without closing a gap.
    if (rearrange)
        if (const std::shared_ptr<CInventory> inventory = GetInventory())
            inventory->CompactSlots();
    return item;
}

void CInventorySlot::ClearCopiedContents()
{
    // Unlike RemoveItem, the item's owner is left alone: it is the original slot.
    m_item.Reset();
    m_contentFlight = false;
    if (m_counterText)
    {
        m_counterText->SetVisible(false);
        m_counterText->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    CSlotBase::ClearCopiedContents();
}

// Both slots are emptied before either is filled, since SetItem refuses a slot that holds another
// item. With a key here and nothing in the other slot, SetItem(null) leaves this one empty and the
// other receives the key. No compaction is asked for, so the slots keep their places.
bool CInventorySlot::SwapItems(const std::shared_ptr<CInventorySlot>& other)
{
    if (!other)
        return false;
    const std::shared_ptr<CItem> mine = GetItem();
    const std::shared_ptr<CItem> theirs = other->GetItem();
    if (!mine && !theirs)
        return true;
    // Swapping a slot with itself succeeds without taking the item out.
    if (other.get() == this)
        return true;
    RemoveItem(false);
    other->RemoveItem(false);
    SetItem(theirs);
    other->SetItem(mine);
    return true;
}

bool CInventorySlot::HasItemInFlight() const
{
    const std::shared_ptr<CItem> item = GetItem();
    return item && item->HasStartedFlight();
}

// Shows the held item again without touching its owner or state, for use when the item is already
// in place but its look may have changed. An empty slot is left as it is.
void CInventorySlot::RefreshFromItem()
{
    const std::shared_ptr<CItem> item = GetItem();
    if (!item)
        return;
    SetDisplayTexture(item->GetIconImage());
    if (const std::shared_ptr<CPanel> panel = GetDisplayPanel())
    {
        panel->SetColor(item->GetColor());
        panel->SetLooped(true);
        panel->Play();
    }
    RefreshCounter();
}

// Font and text are set before PositionCounter, which measures them. Without a counter text, a
// main inventory or an item nothing changes, so an old text can remain on a hidden counter.
void CInventorySlot::RefreshCounter()
{
    const std::shared_ptr<CInventory> inventory = GetInventory();
    const std::shared_ptr<CItem> item = GetItem();
    if (!m_counterText || !inventory || !item)
        return;
    m_counterText->SetFontName(inventory->GetLabelFont());
    m_counterText->SetText(item->GetCounterText());
    // A completed item's counter is tinted by multiplying the slot's global colour with the
    // inventory's label colour, so the slot's own fading still shows in it.
    m_counterText->SetColor(item->IsCompleted() ? Multiply(GetGlobalColor(), inventory->GetCompletedLabelColor())
                                                : GetGlobalColor());
    PositionCounter();
}

// Aligns the text to the lower right corner, moved inward by the offset. A slot of 100 by 80 with
// a text 30 wide, a font 12 high and an offset of (5, 4) places it at (65, 64). A longer text
// grows to the left, so this has to run again after each text change.
void CInventorySlot::PositionCounter()
{
    if (!m_counterText || !GetInventory())
        return;
    matrix4 transform;
    transform.SetTranslation(vec3(GetWidth() - m_counterText->GetTextWidth() - m_counterOffset.x,
                                  GetHeight() - m_counterText->GetFontHeight() - m_counterOffset.y, 0.0f));
    m_counterText->SetTransform(transform);
}

void CInventorySlot::SpawnDockParticle()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    const std::shared_ptr<CParticleEffect2D> source = inventory ? inventory->GetFlightEndParticle() : nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!source || !hierarchy)
        return;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(source, GetSharedSelf()));
    if (!copy)
        return;
    // The number advances only after a successful clone, so a failed one uses none up.
    copy->Rename(kDockParticlePrefix + std::to_string(s_dockParticleNumber++));
    copy->SetPosition(vec2(0.0f, 0.0f));
    // Nothing here keeps the copy, so it has to remove itself when it has played.
    copy->SetAutoDelete(true);
    copy->Play();
}

vec2 CInventorySlot::GetItemScale(const std::shared_ptr<CItem>& item) const
{
    if (!item)
        return vec2(1.0f, 1.0f);
    const float width = item->GetWidth();
    const float height = item->GetHeight();
    // An item without a size has no scale to fit: it keeps its own.
    if (!(width > 0.0f) || !(height > 0.0f))
        return vec2(1.0f, 1.0f);
    // The icon shows at its picture's pixel size (an item without icon shows
    // the renderer's placeholder, at the placeholder's size); without a
    // picture the renderer holds, at the slot's size.
    float shownWidth = GetWidth();
    float shownHeight = GetHeight();
    const std::string iconName = item->GetIconImage();
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (renderer)
        if (const std::shared_ptr<IGfxImage> icon = renderer->FindImage(iconName))
            if (icon->GetWidth() > 0 && icon->GetHeight() > 0)
            {
                shownWidth = static_cast<float>(icon->GetWidth());
                shownHeight = static_cast<float>(icon->GetHeight());
            }
    // The smaller ratio keeps the item's proportions and fits both sides. A 200 by 100 item with a
    // 50 by 50 icon has ratios of 0.25 and 0.5, so the scale is 0.25.
    const float s = std::min(shownWidth / width, shownHeight / height);
    return vec2(s, s);
}

void CInventorySlot::EnterLocation()
{
    CSlotBase::EnterLocation();
    // Made once and kept, so later location entries reuse the same text object.
    if (!m_counterText)
        m_counterText = AddText2D();
    if (m_counterText)
    {
        m_counterText->SetColor(GetGlobalColor());
        m_counterText->SetDrawOrder(static_cast<uint32_t>(GetDrawOrder()));
        m_counterText->SetVisible(GetItem() != nullptr);
        // Gives PositionCounter a text to measure until RefreshCounter puts in the item's own.
        m_counterText->SetText("1/1");
        PositionCounter();
        RefreshCounter();
    }
    // The item is a saved field, so it can be here without SetItem having run; this brings its
    // icon up.
    RefreshFromItem();
}

// Applies the same rule to the counter as ShowContents, but as soon as the visibility changes and
// not at the next update.
void CInventorySlot::UpdateCounterVisibility()
{
    if (!m_counterText)
        return;
    const std::shared_ptr<CItem> item = GetItem();
    m_counterText->SetVisible(item && item->ShowsCounter() && IsVisible());
}

void CInventorySlot::Update(float timeStep)
{
    CSlotBase::Update(timeStep);
    // Disabled while it slides: the flag changes only when the two disagree.
    const bool moving = IsMoving();
    // Equal values mean a mismatch: enabled while moving, or disabled at rest. The second case
    // also re-enables a resting slot that other code has disabled.
    if (IsEnabled() == moving)
        SetEnabled(!moving);
    ShowContents();
    // The flag starts true and is not raised again, so this refresh happens once, on the first
    // update.
    if (m_counterRefreshPending) [[unlikely]]
    {
        RefreshCounter();
        m_counterRefreshPending = false;
    }
}

void CInventorySlot::ShowContents()
{
    // The item and the slot's own visibility (a walk up the tree) are read
    // once for the icon and the counter, and only when one of them exists.
    const std::shared_ptr<CPanel> panel = HasDisplayPanelReference() ? GetDisplayPanel() : nullptr;
    if (!panel && !m_counterText)
        return;
    const std::shared_ptr<CItem> item = GetItem();
    // -1 means not asked yet. The lambda then stores 0 or 1, and an empty slot never pays for the
    // walk, since the item tests come first.
    int visible = -1;
    const auto slotVisible = [this, &visible]
    {
        if (visible < 0)
            visible = IsVisible() ? 1 : 0;
        return visible == 1;
    };
    if (panel)
        panel->SetVisible(item && item->IsShownInSlot() && slotVisible());
    if (m_counterText)
        m_counterText->SetVisible(item && item->ShowsCounter() && slotVisible());
}

void CInventorySlot::UpdateVisibility()
{
    CSlotBase::UpdateVisibility();
    UpdateCounterVisibility();
}

// The counter takes its id after the base has updated its own order, so the text's number is
// requested last.
void CInventorySlot::UpdateDrawOrder()
{
    CSlotBase::UpdateDrawOrder();
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (renderer && m_counterText)
        m_counterText->SetDrawOrder(static_cast<uint32_t>(renderer->NextId()));
}

// Accepts an integer "Counter margin" as the horizontal part of the counter offset: "12" gives
// (12, 0). Parsing stops at the first character that is not a digit, so "12px" also gives 12,
// while text without a leading number or a value too large for int gives 0. The field counts as
// handled even then.
bool CInventorySlot::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    if (!prefix.empty() || name != "Counter margin")
        return false;
    int margin = 0;
    const char* const end = value.data() + value.size();
    if (std::from_chars(value.data(), end, margin).ec != std::errc())
        margin = 0;
    m_counterOffset = vec2(static_cast<float>(margin), 0.0f);
    return true;
}

void CInventorySlot::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CSlotBase::MouseEnter(previous, position);
    const std::shared_ptr<CInventory> inventory = GetInventory();
    const std::shared_ptr<CItem> item = GetItem();
    // An item already in the pointer suppresses the hint, as do a locked or disabled inventory and
    // an item not shown in its slot.
    if (!inventory || !inventory->AreItemsEnabled() || inventory->IsLocked() || !item || !item->IsShownInSlot() ||
        inventory->GetPickedItem())
        return;
    SetSlotCursor("Hand");
    GetHUDService().ShowCursorContextText(item->GetDisplayName(), color(1.0f, 1.0f, 1.0f, 1.0f), "");
}

// Clears cursor and text without checking conditions, because the item or the inventory's state
// may have changed since the pointer entered.
void CInventorySlot::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CSlotBase::MouseLeave(next, position);
    SetSlotCursor("");
    GetHUDService().HideCursorContextText();
}

// ---- Using the slot

std::shared_ptr<CWidget> CInventorySlot::SelfWidget()
{
    return std::static_pointer_cast<CWidget>(GetSelf());
}

void CInventorySlot::UseObject(bool /*fromScript*/)
{
    const std::shared_ptr<CItem> item = GetItem();
    const std::shared_ptr<CInventory> inventory = GetInventory();
    if (!item || !item->IsShownInSlot() || !inventory || inventory->GetPickedItem())
        return;
    // Reached only with nothing picked; a held item goes through UseOnObject instead.
    inventory->SelectItem(item);
    GetHUDService().HideCursorContextText();
}

void CInventorySlot::UseOnObject(std::shared_ptr<CItem> item)
{
    const std::shared_ptr<CInventory> inventory = GetInventory();
    if (!item || !inventory)
        return;
    const std::shared_ptr<CItem> mine = GetItem();
    // A hidden item blocks the exchange, unless it is the very item being given back.
    if (mine && !mine->IsShownInSlot() && mine != item)
        return;
    if (!mine || mine == item)
        inventory->DropSelected(false);
    else if (inventory->GetPresentationMode() == 1)
        inventory->SelectItem(mine);
}

// A resting slot with a shown item asks for Grab, plus Drag on a touch device. An empty or sliding
// slot asks for Tap only, and a locked or disabled inventory for nothing.
void CInventorySlot::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CInventory> inventory = GetInventory();
    if (!inventory || !inventory->AreItemsEnabled() || inventory->IsLocked())
        return;
    const std::shared_ptr<CItem> item = GetItem();
    const bool draggable = item && item->IsShownInSlot() && !IsMoving();
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    if (draggable && input && input->HasTouch())
        kinds.insert(EGestureType::Drag);
    kinds.insert(draggable ? EGestureType::Grab : EGestureType::Tap);
}

// Hands over the slot as a widget together with its current item, which is null for an empty slot.
// The slot keeps no drag state of its own.
void CInventorySlot::DragStart(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragStart(info, SelfWidget(), GetItem());
}

void CInventorySlot::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragUpdate(info);
}

void CInventorySlot::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragEnd(info);
}

void CInventorySlot::DragCancel(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragCancel(info);
}

void CInventorySlot::GrabStart(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabStart(info, SelfWidget(), GetItem());
}

// Passes the slot again with each update and at the end, unlike the drag calls, which name it only
// at the start.
void CInventorySlot::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabUpdate(info, SelfWidget());
}

void CInventorySlot::GrabEnd(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabEnd(info, SelfWidget());
}

void CInventorySlot::GrabCancel(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabCancel(info);
}

// Base classes come before the classes derived from them.
void RegisterInventorySlotClasses()
{
    CMovablePanel::GetStaticTypeInfo();
    CSlotBase::GetStaticTypeInfo();
    CInventorySlot::GetStaticTypeInfo();
}
} // namespace Tarvo
