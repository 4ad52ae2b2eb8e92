// The I/O manager: one job at a time on its own thread, the busy state,
// listeners, refused starts, the hierarchy operation of each job kind, saves,
// and the manager's life across a running job.
#include "io/IOManager.h"

#include "io/AsyncTask.h"
#include "io/DurableWrite.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Threads.h"
#include "scene/HierarchyObject.h"
#include "io/IHierarchy.h"
#include "support/BusyPool.h"
#include "support/Gate.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
using Test::LogCapture;

using Test::BusyPool;
using Test::Gate;

// The name the kernel gives the calling thread.
std::string CurrentThreadName()
{
    // The kernel ends the name with a newline, which getline drops. It keeps at most 15 characters
    // of a thread name, so "Loader thread" (13) and "Saver thread" (12) come back whole. If the
    // entry cannot be opened the result is an empty string.
    std::ifstream comm("/proc/self/task/" + std::to_string(Thread::GetCurrentId()) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// One call of a hierarchy operation, as the fake hierarchy saw it.
struct Call
{
    // A label that also tells the two Load overloads apart: "Load(file, flag)" or "Load(file,
    // object)". The tests compare it as text, so a label changed in FakeHierarchy must change in
    // their expectations too.
    std::string operation;
    std::string fileName;
    std::shared_ptr<IXMLNode> node;
    // Stays false for operations that take no flag, just as node and object are null where the
    // operation has none.
    bool flag = false;
    std::shared_ptr<IHierarchyObject> object;
    std::thread::id thread;
    std::string threadName;
};

// Records every load and save operation; each waits for the release gate
// (open unless the test closes it), so a test decides when a job ends.
class FakeHierarchy : public IHierarchy
{
public:
    // With holdJobs false the gate is open from the start, so Record passes straight through. With
    // true, a job stays inside its operation until ReleaseJobs is called, and a test that forgets
    // to call it leaves the job waiting.
    explicit FakeHierarchy(bool holdJobs = false)
    {
        if (!holdJobs)
            m_release.Open();
    }

    unsigned char GetScope() const override { return 0; }
    void SetScope(unsigned char) override {}

    bool Load(const std::string& fileName, bool clear) override
    {
        return Record("Load(file, flag)", fileName, nullptr, clear, nullptr);
    }
    bool Load(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) override
    {
        return Record("Load(file, object)", fileName, nullptr, false, parent);
    }
    bool LoadFromNode(const std::shared_ptr<IXMLNode>& node,
                      const std::shared_ptr<IHierarchyObject>& parent) override
    {
        return Record("LoadFromNode", "", node, false, parent);
    }
    bool LoadFromNodeCleared(const std::shared_ptr<IXMLNode>& node, bool clear) override
    {
        return Record("LoadFromNodeCleared", "", node, clear, nullptr);
    }
    void LoadResources() override { Record("LoadResources", "", nullptr, false, nullptr); }
    bool SaveBinary(const std::shared_ptr<IStreamWriter>& writer) override
    {
        // The call is recorded, and held at the gate if that is closed, before anything is
        // written. Record's own result is ignored: success depends on failSave and on the writer
        // taking all 5 characters of "SCENE". With failSave set, the && stops before WriteText, so
        // the stream is not touched.
        Record("SaveBinary", "", nullptr, false, nullptr);
        return !failSave && writer->WriteText("SCENE") == 5;
    }

    // Opens once a job has entered an operation.
    Gate entered;
    // SaveBinary fails, writing nothing (as a scene that cannot be saved does).
    bool failSave = false;
    // Tests that run several jobs on one fake rely on the gate staying open after this one call.
    void ReleaseJobs() { m_release.Open(); }

    // Returns a copy made under the lock, so a test can look at the calls while a job thread may
    // still be adding to them.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    // The order matters. The call is stored before entered opens, so a test that has passed
    // entered.Wait() is sure to find it in Calls(). The lock is given up before the wait on
    // m_release; held through it, Calls() would block for as long as the job is held.
    bool Record(const char* operation, const std::string& fileName, const std::shared_ptr<IXMLNode>& node,
                bool flag, const std::shared_ptr<IHierarchyObject>& object)
    {
        // Taken on the calling thread, so the id and name are those of the thread the manager ran
        // the job on. It is built before the lock is taken, which keeps the file read in
        // CurrentThreadName out of the locked part.
        Call call{operation, fileName, node, flag, object, std::this_thread::get_id(), CurrentThreadName()};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        entered.Open();
        m_release.Wait();
        return true;
    }

    Gate m_release;
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// One notification as a listener received it.
struct Notification
{
    std::string what;
    std::thread::id thread;
    // Kept for comparing identity and not to be followed. Being a raw pointer, it does not keep
    // the manager alive; a shared_ptr here would form a cycle with a manager that holds this
    // listener.
    const IIOManager* manager = nullptr;
    bool busyDuringCall = false;
};

class RecordingListener : public IIOManagerListener
{
public:
    // Runs on whichever thread drops the last reference, which lets a test learn when, and on what
    // thread, a manager let go of its listeners.
    ~RecordingListener() override
    {
        if (onDestroyed)
            onDestroyed();
    }

    void OnLoadStarted(const std::shared_ptr<IIOManager>& manager) override { Record("started", manager); }
    void OnLoadNotStarted(const std::shared_ptr<IIOManager>& manager) override
    {
        Record("not started", manager);
    }
    void OnSaveEvent(const std::shared_ptr<IIOManager>& manager) override { Record("save", manager); }
    void OnLoadFinished(const std::shared_ptr<IIOManager>& manager) override
    {
        // Record has released m_mutex by the time the hook runs, so the hook may call back into
        // the manager, and a notification that results can be recorded without locking the same
        // mutex twice.
        Record("finished", manager);
        if (onFinished)
            onFinished(manager);
    }

    std::vector<Notification> Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Works on the copy from Received(), which takes the lock itself. Locking m_mutex here as well
    // would deadlock, since std::mutex is not recursive.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& n : Received())
            names.push_back(n.what);
        return names;
    }

    // Both hooks are read without a lock, possibly on a job thread, so set them before the job
    // starts.
    std::function<void(const std::shared_ptr<IIOManager>&)> onFinished;
    std::function<void()> onDestroyed;

private:
    void Record(const char* what, const std::shared_ptr<IIOManager>& manager)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // IsBusy is asked from inside the notification, so the stored value is the state a
        // listener sees at that moment and not the state when the test later looks.
        m_received.push_back({what, std::this_thread::get_id(), manager.get(), manager->IsBusy()});
    }

    std::mutex m_mutex;
    std::vector<Notification> m_received;
};

// Long enough for a start that fails to wait to come back; a correct
// manager never comes back within it, so this never decides a pass.
constexpr auto kIOManagerStillBlocked = std::chrono::milliseconds(50);

TEST(IOManager, InstanceIsSharedWhileAliveAndLoadRunsOnLoaderThread)
{
    auto manager = CIOManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CIOManager::GetInstance(), manager);
    EXPECT_FALSE(manager->IsBusy());
    manager->WaitForJob(); // idle: returns at once and stays idle
    EXPECT_FALSE(manager->IsBusy());

    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    auto hierarchy = std::make_shared<FakeHierarchy>(/*holdJobs=*/true);

    ASSERT_TRUE(manager->StartLoad0(hierarchy, "scene.xml", true));
    // Once this returns the job is inside Load and cannot leave it, so the busy state and the
    // single "started" below are stable and do not depend on timing.
    hierarchy->entered.Wait();
    EXPECT_TRUE(manager->IsBusy());
    ASSERT_EQ(listener->Names(), (std::vector<std::string>{"started"}));

    hierarchy->ReleaseJobs();
    manager->WaitForJob();
    EXPECT_FALSE(manager->IsBusy());

    const auto calls = hierarchy->Calls();
    ASSERT_EQ(calls.size(), 1u);
    // "started" is told on the thread that calls StartLoad0, before it returns, while "finished"
    // comes from the thread that ran the load. The checks on received below hold the manager to
    // both.
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[0].threadName, "Loader thread");

    const auto received = listener->Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].what, "started");
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
    EXPECT_EQ(received[1].what, "finished");
    EXPECT_EQ(received[1].thread, calls[0].thread);
    for (const auto& n : received)
    {
        EXPECT_EQ(n.manager, manager.get());
        // The job counts as running until its listeners have been told.
        EXPECT_TRUE(n.busyDuringCall) << n.what;
    }
}

