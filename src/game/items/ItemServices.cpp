#include "game/items/ItemServices.h"

#include "game/items/Inventory.h"
#include "game/services/HintService.h"
#include "objects/GameServices.h"

#include <memory>

namespace Tarvo
{
namespace
{
class CItemObjectServices final : public IGameObjectServices
{
public:
    explicit CItemObjectServices(std::shared_ptr<IGameObjectServices> next) : m_next(std::move(next)) {}

    void HideAllComments() override { Next().HideAllComments(); }
    bool IsItemPicked() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory && inventory->GetPickedItem();
    }
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return Next().GetShownZoomContent(); }
    void SelectItemInstance(const std::shared_ptr<CItemV2Instance>& item) override
    {
        Next().SelectItemInstance(item);
    }
    // Without an inventory the answers below have it (by default an error line).
    void FastForwardUseItem(const std::shared_ptr<CItem>& item,
                            const std::shared_ptr<CHierarchyObject>& object) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->FastForwardUseItem(item, object);
        else
            Next().FastForwardUseItem(item, object);
    }
    void CancelHint() override
    {
        GetHintService().CancelHint();
        Next().CancelHint();
    }

private:
    IGameObjectServices& Next()
    {
        static IGameObjectServices defaults;
        return m_next ? *m_next : defaults;
    }

    std::shared_ptr<IGameObjectServices> m_next;
};
} // namespace

void InstallItemServices()
{
    std::shared_ptr<IGameObjectServices> installed = GetInstalledGameObjectServices();
    if (std::dynamic_pointer_cast<CItemObjectServices>(installed))
        return;
    SetGameObjectServices(std::make_shared<CItemObjectServices>(std::move(installed)));
}
} // namespace Tarvo
