// Save games of a game content: the package written through the durable
// writer (its entries, its backup rotation, every failed step leaving the last
// good save), loading from the save with its fallbacks (main, backup, fresh;
// a map the save lacks from its own file), and the project's saves (played
// time in the profile before the profiles are written, the final save when
// the project closes).
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "io/DurableWrite.h"
#include "io/FileSystem.h"
#include "io/IOManager.h"
#include "io/IHierarchy.h"
#include "io/Json.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageLoader.h"
#include "kernel/Platform.h"
#include "kernel/WorkerPool.h"
#include "objects/HierarchySwitcher.h"
#include "project/GameContent.h"
#include "project/LoadingScreen.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "render/IRenderer.h"
#include "widgets/ProgressBar.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ProjectTree.h"
#include "RecordingProfileMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace SaveGameTests
{

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadFile;
using Tarvo::Test::WriteFile;
using Tarvo::Test::ScopedEnv;
namespace fs = std::filesystem;
const std::string kStartupFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";



// A map as a player's save holds it, written by hand: the HUD's scene and one
// object whose name tells which file the map came from.
std::string SavedMap(const std::string& root, const std::string& marker, bool hud)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"" + root + "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:9:0:0:0:0:0:0:0:1:0\">\n"
                      "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:2:0\">\n"
                      "      <OBJECT NAME=\"" + marker + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4300:9:0:0:0:0:0:0:0:3:0\"/>\n"
                      "    </OBJECT>\n";
    if (hud)
        xml += "    <OBJECT NAME=\"HUDScene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:4:0\"/>\n";
    return xml + "  </OBJECT>\n</HIERARCHY>\n";
}

// The steps of a save that the injected system calls make fail.
enum class EFault
{
    None,
    Create,
    WriteError,
    ShortWrite,
    Sync,
    Close,
    Verify,
    Backup,
    Replace,
    SyncAlong, // the syncs begun on the worker pool while the scenes are serialized
};

class FaultyOps : public CDurableFileOps
{
public:
    EFault fault = EFault::None;

    int CreateExclusive(const std::string& path) override
    {
        if (fault == EFault::Create && IsSaveTemp(path))
            return -1;
        if (fault == EFault::Backup && path.find("_bak") != std::string::npos)
            return -1;
        return CDurableFileOps::CreateExclusive(path);
    }
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        if (fault == EFault::WriteError)
            return -1;
        if (fault == EFault::ShortWrite)
            return CDurableFileOps::Write(fd, data, count / 2, offset);
        return CDurableFileOps::Write(fd, data, count, offset);
    }
    bool Sync(int fd) override
    {
        const bool along = WorkerPool::Shared()->IsPoolThread();
        if (along)
            ++syncsAlong;
        return fault != EFault::Sync && !(fault == EFault::SyncAlong && along) && CDurableFileOps::Sync(fd);
    }
    std::atomic<int> syncsAlong{0};
    bool Close(int fd) override
    {
        const bool closed = CDurableFileOps::Close(fd);
        return fault != EFault::Close && closed;
    }
    int64_t Read(int fd, void* data, int64_t count, int64_t offset) override
    {
        const int64_t read = CDurableFileOps::Read(fd, data, count, offset);
        // The device hands back other bytes than were written.
        if (fault == EFault::Verify && read > 0)
            static_cast<uint8_t*>(data)[read / 2] ^= 0x5A;
        return read;
    }
    bool Link(const std::string& from, const std::string& to) override
    {
        return fault != EFault::Backup && CDurableFileOps::Link(from, to);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (fault == EFault::Replace && IsSaveTemp(from))
            return false;
        return CDurableFileOps::Rename(from, to);
    }

private:
    static bool IsSaveTemp(const std::string& path)
    {
        return path.find(".kls.tmp-") != std::string::npos && path.find("_bak") == std::string::npos;
    }
};

class SaveGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kStartupFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        // The players' data lives in the test's own folder, saves are on.
        std::string settings = ReadFile(m_dir.Path() / "fixture" / "tarvo_game.kelm");
        const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
        const size_t at = settings.find(inGameDir);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, inGameDir.size(), "<OPTION NAME=\"USE_SAVE\">1</OPTION>");
        WriteFile(m_dir.Path() / "fixture" / "tarvo_game.kelm", settings);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        Start();
    }

    void TearDown() override { Stop(); }

    // A start of the game up to its loaded project, with the player "alice".
    void Start(bool withPlayer = true)
    {
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "startup.kelmproject");
        ASSERT_NE(m_project, nullptr);
        m_manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetFileOps(&m_ops);
        if (withPlayer)
        {
            std::shared_ptr<IProfile> alice = m_manager->FindProfile("alice");
            if (!alice)
                alice = m_manager->CreateNewProfile("alice");
            ASSERT_NE(alice, nullptr);
            m_manager->SetCurrentProfile(alice);
            ASSERT_EQ(m_manager->GetCurrentProfile(), alice);
        }
        m_content = Content("Standard");
        ASSERT_NE(m_content, nullptr);
    }

    // The end of that run: the project closes (with its final save).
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

    void Restart(bool withPlayer = true)
    {
        Stop();
        Start(withPlayer);
    }

    std::shared_ptr<CProject_GameContent> Content(const std::string& name)
    {
        for (int i = 0; i < m_project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(m_project->GetChildObject(i)))
                if (content->GetName() == name)
                    return content;
        return nullptr;
    }

    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // The scene object of a loaded map ("Scene" below its root).
    std::shared_ptr<IHierarchyObject> Scene(const std::string& node)
    {
        const std::shared_ptr<IHierarchy> map = m_content->GetLoadedHierarchy(Node(node));
        if (!map || !map->HasRoot())
            return nullptr;
        return map->GetRoot()->FindChildByName("Scene");
    }
    bool SceneHas(const std::string& node, const std::string& child)
    {
        const std::shared_ptr<IHierarchyObject> scene = Scene(node);
        return scene && scene->FindChildByName(child) != nullptr;
    }

    // The profiles folder on disk.
    fs::path Folder() const { return Platform::ResolvePath(m_manager->GetProfilesPath()); }
    std::string Bytes(const std::string& name) const { return ReadFile(Folder() / name); }
    bool Exists(const std::string& name) const { return fs::exists(Folder() / name); }
    // Names in the profile folder that are temporaries of a durable write.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The entries of a package in the profile folder (our reader, trailer checked).
    std::vector<std::string> Entries(const std::string& name) const
    {
        CPackageLoader loader(m_manager->GetProfilesPath() + name);
        std::vector<SPackageEntryRecord> records;
        std::vector<std::string> names;
        if (!loader.ReadEntries(records, true))
            return {"<unreadable>"};
        for (const SPackageEntryRecord& record : records)
            names.push_back(record.name);
        // In name order: the order of a package's entries means nothing.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Packs hand-written maps into a package of the profile folder.
    void Pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        CPackageCreator package(name, m_manager->GetProfilesPath());
        for (const auto& [entry, text] : entries)
            ASSERT_TRUE(package.AddStream(std::make_shared<CMemoryStreamReader>(
                reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), entry.c_str())));
        ASSERT_TRUE(package.SavePackage());
    }

    // The project enters the node as a player does: from its start-up scene
    // through a switcher (the content's game loads from the player's save).
    bool EnterThroughTheGame(const std::string& node)
    {
        const std::shared_ptr<IHierarchy> start = m_project->LoadStartUpHierarchy();
        if (!start || !start->HasRoot())
            return false;
        const auto door = std::dynamic_pointer_cast<CHierarchySwitcher>(
            start->CreateObject("DoorTo_" + node, "CLocationSwitcher", start->GetRoot()->FindChildByName("Scene")));
        if (!door)
            return false;
        door->SetTarget(Node(node));
        m_project->CollectSwitchers();
        door->SwitchToTarget();
        Tarvo::Test::LogCapture log;
        for (int i = 0; i < 64 && !log.Contains("Switch done!"); ++i)
            m_project->UpdateProject(1.0 / 64.0);
        return log.Contains("Switch done!") && m_project->GetCurrentNode() == Node(node) &&
               m_project->GetCurrentGameContent() == m_content;
    }

    // Loads the game fresh, adds a named object to room1's scene and saves.
    bool PlayAndSave(const std::string& marker)
    {
        if (!m_content->IsLoaded())
            m_content->LoadGame(false);
        const std::shared_ptr<IHierarchyObject> scene = Scene("room1");
        if (!scene || !scene->CreateChild(marker, "CHierarchyObject"))
            return false;
        return m_content->SaveGame(false);
    }

    Tarvo::Test::TempDir m_dir;
    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    FaultyOps m_ops;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProject_GameContent> m_content;
};
} // namespace

