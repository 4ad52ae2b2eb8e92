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

std::shared_ptr<IConsoleSink> GetConsoleImpl()
{
    static std::mutex makeLock;
    static std::shared_ptr<IConsoleSink> console;
    static bool made = false;
    std::lock_guard<std::mutex> lock(makeLock);
    if (!made)
    {
        made = true;
        if (ConsoleFactory factory = g_factory.load())
            console = factory();
    }
    return console;
}
} // namespace Tarvo
