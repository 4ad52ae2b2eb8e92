/*
 * Creates item instances from a definition and supplies the appearances that item widgets show. A
 * definition checks its limit, makes the object, names it after its GUID and binds it, and counts
 * it only once bound. Appearances are looked up by state, with templates made from textures on the
 * first request and kept for the next ones. An instance refers to its definition, its owner and a
 * widget made on demand, while the selected and the dragged item are single references shared by
 * all instances. DestroyInstance clears those references and tells the owner before the object
 * goes.
 */
#include "game/items2/ItemDef.h"

#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemOwner.h"
#include "game/items2/ItemWidget.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "values/Guid.h"
#include "values/IntRange.h"
#include "values/ValueText.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemV2Def, 0)
TARVO_IMPLEMENT_CLASS(CItemV2Instance, 0)

namespace
{
// Set by CItemV2Def::RegisterFields and read by GetAppearance to find the presets, so the class
// must be registered before an appearance is asked for.
CStaticFieldRef s_appearancesField;

// One reference for the whole program, constructed on first use; SelectedItem works the same way.
reference_ptr<CItemV2Instance>& DraggedItem()
{
    static reference_ptr<CItemV2Instance> item;
    return item;
}

reference_ptr<CItemV2Instance>& SelectedItem()
{
    static reference_ptr<CItemV2Instance> item;
    return item;
}

// Joins four bytes with the lowest first, whatever the machine's byte order or the pointer's
// alignment: 01 02 03 04 gives 0x04030201.
uint32_t Word(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
} // namespace

std::shared_ptr<CClassField> AddImageFileField(const std::shared_ptr<CClassField>& field)
{
    return SetFieldFileFilter(ApplyFieldFlags(field, kFieldFileName), kImageFileFilter);
}

bool CItemV2Def::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Def;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Name", &C::m_itemName)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Max Instances", &C::m_maxInstances));
    AddImageFileField(type->AddField(CreateClassField("", "Default Texture Name", &C::m_defaultTextureName)));
    type->AddField(CreateClassField("", "Default Appearance", &C::m_defaultAppearance));
    // The group has no member behind it: its entries are child objects, which GetAppearance
    // collects through this field.
    const std::shared_ptr<CClassField> group =
        ApplyFieldFlags(type->AddField(CreateTriggerField("", "Appearances")), kFieldDropDown);
    SetFieldListProvider(group, &ListAppearancePresetClasses);
    SetStaticFieldRef(s_appearancesField, group);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Created Instances", &C::m_createdInstances)),
                    kFieldReadOnly);
    return true;
}

bool CItemV2Instance::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Instance;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Definition", &C::m_definition)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Widget", &C::m_widget)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Owner", &C::m_owner)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "IsAlive", &C::m_isAlive)), kFieldReadOnly);
    return true;
}

CItemV2Def::CItemV2Def() = default;
CItemV2Def::~CItemV2Def() = default;
CItemV2Instance::CItemV2Instance() = default;
CItemV2Instance::~CItemV2Instance() = default;

// ---- Definition

std::string CItemV2Def::InstanceNameFor(const KELM_GUID& guid)
{
    // data2 takes the low half and data3 the high half: 0x1234 and 0xABCD give 0xABCD1234. The
    // parts are printed without leading zeros, so the underscores are what keeps them apart.
    const uint32_t w1 = static_cast<uint32_t>(guid.data2) | (static_cast<uint32_t>(guid.data3) << 16);
    return Format("__ItemV2Instance_%X_%X_%X_%X", guid.data1, w1, Word(guid.data4), Word(guid.data4 + 4));
}

std::shared_ptr<CItemV2Instance> CItemV2Def::CreateInstance()
{
    // Zero means no limit. The count is of instances created, and DestroyInstance does not lower
    // it: with a limit of 3, destroying one of three does not allow a fourth.
    if (m_maxInstances != 0 && m_createdInstances >= m_maxInstances)
    {
        TARVO_LOG_INFO(0, "Max instances number (%d) has been reached for definition '%s'", m_maxInstances,
                       GetName().c_str());
        return nullptr;
    }
    const std::shared_ptr<CItemV2Instance> instance = CreateInstanceObject();
    if (!instance)
        return nullptr;
    // The object is created under a general name, because its GUID is known only once it exists.
    instance->Rename(InstanceNameFor(instance->GetGUID()));
    if (instance->AttachToDefinition(std::dynamic_pointer_cast<CItemV2Def>(GetSelf())))
    {
        // Held at the largest int, whose increment overflowed.
        m_createdInstances = AddWithinInt(m_createdInstances, 1);
        return instance;
    }
    // An instance that could not be bound is removed again and does not count towards the limit.
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->DestroyObject(instance);
    return nullptr;
}