TEST_F(SaveGameTest, ASaveHoldsEveryLoadedMapAndThePreviousSaveBecomesTheBackup)
{
    ASSERT_TRUE(PlayAndSave("First"));
    // The game was loaded without entering a location: the HUD is still the
    // content's own and is saved as an entry of its own.
    const std::vector<std::string> entries = {"Save_01_hud.kelmmap", "Save_01_room1.kelmbin",
                                              "Save_01_room2.kelmbin"};
    EXPECT_EQ(Entries("Save_01"), entries);
    EXPECT_FALSE(Exists("Save_01_bak.kls")) << "the first save has no previous save";
    const std::string first = Bytes("Save_01.kls");

    ASSERT_TRUE(PlayAndSave("Second"));
    EXPECT_EQ(Bytes("Save_01_bak.kls"), first) << "the backup is the previous, verified save";
    EXPECT_NE(Bytes("Save_01.kls"), first);
    EXPECT_EQ(Entries("Save_01_bak"), entries);
    EXPECT_TRUE(Temporaries().empty());
}

// Saves in a row reuse the memory of the one before: a save after a larger one
// holds only its own scenes, nothing left over from the larger.
TEST_F(SaveGameTest, ASaveAfterALargerOneHoldsOnlyItsOwnScenes)
{
    m_content->LoadGame(false);
    const std::shared_ptr<IHierarchyObject> scene = Scene("room1");
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(scene->CreateChild("Many" + std::to_string(i), "CHierarchyObject"), nullptr);
    ASSERT_TRUE(m_content->SaveGame(false));
    const size_t larger = Bytes("Save_01.kls").size();

    for (int i = 1; i < 200; ++i)
        ASSERT_TRUE(scene->RemoveChild(scene->FindChildByName("Many" + std::to_string(i))));
    ASSERT_TRUE(PlayAndSave("After"));
    EXPECT_LT(Bytes("Save_01.kls").size(), larger);
    EXPECT_EQ(Bytes("Save_01_bak.kls").size(), larger);
    Restart();

    m_content->LoadGame(true);
    ASSERT_EQ(m_content->GetLoadedSavePath(), m_manager->GetProfilesPath() + "Save_01");
    EXPECT_TRUE(SceneHas("room1", "Many0"));
    EXPECT_TRUE(SceneHas("room1", "After"));
    EXPECT_TRUE(SceneHas("room1", "Thing"));
    for (const char* removed : {"Many1", "Many100", "Many199"})
        EXPECT_FALSE(SceneHas("room1", removed)) << removed;
}

TEST_F(SaveGameTest, ALoadFromTheSaveGivesTheSavedScenesAndStartsAtTheMapHoldingTheHUD)
{
    m_content->LoadGame(false);
    const std::shared_ptr<IHierarchy> room2 = m_content->GetLoadedHierarchy(Node("room2"));
    ASSERT_TRUE(room2 && room2->HasRoot());
    ASSERT_TRUE(room2->GetRoot()->CreateChild("HUDScene", "CNonWideScene2D"));
    m_content->SetPlayedTime(4321);
    ASSERT_TRUE(PlayAndSave("Saved"));
    Restart();

    EXPECT_EQ(m_content->LoadGame(true), Node("room2"));
    EXPECT_EQ(m_content->GetLoadedSavePath(), m_manager->GetProfilesPath() + "Save_01");
    EXPECT_TRUE(SceneHas("room1", "Saved"));
    EXPECT_TRUE(SceneHas("room1", "Thing"));
    EXPECT_EQ(m_content->GetPlayedTime(), 4321u) << "a saved game goes on counting from the player's time";
}

// Hand-written packages: which file the maps come from.
TEST_F(SaveGameTest, ALoadTakesTheMainSaveElseTheBackupElseStartsAnew)
{
    const std::string room1 = "Save_01_room1.kelmmap";
    const std::string room2 = "Save_01_room2.kelmmap";
    const std::string damaged = "kls, not a whole package";
    const struct
    {
        const char* name;
        // "" no file, "damaged", or the marker of a package with both maps
        // ("+" before it: the package lacks room2).
        std::string main;
        std::string backup;
        const char* expectRoom1; // the object room1's scene holds
        bool expectRoom2Saved;
        bool setAside;      // both files are moved aside
        bool mainSetAside;  // the main file is moved aside
    } cases[] = {
        {"both good", "FromMain", "FromBackup", "FromMain", true, false, false},
        {"main damaged", damaged, "FromBackup", "FromBackup", true, false, true},
        {"main missing", "", "FromBackup", "FromBackup", true, false, false},
        {"both damaged", damaged, damaged, "Thing", false, true, true},
        {"neither exists", "", "", "Thing", false, false, false},
        {"a map the save lacks", "+FromMain", "FromBackup", "FromMain", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Save_01.kls", "Save_01_bak.kls", "Save_01.kls.corrupt", "Save_01_bak.kls.corrupt"})
            fs::remove(Folder() / name);
        const auto write = [&](const std::string& file, const std::string& what)
        {
            if (what.empty())
                return;
            if (what == damaged)
                return WriteFile(Folder() / (file + ".kls"), damaged);
            const bool lacksRoom2 = what[0] == '+';
            const std::string marker = lacksRoom2 ? what.substr(1) : what;
            std::vector<std::pair<std::string, std::string>> entries{{room1, SavedMap("Room1", marker, true)}};
            if (!lacksRoom2)
                entries.push_back({room2, SavedMap("Room2", "Saved" + marker, false)});
            Pack(file, entries);
        };
        write("Save_01", c.main);
        write("Save_01_bak", c.backup);
        Restart();

        const std::shared_ptr<CProject_Hierarchy> start = m_content->LoadGame(true);
        EXPECT_TRUE(SceneHas("room1", c.expectRoom1));
        EXPECT_EQ(start == Node("room1"), std::string(c.expectRoom1) != "Thing") << "the saved room1 holds the HUD";
        EXPECT_EQ(Scene("room2") != nullptr && Scene("room2")->GetChildCount() > 0 &&
                      Scene("room2")->GetChild(0)->GetName().rfind("Saved", 0) == 0,
                  c.expectRoom2Saved);
        EXPECT_NE(Scene("room2"), nullptr) << "every map loads";
        EXPECT_EQ(Exists("Save_01.kls.corrupt") && Exists("Save_01_bak.kls.corrupt"), c.setAside);
        EXPECT_EQ(Exists("Save_01.kls.corrupt"), c.mainSetAside);
        if (c.mainSetAside)
        {
            EXPECT_EQ(Bytes("Save_01.kls.corrupt"), damaged) << "the damaged file is kept as it was";
            EXPECT_FALSE(Exists("Save_01.kls"));
        }
        if (c.setAside)
        {
            EXPECT_FALSE(Exists("Save_01.kls") || Exists("Save_01_bak.kls"));
        }
        ASSERT_NE(m_manager->GetCurrentProfile(), nullptr);
        m_content->UnloadGame();
    }
}

// A damaged main save restored from its backup: the damaged file is moved
// aside with a line, the next save keeps the backup it was restored from,
// the save after that rotates as usual, and a second damage of the main save
// falls back to the player's last good save.
TEST_F(SaveGameTest, ARestoreFromTheBackupNeverRotatesTheDamagedSaveIntoTheBackup)
{
    ASSERT_TRUE(PlayAndSave("First"));
    ASSERT_TRUE(PlayAndSave("Second"));
    const std::string first = Bytes("Save_01_bak.kls");
    const std::string damage = "kls, torn by a crash";
    WriteFile(Folder() / "Save_01.kls", damage);
    {
        // The start that reads the player finds it damaged.
        Tarvo::Test::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains("Moved ")) << "the damaged save is moved aside with a line";
    }
    m_content->LoadGame(true);
    EXPECT_EQ(m_content->GetLoadedSavePath(), m_manager->GetProfilesPath() + "Save_01_bak");
    EXPECT_TRUE(SceneHas("room1", "First"));
    EXPECT_FALSE(SceneHas("room1", "Second"));
    EXPECT_EQ(Bytes("Save_01.kls.corrupt"), damage);

    // The first save after the restore: the backup is still the good file.
    ASSERT_TRUE(Scene("room1")->CreateChild("Third", "CHierarchyObject"));
    ASSERT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Bytes("Save_01_bak.kls"), first);
    const std::string third = Bytes("Save_01.kls");
    // The second: the good main file becomes the backup.
    ASSERT_TRUE(Scene("room1")->CreateChild("Fourth", "CHierarchyObject"));
    ASSERT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Bytes("Save_01_bak.kls"), third);

    WriteFile(Folder() / "Save_01.kls", damage);
    Restart();
    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "Third"));
    EXPECT_FALSE(SceneHas("room1", "Fourth"));
    EXPECT_TRUE(Exists("Save_01.kls.corrupt-1")) << "the second damaged file is kept beside the first";
}

