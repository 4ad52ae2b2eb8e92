// The leak check at exit and the thread storage of a library loaded at run
// time (as the OpenGL driver's threads have it). The C library allocates that
// storage on the heap on a thread's first use; the sanitizer runtime's guess
// for older C libraries takes a block that starts 16 bytes into a page for one
// that carries its range in the 16 bytes before it, which here are the
// allocator's own header, and its tracer then crashes at exit. The test puts
// the block exactly there and ends: its process exits cleanly only if the
// check at exit gets through (and finds no leak in the block either).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace
{
// The size of the module's thread storage (tests/support/ThreadStorageModule.cpp).
constexpr size_t kStorageSize = 5 * sizeof(std::uint64_t);
constexpr uintptr_t kPage = 4096;

TEST(LeakCheckThreadStorageIsolated, StorageSixteenBytesIntoAPageLeavesTheExitCheckWhole)
{
#if !defined(TARVO_ASAN_RUNTIME)
    GTEST_SKIP() << "places the block with the sanitizer build's allocator";
#else
    void* module = dlopen(TARVO_THREAD_STORAGE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto* storage = reinterpret_cast<void* (*)()>(dlsym(module, "TarvoThreadStorageBlock"));
    ASSERT_NE(storage, nullptr) << dlerror();

    // Blocks of the storage's size until one starts 16 bytes into a page. It
    // goes straight back to the allocator (this test runs without the freed
    // blocks' quarantine), whose next block of that size, the storage's, is it.
    std::vector<void*> held;
    void* chosen = nullptr;
    for (int i = 0; i < 1 << 16 && chosen == nullptr; ++i)
    {
        void* block = std::malloc(kStorageSize);
        ASSERT_NE(block, nullptr);
        if (reinterpret_cast<uintptr_t>(block) % kPage == 16)
            chosen = block;
        else
            held.push_back(block);
    }
    ASSERT_NE(chosen, nullptr);
    std::free(chosen);
    void* placed = storage();
    for (void* block : held)
        std::free(block);
    ASSERT_EQ(placed, chosen) << "the thread storage did not take the freed block";
#endif
}
} // namespace
