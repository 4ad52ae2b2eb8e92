#pragma once
// Progress reporting of the resource information managers: the listener
// interface that tools implement (a progress bar, a log, nothing) and the
// small reporter that the managers share.
//
// The pass-on rule: a percentage p goes to the listeners when p <= 1, when
// p >= 99, or when it lies at least 1 above the value passed on last; a value
// strictly between 1 and 99 that is less than 1 above the last one is dropped,
// so a long scan moves the listeners in whole-percent steps and still always
// shows both ends. Every value passed on becomes the last one, also when no
// listener is registered.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// A receiver of the progress of a long resource operation. Called
// synchronously on the thread that runs the operation.
class IResourceProgressListener
{
public:
    virtual ~IResourceProgressListener() = default;
    // The operation's overall progress (a percentage, or a fraction for the
    // managers that count in fractions).
    virtual void OnProgress(float percent) = 0;
    // The operation has ended.
    virtual void OnFinish() = 0;
    // The operation starts.
    virtual void OnStart() = 0;
    // A status text of the current step.
    virtual void OnMessage(const std::string& text) = 0;
};

// The listener list and the pass-on rule. Listeners are held weakly: the
// managers never own them, and a listener that is gone is skipped (and purged
// on the next change of the list). Every call goes over the list as it was
// when the call began, so a listener may add or remove listeners meanwhile.
class CResourceProgressReporter
{
public:
    // Appends the listener unless it is registered already (null is ignored).
    void AddListener(const std::shared_ptr<IResourceProgressListener>& listener);
    // Removes the listener's entry, keeping the order of the others; a
    // listener that is not registered changes nothing.
    void RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener);
    void ClearListeners() { m_listeners.clear(); }
    // Registered entries, gone listeners included until they are purged.
    size_t GetListenerCount() const { return m_listeners.size(); }

    // OnStart on every listener, then the last passed-on value becomes 0.
    void NotifyStart();
    void NotifyFinish();
    void NotifyMessage(const std::string& text);
    // Passes the value on by the rule above; true when it was passed on.
    bool Report(float percent);
    float GetLastReported() const { return m_lastReported; }
    void ResetLastReported() { m_lastReported = 0.0f; }

private:
    std::vector<std::shared_ptr<IResourceProgressListener>> LiveListeners();

    std::vector<std::weak_ptr<IResourceProgressListener>> m_listeners;
    float m_lastReported = 0.0f;
};
} // namespace Tarvo
