// Zooms across location switches: starting in room1 (its zooms in the HUD's
// zoom scene), a switch to each kind of target leaves the HUD's zoom scene
// holding exactly the zooms of where the player is now, and every map of the
// content keeps its own zooms in its zoom groups.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "scene/ObjectCollection.h"
#include "support/ScopedEnv.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ProjectTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace ProjectZoomSwitchTests
{

using namespace Tarvo;

namespace
{
namespace fs = std::filesystem;
using Tarvo::Test::ScopedEnv;
using Names = std::set<std::string>;
const std::string kZoomsFixture = std::string(TARVO_TEST_FIXTURES) + "/zooms";

class ProjectZoomSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(kZoomsFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
    }
    void TearDown() override { Stop(); }

    // A start of the game in room1.
    void Start()
    {
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "zooms.kelmproject");
        ASSERT_NE(m_project, nullptr);
        ASSERT_TRUE(m_project->SetStartUpHierarchy("room1"));
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
        m_content = m_project->GetGameContent(0);
        ASSERT_NE(m_content, nullptr);
    }
    void Stop()
    {
        m_content.reset();
        Tarvo::Test::CloseProjectAndCore(m_project);
    }

    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // Asks for a switch to the node as a cheat does and updates the project
    // until the switch is done; true when the node is current then.
    bool SwitchTo(const std::string& node)
    {
        Tarvo::Test::LogCapture log;
        if (!m_project->RequestSwitchTo(Node(node)))
            return false;
        for (int i = 0; i < 64 && !log.Contains("Switch done!"); ++i)
            m_project->UpdateProject(1.0f / 60.0f);
        return m_project->GetCurrentNode() == Node(node);
    }

    static Names ContentsUnder(const std::shared_ptr<IHierarchyObject>& object)
    {
        Names names;
        const auto holder = std::dynamic_pointer_cast<CHierarchyObject>(object);
        const auto found = holder ? holder->FindObjectsOfType(CZoomContent::GetStaticTypeInfo()) : nullptr;
        for (int i = 0; found && i < found->GetCount(); ++i)
            names.insert(found->GetObject(i)->GetName());
        return names;
    }
    // The zooms the HUD's zoom scene holds now (the project's common one).
    Names HUDZooms() { return ContentsUnder(m_project->GetZoomScene(nullptr)); }
    // The zooms kept in the zoom groups of a map of the content.
    Names GroupZooms(const std::string& node)
    {
        Names names;
        const std::shared_ptr<IHierarchy> map = m_content->GetLoadedHierarchy(Node(node));
        const std::shared_ptr<CClassTypeInfo> groupType = CZoomGroup::GetStaticTypeInfo();
        const auto groups = map ? map->FindObjectsOfType(groupType) : nullptr;
        for (int i = 0; groups && i < groups->GetCount(); ++i)
            for (const std::string& name : ContentsUnder(groups->GetObject(i)))
                names.insert(name);
        return names;
    }

    Tarvo::Test::TempDir m_dir;
    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CProject_GameContent> m_content;
};

TEST_F(ProjectZoomSwitchTest, AfterASwitchTheHUDsZoomSceneHoldsTheZoomsOfWhereThePlayerIs)
{
    struct Case
    {
        const char* target;
        Names hud;         // the HUD's zoom scene after the switch
        Names room1Groups; // what room1's own zoom groups hold then
    };
    const Names room1 = {"ZoomA", "PopA", "Shared"};
    const Case cases[] = {
        // An ordinary location: room1's zooms go home, room2's come in.
        {"room2", {"Shared", "ZoomC"}, {"ZoomA", "PopA"}},
        // A plain cutscene keeps them: the HUD stays behind.
        {"cut", room1, {}},
        // The strategy guide keeps them too.
        {"ShortGuide", room1, {}},
        // A location with a zoom scene of its own: the HUD keeps its zooms
        // but for the pop-up, which the location's own zoom scene adopts
        // with the location's zooms (a pop-up of another zoom scene is taken).
        {"room3", {"ZoomA", "Shared"}, {}},
        // Outside the content: the content's maps and its HUD are gone.
        {"start", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Start();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(HUDZooms(), room1);
        ASSERT_TRUE(SwitchTo(c.target));
        EXPECT_EQ(HUDZooms(), c.hud);
        EXPECT_EQ(GroupZooms("room1"), c.room1Groups);
        if (std::string(c.target) == "room3")
        {
            EXPECT_EQ(ContentsUnder(m_project->GetZoomScene(Node("room3"))), (Names{"ZoomD", "PopA"}));
        }
        if (std::string(c.target) == "ShortGuide")
        {
            const auto guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(Node("ShortGuide"));
            ASSERT_NE(guide, nullptr);
            EXPECT_TRUE(guide->IsBuilt());
        }
        Stop();
    }
}

TEST_F(ProjectZoomSwitchTest, GoingBackAndForthTakesEachLocationsZoomsAlong)
{
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(HUDZooms(), (Names{"ZoomA", "PopA", "Shared"}));
    ASSERT_TRUE(SwitchTo("room2"));
    ASSERT_EQ(HUDZooms(), (Names{"Shared", "ZoomC"}));
    ASSERT_TRUE(SwitchTo("room1"));
    EXPECT_EQ(HUDZooms(), (Names{"ZoomA", "PopA", "Shared"}));
    EXPECT_EQ(GroupZooms("room2"), Names{"ZoomC"});
}
TEST_F(ProjectZoomSwitchTest, ASharedZoomOutsideAnyZoomSceneOpensInTheCurrentLocationsZoomScene)
{
    Start();
    if (HasFatalFailure())
        return;
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    const auto place = scene->FindObjectByPath("Scene");
    ASSERT_NE(place, nullptr);
    const auto shared = std::dynamic_pointer_cast<CZoomContent>(scene->CreateObject("Loose", "CZoomContent", place));
    const auto own = std::dynamic_pointer_cast<CZoomContent>(scene->CreateObject("Stray", "CZoomContent", place));
    ASSERT_TRUE(shared && own);
    ASSERT_TRUE(shared->FindProperty("Shared", "")->SetValue(true));
    shared->SetVisible(false);
    own->SetVisible(false);
    const auto hudZooms = std::dynamic_pointer_cast<CZoomScene>(m_project->GetZoomScene(nullptr));
    ASSERT_NE(hudZooms, nullptr);

    own->Show(nullptr);
    EXPECT_EQ(own->GetParent(), place);
    EXPECT_FALSE(own->IsVisible());

    shared->Show(nullptr);
    EXPECT_EQ(shared->GetParent(), hudZooms->GetNodeForContent("CZoomContent"));
    EXPECT_EQ(shared->GetContentNode(), place);
    EXPECT_EQ(hudZooms->GetCurrentContent(), shared);
    EXPECT_TRUE(shared->IsActive());
    EXPECT_EQ(CZoomScene::GetShownZoomContent(), shared);
}
} // namespace
} // namespace ProjectZoomSwitchTests
