/*
 * Keeps one weak pointer, made on first use, through which Install sets and Get reads the current
 * table.
 */
#include "scene/GameSoundTable.h"

namespace Tarvo::GameSoundTable
{
namespace
{
std::weak_ptr<IGameSoundTable>& Slot()
{
    static std::weak_ptr<IGameSoundTable> table;
    return table;
}
} // namespace

void Install(const std::weak_ptr<IGameSoundTable>& table)
{
    Slot() = table;
}

std::shared_ptr<IGameSoundTable> Get()
{
    return Slot().lock();
}
} // namespace Tarvo::GameSoundTable