// A start at a chosen location loads the maps fresh: the game it plays is
// saved apart, the player's save, backup and played time stay as they were,
// and the next load from the save finds the player's progress.
TEST_F(SaveGameTest, AStartAtAChosenLocationNeverWritesOverThePlayersSave)
{
    m_content->LoadGame(false);
    m_content->SetPlayedTime(4321);
    ASSERT_TRUE(PlayAndSave("Progress"));
    ASSERT_TRUE(PlayAndSave("MoreProgress"));
    const std::string save = Bytes("Save_01.kls");
    const std::string backup = Bytes("Save_01_bak.kls");
    Restart();

    ASSERT_TRUE(m_project->SetStartUpHierarchy("room1"));
    ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    EXPECT_FALSE(SceneHas("room1", "Progress")) << "the chosen start loads the maps fresh";
    EXPECT_TRUE(m_content->KeepsPlayerSave());
    ASSERT_TRUE(Scene("room1")->CreateChild("Fresh", "CHierarchyObject"));
    m_content->SetPlayedTime(10);
    {
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(m_project->SaveGame(false, false));
        ASSERT_TRUE(m_project->SaveGame(false, false));
        EXPECT_TRUE(log.Contains("it is saved apart as Save_01_fresh"));
    }
    m_project->Close(0);
    EXPECT_EQ(Bytes("Save_01.kls"), save);
    EXPECT_EQ(Bytes("Save_01_bak.kls"), backup);
    EXPECT_EQ(Entries("Save_01_fresh"),
              (std::vector<std::string>{"Save_01_fresh_room1.kelmbin", "Save_01_fresh_room2.kelmbin"}));
    EXPECT_TRUE(Exists("Save_01_fresh_bak.kls"));

    Restart();
    EXPECT_EQ(m_manager->GetCurrentProfile()->GetPlayedTime(0), 4321) << "the player's time is kept";
    m_content->LoadGame(true);
    EXPECT_FALSE(m_content->KeepsPlayerSave());
    EXPECT_TRUE(SceneHas("room1", "MoreProgress"));
    EXPECT_FALSE(SceneHas("room1", "Fresh"));
    EXPECT_EQ(m_content->GetPlayedTime(), 4321u);

    // Deleting the player removes the fresh run's files with the player's own.
    m_content->UnloadGame();
    ASSERT_TRUE(m_manager->DeleteProfile(m_manager->GetCurrentProfile()));
    for (const char* name : {"Save_01.kls", "Save_01_bak.kls", "Save_01_fresh.kls", "Save_01_fresh_bak.kls"})
        EXPECT_FALSE(Exists(name)) << name;
}

// The first game of a player who has no profile yet: the save makes the
// player, and the game's played time goes into that player's profile.
TEST_F(SaveGameTest, TheFirstGameBeforeAnyPlayerKeepsItsPlayedTime)
{
    Stop();
    fs::remove_all(m_dir.Path() / "home");
    Start(false);
    ASSERT_EQ(m_manager->GetCurrentProfile(), nullptr);
    m_content->LoadGame(false);
    m_content->SetPlayedTime(7777);
    ASSERT_TRUE(m_content->SaveGame(false));
    ASSERT_NE(m_manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(m_manager->GetCurrentProfile()->GetPlayedTime(0), 7777);
    ASSERT_TRUE(m_manager->SaveProfiles());
    Restart(false);
    ASSERT_NE(m_manager->FindProfile("developer"), nullptr);
    EXPECT_EQ(m_manager->FindProfile("developer")->GetPlayedTime(0), 7777);
}

// Every step of a save failing: the save says so, the files on disk are the
// last good save and its backup, no temporary is left, and a restart loads
// the last good save.
TEST_F(SaveGameTest, AFailedStepOfASaveKeepsTheLastGoodSaveAndItsBackup)
{
    const struct
    {
        EFault fault;
        const char* name;
    } cases[] = {
        {EFault::Create, "create"},   {EFault::WriteError, "write"}, {EFault::ShortWrite, "short write"},
        {EFault::Sync, "sync"},       {EFault::Close, "close"},      {EFault::Verify, "verify"},
        {EFault::Backup, "backup"},   {EFault::Replace, "replace"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_ops.fault = EFault::None;
        ASSERT_TRUE(PlayAndSave("Older"));
        ASSERT_TRUE(PlayAndSave("Good"));
        const std::string good = Bytes("Save_01.kls");
        const std::string backup = Bytes("Save_01_bak.kls");

        m_ops.fault = c.fault;
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(PlayAndSave("Lost"));
        m_ops.fault = EFault::None;
        EXPECT_TRUE(log.Contains("could not be written")) << "the failure is logged";
        EXPECT_EQ(Bytes("Save_01.kls"), good);
        EXPECT_EQ(Bytes("Save_01_bak.kls"), backup);
        EXPECT_TRUE(Temporaries().empty());

        Restart();
        m_content->LoadGame(true);
        EXPECT_EQ(m_content->GetLoadedSavePath(), m_manager->GetProfilesPath() + "Save_01");
        EXPECT_TRUE(SceneHas("room1", "Good"));
        EXPECT_FALSE(SceneHas("room1", "Lost"));
        const std::shared_ptr<IProfile> alice = m_manager->FindProfile("alice");
        ASSERT_NE(alice, nullptr);
        EXPECT_FALSE(alice->IsCorrupted());
        m_content->UnloadGame();
    }
}

// With scenes large enough, a synchronous save syncs the entries written so
// far on the pool while the next scene is serialized; when that sync fails
// the save fails and keeps the last good save, its backup and no temporary.
TEST_F(SaveGameTest, ASyncAlongTheSerializationThatFailsKeepsTheLastGoodSave)
{
    m_content->LoadGame(false);
    for (const char* node : {"room1", "room2"})
    {
        const std::shared_ptr<IHierarchyObject> scene = Scene(node);
        ASSERT_NE(scene, nullptr) << node;
        for (int n = 0; n < 2000; ++n)
            scene->CreateChild("Filler" + std::to_string(n), "CHierarchyObject");
    }
    ASSERT_TRUE(PlayAndSave("Older"));
    m_ops.syncsAlong = 0;
    ASSERT_TRUE(PlayAndSave("Good"));
    EXPECT_GE(m_ops.syncsAlong.load(), 1) << "the first map's entry is synced while the next is serialized";
    const std::string good = Bytes("Save_01.kls");
    const std::string backup = Bytes("Save_01_bak.kls");

    m_ops.fault = EFault::SyncAlong;
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(PlayAndSave("Lost"));
        EXPECT_TRUE(log.Contains("at the sync step"));
        EXPECT_TRUE(log.Contains("could not be written"));
    }
    m_ops.fault = EFault::None;
    EXPECT_EQ(Bytes("Save_01.kls"), good);
    EXPECT_EQ(Bytes("Save_01_bak.kls"), backup);
    EXPECT_TRUE(Temporaries().empty());

    ASSERT_TRUE(PlayAndSave("Next"));
    EXPECT_EQ(Bytes("Save_01_bak.kls"), good) << "the backup is the last good save";
}

// A synchronous save opens its package before the scenes are serialized and
// writes each entry while the next is made: a map that cannot be serialized
// (too deep for the binary form), whichever comes first, still leaves the
// last good save, its backup and no temporary file; the next save is whole.
TEST_F(SaveGameTest, AMapThatDoesNotSerializeLeavesTheSaveAsItWas)
{
    for (const char* deep : {"room1", "room2"})
    {
        SCOPED_TRACE(deep);
        ASSERT_TRUE(PlayAndSave("Older"));
        ASSERT_TRUE(PlayAndSave("Good"));
        const std::string good = Bytes("Save_01.kls");
        const std::string backup = Bytes("Save_01_bak.kls");
        std::shared_ptr<IHierarchyObject> chain = Scene(deep);
        ASSERT_NE(chain, nullptr);
        const std::shared_ptr<IHierarchyObject> top = chain->CreateChild("Deep", "CHierarchyObject");
        chain = top;
        for (int level = 0; level < 120 && chain; ++level)
            chain = chain->CreateChild("Level" + std::to_string(level), "CHierarchyObject");
        ASSERT_NE(chain, nullptr);
        {
            Tarvo::Test::LogCapture log;
            EXPECT_FALSE(m_content->SaveGame(false));
            EXPECT_TRUE(log.Contains("could not be serialized"));
        }
        EXPECT_EQ(Bytes("Save_01.kls"), good);
        EXPECT_EQ(Bytes("Save_01_bak.kls"), backup);
        EXPECT_TRUE(Temporaries().empty());

        ASSERT_TRUE(Scene(deep)->RemoveChild(top));
        ASSERT_TRUE(PlayAndSave("Next"));
        EXPECT_EQ(Bytes("Save_01_bak.kls"), good);
        const std::vector<std::string> entries = {"Save_01_hud.kelmmap", "Save_01_room1.kelmbin",
                                                  "Save_01_room2.kelmbin"};
        EXPECT_EQ(Entries("Save_01"), entries);
        EXPECT_TRUE(Temporaries().empty());
    }
    Restart();
    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "Next"));
    EXPECT_FALSE(SceneHas("room1", "Deep"));
}

