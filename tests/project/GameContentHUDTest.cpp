// The game content's HUD: loaded from its own file (with the parts the HUD
// node's children name) or from the player's save, written into the save
// while it still has a scene of its own, and released once it has moved into
// a location.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageLoader.h"
#include "kernel/Platform.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ProjectTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GameContentHUDTests
{

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadFile;
using Tarvo::Test::WriteFile;
namespace fs = std::filesystem;
const std::string kStartupFixture = std::string(TARVO_TEST_FIXTURES) + "/startup";



void Replace(std::string& text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

// A HUD scene: "HUDScene" holding one object whose name tells where the HUD
// came from; optionally a "TopScene2D" before it.
std::string HUDFile(const std::string& marker, bool top = false)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        "  <OBJECT NAME=\"HUD\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:7:0:0:0:0:0:0:0:1:0\">\n";
    if (top)
        xml += "    <OBJECT NAME=\"TopScene2D\" CLASSNAME=\"CNonWideScene2D\" "
               "GUID=\"4300:7:0:0:0:0:0:0:0:5:0\"/>\n";
    xml += "    <OBJECT NAME=\"HUDScene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:7:0:0:0:0:0:0:0:2:0\">\n"
           "      <OBJECT NAME=\"" +
           marker +
           "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4300:7:0:0:0:0:0:0:0:3:0\"/>\n"
           "    </OBJECT>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
    return xml;
}

// A scene file whose top holds one object of the name.
std::string PartFile(const std::string& name, int scope)
{
    const std::string guid = "4300:" + std::to_string(scope) + ":0:0:0:0:0:0:0:";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"Part\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" +
           guid +
           "1:0\">\n"
           "    <OBJECT NAME=\"" +
           name + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid +
           "2:0\"/>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
}

class GameContentHUDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kStartupFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        std::string settings = ReadFile(m_dir.Path() / "fixture" / "tarvo_game.kelm");
        Replace(settings, "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>",
                "<OPTION NAME=\"USE_SAVE\">1</OPTION>");
        WriteFile(m_dir.Path() / "fixture" / "tarvo_game.kelm", settings);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
    }

    void TearDown() override { Stop(); }

    fs::path GameFolder() const { return m_dir.Path() / "fixture" / "Game"; }

    void Start()
    {
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "startup.kelmproject");
        ASSERT_NE(m_project, nullptr);
        m_manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
        ASSERT_NE(m_manager, nullptr);
        std::shared_ptr<IProfile> alice = m_manager->FindProfile("alice");
        if (!alice)
            alice = m_manager->CreateNewProfile("alice");
        ASSERT_NE(alice, nullptr);
        m_manager->SetCurrentProfile(alice);
        for (int i = 0; i < m_project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(m_project->GetChildObject(i)))
                if (content->GetName() == "Standard")
                    m_content = content;
        ASSERT_NE(m_content, nullptr);
    }

    void Stop()
    {
        if (m_content)
            m_content->ReleaseHUD();
        m_content.reset();
        if (m_project)
        {
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
            m_project.reset();
        }
        m_manager.reset();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    void Restart()
    {
        Stop();
        Start();
    }

    fs::path ProfileFolder() const { return Platform::ResolvePath(m_manager->GetProfilesPath()); }

    std::vector<std::string> Entries(const std::string& name) const
    {
        CPackageLoader loader(m_manager->GetProfilesPath() + name);
        std::vector<SPackageEntryRecord> records;
        std::vector<std::string> names;
        if (!loader.ReadEntries(records, true))
            return {"<unreadable>"};
        for (const SPackageEntryRecord& record : records)
            names.push_back(record.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    void Pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        fs::remove(ProfileFolder() / (name + ".kls"));
        CPackageCreator package(name, m_manager->GetProfilesPath());
        for (const auto& [entry, text] : entries)
            ASSERT_TRUE(package.AddStream(std::make_shared<CMemoryStreamReader>(
                reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), entry.c_str())));
        ASSERT_TRUE(package.SavePackage());
    }

    // The name of the first child of the HUD object, which tells where it came from.
    std::string HUDMarker() const
    {
        const std::shared_ptr<IHierarchyObject> hud = m_content->GetHUDScene();
        if (!hud)
            return "<no HUD>";
        return hud->GetChildCount() > 0 ? hud->GetChild(0)->GetName() : "<empty HUD>";
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProject_GameContent> m_content;
};
} // namespace

