// Background save and load jobs of a game content: the scenes are serialized
// and built on the main thread, the job's task only writes or reads files.
// Tasks are held at a gate inside the file calls, so the tests see the frame
// loop go on while a job runs, and what is on disk before and after it.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/DurableWrite.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Platform.h"
#include "project/GameContent.h"
#include "project/LoadingScreen.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "support/Files.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadFile;
using Tarvo::Test::WriteFile;
namespace fs = std::filesystem;
const std::string kStartupFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";



// The system calls of player saves, with a gate that holds the first
// creation of a save's temporary file until the test opens it, and a switch
// that makes every write fail. It records which threads made the calls.
class GatedOps : public CDurableFileOps
{
public:
    std::atomic<bool> hold{false};
    std::atomic<bool> failWrites{false};
    Tarvo::Test::Gate reached;
    Tarvo::Test::Gate release;

    int CreateExclusive(const std::string& path) override
    {
        if (IsSaveTemp(path))
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_saveThreads.insert(std::this_thread::get_id());
            }
            // Held only off the test's thread: a save written in the poll
            // itself goes on (and the test sees the file change).
            if (hold.exchange(false))
            {
                reached.Open();
                if (std::this_thread::get_id() != m_testThread)
                    release.Wait();
            }
        }
        return CDurableFileOps::CreateExclusive(path);
    }
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        if (failWrites.load())
            return -1;
        return CDurableFileOps::Write(fd, data, count, offset);
    }
    std::set<std::thread::id> SaveThreads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_saveThreads;
    }

private:
    static bool IsSaveTemp(const std::string& path)
    {
        return path.find(".kls.tmp-") != std::string::npos && path.find("_bak") == std::string::npos;
    }
    const std::thread::id m_testThread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::set<std::thread::id> m_saveThreads;
};

// An object that notes the thread each of its kind was made on.
class CLoadProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CLoadProbe, CHierarchyObject)

public:
    void OnCreate(bool loading) override
    {
        CHierarchyObject::OnCreate(loading);
        std::lock_guard<std::mutex> lock(s_mutex);
        s_threads.insert(std::this_thread::get_id());
    }
    static std::set<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_threads;
    }
    static void Reset()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_threads.clear();
    }

private:
    static std::mutex s_mutex;
    static std::set<std::thread::id> s_threads;
};
std::mutex CLoadProbe::s_mutex;
std::set<std::thread::id> CLoadProbe::s_threads;
} // namespace

TARVO_IMPLEMENT_CLASS(CLoadProbe, 0)

bool CLoadProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
// room1 as a save holds it, written by hand: the HUD's scene, a probe and an
// object whose name tells which package it came from.
std::string SavedRoom(const std::string& marker)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"room1\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:9:0:0:0:0:0:0:0:1:0\">\n"
           "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:2:0\">\n"
           "      <OBJECT NAME=\"" + marker + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4300:9:0:0:0:0:0:0:0:3:0\"/>\n"
           "      <OBJECT NAME=\"Probe\" CLASSNAME=\"CLoadProbe\" GUID=\"4300:9:0:0:0:0:0:0:0:5:0\"/>\n"
           "    </OBJECT>\n"
           "    <OBJECT NAME=\"HUDScene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:4:0\"/>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
}

class AsyncJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kStartupFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        std::string settings = ReadFile(m_dir.Path() / "fixture" / "tarvo_game.kelm");
        const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
        const size_t at = settings.find(inGameDir);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, inGameDir.size(), "<OPTION NAME=\"USE_SAVE\">1</OPTION>");
        WriteFile(m_dir.Path() / "fixture" / "tarvo_game.kelm", settings);
        // A saving screen outside the contents: leaving a content towards it
        // saves in the background.
        const fs::path projectFile = m_dir.Path() / "fixture" / "Game" / "startup.kelmproject";
        std::string project = ReadFile(projectFile);
        const std::string standard = "    <OBJECT NAME=\"Standard\" CLASSNAME=\"CProject_GameContent\"";
        const size_t content = project.find(standard);
        ASSERT_NE(content, std::string::npos);
        project.insert(content, "    <OBJECT NAME=\"Saving\" CLASSNAME=\"CProject_CutSceneWorkingThread\" "
                                "GUID=\"4300:0:0:0:0:0:0:0:0:90:0\">\n"
                                "      <SCHEMA>\n"
                                "        <PROPERTY NAME=\"Filename\">menu.kelmmap</PROPERTY>\n"
                                "        <PROPERTY NAME=\"Job Type\">1</PROPERTY>\n"
                                "      </SCHEMA>\n"
                                "    </OBJECT>\n");
        WriteFile(projectFile, project);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        Start();
    }

    void TearDown() override
    {
        // A test that failed while a task was held lets it go.
        m_ops.release.Open();
        Stop();
    }

    void Start()
    {
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "startup.kelmproject");
        ASSERT_NE(m_project, nullptr);
        m_manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetFileOps(&m_ops);
        std::shared_ptr<IProfile> alice = m_manager->FindProfile("alice");
        if (!alice)
            alice = m_manager->CreateNewProfile("alice");
        ASSERT_NE(alice, nullptr);
        m_manager->SetCurrentProfile(alice);
        m_content = std::dynamic_pointer_cast<CProject_GameContent>(Node("Standard"));
        ASSERT_NE(m_content, nullptr);
    }

    void Stop()
    {
        Tarvo::Test::CloseProject(m_project);
        m_content.reset();
        if (m_manager)
            m_manager->SetFileOps(nullptr);
        m_manager.reset();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    std::shared_ptr<CHierarchyObject> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CHierarchyObject>(m_project, name);
    }
    std::shared_ptr<CProject_Hierarchy> MapNode(const std::string& name)
    {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(Node(name));
    }

    std::shared_ptr<IHierarchyObject> Scene(const std::string& node)
    {
        const std::shared_ptr<IHierarchy> map = m_content->GetLoadedHierarchy(MapNode(node));
        if (!map || !map->HasRoot())
            return nullptr;
        return map->GetRoot()->FindChildByName("Scene");
    }
    bool SceneHas(const std::string& node, const std::string& child)
    {
        const std::shared_ptr<IHierarchyObject> scene = Scene(node);
        return scene && scene->FindChildByName(child) != nullptr;
    }

    fs::path Folder() const { return Platform::ResolvePath(m_manager->GetProfilesPath()); }
    std::string Bytes(const std::string& name) const { return ReadFile(Folder() / name); }

    // A loading screen bound to the content's job of the given type.
    std::shared_ptr<CProject_CutSceneWorkingThread> Screen(int jobType)
    {
        const auto screen = std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(
            m_project->CreateChild("Screen", "CProject_CutSceneWorkingThread"));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->FindProperty("Job Type", "")->SetValue(jobType);
        screen->FindProperty("Content", "")->SetFromString(
            reference_ptr<CProject_GameContent>(m_content->GetGUID()).GetGuidText());
        return screen;
    }

    // Loads the game fresh, adds a named object to room1's scene and saves
    // synchronously: the save the background job must not lose.
    void SaveWith(const std::string& marker)
    {
        if (!m_content->IsLoaded())
            m_content->LoadGame(false);
        const std::shared_ptr<IHierarchyObject> scene = Scene("room1");
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->CreateChild(marker, "CHierarchyObject"), nullptr);
        ASSERT_TRUE(m_content->SaveGame(false));
    }
    void Mark(const std::string& marker)
    {
        const std::shared_ptr<IHierarchyObject> scene = Scene("room1");
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->CreateChild(marker, "CHierarchyObject"), nullptr);
    }
    void Frame() { m_project->FireTrigger("UpdateWorkingThread"); }

    // Packs a hand-written room1 into a package of the profile folder.
    void Pack(const std::string& name, const std::string& marker)
    {
        CPackageCreator package(name, m_manager->GetProfilesPath());
        const std::string text = SavedRoom(marker);
        ASSERT_TRUE(package.AddStream(std::make_shared<CMemoryStreamReader>(
            reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), "Save_01_room1.kelmmap")));
        ASSERT_TRUE(package.SavePackage());
    }
    // Bytes in the middle of a package changed: its digest no longer holds.
    void Damage(const std::string& name)
    {
        std::string bytes = Bytes(name);
        ASSERT_GT(bytes.size(), 600u);
        bytes[bytes.size() / 2] ^= 0x5A;
        WriteFile(Folder() / name, bytes);
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    GatedOps m_ops;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProject_GameContent> m_content;
};
} // namespace