TEST_F(SaveGameTest, WithBackupsOffASaveLeavesOnlyTheNewSave)
{
    ASSERT_TRUE(PlayAndSave("First"));
    ASSERT_TRUE(PlayAndSave("Second"));
    ASSERT_TRUE(Exists("Save_01_bak.kls"));
    Stop();
    Start();
    // The game's settings file switches the backups off; the manager reads it
    // when it is made.
    const fs::path gameJson = m_dir.Path() / "game.json";
    WriteFile(gameJson, "{\"disable_profile_backups\": \"true\"}\n");
    const auto json = std::dynamic_pointer_cast<CJSONManager>(CKelm::GetCurrent()->GetJSONManager());
    ASSERT_NE(json, nullptr);
    json->LoadFile(gameJson.string());
    const std::string company = m_manager->GetCompanyFolder();
    const std::string game = m_manager->GetGameFolder();
    m_manager->SetFileOps(nullptr);
    CProfileManager::ReleaseInstance();
    CProfileManager::CreateInstance();
    m_manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
    ASSERT_NE(m_manager, nullptr);
    ASSERT_FALSE(m_manager->AreProfileBackupsEnabled());
    m_manager->SetCompanyFolder(company);
    m_manager->SetGameFolder(game);
    m_manager->SetProject(m_project);
    ASSERT_TRUE(m_manager->LoadProfiles());
    m_manager->SetCurrentProfile(m_manager->FindProfile("alice"));
    ASSERT_NE(m_manager->GetCurrentProfile(), nullptr);
    ASSERT_TRUE(PlayAndSave("Third"));
    EXPECT_FALSE(Exists("Save_01_bak.kls"));
    EXPECT_EQ(Entries("Save_01").size(), 3u);
}

TEST_F(SaveGameTest, AFinishedOrSaveDisabledContentWritesNothingButStoresThePlayedTime)
{
    for (const bool finished : {true, false})
    {
        SCOPED_TRACE(finished ? "finished" : "save disabled");
        fs::remove(Folder() / "Save_01.kls");
        m_content->LoadGame(false);
        if (finished)
            m_content->GameFinished();
        else
            ASSERT_TRUE(m_content->FindProperty("Save Disabled", "")->SetValue(true));
        m_content->SetPlayedTime(777);
        EXPECT_TRUE(m_content->SaveGame(false));
        EXPECT_FALSE(Exists("Save_01.kls"));
        EXPECT_EQ(m_manager->GetCurrentProfile()->GetPlayedTime(0), 777);
        m_content->UnloadGame();
        if (!finished)
        {
            ASSERT_TRUE(m_content->FindProperty("Save Disabled", "")->SetValue(false));
        }
    }
}

// A new game marks the content started in the player's profile and its
// listeners hear of it; going on from the save is no new start; leaving a
// finished game clears the mark and its listeners hear of the finish, so the
// next new game starts again.
TEST_F(SaveGameTest, ThePlayersProfileHearsANewGameStartAndAFinishedGameEnd)
{
    const auto monitor = std::make_shared<Tarvo::Test::RecordingMonitor>();
    m_manager->AddProfileMonitor(monitor);
    const std::shared_ptr<IProfile> alice = m_manager->GetCurrentProfile();
    ASSERT_NE(alice, nullptr);
    ASSERT_FALSE(alice->IsGameStarted(0));
    Tarvo::Test::LogCapture log;

    m_content->LoadGame(false);
    EXPECT_TRUE(alice->IsGameStarted(0));
    EXPECT_EQ(monitor->events, std::vector<std::string>{"started alice 0"});
    ASSERT_TRUE(m_content->SaveGame(false));
    m_content->UnloadGame();
    EXPECT_TRUE(alice->IsGameStarted(0)) << "a game left unfinished stays started";

    m_content->LoadGame(true);
    ASSERT_FALSE(m_content->GetLoadedSavePath().empty());
    EXPECT_EQ(monitor->events.size(), 1u) << "going on from the save is no new start";
    m_content->GameFinished();
    m_content->UnloadGame();
    EXPECT_FALSE(alice->IsGameStarted(0));
    EXPECT_EQ(monitor->events, (std::vector<std::string>{"started alice 0", "finished alice 0"}));

    fs::remove(Folder() / "Save_01.kls");
    m_content->LoadGame(false);
    EXPECT_EQ(monitor->events,
              (std::vector<std::string>{"started alice 0", "finished alice 0", "started alice 0"}));
    EXPECT_EQ(log.Count("Game is already"), 0u);
    m_manager->RemoveProfileMonitor(monitor);
}

TEST_F(SaveGameTest, ASaveWithoutAPlayerMakesTheDeveloperPlayer)
{
    Stop();
    fs::remove_all(m_dir.Path() / "home");
    Start(false);
    ASSERT_EQ(m_manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(m_project->GetSaveFileName(0, false).rfind("Save_", 0), 0u);
    ASSERT_NE(m_manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(m_manager->GetCurrentProfile()->GetName(), "developer");
    EXPECT_EQ(m_project->GetSaveFileName(1, true),
              m_manager->GetCurrentProfile()->GetBackupSaveFileName(1));
}

// The profile on disk carries the time of the save it goes with.
TEST_F(SaveGameTest, TheProjectsSaveStoresThePlayedTimeBeforeTheProfilesAreWritten)
{
    ASSERT_TRUE(EnterThroughTheGame("room1"));
    ASSERT_EQ(m_project->GetCurrentGameContent(), m_content);
    m_content->SetPlayedTime(98765);
    ASSERT_TRUE(m_project->SaveGame(false, false));
    EXPECT_FALSE(m_project->IsAutoSaveRequested());
    EXPECT_TRUE(Exists("Save_01.kls"));

    // Another manager reads what is on disk.
    auto reader = std::make_shared<CProfileManager>(SProfileManagerSettings());
    reader->SetCompanyFolder(m_manager->GetCompanyFolder());
    reader->SetGameFolder(m_manager->GetGameFolder());
    reader->SetProject(m_project);
    ASSERT_TRUE(reader->LoadProfiles());
    const std::shared_ptr<IProfile> alice = reader->FindProfile("alice");
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetPlayedTime(0), 98765);
}

// Closing inside a content saves it; the next close makes that save the backup.
TEST_F(SaveGameTest, ClosingInsideAContentSavesItAndThePreviousSaveBecomesTheBackup)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        ASSERT_TRUE(EnterThroughTheGame("room1"));
        ASSERT_TRUE(Scene("room1")->CreateChild("Run" + std::to_string(run), "CHierarchyObject"));
        const std::string before = Exists("Save_01.kls") ? Bytes("Save_01.kls") : std::string();
        m_project->Close(0);
        EXPECT_EQ(Entries("Save_01"), (std::vector<std::string>{"Save_01_room1.kelmbin", "Save_01_room2.kelmbin"}));
        if (run == 1)
        {
            EXPECT_EQ(Bytes("Save_01_bak.kls"), before);
        }
        Restart();
    }
    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "Run1"));
    EXPECT_TRUE(SceneHas("room1", "Run0")) << "the second run went on from the first run's save";
}

// A loading screen bound to the load of a saved game: the project's per-frame
// trigger runs the load, the bar follows the content's progress, and the job
// completes once however often the screen is entered or the trigger fires.
TEST_F(SaveGameTest, ALoadingScreenBoundToALoadShowsItsProgressAndCompletesOnce)
{
    ASSERT_TRUE(PlayAndSave("Saved"));
    m_content->UnloadGame();
    const auto screen = std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(
        m_project->CreateChild("Loading", "CProject_CutSceneWorkingThread"));
    ASSERT_NE(screen, nullptr);
    const auto bar = std::dynamic_pointer_cast<CBaseProgressBar>(screen->CreateChild("Bar", "CBaseProgressBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(screen->FindProperty("Content", "")->SetFromString(
        reference_ptr<CProject_GameContent>(m_content->GetGUID()).GetGuidText()));
    ASSERT_TRUE(screen->FindProperty("Progress bar", "")->SetFromString(
        reference_ptr<CBaseProgressBar>(bar->GetGUID()).GetGuidText()));

    Tarvo::Test::LogCapture log;
    screen->OnEnter(nullptr); // a loading job takes the content it names
    screen->OnEnter(nullptr); // entered again: no second connection
    screen->Update(0.0f);
    EXPECT_EQ(bar->GetValue(), 0.0f) << "nothing is loaded before the first frame";
    EXPECT_FALSE(m_content->IsLoaded());
    // The first frame starts the job; its task reads while frames go on,
    // and the frame after it has ended builds the maps.
    m_project->FireTrigger("UpdateWorkingThread");
    screen->Update(0.0f);
    m_content->WaitForAsyncTask();
    for (int frame = 0; frame < 3; ++frame)
    {
        m_project->FireTrigger("UpdateWorkingThread");
        screen->Update(0.0f);
    }
    EXPECT_TRUE(m_content->IsLoaded());
    EXPECT_EQ(bar->GetValue(), 1.0f);
    EXPECT_TRUE(SceneHas("room1", "Saved")) << "the load reads the player's save";
    EXPECT_EQ(log.Count("Loading screen Loading: the job is over"), 1u);
    EXPECT_EQ(log.Count("Loading map: Save_01_room1.kelmmap"), 1u) << "the load ran once";
}

