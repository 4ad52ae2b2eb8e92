#pragma once
// Letting go of the thread of a job or a task.
#include <thread>

namespace Tarvo
{
// Joins the thread (its work has ended, so this returns as soon as it has
// released its copies), or detaches it when it is the calling thread: the
// owner is then being destroyed by the thread's own last reference and
// cannot join itself.
inline void ReleaseThread(std::thread& thread)
{
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}
} // namespace Tarvo
