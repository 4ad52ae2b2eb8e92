// The main-menu conditions in a running project: the switching fixture (a
// start-up map, a main menu, a game content with locations) on the null
// core, switched frame by frame; the conditions are placed in the scene on
// screen and asked there. Without a project they cannot answer.
#include "../actions/ActionTestSupport.h"

#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "project/Project.h"
#include "reflection/RttiSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Tarvo;

namespace
{
namespace fs = std::filesystem;
const std::string kFixture = std::string(TARVO_TEST_FIXTURES) + "/switching";
constexpr double kStep = 1.0 / 64.0;

// Both conditions' answers in the scene on screen: "in main menu" plain and
// reversed, then "opened from main menu" plain and reversed, as "TFFT".
std::string Answers(const std::shared_ptr<IHierarchy>& scene)
{
    std::string answers;
    for (const char* className : {"CIsInMainMenuCondition", "CIsOpenedFromMainMenuCondition"})
    {
        const auto condition = std::dynamic_pointer_cast<CCondition>(
            scene->CreateObject(std::string("Ask") + className, className, nullptr));
        if (!condition)
            return std::string("no ") + className;
        answers += condition->Evaluate() ? "T" : "F";
        condition->SetReversed(true);
        answers += condition->Evaluate() ? "T" : "F";
        scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(condition));
    }
    return answers;
}

class MainMenuConditionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::copy(kFixture, m_dir.Path() / "fixture", fs::copy_options::recursive);
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        CRTTISystem::Get()._RegisterStaticTypes();
        m_project = core->LoadProject("switching.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
        m_project->LoadProject();
        m_project->WaitForLoading();
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    }
    void TearDown() override { Tarvo::Test::CloseProjectAndCore(m_project); }

    // Switches through a new switcher of the scene on screen; true once the switch landed there.
    bool SwitchTo(const std::string& name)
    {
        Tarvo::Test::LogCapture log;
        const auto node = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        if (!node || !scene)
            return false;
        const auto door = std::dynamic_pointer_cast<CHierarchySwitcher>(
            scene->CreateObject("DoorTo" + name, "CLocationSwitcher", nullptr));
        if (!door)
            return false;
        door->SetTarget(node);
        m_project->CollectSwitchers();
        door->SwitchToTarget();
        for (int i = 0; i < 64 && log.Count("Switch done!") == 0; ++i)
            m_project->UpdateProject(kStep);
        return m_project->GetCurrentNode() == node;
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
};

// Away from the main menu neither condition holds, plain or reversed: their
// "no" is the undecided answer, so the reversed form holds nowhere.
TEST_F(MainMenuConditionsTest, TheMainMenuConditionsHoldOnlyPlainlyAndOnlyForTheMainMenu)
{
    ASSERT_NE(m_project->GetActiveSceneHierarchy(), nullptr);
    EXPECT_EQ(Answers(m_project->GetActiveSceneHierarchy()), "FFFF") << "the start-up map, before any switch";

    ASSERT_TRUE(SwitchTo("MainMenu"));
    EXPECT_EQ(Answers(m_project->GetActiveSceneHierarchy()), "TFTF") << "the main menu, reached by a switch";

    ASSERT_TRUE(SwitchTo("room1"));
    EXPECT_EQ(Answers(m_project->GetActiveSceneHierarchy()), "FFFF") << "a location";

    ASSERT_TRUE(SwitchTo("cut"));
    EXPECT_EQ(Answers(m_project->GetActiveSceneHierarchy()), "FFFF") << "a cutscene";
}

class MainMenuWithoutProjectTest : public Tarvo::Test::ActionFixture
{
};

TEST_F(MainMenuWithoutProjectTest, WithoutAProjectTheMainMenuConditionsHoldNeitherPlainNorReversed)
{
    ASSERT_EQ(m_scene->GetProject(), nullptr);
    EXPECT_EQ(Answers(m_scene), "FFFF");
}
} // namespace
