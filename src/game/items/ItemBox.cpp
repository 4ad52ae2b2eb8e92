/*
 * Implements a scene object that holds at most one item, shows its icon on a child panel and
 * trades items with the inventory. Clicks and offered items lead to InsertItemToBox or
 * TakeItemOut, which change the stored item reference, refresh the panel and fire the matching
 * event groups. Boxes enter a shared weak list when they load; that list lets an insertion find
 * another box already holding the item. The panel's visibility is recomputed at each update, while
 * its icon is set only on insertion. Drags and grabs are passed to the inventory with the box's
 * item.
 */
#include "game/items/ItemBox.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemDisplayPanel.h"
#include "game/services/CommentService.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassFieldVectorImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene/PropertyGroups.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemBox, 0)

namespace ItemBoxFile
{

// The list lives inside a function, so it is built on first use. Its entries are weak: being
// listed does not keep a box alive, and readers have to lock each entry and skip those that are
// gone.
std::vector<std::weak_ptr<CItemBox>>& Boxes()
{
    static std::vector<std::weak_ptr<CItemBox>> boxes;
    return boxes;
}

// Adds the box once; entries of boxes that are gone are dropped on the way.
void ListBox(const std::shared_ptr<CItemBox>& box)
{
    std::vector<std::weak_ptr<CItemBox>>& boxes = Boxes();
    bool listed = false;
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&](const std::weak_ptr<CItemBox>& entry)
                               {
                                   if (entry.expired())
                                       return true;
                                   // Two pointers belong to the same object when neither orders
                                   // before the other by owner. This compares without locking the
                                   // entry.
                                   listed = listed || (!entry.owner_before(box) && !box.owner_before(entry));
                                   return false;
                               }),
                boxes.end());
    if (!listed)
        boxes.push_back(box);
}

void SetBoxCursor(const std::string& name)
{
    // Does nothing when there is no current kelm or no cursor. An empty name is what UpdateCursor
    // passes once the pointer has left the box.
    IKelm* const kelm = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(CItemBox::kCursorLayer, name);
}

bool HasTouchInput()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input && input->HasTouch();
}

color Multiply(const color& a, const color& b)
{
    // Component by component, alpha included: (1, 0.5, 1, 1) times (0.5, 0.5, 1, 0.8) gives (0.5,
    // 0.25, 1, 0.8). The panel thus takes on both the box's tint and the item's.
    return color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// "Insertable Item 1" to "Insertable Item 8", the fields of older scenes.
bool IsOldInsertableName(const std::string& key)
{
    static const std::string stem = "Insertable Item ";
    // Exactly one character may follow the stem, and it must be 1 to 8. "Insertable Item 3"
    // passes; "Insertable Item 9", "Insertable Item 12" and the present name "Insertable Items" do
    // not.
    return key.size() == stem.size() + 1 && key.compare(0, stem.size(), stem) == 0 && key.back() >= '1' &&
           key.back() <= '8';
}

bool SameGuid(const base_reference_ptr& reference, const std::shared_ptr<CItem>& item)
{
    // The item must not be null, as it is dereferenced once the reference is set; callers check it
    // beforehand. A match compares identifiers only, which is why callers go on to compare the
    // resolved object too.
    return !reference.IsNull() && reference.GetGuid() == item->GetGUID();
}

std::shared_ptr<CWidget> AsWidget(CItemBox& box)
{
    return std::static_pointer_cast<CWidget>(box.GetSelf());
}
} // namespace ItemBoxFile

