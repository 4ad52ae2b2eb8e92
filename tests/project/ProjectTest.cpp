// The project's shell side over a small game folder (tests/fixtures/game):
// choosing the start-up scene, loading the scenes (the start-up scene at once,
// the rest on the loading task), closing, and the crash-report switch.
#include "project/Project.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "reflection/Property.h"
#include "reflection/Schema.h"
#include "scene/Hierarchy.h"
#include "scene/VisibleObject.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace ProjectTests
{

using namespace Tarvo;

namespace
{
const std::string kFixture = std::string(TARVO_TEST_FIXTURES) + "/game";
constexpr auto kBound = std::chrono::seconds(20);

// Records every logged line with the thread that logged it, and holds the
// thread that logs a chosen line until Release (or the bound) lets it go.
class HoldingLogStream final : public ILogStream
{
public:
    explicit HoldingLogStream(std::string holdAt) : m_holdAt(std::move(holdAt)) {}

    void Write(const char* text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_current[std::this_thread::get_id()] += text;
    }
    void Put(char c) override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        std::string& current = m_current[std::this_thread::get_id()];
        if (c != '\n')
        {
            current += c;
            return;
        }
        const bool hold = !m_holdAt.empty() && current.find(m_holdAt) != std::string::npos;
        m_lines.push_back({current, std::this_thread::get_id()});
        current.clear();
        if (hold)
        {
            m_held = true;
            m_changed.notify_all();
            m_changed.wait_for(guard, kBound, [this] { return m_released; });
        }
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, kBound, [this] { return m_held; });
    }

    struct Line
    {
        std::string text;
        std::thread::id thread;
    };
    std::vector<Line> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // The first line that contains the text, or null.
    const Line* Find(const std::vector<Line>& lines, const std::string& text)
    {
        for (const Line& line : lines)
            if (line.text.find(text) != std::string::npos)
                return &line;
        return nullptr;
    }
    int IndexOf(const std::string& text)
    {
        const std::vector<Line> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos)
                return int(i);
        return -1;
    }

private:
    std::string m_holdAt;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::thread::id, std::string> m_current;
    std::vector<Line> m_lines;
    bool m_held = false;
    bool m_released = false;
};

// A one-way event: Set once, Wait until set (or the bound).
class OneShotEvent
{
public:
    void Set()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
        m_changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, kBound, [this] { return m_set; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;
};

// What the I/O manager's tasks do wrong on purpose.
enum class ETaskFault
{
    None,
    NoTask,     // none can be made
    NotStarted, // one is made but does not start
};

// A task that sets an event when someone starts waiting for it, then waits;
// and, when given one, another event once its function has returned.
class WaitWatchedTask final : public IAsyncTask
{
public:
    WaitWatchedTask(std::shared_ptr<IAsyncTask> task, OneShotEvent& waiting, OneShotEvent* finished,
                    bool refuseStart = false)
        : m_task(std::move(task)), m_waiting(waiting), m_finished(finished), m_refuseStart(refuseStart)
    {
    }

    void SetTask(AsyncTaskFunction function, bool cancellable) override
    {
        if (m_finished == nullptr)
        {
            m_task->SetTask(std::move(function), cancellable);
            return;
        }
        m_task->SetTask(
            [function = std::move(function), finished = m_finished](const std::shared_ptr<IAsyncTask>& task)
            {
                function(task);
                finished->Set();
            },
            cancellable);
    }
    void SetOnFinished(AsyncTaskFunction function) override { m_task->SetOnFinished(std::move(function)); }
    bool RunAsync(int32_t result) override { return !m_refuseStart && m_task->RunAsync(result); }
    void Cancel() override { m_task->Cancel(); }
    bool IsExecuting() override { return m_task->IsExecuting(); }
    void Wait() override
    {
        m_waiting.Set();
        m_task->Wait();
    }
    bool IsCancellable() override { return m_task->IsCancellable(); }
    bool IsCancelRequested() override { return m_task->IsCancelRequested(); }
    int32_t GetResult() override { return m_task->GetResult(); }

private:
    std::shared_ptr<IAsyncTask> m_task;
    OneShotEvent& m_waiting;
    OneShotEvent* m_finished;
    bool m_refuseStart;
};

// The core's I/O manager with every task it makes watched for waiters.
class WaitWatchingIOManager final : public IIOManager
{
public:
    WaitWatchingIOManager(std::shared_ptr<IIOManager> io, OneShotEvent& waiting, OneShotEvent* finished = nullptr,
                          ETaskFault fault = ETaskFault::None)
        : m_io(std::move(io)), m_waiting(waiting), m_finished(finished), m_fault(fault)
    {
    }

    bool StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_io->StartLoad3(target, node, object);
    }
    bool StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_io->StartLoad2(target, fileName, object);
    }
    bool StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    bool clear) override
    {
        return m_io->StartLoad1(target, node, clear);
    }
    bool StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    bool flag) override
    {
        return m_io->StartLoad0(target, fileName, flag);
    }
    bool StartLoad4(const std::shared_ptr<IHierarchy>& target) override { return m_io->StartLoad4(target); }
    bool StartSave(const std::shared_ptr<IHierarchy>& hierarchy,
                   const std::shared_ptr<IStreamWriter>& stream) override
    {
        return m_io->StartSave(hierarchy, stream);
    }
    bool IsBusy() override { return m_io->IsBusy(); }
    void WaitForJob() override { m_io->WaitForJob(); }
    void AddListener(const std::shared_ptr<IIOManagerListener>& listener) override
    {
        m_io->AddListener(listener);
    }
    void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) override
    {
        m_io->RemoveListener(listener);
    }
    void ClearListeners() override { m_io->ClearListeners(); }
    std::shared_ptr<IAsyncTask> CreateAsyncTask() override
    {
        const std::shared_ptr<IAsyncTask> task = m_fault == ETaskFault::NoTask ? nullptr : m_io->CreateAsyncTask();
        return task ? std::make_shared<WaitWatchedTask>(task, m_waiting, m_finished,
                                                        m_fault == ETaskFault::NotStarted)
                    : nullptr;
    }

