#include "game/hidden_object/HOItem.h"

#include "core/Kelm.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/hidden_object/HOInventory.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
constexpr float kDefaultMinimalItemSize = 1.0f;

} // namespace

TARVO_IMPLEMENT_CLASS(CHOItemBase, kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CHOItem, 0)

bool CHOItemBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOItemBase;
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Item active", &C::m_objectFlags, kItemActiveFlag)),
                        "Item active");
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Item found", &C::m_objectFlags, kItemFoundFlag)),
                    kFieldReadOnly);
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "Item in inventory", &C::m_objectFlags, kItemInInventoryFlag)),
        kFieldReadOnly);
    SetFieldDescription(type->AddField(CreateClassField("", "Item difficulty", &C::m_difficulty)),
                        "Difficulty of the HO item");
    const std::shared_ptr<CClassField> hint = type->AddField(CreateClassField("", "Hint image", &C::m_hintImage));
    SetFieldDescription(ApplyFieldFlags(hint, kFieldFileName), "Hint image");
    ApplyFieldFlags(type->AddField(CreateClassField("", "InstanceOwner", &C::m_owner)), kFieldReadOnly);
    AddHOEventField(type, "OnHoSceneStarted");
    AddHOEventField(type, "On HO Item Found");
    type->AddFunction(CreateFunctionDef("PerformOnFinishedFlightToInventory",
                                        &C::PerformOnFinishedFlightToInventory, 0));
    type->AddFunction(CreateFunctionDef("PickItem", &C::PickItem, 0));
    type->AddTrigger(CreateTriggerDef<void()>("On HO Item Found"));
    type->AddTrigger(CreateTriggerDef<void()>("On HO Item Finished Flight To Inventory"));
    return true;
}

CHOItemBase::CHOItemBase()
{
    m_objectFlags |= kItemActiveFlag;
}

CHOItemBase::~CHOItemBase() = default;

std::string CHOItemBase::GetItemName()
{
    return GetName();
}

vec2 CHOItemBase::GetPositionInInventory()
{
    return GetGlobalPosition();
}

void CHOItemBase::PrepareForHoGame(bool fireStartActions)
{
    SetNoInput(false);
    if (fireStartActions)
        FireActionsOfProperty("OnHoSceneStarted");
}

bool CHOItemBase::IsInZoom()
{
    return GetZoomContent() != nullptr;
}

std::string CHOItemBase::GetHintPicture() const
{
    return m_hintImage.empty() ? GetTextureName() : m_hintImage;
}

std::shared_ptr<CHOInstance> CHOItemBase::GetInstanceOwner()
{
    return m_owner.lock();
}

void CHOItemBase::SetInstanceOwner(const std::shared_ptr<CHOInstance>& owner)
{
    if (owner)
        m_owner.SetGuid(owner->GetGUID());
    else
        m_owner.Reset();
}

void CHOItemBase::OnLoad()
{
    CPanel::OnLoad();
    SetNoInput(true);
}

bool CHOItemBase::HitTest(float x, float y)
{
    float minimalSize = kDefaultMinimalItemSize;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        if (const auto taps = project->GetTapSettings())
            minimalSize = taps->GetMinimalHOItemSize();
    const vec2 margin = GetMinimumSizeOffset(minimalSize);
    const vec2 offset(GetActiveAreaOffset().x + margin.x, GetActiveAreaOffset().y + margin.y);
    return HitTestWithOffset(vec2(x, y), offset, true);
}

void CHOItemBase::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (!IsItemActive())
        return;
    PickItem();
}

void CHOItemBase::PickItem()
{
    if (IsFound())
        return;
    const std::shared_ptr<CHOInstance> owner = GetInstanceOwner();
    if (!owner || !owner->IsActive())
        return;
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    if (!inventory)
        return;
    const auto self = std::dynamic_pointer_cast<CHOItemBase>(GetSelf());
    // Asked before the item marks itself: a refused find leaves it as it was.
    if (!self || !inventory->AcceptsFind(self))
        return;
    MarkFound();
    inventory->OnItemFound(self);
}

void CHOItemBase::MarkFound()
{
    m_objectFlags |= kItemFoundFlag;
    FireTrigger("On HO Item Found");
    FireActionsOfProperty("On HO Item Found");
    OnFound();
}

void CHOItemBase::PerformOnFinishedFlightToInventory()
{
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    if (!inventory)
        return;
    Hide();
    m_objectFlags |= kItemFoundFlag | kItemInInventoryFlag;
    if (const auto self = std::dynamic_pointer_cast<CHOItemBase>(GetSelf()))
        inventory->OnItemArrived(self);
    FireTrigger("On HO Item Finished Flight To Inventory");
}

void CHOItemBase::ResetItem()
{
    Show();
    SetNoInput(true);
    m_objectFlags &= ~(kItemFoundFlag | kItemInInventoryFlag);
    m_owner.Reset();
}

void CHOItemBase::ActivateItem()
{
    if (IsItemActive() || IsFound())
        return;
    m_objectFlags |= kItemActiveFlag;
    if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
        inventory->OnItemActivated(std::dynamic_pointer_cast<CHOItemBase>(GetSelf()));
}

void CHOItemBase::DeactivateItem()
{
    if (!IsItemActive() || IsFound())
        return;
    m_objectFlags &= ~kItemActiveFlag;
    if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
        inventory->OnItemDeactivated(std::dynamic_pointer_cast<CHOItemBase>(GetSelf()));
}

// ---- CHOItem

bool CHOItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "HO Item name", &CHOItem::m_nameKey)),
                                        kFieldDisplayText),
                        "HO item name");
    return true;
}

CHOItem::CHOItem() = default;
CHOItem::~CHOItem() = default;

void CHOItem::InitializeLocalizedItemName()
{
    m_nameLookedUp = true;
    m_localizedName = m_nameKey;
    if (m_nameKey.empty())
        return;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ILocaleSystem> locale = kelm ? kelm->GetLocaleSystem() : nullptr;
    if (!locale || !locale->TryGetText(m_nameKey.c_str(), m_localizedName))
        TARVO_LOG_ERROR(1, "%s: ho item ID '%s' isn't localized", GetFullName().c_str(), m_nameKey.c_str());
}

std::string CHOItem::GetItemName()
{
    if (!m_nameLookedUp)
        InitializeLocalizedItemName();
    return m_localizedName.empty() ? GetName() : m_localizedName;
}

vec2 CHOItem::GetPositionInInventory()
{
    const std::shared_ptr<CWidget> label = m_label.lock();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "Missing label in HoItem: %s", GetItemName().c_str());
        return GetGlobalPosition();
    }
    vec2 half;
    label->LocalToGlobalVector(half, vec2(label->GetWidth() * 0.5f, label->GetHeight() * 0.5f));
    const vec2& position = label->GetGlobalPosition();
    return vec2(position.x + half.x, position.y + half.y);
}

void CHOItem::OnLoad()
{
    CHOItemBase::OnLoad();
    InitializeLocalizedItemName();
}

void RegisterHOItemClasses()
{
    CHOItemBase::GetStaticTypeInfo();
    CHOItem::GetStaticTypeInfo();
}
} // namespace Tarvo
