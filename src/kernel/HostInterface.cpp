#include "kernel/HostInterface.h"

#include "kernel/Log.h"

#include <atomic>

namespace Tarvo
{
namespace
{
// Written on the main thread at start-up and shutdown, read from anywhere.
constinit std::atomic<IHost*> g_host{nullptr};
constinit std::atomic<bool> g_hostSet{false};
} // namespace

IHost::~IHost() = default;

namespace HostInterface
{
void SetHost(IHost* host)
{
    g_host.store(host, std::memory_order_release);
    g_hostSet.store(true, std::memory_order_release);
}

IHost* GetHost()
{
    if (!g_hostSet.load(std::memory_order_acquire))
        TARVO_LOG_ERROR(0, "Trying to get IHost but it was not set yet. Call SetHost() first.");
    return g_host.load(std::memory_order_acquire);
}
} // namespace HostInterface
} // namespace Tarvo