private:
    std::shared_ptr<IIOManager> m_io;
    OneShotEvent& m_waiting;
    OneShotEvent* m_finished;
    ETaskFault m_fault;
};

// Adds the stream to the logger for the life of the object.
class ScopedStream
{
public:
    explicit ScopedStream(std::shared_ptr<ILogStream> stream) : m_stream(std::move(stream))
    {
        m_hadSink = (GetLogSinks() & LogSinkStream) != 0;
        EnableLogSinks(LogSinkStream);
        AddLogStream(m_stream);
    }
    ~ScopedStream()
    {
        RemoveLogStream(m_stream);
        if (!m_hadSink)
            DisableLogSinks(LogSinkStream);
    }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;

private:
    std::shared_ptr<ILogStream> m_stream;
    bool m_hadSink = false;
};

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        m_core = core;
    }

    void TearDown() override
    {
        if (m_project)
        {
            m_project->WaitForLoading();
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
            m_project.reset();
        }
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    std::shared_ptr<CProject> Load(const std::string& file = "fixture.kelmproject")
    {
        m_project = m_core->LoadProject(file, false, false);
        return m_project;
    }

    // The project node of that name, searched depth first.
    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // The scene of a node holds what its file holds.
    bool SceneLoaded(const std::string& nodeName)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetLoadedHierarchy(Node(nodeName));
        if (!scene || !scene->HasRoot())
            return false;
        const std::shared_ptr<IHierarchyObject> root = scene->GetRoot();
        return root && root->FindChildByName("Thing") != nullptr;
    }

    std::string m_settings = kFixture + "/settings";
    std::string m_root = kFixture + "/Game";
    SKelmStartupParams m_record;
    IKelm* m_core = nullptr;
    std::shared_ptr<CProject> m_project;
};

const char* const kSceneNodes[] = {"Intro", "MainMenu", "Hall", "Cellar", "Tower"};
} // namespace

TEST_F(ProjectTest, TheStartUpSceneIsChosenByCheatNameOrFullNameAndAMissKeepsThePreviousOne)
{
    ASSERT_NE(Load(), nullptr);
    ASSERT_NE(m_project->GetStartUpNode(), nullptr);
    EXPECT_EQ(m_project->GetStartUpNode()->GetName(), "Intro"); // from the project file

    const struct
    {
        const char* name;
        const char* node;     // the chosen node, or null for a miss
        const char* fullName; // what the log names
    } cases[] = {
        {"hall", "Hall", "Hall"},                     // cheat
        {"Hall", "Hall", "Hall"},                     // name
        {"down", "Cellar", "Chapter.Cellar"},         // cheat of a nested node
        {"Chapter.Cellar", "Cellar", "Chapter.Cellar"}, // full name
        // Nodes are tried in tree order, each by cheat, name and full name:
        // Cellar's name comes before Tower's cheat "Cellar".
        {"Cellar", "Cellar", "Chapter.Cellar"},
        {"Tower", "Tower", "Tower"},
        {"HALL", nullptr, nullptr},                   // exact case only
        {"hal", nullptr, nullptr},                    // whole text only
        {"Cellar.Chapter", nullptr, nullptr},
        {"fixture", nullptr, nullptr},                // the project is no scene node
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        // Start from a known node, so that a miss shows it kept the previous one.
        ASSERT_TRUE(m_project->SetStartUpHierarchy("intro"));
        Tarvo::Test::LogCapture log;
        const bool matched = m_project->SetStartUpHierarchy(c.name);
        const std::shared_ptr<CProject_Hierarchy> chosen = m_project->GetStartUpNode();
        ASSERT_NE(chosen, nullptr) << c.name;
        if (c.node)
        {
            EXPECT_TRUE(matched) << c.name;
            EXPECT_EQ(chosen->GetName(), c.node) << c.name;
            EXPECT_EQ(log.Count(std::string("Startup hierarchy changed to ") + c.fullName), 1u) << c.name;
        }
        else
        {
            EXPECT_FALSE(matched) << c.name;
            EXPECT_EQ(chosen->GetName(), "Intro") << c.name;
            EXPECT_FALSE(log.Contains("Startup hierarchy changed")) << c.name;
        }
    }
}

