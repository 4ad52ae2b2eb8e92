#include "kernel/Console.h"

#include <atomic>
#include <mutex>

namespace Tarvo
{
namespace
{
std::atomic<ConsoleFactory> g_factory{nullptr};
} // namespace

void SetConsoleFactory(ConsoleFactory factory)
{
    g_factory.store(factory);
}

namespace
{
struct SConsoleSlot
{
    std::mutex lock;
    std::shared_ptr<IConsoleSink> console;
    bool made = false;
};

SConsoleSlot& Slot()
{
    static SConsoleSlot slot;
    return slot;
}
} // namespace

std::shared_ptr<IConsoleSink> GetConsoleImpl()
{
    SConsoleSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.lock);
    if (!slot.made)
    {
        slot.made = true;
        if (ConsoleFactory factory = g_factory.load())
            slot.console = factory();
    }
    return slot.console;
}

std::shared_ptr<IConsoleSink> ExchangeConsoleImpl(std::shared_ptr<IConsoleSink> console)
{
    SConsoleSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.lock);
    slot.made = true;
    slot.console.swap(console);
    return console;
}

bool ToggleConsoleWindow()
{
    const std::shared_ptr<IConsoleSink> console = GetConsoleImpl();
    if (!console)
        return false;
    console->SetVisible(!console->IsVisible());
    return true;
}
} // namespace Tarvo