// Without a content to bind, the screen says so and completes at once.
TEST_F(SaveGameTest, ALoadingScreenWithoutAContentCompletesAtOnce)
{
    const auto screen = std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(
        m_project->CreateChild("Loading", "CProject_CutSceneWorkingThread"));
    ASSERT_NE(screen, nullptr);
    Tarvo::Test::LogCapture log;
    screen->OnEnter(m_content); // a loading job ignores the content passed in
    EXPECT_TRUE(log.Contains("Game content not found"));
    EXPECT_EQ(log.Count("Loading screen Loading: the job is over"), 1u);
    m_project->FireTrigger("UpdateWorkingThread");
    EXPECT_FALSE(m_content->IsLoaded());
}

namespace
{
uint32_t g_now = 0;
uint32_t TestClock()
{
    return g_now;
}
} // namespace

// Played time counts only while its content is current, its timer runs and
// the in-game menu is closed; a stopped interval is never counted afterwards,
// and the sum stops at the largest value instead of wrapping.
TEST_F(SaveGameTest, PlayedTimeCountsOnlyWhileTheContentIsPlayed)
{
    CProject_GameContent::SetClock(&TestClock);
    // The fixture's plain dialog "Options" serves as the in-game menu.
    const std::shared_ptr<IProperty> menuClass = m_project->FindProperty("In Game Menu Class Name", "");
    ASSERT_NE(menuClass, nullptr);
    menuClass->SetValue(std::string("CDialog"));
    ASSERT_TRUE(m_project->SetStartUpHierarchy("room1"));
    ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    const std::shared_ptr<CProject_GameContent> bonus = Content("Bonus");
    ASSERT_NE(bonus, nullptr);
    const struct
    {
        const char* name;
        uint32_t start;
        bool paused;
        bool menu;
        bool otherContent; // the frame runs on a content that is not current
        uint32_t expected;
    } cases[] = {
        {"played", 0, false, false, false, 250},
        {"timer paused", 0, true, false, false, 0},
        {"in-game menu open", 0, false, true, false, 0},
        {"another content is current", 0, false, false, true, 0},
        {"near the largest value", 4294967200u, false, false, false, 4294967295u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CProject_GameContent> content = c.otherContent ? bonus : m_content;
        g_now = 1000;
        content->SetTimerActive(true);
        content->SetPlayedTime(c.start);
        content->SetTimerActive(!c.paused);
        if (c.menu)
            m_project->ShowInGameMenuDialog(true);
        ASSERT_EQ(m_project->IsInGameMenuActive(), c.menu);
        g_now = 1250;
        content->Update(0.0f);
        EXPECT_EQ(content->GetPlayedTime(), c.expected);
        // Back to play: the stopped interval is not counted later.
        m_project->HideInGameMenuDialog();
        ASSERT_FALSE(m_project->IsInGameMenuActive());
        content->SetTimerActive(true);
        const uint32_t before = content->GetPlayedTime();
        g_now = 1300;
        content->Update(0.0f);
        if (!c.otherContent)
        {
            EXPECT_EQ(content->GetPlayedTime() - before, c.start > 4000000000u ? 0u : 50u);
        }
    }
    CProject_GameContent::SetClock(nullptr);
}

// Going to the background inside a content saves the game and the profiles;
// a failing write makes the project's save say so and keeps the last save.
TEST_F(SaveGameTest, GoingToTheBackgroundSavesTheGameAndAFailedWriteIsReported)
{
    ASSERT_TRUE(EnterThroughTheGame("room1"));
    {
        Tarvo::Test::LogCapture log;
        m_project->EnterBackground(false);
        EXPECT_TRUE(log.Contains("Save game progress."));
    }
    EXPECT_EQ(Entries("Save_01"), (std::vector<std::string>{"Save_01_room1.kelmbin", "Save_01_room2.kelmbin"}));
    const std::string saved = Bytes("Save_01.kls");

    ASSERT_TRUE(Scene("room1")->CreateChild("Lost", "CHierarchyObject"));
    m_ops.fault = EFault::ShortWrite;
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(m_project->SaveGame(true, false));
        EXPECT_TRUE(log.Contains("The game was not saved completely"));
    }
    m_ops.fault = EFault::None;
    EXPECT_EQ(Bytes("Save_01.kls"), saved);
    EXPECT_TRUE(Temporaries().empty());
}
// In the background the game gives its cached textures back: a texture
// released before loads again from its file when it is shown.
TEST_F(SaveGameTest, GoingToTheBackgroundEmptiesTheTextureCache)
{
    ASSERT_TRUE(EnterThroughTheGame("room1"));
    fs::copy_file(std::string(TARVO_TEST_FIXTURES) + "/gfx/wide_right.png", fs::path(m_root) / "cached.png");
    CKelm::GetCurrent()->GetFileSystem()->RefreshFileMap(nullptr);
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<IRenderer> device = renderer->GetDeviceRenderer();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->GetTexture("cached.png"), nullptr); // released at once: cached
    ASSERT_EQ(device->GetStats().cacheCount, 1u);
    const uint32_t limit = device->GetCacheLimit();
    m_project->EnterBackground(false);
    EXPECT_EQ(device->GetStats().cacheCount, 0u);
    EXPECT_EQ(device->GetCacheLimit(), limit) << "the budget stays";
}

namespace
{
// The core's I/O manager, with each wait for its job noted: how many, and
// whether the content had loaded its maps by then.
class WaitNotingIOManager : public IIOManager
{
public:
    WaitNotingIOManager(std::shared_ptr<IIOManager> inner, std::shared_ptr<CProject_GameContent> content)
        : m_inner(std::move(inner)), m_content(std::move(content))
    {
    }
    bool StartLoad3(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_inner->StartLoad3(target, node, object);
    }
    bool StartLoad2(const std::shared_ptr<IHierarchy>& target, const std::string& fileName,
                    const std::shared_ptr<IHierarchyObject>& object) override
    {
        return m_inner->StartLoad2(target, fileName, object);
    }
    bool StartLoad1(const std::shared_ptr<IHierarchy>& target, const std::shared_ptr<IXMLNode>& node,
                    bool clear) override
    {
        return m_inner->StartLoad1(target, node, clear);
    }
    bool StartLoad0(const std::shared_ptr<IHierarchy>& target, const std::string& fileName, bool flag) override
    {
        return m_inner->StartLoad0(target, fileName, flag);
    }
    bool StartLoad4(const std::shared_ptr<IHierarchy>& target) override { return m_inner->StartLoad4(target); }
    bool StartSave(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& stream) override
    {
        return m_inner->StartSave(hierarchy, stream);
    }
    bool IsBusy() override { return m_inner->IsBusy(); }
    void WaitForJob() override
    {
        ++waits;
        loadedAtWait = m_content->IsLoaded();
        m_inner->WaitForJob();
    }
    void AddListener(const std::shared_ptr<IIOManagerListener>& listener) override { m_inner->AddListener(listener); }
    void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) override
    {
        m_inner->RemoveListener(listener);
    }
    void ClearListeners() override { m_inner->ClearListeners(); }
    std::shared_ptr<IAsyncTask> CreateAsyncTask() override { return m_inner->CreateAsyncTask(); }

    int waits = 0;
    bool loadedAtWait = false;

private:
    std::shared_ptr<IIOManager> m_inner;
    std::shared_ptr<CProject_GameContent> m_content;
};
} // namespace

// A load, at once or in the background, first waits for the I/O manager's
// job (a save still being written), before it reads a map.
TEST_F(SaveGameTest, ALoadWaitsForTheIOManagersJobBeforeItReads)
{
    for (const bool background : {false, true})
    {
        SCOPED_TRACE(background ? "background load" : "load at once");
        SKelmServiceSlots& slots = CKelm::GetServiceSlots();
        const std::shared_ptr<IIOManager> real = slots.ioManager;
        ASSERT_NE(real, nullptr);
        const auto noting = std::make_shared<WaitNotingIOManager>(real, m_content);
        slots.ioManager = noting;
        if (background)
        {
            m_content->PollAsyncLoading();
            m_content->LoadGame(false); // waits for the background read and builds the maps
        }
        else
            m_content->LoadGame(false);
        slots.ioManager = real;
        EXPECT_TRUE(m_content->IsLoaded());
        EXPECT_EQ(noting->waits, 1);
        EXPECT_FALSE(noting->loadedAtWait) << "the wait comes before the maps are read";
        m_content->UnloadGame();
    }
}

// ---- Hostile files through the game's own load and save

// The memory the process has taken at its peak since the last Reset: the
// peak resident set (the kernel's own count, whoever allocates) over what
// was resident at the reset.
class PeakMemory
{
public:
    PeakMemory() { Reset(); }
    void Reset()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = Read("VmRSS:");
    }
    uint64_t Growth() const
    {
        const uint64_t peak = Read("VmHWM:");
        return peak > m_base ? peak - m_base : 0;
    }

private:
    static uint64_t Read(const char* field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field, 0) == 0)
                return uint64_t(std::strtoull(line.c_str() + std::strlen(field), nullptr, 10)) << 10;
        return 0;
    }
    uint64_t m_base = 0;
};