TEST_F(ProjectTest, LoadProjectLoadsTheStartUpSceneAtOnceAndTheRestOnTheLoadingTask)
{
    ASSERT_NE(Load(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
    // The loading task tells when its function has returned.
    OneShotEvent unusedWaiting;
    OneShotEvent taskDone;
    std::shared_ptr<IIOManager>& ioSlot = CKelm::GetServiceSlots().ioManager;
    ASSERT_NE(ioSlot, nullptr);
    const std::shared_ptr<IIOManager> io = ioSlot;
    ioSlot = std::make_shared<WaitWatchingIOManager>(io, unusedWaiting, &taskDone);
    // The loading task is held as soon as it starts, before it loads anything.
    // While it is held this thread must log nothing (the logger is busy with
    // the held line).
    auto stream = std::make_shared<HoldingLogStream>("Project: Async loading executed");
    ScopedStream attached(stream);
    m_project->LoadProject();
    ioSlot = io;

    // At once: the start-up scene and the main menu; the others wait for the task.
    EXPECT_TRUE(SceneLoaded("Hall"));
    EXPECT_TRUE(SceneLoaded("MainMenu"));
    for (const char* name : {"Intro", "Cellar", "Tower"})
    {
        EXPECT_NE(m_project->GetLoadedHierarchy(Node(name)), nullptr) << name;
        EXPECT_FALSE(SceneLoaded(name)) << name;
    }
    // A node without a file gets no scene.
    EXPECT_EQ(m_project->GetLoadedHierarchy(Node("Chapter")), nullptr);

    ASSERT_TRUE(stream->WaitUntilHeld());
    stream->Release();
    // The task only reads the files: once it is over, their scenes are still
    // empty; the main thread makes them when the update polls.
    ASSERT_TRUE(taskDone.Wait());
    EXPECT_TRUE(m_project->IsLoading());
    for (const char* name : {"Intro", "Cellar", "Tower"})
        EXPECT_FALSE(SceneLoaded(name)) << name << ": made on the loading task";
    m_project->PollLoading();
    EXPECT_FALSE(m_project->IsLoading());
    for (const char* name : kSceneNodes)
        EXPECT_TRUE(SceneLoaded(name)) << name;

    const auto lines = stream->Lines();
    const std::thread::id main = std::this_thread::get_id();
    for (const char* file : {"hall.kelmmap", "menu.kelmmap"})
    {
        const auto* line = stream->Find(lines, std::string("Project: loading sync: ") + file);
        ASSERT_NE(line, nullptr) << file;
        EXPECT_EQ(line->thread, main) << file;
    }
    for (const char* file : {"intro.kelmmap", "cellar.kelmmap", "tower.kelmmap"})
        EXPECT_EQ(stream->Find(lines, std::string("Project: loading sync: ") + file), nullptr) << file;
    const auto* executed = stream->Find(lines, "Project: Async loading executed");
    ASSERT_NE(executed, nullptr);
    EXPECT_NE(executed->thread, main);
    for (const char* text : {"Cached maps 5", "Project: Async loading done"})
    {
        const auto* line = stream->Find(lines, text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->thread, main) << text;
    }
    EXPECT_LT(stream->IndexOf("Cached maps 5"), stream->IndexOf("Project: Async loading done"));

    // Entering the start-up scene makes it the active scene, entered as a location.
    const std::shared_ptr<IHierarchy> entered = m_project->LoadStartUpHierarchy();
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered, m_project->GetLoadedHierarchy(Node("Hall")));
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), entered);
    EXPECT_TRUE(entered->IsInLocation());
}

// Without a loading task that runs, the project loads every scene itself
// before LoadProject returns, and says so.
TEST_F(ProjectTest, WithoutALoadingTaskEverySceneLoadsBeforeLoadProjectReturns)
{
    for (const ETaskFault fault : {ETaskFault::NoTask, ETaskFault::NotStarted})
    {
        SCOPED_TRACE(fault == ETaskFault::NoTask ? "no task" : "task not started");
        ASSERT_NE(Load(), nullptr);
        ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
        OneShotEvent unusedWaiting;
        std::shared_ptr<IIOManager>& ioSlot = CKelm::GetServiceSlots().ioManager;
        ASSERT_NE(ioSlot, nullptr);
        const std::shared_ptr<IIOManager> io = ioSlot;
        ioSlot = std::make_shared<WaitWatchingIOManager>(io, unusedWaiting, nullptr, fault);
        auto stream = std::make_shared<HoldingLogStream>("");
        {
            ScopedStream attached(stream);
            m_project->LoadProject();
        }
        ioSlot = io;

        EXPECT_FALSE(m_project->IsLoading());
        for (const char* name : kSceneNodes)
            EXPECT_TRUE(SceneLoaded(name)) << name;
        const char* const inOrder[] = {"Project: loading sync: hall.kelmmap",
                                       "Project: Failed to create async loading task!",
                                       "Project: Sync loading executed", "Cached maps 5",
                                       "Project: Sync loading done"};
        int previous = -1;
        for (const char* text : inOrder)
        {
            const int line = stream->IndexOf(text);
            EXPECT_GT(line, previous) << text;
            previous = line;
        }
        EXPECT_EQ(stream->IndexOf("Project: Async loading"), -1);

        const std::shared_ptr<IHierarchy> entered = m_project->LoadStartUpHierarchy();
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered, m_project->GetLoadedHierarchy(Node("Hall")));
        m_project->Close(0);
        m_project->GetHierarchy()->Finalize();
        m_project.reset();
    }
}

