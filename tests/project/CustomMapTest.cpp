// The custom map node loads its scene into an object of a running scene (in
// the background, or at once), moves the top objects there in order and fires
// "OnLoad" once; a target that goes away meanwhile is handled. The dashboard
// node hands the platform a way back to the main menu while it lives.
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "core/StartupParams.h"
#include "io/AsyncTask.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace CustomMapTests
{

using namespace Tarvo;

namespace CustomMapTestTypes
{
// Counts the calls of its function "Count".
class CLoadCounter : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CLoadCounter, CHierarchyObject)

public:
    void Count() { ++count; }
    int count = 0;
};
TARVO_IMPLEMENT_CLASS_NAMED(CLoadCounter, "CCustomMapLoadCounter", 0)
bool CLoadCounter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Count", &CLoadCounter::Count, 0));
    return true;
}
} // namespace CustomMapTestTypes

namespace
{
using CustomMapTestTypes::CLoadCounter;
namespace fs = std::filesystem;
const std::string kStartupFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A scene whose top holds three objects, each with a child.
const char* const kCustomScene = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Custom" CLASSNAME="CHierarchyRoot" GUID="4300:40:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="First" CLASSNAME="CHierarchyObject" GUID="4300:40:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Inner" CLASSNAME="CHierarchyObject" GUID="4300:40:0:0:0:0:0:0:0:3:0"/>
    </OBJECT>
    <OBJECT NAME="Second" CLASSNAME="CHierarchyObject" GUID="4300:40:0:0:0:0:0:0:0:4:0"/>
    <OBJECT NAME="Third" CLASSNAME="CHierarchyObject" GUID="4300:40:0:0:0:0:0:0:0:5:0"/>
  </OBJECT>
</HIERARCHY>
)";

class FakeDashboard : public IDashboardService
{
public:
    void SetDashboardCallback(std::function<void()> value) override
    {
        callback = std::move(value);
        ++calls;
    }
    std::function<void()> callback;
    int calls = 0;
};

class FakePlatform : public IPlatformServices
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
    std::shared_ptr<IDashboardService> GetDashboardService() override { return dashboard; }
    std::shared_ptr<FakeDashboard> dashboard = std::make_shared<FakeDashboard>();
};

// Keeps the I/O manager's job running until the gate opens.
class HoldingListener : public IIOManagerListener
{
public:
    void OnLoadStarted(const std::shared_ptr<IIOManager>&) override {}
    void OnLoadNotStarted(const std::shared_ptr<IIOManager>&) override {}
    void OnSaveEvent(const std::shared_ptr<IIOManager>&) override {}
    void OnLoadFinished(const std::shared_ptr<IIOManager>&) override { gate.Wait(); }
    Tarvo::Test::Gate gate;
};

class CustomMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kStartupFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        WriteFile(m_dir.Path() / "fixture" / "Game" / "custom.kelmmap", kCustomScene);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        m_core = CKelm::GetCurrent();
        ASSERT_TRUE(CRTTISystem::Get().RegisterTypeNow(CLoadCounter::GetStaticTypeInfo()));
        m_project = core->LoadProject("startup.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
        m_project->LoadProject();
        m_project->WaitForLoading();

        m_map = std::dynamic_pointer_cast<CProject_CustomMap>(m_project->CreateChild("Map", "CProject_CustomMap"));
        ASSERT_NE(m_map, nullptr);
        m_map->SetFileName("custom.kelmmap");
        m_target = NewScene();
        m_object = m_target->CreateObject("Target", "CHierarchyObject", nullptr);
        ASSERT_NE(m_object, nullptr);
        // The listener lives in a scene of its own, which no test ends.
        m_listenerScene = NewScene();
        m_counter = std::dynamic_pointer_cast<CLoadCounter>(
            m_listenerScene->CreateObject("Counter", "CCustomMapLoadCounter", nullptr));
        ASSERT_NE(m_counter, nullptr);
        ASSERT_TRUE(m_map->ConnectTriggerTo("OnLoad", m_counter, "Count"));
    }

    void TearDown() override
    {
        CAsyncTask::WaitForOutstandingTasks();
        for (const std::shared_ptr<IHierarchy>& scene : m_scenes)
            scene->Finalize();
        m_scenes.clear();
        m_map.reset();
        if (m_project)
        {
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
            m_project.reset();
        }
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    std::shared_ptr<IHierarchy> NewScene()
    {
        std::shared_ptr<IHierarchy> scene = m_core->CreateHierarchy(false);
        scene->GetRoot();
        m_scenes.push_back(scene);
        return scene;
    }

    // Frames of the project tree's update until the node is idle; the file
    // read of a background load is waited for between frames.
    int RunUntilIdle()
    {
        int frames = 0;
        while (m_map->IsLoading() && frames < 10)
        {
            m_map->Update(1.0f / 64.0f);
            CAsyncTask::WaitForOutstandingTasks();
            ++frames;
        }
        return frames;
    }

    static std::vector<std::string> ChildNames(const std::shared_ptr<IHierarchyObject>& parent)
    {
        std::vector<std::string> names;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            names.push_back(parent->GetChild(i)->GetName());
        return names;
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    CKelm* m_core = nullptr;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_CustomMap> m_map;
    std::vector<std::shared_ptr<IHierarchy>> m_scenes;
    std::shared_ptr<IHierarchy> m_target;
    std::shared_ptr<IHierarchyObject> m_object;
    std::shared_ptr<IHierarchy> m_listenerScene;
    std::shared_ptr<CLoadCounter> m_counter;
};
} // namespace