// A saved room1 with count objects directly under its scene (no GUIDs: the
// loader gives each one).
std::string WideSavedMap(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Room1\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:9:0:0:0:0:0:0:0:1:0\">\n"
                      "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:2:0\">\n";
    xml.reserve(xml.size() + size_t(count) * 56 + 64);
    for (int i = 0; i < count; ++i)
        xml += "<OBJECT NAME=\"Wide" + std::to_string(i) + "\" CLASSNAME=\"CHierarchyObject\"/>\n";
    return xml + "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
}

// Each hostile save is refused or bounded with one line naming the file;
// the game goes on with the maps' own files and the HUD of the game's data;
// the load changes no player file and takes at most three times the save's
// size plus 64 MiB; the next save of the same player is whole.
TEST_F(SaveGameTest, HostileSavesAreRefusedWithOneLineAndTheNextSaveSucceeds)
{
    const std::string standInRoom = SavedMap("Room1", "StandIn", true);
    const std::string standInHud =
        "<?xml version=\"1.0\"?>\n<HIERARCHY>\n  <OBJECT NAME=\"HUD\" CLASSNAME=\"CHierarchyRoot\" "
        "GUID=\"4300:9:0:0:0:0:0:0:0:7:0\">\n    <OBJECT NAME=\"StandInHUD\" CLASSNAME=\"CHierarchyObject\" "
        "GUID=\"4300:9:0:0:0:0:0:0:0:8:0\"/>\n  </OBJECT>\n</HIERARCHY>\n";
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* line; // the one line about the saved room1
    } cases[] = {
        // Plain entries named as the game's files beside a damaged saved map:
        // they stand in for nothing, not even while the map loads its own file.
        {"stand-in entries",
         {{"room1.kelmmap", standInRoom}, {"hud.kelmmap", standInHud}, {"Save_01_room1.kelmmap", "<HIERARCHY><OB"}},
         "Save_01.kls: Save_01_room1.kelmmap, the XML does not parse"},
        // More children of one object than the save's writer can write back.
        {"300,000 objects under one parent",
         {{"Save_01_room1.kelmmap", WideSavedMap(300000)}},
         "The saved map Save_01_room1.kelmmap in "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pack("Save_01", c.entries);
        fs::remove(Folder() / "Save_01_bak.kls");
        const std::string save = Bytes("Save_01.kls");
        Restart();

        Tarvo::Test::LogCapture log;
        PeakMemory memory;
        m_content->LoadGame(true);
        const uint64_t growth = memory.Growth();
        EXPECT_LE(growth, 3 * uint64_t(save.size()) + (uint64_t(64) << 20)) << save.size() << " bytes";
        // The lines naming the saved map, besides its loading and the XML
        // reader's own detail of where the text breaks off.
        std::string named;
        size_t problems = 0;
        for (const std::string& line : log.Lines())
            if (line.find("Save_01_room1.kelmmap") != std::string::npos)
            {
                named += line + "\n";
                if (line.find("Loading map: ") == std::string::npos && line.find("XML file around") == std::string::npos)
                    ++problems;
            }
        EXPECT_EQ(problems, 1u) << named;
        EXPECT_EQ(log.Count(c.line), 1u);
        EXPECT_EQ(log.Count("Wide"), 0u) << "no object of the refused map is named";

        // The game goes on with the game's files.
        EXPECT_TRUE(SceneHas("room1", "Thing"));
        EXPECT_FALSE(SceneHas("room1", "StandIn"));
        EXPECT_FALSE(SceneHas("room1", "Wide0"));
        const std::shared_ptr<IHierarchy> hud = m_content->GetHUDHierarchy();
        ASSERT_NE(hud, nullptr) << "the game's HUD loads";
        EXPECT_NE(hud->FindObjectByPath("HUDScene"), nullptr);
        EXPECT_EQ(hud->FindObjectByPath("StandInHUD"), nullptr);
        const std::shared_ptr<IFileSystem> files = CKelm::GetCurrent()->GetFileSystem();
        const std::shared_ptr<IStreamReader> gameRoom = files->ReadStream("room1.kelmmap");
        ASSERT_NE(gameRoom, nullptr);
        std::string text(gameRoom->GetSize(), '\0');
        gameRoom->Read(text.data(), uint32_t(text.size()));
        EXPECT_EQ(text, ReadFile(fs::path(m_root) / "room1.kelmmap")) << "the file system serves the game's file";

        // No player file changed; the next save is whole.
        EXPECT_EQ(Bytes("Save_01.kls"), save);
        EXPECT_FALSE(Exists("Save_01.kls.corrupt"));
        ASSERT_TRUE(PlayAndSave("After"));
        EXPECT_EQ(Entries("Save_01"), (std::vector<std::string>{"Save_01_hud.kelmmap", "Save_01_room1.kelmbin",
                                                                "Save_01_room2.kelmbin"}));
        Restart();
        m_content->LoadGame(true);
        EXPECT_TRUE(SceneHas("room1", "After"));
        m_content->UnloadGame();
    }
}

// Content maps with problems in many objects: one line per problem, naming
// the file, the first objects and how many there were; the game goes on with
// what loaded.
TEST_F(SaveGameTest, ContentProblemsAreOneLineEachNamingTheFileAndTheirCount)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Room2\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:8:0:0:0:0:0:0:0:11:0\">\n"
                      "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:8:0:0:0:0:0:0:0:12:0\">\n"
                      "      <OBJECT NAME=\"Ghost\" CLASSNAME=\"CNoSuchThing\" GUID=\"4300:8:0:0:0:0:0:0:0:13:0\"/>\n"
                      "      <OBJECT NAME=\"Spook\" CLASSNAME=\"CNoSuchThing\" GUID=\"4300:8:0:0:0:0:0:0:0:14:0\"/>\n";
    for (int i = 0; i < 1000; ++i)
        xml += "      <OBJECT NAME=\"Same" + std::to_string(i) +
               "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4300:8:0:0:0:0:0:0:0:15:0\"/>\n";
    xml += "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
    WriteFile(fs::path(m_root) / "room2.kelmmap", xml);
    Restart();

    Tarvo::Test::LogCapture log;
    m_content->LoadGame(false);
    EXPECT_EQ(log.Count("Failed to find class"), 1u);
    EXPECT_EQ(log.Count("Failed to find class: CNoSuchThing; 2 objects in room2.kelmmap are left out (Ghost, Spook)"),
              1u);
    EXPECT_EQ(log.Count("GUID"), 1u);
    EXPECT_EQ(log.Count("999 objects in room2.kelmmap have a repeated GUID; each gets a new one "
                        "(Same1, Same2, Same3, ...)"),
              1u);
    const std::shared_ptr<IHierarchyObject> scene = Scene("room2");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetChildCount(), 1000);
    EXPECT_EQ(scene->FindChildByName("Ghost"), nullptr);
    EXPECT_NE(scene->FindChildByName("Same999"), nullptr);
    EXPECT_TRUE(SceneHas("room1", "Thing"));
}

} // namespace SaveGameTests

namespace SaveGameTests
{
namespace
{
// A saved room1 whose root holds its scene (with a marker) and more objects
// beside it, children in all, without the HUD.
std::string WideRootSavedMap(int children)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Room1\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:9:0:0:0:0:0:0:0:1:0\">\n"
                      "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:9:0:0:0:0:0:0:0:2:0\">\n"
                      "      <OBJECT NAME=\"WideRoot\" CLASSNAME=\"CHierarchyObject\" GUID=\"4300:9:0:0:0:0:0:0:0:3:0\"/>\n"
                      "    </OBJECT>\n";
    xml.reserve(xml.size() + size_t(children) * 56 + 64);
    for (int i = 1; i < children; ++i)
        xml += "<OBJECT NAME=\"R" + std::to_string(i) + "\" CLASSNAME=\"CHierarchyObject\"/>\n";
    return xml + "  </OBJECT>\n</HIERARCHY>\n";
}
} // namespace