// The save job's task is held while it creates the file: frames go on, the
// previous save stays in place, and the scenes may change without reaching
// the save (they were serialized in the first poll). Released, the next poll
// completes the job once and the save holds the state of the first poll.
TEST_F(AsyncJobTest, AHeldBackgroundSaveLeavesFramesRunningAndThePreviousSaveInPlace)
{
    SaveWith("Old");
    const std::string previous = Bytes("Save_01.kls");
    Mark("New");
    const auto screen = Screen(1);
    ASSERT_NE(screen, nullptr);
    Tarvo::Test::LogCapture log;
    screen->OnEnter(m_content);

    m_ops.hold = true;
    Frame(); // serializes and starts the task
    m_ops.reached.Wait();
    Mark("AfterFirstPoll");
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(log.Count("Loading screen Screen: the job is over"), 0u);
    EXPECT_TRUE(m_content->IsAsyncTaskRunning());
    EXPECT_EQ(Bytes("Save_01.kls"), previous) << "the previous save stays until the job has written";

    m_ops.release.Open();
    m_content->WaitForAsyncTask();
    Frame();
    Frame();
    EXPECT_EQ(log.Count("Loading screen Screen: the job is over"), 1u) << "\"JobCompleted\" fires once";
    EXPECT_EQ(log.Count("the background save"), 1u);
    EXPECT_FALSE(m_content->IsAsyncTaskRunning());
    EXPECT_EQ(Bytes("Save_01_bak.kls"), previous) << "the previous save became the backup";
    const std::set<std::thread::id> threads = m_ops.SaveThreads();
    ASSERT_EQ(threads.size(), 2u) << "the first save on this thread, the job's on another";
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);

    m_content->UnloadGame();
    m_project->SetHierarchyFlag(true);
    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "New"));
    EXPECT_FALSE(SceneHas("room1", "AfterFirstPoll")) << "the save holds the scenes as the first poll found them";
    const std::shared_ptr<IHierarchy> room1 = m_content->GetLoadedHierarchy(MapNode("room1"));
    ASSERT_NE(room1, nullptr);
    EXPECT_TRUE(room1->GetProjectFlag()) << "the maps get the project's hierarchy flag";
}

// A write that fails on the job's thread keeps the previous save and its
// backup, is logged as an error, and still completes the job.
TEST_F(AsyncJobTest, AFailedBackgroundWriteKeepsThePreviousSaveAndIsLogged)
{
    SaveWith("First");
    SaveWith("Second");
    const std::string save = Bytes("Save_01.kls");
    const std::string backup = Bytes("Save_01_bak.kls");
    Mark("Lost");
    const auto screen = Screen(1);
    ASSERT_NE(screen, nullptr);
    Tarvo::Test::LogCapture log;
    screen->OnEnter(m_content);
    m_ops.failWrites = true;
    m_ops.hold = true;
    Frame();
    m_ops.reached.Wait();
    m_ops.release.Open();
    m_content->WaitForAsyncTask();
    Frame();
    m_ops.failWrites = false;
    EXPECT_EQ(log.Count("Save_01.kls failed; the previous save is kept"), 1u);
    EXPECT_EQ(log.Count("Loading screen Screen: the job is over"), 1u);
    EXPECT_EQ(Bytes("Save_01.kls"), save);
    EXPECT_EQ(Bytes("Save_01_bak.kls"), backup);
}

// Leaving the content towards a saving screen keeps the content's game
// loaded and current until the job has ended; the poll that completes the
// job unloads it.
TEST_F(AsyncJobTest, LeavingTowardsASavingScreenUnloadsTheContentOnlyAfterTheJob)
{
    m_project->SwitchNow(MapNode("room1"));
    ASSERT_EQ(m_project->GetCurrentNode(), MapNode("room1"));
    ASSERT_TRUE(m_content->IsLoaded());
    Mark("Played");
    m_ops.hold = true;
    m_project->SwitchNow(MapNode("Saving"));
    ASSERT_EQ(m_project->GetCurrentNode(), MapNode("Saving"));
    Frame();
    m_ops.reached.Wait();
    Frame();
    EXPECT_TRUE(m_content->IsLoaded()) << "the content waits for its save";
    EXPECT_EQ(m_project->GetCurrentGameContent(), m_content);

    m_ops.release.Open();
    m_content->WaitForAsyncTask();
    EXPECT_TRUE(m_content->IsLoaded()) << "only a poll finishes the job";
    Frame();
    EXPECT_FALSE(m_content->IsLoaded());
    EXPECT_EQ(m_project->GetCurrentGameContent(), nullptr);

    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "Played"));
}