// Into an object or into a scene (its root), in the background or at once:
// the three top objects arrive in order with what is below them, and "OnLoad"
// fires once, after they are there.
TEST_F(CustomMapTest, TheTopObjectsMoveInOrderUnderTheTargetAndOnLoadFiresOnce)
{
    const struct
    {
        const char* name;
        bool now;
        bool withObject;
        bool withScene;
    } cases[] = {
        {"in the background, into the object", false, true, false},
        {"in the background, into the scene", false, false, true},
        {"at once, into the object", true, true, true},
        {"at once, into the scene", true, false, true},
    };
    const std::vector<std::string> loaded{"First", "Second", "Third"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_counter->count = 0;
        const std::shared_ptr<IHierarchyObject> receiver = c.withObject ? m_object : m_target->GetRoot();
        const std::vector<std::string> before = ChildNames(receiver);
        const std::shared_ptr<IHierarchyObject> object = c.withObject ? m_object : nullptr;
        const std::shared_ptr<IHierarchy> scene = c.withScene ? m_target : nullptr;
        if (c.now)
        {
            EXPECT_TRUE(m_map->LoadIntoNow(object, scene));
        }
        else
        {
            ASSERT_TRUE(m_map->LoadInto(object, scene));
            EXPECT_TRUE(m_map->IsLoading());
            m_map->Update(1.0f / 64.0f);
            CAsyncTask::WaitForOutstandingTasks();
            EXPECT_EQ(ChildNames(receiver), before) << "the read file is built in a later frame";
            EXPECT_EQ(m_counter->count, 0);
            EXPECT_EQ(RunUntilIdle(), 1);
        }
        EXPECT_FALSE(m_map->IsLoading());
        EXPECT_EQ(m_counter->count, 1);
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), loaded.begin(), loaded.end());
        EXPECT_EQ(ChildNames(receiver), expected);
        const std::shared_ptr<IHierarchyObject> first = receiver->FindChildByName("First");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetHierarchy(), m_target) << "the objects belong to the target's scene";
        EXPECT_NE(first->FindChildByName("Inner"), nullptr);
        // Idle again: more frames fire nothing.
        RunUntilIdle();
        m_map->Update(1.0f / 64.0f);
        EXPECT_EQ(m_counter->count, 1);
        for (const std::string& name : loaded)
            m_target->DestroyObject(receiver->FindChildByName(name));
    }
}

TEST_F(CustomMapTest, ALoadWithoutAnyTargetIsRefused)
{
    EXPECT_FALSE(m_map->LoadInto(nullptr, nullptr));
    EXPECT_FALSE(m_map->IsLoading());
    EXPECT_FALSE(m_map->LoadIntoNow(nullptr, nullptr));
    EXPECT_FALSE(m_map->IsLoading());
    EXPECT_EQ(m_counter->count, 0);
}

// The target destroyed while the file is read: with its scene alive the
// content still arrives (under the scene's root) and "OnLoad" fires; with the
// scene gone too the node warns and fires nothing.
TEST_F(CustomMapTest, ATargetDestroyedDuringTheLoadIsHandled)
{
    for (const bool sceneGone : {false, true})
    {
        SCOPED_TRACE(sceneGone ? "scene gone" : "scene alive");
        m_counter->count = 0;
        m_target = NewScene();
        m_object = m_target->CreateObject("Target", "CHierarchyObject", nullptr);
        ASSERT_NE(m_object, nullptr);
        ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
        m_map->Update(1.0f / 64.0f);
        m_target->DestroyObject(m_object);
        m_object.reset();
        if (sceneGone)
            m_target->Finalize();
        Tarvo::Test::LogCapture log;
        RunUntilIdle();
        EXPECT_FALSE(m_map->IsLoading());
        EXPECT_EQ(log.Contains("Terget object was removed, map won't be loaded"), sceneGone);
        EXPECT_EQ(m_counter->count, sceneGone ? 0 : 1);
        if (!sceneGone)
        {
            EXPECT_EQ(ChildNames(m_target->GetRoot()),
                      (std::vector<std::string>{"First", "Second", "Third"}));
        }
    }
}

