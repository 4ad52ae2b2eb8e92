/*
 * Presents newly found items and hands them to the inventory. Two lists carry the state: m_pending
 * holds the items waiting in the panel with their requests, m_uncollected the saved references
 * that bring an item through a load. ShowNewObject adds to both, and DropToInventory removes what
 * the inventory takes. After a load CollectListedItems works from the saved list; OnLoad has to
 * come before EnterLocation for this, as it sets the flag that the first entry uses up.
 */
#include "game/items/NewObjectPanel.h"

#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Label.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CNewObjectPanel, 0)

namespace NewObjectPanelFile
{
// Set by RegisterFields and read by FindDynamicField, which leads the numbered names to this one
// list field.
CStaticFieldRef s_uncollectedField;

std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

IActiveWidgetsFilter* Filter()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

template <class T> std::shared_ptr<T> Resolve(reference_ptr<T>& reference)
{
    // An unset reference gives null without a lock being tried. Callers have to test the result.
    return reference.IsNull() ? nullptr : reference.lock();
}

// "Uncollected" and one digit from 0 to 7, the names older content saved.
bool IsNumberedUncollected(const std::string& name)
{
    static const std::string kBase = "Uncollected";
    // The length is tested first, so back() has a character to read. "Uncollected7" passes;
    // "Uncollected", "Uncollected8" and "Uncollected10" do not.
    return name.size() == kBase.size() + 1 && name.compare(0, kBase.size(), kBase) == 0 &&
           name.back() >= '0' && name.back() <= '7';
}
} // namespace NewObjectPanelFile

bool CNewObjectPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CNewObjectPanel;
    SetFieldDescription(type->AddField(CreateClassField("", "Item slot", &C::m_itemSlot)),
                        "Select the container which will serve as a slot for the Item.");
    SetFieldDescription(type->AddField(CreateClassField("", "Allow multiple objects", &C::m_allowMultiple)),
                        "Indicates that the slot can contain more than one Item.");
    SetFieldDescription(type->AddField(CreateClassField("", "Item name label", &C::m_itemNameLabel)),
                        "Select the label for item name.");
    type->AddField(CreateClassField("", "Fade In Scenario", &C::m_fadeInScenario));
    type->AddField(CreateClassField("", "Fade Out Scenario", &C::m_fadeOutScenario));
    SetStaticFieldRef(NewObjectPanelFile::s_uncollectedField,
                      type->AddField(CreateClassVectorField("", "Uncollected", &C::m_uncollected)));
    type->AddFunction(CreateFunctionDef("DropToInventory", &C::DropToInventory, 0));
    type->AddFunction(CreateFunctionDef("OnEnterItemArea", &C::OnEnterItemArea, 0));
    type->AddFunction(CreateFunctionDef("OnLeaveItemArea", &C::OnLeaveItemArea, 0));
    return true;
}

CNewObjectPanel::CNewObjectPanel() = default;
CNewObjectPanel::~CNewObjectPanel() = default;

bool CNewObjectPanel::IsEditorScene() const
{
    // A panel without a hierarchy counts as an editor one, so OnLoad then leaves the queue and the
    // load flag alone.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return !hierarchy || hierarchy->IsEditorHierarchy();
}

std::shared_ptr<CPanel> CNewObjectPanel::GetItemSlotPanel()
{
    return std::dynamic_pointer_cast<CPanel>(NewObjectPanelFile::Resolve(m_itemSlot));
}

bool CNewObjectPanel::GetItemNameFontName(std::string& out)
{
    const std::shared_ptr<CLabel> label = NewObjectPanelFile::Resolve(m_itemNameLabel);
    if (!label)
        return false;
    out = label->GetFontName();
    return true;
}

std::vector<std::shared_ptr<CItem>> CNewObjectPanel::GetUncollectedItems()
{
    std::vector<std::shared_ptr<CItem>> items;
    // An entry that does not resolve stays in the result as null, which keeps the size and order
    // of m_uncollected.
    for (reference_ptr<CItem>& entry : m_uncollected)
        items.push_back(NewObjectPanelFile::Resolve(entry));
    return items;
}