// The HUD moves under the root of the location it is shown in. A saved root
// that the next save can write back with the HUD loads; one that it cannot
// is refused at the load with one line (the map loads from its own file), so
// that every later save of the player is still written. A live root that
// grows past what a save holds leaves the last save as it was, with an error.
TEST_F(SaveGameTest, ASavedRootLoadsOnlyWhenTheNextSaveCanWriteItWithTheHUD)
{
    const struct
    {
        int withHud; // the root's children once the HUD has moved in
        bool loads;
    } cases[] = {{65534, true}, {65535, true}, {65536, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.withHud);
        // Packed after the restart: the close of the last case saves its game.
        Restart();
        Pack("Save_01", {{"Save_01_room1.kelmmap", WideRootSavedMap(c.withHud - 1)}});
        fs::remove(Folder() / "Save_01_bak.kls");
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(EnterThroughTheGame("room1"));
        const std::shared_ptr<IHierarchy> room = m_content->GetLoadedHierarchy(Node("room1"));
        ASSERT_TRUE(room && room->HasRoot());
        ASSERT_NE(room->GetRoot()->FindChildByName("HUDScene"), nullptr) << "the HUD has moved in";
        EXPECT_EQ(SceneHas("room1", "WideRoot"), c.loads);
        EXPECT_EQ(SceneHas("room1", "Thing"), !c.loads);
        EXPECT_EQ(log.Count("The saved map Save_01_room1.kelmmap in "), c.loads ? 0u : 1u);
        if (c.loads)
        {
            EXPECT_EQ(room->GetRoot()->GetChildCount(), c.withHud);
        }

        const std::string before = Bytes("Save_01.kls");
        EXPECT_TRUE(m_content->SaveGame(false)) << "the save after the load is written";
        EXPECT_FALSE(log.Contains("more than 65535 children"));
        EXPECT_TRUE(Bytes("Save_01.kls") != before) << "a new save";
        if (c.withHud == 65535)
        {
            // One object more than a save holds: the save is refused and the
            // last one kept.
            const std::string good = Bytes("Save_01.kls");
            ASSERT_NE(room->GetRoot()->CreateChild("OneTooMany", "CHierarchyObject"), nullptr);
            EXPECT_FALSE(m_content->SaveGame(false));
            EXPECT_TRUE(log.Contains("has more than 65535 children"));
            EXPECT_TRUE(log.Contains("could not be serialized; the save is left as it was"));
            EXPECT_TRUE(Bytes("Save_01.kls") == good) << "the last save is kept";
            EXPECT_TRUE(Temporaries().empty());
        }
    }
}
} // namespace SaveGameTests