bool CItemBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemBox;
    // The static makes the callback register once, however often this method runs. The callback
    // empties the box list at shutdown, so no entries are left over from the finished run.
    static const bool finalizeRegistered = []
    {
        CKelm::AddFinalizeCallback(&CItemBox::ClearBoxList);
        return true;
    }();
    (void)finalizeRegistered;
    type->AddField(CreateClassField("", "Item Pattern Name", &C::m_itemPatternName));
    type->AddField(CreateClassField("", "Good Item Pattern Name", &C::m_goodItemPatternName));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint On Insert Item", &C::m_hintOnInsertItem)),
                    kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Hint text on switcher", &C::m_hintTextOnSwitcher)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Auto Move On Top", &C::m_autoMoveOnTop));
    for (const char* event : {"Good Item Inserted", "Good Item Removed", "OnCloseUp", "Item Inserted", "Item Removed",
                              "Unfit Item Clicked"})
        AddActionGroupField(type, kEventsPrefix, event);
    type->AddField(CreateClassVectorField("", "Insertable Items", &C::m_insertableItems));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inserted item", &C::m_insertedItem)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_DisplayPanel", &C::m_displayPanel)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "Item Returned");
    type->AddFunction(CreateFunctionDef("InsertItem", &C::InsertItemFunction, 0));
    type->AddFunction(CreateFunctionDef("UseOnObject", &C::UseOnObjectFunction, 0));
    type->AddFunction(CreateFunctionDef("UseObject", &C::UseObject, 0));
    type->AddFunction(CreateFunctionDef("ItemReturnedToMap", &C::ItemReturnedToMap, 0));
    type->AddFunction(CreateFunctionDef("ItemFlightEnd", &C::ItemFlightEnd, 0));
    return true;
}

CItemBox::CItemBox() = default;
CItemBox::~CItemBox() = default;

// ---- The list of boxes

bool CItemBox::MatchesItemPattern(const std::string& pattern, const std::string& name)
{
    if (pattern.empty() || name.empty())
        return false;
    // Only the shorter length is compared, so either string may be the beginning of the other.
    // Pattern "Key" accepts "Key_Red" over 3 characters, and pattern "Key_Red" accepts an item
    // named "Key" as well. An empty string would match everything at length 0, hence the test
    // above.
    const size_t length = std::min(pattern.size(), name.size());
    return pattern.compare(0, length, name, 0, length) == 0;
}

bool CItemBox::IsItemInActiveBox(const std::shared_ptr<CItem>& item)
{
    // An item without an identifier can't be matched against the stored references, so it counts
    // as being in no box.
    if (!item || item->GetGUID().IsNull())
        return false;
    for (const std::weak_ptr<CItemBox>& entry : ItemBoxFile::Boxes())
    {
        const std::shared_ptr<CItemBox> box = entry.lock();
        // The identity test comes first: it needs no look-up.
        if (box && ItemBoxFile::SameGuid(box->m_insertedItem, item) && box->IsInitialized() && box->IsActive() &&
            box->GetItem() == item)
            return true;
    }
    return false;
}

void CItemBox::ClearBoxList()
{
    ItemBoxFile::Boxes().clear();
}

size_t CItemBox::GetBoxListSize()
{
    return ItemBoxFile::Boxes().size();
}

std::shared_ptr<CItemBox> CItemBox::FindOtherBoxHolding(const std::shared_ptr<CItem>& item) const
{
    for (const std::weak_ptr<CItemBox>& entry : ItemBoxFile::Boxes())
    {
        const std::shared_ptr<CItemBox> box = entry.lock();
        // Unlike IsItemInActiveBox, this does not ask whether the box is active: an item in an
        // inactive box is still taken. The caller guarantees a non-null item, which CanInsertItem
        // has checked by then.
        if (box && box.get() != this && ItemBoxFile::SameGuid(box->m_insertedItem, item) && box->IsInitialized() &&
            box->GetItem() == item)
            return box;
    }
    return nullptr;
}

// ---- Queries

std::shared_ptr<CItem> CItemBox::GetItem() const
{
    if (m_insertedItem.IsNull())
        return nullptr;
    // Looked up anew on each call, so null can mean an empty box or an item that no longer
    // resolves. Callers treat both as empty.
    return const_cast<reference_ptr<CItem>&>(m_insertedItem).lock();
}

std::shared_ptr<CPanel> CItemBox::GetDisplayPanel() const
{
    if (m_displayPanel.IsNull())
        return nullptr;
    return const_cast<reference_ptr<CPanel>&>(m_displayPanel).lock();
}

bool CItemBox::IsGoodItem(const std::shared_ptr<CItem>& item) const
{
    return item && MatchesItemPattern(m_goodItemPatternName, item->GetName());
}

