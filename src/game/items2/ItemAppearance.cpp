/*
 * Registers the fields of the appearance classes and keeps the one image of a simple appearance in
 * step with its texture name and widget size. Creation adds the image at a starting size, loading
 * applies the stored texture and the widget's own size, and later size changes and texture names
 * are passed on as they come. The preset holds two references, one prepared and one made on
 * demand, which CItemV2Def::GetAppearance reads in that order and fills in when needed.
 */
#include "game/items2/ItemAppearance.h"

#include "core/NamedIntList.h"
#include "game/items2/ItemDef.h"
#include "gfx/GfxImage2D.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemV2Appearance, 0)
TARVO_IMPLEMENT_CLASS(CItemV2SimpleAppearance, 0)
TARVO_IMPLEMENT_CLASS(CItemAppearancePreset, 0)
TARVO_IMPLEMENT_CLASS(CItemsSettings, 0)

std::shared_ptr<CDropDownList> ListAppearancePresetClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CItemAppearancePreset");
    return list;
}

std::shared_ptr<CDropDownList> ListAppearanceStates()
{
    return CreateNamedIntList({{kAppearanceDefault, "Default"},
                               {kAppearanceOwner, "Owner"},
                               {kAppearanceInventorySlot, "Inventory Slot"},
                               {kAppearanceIHOSDarken, "IHOS Darken"}});
}

bool CItemV2Appearance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CItemV2SimpleAppearance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Read-only as a field: code changes the texture through SetTextureName, which also updates
    // the image.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Texture Name", &CItemV2SimpleAppearance::m_textureName)),
                    kFieldReadOnly);
    return true;
}

bool CItemAppearancePreset::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemAppearancePreset;
    // The state is stored as a plain int; the list provider gives it names, so 2 is offered as
    // "Inventory Slot".
    SetFieldListProvider(
        ApplyFieldFlags(
            SetFieldIntOption(type->AddField(CreateClassField("", "AppearanceState", &C::m_appearanceState)), 0),
            kFieldEnumerated),
        &ListAppearanceStates);
    AddImageFileField(type->AddField(CreateClassField("", "TextureName", &C::m_textureName)));
    type->AddField(CreateClassField("", "Appearance", &C::m_appearance));
    // Filled in by CItemV2Def::GetAppearance, not by hand.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Made Appearance", &C::m_madeAppearance)), kFieldReadOnly);
    return true;
}

bool CItemsSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Context Template", &CItemsSettings::m_contextTemplate));
    return true;
}

CItemV2Appearance::CItemV2Appearance() = default;
CItemV2Appearance::~CItemV2Appearance() = default;
CItemV2SimpleAppearance::CItemV2SimpleAppearance() = default;
CItemV2SimpleAppearance::~CItemV2SimpleAppearance() = default;
CItemAppearancePreset::CItemAppearancePreset() = default;
CItemAppearancePreset::~CItemAppearancePreset() = default;
CItemsSettings::CItemsSettings() = default;
CItemsSettings::~CItemsSettings() = default;

void CItemV2SimpleAppearance::OnCreate(bool loading)
{
    CItemV2Appearance::OnCreate(loading);
    m_image = AddImage2D();
    // The image can be missing from here on, so the other methods test it before use.
    if (!m_image)
        return;
    m_image->SetTextureName(m_textureName);
    m_image->SetBlendMode(1);
    m_image->SetColor(GetColor());
    m_image->SetSize(100.0f, 100.0f);
    m_image->SetVisible(IsVisible());
}

void CItemV2SimpleAppearance::OnLoad()
{
    CItemV2Appearance::OnLoad();
    if (!m_image)
        return;
    // The widget's size replaces the 100 x 100 given at creation: a widget 40 wide and 60 high
    // gets a 40 x 60 image, and one of zero size an image of zero size.
    m_image->SetTextureName(m_textureName);
    m_image->SetSize(GetWidth(), GetHeight());
}

void CItemV2SimpleAppearance::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CItemV2Appearance::OnPropertyChange(field);
    // Other property changes leave the image alone; either dimension resends both.
    if (m_image && (IsStaticFieldRef(s_widthField, field.get()) || IsStaticFieldRef(s_heightField, field.get())))
        m_image->SetSize(GetWidth(), GetHeight());
}

void CItemV2SimpleAppearance::SetTextureName(const std::string& name)
{
    // Stored even without an image, so that OnCreate can still apply the name later.
    m_textureName = name;
    if (m_image)
        m_image->SetTextureName(name);
}

std::shared_ptr<CItemV2Appearance> CItemAppearancePreset::GetAuthoredAppearance() const
{
    return ResolveReference(m_appearance);
}

// Null until SetMadeAppearance was given a template.
std::shared_ptr<CItemV2Appearance> CItemAppearancePreset::GetMadeAppearance() const
{
    return ResolveReference(m_madeAppearance);
}

void CItemAppearancePreset::SetMadeAppearance(const std::shared_ptr<CItemV2Appearance>& made)
{
    PointReference(m_madeAppearance, made);
}
} // namespace Tarvo
