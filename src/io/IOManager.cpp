#include "io/IOManager.h"

#include "io/AsyncTask.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/WorkerPool.h"
#include "platform/OsThread.h"
#include "io/IHierarchy.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

namespace Tarvo
{
namespace
{
// The manager whose job runs on the calling thread (null on every other
// thread): a start or a wait issued from there would wait for itself.
thread_local const CIOManager* t_jobOwner = nullptr;

} // namespace

enum class LoadKind
{
    FileWithFlag = 0,    // Load(fileName, flag)
    NodeCleared = 1,     // LoadFromNodeCleared(node, clear)
    FileUnderObject = 2, // Load(fileName, object)
    NodeUnderObject = 3, // LoadFromNode(node, object)
    Resources = 4,       // LoadResources()
};

struct CIOManager::LoadRequest
{
    LoadKind kind = LoadKind::Resources;
    std::shared_ptr<IHierarchy> target;
    std::string fileName;
    std::shared_ptr<IXMLNode> node;
    bool flag = false;
    std::shared_ptr<IHierarchyObject> object;
};

struct CIOManager::SaveRequest
{
    std::shared_ptr<IHierarchy> hierarchy;
    std::shared_ptr<IStreamWriter> stream;
};

struct CIOManager::Impl
{
    // One start operation at a time hands a job to the pool.
    std::mutex startMutex;

    // Busy from a start until the job's thread has finished notifying.
    std::mutex busyMutex;
    std::condition_variable idle;
    std::atomic<bool> busy{false};

    std::mutex listenerMutex;
    std::vector<std::shared_ptr<IIOManagerListener>> listeners;

    // Loads run on the worker pool one after another in the loader lane, saves
    // likewise in the saver lane.
    const WorkerPool::LaneId loaderLane = WorkerPool::NewLane();
    const WorkerPool::LaneId saverLane = WorkerPool::NewLane();

    // Waits until no job runs and marks the manager busy.
    void Take()
    {
        std::unique_lock<std::mutex> lock(busyMutex);
        idle.wait(lock, [this] { return !busy.load(std::memory_order_relaxed); });
        busy.store(true, std::memory_order_release);
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(busyMutex);
            busy.store(false, std::memory_order_release);
        }
        idle.notify_all();
    }

    std::vector<std::shared_ptr<IIOManagerListener>> CopyListeners()
    {
        std::lock_guard<std::mutex> lock(listenerMutex);
        return listeners;
    }
};

std::shared_ptr<CIOManager> CIOManager::GetInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<CIOManager> instance;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<CIOManager> manager = instance.lock();
    if (!manager)
    {
        manager = std::make_shared<CIOManager>(PassKey{});
        instance = manager;
    }
    return manager;
}

CIOManager::CIOManager(PassKey) : m_impl(std::make_unique<Impl>()) {}

// No job runs any more: a running job holds the manager alive. When the job
// dropped the last reference, this runs on its worker.
CIOManager::~CIOManager() = default;

bool CIOManager::StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                            const std::shared_ptr<IHierarchyObject>& object)
{
    return StartLoad(LoadRequest{LoadKind::NodeUnderObject, target, std::string(), node, false, object});
}

bool CIOManager::StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                            const std::shared_ptr<IHierarchyObject>& object)
{
    return StartLoad(LoadRequest{LoadKind::FileUnderObject, target, fileName, nullptr, false, object});
}

bool CIOManager::StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                            bool clear)
{
    return StartLoad(LoadRequest{LoadKind::NodeCleared, target, std::string(), node, clear, nullptr});
}

bool CIOManager::StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName, bool flag)
{
    return StartLoad(LoadRequest{LoadKind::FileWithFlag, target, fileName, nullptr, flag, nullptr});
}

bool CIOManager::StartLoad4(const std::shared_ptr<IHierarchy>& target)
{
    return StartLoad(LoadRequest{LoadKind::Resources, target, std::string(), nullptr, false, nullptr});
}

bool CIOManager::StartLoad(LoadRequest&& request)
{
    // Arguments are checked before the manager is taken, so a refused start
    // leaves it idle.
    if (!request.target)
    {
        TARVO_LOG_ERROR(0, "Load refused: no target hierarchy");
        return false;
    }
    if (t_jobOwner == this)
    {
        TARVO_LOG_ERROR(0,
                        "Load refused: a load or save cannot be started from the thread of the running job");
        return false;
    }

    std::lock_guard<std::mutex> startLock(m_impl->startMutex);
    m_impl->Take();

    const std::shared_ptr<CIOManager> self = shared_from_this();
    const std::shared_ptr<IIOManager> asInterface = self;
    for (const auto& listener : m_impl->CopyListeners())
        listener->OnLoadStarted(asInterface);

    // The job holds the manager, so it lives until the job has ended.
    const std::shared_ptr<PoolJob> job = WorkerPool::Shared()->Submit(
        [self, request = std::move(request)]() mutable { RunLoad(std::move(self), std::move(request)); },
        m_impl->loaderLane);
    if (!job)
    {
        TARVO_LOG_ERROR(0, "Could not start the load job: the worker pool takes no more jobs");
        for (const auto& listener : m_impl->CopyListeners())
            listener->OnLoadNotStarted(asInterface);
        m_impl->Release();
        return false;
    }
    return true;
}

