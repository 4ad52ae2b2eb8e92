// A library the leak check tests load at run time: its thread storage (five
// words) is a block the C library allocates on the heap when a thread first
// uses it.
#include <cstdint>

namespace
{
thread_local std::uint64_t t_words[5];
}

extern "C" __attribute__((visibility("default"))) void* TarvoThreadStorageBlock()
{
    t_words[0] = 1;
    return t_words;
}
