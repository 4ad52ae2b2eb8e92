#pragma once
// The frame timer over the kernel's high-resolution counter. Stopped time does
// not count: starting again moves the base forward by the stopped interval.
// A new timer counts as stopped until it is reset.
#include <cstdint>

namespace Tarvo
{
class Timer
{
public:
    Timer();

    // Time 0 is now; the timer runs.
    void Reset();
    // Runs again after a stop (nothing when running).
    void Start();
    // Freezes the time (nothing when stopped).
    void Stop();
    bool IsStopped() const { return m_stopped; }
    // The counter the times are taken from: the stop reading while stopped.
    int64_t GetCounter() const;
    // Seconds since the reset (stopped time left out), seconds of the raw
    // counter, and seconds since the previous tick (never negative).
    void Tick(double& total, double& absolute, double& delta);
    double GetTime() const;
    double GetAbsoluteTime() const;
    double GetElapsedTime();

private:
    int64_t m_frequency;
    int64_t m_base;
    int64_t m_stop;
    int64_t m_previous;
    bool m_stopped;
};

// Keeps the calling thread on the lowest processor the process may use, so
// that its counter readings all come from one processor; nothing when the
// process's processor set cannot be read.
void LimitThreadAffinityToCurrentProcessor();
} // namespace Tarvo