// A fresh HUD gets its parts: the HUD node's children load their scenes at
// the HUD's top level or under their "Target"; a missing file is skipped;
// "TopScene2D" ends last.
TEST_F(GameContentHUDTest, AFreshHUDLoadsItsPartsAndKeepsTheTopSceneLast)
{
    WriteFile(GameFolder() / "hud.kelmmap", HUDFile("FromFile", true));
    WriteFile(GameFolder() / "inventory.kelmmap", PartFile("Inventory", 31));
    WriteFile(GameFolder() / "overlay.kelmmap", PartFile("Overlay", 32));
    std::string project = ReadFile(GameFolder() / "startup.kelmproject");
    Replace(project, "          <PROPERTY NAME=\"Filename\">hud.kelmmap</PROPERTY>\n        </SCHEMA>\n",
            "          <PROPERTY NAME=\"Filename\">hud.kelmmap</PROPERTY>\n        </SCHEMA>\n"
            "        <OBJECT NAME=\"Inventory\" CLASSNAME=\"CProject_Hierarchy\" "
            "GUID=\"4300:0:0:0:0:0:0:0:0:90:0\">\n"
            "          <SCHEMA>\n"
            "            <PROPERTY NAME=\"Filename\">inventory.kelmmap</PROPERTY>\n"
            "            <PROPERTY NAME=\"Target\">4300:7:0:0:0:0:0:0:0:2:0</PROPERTY>\n"
            "          </SCHEMA>\n"
            "        </OBJECT>\n"
            "        <OBJECT NAME=\"Missing\" CLASSNAME=\"CProject_Hierarchy\" "
            "GUID=\"4300:0:0:0:0:0:0:0:0:91:0\">\n"
            "          <SCHEMA><PROPERTY NAME=\"Filename\">missing.kelmmap</PROPERTY></SCHEMA>\n"
            "        </OBJECT>\n"
            "        <OBJECT NAME=\"Overlay\" CLASSNAME=\"CProject_Hierarchy\" "
            "GUID=\"4300:0:0:0:0:0:0:0:0:92:0\">\n"
            "          <SCHEMA><PROPERTY NAME=\"Filename\">overlay.kelmmap</PROPERTY></SCHEMA>\n"
            "        </OBJECT>\n");
    WriteFile(GameFolder() / "startup.kelmproject", project);
    Start();

    m_content->DoLoadHUD();
    const std::shared_ptr<IHierarchy> hud = m_content->GetHUDHierarchy();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(m_content->GetHUDScene(), nullptr);
    EXPECT_EQ(m_content->GetHUDScene(), hud->FindObjectByPath("HUDScene"));
    EXPECT_NE(hud->FindObjectByPath("HUDScene.Inventory"), nullptr) << "loaded under its target";
    EXPECT_NE(hud->FindObjectByPath("Overlay"), nullptr) << "loaded under the HUD's root";
    const std::shared_ptr<IHierarchyObject> root = hud->GetRoot();
    ASSERT_GT(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChild(root->GetChildCount() - 1)->GetName(), "TopScene2D");
}

