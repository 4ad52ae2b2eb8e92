#include "game/items2/IHOS.h"

#include "core/Kelm.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemWidget.h"
#include "game/services/HUDService.h"
#include "game/services/InteractiveSceneService.h"
#include "input/Input.h"
#include "kernel/Log.h"
#include "objects/DebugConsole.h"
#include "objects/HierarchySwitcher.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "values/ValueText.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CIHOSItemDef, 0)
TARVO_IMPLEMENT_CLASS(CIHOSItemInstance, 0)
TARVO_IMPLEMENT_CLASS(CIHOSItemSlot, 0)
TARVO_IMPLEMENT_CLASS(CIHOSSlotsLayout, 0)
TARVO_IMPLEMENT_CLASS(CIHOSInventory, 0)
TARVO_IMPLEMENT_CLASS(CIHOSInstance, 0)
TARVO_IMPLEMENT_CLASS(CChangeIHOSListedStateAction, 0)
TARVO_IMPLEMENT_CLASS(CStartIHOSInstanceAction, 0)
TARVO_IMPLEMENT_CLASS(CFinishIHOSInstanceAction, 0)

namespace
{
constexpr int kHUDModeInventory = 0;
constexpr int kHUDModeIHOS = 3;
constexpr int kKeyF1 = 82;
constexpr int kKeySpace = 18;

std::vector<std::weak_ptr<CIHOSInstance>>& Registry()
{
    static std::vector<std::weak_ptr<CIHOSInstance>> instances;
    return instances;
}

// The first object of the class in the hierarchy, as a T.
template <class T> std::shared_ptr<T> FirstOfType(const std::shared_ptr<IHierarchy>& hierarchy)
{
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(T::GetStaticTypeInfo()) : nullptr;
    return found && found->GetCount() > 0 ? std::dynamic_pointer_cast<T>(found->GetObject(0)) : nullptr;
}

void SetHUDMode(int mode)
{
    GetHUDService().SetHUDMode(mode, false);
}

// What the hidden-object switchers and the HUD ask of the searches.
class CIHOSAnswers final : public IInteractiveSceneService
{
public:
    std::vector<std::weak_ptr<CHierarchyObject>> GetSearches(const std::shared_ptr<IHierarchy>& hierarchy) override
    {
        std::vector<std::weak_ptr<CHierarchyObject>> searches;
        for (int i = 0; hierarchy && i < CIHOSInstance::GetInstanceCount(); ++i)
            if (const std::shared_ptr<CIHOSInstance> instance = CIHOSInstance::GetInstance(i))
                if (instance->GetHierarchy() == hierarchy)
                    searches.push_back(instance);
        return searches;
    }
    bool IsSearchFinished(const std::shared_ptr<CHierarchyObject>& search) override
    {
        const auto instance = std::dynamic_pointer_cast<CIHOSInstance>(search);
        return instance && instance->IsFinished();
    }
    bool StartSearch(const std::shared_ptr<CHierarchyObject>& search) override
    {
        const auto instance = std::dynamic_pointer_cast<CIHOSInstance>(search);
        return instance && instance->StartInstance();
    }
    void CollectWaitingSearches(std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (int i = 0; i < CIHOSInstance::GetInstanceCount(); ++i)
            if (const std::shared_ptr<CIHOSInstance> instance = CIHOSInstance::GetInstance(i))
                if (!instance->IsRunning() && !instance->IsFinished() &&
                    (instance->IsStartRequested() || instance->IsAutoStart()))
                    out.push_back(instance);
    }
    // The first slot inventory of the HUD's scene; none there, nothing.
    void HideSearchInventory(const std::shared_ptr<IHierarchy>& hierarchy) override
    {
        if (const std::shared_ptr<CIHOSInventory> inventory = FirstOfType<CIHOSInventory>(hierarchy))
            inventory->Hide();
    }
};
} // namespace

// ---- Registration

bool CIHOSItemDef::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Listed", &CIHOSItemDef::m_listed));
    return true;
}

