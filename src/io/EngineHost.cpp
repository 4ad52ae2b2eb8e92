/*
 * Keeps one process-wide host pointer, not owned here, stored with release and loaded with acquire
 * ordering.
 */
#include "io/EngineHost.h"

#include <atomic>

namespace Tarvo::EngineHost
{
namespace
{
std::atomic<IEngineHost*> s_host{nullptr};
}

void Set(IEngineHost* host)
{
    s_host.store(host, std::memory_order_release);
}

IEngineHost* Get()
{
    return s_host.load(std::memory_order_acquire);
}
} // namespace Tarvo::EngineHost