TEST(IOManager, EachLoadKindCallsItsHierarchyOperation)
{
    auto manager = CIOManager::GetInstance();
    const auto node = CreateXMLNode();
    const auto object = std::make_shared<CHierarchyObject>();
    using Start = std::function<bool(const std::shared_ptr<IHierarchy>&)>;
    struct Case
    {
        Start start;
        std::string operation;
        std::string fileName;
        bool withNode;
        bool flag;
        bool withObject;
    };
    // Each row gives the start call, then the expected operation, file name, whether the node is
    // passed, the flag, and whether the object is passed. The kinds that take a flag appear with
    // true and with false, so a flag that was ignored or fixed would fail one of the two rows.
    const std::vector<Case> cases = {
        {[&](auto& h) { return manager->StartLoad0(h, "a.xml", true); }, "Load(file, flag)", "a.xml", false,
         true, false},
        {[&](auto& h) { return manager->StartLoad0(h, "b.xml", false); }, "Load(file, flag)", "b.xml", false,
         false, false},
        {[&](auto& h) { return manager->StartLoad1(h, node, true); }, "LoadFromNodeCleared", "", true, true,
         false},
        {[&](auto& h) { return manager->StartLoad1(h, node, false); }, "LoadFromNodeCleared", "", true, false,
         false},
        {[&](auto& h) { return manager->StartLoad2(h, "c.xml", object); }, "Load(file, object)", "c.xml",
         false, false, true},
        {[&](auto& h) { return manager->StartLoad3(h, node, object); }, "LoadFromNode", "", true, false,
         true},
        {[&](auto& h) { return manager->StartLoad4(h); }, "LoadResources", "", false, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // A new fake for each row keeps the expected count at one call; a shared one would add up
        // across rows.
        auto hierarchy = std::make_shared<FakeHierarchy>();
        ASSERT_TRUE(c.start(hierarchy));
        manager->WaitForJob();
        const auto calls = hierarchy->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].operation, c.operation);
        EXPECT_EQ(calls[0].fileName, c.fileName);
        // Compares pointers, so the hierarchy must receive the very node given to the start call
        // and not a copy of it.
        EXPECT_EQ(calls[0].node, c.withNode ? node : nullptr);
        EXPECT_EQ(calls[0].flag, c.flag);
        EXPECT_EQ(calls[0].object, c.withObject ? std::shared_ptr<IHierarchyObject>(object) : nullptr);
    }
}