bool CIHOSItemInstance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Assigned To Slot", &CIHOSItemInstance::m_assignedToSlot)),
                    kFieldReadOnly);
    return true;
}

bool CIHOSItemSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Definition", &CIHOSItemSlot::m_definition)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Help Appearance", &CIHOSItemSlot::m_helpAppearance)),
                    kFieldReadOnly);
    return true;
}

bool CIHOSSlotsLayout::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CIHOSInventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Instance", &CIHOSInventory::m_currentInstance)),
                    kFieldReadOnly);
    return true;
}

bool CIHOSInstance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CIHOSInstance;
    type->AddField(CreateClassField("", "Items Count", &C::m_itemsCount));
    type->AddField(CreateClassField("", "Auto Start", &C::m_autoStart));
    type->AddField(CreateClassField("", "Final Item", &C::m_finalItem));
    type->AddField(CreateClassVectorField("", "Additional Items Roots", &C::m_itemRoots));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Enabled", &C::m_enabled)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Running", &C::m_running)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Finished", &C::m_finished)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slots Layout", &C::m_slotsLayout)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inventory", &C::m_inventory)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "OnFinished");
    return true;
}

bool CChangeIHOSListedStateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Definition", &CChangeIHOSListedStateAction::m_definition));
    type->AddField(CreateClassField("", "Listed", &CChangeIHOSListedStateAction::m_listed));
    return true;
}

bool CStartIHOSInstanceAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Instance", &CStartIHOSInstanceAction::m_instance));
    return true;
}

bool CFinishIHOSInstanceAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Instance", &CFinishIHOSInstanceAction::m_instance));
    return true;
}

CIHOSItemDef::CIHOSItemDef() = default;
CIHOSItemDef::~CIHOSItemDef() = default;
CIHOSItemInstance::CIHOSItemInstance() = default;
CIHOSItemInstance::~CIHOSItemInstance() = default;
CIHOSItemSlot::CIHOSItemSlot() = default;
CIHOSItemSlot::~CIHOSItemSlot() = default;
CIHOSSlotsLayout::CIHOSSlotsLayout() = default;
CIHOSSlotsLayout::~CIHOSSlotsLayout() = default;
CIHOSInventory::CIHOSInventory() = default;
CIHOSInventory::~CIHOSInventory() = default;
CIHOSInstance::CIHOSInstance() = default;
CIHOSInstance::~CIHOSInstance() = default;
CChangeIHOSListedStateAction::CChangeIHOSListedStateAction() = default;
CChangeIHOSListedStateAction::~CChangeIHOSListedStateAction() = default;
CStartIHOSInstanceAction::CStartIHOSInstanceAction() = default;
CStartIHOSInstanceAction::~CStartIHOSInstanceAction() = default;
CFinishIHOSInstanceAction::CFinishIHOSInstanceAction() = default;
CFinishIHOSInstanceAction::~CFinishIHOSInstanceAction() = default;

void RegisterIHOSClasses()
{
    CIHOSItemDef::GetStaticTypeInfo();
    CIHOSItemInstance::GetStaticTypeInfo();
    CIHOSItemSlot::GetStaticTypeInfo();
    CIHOSSlotsLayout::GetStaticTypeInfo();
    CIHOSInventory::GetStaticTypeInfo();
    CIHOSInstance::GetStaticTypeInfo();
    CChangeIHOSListedStateAction::GetStaticTypeInfo();
    CStartIHOSInstanceAction::GetStaticTypeInfo();
    CFinishIHOSInstanceAction::GetStaticTypeInfo();
    SetInteractiveSceneService(std::make_shared<CIHOSAnswers>());
}

// ---- Definition and instance

std::shared_ptr<CItemV2Instance> CIHOSItemDef::CreateInstanceObject()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    return std::dynamic_pointer_cast<CItemV2Instance>(
        hierarchy->CreateObject("__ItemV2Instance", CIHOSItemInstance::GetStaticTypeInfo(), GetSharedSelf()));
}

