/*
 * Keeps one registrar function pointer, null until set, and passes class descriptors to it on
 * request.
 */
#include "game/services/InventoryService.h"

namespace Tarvo
{
namespace
{
ItemUseFunctionRegistrar& ItemUseRegistrar()
{
    static ItemUseFunctionRegistrar registrar = nullptr;
    return registrar;
}
} // namespace

void SetItemUseFunctionRegistrar(ItemUseFunctionRegistrar registrar)
{
    ItemUseRegistrar() = registrar;
}

// A descriptor passed before the registrar is set is not remembered for later.
void AddItemUseFunction(CClassTypeInfo& type)
{
    if (const ItemUseFunctionRegistrar registrar = ItemUseRegistrar())
        registrar(type);
}
} // namespace Tarvo