// Which HUD a load reads: the save's HUD entry after a load from that save,
// else (no entry, an entry that does not load, a fresh game) the HUD file.
TEST_F(GameContentHUDTest, TheHUDComesFromTheSaveWhenTheGameWasReadFromOneElseFromItsFile)
{
    Start();
    WriteFile(GameFolder() / "hud.kelmmap", HUDFile("FromFile"));
    const struct
    {
        const char* name;
        const char* savedHUD; // the save's HUD entry ("" none)
        bool fromSave;        // the game is loaded from the save
        const char* expected;
    } cases[] = {
        {"a saved HUD", "saved", true, "FromSave"},
        {"a save without a HUD", "", true, "FromFile"},
        {"a saved HUD that does not load", "damaged", true, "FromFile"},
        {"a new game beside a save", "saved", false, "FromFile"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> entries{
            {"Save_01_room1.kelmmap", PartFile("Room", 33)}};
        if (std::string(c.savedHUD) == "saved")
            entries.push_back({"Save_01_hud.kelmmap", HUDFile("FromSave")});
        else if (std::string(c.savedHUD) == "damaged")
            entries.push_back({"Save_01_hud.kelmmap", "<HIERARCHY><OBJECT"});
        Pack("Save_01", entries);
        Restart();

        m_content->LoadGame(c.fromSave);
        ASSERT_EQ(m_content->GetLoadedSavePath().empty(), !c.fromSave);
        m_content->DoLoadHUD();
        EXPECT_EQ(HUDMarker(), c.expected);
        m_content->UnloadGame();
    }
}

// A second game in the same run starts clean: the unload forgets the first
// game's HUD object (its scene still held, never placed) and the save it was
// read from, so the next load shows its own HUD, and a new game knows no save.
TEST_F(GameContentHUDTest, ASecondGameAfterAnUnloadStartsClean)
{
    Start();
    WriteFile(GameFolder() / "hud.kelmmap", HUDFile("FromFile"));
    Pack("Save_01", {{"Save_01_room1.kelmmap", PartFile("Room", 33)}, {"Save_01_hud.kelmmap", HUDFile("FromSave")}});
    Restart();
    m_content->LoadGame(true);
    m_content->DoLoadHUD();
    ASSERT_EQ(HUDMarker(), "FromSave");
    ASSERT_FALSE(m_content->GetLoadedSavePath().empty());
    const std::shared_ptr<IHierarchyObject> first = m_content->GetHUDScene();

    m_content->UnloadGame();
    EXPECT_NE(m_content->GetHUDHierarchy(), nullptr) << "the HUD's own scene is released apart";
    EXPECT_EQ(m_content->GetHUDScene(), nullptr);
    EXPECT_EQ(m_content->GetLoadedSavePath(), "");
    EXPECT_EQ(m_content->GetLoadingProgress(), 0.0f);
    EXPECT_FALSE(m_content->IsLoaded());

    m_content->LoadGame(false);
    EXPECT_TRUE(m_content->IsLoaded());
    EXPECT_EQ(m_content->GetLoadedSavePath(), "");
    m_content->DoLoadHUD();
    EXPECT_EQ(HUDMarker(), "FromFile");
    EXPECT_NE(m_content->GetHUDScene(), first);
    m_content->UnloadGame();
    m_content->LoadGame(true);
    m_content->DoLoadHUD();
    EXPECT_EQ(HUDMarker(), "FromSave") << "and a third, from the save again";
}

// The HUD entry is written while the content still holds the HUD's own scene
// and is read back by the next load; once the HUD has moved into a location
// (its scene released) the package holds only the maps.
TEST_F(GameContentHUDTest, TheSaveHoldsTheHUDOnlyWhileItHasAScene)
{
    Start();
    m_content->LoadGame(false);
    m_content->DoLoadHUD();
    ASSERT_NE(m_content->GetHUDScene(), nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<CHierarchyObject>(m_content->GetHUDScene())
                    ->CreateChild("PlayedWith", "CHierarchyObject"));
    ASSERT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Entries("Save_01"), (std::vector<std::string>{"Save_01_hud.kelmmap", "Save_01_room1.kelmbin",
                                                            "Save_01_room2.kelmbin"}));
    Restart();
    m_content->LoadGame(true);
    m_content->DoLoadHUD();
    ASSERT_NE(m_content->GetHUDScene(), nullptr);
    EXPECT_NE(m_content->GetHUDHierarchy()->FindObjectByPath("HUDScene.PlayedWith"), nullptr);

    m_content->ReleaseHUD();
    EXPECT_EQ(m_content->GetHUDHierarchy(), nullptr);
    ASSERT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Entries("Save_01"),
              (std::vector<std::string>{"Save_01_room1.kelmbin", "Save_01_room2.kelmbin"}));
}