// The step a derived definition overrides to make its own instance class, as CIHOSItemDef does.
// Limit, name, binding and count stay in CreateInstance, so an override only has to return a new
// unbound object, or null on failure.
std::shared_ptr<CItemV2Instance> CItemV2Def::CreateInstanceObject()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    return std::dynamic_pointer_cast<CItemV2Instance>(
        hierarchy->CreateObject("__ItemV2Instance", CItemV2Instance::GetStaticTypeInfo(), GetSharedSelf()));
}

// Makes a hidden child of the definition that serves as a model for the widgets' copies. Each call
// makes another one, so callers keep the result: GetDefaultAppearance in the definition,
// GetAppearance in the preset.
std::shared_ptr<CItemV2Appearance> CItemV2Def::MakeTemplate(const std::string& texture)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    // Templates after the first are numbered: "__DefAppearance_1" and on.
    const std::string name = FindChildByName(kDefAppearanceName)
                                 ? std::string(kDefAppearanceName) + "_" +
                                       std::to_string(NextFreeChildNumber(kDefAppearanceName, 0))
                                 : std::string(kDefAppearanceName);
    const auto made = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(
        hierarchy->CreateObject(name, CItemV2SimpleAppearance::GetStaticTypeInfo(), GetSharedSelf()));
    if (!made)
        return nullptr;
    made->SetTextureName(texture);
    // The size its image is drawn at, so that item widgets scale it to theirs.
    // A template of no size would show nothing in any widget: the widget's
    // copy is loaded, and a load sizes the image to the appearance.
    made->SetWidth(100.0f);
    made->SetHeight(100.0f);
    made->SetCenterPivot(true);
    // The template itself should neither catch the mouse nor be seen in the scene.
    made->SetNoInput(true);
    made->SetVisible(false);
    return made;
}

std::shared_ptr<CItemV2Appearance> CItemV2Def::GetDefaultAppearance()
{
    if (const std::shared_ptr<CItemV2Appearance> stored = ResolveReference(m_defaultAppearance))
        return stored;
    const std::shared_ptr<CItemV2Appearance> made = MakeTemplate(m_defaultTextureName);
    // If no template could be made, there is nothing to resolve next time and the next call tries
    // again.
    PointReference(m_defaultAppearance, made);
    return made;
}

// The first preset of the asked state decides, and later ones of the same state are ignored. Its
// prepared appearance comes first, then the template made earlier, then a new one made from its
// texture.
std::shared_ptr<CItemV2Appearance> CItemV2Def::GetAppearance(int state)
{
    const std::shared_ptr<IHierarchyObjectCollection> group =
        CollectGroupChildren(GetSharedSelf(), s_appearancesField.Get());
    for (int i = 0; i < group->GetCount(); ++i)
    {
        const auto preset = std::dynamic_pointer_cast<CItemAppearancePreset>(group->GetObject(i));
        if (!preset || preset->GetAppearanceState() != state)
            continue;
        if (const std::shared_ptr<CItemV2Appearance> authored = preset->GetAuthoredAppearance())
            return authored;
        // The template made from the preset's texture is kept by the preset,
        // so that requests (and saves) do not pile up copies.
        if (const std::shared_ptr<CItemV2Appearance> made = preset->GetMadeAppearance())
        {
            // The preset's texture may have been changed since the template was made; the kept
            // template is updated instead of being replaced.
            if (const auto simple = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(made);
                simple && simple->GetTextureName() != preset->GetTextureName())
                simple->SetTextureName(preset->GetTextureName());
            return made;
        }
        // A matching preset ends the search even when this gives null; the default appearance is
        // not tried then.
        const std::shared_ptr<CItemV2Appearance> made = MakeTemplate(preset->GetTextureName());
        preset->SetMadeAppearance(made);
        return made;
    }
    // Reached only when no preset has the state.
    return GetDefaultAppearance();
}

// ---- Instance

bool CItemV2Instance::AttachToDefinition(const std::shared_ptr<CItemV2Def>& definition)
{
    // An instance is bound once: a second call is refused and keeps the first definition.
    // CreateInstance relies on the answer to decide whether the object stays.
    if (!definition || ResolveReference(m_definition))
        return false;
    PointReference(m_definition, definition);
    m_isAlive = true;
    return true;
}

