#pragma once
// The engine core's process-wide state (inside the engine core only): the
// current core, the host, the service slots, the finalize callbacks, the
// external object libraries and the small tables. Made on first use and never
// destroyed, so code that runs while the process exits may still reach it.
#include "core/Kelm.h"
#include "core/ObjectLibrary.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{

}

namespace Tarvo::Detail
{
struct CoreState
{
    std::atomic<CKelm*> core{nullptr};
    std::atomic<IHost*> host{nullptr};
    SKelmServiceSlots slots;
    std::recursive_mutex coreLock;

    std::mutex finalizeLock;
    std::vector<void (*)()> finalizeCallbacks;

    std::mutex statusLock;
    std::string startupStatus;

    std::mutex namedValuesLock;
    std::map<std::string, void*> namedValues;

    std::mutex liveObjectsLock;
    std::map<std::string, int> liveObjects;

    // External object libraries in registration order (all part of the
    // executable here, so no module handle is kept).
    std::vector<std::shared_ptr<IObjectLibrary>> externalLibraries;
};

inline CoreState& State()
{
    static CoreState* const state = new CoreState;
    return *state;
}
} // namespace Tarvo::Detail