bool CItemBox::CanInsertItem(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return false;
    // Three ways in, cheapest first: the good pattern, the general pattern, then the explicit
    // list. A list entry is resolved only after its identifier matches.
    if (IsGoodItem(item) || MatchesItemPattern(m_itemPatternName, item->GetName()))
        return true;
    for (reference_ptr<CItem>& listed : m_insertableItems)
        if (ItemBoxFile::SameGuid(listed, item) && listed.lock() == item)
            return true;
    return false;
}

bool CItemBox::AcceptsPickedItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory || HasGoodItem())
        return false;
    // Stricter than CanInsertItem: only the good pattern counts, so an item allowed just by the
    // general pattern or the list gives false here. With nothing held, IsGoodItem gets null and
    // answers false.
    return IsGoodItem(inventory->GetPickedItem());
}

void CItemBox::GetRelatedItems(std::vector<std::shared_ptr<CItem>>& items)
{
    if (const std::shared_ptr<CItem> item = GetItem())
        items.push_back(item);
}

// ---- Putting in and taking out

bool CItemBox::InsertItem(const std::shared_ptr<CItem>& item)
{
    return InsertItemToBox(item);
}

bool CItemBox::InsertItemToBox(const std::shared_ptr<CItem>& item)
{
    // Also rejects a null item, so the lines below may use it freely. A refusal here fires an
    // event; the refusals that follow, for a stack or an item in another box, do not.
    if (!CanInsertItem(item))
    {
        FireActionsOfProperty("Unfit Item Clicked");
        return false;
    }
    if (item->GetType() == CItem::kStack)
        return false;
    // Tested before the inventory lets go of the item, so that a refused item
    // stays with its holder.
    if (FindOtherBoxHolding(item))
    {
        TARVO_LOG_ERROR(1, "Failed to insert item - item is already in other box!");
        return false;
    }
    const std::shared_ptr<CItemBox> self = GetSelf();
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (inventory)
        inventory->PutHeldItemIntoBox(item);
    // The slot is set before DropSelected, because the inventory finds the box through the item's
    // owner when it lets go.
    item->SetSlot(self);
    if (inventory && inventory->GetPickedItem() == item)
        // The inventory lets go of the item and, the box being its owner,
        // inserts it through "InsertItem" before it returns it to the scene.
        inventory->DropSelected(true);
    ShowOnDisplayPanel(item);
    // The box stores the item's identifier, not a pointer. This has to come before UpdateDisplay,
    // which reads the item back through GetItem, and before the events, whose actions may look
    // into the box.
    m_insertedItem = reference_ptr<CItem>(item->GetGUID());
    UpdateDisplay();
    if (IsGoodItem(item))
        FireActionsOfProperty("Good Item Inserted");
    FireActionsOfProperty("Item Inserted");
    if (m_autoMoveOnTop)
    {
        // Bounded by the number of siblings, whatever MoveDown answers.
        const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
        // With 5 children in the parent the loop makes at most 5 moves, and without a parent none.
        size_t steps = parent ? parent->GetChildren().size() : 0;
        while (steps-- > 0 && MoveDown())
        {
        }
    }
    return true;
}

void CItemBox::ShowOnDisplayPanel(const std::shared_ptr<CItem>& item)
{
    const std::shared_ptr<CPanel> panel = GetDisplayPanel();
    if (!panel)
        return;
    panel->SetTextureName(item->GetItemBoxIconImage());
    // The size has to be fitted first because the offset is taken from it: an icon of 80 by 60
    // puts the panel at (-40, -30).
    panel->FitSizeToTexture();
    panel->SetPosition(vec2(-panel->GetWidth() * 0.5f, -panel->GetHeight() * 0.5f));
    panel->SetColor(ItemBoxFile::Multiply(GetColor(), item->GetColor()));
}

void CItemBox::ForgetItem()
{
    // Empties the box without firing events or asking the inventory, unlike TakeItemOut, and does
    // not touch the item itself.
    m_insertedItem.Reset();
    UpdateDisplay();
}

