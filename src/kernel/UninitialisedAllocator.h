#pragma once
// An allocator whose elements start uninitialised when no value is given: for
// byte buffers that are filled whole right after they are sized (a
// decompression, a read), where zero-filling them first would cost a pass over
// every byte. resize(n) leaves the new elements uninitialised; give a value
// (resize(n, 0)) where not every element is written.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Tarvo
{
template <class T>
struct SUninitialisedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = SUninitialisedAllocator<U>;
    };
    SUninitialisedAllocator() = default;
    template <class U>
    SUninitialisedAllocator(const SUninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};
} // namespace Tarvo