// The HUD object moves into a location as the switch places it; releasing the
// HUD's own scene leaves it there, and it ends with that location.
TEST_F(GameContentHUDTest, AHUDMovedIntoALocationOutlivesItsOwnSceneAndEndsWithTheLocation)
{
    Start();
    m_content->LoadGame(false);
    m_content->DoLoadHUD();
    const std::shared_ptr<IHierarchy> hudScene = m_content->GetHUDHierarchy();
    std::shared_ptr<IHierarchy> room1;
    for (const auto& [node, record] : m_content->GetMaps())
        if (record.fileName == "room1.kelmmap")
            room1 = record.hierarchy;
    ASSERT_TRUE(hudScene && room1);
    std::weak_ptr<IHierarchyObject> hud = m_content->GetHUDScene();
    ASSERT_TRUE(hudScene->MoveObject(hud.lock(), room1->GetRoot(), false));

    m_content->ReleaseHUD();
    EXPECT_EQ(m_content->GetHUDHierarchy(), nullptr);
    EXPECT_FALSE(hudScene->IsAlive());
    ASSERT_NE(m_content->GetHUDScene(), nullptr);
    EXPECT_EQ(room1->FindObjectByPath("HUDScene"), m_content->GetHUDScene());

    room1.reset();
    m_content->UnloadGame();
    EXPECT_EQ(m_content->GetHUDScene(), nullptr) << "the content does not keep an ended HUD alive";
    EXPECT_TRUE(hud.expired());
}

// Unloading the game gives every map's resources back and ends it, between
// its two lines, inside the profiler's sections for the unload and for the
// maps.
TEST_F(GameContentHUDTest, UnloadingTheGameUnloadsAndEndsEveryMapInsideItsSections)
{
    Start();
    m_content->LoadGame(false);
    std::vector<std::shared_ptr<CHierarchy>> maps;
    for (const auto& [node, record] : m_content->GetMaps())
        if (const auto map = std::dynamic_pointer_cast<CHierarchy>(record.hierarchy))
        {
            map->LoadResources();
            maps.push_back(map);
        }
    ASSERT_EQ(maps.size(), 2u) << "room1 and room2";
    ProfilerDetails::ProfilerImpl& profiler = ProfilerDetails::GetProfiler();
    const auto hits = [&](std::initializer_list<const char*> path)
    {
        const ProfilerDetails::SampleNode* node = profiler.FindNode(Thread::GetCurrentId(), path);
        return node ? node->hits : 0u;
    };
    const uint32_t unloads = hits({"Unload game"});
    const uint32_t finalizations = hits({"Unload game", "Finalize game maps"});

    Tarvo::Test::LogCapture log;
    m_content->UnloadGame();
    EXPECT_TRUE(Tarvo::Test::InOrder(log, {"Unloading game content", "Game content unloaded"}));
    EXPECT_EQ(log.Count("Unloading game content"), 1u);
    EXPECT_EQ(hits({"Unload game"}), unloads + 1);
    EXPECT_EQ(hits({"Unload game", "Finalize game maps"}), finalizations + 1);
    for (const std::shared_ptr<CHierarchy>& map : maps)
    {
        EXPECT_FALSE(map->AreResourcesLoaded()) << "a map gives its resources back before it ends";
        EXPECT_FALSE(map->IsAlive());
    }
    for (const auto& [node, record] : m_content->GetMaps())
        EXPECT_EQ(record.hierarchy, nullptr);
}

TEST_F(GameContentHUDTest, AContentWithoutAHUDFileLoadsNoHUD)
{
    fs::remove(GameFolder() / "hud.kelmmap");
    Start();
    EXPECT_TRUE(m_content->GetHUDFileName().empty());
    // The node still counts among the content's HUD nodes.
    ASSERT_EQ(m_content->GetHUDNodes().size(), 1u);
    const std::shared_ptr<CProject_HUD> hudNode = m_content->GetHUDNodes().front().lock();
    ASSERT_NE(hudNode, nullptr);
    EXPECT_EQ(hudNode->GetFileName(), "hud.kelmmap");
    m_content->DoLoadHUD();
    EXPECT_EQ(m_content->GetHUDHierarchy(), nullptr);
    EXPECT_EQ(m_content->GetHUDScene(), nullptr);
    m_content->LoadGame(false);
    ASSERT_TRUE(m_content->SaveGame(false));
    EXPECT_EQ(Entries("Save_01"),
              (std::vector<std::string>{"Save_01_room1.kelmbin", "Save_01_room2.kelmbin"}));
}
} // namespace GameContentHUDTests
