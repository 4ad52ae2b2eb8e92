#pragma once
// Wall-clock seconds per call of frame(), over the given number of calls: the
// reference a benchmark measures in its own run to report a ratio.
#include <chrono>

namespace Tarvo::Bench
{
template <class Frame> double SecondsPerFrame(Frame&& frame, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}
} // namespace Tarvo::Bench
