#pragma once
// A one-way latch for tests that hold another thread at a known point:
// Wait returns once Open has been called.
#include <condition_variable>
#include <mutex>

namespace Tarvo::Test
{
class Gate
{
public:
    // Notifies under the lock: a waiter may destroy the gate as soon as it wakes.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_signal.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_signal.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_open = false;
};
} // namespace Tarvo::Test