std::shared_ptr<CIHOSInventory> CIHOSItemInstance::GetIHOSInventory()
{
    return FirstOfType<CIHOSInventory>(GetHierarchy());
}

std::shared_ptr<CItemV2Inventory> CIHOSItemInstance::GetInventory()
{
    return GetIHOSInventory();
}

bool CIHOSItemInstance::CanBePicked()
{
    const std::shared_ptr<CIHOSInventory> inventory = GetIHOSInventory();
    return inventory && inventory->CanAcceptItem(std::dynamic_pointer_cast<CItemV2Instance>(GetSelf()));
}

// ---- Slot

std::shared_ptr<CIHOSItemDef> CIHOSItemSlot::GetSlotDefinition() const
{
    return ResolveReference(m_definition);
}

std::shared_ptr<CItemV2Appearance> CIHOSItemSlot::GetHelpAppearance() const
{
    return ResolveReference(m_helpAppearance);
}

void CIHOSItemSlot::DestroyHelpAppearance()
{
    if (const std::shared_ptr<CItemV2Appearance> help = GetHelpAppearance())
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(help);
    m_helpAppearance.Reset();
}

void CIHOSItemSlot::SetDefinition(const std::shared_ptr<CIHOSItemDef>& definition)
{
    PointReference(m_definition, definition);
    DestroyHelpAppearance();
    if (!definition)
        return;
    const std::shared_ptr<CItemV2Appearance> source = definition->GetAppearance(kAppearanceIHOSDarken);
    const std::shared_ptr<IHierarchy> hierarchy = source ? source->GetHierarchy() : nullptr;
    const auto copy = hierarchy ? std::dynamic_pointer_cast<CItemV2Appearance>(
                                      hierarchy->CloneObject(source, GetSharedSelf()))
                                : nullptr;
    if (!copy)
        return;
    PointReference(m_helpAppearance, copy);
    copy->MoveTo(GetSharedSelf(), false);
    // Its pivot on the slot's pivot (both in the middle: the picture covers the slot).
    copy->SetPosition(vec2(0.0f, 0.0f));
    copy->SetVisible(true);
    const float width = copy->GetWidth();
    const float height = copy->GetHeight();
    copy->SetScale(vec2(width != 0.0f ? GetWidth() / width : 1.0f, height != 0.0f ? GetHeight() / height : 1.0f));
}

void CIHOSItemSlot::PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget)
{
    CItemV2InvSlot::PlaceItemWidget(widget);
    DestroyHelpAppearance();
}

void CIHOSItemSlot::OnItemDestroyed(const std::shared_ptr<CItemV2Instance>& item)
{
    if (!item || item != GetItemInstance())
        return;
    DestroyHelpAppearance();
    m_definition.Reset();
    ForgetItem();
    if (const auto inventory = std::dynamic_pointer_cast<CIHOSInventory>(item->GetInventory()))
        inventory->FillIHOSList();
}

bool CIHOSItemSlot::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                                  bool ignoreItemOwner)
{
    if (!std::dynamic_pointer_cast<CIHOSItemInstance>(item))
        return false;
    if (item->GetDefinition() != std::static_pointer_cast<CItemV2Def>(GetSlotDefinition()))
        return false;
    return CItemV2InvSlot::CanAcceptItem(item, ignoreOccupant, ignoreItemOwner);
}

bool CIHOSItemSlot::TransferItem(const std::shared_ptr<CItemV2Instance>& item,
                                 const std::shared_ptr<CItemV2Owner>& target, bool animate, bool allowSwap)
{
    if (!CItemV2InvSlot::TransferItem(item, target, animate, allowSwap))
        return false;
    m_definition.Reset();
    return true;
}

