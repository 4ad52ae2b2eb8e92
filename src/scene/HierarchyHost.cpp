/*
 * Holds one process-wide host pointer; Set's release store pairs with Get's acquire load, so
 * readers see the host's earlier set-up.
 */
#include "scene/HierarchyHost.h"

#include <atomic>

namespace Tarvo::HierarchyHost
{
namespace
{
std::atomic<IHierarchyHost*> s_host{nullptr};
}

void Set(IHierarchyHost* host)
{
    s_host.store(host, std::memory_order_release);
}

IHierarchyHost* Get()
{
    return s_host.load(std::memory_order_acquire);
}
} // namespace Tarvo::HierarchyHost