bool CNewObjectPanel::ShowNewObject(const std::shared_ptr<CItem>& item, const SItemCollectRequest* request)
{
    const std::shared_ptr<CPanel> slot = GetItemSlotPanel();
    if (!slot || !item || !item->IsCollectable())
        return false;
    // An entry whose item is gone locks to null and cannot match, since the item is not null here.
    for (const SPending& pending : m_pending)
        if (pending.item.lock() == item)
            return false;
    if (!m_allowMultiple && !m_pending.empty())
        return false;
    SPending entry;
    entry.item = item;
    // Copied, because DropToInventory needs the request after this call has returned. Without one
    // the entry keeps a default request.
    if (request)
        entry.request = *request;
    m_pending.push_back(entry);

    const bool customTexture = request && (request->flags & SItemCollectRequest::kCustomTexture);
    const std::string picture = customTexture ? request->texture : item->GetTextureName();
    // Read before the size and pivot change and written back after them, so that those changes
    // cannot move the slot on screen. An item 80 wide and 60 high gives the pivot (40, 30).
    const vec2 place = slot->GetGlobalPosition();
    slot->SetTextureName(picture);
    slot->SetWidth(item->GetWidth());
    slot->SetHeight(item->GetHeight());
    slot->SetPivot(vec2(0.5f * item->GetWidth(), 0.5f * item->GetHeight()));
    slot->SetGlobalPosition(place);
    slot->SetColor(item->GetColor());

    if (const std::shared_ptr<CScenario> fadeIn = NewObjectPanelFile::Resolve(m_fadeInScenario))
        fadeIn->Play();
    // Stays set until DropToInventory; EnterLocation reads it to decide whether to restrict input.
    m_open = true;
    if (const std::shared_ptr<CLabel> label = NewObjectPanelFile::Resolve(m_itemNameLabel))
        label->SetTranslatedText(item->GetItemName());
    // Listed by GUID, which is what RemoveFromUncollected compares once the item is delivered.
    m_uncollected.push_back(reference_ptr<CItem>(item->GetGUID()));
    // What the player holds goes back to its place (not at once).
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->DropSelected(false);
    PlayGameSound("Item_Finding_Window_Opening");
    return true;
}

void CNewObjectPanel::RemoveFromUncollected(const std::shared_ptr<CItem>& item)
{
    // Comparing GUIDs finds the entry without resolving it. The first match is erased and the loop
    // left at once, as the erase makes the iterator invalid. An item that is not listed changes
    // nothing; a null item is not allowed.
    const KELM_GUID guid = item->GetGUID();
    for (auto it = m_uncollected.begin(); it != m_uncollected.end(); ++it)
        if (it->GetGuid() == guid)
        {
            m_uncollected.erase(it);
            return;
        }
}

void CNewObjectPanel::DropToInventory()
{
    m_open = false;
    if (IActiveWidgetsFilter* filter = NewObjectPanelFile::Filter())
        filter->ClearLevel(kInputFilterLevel);
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (m_pending.empty() || !inventory)
        return;
    const std::shared_ptr<CHierarchyObject2D> slotObject = NewObjectPanelFile::Resolve(m_itemSlot);
    // The slot is taken as a 2D object here, not as a panel, so one that is no CPanel still gives
    // a starting point.
    const vec2 start = slotObject ? slotObject->GetGlobalPosition() : vec2(512.0f, 384.0f);
    // The entries are taken first: collecting and flying run content.
    std::vector<SPending> pending;
    // m_pending is empty during the loop, so a ShowNewObject called from that content adds to it
    // without touching the vector being walked, even with m_allowMultiple off.
    pending.swap(m_pending);
    std::vector<SPending> kept;
    for (SPending& entry : pending)
    {
        const std::shared_ptr<CItem> item = entry.item.lock();
        // An item that no longer exists can never be delivered: kept queued,
        // it would keep the panel busy for good.
        if (!item)
            continue;
        // The inventory's answer decides the rest: only an item it takes is flown and then removed
        // from the saved list. Removing it earlier would lose a refused item at the next load.
        if (!inventory->CollectItem(item))
        {
            kept.push_back(std::move(entry));
            continue;
        }
        inventory->FlyItemFromPanel(item, start, entry.request);
        RemoveFromUncollected(item);
    }
    // Items queued while the inventory took the others come after the kept ones.
    kept.insert(kept.end(), std::make_move_iterator(m_pending.begin()),
                std::make_move_iterator(m_pending.end()));
    // With A and B queued, A refused and C shown meanwhile, the new queue is A, C.
    m_pending.swap(kept);
    // The hand cursor is cleared directly, as the pointer may still be over the slot and no leave
    // call need have come.
    OnLeaveItemArea();
    if (const std::shared_ptr<CPanel> slot = GetItemSlotPanel())
        slot->SetTextureName("");
    if (const std::shared_ptr<CScenario> fadeOut = NewObjectPanelFile::Resolve(m_fadeOutScenario))
        fadeOut->Play();
    PlayGameSound("Item_Finding_Window_Closing");
}

void CNewObjectPanel::OnEnterItemArea()
{
    // An empty queue leaves the cursor layer as it is; it does not clear it.
    if (m_pending.empty())
        return;
    if (const std::shared_ptr<ICursor> cursor = NewObjectPanelFile::Cursor())
        cursor->SetLayerCursor(kCursorLayer, "Hand");
}

void CNewObjectPanel::OnLeaveItemArea()
{
    // The queue is not looked at, so a hand set while items waited also goes after they have been
    // delivered.
    if (const std::shared_ptr<ICursor> cursor = NewObjectPanelFile::Cursor())
        cursor->SetLayerCursor(kCursorLayer, "");
}