// A node flagged "Is Main Menu" is a main menu whatever its name: it loads at
// once and becomes the project's main-menu node; a name with "MainMenu" alone
// loads at once without becoming it.
TEST_F(ProjectTest, ANodeFlaggedAsMainMenuLoadsAtOnceAndBecomesTheMainMenuNode)
{
    ASSERT_NE(Load(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
    const std::shared_ptr<IProperty> flag = Node("Tower")->FindProperty("Is Main Menu", "");
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(flag->SetValue(true));
    auto stream = std::make_shared<HoldingLogStream>("Project: Async loading executed");
    ScopedStream attached(stream);
    m_project->LoadProject();
    ASSERT_TRUE(stream->WaitUntilHeld());

    // Held before the task read anything.
    for (const char* name : {"Hall", "MainMenu", "Tower"})
        EXPECT_TRUE(SceneLoaded(name)) << name;
    for (const char* name : {"Intro", "Cellar"})
        EXPECT_FALSE(SceneLoaded(name)) << name;
    EXPECT_EQ(m_project->GetMainMenuNode(), Node("Tower"));
    stream->Release();
    m_project->WaitForLoading();
    for (const char* name : kSceneNodes)
        EXPECT_TRUE(SceneLoaded(name)) << name;
}

TEST_F(ProjectTest, CloseWaitsForTheLoadingTaskAndFinalisesEveryLoadedScene)
{
    ASSERT_NE(Load(), nullptr);
    // The loading task tells when Close starts waiting for it.
    OneShotEvent closeWaits;
    std::shared_ptr<IIOManager>& ioSlot = CKelm::GetServiceSlots().ioManager;
    ASSERT_NE(ioSlot, nullptr);
    const std::shared_ptr<IIOManager> io = ioSlot;
    ioSlot = std::make_shared<WaitWatchingIOManager>(io, closeWaits);
    auto stream = std::make_shared<HoldingLogStream>("Project: Async loading executed");
    ScopedStream attached(stream);
    m_project->LoadProject();
    ioSlot = io;
    // While the task is held this thread must log nothing (the logger is busy
    // with the held line).
    std::vector<std::shared_ptr<IHierarchy>> scenes;
    for (const char* name : kSceneNodes)
    {
        scenes.push_back(m_project->GetLoadedHierarchy(Node(name)));
        ASSERT_NE(scenes.back(), nullptr) << name;
        EXPECT_TRUE(scenes.back()->IsAlive()) << name;
    }
    m_project->UpdateProject(0.02);
    m_project->UpdateProject(0.05);
    m_project->RenderProject();

    // The task is still held when Close starts; it is let go while Close waits.
    ASSERT_TRUE(stream->WaitUntilHeld());
    bool waited = false;
    std::thread releaser(
        [&stream, &closeWaits, &waited]
        {
            waited = closeWaits.Wait();
            stream->Release();
        });
    m_project->Close(0);
    releaser.join();
    EXPECT_TRUE(waited) << "Close never waited for the loading task";

    for (size_t i = 0; i < scenes.size(); ++i)
        EXPECT_FALSE(scenes[i]->IsAlive()) << kSceneNodes[i];
    EXPECT_EQ(m_project->GetLoadedHierarchy(Node("Hall")), nullptr);
    const int cached = stream->IndexOf("Cached maps 5");
    const int closed = stream->IndexOf("Project closed after 2 updates and 1 renders; longest time step 0.050 s");
    ASSERT_GE(cached, 0);
    ASSERT_GE(closed, 0);
    EXPECT_LT(cached, closed);
    // Each scene's end is told by its node's full name, before the closing line.
    for (const char* name : kSceneNodes)
    {
        const int finalized = stream->IndexOf("Finalization of map " + Node(name)->GetFullName());
        EXPECT_GT(finalized, cached) << name;
        EXPECT_LT(finalized, closed) << name;
    }
}

TEST_F(ProjectTest, TheCrashSwitchIsReadFromTheSettingsWhenTheProjectLoads)
{
    const struct
    {
        const char* value; // null: key missing
        int expected;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"-4", 0}, {"3", 3}};
    for (const auto& c : cases)
    {
        const std::shared_ptr<IConfig> config = m_core->GetConfig();
        ASSERT_NE(config, nullptr);
        if (c.value)
            config->SetString(CProject::kCrashOnUpdateKey, c.value);
        ASSERT_NE(Load(), nullptr);
        m_project->LoadProject();
        EXPECT_EQ(m_project->GetCrashOnUpdate(), c.expected) << (c.value ? c.value : "missing");
        m_project->Close(0);
        m_project->GetHierarchy()->Finalize();
        m_project.reset();
    }
}

TEST_F(ProjectTest, EveryLoadedSceneAndTheProjectsOwnHierarchyAnswerToTheProject)
{
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(m_project->GetHierarchy()->GetProject(), std::static_pointer_cast<IHierarchyProject>(m_project));
    EXPECT_EQ(m_project->GetVersion(), "0.1") << "a project file without a version";
    const std::shared_ptr<IProperty> version = m_project->FindProperty("Version", "");
    ASSERT_NE(version, nullptr);
    version->SetValue("1.0.2");
    m_project->SetHierarchyFlag(true);
    m_project->LoadProject();
    m_project->WaitForLoading();
    for (const char* name : kSceneNodes)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetLoadedHierarchy(Node(name));
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->GetProject(), std::static_pointer_cast<IHierarchyProject>(m_project)) << name;
        EXPECT_TRUE(scene->GetProjectFlag()) << name << ": the project's hierarchy flag";
        EXPECT_EQ(scene->GetProject()->GetVersion(), "1.0.2") << name << ": what its version labels show";
    }
}

// The project of the running game is the profile manager's project (the one
// it reads the credentials kind from) as soon as it joins its hierarchy,
// before it loads its scenes; a project opened for editing is never
// registered and leaves the game's in place.
TEST_F(ProjectTest, TheGamesProjectIsTheProfileManagersOnceCreatedAndAnEditedOneIsNot)
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(profiles->GetProject(), m_project) << "registered before LoadProject runs";

    const std::shared_ptr<IHierarchy> edited = m_core->CreateHierarchy(true);
    ASSERT_NE(edited, nullptr);
    const auto editedProject =
        std::dynamic_pointer_cast<CProject>(edited->CreateObject("edited", "CProject", nullptr));
    ASSERT_NE(editedProject, nullptr);
    EXPECT_EQ(profiles->GetProject(), m_project) << "the edited project is not the game's";
    edited->Finalize();
}

// A pick never hits the project, not even a widget put under it.
TEST_F(ProjectTest, APickNeverHitsTheProject)
{
    ASSERT_NE(Load(), nullptr);
    const auto widget = std::dynamic_pointer_cast<CWidget>(m_project->CreateChild("Probe", "CWidget"));
    ASSERT_NE(widget, nullptr);
    widget->SetWidth(100.0f);
    widget->SetHeight(100.0f);
    bool found = true;
    EXPECT_EQ(widget->PickObjectAtPoint(vec2(10.0f, 10.0f), true, found), widget) << "the widget alone is hit";
    found = true;
    EXPECT_EQ(m_project->PickObjectAtPoint(vec2(10.0f, 10.0f), true, found), nullptr);
    EXPECT_FALSE(found);
}

