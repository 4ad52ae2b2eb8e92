/*
 * Passes the progress calls of a long operation on to weakly held listeners. Adding and removing
 * edit the stored list and purge expired entries; each notification works on a separate list of
 * locked pointers.
 */
#include "resources/ResourceProgress.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
bool SameListener(const std::weak_ptr<IResourceProgressListener>& entry,
                  const std::shared_ptr<IResourceProgressListener>& listener)
{
    // Compares ownership, not addresses, so it needs no lock() and also works on an expired entry.
    return !entry.owner_before(listener) && !listener.owner_before(entry);
}
} // namespace

void CResourceProgressReporter::AddListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    if (!listener)
        return;
    std::erase_if(m_listeners, [](const std::weak_ptr<IResourceProgressListener>& e) { return e.expired(); });
    for (const std::weak_ptr<IResourceProgressListener>& entry : m_listeners)
        if (SameListener(entry, listener))
            return;
    m_listeners.push_back(listener);
}

void CResourceProgressReporter::RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    // A null listener matches no live entry, so the call then only purges expired ones.
    std::erase_if(m_listeners, [&](const std::weak_ptr<IResourceProgressListener>& entry)
                  { return entry.expired() || (listener && SameListener(entry, listener)); });
}

std::vector<std::shared_ptr<IResourceProgressListener>> CResourceProgressReporter::LiveListeners()
{
    // The strong references keep each listener alive through the caller's loop, and a callback
    // that edits m_listeners cannot invalidate that loop's iterators.
    std::vector<std::shared_ptr<IResourceProgressListener>> live;
    live.reserve(m_listeners.size());
    for (const std::weak_ptr<IResourceProgressListener>& entry : m_listeners)
        if (std::shared_ptr<IResourceProgressListener> listener = entry.lock())
            live.push_back(std::move(listener));
    return live;
}

void CResourceProgressReporter::NotifyStart()
{
    for (const std::shared_ptr<IResourceProgressListener>& listener : LiveListeners())
        listener->OnStart();
    m_lastReported = 0.0f;
}

void CResourceProgressReporter::NotifyFinish()
{
    for (const std::shared_ptr<IResourceProgressListener>& listener : LiveListeners())
        listener->OnFinish();
}

void CResourceProgressReporter::NotifyMessage(const std::string& text)
{
    for (const std::shared_ptr<IResourceProgressListener>& listener : LiveListeners())
        listener->OnMessage(text);
}

bool CResourceProgressReporter::Report(float percent)
{
    // After 10, a value of 10.6 is dropped and leaves m_lastReported at 10, so small steps add up
    // and 11 passes. A fall from 10 to 5 is dropped too.
    if (percent > 1.0f && percent < 99.0f && percent - m_lastReported < 1.0f)
        return false;
    // Stored before the callbacks, so a Report made from OnProgress is measured against this
    // value.
    m_lastReported = percent;
    for (const std::shared_ptr<IResourceProgressListener>& listener : LiveListeners())
        listener->OnProgress(percent);
    return true;
}
} // namespace Tarvo
