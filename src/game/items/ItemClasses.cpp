#include "game/items/ItemClasses.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemServices.h"

namespace Tarvo
{
void RegisterItemClasses()
{
    CItem::GetStaticTypeInfo();
    CInventory::GetStaticTypeInfo();
    InstallItemServices();
}
} // namespace Tarvo