TEST_F(ProjectTest, ObjectsHandedToTheProjectAreDestroyedInItsNextUpdate)
{
    ASSERT_NE(Load(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
    m_project->LoadProject();
    m_project->WaitForLoading();
    const std::shared_ptr<IHierarchy> scene = m_project->GetLoadedHierarchy(Node("Hall"));
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<IHierarchyObject> root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    const std::shared_ptr<IHierarchyObject> thing = root->FindChildByName("Thing");
    const std::shared_ptr<IHierarchyObject> gone = scene->CreateObject("Gone", "CHierarchyObject", nullptr);
    const std::shared_ptr<IHierarchyObject> kept = scene->CreateObject("Kept", "CHierarchyObject", nullptr);
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);

    scene->AddObjectToProject(thing);
    scene->AddObjectToProject(gone);
    // An object destroyed before the update is dropped from the queue.
    scene->DestroyObject(gone);
    EXPECT_EQ(m_project->GetDestroyQueueSize(), 2u);
    // Nothing goes before the update.
    EXPECT_NE(root->FindChildByName("Thing"), nullptr);

    m_project->UpdateProject(0.02);
    EXPECT_EQ(root->FindChildByName("Thing"), nullptr);
    EXPECT_EQ(thing->GetHierarchy(), nullptr);
    EXPECT_NE(root->FindChildByName("Kept"), nullptr);
    EXPECT_EQ(m_project->GetDestroyQueueSize(), 0u);
}

TEST_F(ProjectTest, TheLastDialogOfASceneClosingFiresOnHideDialog)
{
    ASSERT_NE(Load(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
    m_project->LoadProject();
    m_project->WaitForLoading();
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_project->GetLoadedHierarchy(Node("Hall")));
    ASSERT_NE(scene, nullptr);
    const auto watcher =
        std::dynamic_pointer_cast<CVisibleObject>(scene->CreateObject("Watcher", "CVisibleObject", nullptr));
    const auto lower = std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("A", "CHierarchyObject", nullptr));
    const auto upper = std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("B", "CHierarchyObject", nullptr));
    ASSERT_NE(watcher, nullptr);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    watcher->Show();
    ASSERT_TRUE(m_project->ConnectTriggerTo("OnHideDialog", watcher, "Hide"));

    ASSERT_TRUE(scene->PushDialog(lower));
    ASSERT_TRUE(scene->PushDialog(upper));
    scene->RemoveDialog(lower);
    EXPECT_TRUE(watcher->IsVisible()) << "a dialog is still open";
    scene->RemoveDialog(upper);
    EXPECT_FALSE(watcher->IsVisible()) << "the last dialog closed";
}

// The switch makes the chosen update a real memory fault (the signal, not an
// exception); the updates before it run normally.
TEST(ProjectDeathTest, TheCrashSwitchFaultsOnTheChosenUpdate)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CProject project;
            project.SetCrashOnUpdate(3);
            project.UpdateProject(0.01);
            project.UpdateProject(0.01);
            std::fprintf(stderr, "two updates ran\n");
            std::fflush(stderr);
            project.UpdateProject(0.01);
            std::fprintf(stderr, "the third update returned\n");
            std::exit(0);
        },
        [](int status)
        {
            // Killed by SIGSEGV, or (under the address sanitizer, which
            // reports the fault itself) ended with a failure code.
            return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                   (WIFEXITED(status) && WEXITSTATUS(status) != 0);
        },
        "two updates ran");
}

// A start-up scene whose file does not load is reported as failed and never
// entered: no active scene, no "Start-up scene:" line claiming it started.
// (The game's own tests cover a scene file that is not well-formed.)
TEST_F(ProjectTest, AStartUpSceneThatDoesNotLoadIsReportedAndNotEntered)
{
    for (const char* file : {"missing.kelmmap"})
    {
        SCOPED_TRACE(file);
        ASSERT_NE(Load(), nullptr);
        const std::shared_ptr<CProject_Hierarchy> tower = Node("Tower");
        ASSERT_NE(tower, nullptr);
        const std::shared_ptr<IProperty> filename = tower->FindProperty("Filename", "");
        ASSERT_NE(filename, nullptr);
        ASSERT_TRUE(filename->SetValue(std::string(file)));
        ASSERT_EQ(tower->GetFileName(), file);
        ASSERT_TRUE(m_project->SetStartUpHierarchy("Tower"));
        Tarvo::Test::LogCapture log;
        m_project->LoadProject();
        m_project->WaitForLoading();
        EXPECT_EQ(m_project->LoadStartUpHierarchy(), nullptr);
        EXPECT_EQ(m_project->GetActiveSceneHierarchy(), nullptr);
        EXPECT_EQ(log.Count(std::string("Start-up scene Tower (") + file + ") failed to load."), 1u);
        EXPECT_FALSE(log.Contains("Start-up scene: "));

        // A scene that loads is entered as before.
        ASSERT_TRUE(m_project->SetStartUpHierarchy("hall"));
        const std::shared_ptr<IHierarchy> hall = m_project->LoadStartUpHierarchy();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(m_project->GetActiveSceneHierarchy(), hall);
        EXPECT_TRUE(log.Contains("Start-up scene: Hall (hall.kelmmap)"));
        m_project->Close(0);
        if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
            hierarchy->Finalize();
        m_project.reset();
    }
}

TEST_F(ProjectTest, TheProjectAnswersTheScreenQuestionsOfItsScenes)
{
    ASSERT_NE(Load(), nullptr);
    const std::shared_ptr<IHierarchyProject> asked = m_project;
    float width = -1.0f;
    float height = -1.0f;
    EXPECT_FALSE(asked->GetScreenSize(width, height)) << "unknown until the application sets it";
    m_project->SetScreenSize(vec2(1280, 720));
    ASSERT_TRUE(asked->GetScreenSize(width, height));
    EXPECT_EQ(width, 1280.0f);
    EXPECT_EQ(height, 720.0f);

    const std::shared_ptr<IConfig> config = m_core->GetConfig();
    ASSERT_NE(config, nullptr);
    // The project's "Widescreen Project" field decides (with the device,
    // see ProjectDisplayTest), not the settings key.
    for (const int widescreen : {0, 1})
    {
        config->SetInt("WIDESCREEN", widescreen);
        CConfig::ResetCachedFlags();
        EXPECT_EQ(asked->GetWidescreenMode(), 0);
        EXPECT_FALSE(asked->IsWidescreen());
    }
    config->SetInt("WIDESCREEN", 0);
    CConfig::ResetCachedFlags();

    // No game content runs: asking for the in-game menu opens nothing (the
    // menu itself: ProjectKeysTest).
    EXPECT_FALSE(asked->IsInGameMenuActive());
    m_project->ShowInGameMenuDialog(true);
    EXPECT_FALSE(asked->IsInGameMenuActive());

    EXPECT_FALSE(asked->GetOverrideSceneDeformation());
    const std::shared_ptr<IProperty> deformation = m_project->FindProperty("Override Scene Deformation", "");
    ASSERT_NE(deformation, nullptr);
    deformation->SetValue(true);
    EXPECT_TRUE(asked->GetOverrideSceneDeformation());
}

