/*
 * Gives the hint search four independent sources, each with its own ServiceSlotOf slot chosen by
 * interface type. Installing one source therefore leaves the other three as they were, and each
 * getter reads the slot its setter fills.
 */
#include "game/services/HintSources.h"

#include "game/services/ServiceSlot.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
// Defined here because the header only forward-declares CHierarchyObject, and calling GetName
// needs the full class.
std::string IHintHiddenObjects::GetItemName(CHierarchyObject& item)
{
    return item.GetName();
}

void SetHintHiddenObjects(std::shared_ptr<IHintHiddenObjects> answers)
{
    ServiceSlotOf<IHintHiddenObjects>().Install(std::move(answers));
}

IHintHiddenObjects& GetHintHiddenObjects()
{
    return ServiceSlotOf<IHintHiddenObjects>().Get();
}

void SetHintItemsV2(std::shared_ptr<IHintItemsV2> answers)
{
    ServiceSlotOf<IHintItemsV2>().Install(std::move(answers));
}

IHintItemsV2& GetHintItemsV2()
{
    return ServiceSlotOf<IHintItemsV2>().Get();
}

void SetHintHighlight(std::shared_ptr<IHintHighlight> answers)
{
    ServiceSlotOf<IHintHighlight>().Install(std::move(answers));
}

IHintHighlight& GetHintHighlight()
{
    return ServiceSlotOf<IHintHighlight>().Get();
}

void SetHintMapSource(std::shared_ptr<IHintMapSource> answers)
{
    ServiceSlotOf<IHintMapSource>().Install(std::move(answers));
}

IHintMapSource& GetHintMapSource()
{
    return ServiceSlotOf<IHintMapSource>().Get();
}
} // namespace Tarvo
