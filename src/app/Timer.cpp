/*
 * Turns raw counter readings into seconds by subtracting a base reading, which Start moves so that
 * GetTime resumes where Stop froze it. Tick and GetElapsedTime share m_previous, so a call to
 * either one shortens the interval the other reports next. While the timer is stopped, its
 * readings come from m_stop and time stands still.
 */
#include "app/Timer.h"

#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "platform/OsThread.h"

namespace Tarvo
{
namespace
{
int64_t Now()
{
    return int64_t(GetPerformanceCounter());
}

double Seconds(int64_t counts, int64_t frequency)
{
    return double(static_cast<long double>(counts) / static_cast<long double>(frequency));
}
} // namespace

Timer::Timer() : m_frequency(int64_t(GetPerformanceFrequency()))
{
    // Keeps the divisor in Seconds above zero.
    if (m_frequency <= 0)
        m_frequency = 1;
    const int64_t now = Now();
    m_base = now;
    m_stop = now;
    m_previous = now;
    m_stopped = true;
}

void Timer::Reset()
{
    LogDebug("Timer", __LINE__, "Timer::Reset", 0, "Timer was reseted.");
    const int64_t now = Now();
    m_base = now;
    m_stop = 0;
    m_previous = now;
    m_stopped = false;
}

void Timer::Start()
{
    if (!m_stopped)
        return;
    LogDebug("Timer", __LINE__, "Timer::Start", 0, "Timer was started.");
    const int64_t now = Now();
    // With a base of 100, a stop at 500 and a start at 800, the base becomes 400; a reading at 900
    // then gives 500 counts, the 400 before the stop plus the 100 after it.
    m_base += now - m_stop;
    m_stop = 0;
    m_previous = now;
    m_stopped = false;
}

void Timer::Stop()
{
    if (m_stopped)
        return;
    LogDebug("Timer", __LINE__, "Timer::Stop", 0, "Timer was stopped.");
    const int64_t now = Now();
    m_stop = now;
    // The counts between the last tick and the stop appear in no delta, though the total keeps
    // them.
    m_previous = now;
    m_stopped = true;
}

int64_t Timer::GetCounter() const
{
    return m_stopped ? m_stop : Now();
}

void Timer::Tick(double& total, double& absolute, double& delta)
{
    const int64_t counter = GetCounter();
    total = Seconds(counter - m_base, m_frequency);
    absolute = Seconds(counter, m_frequency);
    delta = Seconds(counter - m_previous, m_frequency);
    if (delta < 0.0)
        delta = 0.0;
    m_previous = counter;
}

double Timer::GetTime() const
{
    return Seconds(GetCounter() - m_base, m_frequency);
}

double Timer::GetAbsoluteTime() const
{
    return Seconds(GetCounter(), m_frequency);
}

double Timer::GetElapsedTime()
{
    const int64_t counter = GetCounter();
    double elapsed = Seconds(counter - m_previous, m_frequency);
    if (elapsed < 0.0)
        elapsed = 0.0;
    m_previous = counter;
    return elapsed;
}

void LimitThreadAffinityToCurrentProcessor()
{
    const int processor = Os::LowestProcessProcessor();
    if (processor >= 0)
        Os::RestrictCurrentThreadToProcessor(processor);
}
} // namespace Tarvo