// ---- The smallest game that starts (tests/fixtures/startup): a start-up map
// outside the game contents, a main menu, templates, dialogs, and two game
// contents ("Standard" with its HUD, room1 and room2 with a zoom; "CE" with bonus1).
namespace
{
const std::string kStartupFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";

class StartupProjectTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        m_settings = kStartupFixture + "/tarvo_game";
        m_root = kStartupFixture + "/Game";
        ProjectTest::SetUp();
    }

    std::shared_ptr<CProject> LoadStartup() { return Load("startup.kelmproject"); }

    std::shared_ptr<CProject_GameContent> Content(const std::string& name)
    {
        for (int i = 0; i < m_project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(m_project->GetChildObject(i)))
                if (content->GetName() == name)
                    return content;
        return nullptr;
    }

    // The object at the dotted path below the scene's root, or null.
    static std::shared_ptr<IHierarchyObject> Find(const std::shared_ptr<IHierarchy>& scene, const std::string& path)
    {
        if (!scene || !scene->HasRoot())
            return nullptr;
        std::shared_ptr<IHierarchyObject> current = scene->GetRoot();
        size_t start = 0;
        while (current && start <= path.size())
        {
            const size_t dot = path.find('.', start);
            const std::string piece = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            current = current->FindChildByName(piece);
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        return current;
    }
};
} // namespace

TEST_F(StartupProjectTest, TheMainMenuStartUpAndTemplatesFilesLoadBeforeTheLoadingTaskStarts)
{
    ASSERT_NE(LoadStartup(), nullptr);
    auto stream = std::make_shared<HoldingLogStream>("Project: Async loading executed");
    ScopedStream attached(stream);
    m_project->LoadProject();
    ASSERT_TRUE(stream->WaitUntilHeld());

    // Held before it read anything: the three files loaded at once are there.
    EXPECT_NE(Find(m_project->GetLoadedHierarchy(Node("MainMenu")), "Scene"), nullptr);
    EXPECT_NE(Find(m_project->GetLoadedHierarchy(Node("start")), "Scene.Button"), nullptr);
    EXPECT_NE(Find(m_project->GetLoadedHierarchy(Node("Templates")), "Door"), nullptr);
    EXPECT_EQ(Find(m_project->GetLoadedHierarchy(Node("Dialogs")), "Scene"), nullptr);
    EXPECT_TRUE(m_project->IsLoading());
    const int executed = stream->IndexOf("Project: Async loading executed");
    for (const char* file : {"start.kelmmap", "menu.kelmmap", "templates.kelmmap"})
    {
        const int line = stream->IndexOf(std::string("Project: loading sync: ") + file);
        ASSERT_GE(line, 0) << file;
        EXPECT_LT(line, executed) << file;
    }
    // The contents' nodes are theirs: the project makes no scene for them.
    for (const char* name : {"HUD", "room1", "room2", "room2zoom", "bonus1"})
        EXPECT_EQ(m_project->GetLoadedHierarchy(Node(name)), nullptr) << name;
    stream->Release();
    m_project->WaitForLoading();
    EXPECT_FALSE(m_project->IsLoading());
    EXPECT_NE(Find(m_project->GetLoadedHierarchy(Node("Dialogs")), "Scene.Options"), nullptr);
}