TEST(IOManager, SaveWaitsForRunningLoadThenWritesOnSaverThread)
{
    auto manager = CIOManager::GetInstance();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);

    auto loading = std::make_shared<FakeHierarchy>(/*holdJobs=*/true);
    ASSERT_TRUE(manager->StartLoad4(loading));
    loading->entered.Wait();

    auto saved = std::make_shared<FakeHierarchy>();
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // StartSave itself blocks until the load has ended, so it needs a thread of its own: called
    // here directly, it would never reach ReleaseJobs below. std::launch::async is required too,
    // because a deferred call would make wait_for report deferred and not timeout.
    auto save = std::async(std::launch::async, [&] { return manager->StartSave(saved, writer); });
    // Until ReleaseJobs is called, keep these checks as EXPECT. An ASSERT that failed would leave
    // the test, and the destructor of the future would then wait for a StartSave that is itself
    // waiting for the held load.
    EXPECT_EQ(save.wait_for(kIOManagerStillBlocked), std::future_status::timeout)
        << "the save did not wait for the load";
    EXPECT_TRUE(saved->Calls().empty());

    loading->ReleaseJobs();
    // A true result says the save was started, not that it is done. WaitForJob must follow before
    // the recorded calls and the writer's bytes are read.
    ASSERT_TRUE(save.get());
    manager->WaitForJob();

    const auto calls = saved->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "SaveBinary");
    EXPECT_EQ(calls[0].threadName, "Saver thread");
    const auto& bytes = writer->GetBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "SCENE");
    // Saves notify nobody: only the load was heard.
    EXPECT_EQ(listener->Names(), (std::vector<std::string>{"started", "finished"}));
}