namespace SaveGameTests
{
// A save package with an entry no game writes (a foreign tool's note) and
// one whose name holds a folder separator: each is ignored with one line
// naming it, the player's saved map loads, nothing is set aside and the next
// save is whole.
TEST_F(SaveGameTest, OddAndUnknownEntriesOfASaveAreIgnoredAndTheSavedMapsLoad)
{
    const std::string stand = "Save_01_xXevil";
    const std::string odd = "Save_01_x/evil";
    Pack("Save_01", {{"Save_01_room1.kelmmap", SavedMap("Room1", "Saved", false)},
                     {stand, "foreign"},
                     {"notes.txt", "a note"}});
    // The stand-in's name becomes the odd one in the stored bytes, and the
    // trailer's digest is made again over them.
    const fs::path file = Folder() / "Save_01.kls";
    std::string bytes = ReadFile(file);
    const SPackageFormat format = GetCurrentPackageFormat();
    std::string from = stand, to = odd;
    ScramblePackageData(reinterpret_cast<uint8_t*>(from.data()), from.size(), format);
    ScramblePackageData(reinterpret_cast<uint8_t*>(to.data()), to.size(), format);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    if (!format.mobile)
    {
        const size_t body = bytes.size() - kPackageTrailerSize;
        auto* data = reinterpret_cast<uint8_t*>(bytes.data());
        SPackageDigest digest(format.keys);
        digest.Init(uint32_t(data[body + 4]) | uint32_t(data[body + 5]) << 8 | uint32_t(data[body + 6]) << 16 |
                    uint32_t(data[body + 7]) << 24);
        digest.Update(data, body);
        for (int i = 0; i < 4; ++i)
            data[body + size_t(i)] = uint8_t(digest.GetValue() >> (8 * i));
    }
    WriteFile(file, bytes);
    fs::remove(Folder() / "Save_01_bak.kls");
    Restart();

    Tarvo::Test::LogCapture log;
    m_content->LoadGame(true);
    EXPECT_TRUE(SceneHas("room1", "Saved")) << "the player's saved map loads";
    EXPECT_FALSE(SceneHas("room1", "Thing"));
    EXPECT_EQ(m_content->GetLoadedSavePath(), m_manager->GetProfilesPath() + "Save_01");
    EXPECT_EQ(log.Count(odd), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("notes.txt"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("is refused"), 0u);
    EXPECT_FALSE(Exists("Save_01.kls.corrupt"));
    EXPECT_TRUE(ReadFile(file) == bytes) << "the load changes no player file";
    EXPECT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Entries("Save_01"), (std::vector<std::string>{"Save_01_hud.kelmmap", "Save_01_room1.kelmbin",
                                                            "Save_01_room2.kelmbin"}));
    m_content->UnloadGame();
}

// A save and its backup both damaged (torn, or a whole save cut short): the
// start that reads the player keeps both aside as they are, before any road
// can write over either: a new game and its saves, a start at a chosen scene
// and its save, a load that finds no save and the save after it, or quitting
// at once. The next start finds them aside still, unchanged.
TEST_F(SaveGameTest, ADamagedSaveAndItsBackupAreKeptAsideWhateverThePlayerDoesNext)
{
    ASSERT_TRUE(PlayAndSave("Good"));
    const std::string good = Bytes("Save_01.kls");
    const fs::path folder = Folder();
    const struct
    {
        const char* name;
        std::string main;
        std::string backup;
    } damages[] = {
        {"torn", "kls, torn", "kls, torn as well"},
        {"cut short", good.substr(0, good.size() / 2), good.substr(0, good.size() - 7)},
    };
    enum class ERoad
    {
        NewGame,
        ForcedStart,
        Continue,
        Quit,
    };
    const struct
    {
        const char* name;
        ERoad road;
    } roads[] = {{"new game", ERoad::NewGame},
                 {"start at a chosen scene", ERoad::ForcedStart},
                 {"continue", ERoad::Continue},
                 {"quit at once", ERoad::Quit}};
    for (const auto& damage : damages)
    {
        for (const auto& road : roads)
        {
            SCOPED_TRACE(std::string(damage.name) + ", " + road.name);
            Stop();
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind("Save_01", 0) == 0)
                    fs::remove(entry.path());
            WriteFile(folder / "Save_01.kls", damage.main);
            WriteFile(folder / "Save_01_bak.kls", damage.backup);
            Start();
            EXPECT_EQ(Bytes("Save_01.kls.corrupt"), damage.main) << "the start keeps the damaged main aside";
            EXPECT_EQ(Bytes("Save_01_bak.kls.corrupt"), damage.backup) << "the start keeps the damaged backup aside";
            switch (road.road)
            {
            case ERoad::NewGame:
                EXPECT_TRUE(PlayAndSave("New"));
                EXPECT_TRUE(PlayAndSave("Newer"));
                break;
            case ERoad::ForcedStart:
                m_content->LoadFreshKeepingSave();
                EXPECT_TRUE(PlayAndSave("Forced"));
                break;
            case ERoad::Continue:
                m_content->LoadGame(true);
                EXPECT_TRUE(PlayAndSave("Continued"));
                break;
            case ERoad::Quit:
                break;
            }
            Restart();
            EXPECT_EQ(Bytes("Save_01.kls.corrupt"), damage.main);
            EXPECT_EQ(Bytes("Save_01_bak.kls.corrupt"), damage.backup);
            for (const auto& entry : fs::directory_iterator(folder))
            {
                const std::string name = entry.path().filename().string();
                if (name.find(".corrupt") != std::string::npos)
                    continue;
                const std::string bytes = ReadFile(entry.path());
                EXPECT_TRUE(bytes != damage.main && bytes != damage.backup) << name << " holds a damaged file";
            }
            EXPECT_FALSE(Exists("Save_01.kls.corrupt-1") || Exists("Save_01_bak.kls.corrupt-1"));
        }
    }
}
// One save file damaged (cut short, or a byte flipped) and its twin whole: the
// start that reads the player keeps the damaged one aside as it is, and no
// road the player takes next writes it over or lets it take the good twin's
// place: a damaged main save is never rotated over the good backup by a new
// game's first save. Continue goes on from the whole twin.
TEST_F(SaveGameTest, ADamagedSaveFileIsKeptAsideAndNeverTakesItsGoodTwinsPlace)
{
    ASSERT_TRUE(PlayAndSave("Older"));
    ASSERT_TRUE(PlayAndSave("Good"));
    const std::string good[2] = {Bytes("Save_01.kls"), Bytes("Save_01_bak.kls")};
    const char* const names[2] = {"Save_01.kls", "Save_01_bak.kls"};
    const fs::path folder = Folder();
    const auto flipped = [](std::string bytes, size_t at)
    {
        bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    const struct
    {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    } damages[] = {
        {"cut in half", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"one byte short", [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 1); }},
        {"a middle byte flipped", [&](const std::string& bytes) { return flipped(bytes, bytes.size() / 2); }},
        // The trailer's check value (its last four bytes are a seed whose
        // unused high bits no check can see).
        {"a byte of the check flipped", [&](const std::string& bytes) { return flipped(bytes, bytes.size() - 8); }},
    };
    enum class ERoad
    {
        NewGame,
        Continue,
        ForcedStart,
        DeleteAnotherPlayer,
        Quit,
    };
    const struct
    {
        const char* name;
        ERoad road;
    } roads[] = {{"new game", ERoad::NewGame},
                 {"continue", ERoad::Continue},
                 {"start at a chosen scene", ERoad::ForcedStart},
                 {"another player deleted", ERoad::DeleteAnotherPlayer},
                 {"quit at once", ERoad::Quit}};
    for (int damagedFile = 0; damagedFile < 2; ++damagedFile)
        for (const auto& damage : damages)
            for (const auto& road : roads)
            {
                SCOPED_TRACE(std::string(names[damagedFile]) + " " + damage.name + ", " + road.name);
                const int twin = 1 - damagedFile;
                const std::string damaged = damage.damage(good[damagedFile]);
                Stop();
                for (const auto& entry : fs::directory_iterator(folder))
                    if (entry.path().filename().string().rfind("Save_", 0) == 0)
                        fs::remove(entry.path());
                WriteFile(folder / names[damagedFile], damaged);
                WriteFile(folder / names[twin], good[twin]);
                Start();
                const std::string aside = std::string(names[damagedFile]) + ".corrupt";
                EXPECT_TRUE(Bytes(aside) == damaged) << "the start keeps the damaged file aside";
                EXPECT_TRUE(Bytes(names[twin]) == good[twin]);
                switch (road.road)
                {
                case ERoad::NewGame:
                    EXPECT_TRUE(PlayAndSave("New"));
                    break;
                case ERoad::Continue:
                    m_content->LoadGame(true);
                    // The main save holds both marks, the backup the older.
                    EXPECT_TRUE(SceneHas("room1", "Older"));
                    EXPECT_EQ(SceneHas("room1", "Good"), twin == 0) << "the game goes on from the whole file";
                    EXPECT_TRUE(PlayAndSave("Continued"));
                    break;
                case ERoad::ForcedStart:
                    m_content->LoadFreshKeepingSave();
                    EXPECT_TRUE(PlayAndSave("Forced"));
                    break;
                case ERoad::DeleteAnotherPlayer:
                {
                    const std::shared_ptr<IProfile> bob = m_manager->CreateNewProfile("bob");
                    ASSERT_NE(bob, nullptr);
                    EXPECT_NE(std::dynamic_pointer_cast<CProfile>(bob)->GetSaveDataIndex(), 1);
                    EXPECT_TRUE(m_manager->DeleteProfile(bob));
                    break;
                }
                case ERoad::Quit:
                    break;
                }
                Restart();
                EXPECT_TRUE(Bytes(aside) == damaged);
                EXPECT_FALSE(Exists(aside + "-1")) << "the file was found damaged a second time";
                EXPECT_TRUE(Bytes("Save_01.kls") == good[twin] || Bytes("Save_01_bak.kls") == good[twin])
                    << "the whole file was written over";
                if (road.road == ERoad::NewGame && damagedFile == 0)
                {
                    EXPECT_TRUE(Bytes("Save_01_bak.kls") == good[1]) << "the new game's save rotated over the backup";
                }
                for (const auto& entry : fs::directory_iterator(folder))
                {
                    const std::string name = entry.path().filename().string();
                    if (name.find(".corrupt") == std::string::npos)
                    {
                        EXPECT_FALSE(ReadFile(entry.path()) == damaged) << name << " holds the damaged file";
                    }
                }
            }
}
// A player's profile file or the global file cut short or with a byte
// flipped, then the roads a start can take: quitting at once, a new game or a
// Continue by the player who is current (alice when her file still reads
// whole, else a new player), another player made and deleted. A file that
// does not read whole is kept aside as it is, wherever the road goes; alice's
// save files are written by no one but her, and no player takes her save slot.
TEST_F(SaveGameTest, ADamagedProfileFileIsKeptAsideOnEveryRoadAndItsSlotIsGivenToNoOne)
{
    ASSERT_TRUE(PlayAndSave("Older"));
    ASSERT_TRUE(PlayAndSave("Good"));
    Stop();
    Start(false);
    const fs::path folder = Folder();
    Stop();
    std::map<std::string, std::string> good;
    for (const auto& entry : fs::directory_iterator(folder))
        good[entry.path().filename().string()] = ReadFile(entry.path());
    ASSERT_EQ(good.count("Profile_01.prf"), 1u);
    ASSERT_EQ(good.count("Save_01.kls"), 1u);
    ASSERT_EQ(good.count("Save_01_bak.kls"), 1u);
    const auto flipped = [](std::string bytes, size_t at)
    {
        bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    struct SDamage
    {
        std::string name;
        std::string bytes;
    };
    std::vector<std::pair<std::string, SDamage>> damages;
    for (const char* file : {"Profile_01.prf", "GlobalProfile.prf"})
    {
        const std::string& bytes = good.at(file);
        for (const size_t quarter : {1u, 2u, 3u})
            damages.push_back({file, {"cut at " + std::to_string(quarter) + "/4", bytes.substr(0, bytes.size() * quarter / 4)}});
        damages.push_back({file, {"one byte short", bytes.substr(0, bytes.size() - 1)}});
        for (const size_t tenth : {1u, 3u, 5u, 7u, 9u})
            damages.push_back({file, {"byte " + std::to_string(tenth) + "/10 flipped", flipped(bytes, bytes.size() * tenth / 10)}});
    }
    enum class ERoad
    {
        Quit,
        NewGame,
        Continue,
        DeleteAnotherPlayer,
    };
    const struct
    {
        const char* name;
        ERoad road;
    } roads[] = {{"quit at once", ERoad::Quit},
                 {"new game", ERoad::NewGame},
                 {"continue", ERoad::Continue},
                 {"another player deleted", ERoad::DeleteAnotherPlayer}};
    for (const auto& [file, damage] : damages)
        for (const auto& road : roads)
        {
            SCOPED_TRACE(file + " " + damage.name + ", " + road.name);
            std::vector<fs::path> left;
            for (const auto& entry : fs::directory_iterator(folder))
                left.push_back(entry.path());
            for (const fs::path& path : left)
                fs::remove_all(path);
            for (const auto& [name, bytes] : good)
                WriteFile(folder / name, bytes);
            WriteFile(folder / file, damage.bytes);
            Start(false);
            const bool keptAside = Bytes(file + ".corrupt") == damage.bytes;
            EXPECT_TRUE(keptAside || Bytes(file) == damage.bytes) << "the damaged file was written over at the start";
            const std::shared_ptr<IProfile> listed = m_manager->FindProfile("alice");
            const bool aliceWhole = listed && !listed->IsCorrupted();
            if (file == "GlobalProfile.prf")
            {
                EXPECT_TRUE(aliceWhole) << "a damaged global file loses no player";
            }
            else if (!aliceWhole)
            {
                EXPECT_TRUE(keptAside) << "a profile file that does not read whole was left where saves write";
            }
            std::shared_ptr<IProfile> player = m_manager->GetCurrentProfile();
            if ((road.road == ERoad::NewGame || road.road == ERoad::Continue) && !player)
            {
                player = m_manager->CreateNewProfile("bea");
                ASSERT_NE(player, nullptr);
                m_manager->SetCurrentProfile(player);
            }
            const bool alicePlays = player && player->GetName() == "alice" && road.road != ERoad::Quit &&
                                    road.road != ERoad::DeleteAnotherPlayer;
            switch (road.road)
            {
            case ERoad::NewGame:
                EXPECT_TRUE(PlayAndSave("New"));
                break;
            case ERoad::Continue:
                m_content->LoadGame(true);
                EXPECT_TRUE(PlayAndSave("Continued"));
                break;
            case ERoad::DeleteAnotherPlayer:
            {
                const std::shared_ptr<IProfile> bob = m_manager->CreateNewProfile("bob");
                ASSERT_NE(bob, nullptr);
                EXPECT_TRUE(m_manager->DeleteProfile(bob));
                break;
            }
            case ERoad::Quit:
                break;
            }
            Stop();
            Start(false);
            if (keptAside)
            {
                EXPECT_TRUE(Bytes(file + ".corrupt") == damage.bytes) << "the file kept aside changed";
            }
            if (aliceWhole)
            {
                EXPECT_NE(m_manager->FindProfile("alice"), nullptr) << "alice was lost";
            }
            if (!alicePlays)
            {
                EXPECT_TRUE(Bytes("Save_01.kls") == good.at("Save_01.kls")) << "alice's save was written";
                EXPECT_TRUE(Bytes("Save_01_bak.kls") == good.at("Save_01_bak.kls"));
            }
            std::map<int32_t, std::string> slots;
            for (int32_t i = 0; i < m_manager->GetProfileCount(); ++i)
            {
                const auto profile = std::dynamic_pointer_cast<CProfile>(m_manager->GetProfile(i));
                if (profile->IsCorrupted())
                    continue;
                const auto [held, fresh] = slots.emplace(profile->GetSaveDataIndex(), profile->GetName());
                EXPECT_TRUE(fresh) << profile->GetName() << " shares a save slot with " << held->second;
                if (profile->GetSaveDataIndex() == 1)
                {
                    EXPECT_EQ(profile->GetName(), "alice") << "alice's save slot was given away";
                }
            }
            Stop();
        }
    Start(false);
}
} // namespace SaveGameTests