void CIHOSItemSlot::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CItemV2InvSlot::MouseEnter(previous, position);
    IHUDService& hud = GetHUDService();
    const std::shared_ptr<CIHOSItemDef> definition = GetSlotDefinition();
    if (hud.GetHUD() && !GetItemInstance() && definition)
        hud.ShowCursorContextText(definition->GetItemName(), color(1.0f, 1.0f, 1.0f, 1.0f), "");
}

void CIHOSItemSlot::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CItemV2InvSlot::MouseLeave(next, position);
    GetHUDService().HideCursorContextText();
}

// ---- Slots layout

bool CIHOSSlotsLayout::GenerateSlots()
{
    const auto inventory = std::dynamic_pointer_cast<CIHOSInventory>(GetInventory());
    if (!inventory)
        return false;
    const float height = inventory->GetHeight();
    const float width = inventory->GetWidth();
    const std::shared_ptr<CWidget> slotTemplate = inventory->GetSlotTemplate();
    if (!slotTemplate)
        return false;
    // Without the template's hierarchy no copy is made, without the layout's
    // no slot: the row is then short, and still made.
    const std::shared_ptr<IHierarchy> templateHierarchy = slotTemplate->GetHierarchy();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    int count = inventory->GetItemsCount();
    if (count <= 0)
        return true;
    if (count > kMaxSlots)
    {
        const std::shared_ptr<CIHOSInstance> instance = inventory->GetCurrentInstance();
        TARVO_LOG_ERROR(0, "%s: \"Items Count\" %d is more than the %d slots a row holds; the row of '%s' gets %d",
                        instance ? instance->GetName().c_str() : "", count, kMaxSlots, inventory->GetName().c_str(),
                        kMaxSlots);
        count = kMaxSlots;
    }
    const float cell = width / float(count);
    for (int i = 0; i < count; ++i)
    {
        const auto container = std::dynamic_pointer_cast<CWidget>(
            templateHierarchy ? templateHierarchy->CloneObject(slotTemplate, inventory->GetSharedSelf()) : nullptr);
        if (!container)
            continue;
        // A name still taken (a container of an earlier run not yet gone)
        // leaves the copy its own name.
        container->Rename(Format("__Slot_%03d", i));
        container->SetNoInput(true);
        // The container's pivot on the middle of its cell, measured from the
        // inventory's pivot (a template with its pivot in the middle, in an
        // inventory with its pivot at the upper left corner, sits in its cell).
        container->SetPosition(vec2(float(i) * cell + 0.5f * cell, 0.5f * height));
        const auto slot = std::dynamic_pointer_cast<CIHOSItemSlot>(
            hierarchy ? hierarchy->CreateObject(kSlotName, CIHOSItemSlot::GetStaticTypeInfo(), container) : nullptr);
        if (!slot)
            continue;
        reference_ptr<CItemV2Owner> entry;
        PointReference(entry, slot);
        GetSlots().push_back(entry);
        slot->SetWidth(container->GetWidth());
        slot->SetHeight(container->GetHeight());
        slot->SetCenterPivot(true);
        // The slot's middle on the container's pivot: it covers a container
        // whose pivot is in the middle.
        slot->SetPosition(vec2(0.0f, 0.0f));
        slot->SetInventory(inventory);
    }
    return true;
}

// ---- Inventory

std::shared_ptr<CIHOSInstance> CIHOSInventory::GetCurrentInstance() const
{
    return ResolveReference(m_currentInstance);
}

bool CIHOSInventory::IsActive()
{
    return GetCurrentInstance() != nullptr;
}

int CIHOSInventory::GetItemsCount()
{
    const std::shared_ptr<CIHOSInstance> instance = GetCurrentInstance();
    return instance ? instance->GetItemsCount() : 0;
}

void CIHOSInventory::OnItemPlaced(const std::shared_ptr<CItemV2Instance>& item)
{
    CItemV2Inventory::OnItemPlaced(item);
    if (const std::shared_ptr<CIHOSInstance> instance = GetCurrentInstance())
        instance->CheckFinalItem(item);
}

