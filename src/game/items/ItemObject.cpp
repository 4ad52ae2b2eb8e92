/*
 * Puts a collectable or usable item into the scene as a widget. A click goes through UseObject to
 * PickUp, which hands the item a collect request and fades the object out; ItemFlightEnd brings
 * the object back to view. Drags and grabs are passed on to the inventory, which does the work.
 * OnLoad and Destroy keep a list of live objects, so that FindObjectOfItem can go from an item
 * back to its scene object.
 */
#include "game/items/ItemObject.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "objects/GameServices.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemObject, 0)

namespace
{
// Entries are weak, so the list keeps no object alive and a reader must lock each one. Being a
// local static, it exists from its first use on.
std::vector<std::weak_ptr<CItemObject>>& LiveItemObjects()
{
    static std::vector<std::weak_ptr<CItemObject>> objects;
    return objects;
}

void SetPickUpCursor(const std::string& name)
{
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(CItemObject::kCursorLayer, name);
}
} // namespace

bool CItemObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemObject;
    // PickUp fires this group by the same name, so the two strings must stay equal.
    AddActionGroupField(type, kEventsPrefix, "OnPickup");
    type->AddField(CreateClassField("", "Item reference", &C::m_itemReference));
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Flight item texture", &C::m_flightItemTexture)),
                        kFieldFileName),
        kImageFileFilter);
    SetFieldStep(SetFieldPrecision(type->AddField(CreateClassField("", "Start rotation", &C::m_startRotation)), 2),
                 0.01f);
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Pick Up Hint", &C::m_pickUpHint)), kFieldDisplayText),
        "Text to show, when this item is highlighted by HintSystem.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text on switcher", &C::m_hintTextOnSwitcher)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Resize On Flight End", &C::m_resizeOnFlightEnd));
    type->AddFunction(CreateFunctionDef("ItemFlightEnd", &C::ItemFlightEnd, 0));
    type->AddFunction(CreateFunctionDef("InsertItem", &C::InsertItem, 0));
    type->AddFunction(CreateFunctionDef("UseOnObject", &CLogicObject::UseOnObject, 0));
    type->AddFunction(CreateFunctionDef("UseObject", &C::UseObject, 0));
    type->AddFunction(CreateFunctionDef("ShowDraggedItem", &C::ShowDraggedItem, 0));
    type->AddFunction(CreateFunctionDef("HideDraggedItem", &C::HideDraggedItem, 0));
    return true;
}

CItemObject::CItemObject() = default;
CItemObject::~CItemObject() = default;

// Searches in the order of loading and returns the first match when several objects refer to one
// item. An object that has not been through OnLoad is not found.
std::shared_ptr<CItemObject> CItemObject::FindObjectOfItem(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return nullptr;
    for (const std::weak_ptr<CItemObject>& entry : LiveItemObjects())
        if (const std::shared_ptr<CItemObject> object = entry.lock())
            if (object->GetItem() == item)
                return object;
    return nullptr;
}

std::shared_ptr<CItem> CItemObject::GetItem() const
{
    // The cast allows lock() to be called on the reference from a const method.
    return const_cast<reference_ptr<CItem>&>(m_itemReference).lock();
}

std::string CItemObject::GetItemDisplayName() const
{
    const std::shared_ptr<CItem> item = GetItem();
    return item ? item->GetDisplayName() : std::string("No Item Related");
}

// Refuses while the inventory holds a picked item or when no item is related, and then changes
// nothing. Otherwise it returns what Collect said.
bool CItemObject::PickUp(bool instant)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance(); inventory && inventory->GetPickedItem())
        return false;
    const std::shared_ptr<CItem> item = GetItem();
    if (!item)
        return false;
    const std::shared_ptr<CItemObject> self = std::static_pointer_cast<CItemObject>(GetSelf());
    item->SetOwnerSlot(self);
    SItemCollectRequest request;
    request.source = self;
    request.texture = m_flightItemTexture;
    // The flag goes with the texture: without a texture of its own, the request leaves the custom
    // flag unset.
    if (!m_flightItemTexture.empty())
        request.flags |= SItemCollectRequest::kCustomTexture;
    bool taken = false;
    if (instant)
    {
        request.flags |= SItemCollectRequest::kInstant;
        taken = item->Collect(request);
    }
    else
    {
        const float rotation = GetGlobalRotation();
        // The object is turned only for the length of the Collect call, so that whatever reads its
        // rotation there sees the start rotation, and is turned back afterwards. An instant
        // pick-up skips this.
        SetGlobalRotation(m_startRotation);
        taken = item->Collect(request);
        SetGlobalRotation(rotation);
    }
    // From here on the steps do not depend on Collect's answer. Inactive and without input, the
    // object cannot be picked a second time by a click while it fades.
    FireActionsOfProperty("OnPickup");
    SetActive(false);
    SetNoInput(true);
    StartFadeOut();
    return taken;
}