TEST(IOManager, SecondLoadStartsOnlyAfterFirstHasEnded)
{
    auto manager = CIOManager::GetInstance();
    auto first = std::make_shared<FakeHierarchy>(/*holdJobs=*/true);
    auto second = std::make_shared<FakeHierarchy>();
    ASSERT_TRUE(manager->StartLoad0(first, "first.xml", false));
    first->entered.Wait();

    // As with the save test, the blocking start runs on a helper thread so that this thread stays
    // free to release the first load. The second fake has an open gate, so its load ends by itself
    // once started.
    auto start =
        std::async(std::launch::async, [&] { return manager->StartLoad0(second, "second.xml", false); });
    EXPECT_EQ(start.wait_for(kIOManagerStillBlocked), std::future_status::timeout) << "the second load did not wait";
    EXPECT_TRUE(second->Calls().empty());

    first->ReleaseJobs();
    ASSERT_TRUE(start.get());
    manager->WaitForJob();
    ASSERT_EQ(second->Calls().size(), 1u);
    EXPECT_EQ(second->Calls()[0].fileName, "second.xml");
    EXPECT_FALSE(manager->IsBusy());
}

TEST(IOManager, RefusedStartsLeaveManagerIdleAndUsable)
{
    auto manager = CIOManager::GetInstance();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    const std::shared_ptr<IHierarchy> none;
    auto hierarchy = std::make_shared<FakeHierarchy>();
    const std::vector<std::function<bool()>> refused = {
        [&] { return manager->StartLoad0(none, "a.xml", true); },
        [&] { return manager->StartLoad1(none, CreateXMLNode(), true); },
        [&] { return manager->StartLoad2(none, "a.xml", nullptr); },
        [&] { return manager->StartLoad3(none, CreateXMLNode(), nullptr); },
        [&] { return manager->StartLoad4(none); },
        [&] { return manager->StartSave(hierarchy, nullptr); },
        [&] { return manager->StartSave(none, std::make_shared<CMemoryStreamWriter>()); },
    };
    for (size_t i = 0; i < refused.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        // Made anew for each case, so the count of one covers that refusal alone.
        LogCapture log;
        EXPECT_FALSE(refused[i]());
        EXPECT_FALSE(manager->IsBusy());
        EXPECT_EQ(log.Count("refused"), 1u);
    }
    // A start refused for a missing hierarchy or writer tells listeners nothing, not even "not
    // started". That differs from a load the worker pool turns away, which is heard as "started"
    // and then "not started".
    EXPECT_TRUE(listener->Names().empty());
    EXPECT_TRUE(hierarchy->Calls().empty());

    // A refused start took nothing: the next jobs run.
    ASSERT_TRUE(manager->StartSave(hierarchy, std::make_shared<CMemoryStreamWriter>()));
    // No WaitForJob is needed after the save: this start waits for it. That also fixes the order
    // of the recorded calls, with the save at index 0 and the load at index 1.
    ASSERT_TRUE(manager->StartLoad0(hierarchy, "after.xml", false));
    manager->WaitForJob();
    ASSERT_EQ(hierarchy->Calls().size(), 2u);
    EXPECT_EQ(hierarchy->Calls()[1].fileName, "after.xml");
}