// A saving screen binds the content it is entered with, once however often it
// is entered; a screen of another job type binds nothing and never completes
// by itself.
TEST_F(AsyncJobTest, ASavingScreenBindsTheGivenContentOnceAndAnotherJobTypeNothing)
{
    const auto Count = [](const std::shared_ptr<IHierarchyObject>& object, const char* trigger)
    {
        const std::shared_ptr<CTrigger> found = object->FindTrigger(trigger);
        return found ? found->GetConnectionCount() : 0u;
    };
    Tarvo::Test::LogCapture log;
    const std::shared_ptr<CProject_CutSceneWorkingThread> other = Screen(2);
    ASSERT_NE(other, nullptr);
    other->OnEnter(m_content);
    EXPECT_EQ(Count(m_project, "UpdateWorkingThread"), 0u);
    EXPECT_EQ(Count(m_content, "JobCompleted"), 0u);
    EXPECT_FALSE(log.Contains("the job is over"));

    const std::shared_ptr<CProject_CutSceneWorkingThread> saving = Screen(1);
    ASSERT_NE(saving, nullptr);
    ASSERT_TRUE(saving->FindProperty("Content", "")->SetFromString(""));
    saving->OnEnter(m_content);
    saving->OnEnter(m_content);
    EXPECT_EQ(Count(m_project, "UpdateWorkingThread"), 1u);
    EXPECT_EQ(Count(m_content, "JobCompleted"), 1u);
    EXPECT_FALSE(log.Contains("Game content not found"));
    m_project->DisconnectTriggerFrom("UpdateWorkingThread", m_content, "PollAsyncSaving");
    m_content->DisconnectTriggerFrom("JobCompleted", saving, "NotifyJobCompleted");
}

// The dashboard's way back to the main menu waits for the background save
// of the content it leaves.
TEST_F(AsyncJobTest, TheDashboardReturnsToTheMainMenuAfterTheBackgroundSave)
{
    m_project->SwitchNow(MapNode("room1"));
    ASSERT_EQ(m_project->GetCurrentGameContent(), m_content);
    const auto dashboard =
        std::dynamic_pointer_cast<CProject_Dashboard>(m_project->CreateChild("Dashboard", "CProject_Dashboard"));
    ASSERT_NE(dashboard, nullptr);
    Mark("Played");
    const auto screen = Screen(1);
    ASSERT_NE(screen, nullptr);
    screen->OnEnter(m_content);
    m_ops.hold = true;
    Frame(); // serializes and starts the task
    m_ops.reached.Wait();
    ASSERT_TRUE(m_content->IsAsyncTaskRunning());
    Tarvo::Test::LogCapture log;
    std::atomic<bool> waitingSeen{false};
    std::thread releaser(
        [&]
        {
            waitingSeen = log.WaitFor("Waiting for saving");
            m_ops.release.Open();
        });
    dashboard->OnDashboard();
    releaser.join();
    EXPECT_TRUE(waitingSeen.load()) << "the dashboard waits for the running save";
    EXPECT_FALSE(m_content->IsAsyncTaskRunning());
}

