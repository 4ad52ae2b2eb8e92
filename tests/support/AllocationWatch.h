#pragma once
// The largest single allocation made while a watch is on. In the sanitizer
// builds the allocator's hooks see every request, FreeType's and the other
// libraries' included; elsewhere nothing is measured (Measured() is false).
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(TARVO_ASAN_RUNTIME)
#define TARVO_ALLOCATION_WATCH 1
// The sanitizer runtime's allocation hooks (its header is not installed here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#else
#define TARVO_ALLOCATION_WATCH 0
#endif

namespace Tarvo::Test
{
namespace AllocationWatchDetail
{
inline std::atomic<bool> g_watching{false};
inline std::atomic<size_t> g_largest{0};
inline void OnMalloc(const volatile void*, size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed))
        return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size))
    {
    }
}
inline void OnFree(const volatile void*) {}
} // namespace AllocationWatchDetail

class AllocationWatch
{
public:
    AllocationWatch()
    {
#if TARVO_ALLOCATION_WATCH
        using namespace AllocationWatchDetail;
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        m_measured = installed;
        g_largest = 0;
        g_watching = true;
#endif
    }
    ~AllocationWatch() { Stop(); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    void Stop() { AllocationWatchDetail::g_watching = false; }
    bool Measured() const { return m_measured; }
    size_t Largest() const { return AllocationWatchDetail::g_largest; }

private:
    bool m_measured = false;
};
} // namespace Tarvo::Test