// A request made while a file is read replaces it: the content arrives once,
// at the second target.
TEST_F(CustomMapTest, ANewRequestReplacesThePendingOne)
{
    const std::shared_ptr<IHierarchyObject> other =
        m_target->CreateObject("Other", "CHierarchyObject", nullptr);
    ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
    m_map->Update(1.0f / 64.0f);
    ASSERT_TRUE(m_map->LoadInto(other, nullptr));
    RunUntilIdle();
    EXPECT_EQ(m_counter->count, 1);
    EXPECT_EQ(m_object->GetChildCount(), 0);
    EXPECT_EQ(ChildNames(other), (std::vector<std::string>{"First", "Second", "Third"}));
}

// Another job of the I/O manager goes first: the request waits, and the load
// starts in the first frame in which the manager is idle.
TEST_F(CustomMapTest, WhileTheIOManagerIsBusyTheRequestWaits)
{
    const std::shared_ptr<IIOManager> io = m_core->GetIOManager();
    ASSERT_NE(io, nullptr);
    const auto listener = std::make_shared<HoldingListener>();
    io->AddListener(listener);
    ASSERT_TRUE(io->StartLoad4(NewScene()));
    ASSERT_TRUE(io->IsBusy());
    ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
    for (int frame = 0; frame < 3; ++frame)
        m_map->Update(1.0f / 64.0f);
    EXPECT_EQ(m_map->GetLoadState(), CProject_CustomMap::kRequested);
    EXPECT_EQ(m_object->GetChildCount(), 0);

    listener->gate.Open();
    io->WaitForJob();
    io->RemoveListener(listener);
    EXPECT_EQ(RunUntilIdle(), 2) << "one frame starts the read, the next builds and moves";
    EXPECT_EQ(ChildNames(m_object), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(m_counter->count, 1);
}

// In a developer run with a fixed frame step the load is read, built and
// moved within the frame that carries it out, after the I/O manager's
// running job ends: the run plays the same however fast the machine is.
TEST_F(CustomMapTest, LoadsWithinTheFrameFinishInTheFirstUpdateEvenBehindABusyJob)
{
    struct SWithinFrame
    {
        SWithinFrame() { CProject_CustomMap::SetLoadsWithinFrame(true); }
        ~SWithinFrame() { CProject_CustomMap::SetLoadsWithinFrame(false); }
    } withinFrame;
    const std::vector<std::string> loaded{"First", "Second", "Third"};

    ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
    m_map->Update(1.0f / 64.0f);
    EXPECT_FALSE(m_map->IsLoading());
    EXPECT_EQ(m_counter->count, 1);
    EXPECT_EQ(ChildNames(m_object), loaded);
    for (const std::string& name : loaded)
        m_target->DestroyObject(m_object->FindChildByName(name));

    const std::shared_ptr<IIOManager> io = m_core->GetIOManager();
    ASSERT_NE(io, nullptr);
    const auto listener = std::make_shared<HoldingListener>();
    io->AddListener(listener);
    ASSERT_TRUE(io->StartLoad4(NewScene()));
    ASSERT_TRUE(io->IsBusy());
    ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
    // The job ends while the frame waits for it.
    std::thread release([&listener] { listener->gate.Open(); });
    m_map->Update(1.0f / 64.0f);
    release.join();
    io->RemoveListener(listener);
    EXPECT_FALSE(io->IsBusy());
    EXPECT_FALSE(m_map->IsLoading());
    EXPECT_EQ(m_counter->count, 2);
    EXPECT_EQ(ChildNames(m_object), loaded);
}

// A refused move in LoadIntoNow (its object no longer in a live scene) is
// answered with false and logs nothing; it keeps the loaded scene: the next
// frame finishes it like a background load, into the target an earlier
// request recorded, or, without one, with the warning.
TEST_F(CustomMapTest, AnUnfinishedLoadIntoNowIsFinishedByTheNextFrame)
{
    // Recorded targets stay recorded: the case without one comes first.
    for (const bool recorded : {false, true})
    {
        SCOPED_TRACE(recorded ? "an earlier request recorded a target" : "no target recorded");
        m_counter->count = 0;
        const std::shared_ptr<IHierarchy> live = NewScene();
        const std::shared_ptr<IHierarchyObject> earlier =
            live->CreateObject("Earlier", "CHierarchyObject", nullptr);
        if (recorded)
        {
            ASSERT_TRUE(m_map->LoadInto(earlier, nullptr));
        }
        const std::shared_ptr<IHierarchy> gone = NewScene();
        const std::shared_ptr<IHierarchyObject> orphan =
            gone->CreateObject("Orphan", "CHierarchyObject", nullptr);
        gone->Finalize();

        {
            Tarvo::Test::LogCapture refused;
            EXPECT_FALSE(m_map->LoadIntoNow(orphan, nullptr));
            EXPECT_EQ(refused.With(m_map->GetFileName()), std::vector<std::string>{})
                << "the refusal is the answer: nothing is logged";
        }
        EXPECT_EQ(m_map->GetLoadState(), CProject_CustomMap::kLoading);
        EXPECT_EQ(m_counter->count, 0);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(RunUntilIdle(), 1);
        EXPECT_EQ(m_counter->count, recorded ? 1 : 0);
        EXPECT_EQ(log.Contains("Terget object was removed, map won't be loaded"), !recorded);
        EXPECT_EQ(ChildNames(earlier), recorded ? (std::vector<std::string>{"First", "Second", "Third"})
                                                : std::vector<std::string>{});
    }
}

// A file that does not load moves nothing; the load still ends with "OnLoad".
TEST_F(CustomMapTest, AMissingFileMovesNothingAndStillEnds)
{
    m_map->SetFileName("missing.kelmmap");
    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(m_map->LoadInto(m_object, nullptr));
    RunUntilIdle();
    EXPECT_FALSE(m_map->IsLoading());
    EXPECT_EQ(m_object->GetChildCount(), 0);
    EXPECT_EQ(m_counter->count, 1);
    EXPECT_TRUE(log.Contains("missing.kelmmap"));
}

// With platform services that have a dashboard, the node registers its way
// back while it lives: inside a game content it closes the location's dialog
// and asks for the main menu; outside one it does nothing.
TEST_F(CustomMapTest, TheDashboardNodeRegistersWhileItLivesAndLeadsToTheMainMenu)
{
    // Without services: nothing to register with, nothing breaks.
    const auto quiet = m_project->CreateChild("Quiet", "CProject_Dashboard");
    ASSERT_NE(quiet, nullptr);
    m_project->GetHierarchy()->DestroyObject(quiet);

    const auto platform = std::make_shared<FakePlatform>();
    m_core->SetPlatformServices(platform);
    const std::shared_ptr<IHierarchyObject> node = m_project->CreateChild("Dashboard", "CProject_Dashboard");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(platform->dashboard->callback);
    // A node read from the project's file registers when its load ends.
    platform->dashboard->callback = nullptr;
    std::dynamic_pointer_cast<CProject_Dashboard>(node)->OnLoad();
    ASSERT_TRUE(platform->dashboard->callback);

    platform->dashboard->callback();
    EXPECT_FALSE(m_project->IsMainMenuRequested()) << "outside a game content there is nothing to leave";

    ASSERT_TRUE(m_project->SetStartUpHierarchy("room1"));
    ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    ASSERT_NE(m_project->GetCurrentGameContent(), nullptr);
    // Two entries on the location's dialog stack: only the top one closes.
    const auto location = std::dynamic_pointer_cast<CHierarchy>(m_project->GetActiveSceneHierarchy());
    ASSERT_NE(location, nullptr);
    const auto lower = std::dynamic_pointer_cast<CHierarchyObject>(
        location->CreateObject("Lower", "CHierarchyObject", nullptr));
    const auto upper = std::dynamic_pointer_cast<CHierarchyObject>(
        location->CreateObject("Upper", "CHierarchyObject", nullptr));
    ASSERT_TRUE(location->PushDialog(lower));
    ASSERT_TRUE(location->PushDialog(upper));
    platform->dashboard->callback();
    EXPECT_TRUE(m_project->IsMainMenuRequested());
    EXPECT_EQ(location->GetTopDialog(), lower);

    const std::function<void()> kept = platform->dashboard->callback;
    m_project->GetHierarchy()->DestroyObject(node);
    EXPECT_FALSE(platform->dashboard->callback) << "the node's end removes the callback";
    kept(); // a late call after the node's end does nothing
    m_core->SetPlatformServices(nullptr);
}
} // namespace CustomMapTests
