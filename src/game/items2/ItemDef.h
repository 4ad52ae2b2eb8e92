#pragma once
// The second item system's definitions and instances.
//
// CItemV2Def: what an item is. Content places it in a scene; it names the
// item ("Item Name"), limits how many items are ever made from it ("Max
// Instances", 0 without a limit, a negative limit refuses every request) and
// counts them ("Created Instances", only ever growing, saved with the scene).
// It chooses how an item looks in each appearance state: the first preset of
// its "Appearances" group for the state, else its default appearance.
//
// CItemV2Instance: one item made from a definition, a child of its definition
// until an owner takes it. It points back to its definition, to its widget
// ("__ItemV2Widget") and to its owner. The class keeps the two items the rest
// of the game reads: the dragged one (set by the item widget) and the selected
// one (Select / Deselect, around a use on a scene object); GetActiveItem
// answers the dragged one first.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CItemV2Appearance;
class CItemV2Instance;
class CItemV2Inventory;
class CItemV2Owner;
class CItemV2Widget;
struct KELM_GUID;

class CItemV2Def : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemV2Def, CHierarchyObject)

public:
    static constexpr const char* kDefAppearanceName = "__DefAppearance";

    CItemV2Def();
    ~CItemV2Def() override;

    virtual const std::string& GetItemName() const { return m_itemName; }
    // A new instance named after its GUID, attached and counted; empty at the
    // limit (logged), or when the object cannot be made or refuses.
    virtual std::shared_ptr<CItemV2Instance> CreateInstance();
    // "Default Appearance"; without one, a hidden "__DefAppearance" made once
    // from "Default Texture Name" and kept there.
    virtual std::shared_ptr<CItemV2Appearance> GetDefaultAppearance();
    // The template for an appearance state: the first preset's "Appearance",
    // else its texture made into a template (once per preset: a later request
    // reuses the template made for it), else the default appearance.
    virtual std::shared_ptr<CItemV2Appearance> GetAppearance(int state);
    // The bare new instance under the definition (the step derived
    // definitions replace).
    virtual std::shared_ptr<CItemV2Instance> CreateInstanceObject();

    // "__ItemV2Instance_" and the first four 32-bit words of the GUID in
    // upper-case hexadecimal without leading zeros.
    static std::string InstanceNameFor(const KELM_GUID& guid);

    int GetMaxInstances() const { return m_maxInstances; }
    void SetMaxInstances(int count) { m_maxInstances = count; }
    int GetCreatedInstances() const { return m_createdInstances; }
    void SetItemName(const std::string& name) { m_itemName = name; }
    void SetDefaultTextureName(const std::string& name) { m_defaultTextureName = name; }

private:
    // A hidden, input-transparent simple appearance child showing the texture.
    std::shared_ptr<CItemV2Appearance> MakeTemplate(const std::string& texture);

    std::string m_itemName;
    int m_maxInstances = 0;
    int m_createdInstances = 0;
    std::string m_defaultTextureName;
    reference_ptr<CItemV2Appearance> m_defaultAppearance;
};

class CItemV2Instance : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemV2Instance, CHierarchyObject)

public:
    static constexpr const char* kWidgetName = "__ItemV2Widget";

    CItemV2Instance();
    ~CItemV2Instance() override;

    // False for an empty definition or when one is already set.
    virtual bool AttachToDefinition(const std::shared_ptr<CItemV2Def>& definition);
    virtual bool CanUse(const std::shared_ptr<CHierarchyObject>& /*target*/) { return false; }
    // Not implemented for plain instances: an error line, false.
    virtual bool Use(const std::shared_ptr<CHierarchyObject>& target);
    virtual bool IsAlive() const { return m_isAlive; }
    virtual std::shared_ptr<CItemV2Def> GetDefinition() const;
    virtual std::shared_ptr<CItemV2Owner> GetOwner() const;
    // The definition's name; empty without a definition.
    virtual const std::string& GetItemName() const;
    virtual bool CanBePicked() { return true; }
    virtual void SetOwner(const std::shared_ptr<CItemV2Owner>& owner);
    // The first inventory of the instance's hierarchy, empty when none.
    virtual std::shared_ptr<CItemV2Inventory> GetInventory();
    virtual void Select();
    virtual void Deselect();
    // The widget; with create, made ("__ItemV2Widget", a child) when missing.
    std::shared_ptr<CItemV2Widget> GetWidget(bool create);

    // The dragged item while it lives, else the selected one, else empty.
    static std::shared_ptr<CItemV2Instance> GetActiveItem();
    static std::shared_ptr<CItemV2Instance> GetDraggedItem();
    static std::shared_ptr<CItemV2Instance> GetSelectedItem();
    // Set by the item widget while a drag or a grab lasts (empty: none).
    static void SetDraggedItem(const std::shared_ptr<CItemV2Instance>& item);
    // Removes the instance from the game: it stops being dragged or selected,
    // its owner is told, its widget goes at the project's next update, the
    // instance at once. An empty pointer: nothing.
    static void DestroyInstance(const std::shared_ptr<CItemV2Instance>& instance);

private:
    mutable reference_ptr<CItemV2Def> m_definition;
    reference_ptr<CItemV2Widget> m_widget;
    mutable reference_ptr<CItemV2Owner> m_owner;
    bool m_isAlive = false;
};

// The shared pointer of a reference's target, empty for a null reference.
template <class T> std::shared_ptr<T> ResolveReference(const reference_ptr<T>& reference)
{
    return reference.IsNull() ? nullptr : const_cast<reference_ptr<T>&>(reference).lock();
}
// Points the reference at the object (empty: the null reference).
template <class T, class U> void PointReference(reference_ptr<T>& reference, const std::shared_ptr<U>& object)
{
    if (object)
        reference.SetGuid(object->GetGUID());
    else
        reference.Reset();
}
} // namespace Tarvo