// Reverses the end of PickUp: the object is active, takes input and is shown at full alpha again.
void CItemObject::ItemFlightEnd()
{
    SetActive(true);
    SetNoInput(false);
    SetEnabled(true);
    // Read before the fade is stopped and written back last, so red, green and blue stay as they
    // were and alpha ends at 1.
    color colour = GetColor();
    colour.a = 1.0f;
    StopFade();
    Show();
    SetColor(colour);
    const std::shared_ptr<CItem> item = GetItem();
    // The size is fitted only while the object shows the item's box icon, as it does after
    // InsertItem; another picture keeps the size it was given.
    if (m_resizeOnFlightEnd && item && item->GetItemBoxIconImage() == GetTextureName())
        FitSizeToTexture();
}

// Changes the reference and the picture together. A null item or the one already here changes
// nothing, and the answer is true in those cases too.
bool CItemObject::InsertItem(std::shared_ptr<CItem> item)
{
    if (item && item != GetItem())
    {
        m_itemReference = reference_ptr<CItem>(item->GetGUID());
        SetTextureName(item->GetItemBoxIconImage());
    }
    return true;
}

void CItemObject::UseObject(bool /*fromScript*/)
{
    GetGameObjectServices().HideAllComments();
    PickUp(false);
}

void CItemObject::ShowDraggedItem()
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->UpdateItemVisual(true);
}

void CItemObject::HideDraggedItem()
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->UpdateItemVisual(false);
}

std::shared_ptr<CWidget> CItemObject::SelfWidget()
{
    return std::static_pointer_cast<CWidget>(GetSelf());
}

// An item that is not collectable is grabbed, and on a touch device it can be dragged as well. A
// collectable item, or no item at all, expects just a tap.
void CItemObject::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CItem> item = GetItem();
    const bool sceneItem = item && !item->IsCollectable();
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (sceneItem && input && input->HasTouch())
        kinds.insert(EGestureType::Drag);
    kinds.insert(sceneItem ? EGestureType::Grab : EGestureType::Tap);
}

// The drag and grab handlers keep no state here: they pass the event to the inventory and do
// nothing when there is none. The start calls also name this widget and its item.
void CItemObject::DragStart(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragStart(info, SelfWidget(), GetItem());
}

void CItemObject::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragUpdate(info);
}

void CItemObject::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragEnd(info);
}

void CItemObject::DragCancel(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragCancel(info);
}

void CItemObject::GrabStart(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabStart(info, SelfWidget(), GetItem());
}

void CItemObject::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabUpdate(info, SelfWidget());
}

void CItemObject::GrabEnd(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabEnd(info, SelfWidget());
}

void CItemObject::GrabCancel(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabCancel(info);
}

void CItemObject::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    // Other kinds of click end with the base class and pick nothing up.
    if (kind == 0 || kind == 3)
        UseObject(false);
}

void CItemObject::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    if (IsActive())
        SetPickUpCursor("Pick Up");
}

// Unlike MouseEnter this does not ask IsActive: PickUp may have deactivated the object under the
// pointer, and the cursor layer would then keep "Pick Up".
void CItemObject::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    SetPickUpCursor("");
}

// Appends to the list and leaves the caller's earlier entries in place.
void CItemObject::GetRelatedItems(std::vector<std::shared_ptr<CItem>>& items)
{
    if (const std::shared_ptr<CItem> item = GetItem())
        items.push_back(item);
}

// Turns false after a pick-up, because PickUp makes the object inactive.
bool CItemObject::IsCollectableObject()
{
    const std::shared_ptr<CItem> item = GetItem();
    return item && item->IsCollectable() && IsActive();
}

// Compares the exact class name, so a derived class gets false and no centred pivot from here.
bool CItemObject::ApplyCreationDefaults()
{
    if (GetClassName() != "CItemObject")
        return false;
    SetPropertyValue(*this, "Pivot In Center", true);
    return true;
}

// Sets the owner as soon as the object is loaded, so the item knows its scene object before any
// pick-up.
void CItemObject::OnLoad()
{
    CGameObject::OnLoad();
    LiveItemObjects().push_back(std::static_pointer_cast<CItemObject>(GetSelf()));
    if (const std::shared_ptr<CItem> item = GetItem())
        item->SetOwnerSlot(std::static_pointer_cast<CItemObject>(GetSelf()));
}

// Leaves the list before the base class tears the object down. If no shared owner is left, the
// search by pointer finds nothing, and the sweep for expired entries removes this one instead.
void CItemObject::Destroy()
{
    std::vector<std::weak_ptr<CItemObject>>& objects = LiveItemObjects();
    const auto it = std::find_if(objects.begin(), objects.end(),
                                 [this](const std::weak_ptr<CItemObject>& entry) { return entry.lock().get() == this; });
    if (it != objects.end())
        objects.erase(it);
    // Entries of objects that are gone are dropped on the way.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const std::weak_ptr<CItemObject>& entry) { return entry.expired(); }),
                  objects.end());
    CGameObject::Destroy();
}
} // namespace Tarvo