bool CIHOSInventory::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item)
{
    const std::shared_ptr<CItemInvSlotsLayout> layout = GetSlotsLayout();
    if (!std::dynamic_pointer_cast<CIHOSItemInstance>(item) || !layout)
        return false;
    for (const reference_ptr<CItemV2Owner>& entry : layout->GetSlots())
        if (const std::shared_ptr<CItemV2Owner> slot = ResolveReference(entry))
            if (slot->CanAcceptItem(item, false, true))
                return true;
    return false;
}

bool CIHOSInventory::AddItem(const std::shared_ptr<CItemV2Instance>& item, bool animate)
{
    const std::shared_ptr<CItemInvSlotsLayout> layout = GetSlotsLayout();
    if (!std::dynamic_pointer_cast<CIHOSItemInstance>(item) || !layout)
        return false;
    const std::shared_ptr<CItemV2Owner> owner = item->GetOwner();
    // Copied: a placing may change the list.
    const std::vector<reference_ptr<CItemV2Owner>> slots = layout->GetSlots();
    for (const reference_ptr<CItemV2Owner>& entry : slots)
    {
        const std::shared_ptr<CItemV2Owner> slot = ResolveReference(entry);
        if (!slot)
            continue;
        if (slot == owner)
            return true;
        const bool taken = owner ? owner->TransferItem(item, slot, animate, false) : slot->InsertItem(item, animate);
        if (taken)
            return true;
    }
    return false;
}

bool CIHOSInventory::StartInstance(const std::shared_ptr<CIHOSInstance>& instance)
{
    if (!instance)
        return false;
    if (const std::shared_ptr<CIHOSInstance> current = GetCurrentInstance())
        return current == instance;
    TARVO_LOG_INFO(0, "Starting IHOS instance '%s'...", instance->GetFullName().c_str());
    if (const std::shared_ptr<CItemInvSlotsLayout> kept = instance->GetSlotsLayout())
    {
        TARVO_LOG_INFO(0, "Restoring old instance ...");
        kept->MoveTo(GetSharedSelf(), false);
        kept->SetPosition(vec2(0.0f, 0.0f));
        kept->SetVisible(true);
        PointReference(m_currentInstance, instance);
        SetSlotsLayout(kept);
    }
    else
    {
        TARVO_LOG_INFO(0, "Creating new instance ...");
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        const auto layout = hierarchy ? std::dynamic_pointer_cast<CItemInvSlotsLayout>(hierarchy->CreateObject(
                                            kLayoutName, CIHOSSlotsLayout::GetStaticTypeInfo(), GetSharedSelf()))
                                      : nullptr;
        if (!layout)
            return false;
        layout->SetInventory(std::dynamic_pointer_cast<CItemV2Inventory>(GetSelf()));
        layout->SetPosition(vec2(0.0f, 0.0f));
        PointReference(m_currentInstance, instance);
        TARVO_LOG_INFO(0, "Generating slots ...");
        if (!layout->GenerateSlots())
        {
            m_currentInstance.Reset();
            // The refused layout is not left behind for the next start.
            if (hierarchy)
                hierarchy->AddObjectToProject(layout);
            return false;
        }
        SetSlotsLayout(layout);
        TARVO_LOG_INFO(0, "Filling slots ...");
        FillIHOSList();
    }
    m_suspendErrorLogged = false;
    SetVisible(true);
    return true;
}

