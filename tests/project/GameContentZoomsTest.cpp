// The zooms of a game content: each location's and minigame's zoom files
// loaded once into zoom groups (a file two locations list is shared), the
// groups found again in the maps of a save, a shared group moving into the
// location that is entered, and the strategy guide built on its first entry.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"
#include "scene/HierarchyObject.h"
#include "scene/VisibleObject.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ProjectTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
namespace fs = std::filesystem;
using Tarvo::Test::LogCapture;
using Tarvo::Test::ScopedEnv;
const std::string kZoomsFixture = std::string(TARVO_TEST_FIXTURES) + "/zooms";

class GameContentZoomsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kZoomsFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        // Players' data in the test's own folder, saves on.
        const fs::path settingsFile = m_dir.Path() / "fixture" / "tarvo_game.kelm";
        std::stringstream text;
        text << std::ifstream(settingsFile).rdbuf();
        std::string settings = text.str();
        const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
        const size_t at = settings.find(inGameDir);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, inGameDir.size(), "<OPTION NAME=\"USE_SAVE\">1</OPTION>");
        std::ofstream(settingsFile, std::ios::trunc) << settings;
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "zooms.kelmproject");
        ASSERT_NE(m_project, nullptr);
        m_content = std::dynamic_pointer_cast<CProject_GameContent>(Node("Standard"));
        ASSERT_NE(m_content, nullptr);
    }

    void TearDown() override
    {
        m_content.reset();
        Tarvo::Test::CloseProjectAndCore(m_project);
    }

    std::shared_ptr<CHierarchyObject> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CHierarchyObject>(m_project, name);
    }
    std::shared_ptr<CProject_Hierarchy> MapNode(const std::string& name)
    {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(Node(name));
    }
    std::shared_ptr<IHierarchy> Map(const std::string& node) { return m_content->GetLoadedHierarchy(MapNode(node)); }
    const std::vector<std::string>& ZoomFiles(const std::string& node)
    {
        static const std::vector<std::string> none;
        const auto it = m_content->GetMaps().find(MapNode(node).get());
        return it == m_content->GetMaps().end() ? none : it->second.zoomFiles;
    }
    // The object at the dotted path of a loaded map, or empty.
    static std::shared_ptr<IHierarchyObject> At(const std::shared_ptr<IHierarchy>& map, const std::string& path)
    {
        return map ? map->FindObjectByPath(path) : nullptr;
    }
    // The object reached from the root by child names (for names with dots).
    static std::shared_ptr<IHierarchyObject> Walk(const std::shared_ptr<IHierarchy>& map,
                                                  const std::vector<std::string>& names)
    {
        std::shared_ptr<IHierarchyObject> at = map && map->HasRoot() ? map->GetRoot() : nullptr;
        for (const std::string& name : names)
            at = at ? at->FindChildByName(name) : nullptr;
        return at;
    }
    static std::string FileOf(const std::shared_ptr<IHierarchyObject>& group)
    {
        const auto named = std::dynamic_pointer_cast<IZoomGroup>(group);
        return named ? named->GetZoomFileName() : "<not a zoom group>";
    }
    static bool VisibleFlag(const std::shared_ptr<IHierarchyObject>& object)
    {
        const auto visible = std::dynamic_pointer_cast<CVisibleObject>(object);
        return visible && visible->GetVisibleFlag();
    }

    Tarvo::Test::TempDir m_dir;
    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_GameContent> m_content;
};