bool CNewObjectPanel::HasQueuedItems() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding())
    {
        // Bit 0x4 without bit 0x1 makes the queue count as empty: reasons 4 and 6 give false,
        // while 1 and 5 go on to the real queue.
        const int reason = hierarchy->GetFastForwardReason();
        if ((reason & 0x4) != 0 && (reason & 0x1) == 0)
            return false;
    }
    return !m_pending.empty();
}

bool CNewObjectPanel::IsBusy() const
{
    return HasQueuedItems() || CPanel::IsBusy();
}

void CNewObjectPanel::FastForward()
{
    CPanel::FastForward();
    // For the reasons that HasQueuedItems excludes, this returns with the queue, colour and
    // visibility unchanged.
    if (!HasQueuedItems())
        return;
    DropToInventory();
    // Comes after DropToInventory, which may have started the fade-out scenario. Only the alpha is
    // changed, and it is set even when the inventory refused some items.
    color faded = GetColor();
    faded.a = 0.0f;
    SetColor(faded);
    SetVisible(false);
}

void CNewObjectPanel::CollectListedItems()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return;
    std::vector<reference_ptr<CItem>> listed;
    // The list is emptied before the inventory is called, so entries added during the loop go into
    // m_uncollected and do not disturb the walk.
    listed.swap(m_uncollected);
    std::vector<reference_ptr<CItem>> refused;
    for (reference_ptr<CItem>& entry : listed)
    {
        const std::shared_ptr<CItem> item = NewObjectPanelFile::Resolve(entry);
        // A reference that no longer resolves goes into neither list and is forgotten.
        if (!item)
            continue;
        if (!inventory->CollectItem(item))
        {
            // Dropping it from the list would lose the item for good.
            refused.push_back(entry);
            continue;
        }
        // Start and end are called back to back, so the item goes through both steps of a flight
        // with no time between them.
        item->OnFlightStart();
        item->OnFlightEnd();
    }
    // With A and B listed, B refused and C added meanwhile, the list becomes B, C.
    refused.insert(refused.end(), m_uncollected.begin(), m_uncollected.end());
    m_uncollected.swap(refused);
}

void CNewObjectPanel::EnterLocation()
{
    CPanel::EnterLocation();
    // m_open is not a registered field and starts as false, so a newly loaded panel sets no
    // restriction until an item is shown.
    if (m_open)
        if (IActiveWidgetsFilter* filter = NewObjectPanelFile::Filter())
        {
            // An allowed class alone restricts nothing: every widget is
            // blocked so that only the slots take input.
            filter->AddBlockedClass("CWidget", kInputFilterLevel);
            filter->AddAllowedClass("CSlotBase", kInputFilterLevel);
        }
    // Done at the first entry after a load only. A later entry must not collect, because items
    // shown since then are listed too and still wait for DropToInventory.
    if (m_loaded && CInventory::GetInstance())
    {
        SetVisible(false);
        CollectListedItems();
    }
    m_loaded = false;
}

void CNewObjectPanel::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The names have to match those played by ShowNewObject and DropToInventory. Unlike in
    // IsEditorScene, a missing hierarchy does not count as the editor here.
    if (hierarchy && hierarchy->IsEditorHierarchy())
    {
        RegisterGameSound("Item_Finding_Window_Opening");
        RegisterGameSound("Item_Finding_Window_Closing");
    }
}

void CNewObjectPanel::OnLoad()
{
    CPanel::OnLoad();
    if (IsEditorScene())
        return;
    m_loaded = true;
    const std::shared_ptr<CHierarchyObject2D> slot = NewObjectPanelFile::Resolve(m_itemSlot);
    if (!slot)
        return;
    // Items lying under the slot are queued again with default requests, so a custom texture asked
    // for earlier does not come back. m_allowMultiple is not applied, and m_uncollected is left
    // alone.
    for (const std::shared_ptr<CHierarchyObject>& child : slot->GetChildren())
        if (const auto item = std::dynamic_pointer_cast<CItem>(child))
        {
            SPending entry;
            entry.item = item;
            m_pending.push_back(entry);
        }
}

void CNewObjectPanel::Destroy()
{
    m_pending.clear();
    CPanel::Destroy();
}

std::shared_ptr<CClassField> CNewObjectPanel::FindDynamicField(const std::string& name,
                                                               const std::string& prefix, bool& wholeValue)
{
    // All eight numbered names lead to the same list field. A name with a prefix, or any other
    // name, is left to the base class.
    if (prefix.empty() && NewObjectPanelFile::IsNumberedUncollected(name))
        if (std::shared_ptr<CClassField> field = NewObjectPanelFile::s_uncollectedField.Get())
        {
            wholeValue = false;
            return field;
        }
    return CPanel::FindDynamicField(name, prefix, wholeValue);
}

void RegisterNewObjectPanelClasses()
{
    CNewObjectPanel::GetStaticTypeInfo();
}
} // namespace Tarvo