bool CItemV2Instance::Use(const std::shared_ptr<CHierarchyObject>& /*target*/)
{
    TARVO_LOG_ERROR(0, "Use is not implemented for CItemV2Instance class");
    return false;
}

std::shared_ptr<CItemV2Def> CItemV2Instance::GetDefinition() const
{
    return ResolveReference(m_definition);
}

std::shared_ptr<CItemV2Owner> CItemV2Instance::GetOwner() const
{
    return ResolveReference(m_owner);
}

const std::string& CItemV2Instance::GetItemName() const
{
    // Gives the returned reference something that outlives the call when there is no definition.
    static const std::string kNone;
    const std::shared_ptr<CItemV2Def> definition = GetDefinition();
    return definition ? definition->GetItemName() : kNone;
}

// Stores the reference only; neither the old nor the new owner is told here.
void CItemV2Instance::SetOwner(const std::shared_ptr<CItemV2Owner>& owner)
{
    PointReference(m_owner, owner);
}

// Takes the first inventory the hierarchy finds, or null when there is none. CIHOSItemInstance
// overrides this to skip plain inventories.
std::shared_ptr<CItemV2Inventory> CItemV2Instance::GetInventory()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy->FindObjectsOfType(CItemV2Inventory::GetStaticTypeInfo());
    return found && found->GetCount() > 0 ? std::dynamic_pointer_cast<CItemV2Inventory>(found->GetObject(0))
                                          : nullptr;
}

void CItemV2Instance::Select()
{
    PointReference(SelectedItem(), std::dynamic_pointer_cast<CItemV2Instance>(GetSelf()));
}

// There is one selection for all items, so this clears it whichever item holds it.
void CItemV2Instance::Deselect()
{
    SelectedItem().Reset();
}

// With create false this only looks the widget up, which is null if none was made yet. With create
// true the widget is made on the first call and returned again by later ones.
std::shared_ptr<CItemV2Widget> CItemV2Instance::GetWidget(bool create)
{
    std::shared_ptr<CItemV2Widget> widget = ResolveReference(m_widget);
    if (widget || !create)
        return widget;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    widget = std::dynamic_pointer_cast<CItemV2Widget>(
        hierarchy->CreateObject(kWidgetName, CItemV2Widget::GetStaticTypeInfo(), GetSharedSelf()));
    if (!widget)
        return nullptr;
    // A widget that does not accept the instance is destroyed before the reference is stored, so a
    // later call starts afresh.
    if (!widget->SetInstance(std::dynamic_pointer_cast<CItemV2Instance>(GetSelf())))
    {
        hierarchy->DestroyObject(widget);
        return nullptr;
    }
    PointReference(m_widget, widget);
    return widget;
}

std::shared_ptr<CItemV2Instance> CItemV2Instance::GetDraggedItem()
{
    return ResolveReference(DraggedItem());
}

std::shared_ptr<CItemV2Instance> CItemV2Instance::GetSelectedItem()
{
    return ResolveReference(SelectedItem());
}

// The dragged item goes before the selected one when both are set.
std::shared_ptr<CItemV2Instance> CItemV2Instance::GetActiveItem()
{
    if (std::shared_ptr<CItemV2Instance> dragged = GetDraggedItem())
        return dragged;
    return GetSelectedItem();
}

void CItemV2Instance::SetDraggedItem(const std::shared_ptr<CItemV2Instance>& item)
{
    PointReference(DraggedItem(), item);
}

// The order matters: the shared references are cleared first, so the owner's handler no longer
// finds this item selected or dragged. The owner is told while the instance still exists and can
// be asked for its definition; a hidden-object slot uses that moment to ask for the next listed
// item.
void CItemV2Instance::DestroyInstance(const std::shared_ptr<CItemV2Instance>& instance)
{
    if (!instance)
        return;
    if (GetSelectedItem() == instance)
        SelectedItem().Reset();
    if (GetDraggedItem() == instance)
        DraggedItem().Reset();
    if (const std::shared_ptr<CItemV2Owner> owner = instance->GetOwner())
        owner->OnItemDestroyed(instance);
    const std::shared_ptr<IHierarchy> hierarchy = instance->GetHierarchy();
    // Without a hierarchy the object cannot be destroyed, but the references are already cleared
    // and the owner has been told.
    if (!hierarchy)
        return;
    // Asked with false, so that no widget is made for an item about to go. The widget is dealt
    // with before the instance, under which it was created.
    if (const std::shared_ptr<CItemV2Widget> widget = instance->GetWidget(false))
        hierarchy->AddObjectToProject(widget);
    hierarchy->DestroyObject(instance);
}
} // namespace Tarvo
