/*
 * Connects the second item system to the rest of the game. RegisterItemV2Classes asks each class
 * for its type info, adds the activation kind that finds item owners by cast, installs the hint
 * answers and puts a services link over the services installed before. From then on selections and
 * automatic picks reach CItemV2ObjectServices, which passes them on to the instance or to its
 * owner.
 */
#include "game/items2/ItemV2Classes.h"

#include "game/items2/IHOS.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemV2Logic.h"
#include "game/items2/ItemWidget.h"
#include "game/services/ActivationService.h"
#include "objects/GameServices.h"

#include <memory>

namespace Tarvo
{
namespace
{
class CItemV2ObjectServices final : public CGameObjectServicesLink
{
public:
    using CGameObjectServicesLink::CGameObjectServicesLink;

    void SelectItemInstance(const std::shared_ptr<CItemV2Instance>& item) override
    {
        // A null item means that nothing is to be selected, so whichever instance is selected now
        // gets deselected.
        if (item)
            item->Select();
        else if (const std::shared_ptr<CItemV2Instance> selected = CItemV2Instance::GetSelectedItem())
            selected->Deselect();
    }
    bool FastForwardPickItem(const std::shared_ptr<CItemV2Instance>& item) override
    {
        const std::shared_ptr<CItemV2Owner> owner = item ? item->GetOwner() : nullptr;
        // False covers both a null item and an item without an owner. Once an owner is found the
        // answer is true, whatever its Pick returns.
        if (!owner)
            return false;
        owner->Pick();
        return true;
    }
};

bool IsItemOwner(CWidget& widget)
{
    return dynamic_cast<CItemV2Owner*>(&widget) != nullptr;
}

void SetOwnerActive(CWidget& widget, bool active)
{
    if (auto* const owner = dynamic_cast<CItemV2Owner*>(&widget))
        owner->SetActive(active);
}
} // namespace

void RegisterItemV2Classes()
{
    CItemV2Def::GetStaticTypeInfo();
    CItemV2Instance::GetStaticTypeInfo();
    CItemV2Appearance::GetStaticTypeInfo();
    CItemV2SimpleAppearance::GetStaticTypeInfo();
    CItemAppearancePreset::GetStaticTypeInfo();
    CItemsSettings::GetStaticTypeInfo();
    CItemV2Owner::GetStaticTypeInfo();
    CItemV2Slot::GetStaticTypeInfo();
    CItemV2InvSlot::GetStaticTypeInfo();
    CItemV2Inventory::GetStaticTypeInfo();
    CItemInvSlotsLayout::GetStaticTypeInfo();
    CItemV2Pickup::GetStaticTypeInfo();
    CItemV2Widget::GetStaticTypeInfo();
    CItemV2Animation::GetStaticTypeInfo();
    CItemV2Flight::GetStaticTypeInfo();
    CItemV2CurveFlight::GetStaticTypeInfo();
    CDestroyItemV2Action::GetStaticTypeInfo();
    CIsItemPickedV2Condition::GetStaticTypeInfo();
    RegisterIHOSClasses();

    static bool s_kindAdded = false;
    // The activation table gets the kind once per run, even when the registration is called again.
    if (!s_kindAdded)
    {
        s_kindAdded = true;
        SActivationKind kind;
        kind.order = 300;
        kind.matches = &IsItemOwner;
        kind.apply = &SetOwnerActive;
        AddActivationKind(kind);
    }
    InstallItemV2HintAnswers();
    // The services found here move into the new link, which is built on them. When the installed
    // object is already such a link, nothing is wrapped a second time.
    std::shared_ptr<IGameObjectServices> installed = GetInstalledGameObjectServices();
    if (!std::dynamic_pointer_cast<CItemV2ObjectServices>(installed))
        SetGameObjectServices(std::make_shared<CItemV2ObjectServices>(std::move(installed)));
}
} // namespace Tarvo