void CIOManager::RunLoad(std::shared_ptr<CIOManager> self, LoadRequest request)
{
    Os::SetCurrentThreadName("Loader thread");
    t_jobOwner = self.get();

    IHierarchy& target = *request.target;
    try
    {
        switch (request.kind)
        {
        case LoadKind::FileWithFlag:
            target.Load(request.fileName, request.flag);
            break;
        case LoadKind::NodeCleared:
            target.LoadFromNodeCleared(request.node, request.flag);
            break;
        case LoadKind::FileUnderObject:
            target.Load(request.fileName, request.object);
            break;
        case LoadKind::NodeUnderObject:
            target.LoadFromNode(request.node, request.object);
            break;
        case LoadKind::Resources:
            target.LoadResources();
            break;
        }
    }
    catch (const std::exception& error)
    {
        // The job still ends normally, so the manager stays usable.
        TARVO_LOG_ERROR(0, "Load job stopped by an exception: %s", error.what());
    }

    const std::shared_ptr<IIOManager> asInterface = self;
    for (const auto& listener : self->m_impl->CopyListeners())
        listener->OnLoadFinished(asInterface);

    t_jobOwner = nullptr;
    self->m_impl->Release();
    // The copies go now; the last reference to the manager (and to the target)
    // may go with them, on this thread.
    request = LoadRequest{};
}

bool CIOManager::StartSave(const std::shared_ptr<IHierarchy>& hierarchy,
                           const std::shared_ptr<IStreamWriter>& stream)
{
    if (!hierarchy || !stream)
    {
        TARVO_LOG_ERROR(0, "Save refused: %s", hierarchy ? "no output stream" : "no hierarchy");
        return false;
    }
    if (t_jobOwner == this)
    {
        TARVO_LOG_ERROR(0,
                        "Save refused: a load or save cannot be started from the thread of the running job");
        return false;
    }

    std::lock_guard<std::mutex> startLock(m_impl->startMutex);
    m_impl->Take();

    const std::shared_ptr<PoolJob> job = WorkerPool::Shared()->Submit(
        [self = shared_from_this(), request = SaveRequest{hierarchy, stream}]() mutable {
            RunSave(std::move(self), std::move(request));
        },
        m_impl->saverLane);
    if (!job)
    {
        TARVO_LOG_ERROR(0, "Could not start the save job: the worker pool takes no more jobs");
        m_impl->Release();
        return false;
    }
    return true;
}

void CIOManager::RunSave(std::shared_ptr<CIOManager> self, SaveRequest request)
{
    Os::SetCurrentThreadName("Saver thread");
    t_jobOwner = self.get();
    bool saved = false;
    try
    {
        // A failed save is logged by the hierarchy.
        saved = request.hierarchy->SaveBinary(request.stream);
    }
    catch (const std::exception& error)
    {
        TARVO_LOG_ERROR(0, "Save job stopped by an exception: %s", error.what());
    }
    // The stream is given up, so that it never replaces a file and its owner's
    // Close reports the failure.
    if (!saved)
        request.stream->Discard();
    t_jobOwner = nullptr;
    self->m_impl->Release();
    request = SaveRequest{};
}

bool CIOManager::IsBusy()
{
    return m_impl->busy.load(std::memory_order_acquire);
}

void CIOManager::WaitForJob()
{
    if (t_jobOwner == this)
    {
        TARVO_LOG_ERROR(0, "Waiting for the running job on its own thread would never end; not waiting");
        return;
    }
    std::unique_lock<std::mutex> lock(m_impl->busyMutex);
    m_impl->idle.wait(lock, [this] { return !m_impl->busy.load(std::memory_order_relaxed); });
}

void CIOManager::AddListener(const std::shared_ptr<IIOManagerListener>& listener)
{
    if (!listener)
        return;
    std::lock_guard<std::mutex> lock(m_impl->listenerMutex);
    auto& list = m_impl->listeners;
    if (std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void CIOManager::RemoveListener(const std::shared_ptr<IIOManagerListener>& listener)
{
    std::shared_ptr<IIOManagerListener> released; // let go outside the lock
    std::lock_guard<std::mutex> lock(m_impl->listenerMutex);
    auto& list = m_impl->listeners;
    const auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end())
    {
        released = std::move(*found);
        list.erase(found);
    }
}

void CIOManager::ClearListeners()
{
    std::vector<std::shared_ptr<IIOManagerListener>> released;
    {
        std::lock_guard<std::mutex> lock(m_impl->listenerMutex);
        released.swap(m_impl->listeners);
    }
    // The listeners are released outside the lock (a destructor may call back).
}

std::shared_ptr<IAsyncTask> CIOManager::CreateAsyncTask()
{
    return CAsyncTask::Create();
}
} // namespace Tarvo
