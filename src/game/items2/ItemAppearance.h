#pragma once
// How an item of the second item system looks.
//
// Appearance states: 0 "Default" (an item widget's first look), 1 "Owner"
// (in a scene owner), 2 "Inventory Slot", 3 "IHOS Darken".
//
// CItemV2Appearance: a widget an item widget shows a copy of; it draws only
// what its children draw. CItemV2SimpleAppearance: one image of "Texture
// Name", 100 x 100 until the widget is loaded or resized, then its size.
// CItemAppearancePreset: for one state of a definition, a prepared
// appearance ("Appearance") or a texture ("TextureName") a template is made
// from. CItemsSettings: the item system's settings object ("Context
// Template"); nothing reads it.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CClassField;
class CDropDownList;
class IGfxImage2D;

enum EItemAppearanceState : int
{
    kAppearanceDefault = 0,
    kAppearanceOwner = 1,
    kAppearanceInventorySlot = 2,
    kAppearanceIHOSDarken = 3,
};

// "..." followed by CItemAppearancePreset and the classes derived from it.
std::shared_ptr<CDropDownList> ListAppearancePresetClasses();
// The appearance states by their names, in value order (empty without a list).
std::shared_ptr<CDropDownList> ListAppearanceStates();
// Marks a string field as an image file name with the image file filter.
std::shared_ptr<CClassField> AddImageFileField(const std::shared_ptr<CClassField>& field);

class CItemV2Appearance : public CWidget
{
    TARVO_DECLARE_CLASS(CItemV2Appearance, CWidget)

public:
    CItemV2Appearance();
    ~CItemV2Appearance() override;
};

class CItemV2SimpleAppearance : public CItemV2Appearance
{
    TARVO_DECLARE_CLASS(CItemV2SimpleAppearance, CItemV2Appearance)

public:
    CItemV2SimpleAppearance();
    ~CItemV2SimpleAppearance() override;

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // Stores the name and gives it to the image; the image's size stays.
    virtual void SetTextureName(const std::string& name);
    const std::string& GetTextureName() const { return m_textureName; }
    const std::shared_ptr<IGfxImage2D>& GetImage() const { return m_image; }

private:
    std::shared_ptr<IGfxImage2D> m_image;
    std::string m_textureName;
};

class CItemAppearancePreset : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemAppearancePreset, CHierarchyObject)

public:
    CItemAppearancePreset();
    ~CItemAppearancePreset() override;

    int GetAppearanceState() const { return m_appearanceState; }
    const std::string& GetTextureName() const { return m_textureName; }
    // "Appearance" resolved.
    std::shared_ptr<CItemV2Appearance> GetAuthoredAppearance() const;
    // The template the definition made from "TextureName" for this preset
    // (saved with it, so that it is reused after a load).
    std::shared_ptr<CItemV2Appearance> GetMadeAppearance() const;
    void SetMadeAppearance(const std::shared_ptr<CItemV2Appearance>& made);

private:
    int m_appearanceState = kAppearanceDefault;
    std::string m_textureName;
    reference_ptr<CItemV2Appearance> m_appearance;
    reference_ptr<CItemV2Appearance> m_madeAppearance;
};

class CItemsSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemsSettings, CHierarchyObject)

public:
    CItemsSettings();
    ~CItemsSettings() override;

private:
    reference_ptr<CWidget> m_contextTemplate;
};
} // namespace Tarvo
