#pragma once
// The I/O manager: runs one scene load or one scene save at a time on the
// kernel's worker pool (the worker is named "Loader thread" or "Saver thread"
// while the job runs), so that the main thread can keep drawing while a scene
// comes in. A new request waits until the previous job has ended; loads keep
// their order in a lane of their own, saves in another. Listeners hear when a load starts, could not start and has
// finished. The manager also makes asynchronous task objects.
#include <memory>
#include <string>

namespace Tarvo
{
class IHierarchy;
class IHierarchyObject;
class IXMLNode;
class IStreamWriter;
class IAsyncTask;
class IIOManager;

// Told about load jobs. OnLoadStarted and OnLoadNotStarted come on the thread
// that asked for the load, OnLoadFinished on the loader thread: a listener must
// accept calls from both. Save jobs notify nobody, so OnSaveEvent is never
// called by the engine's manager.
class IIOManagerListener
{
public:
    virtual ~IIOManagerListener() = default;
    virtual void OnLoadStarted(const std::shared_ptr<IIOManager>& manager) = 0;
    virtual void OnLoadNotStarted(const std::shared_ptr<IIOManager>& manager) = 0;
    virtual void OnSaveEvent(const std::shared_ptr<IIOManager>& manager) = 0;
    virtual void OnLoadFinished(const std::shared_ptr<IIOManager>& manager) = 0;
};

class IIOManager
{
public:
    virtual ~IIOManager() = default;

    // Each start waits until no job runs, then queues the job on the worker
    // pool and returns true; false (the manager stays idle) when the target is
    // empty or the pool takes no more jobs. The hierarchy operation each calls:
    //   StartLoad3: target->LoadFromNode(node, object)
    //   StartLoad2: target->Load(fileName, object)
    //   StartLoad1: target->LoadFromNodeCleared(node, clear)
    //   StartLoad0: target->Load(fileName, flag)
    //   StartLoad4: target->LoadResources()
    // Its result is not kept; a failing load reports itself.
    virtual bool StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                            const std::shared_ptr<IHierarchyObject>& object) = 0;
    virtual bool StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                            const std::shared_ptr<IHierarchyObject>& object) = 0;
    virtual bool StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                            bool clear) = 0;
    virtual bool StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                            bool flag) = 0;
    virtual bool StartLoad4(const std::shared_ptr<IHierarchy>& target) = 0;
    // Waits like a load, then writes the hierarchy's binary form into the stream
    // on the saver thread. False (idle) for an empty hierarchy or stream. When
    // the save fails the job discards the stream (IStreamWriter::Discard): a
    // stream that replaces a file then keeps the previous one, and its Close,
    // called by the owner once the job has ended, returns false.
    virtual bool StartSave(const std::shared_ptr<IHierarchy>& hierarchy,
                           const std::shared_ptr<IStreamWriter>& stream) = 0;

    // True while a job runs (from the start until its thread has told the
    // listeners it finished). The hierarchy of a running job belongs to the job.
    virtual bool IsBusy() = 0;
    // Returns once no job runs.
    virtual void WaitForJob() = 0;

    // The list keeps the order of adding and holds each listener once.
    virtual void AddListener(const std::shared_ptr<IIOManagerListener>& listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) = 0;
    virtual void ClearListeners() = 0;

    // A new task object; the manager keeps no reference to it.
    virtual std::shared_ptr<IAsyncTask> CreateAsyncTask() = 0;
};

class CIOManager : public IIOManager, public std::enable_shared_from_this<CIOManager>
{
    struct PassKey
    {
        explicit PassKey() = default;
    };

public:
    // The process-wide manager: the one alive, else a new one. Thread-safe.
    static std::shared_ptr<CIOManager> GetInstance();

    explicit CIOManager(PassKey);
    ~CIOManager() override;
    CIOManager(const CIOManager&) = delete;
    CIOManager& operator=(const CIOManager&) = delete;

    bool StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    const std::shared_ptr<IHierarchyObject>& object) override;
    bool StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    const std::shared_ptr<IHierarchyObject>& object) override;
    bool StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    bool clear) override;
    bool StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    bool flag) override;
    bool StartLoad4(const std::shared_ptr<IHierarchy>& target) override;
    bool StartSave(const std::shared_ptr<IHierarchy>& hierarchy,
                   const std::shared_ptr<IStreamWriter>& stream) override;

    bool IsBusy() override;
    // On the job's own thread (a listener's OnLoadFinished, the hierarchy being
    // loaded) waiting could never end: logged, returns at once.
    void WaitForJob() override;

    void AddListener(const std::shared_ptr<IIOManagerListener>& listener) override;
    void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) override;
    void ClearListeners() override;

    std::shared_ptr<IAsyncTask> CreateAsyncTask() override;

private:
    struct Impl;
    struct LoadRequest;
    struct SaveRequest;

    bool StartLoad(LoadRequest&& request);
    static void RunLoad(std::shared_ptr<CIOManager> self, LoadRequest request);
    static void RunSave(std::shared_ptr<CIOManager> self, SaveRequest request);

    std::unique_ptr<Impl> m_impl;
};
} // namespace Tarvo