void CIHOSInventory::FillIHOSList()
{
    const std::shared_ptr<CItemInvSlotsLayout> layout = GetSlotsLayout();
    const std::shared_ptr<CIHOSInstance> instance = GetCurrentInstance();
    if (!layout || !instance)
        return;
    const std::vector<reference_ptr<CItemV2Owner>> slots = layout->GetSlots();
    std::vector<std::weak_ptr<CItemV2Pickup>> pickups;
    instance->CollectPickups(pickups);
    std::vector<std::shared_ptr<CIHOSItemInstance>> candidates;
    for (const std::weak_ptr<CItemV2Pickup>& entry : pickups)
    {
        const std::shared_ptr<CItemV2Pickup> pickup = entry.lock();
        const auto item =
            pickup ? std::dynamic_pointer_cast<CIHOSItemInstance>(pickup->GetItemInstance()) : nullptr;
        if (!item || item->IsAssignedToSlot())
            continue;
        const auto definition = std::dynamic_pointer_cast<CIHOSItemDef>(item->GetDefinition());
        if (definition && definition->IsListed())
            candidates.push_back(item);
    }
    for (const reference_ptr<CItemV2Owner>& entry : slots)
        if (const auto slot = std::dynamic_pointer_cast<CIHOSItemSlot>(ResolveReference(entry)))
            slot->SetActive(slot->GetSlotDefinition() != nullptr);
    TARVO_LOG_INFO(0, "Found %d active IHOS items ...", int(candidates.size()));
    size_t next = 0;
    for (const reference_ptr<CItemV2Owner>& entry : slots)
    {
        if (next >= candidates.size())
            break;
        const auto slot = std::dynamic_pointer_cast<CIHOSItemSlot>(ResolveReference(entry));
        if (!slot || slot->GetSlotDefinition())
            continue;
        slot->SetActive(true);
        const std::shared_ptr<CIHOSItemInstance>& candidate = candidates[next++];
        slot->SetDefinition(std::dynamic_pointer_cast<CIHOSItemDef>(candidate->GetDefinition()));
        candidate->SetAssignedToSlot(true);
        TARVO_LOG_WARNING(0, "'%s' item assigned to '%s' slot", candidate->GetName().c_str(), slot->GetName().c_str());
    }
    layout->RefreshSlots();
}

void CIHOSInventory::FinishInstance()
{
    const std::shared_ptr<CIHOSInstance> instance = GetCurrentInstance();
    const std::shared_ptr<CItemInvSlotsLayout> layout = GetSlotsLayout();
    if (!instance || !layout)
        return;
    m_currentInstance.Reset();
    SetSlotsLayout(nullptr);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The slots' containers go with them, so that the next run's row takes
    // the slot names from the first again.
    std::vector<std::shared_ptr<IHierarchyObject>> containers;
    for (const reference_ptr<CItemV2Owner>& entry : layout->GetSlots())
        if (const std::shared_ptr<CItemV2Owner> slot = ResolveReference(entry))
            if (std::shared_ptr<IHierarchyObject> container = slot->GetParent();
                container && container.get() != this)
                containers.push_back(std::move(container));
    layout->ClearSlots();
    instance->FinishInstance();
    if (hierarchy)
    {
        for (const std::shared_ptr<IHierarchyObject>& container : containers)
            hierarchy->AddObjectToProject(container);
        hierarchy->AddObjectToProject(layout);
    }
    m_suspendErrorLogged = false;
    SetVisible(false);
}

void CIHOSInventory::OnLoad()
{
    CItemV2Inventory::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || m_currentInstance.IsNull())
        return;
    std::shared_ptr<CItemInvSlotsLayout> layout;
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (auto kept = std::dynamic_pointer_cast<CIHOSSlotsLayout>(child); kept && kept->GetName() == kLayoutName)
            layout = std::move(kept);
    if (layout)
        SetSlotsLayout(layout);
    else
        m_currentInstance.Reset();
}

void CIHOSInventory::EnterLocation()
{
    CItemV2Inventory::EnterLocation();
    SetVisible(GetCurrentInstance() && GetSlotsLayout());
}

void CIHOSInventory::LeaveLocation()
{
    CItemV2Inventory::LeaveLocation();
    const std::shared_ptr<CIHOSInstance> instance = GetCurrentInstance();
    if (!instance)
    {
        SetVisible(false);
        return;
    }
    if (instance->SuspendInstance(GetSlotsLayout()))
    {
        m_currentInstance.Reset();
        SetSlotsLayout(nullptr);
        return;
    }
    // Refused: the run stays whole here (instance and layout) and goes on
    // when the location is entered again (the instance's start finds it shown).
    if (!m_suspendErrorLogged)
        TARVO_LOG_ERROR(0, "Error during leaving IHOS instance !");
    m_suspendErrorLogged = true;
}