TEST_F(GameContentZoomsTest, EachZoomFileLoadsOnceIntoAZoomGroupOfTheFirstMapThatListsIt)
{
    LogCapture log;
    m_content->LoadGame(false);

    // room1's zooms go under its "Zoom Root", hidden, each group knowing its file.
    const std::shared_ptr<IHierarchy> room1 = Map("room1");
    const auto zoomA = At(room1, "Scene.Zooms.zoomA");
    const auto shared = At(room1, "Scene.Zooms.shared");
    ASSERT_NE(zoomA, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FileOf(zoomA), "zoomA.kelmmap");
    EXPECT_EQ(FileOf(shared), "shared.kelmmap");
    ASSERT_NE(At(room1, "Scene.Zooms.zoomA.ZoomA"), nullptr);
    EXPECT_FALSE(VisibleFlag(At(room1, "Scene.Zooms.zoomA.ZoomA")));
    EXPECT_FALSE(VisibleFlag(At(room1, "Scene.Zooms.zoomA.PopA")));
    EXPECT_TRUE(VisibleFlag(At(room1, "Scene.Zooms.zoomA.ZoomA.Drawer")));
    EXPECT_FALSE(VisibleFlag(At(room1, "Scene.Zooms.shared.Shared")));

    // room2 lists the shared file too: it is not loaded again.
    const std::shared_ptr<IHierarchy> room2 = Map("room2");
    EXPECT_EQ(At(room2, "sharedToo"), nullptr);
    ASSERT_NE(At(room2, "zoomC.ZoomC"), nullptr);
    EXPECT_EQ(log.Count("  Zoom already loaded shared.kelmmap"), 1u);
    EXPECT_EQ(log.Count("  Loading zoom: shared.kelmmap"), 1u);
    EXPECT_EQ(m_content->FindLoadedZoom("shared.kelmmap"), shared);

    // A minigame's zooms load too; a cutscene's zoom child is no zoom of it.
    ASSERT_NE(At(Map("game1"), "zoomM.ZoomM"), nullptr);
    EXPECT_FALSE(log.Contains("nowhere.kelmmap"));

    EXPECT_EQ(ZoomFiles("room1"), (std::vector<std::string>{"zoomA.kelmmap", "shared.kelmmap"}));
    EXPECT_EQ(ZoomFiles("room2"), (std::vector<std::string>{"shared.kelmmap", "zoomC.kelmmap"}));
    EXPECT_EQ(ZoomFiles("game1"), (std::vector<std::string>{"zoomM.kelmmap"}));
    EXPECT_TRUE(ZoomFiles("cut").empty());

    // The groups end with their maps.
    m_content->UnloadGame();
    EXPECT_EQ(m_content->FindLoadedZoom("shared.kelmmap"), nullptr);
}

TEST_F(GameContentZoomsTest, EnteringALocationMovesItsSharedZoomGroupsIntoItsMap)
{
    m_content->LoadGame(false);
    const std::shared_ptr<IHierarchy> room1 = Map("room1");
    const std::shared_ptr<IHierarchy> room2 = Map("room2");
    const auto shared = m_content->FindLoadedZoom("shared.kelmmap");
    const auto zoomC = m_content->FindLoadedZoom("zoomC.kelmmap");
    ASSERT_NE(shared, nullptr);

    LogCapture log;
    m_content->MoveZoomsOnHUD(MapNode("room2"));
    EXPECT_EQ(shared->GetHierarchy(), room2);
    EXPECT_EQ(At(room2, "shared.Shared"), At(room2, "shared")->GetChild(0));
    EXPECT_EQ(At(room1, "Scene.Zooms.shared"), nullptr);
    EXPECT_EQ(zoomC->GetHierarchy(), room2);
    EXPECT_EQ(log.Count("  Zoom moved from prev location: "), 1u);
    EXPECT_TRUE(log.Contains("Add zooms to ZoomScene (Move)"));
    EXPECT_TRUE(log.Contains("Add zooms to ZoomScene (Set Content)"));

    // Back in room1, the group follows; its own group stays where it is.
    m_content->MoveZoomsOnHUD(MapNode("room1"));
    EXPECT_EQ(shared->GetHierarchy(), room1);
    EXPECT_NE(At(room1, "Scene.Zooms.zoomA"), nullptr);
    EXPECT_EQ(log.Count("  Zoom moved from prev location: "), 2u);
}

TEST_F(GameContentZoomsTest, AZoomGroupThatIsGoneIsReportedAndTheOthersStillMove)
{
    m_content->LoadGame(false);
    const auto shared = m_content->FindLoadedZoom("shared.kelmmap");
    const auto zoomA = m_content->FindLoadedZoom("zoomA.kelmmap");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(zoomA, nullptr);
    // room2's shared group moves there; then room1's own group is destroyed.
    m_content->MoveZoomsOnHUD(MapNode("room2"));
    zoomA->GetHierarchy()->DestroyObject(zoomA);

    LogCapture log;
    m_content->MoveZoomsOnHUD(MapNode("room1"));
    EXPECT_TRUE(log.Contains("Can't find zoom group for zoom file 'zoomA.kelmmap'!"));
    EXPECT_EQ(shared->GetHierarchy(), Map("room1"));
}