bool CItemBox::TakeItemOut()
{
    const std::shared_ptr<CItem> item = GetItem();
    if (!item)
        return false;
    // Fired while the box still refers to the item, whereas "Item Removed" below comes after the
    // reference is cleared.
    if (IsGoodItem(item))
        FireActionsOfProperty("Good Item Removed");
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // The box gives up its reference only once the inventory has accepted the item. Without an
    // inventory, or when it refuses, the item stays in the box.
    if (!inventory || !inventory->HoldSceneItem(item))
        return false;
    m_insertedItem.Reset();
    UpdateDisplay();
    FireActionsOfProperty("Item Removed");
    return true;
}

void CItemBox::UseObject(bool /*fromScript*/)
{
    if (GetItem())
        TakeItemOut();
    else
        FireActionsOfProperty("OnCloseUp");
    // Taking the item out changes which cursor fits: "Hand" for a full box, "Close Up" for an
    // empty one. The pointer may not move, so no enter or leave would refresh it.
    UpdateCursor();
}

void CItemBox::UseOnObject(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return;
    if (!CanInsertItem(item))
    {
        FireActionsOfProperty("Unfit Item Clicked");
        return;
    }
    const std::shared_ptr<CItem> held = GetItem();
    if (item->IsCollectable())
    {
        // A collectable item is never swapped: a full box leaves both items where they are.
        if (held)
            return;
        InsertItemToBox(item);
    }
    else if (!held || held == item)
    {
        InsertItemToBox(item);
    }
    else
    {
        // A swap: the carried item goes in, the box's item onto the cursor,
        // bound to where the carried item came from.
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        // The offered item is released first, so that TakeItemOut can hand the box's item to the
        // inventory in its place. If the release fails, nothing has changed yet.
        if (inventory && inventory->ReleaseSceneItem(item))
        {
            // Read before InsertItemToBox, which makes this box the item's slot and would lose the
            // place it came from. If item A from place P is offered while B is in the box, B ends
            // up held with P as its slot and A ends up in the box.
            const std::shared_ptr<CHierarchyObject2D> origin = item->GetHolder();
            if (TakeItemOut())
            {
                held->SetSlot(origin);
                InsertItemToBox(item);
            }
            else
            {
                // The box keeps its item (its insertion events fire again)
                // and the offered item goes back onto the cursor.
                InsertItemToBox(held);
                inventory->HoldSceneItem(item);
            }
        }
    }
    UpdateCursor();
}

void CItemBox::ItemReturnedToMap()
{
    if (GetItem())
        FireActionsOfProperty("Item Returned");
}

void CItemBox::ItemFlightEnd()
{
    UpdateDisplay();
}

// ---- Pointer, gestures, display

void CItemBox::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    // Kinds 0 and 3 use the box; for other kinds only the base class reacts.
    if (kind == 0 || kind == 3)
        UseObject(false);
}

void CItemBox::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    m_hovered = true;
    UpdateCursor();
}

void CItemBox::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    m_hovered = false;
    UpdateCursor();
}

void CItemBox::UpdateCursor()
{
    // Leaving clears the box's own cursor layer by giving it an empty name. While hovered, the
    // name depends on whether GetItem finds something, so methods that change the content call
    // this again.
    if (!m_hovered)
        ItemBoxFile::SetBoxCursor("");
    else
        ItemBoxFile::SetBoxCursor(GetItem() ? "Hand" : "Close Up");
}

void CItemBox::GetExpectedGestures(std::set<int>& kinds)
{
    const bool full = GetItem() != nullptr;
    if (full && ItemBoxFile::HasTouchInput())
        kinds.insert(1);
    // A full box expects kind 2, plus kind 1 when there is touch input; an empty box expects only
    // kind 0.
    kinds.insert(full ? 2 : 0);
}

// Drags and grabs go to the inventory, the box standing for its item.
void CItemBox::DragStart(SDragGestureEventInfo* info)
{
    // GetItem may be null for an empty box and is passed on as it is. Without an inventory the
    // gesture is dropped.
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragStart(info, ItemBoxFile::AsWidget(*this), GetItem());
}

void CItemBox::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragUpdate(info);
}