// ---- Instance

int CIHOSInstance::GetInstanceCount()
{
    return int(Registry().size());
}

std::shared_ptr<CIHOSInstance> CIHOSInstance::GetInstance(int index)
{
    const std::vector<std::weak_ptr<CIHOSInstance>>& registry = Registry();
    return index >= 0 && size_t(index) < registry.size() ? registry[size_t(index)].lock() : nullptr;
}

void CIHOSInstance::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // Entries of instances gone without being destroyed are dropped first.
    std::erase_if(Registry(), [](const std::weak_ptr<CIHOSInstance>& entry) { return entry.expired(); });
    Registry().push_back(std::dynamic_pointer_cast<CIHOSInstance>(GetSelf()));
}

void CIHOSInstance::Destroy()
{
    CHierarchyObject::Destroy();
    std::vector<std::weak_ptr<CIHOSInstance>>& registry = Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (it->lock().get() == this)
        {
            registry.erase(it);
            break;
        }
}

std::shared_ptr<CItemInvSlotsLayout> CIHOSInstance::GetSlotsLayout() const
{
    return ResolveReference(m_slotsLayout);
}

std::shared_ptr<CIHOSInventory> CIHOSInstance::GetInventory() const
{
    return ResolveReference(m_inventory);
}

void CIHOSInstance::CollectPickups(std::vector<std::weak_ptr<CItemV2Pickup>>& pickups)
{
    std::vector<std::shared_ptr<CHierarchyObject>> roots{std::dynamic_pointer_cast<CHierarchyObject>(GetSelf())};
    for (const reference_ptr<CHierarchyObject>& entry : m_itemRoots)
        roots.push_back(ResolveReference(entry));
    for (const std::shared_ptr<CHierarchyObject>& root : roots)
    {
        const std::shared_ptr<IHierarchyObjectCollection> found =
            root ? root->FindObjectsOfType(CItemV2Pickup::GetStaticTypeInfo()) : nullptr;
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(found->GetObject(i)))
                pickups.push_back(pickup);
    }
}

bool CIHOSInstance::StartInstance()
{
    if (m_finished || m_running)
        return false;
    m_enabled = true;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto project = hierarchy ? std::dynamic_pointer_cast<CProject>(hierarchy->GetProject()) : nullptr;
    if (project && project->GetActiveSceneHierarchy() != hierarchy)
        return true;
    std::shared_ptr<CIHOSInventory> inventory = GetInventory();
    if (!inventory)
    {
        inventory = FirstOfType<CIHOSInventory>(hierarchy);
        if (!inventory)
            return false;
        PointReference(m_inventory, inventory);
    }
    TARVO_LOG_INFO(0, "Starting instance ...");
    m_finishPending = false;
    // Refused by the inventory (it shows another search, or cannot make the
    // slots), the search stays requested: the start is still taken.
    if (inventory->StartInstance(std::dynamic_pointer_cast<CIHOSInstance>(GetSelf())))
    {
        m_slotsLayout.Reset();
        m_running = true;
        SetHUDMode(kHUDModeIHOS);
    }
    return true;
}

void CIHOSInstance::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(GetHierarchy() ? GetHierarchy()->GetRoot() : nullptr);
    const std::shared_ptr<IHierarchyObjectCollection> owners =
        root ? root->FindObjectsOfType(CItemV2Owner::GetStaticTypeInfo()) : nullptr;
    for (int i = 0; owners && i < owners->GetCount(); ++i)
        if (const auto owner = std::dynamic_pointer_cast<CItemV2Owner>(owners->GetObject(i)))
            owner->Refill();
    if (m_finished)
        return;
    // A run stored as running (its location was never left) is started again.
    const std::shared_ptr<CIHOSInventory> inventory = GetInventory();
    if (m_running && !(inventory && inventory->GetCurrentInstance().get() == this))
        m_running = false;
    // Shown by its inventory as saved: the search goes on where it was.
    if (m_running)
        SetHUDMode(kHUDModeIHOS);
    else if (m_autoStart || m_enabled)
        StartInstance();
}