// Closing the project while a background save is held waits for it before
// the final save: the two never write at once, and the save on disk is whole.
TEST_F(AsyncJobTest, ClosingDuringABackgroundSaveWaitsForIt)
{
    SaveWith("Old");
    Mark("Newer");
    const auto screen = Screen(1);
    ASSERT_NE(screen, nullptr);
    screen->OnEnter(m_content);
    m_ops.hold = true;
    Frame();
    m_ops.reached.Wait();

    ASSERT_TRUE(m_content->IsAsyncTaskRunning());
    ASSERT_EQ(m_project->GetGameContent(0), m_content);
    Tarvo::Test::LogCapture log;
    std::atomic<bool> waitingSeen{false};
    std::thread releaser([&] {
        // Released once Close has said that it waits (bounded, not a sleep).
        waitingSeen = log.WaitFor("Waiting for saving");
        m_ops.release.Open();
    });
    m_project->Close(0);
    releaser.join();
    EXPECT_TRUE(waitingSeen.load()) << "Close waits for the running save";
    const std::vector<std::string> lines = log.Lines();
    const auto line = [&lines](const std::string& text)
    {
        return std::find_if(lines.begin(), lines.end(),
                            [&text](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    ASSERT_LT(size_t(line("was written")), lines.size());
    EXPECT_LT(line("Waiting for saving"), line("was written"));

    if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
        hierarchy->Finalize();
    m_project.reset();
    Stop();
    Start();
    m_content->LoadGame(true);
    EXPECT_EQ(m_content->GetLoadedSavePath().find("_bak"), std::string::npos) << "the main save is whole";
    EXPECT_TRUE(SceneHas("room1", "Newer"));
}

// A background load through a loading screen: the task reads and checks the
// save (main, else backup, else a fresh start with the damaged pair moved
// aside) while frames go on; the maps are built on the main thread by the
// poll after it, the progress reaches 1 and "OnJobCompleted" comes once.
TEST_F(AsyncJobTest, ABackgroundLoadReadsOnATaskAndBuildsTheMapsOnTheMainThread)
{
    CLoadProbe::GetStaticTypeInfo();
    ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
    ASSERT_NE(CKelm::GetCurrent()->GetClassTypeInfo("CLoadProbe"), nullptr);
    struct SCase
    {
        const char* name;
        bool damageMain;
        bool damageBackup;
        const char* marker; // the object room1 holds after the load, or "" for a fresh start
        bool mainSetAside;
        bool backupSetAside;
    };
    const SCase cases[] = {
        {"the main save", false, false, "FromMain", false, false},
        // The damaged main never becomes the next save's backup.
        {"a damaged main falls back to the backup", true, false, "FromBackup", true, false},
        {"both damaged start anew", true, true, "", true, true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Pack("Save_01", "FromMain");
        Pack("Save_01_bak", "FromBackup");
        if (test.damageMain)
            Damage("Save_01.kls");
        if (test.damageBackup)
            Damage("Save_01_bak.kls");
        CLoadProbe::Reset();
        const auto screen = Screen(0);
        ASSERT_NE(screen, nullptr);
        Tarvo::Test::LogCapture log;
        screen->OnEnter(nullptr);
        EXPECT_EQ(m_content->GetLoadingProgress(), 0.0f);
        Frame();
        m_content->WaitForAsyncTask();
        EXPECT_EQ(m_content->GetLoadingProgress(), 1.0f) << "the read has passed every map";
        Frame();
        Frame();
        ASSERT_TRUE(m_content->IsLoaded());
        EXPECT_EQ(log.Count(": the job is over"), 1u);
        if (*test.marker != '\0')
        {
            EXPECT_TRUE(SceneHas("room1", test.marker));
            const std::shared_ptr<IHierarchy> room1 = m_content->GetLoadedHierarchy(MapNode("room1"));
            ASSERT_NE(room1, nullptr);
            EXPECT_EQ(m_content->GetHUDScene(), room1->FindObjectByPath("HUDScene")) << "the saved map holds the HUD";
            EXPECT_EQ(CLoadProbe::Threads(), std::set<std::thread::id>{std::this_thread::get_id()})
                << "the saved objects are built on the main thread";
        }
        else
        {
            EXPECT_FALSE(SceneHas("room1", "FromMain"));
            EXPECT_FALSE(SceneHas("room1", "FromBackup"));
            EXPECT_TRUE(CLoadProbe::Threads().empty());
        }
        EXPECT_EQ(fs::exists(Folder() / "Save_01.kls.corrupt"), test.mainSetAside);
        EXPECT_EQ(fs::exists(Folder() / "Save_01_bak.kls.corrupt"), test.backupSetAside);
        EXPECT_NE(m_content->GetLoadedHierarchy(MapNode("room2")), nullptr)
            << "a map the save lacks loads from its own file";

        // The next case starts from an unloaded content and no screen.
        m_content->UnloadGame();
        for (const char* leftover : {"Save_01.kls", "Save_01_bak.kls", "Save_01.kls.corrupt", "Save_01_bak.kls.corrupt"})
            fs::remove(Folder() / leftover);
    }
}