// A start-up node that is also the main menu is loaded at once for each of
// the two reasons, and stays loaded.
TEST_F(StartupProjectTest, AStartUpMainMenuLoadsOncePerReason)
{
    ASSERT_NE(LoadStartup(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("MainMenu"));
    LogCapture log;
    m_project->LoadProject();
    m_project->WaitForLoading();
    EXPECT_EQ(log.Count("Project: loading sync: menu.kelmmap"), 2u);
    EXPECT_EQ(log.Count("Project: loading sync: start.kelmmap"), 0u);
    EXPECT_NE(Find(m_project->GetLoadedHierarchy(Node("MainMenu")), "Scene"), nullptr);
}

TEST_F(StartupProjectTest, AStartUpMapOutsideTheContentsIsEnteredWithoutLoadingAContent)
{
    ASSERT_NE(LoadStartup(), nullptr);
    Tarvo::Test::LogCapture log;
    m_project->LoadProject();
    const std::shared_ptr<IHierarchy> entered = m_project->LoadStartUpHierarchy();

    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered, m_project->GetLoadedHierarchy(Node("start")));
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), entered);
    EXPECT_TRUE(entered->IsInLocation());
    EXPECT_EQ(m_project->GetCurrentNode(), Node("start"));
    EXPECT_EQ(m_project->GetCurrentGameContent(), nullptr);
    EXPECT_FALSE(m_project->IsGameStarted());
    EXPECT_EQ(m_project->GetCurrentContentType(), CProject::kNoContentType);
    // The cursor object joins the scene's top 2D scene.
    EXPECT_NE(Find(entered, "Scene.CCursorObject"), nullptr);
    EXPECT_FALSE(log.Contains("Loading map: "));
    EXPECT_TRUE(log.Contains("Start-up scene: start (start.kelmmap)"));
    // Outside the contents the main menu's resources are read once and let go
    // again, so that going there later is quick; the start-up scene keeps its own.
    EXPECT_EQ(log.Count("Resources unloaded"), 1u);
    const auto menu = std::dynamic_pointer_cast<CHierarchy>(m_project->GetLoadedHierarchy(Node("MainMenu")));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->AreResourcesLoaded());
    const auto start = std::dynamic_pointer_cast<CHierarchy>(entered);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->AreResourcesLoaded());
    // A start-up map gets no HUD: no content is loaded to give one.
    ASSERT_NE(Content("Standard"), nullptr);
    EXPECT_EQ(Content("Standard")->GetHUDScene(), nullptr);

    m_project->WaitForLoading();
    // Seven scenes of the project's own; the contents cache their maps (the
    // HUD and the zoom are no maps).
    EXPECT_EQ(log.Count("Cached maps 7"), 1u);
    EXPECT_EQ(log.Count("Cache maps for contetnt: Standard"), 1u);
    EXPECT_EQ(log.Count("Cache maps for contetnt: CE"), 1u);
    EXPECT_EQ(log.Count("Cached maps: 2"), 1u);
    EXPECT_EQ(log.Count("Cached maps: 1"), 1u);
    EXPECT_FALSE(log.Contains("Game content not found!"));
    ASSERT_NE(Content("Standard"), nullptr);
    EXPECT_EQ(m_project->GetGameContent(0), Content("Standard"));
    EXPECT_EQ(m_project->GetGameContent(1), Content("Bonus"));
    EXPECT_EQ(m_project->GetGameContent(2), nullptr);
    EXPECT_EQ(Content("Standard")->GetHUDFileName(), "hud.kelmmap");
    // The achievements node becomes the project's and holds its scene.
    const auto achievements = std::dynamic_pointer_cast<CProject_Achievements>(Node("Achievements"));
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(m_project->GetAchievements(), achievements);
    EXPECT_EQ(achievements->GetLoadedHierarchy(), m_project->GetLoadedHierarchy(achievements));
    const auto set = std::dynamic_pointer_cast<CHierarchyObject>(Find(achievements->GetLoadedHierarchy(), "Set"));
    ASSERT_NE(set, nullptr);
    // Its scene's objects reach the node through their own hierarchy.
    EXPECT_EQ(set->GetProjectAchievements(), achievements);
}

TEST_F(StartupProjectTest, AGameLocationWaitsForTheLoadingTaskAndLoadsItsContentFresh)
{
    ASSERT_NE(LoadStartup(), nullptr);
    ASSERT_TRUE(m_project->SetStartUpHierarchy("room1"));
    OneShotEvent waits;
    std::shared_ptr<IIOManager>& ioSlot = CKelm::GetServiceSlots().ioManager;
    const std::shared_ptr<IIOManager> io = ioSlot;
    ioSlot = std::make_shared<WaitWatchingIOManager>(io, waits);
    auto stream = std::make_shared<HoldingLogStream>("Project: Async loading executed");
    ScopedStream attached(stream);
    m_project->LoadProject();
    ioSlot = io;
    ASSERT_TRUE(stream->WaitUntilHeld());
    bool waited = false;
    std::thread releaser(
        [&]
        {
            waited = waits.Wait();
            stream->Release();
        });
    const std::shared_ptr<IHierarchy> entered = m_project->LoadStartUpHierarchy();
    releaser.join();
    EXPECT_TRUE(waited) << "the start-up did not wait for the loading task";

    const std::shared_ptr<CProject_GameContent> standard = Content("Standard");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered, standard->GetLoadedHierarchy(Node("room1")));
    EXPECT_EQ(m_project->GetHierarchy(Node("room1")), entered);
    EXPECT_NE(Find(entered, "Scene.Thing"), nullptr);
    EXPECT_TRUE(entered->IsInLocation());
    EXPECT_NE(Find(standard->GetLoadedHierarchy(Node("room2")), "Scene"), nullptr) << "the whole content loads";
    EXPECT_EQ(m_project->GetCurrentGameContent(), standard);
    EXPECT_EQ(m_project->GetCurrentContentType(), 0);
    EXPECT_TRUE(m_project->IsGameStarted());
    EXPECT_EQ(Content("Bonus")->GetLoadedHierarchy(Node("bonus1")), nullptr) << "another content stays unloaded";
    // A game location carries its content's HUD.
    const std::shared_ptr<IHierarchyObject> hud = standard->GetHUDScene();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetHierarchy(), entered);
    // The main menu's resources are read ahead only when starting outside the contents.
    EXPECT_EQ(stream->IndexOf("Resources unloaded"), -1);

    const int done = stream->IndexOf("Project: Async loading done");
    const int map = stream->IndexOf("Loading map: room1.kelmmap");
    const int started = stream->IndexOf("Start-up scene: Standard.room1 (room1.kelmmap)");
    ASSERT_GE(done, 0);
    EXPECT_LT(done, map);
    EXPECT_LT(map, started);
    EXPECT_LT(stream->IndexOf("Loading map: room2.kelmmap"), started);
    EXPECT_EQ(stream->IndexOf("Loading map: zoom.kelmmap"), -1) << "a zoom loads with its location, never alone";
    EXPECT_GT(stream->IndexOf("  Loading zoom: zoom.kelmmap"), stream->IndexOf("Loading map: room2.kelmmap"));

    // Close ends the content's maps and the project's scenes.
    const std::shared_ptr<IHierarchy> start = m_project->GetLoadedHierarchy(Node("start"));
    m_project->Close(0);
    EXPECT_FALSE(entered->IsAlive());
    EXPECT_FALSE(start->IsAlive());
    EXPECT_EQ(standard->GetLoadedHierarchy(Node("room1")), nullptr);
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), nullptr);
}