void CItemBox::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragEnd(info);
}

void CItemBox::DragCancel(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemDragCancel(info);
}

void CItemBox::GrabStart(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabStart(info, ItemBoxFile::AsWidget(*this), GetItem());
}

void CItemBox::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabUpdate(info, ItemBoxFile::AsWidget(*this));
}

void CItemBox::GrabEnd(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabEnd(info, ItemBoxFile::AsWidget(*this));
}

void CItemBox::GrabCancel(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->OnItemGrabCancel(info);
}

void CItemBox::UpdateDisplay()
{
    const std::shared_ptr<CPanel> panel = GetDisplayPanel();
    if (!panel)
        return;
    const std::shared_ptr<CItem> item = GetItem();
    // Being in the box is not enough: the item also has to say that it is shown in its slot. An
    // empty box hides the panel.
    panel->SetVisible(item && item->IsShownInSlot());
}

void CItemBox::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    // Asked again at each update, because the item's answer can change without a call to the box.
    UpdateDisplay();
}

void CItemBox::ApplyColorToGfx()
{
    CGameObject::ApplyColorToGfx();
    const std::shared_ptr<CPanel> panel = GetDisplayPanel();
    const std::shared_ptr<CItem> item = panel ? GetItem() : nullptr;
    // Repeats the tint of ShowOnDisplayPanel, so that a later colour change of the box or the item
    // reaches the icon. The item is looked up only when there is a panel to colour.
    if (item)
        panel->SetColor(ItemBoxFile::Multiply(GetColor(), item->GetColor()));
}

// ---- Loading

void CItemBox::OnLoad()
{
    CGameObject::OnLoad();
    // Comes before the early return, so that a box which already has its panel is listed too.
    // ListBox adds a box only once, so loading again does no harm to the list.
    ItemBoxFile::ListBox(GetSelf());
    if (GetDisplayPanel())
        return;
    const std::shared_ptr<CPanel> panel = MakeItemDisplayPanel(*this, kDisplayPanelName);
    if (!panel)
        return;
    m_displayPanel = reference_ptr<CPanel>(panel->GetGUID());
    // A starting place from the box's own size; inserting an item replaces it with an offset from
    // the icon's size.
    panel->SetPosition(vec2(-GetWidth() * 0.5f, -GetHeight() * 0.5f));
}

std::shared_ptr<CClassField> CItemBox::FindDynamicField(const std::string& name, const std::string& prefix,
                                                        bool& wholeValue)
{
    // Leads the numbered names of older scenes to the present list. wholeValue is cleared because
    // one old name stands for a single entry, not the entire list. With a prefix, or if the list
    // field is not found, the base class decides.
    if (prefix.empty() && ItemBoxFile::IsOldInsertableName(name))
        if (std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Insertable Items", ""))
        {
            wholeValue = false;
            return field;
        }
    return CGameObject::FindDynamicField(name, prefix, wholeValue);
}

// ---- Fonts for the resource build

bool CItemBox::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                               std::string& characters)
{
    // Only the two hint texts use this font; other properties keep the base class's answer. The
    // suffix for the content type is appended to the font name.
    if (property != "Hint On Insert Item" && property != "Hint text on switcher")
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("BlackBar" + GetContentSuffix(contentType));
    return true;
}

void CItemBox::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    std::string font;
    // Without a hint font the two hint texts are left out and the error is logged; pairs added by
    // the base class stay.
    if (!GetCommentService().GetHintFontName(font))
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for ItemBoxHint from CComment in %s!",
                        GetFullName().c_str());
        return;
    }
    pairs.emplace_back(font, m_hintOnInsertItem);
    pairs.emplace_back(font, m_hintTextOnSwitcher);
}

void RegisterItemBoxClasses()
{
    CItemBox::GetStaticTypeInfo();
}

std::shared_ptr<CItemBox> CItemBox::GetSelf()
{
    // The shared pointer comes typed as a base class, and the checked cast gives null if the
    // object is not a CItemBox.
    return std::dynamic_pointer_cast<CItemBox>(GetSharedSelf());
}
} // namespace Tarvo
