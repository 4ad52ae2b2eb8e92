#include "game/items/ItemClasses.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"

namespace Tarvo
{
void RegisterItemClasses()
{
    CItem::GetStaticTypeInfo();
    CInventory::GetStaticTypeInfo();
}
} // namespace Tarvo
