/*
 * Holds an item made from a definition and makes the next one when the item leaves, while a stock
 * count lasts. SpawnItem makes, inserts and counts; Pick runs the actions and goes through
 * ReturnToInventory, which spawns again after a successful return. A separate picture follows the
 * widget's size, visibility and texture name.
 */
#include "game/items2/ItemPickup.h"

#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemWidget.h"
#include "gfx/GfxImage2D.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemV2Pickup, 0)

namespace
{
CStaticFieldRef s_pickupTextureField;
} // namespace

bool CItemV2Pickup::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Pickup;
    const std::shared_ptr<CClassField> texture =
        AddImageFileField(type->AddField(CreateClassField("", "Texture Name", &C::m_textureName)));
    // The stored reference lets OnPropertyChange recognise a change of this field.
    SetStaticFieldRef(s_pickupTextureField, texture);
    type->AddField(CreateClassField("", "Definition", &C::m_definition));
    type->AddField(CreateClassField("", "Pickups Count", &C::m_pickupsCount));
    type->AddField(CreateClassField("", "Show Item", &C::m_showItem));
    type->AddField(CreateClassField("", "Auto Fade Out", &C::m_autoFadeOut));
    AddActionGroupField(type, kEventsPrefix, "OnPick");
    return true;
}

CItemV2Pickup::CItemV2Pickup() = default;
CItemV2Pickup::~CItemV2Pickup() = default;

void CItemV2Pickup::OnCreate(bool loading)
{
    CItemV2Owner::OnCreate(loading);
    m_picture = AddImage2D();
    if (!m_picture)
        return;
    m_picture->SetTextureName(m_textureName);
    m_picture->SetBlendMode(1);
    m_picture->SetColor(GetColor());
    // A provisional size; OnLoad replaces it with the widget's own.
    m_picture->SetSize(100.0f, 100.0f);
    m_picture->SetVisible(IsVisible());
}

void CItemV2Pickup::OnLoad()
{
    CItemV2Owner::OnLoad();
    if (!m_picture)
        return;
    m_picture->SetTextureName(m_textureName);
    m_picture->SetSize(GetWidth(), GetHeight());
}

// Does not test m_picture, so callers check it first.
void CItemV2Pickup::ShowPictureIfNamed()
{
    m_picture->SetVisible(IsVisible() && !m_textureName.empty());
}

void CItemV2Pickup::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CItemV2Owner::OnPropertyChange(field);
    if (!m_picture)
        return;
    if (IsStaticFieldRef(s_widthField, field.get()) || IsStaticFieldRef(s_heightField, field.get()))
        m_picture->SetSize(GetWidth(), GetHeight());
    else if (IsStaticFieldRef(s_pickupTextureField, field.get()))
    {
        m_picture->SetTextureName(m_textureName);
        ShowPictureIfNamed();
    }
}

void CItemV2Pickup::UpdateVisibility()
{
    CItemV2Owner::UpdateVisibility();
    if (m_picture)
        ShowPictureIfNamed();
}

void CItemV2Pickup::EnterLocation()
{
    CItemV2Owner::EnterLocation();
    Refill();
}

bool CItemV2Pickup::IsInteractive()
{
    if (!CItemV2Owner::IsInteractive())
        return false;
    const std::shared_ptr<CItemV2Instance> held = GetItemInstance();
    return held && held->CanBePicked();
}

std::shared_ptr<CItemV2Def> CItemV2Pickup::GetDefinition() const
{
    return ResolveReference(m_definition);
}

// Makes at most one item and does nothing while one is held. The count drops only after a
// successful insertion: 2 becomes 1, then 0, and the next call on an empty pickup finds 0 and may
// fade it out. A negative count never changes, so it sets no limit here.
void CItemV2Pickup::SpawnItem()
{
    if (GetItemInstance())
        return;
    if (m_pickupsCount == 0)
    {
        if (m_autoFadeOut)
        {
            FadeOut(kFadeOutSeconds);
            SetEnabled(false);
        }
        return;
    }
    const std::shared_ptr<CItemV2Def> definition = GetDefinition();
    const std::shared_ptr<CItemV2Instance> instance = definition ? definition->CreateInstance() : nullptr;
    if (!instance)
        return;
    // A refused instance has no owner to look after it, so it is destroyed here rather than left
    // behind.
    if (!InsertItem(instance, false))
    {
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(instance);
        return;
    }
    // Must follow InsertItem, because PlaceItemWidget turns the appearance on.
    if (!m_showItem)
        if (const std::shared_ptr<CItemV2Widget> widget = GetItemWidget())
            widget->SetAppearanceVisible(false);
    if (m_pickupsCount > 0)
        --m_pickupsCount;
}

bool CItemV2Pickup::ReturnToInventory(bool animate)
{
    if (!CItemV2Owner::ReturnToInventory(animate))
        return false;
    // AddItem must have taken the item out of this pickup by now, or SpawnItem sees it still held
    // and returns at once.
    SpawnItem();
    return true;
}

bool CItemV2Pickup::Pick()
{
    if (!CanPick())
        return false;
    // The actions run while the item is still held and before the inventory has answered.
    FireActionsOfProperty("OnPick");
    return ReturnToInventory(false);
}
} // namespace Tarvo