// Jobs run on the worker pool: a job waits while every worker is busy, and a
// pool that takes no more jobs refuses the start the way a thread that cannot
// be made would.
TEST(IOManager, JobsWaitForABusyPoolAndAreRefusedByAFullOne)
{
    auto manager = CIOManager::GetInstance();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    auto hierarchy = std::make_shared<FakeHierarchy>();
    {
        // With true the pool turns new jobs away; with false, further down, it accepts them but
        // has no worker free to run them.
        BusyPool busy(true);
        LogCapture log;
        EXPECT_FALSE(manager->StartLoad0(hierarchy, "full.xml", false));
        EXPECT_FALSE(manager->IsBusy());
        EXPECT_FALSE(manager->StartSave(hierarchy, std::make_shared<CMemoryStreamWriter>()));
        EXPECT_FALSE(manager->IsBusy());
        // One line for the load and one for the save.
        EXPECT_EQ(log.Count("the worker pool takes no more jobs"), 2u);
        // The load had already been announced when the pool refused it, so "not started" follows
        // to close the pair. The refused save adds nothing.
        EXPECT_EQ(listener->Names(), (std::vector<std::string>{"started", "not started"}));
    }
    EXPECT_TRUE(hierarchy->Calls().empty());

    {
        BusyPool busy(false);
        // The start succeeds as soon as the pool has accepted the job, and a job still in the
        // queue already counts as busy.
        ASSERT_TRUE(manager->StartLoad0(hierarchy, "queued.xml", false));
        EXPECT_TRUE(manager->IsBusy());
        EXPECT_TRUE(hierarchy->Calls().empty()) << "no worker is free to run it yet";
    }
    // Must stay outside the block above: the queued job can run once BusyPool has gone out of
    // scope, so waiting inside it would not end.
    manager->WaitForJob();
    EXPECT_FALSE(manager->IsBusy());
    ASSERT_EQ(hierarchy->Calls().size(), 1u);
    EXPECT_EQ(hierarchy->Calls()[0].fileName, "queued.xml");
    EXPECT_EQ(listener->Names(), (std::vector<std::string>{"started", "not started", "started", "finished"}));
    manager->RemoveListener(listener);
}

TEST(IOManager, ListenerIsHeldOnceAndCanBeRemoved)
{
    auto manager = CIOManager::GetInstance();
    auto twice = std::make_shared<RecordingListener>();
    auto other = std::make_shared<RecordingListener>();
    manager->AddListener(twice);
    manager->AddListener(other);
    // Adding the same listener again must change nothing. Were it held twice, the first load would
    // give it four notifications and not the two expected below.
    manager->AddListener(twice);
    auto hierarchy = std::make_shared<FakeHierarchy>();

    ASSERT_TRUE(manager->StartLoad4(hierarchy));
    manager->WaitForJob();
    EXPECT_EQ(twice->Names(), (std::vector<std::string>{"started", "finished"}));

    manager->RemoveListener(twice);
    ASSERT_TRUE(manager->StartLoad4(hierarchy));
    manager->WaitForJob();
    // Each load gives a listener two notifications. The removed one stays at the 2 from the first
    // load, while the other has 2 + 2 = 4 and, once the listeners are cleared, stays there through
    // the third load.
    EXPECT_EQ(twice->Names().size(), 2u);
    EXPECT_EQ(other->Names().size(), 4u);

    manager->ClearListeners();
    ASSERT_TRUE(manager->StartLoad4(hierarchy));
    manager->WaitForJob();
    EXPECT_EQ(other->Names().size(), 4u);
    EXPECT_EQ(hierarchy->Calls().size(), 3u);
}

// On the loader thread, waiting for the job or starting another one could never
// end (the job ends only after its listeners return): both are refused at once.
TEST(IOManager, WaitOrStartFromTheJobThreadIsRefusedNotHung)
{
    auto manager = CIOManager::GetInstance();
    auto listener = std::make_shared<RecordingListener>();
    auto hierarchy = std::make_shared<FakeHierarchy>();
    // Starts as true so that the check below also fails if the hook never ran.
    bool startedFromJob = true;
    // The hook runs on the job thread and uses locals of this test by reference. The WaitForJob
    // below returns after the listeners have been told, so the flag is settled before it is read.
    listener->onFinished = [&](const std::shared_ptr<IIOManager>& m)
    {
        m->WaitForJob();
        startedFromJob = m->StartLoad4(hierarchy);
    };
    manager->AddListener(listener);

    LogCapture log;
    ASSERT_TRUE(manager->StartLoad4(hierarchy));
    manager->WaitForJob();
    EXPECT_FALSE(startedFromJob);
    // One call, from the outer start: the start tried inside the hook never reached the hierarchy.
    EXPECT_EQ(hierarchy->Calls().size(), 1u);
    EXPECT_TRUE(log.Contains("would never end"));
    EXPECT_TRUE(log.Contains("cannot be started from the thread of the running job"));
    manager->ClearListeners();
}

