#pragma once
// IRequiredItemSource: an object of the content that asks for an item (a
// condition on the held item, say) and so tells the developer's collect-all
// key which item the player needs. Objects above the inventory implement it.
#include <memory>

namespace Tarvo
{
class CItem;

class IRequiredItemSource
{
public:
    virtual ~IRequiredItemSource() = default;
    // The item to give the player; empty when none is asked for (no item,
    // or the object does not want the cheat to give it).
    virtual std::shared_ptr<CItem> GetItemForCollectAll() = 0;
};
} // namespace Tarvo