void CIHOSInstance::LeaveLocation()
{
    CHierarchyObject::LeaveLocation();
    if (!m_finishPending)
        return;
    m_finishPending = false;
    FireActionsOfProperty("OnFinished");
}

void CIHOSInstance::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (m_finished)
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto project = hierarchy ? std::dynamic_pointer_cast<CProject>(hierarchy->GetProject()) : nullptr;
    if (!project || !project->AreCheatsEnabled())
        return;
    if (const std::shared_ptr<CConsole> console = CConsole::GetInstance(); console && console->IsActive())
        return;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (input && (input->WasKeyReleased(kKeyF1) || input->WasKeyReleased(kKeySpace)))
        FinishInstance();
}

bool CIHOSInstance::SuspendInstance(const std::shared_ptr<CItemInvSlotsLayout>& layout)
{
    // Taken or refused, the run stops running with its location; refused,
    // the inventory keeps the layout and shows the run again on the next entry.
    const bool taken = layout && !GetSlotsLayout();
    if (taken)
    {
        PointReference(m_slotsLayout, layout);
        layout->MoveTo(GetSharedSelf(), false);
        layout->SetVisible(false);
    }
    m_running = false;
    m_finishPending = false;
    SetHUDMode(kHUDModeInventory);
    return taken;
}

void CIHOSInstance::FinishInstance()
{
    if (m_finished)
        return;
    m_autoStart = false;
    m_enabled = false;
    m_running = false;
    m_finished = true;
    m_finishPending = false;
    if (const std::shared_ptr<CIHOSInventory> inventory = GetInventory())
        inventory->FinishInstance();
    SetHUDMode(kHUDModeInventory);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy ? hierarchy->GetRoot() : nullptr);
    const std::shared_ptr<IHierarchyObjectCollection> switchers =
        root ? root->FindObjectsOfType(CBackSwitcher::GetStaticTypeInfo()) : nullptr;
    const auto back =
        switchers && switchers->GetCount() > 0 ? std::dynamic_pointer_cast<CBackSwitcher>(switchers->GetObject(0)) : nullptr;
    if (back)
    {
        back->SwitchToTarget();
        m_finishPending = true;
        return;
    }
    FireActionsOfProperty("OnFinished");
}

void CIHOSInstance::CheckFinalItem(const std::shared_ptr<CItemV2Instance>& item)
{
    if (item && item->GetDefinition() == std::static_pointer_cast<CItemV2Def>(ResolveReference(m_finalItem)))
        FinishInstance();
}

// ---- Actions

bool CChangeIHOSListedStateAction::DoFireAction()
{
    if (const std::shared_ptr<CIHOSItemDef> definition = ResolveReference(m_definition))
        definition->SetListed(m_listed);
    if (const std::shared_ptr<CIHOSInventory> inventory = FirstOfType<CIHOSInventory>(GetHierarchy()))
        inventory->FillIHOSList();
    return true;
}

bool CStartIHOSInstanceAction::DoFireAction()
{
    const std::shared_ptr<CIHOSInstance> instance = ResolveReference(m_instance);
    return instance && instance->StartInstance();
}

bool CFinishIHOSInstanceAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = ResolveReference(m_instance);
    if (const auto instance = std::dynamic_pointer_cast<CIHOSInstance>(target))
    {
        instance->FinishInstance();
        return true;
    }
    if (const auto inventory = std::dynamic_pointer_cast<CIHOSInventory>(target))
    {
        inventory->FinishInstance();
        return true;
    }
    return false;
}
} // namespace Tarvo