// The running job holds the manager: dropped by everyone else, it lives until
// the job has ended and then goes on the loader thread itself.
TEST(IOManager, ManagerOutlivesItsLastHolderUntilTheJobEnds)
{
    auto manager = CIOManager::GetInstance();
    // Watches the manager without owning it, so the test can tell whether the job alone keeps it
    // alive.
    const std::weak_ptr<CIOManager> watch = manager;
    auto hierarchy = std::make_shared<FakeHierarchy>(/*holdJobs=*/true);

    Gate destroyed;
    std::thread::id destroyedOn;
    auto listener = std::make_shared<RecordingListener>();
    listener->onDestroyed = [&]
    {
        // Stored before the gate opens and read after destroyed.Wait(), so the test thread sees
        // the finished value without a lock.
        destroyedOn = std::this_thread::get_id();
        destroyed.Open();
    };
    manager->AddListener(listener);
    listener.reset(); // now only the manager holds it

    ASSERT_TRUE(manager->StartLoad0(hierarchy, "scene.xml", false));
    hierarchy->entered.Wait();
    // The load is still held at its gate here, so the job cannot have ended and the manager must
    // survive the loss of this reference.
    manager.reset();
    EXPECT_FALSE(watch.expired());

    hierarchy->ReleaseJobs();
    destroyed.Wait(); // the manager's destructor let go of its listeners
    // A weak_ptr expires when the last owner lets go, which comes before the destructor runs. By
    // the time the listener is destroyed as part of that, the manager already counts as gone.
    EXPECT_TRUE(watch.expired());
    ASSERT_EQ(hierarchy->Calls().size(), 1u);
    EXPECT_EQ(destroyedOn, hierarchy->Calls()[0].thread);

    // A new manager serves the next caller.
    auto next = CIOManager::GetInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsBusy());
}

TEST(IOManager, CreatesIndependentRunnableTasks)
{
    auto manager = CIOManager::GetInstance();
    auto first = manager->CreateAsyncTask();
    auto second = manager->CreateAsyncTask();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    bool ran = false;
    first->SetTask([&](const std::shared_ptr<IAsyncTask>&) { ran = true; }, false);
    ASSERT_TRUE(first->RunAsync(3));
    // The task sets ran through a reference to this test's local, so the wait must come before the
    // flag is read and before the test returns.
    first->Wait();
    EXPECT_TRUE(ran);
    // The manager keeps no reference: the task goes with its last holder.
    const std::weak_ptr<IAsyncTask> watch = second;
    second.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(IOManager, AFailedSaveJobGivesUpItsStreamSoThePreviousFileStays)
{
    auto manager = CIOManager::GetInstance();
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "scene.kelmbin";
    Tarvo::Test::WriteFile(target, "previous");
    // The failing save goes first, while the target still holds "previous". The good save then
    // replaces the same file, which shows that the failure left nothing behind to block it.
    for (const bool fail : {true, false})
    {
        SCOPED_TRACE(fail ? "failing save" : "save");
        auto hierarchy = std::make_shared<FakeHierarchy>();
        // Set before StartSave, since SaveBinary reads it on the job thread without a lock.
        hierarchy->failSave = fail;
        auto writer = std::make_shared<CDurableFileWriter>(target);
        ASSERT_TRUE(writer->Open());
        // Accepted in both rounds, because the result covers the start alone. That the job failed
        // shows later, when Close returns false.
        ASSERT_TRUE(manager->StartSave(hierarchy, writer));
        // The job must be over before Close, which would otherwise run while the saver thread may
        // still be writing to the stream.
        manager->WaitForJob();
        EXPECT_EQ(writer->Close(), !fail);
        EXPECT_EQ(Tarvo::Test::ReadText(target), fail ? "previous" : "SCENE");
    }
}
} // namespace
} // namespace Tarvo