TEST_F(StartupProjectTest, TheProfileFolderIsTheGameNameWithItsEditionSuffix)
{
    for (const bool survey : {false, true})
    {
        ASSERT_NE(LoadStartup(), nullptr);
        ASSERT_TRUE(m_project->FindProperty("Survey", "")->SetValue(survey));
        Tarvo::Test::LogCapture log;
        m_project->LoadProject();
        const auto profiles = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
        ASSERT_NE(profiles, nullptr);
        EXPECT_EQ(profiles->GetGameFolder(), survey ? "Tarvo Start/Survey" : "Tarvo Start/CE");
        EXPECT_EQ(profiles->GetCompanyFolder(), "Halcyon Forge");
        EXPECT_TRUE(log.Contains("Loading profiles"));
        m_project->Close(0);
        m_project->GetHierarchy()->Finalize();
        m_project.reset();
    }
}

// An empty "StartUp Hierarchy" or an empty "Filename" enters nothing, and says so.
TEST_F(StartupProjectTest, AnEmptyStartUpHierarchyOrFileNameEntersNothing)
{
    const struct
    {
        bool clearStartUp; // else the start-up node's file name is emptied
        const char* logged;
    } cases[] = {
        {true, "Project: no start-up hierarchy is set; nothing is entered"},
        {false, "Start-up hierarchy start has no file name; nothing is entered"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(LoadStartup(), nullptr);
        if (c.clearStartUp)
            ASSERT_TRUE(m_project->FindProperty("StartUp Hierarchy", "")->SetValue(std::string()));
        else
            ASSERT_TRUE(Node("start")->FindProperty("Filename", "")->SetValue(std::string()));
        ASSERT_EQ(m_project->GetStartUpNode() == nullptr, c.clearStartUp);
        Tarvo::Test::LogCapture log;
        m_project->LoadProject();
        EXPECT_EQ(m_project->LoadStartUpHierarchy(), nullptr) << c.logged;
        EXPECT_EQ(m_project->GetActiveSceneHierarchy(), nullptr) << c.logged;
        EXPECT_EQ(log.Count(c.logged), 1u) << c.logged;
        EXPECT_FALSE(log.Contains("Start-up scene: ")) << c.logged;
        EXPECT_FALSE(log.Contains("loading sync: start.kelmmap")) << c.logged;
        m_project->Close(0);
        m_project->GetHierarchy()->Finalize();
        m_project.reset();
    }
}

// Developer setting: the active scene is written as XML when the project closes.
TEST_F(StartupProjectTest, TheActiveSceneIsDumpedAtCloseOnlyWhenTheDeveloperAsks)
{
    Tarvo::Test::TempDir folder;
    const std::string target = (folder.Path() / "scene.xml").string();
    for (const bool asked : {false, true})
    {
        if (asked)
            m_core->GetConfig()->SetString(CProject::kDumpSceneAtExitKey, target);
        ASSERT_NE(LoadStartup(), nullptr);
        m_project->LoadProject();
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
        m_project->Close(0);
        m_project->GetHierarchy()->Finalize();
        m_project.reset();
        ASSERT_EQ(std::filesystem::exists(target), asked);
    }
    const std::string xml = Tarvo::Test::ReadFile(target);
    EXPECT_NE(xml.find("CLASSNAME=\"CNonWideScene2D\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("NAME=\"Button\""), std::string::npos) << xml;
}

// Scene files with binary twins, read on the loading task and built on the
// main thread: a good twin is what the scene holds; a damaged one leaves its
// scene empty and unloaded, and a start-up node chosen after the load started
// waits for the task and is then refused, never entered empty.
namespace
{
class StartupTwinTest : public StartupProjectTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(kStartupFixture, m_copy.Path(), std::filesystem::copy_options::recursive);
        m_settings = (m_copy.Path() / "tarvo_game").string();
        m_root = (m_copy.Path() / "Game").string();
        ProjectTest::SetUp();
    }

    // Starts the core again, so that its file system sees files added since.
    void Restart()
    {
        CKelm::Finalize();
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        m_core = core;
    }

    Tarvo::Test::TempDir m_copy;
};
} // namespace

TEST_F(StartupTwinTest, BinaryTwinsAreReadOnTheTaskAndADamagedOneIsNeverEntered)
{
    // The guide's twin holds one object more than its XML file.
    {
        const std::shared_ptr<IHierarchy> guide = m_core->CreateHierarchy(false);
        ASSERT_TRUE(guide->Load("guide.kelmmap", true));
        ASSERT_NE(guide->CreateObject("FromTwin", "CHierarchyObject", nullptr), nullptr);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(guide->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        guide->Finalize();
        std::ofstream(m_copy.Path() / "Game" / "guide.kelmbin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(m_copy.Path() / "Game" / "bonusdialogs.kelmbin", std::ios::binary) << "not a scene at all";
    }
    ASSERT_NO_FATAL_FAILURE(Restart());

    ASSERT_NE(LoadStartup(), nullptr);
    Tarvo::Test::LogCapture log;
    m_project->LoadProject();
    // Chosen after the load started: its file is still the task's.
    ASSERT_TRUE(m_project->SetStartUpHierarchy("BonusDialogs"));
    EXPECT_EQ(m_project->LoadStartUpHierarchy(), nullptr);
    EXPECT_FALSE(m_project->IsLoading()) << "the start-up waited for the task";
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), nullptr);
    EXPECT_EQ(log.Count("Start-up scene BonusDialogs (bonusdialogs.kelmmap) failed to load."), 1u);
    EXPECT_TRUE(log.Contains("Force loading from bin: guide.kelmbin"));
    const std::shared_ptr<IHierarchy> damaged = m_project->GetLoadedHierarchy(Node("BonusDialogs"));
    ASSERT_NE(damaged, nullptr);
    EXPECT_FALSE(damaged->HasRoot());

    const std::shared_ptr<IHierarchy> guide = m_project->GetLoadedHierarchy(Node("Guide"));
    EXPECT_NE(Find(guide, "FromTwin"), nullptr);
    EXPECT_NE(Find(guide, "Scene"), nullptr);
    EXPECT_EQ(m_project->GetHierarchyFileName(guide), "guide.kelmmap");
}
} // namespace ProjectTests