TEST_F(GameContentZoomsTest, ALoadFromTheSaveFindsTheZoomGroupsInTheSavedMaps)
{
    const std::shared_ptr<CProfileManager> manager =
        std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
    ASSERT_NE(manager, nullptr);
    std::shared_ptr<IProfile> player = manager->CreateNewProfile("zoe");
    ASSERT_NE(player, nullptr);
    manager->SetCurrentProfile(player);

    m_content->LoadGame(false);
    // The player was in room2 last: the shared group lives there in the save.
    m_content->MoveZoomsOnHUD(MapNode("room2"));
    ASSERT_TRUE(m_content->SaveGame(false));
    m_content->UnloadGame();

    LogCapture log;
    m_content->LoadGame(true);
    EXPECT_FALSE(log.Contains("  Loading zoom: "));
    // Read from the save, each map keeps the name of its own file.
    EXPECT_EQ(Map("room2")->GetName(), "room2");
    EXPECT_EQ(Map("room2")->GetRoot()->GetName(), "room2");
    const auto shared = m_content->FindLoadedZoom("shared.kelmmap");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetHierarchy(), Map("room2"));
    EXPECT_EQ(FileOf(shared), "shared.kelmmap");
    EXPECT_EQ(m_content->FindLoadedZoom("zoomA.kelmmap")->GetHierarchy(), Map("room1"));
    EXPECT_EQ(m_content->FindLoadedZoom("zoomM.kelmmap")->GetHierarchy(), Map("game1"));
    EXPECT_EQ(ZoomFiles("room1"), (std::vector<std::string>{"zoomA.kelmmap", "shared.kelmmap"}));

    // Entering room1 brings the shared group back there.
    m_content->MoveZoomsOnHUD(MapNode("room1"));
    EXPECT_EQ(shared->GetHierarchy(), Map("room1"));
}

TEST_F(GameContentZoomsTest, TheStrategyGuideBuildsAZoomGroupPerPageOnItsFirstEntryOnly)
{
    const auto guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(Node("Guide"));
    ASSERT_NE(guide, nullptr);
    const std::shared_ptr<IHierarchy> scene = m_project->GetHierarchy(guide);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->HasRoot());
    const std::shared_ptr<IHierarchyObject> root = scene->GetRoot();
    const int before = root->GetChildCount();

    guide->OnEnter(nullptr);
    ASSERT_TRUE(guide->IsBuilt());
    ASSERT_EQ(root->GetChildCount(), before + 3);
    const char* files[] = {"guide1.kelmmap", "guide2.kelmmap", "guide3.kelmmap"};
    for (int i = 0; i < 3; ++i)
    {
        const std::shared_ptr<IHierarchyObject> group = root->GetChild(before + i);
        EXPECT_EQ(group->GetName(), files[i]);
        EXPECT_EQ(FileOf(group), files[i]);
    }
    // The pop-up on each group's chain of first children is hidden; one in
    // another branch stays as loaded.
    EXPECT_FALSE(VisibleFlag(Walk(scene, {"guide1.kelmmap", "Frame", "Page1"})));
    EXPECT_FALSE(VisibleFlag(Walk(scene, {"guide3.kelmmap", "Page3"})));
    EXPECT_TRUE(VisibleFlag(Walk(scene, {"guide2.kelmmap", "Page2"})));
    EXPECT_TRUE(VisibleFlag(Walk(scene, {"guide2.kelmmap", "Intro"})));

    guide->OnEnter(nullptr);
    EXPECT_EQ(root->GetChildCount(), before + 3);
}

TEST_F(GameContentZoomsTest, TheGuidesPagesEndAtTheFirstChildThatIsNoZoomAndItsZoomSceneTakesThem)
{
    const auto guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(Node("ShortGuide"));
    ASSERT_NE(guide, nullptr);
    const std::shared_ptr<IHierarchy> scene = m_project->GetHierarchy(guide);
    ASSERT_NE(scene, nullptr);

    guide->OnEnter(nullptr);
    EXPECT_NE(Walk(scene, {"guide4.kelmmap"}), nullptr);
    EXPECT_EQ(Walk(scene, {"guide5.kelmmap"}), nullptr);
    // The page's pop-up now sits in the guide's zoom scene, hidden, and goes
    // back to its group when the scene gives its zooms back.
    const std::shared_ptr<IHierarchyObject> popUps = At(scene, "Scene.GuideZoomScene.PopUps");
    ASSERT_NE(popUps, nullptr);
    ASSERT_EQ(popUps->GetChildCount(), 1);
    EXPECT_EQ(popUps->GetChild(0)->GetName(), "Page4");
    EXPECT_FALSE(VisibleFlag(popUps->GetChild(0)));
    const auto zoomScene = std::dynamic_pointer_cast<IZoomScene>(At(scene, "Scene.GuideZoomScene"));
    ASSERT_NE(zoomScene, nullptr);
    zoomScene->RemoveZooms();
    EXPECT_NE(Walk(scene, {"guide4.kelmmap", "Page4"}), nullptr);
}
} // namespace
