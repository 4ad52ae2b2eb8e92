// The actions that reach the player's profile and the project, in a loaded
// project with a title map outside the game and three contents (the standard
// game, the bonus content, the Extras): progress pushed per content type,
// kept through a save and a new start of the game; the difficulty levels and
// the values refused; the play-through a fast-forward action starts and the
// stop test it hands the project.
#include "ActionTestSupport.h"

#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/actions/GameFlowActions.h"
#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
// The number 4700 passed here also leads the GUIDs that Scene writes into the map files; change
// them together.
const std::string kProject = Tarvo::Test::ThreeContentsProject("flow", 4700, false);

// Builds the smallest map file the tests need, a lone root object. The id keeps the roots' GUIDs
// apart: Scene(2, "Room") gives "4700:2:0:0:0:0:0:0:1:0". The root name goes into the XML as it
// is, so it must not contain characters that need escaping.
std::string Scene(int id, const std::string& root)
{
    const std::string guid = "4700:" + std::to_string(id) + ":0:0:0:0:0:0:0:";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" +
           root + R"(" CLASSNAME="CHierarchyRoot" GUID=")" + guid + R"(1:0"/>
</HIERARCHY>
)";
}

// Tells which difficulty changes the profile manager announced.
class DifficultyMonitor : public CProfileMonitorBase
{
public:
    // Appends every announcement without comparing it with the last, so a repeated one would
    // appear twice in the list.
    void OnDifficultyChanged(const std::shared_ptr<IProfile>&, int32_t difficulty) override
    {
        changes.push_back(difficulty);
    }
    std::vector<int32_t> changes;
};

class GameFlowActionsTest : public ::testing::Test
{
protected:
    // Registers the test classes before a project is loaded; CFlowTestCondition is later created
    // by its registered name.
    void SetUp() override { ASSERT_TRUE(RegisterFlowTestClasses()); }
    // Also called by hand between the rounds of the progress test, so it has to work before any
    // project was started and again after it has already run. The scene is let go first, then the
    // project and the core are closed.
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
        m_scene.reset();
        CloseProjectAndCore(m_project);
    }

    // Loads the project and enters the node.
    void Start(const std::string& node)
    {
        const fs::path game = m_dir.Path() / "Game";
        fs::create_directories(game);
        WriteFile(m_dir.Path() / "settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">flow.kelmproject</OPTION>
</Config>
)");
        WriteFile(game / "flow.kelmproject", kProject);
        WriteFile(game / "title.kelmmap", Scene(1, "Title"));
        WriteFile(game / "room.kelmmap", Scene(2, "Room"));
        WriteFile(game / "bonus1.kelmmap", Scene(3, "Bonus"));
        WriteFile(game / "gallery.kelmmap", Scene(4, "Gallery"));
        // The path is given without its extension, although the file written above is
        // settings.kelm.
        m_settings = (m_dir.Path() / "settings").string();
        m_root = game.string();
        m_project = StartNullCoreWithProject(m_record, m_settings, m_root, "flow.kelmproject");
        ASSERT_NE(m_project, nullptr);
        // Has to come before the load: it decides which node's map LoadStartUpHierarchy opens, and
        // so which content the project counts as running.
        ASSERT_TRUE(m_project->SetStartUpHierarchy(node));
        m_scene = m_project->LoadStartUpHierarchy();
        ASSERT_NE(m_scene, nullptr);
        // The tests create objects and fire actions straight after Start, so loading has to be
        // finished by the time it returns.
        m_project->WaitForLoading();
        ASSERT_NE(Profiles(), nullptr);
    }

    // Looked up on each call and not kept, because a test may close the project and start another
    // one.
    static std::shared_ptr<CProfileManager> Profiles() { return CProfileManager::GetManager(); }
    // Looks for the player before creating one, so an existing profile is used again and not
    // doubled, and then makes it the current one.
    std::shared_ptr<IProfile> Become(const std::string& name)
    {
        std::shared_ptr<IProfile> profile = Profiles()->FindProfile(name);
        if (!profile)
            profile = Profiles()->CreateNewProfile(name);
        Profiles()->SetCurrentProfile(profile);
        return profile;
    }
    // The profiles as a new start of the game reads them from disk.
    std::shared_ptr<CProfileManager> Reread() const
    {
        // A separate manager, not the running instance, so nothing comes from profiles in memory.
        // It takes its folders and project from the running one before loading. It sees only what
        // has been written, so SaveProfiles has to come first.
        auto manager = std::make_shared<CProfileManager>();
        manager->SetCompanyFolder(Profiles()->GetCompanyFolder());
        manager->SetGameFolder(Profiles()->GetGameFolder());
        manager->SetProject(m_project);
        EXPECT_TRUE(manager->LoadProfiles());
        return manager;
    }
    // Creates the action under the scene's root. The caller gets a raw pointer that owns nothing,
    // so it is valid only while the scene keeps the object. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value; callers assert on the result themselves.
    CActionLogic* Action(const std::string& name, const std::string& className)
    {
        const auto object = m_scene->CreateObject(name, className, m_scene->GetRoot());
        auto* action =
            object ? std::dynamic_pointer_cast<CHierarchyObject>(object)->AsActionLogic() : nullptr;
        EXPECT_NE(action, nullptr) << className;
        return action;
    }
    static void SetText(CRttiClass& object, const std::string& field, const std::string& text)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
    }

    TempDir m_dir;
    ScopedEnv m_data{"XDG_DATA_HOME", (m_dir.Path() / "data").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<IHierarchy> m_scene;
};

TEST_F(GameFlowActionsTest, ProgressCountsForTheRunningContentAndSurvivesASaveAndANewStart)
{
    const struct
    {
        const char* node;
        int standard; // the counters after two pushes
        // Two pushes in "room" give 2 and 0, in "bonus1" 0 and 2, and in "gallery" 0 and 0.
        // Checking both counters each time also shows that a push does not leak into the other
        // content.
        int bonus;
    } cases[] = {{"room", 2, 0}, {"bonus1", 0, 2}, {"gallery", 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.node);
        // Closes the previous round's project before the next one starts; in the first round there
        // is none yet. The temporary folder stays until the test object is destroyed.
        TearDown();
        Start(c.node);
        // A player of its own in each round: the folder keeps the earlier ones.
        const std::string name = std::string("player_") + c.node;
        const std::shared_ptr<IProfile> alice = Become(name);
        ASSERT_NE(alice, nullptr);
        CActionLogic* push = Action("Push", "CPushGameProgressAction");
        ASSERT_NE(push, nullptr);
        EXPECT_TRUE(push->FireAction());
        EXPECT_TRUE(push->FireAction()) << "the Extras count nothing and still answer true";
        EXPECT_EQ(alice->GetProgress(0), c.standard);
        EXPECT_EQ(alice->GetProgress(1), c.bonus);

        ASSERT_TRUE(Profiles()->SaveProfiles());
        const std::shared_ptr<CProfileManager> again = Reread();
        const std::shared_ptr<IProfile> read = again->FindProfile(name);
        ASSERT_NE(read, nullptr);
        // The running manager still holds the right numbers, so only the values read back by the
        // second manager show that the counters reached the disk.
        EXPECT_EQ(read->GetProgress(0), c.standard);
        EXPECT_EQ(read->GetProgress(1), c.bonus);
        EXPECT_FALSE(read->IsCorrupted());
    }
}

TEST_F(GameFlowActionsTest, ProgressOutsideEveryContentIsRefused)
{
    Start("title");
    const std::shared_ptr<IProfile> alice = Become("alice");
    CActionLogic* push = Action("Push", "CPushGameProgressAction");
    ASSERT_NE(push, nullptr);
    // Different from the gallery above: there the content exists but counts nothing, and the
    // answer is true. Here there is no content to count for, and the answer is false.
    EXPECT_FALSE(push->FireAction()) << "the title map is outside every content";
    EXPECT_EQ(alice->GetProgress(0), 0);
}

TEST_F(GameFlowActionsTest, ProgressWithoutAPlayerStillAnswersTrue)
{
    Start("room");
    CActionLogic* withoutPlayer = Action("Push", "CPushGameProgressAction");
    ASSERT_NE(withoutPlayer, nullptr);
    // Checks the precondition of the test: Become is not called here, and with a current profile
    // the firing below would show nothing new.
    ASSERT_EQ(Profiles()->GetCurrentProfile(), nullptr) << "a first start has no players";
    EXPECT_TRUE(withoutPlayer->FireAction());
}

TEST_F(GameFlowActionsTest, DifficultyTakesTheFourLevelsTellsChangesOnceAndRefusesOtherValues)
{
    Start("room");
    CActionLogic* set = Action("Set", "CSetDifficultyAction");
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->FireAction()) << "no current profile";

    const std::shared_ptr<IProfile> alice = Become("alice");
    const auto monitor = std::make_shared<DifficultyMonitor>();
    Profiles()->AddProfileMonitor(monitor);
    // The rows build on each other, as the stored value carries over. The accepted values end at
    // 1, so each refused one must leave 1 behind. The refused values cover the first one past the
    // top (4), a negative one and the largest int32.
    const struct
    {
        const char* value;
        bool result;
        int32_t stored;
    } cases[] = {{"2", true, 2},  {"2", true, 2},  {"3", true, 3},   {"0", true, 0},          {"1", true, 1},
                 {"5", false, 1}, {"4", false, 1}, {"-1", false, 1}, {"2147483647", false, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        SetText(*set, "Difficulty", c.value);
        // A new capture for every value, so a message from an earlier refusal cannot satisfy the
        // checks of this one.
        LogCapture log;
        EXPECT_EQ(set->FireAction(), c.result);
        EXPECT_EQ(alice->GetDifficulty(), c.stored);
        EXPECT_EQ(log.Contains("is not a difficulty level"), !c.result);
        if (!c.result)
        {
            EXPECT_TRUE(log.Contains("Set: Difficulty " + std::string(c.value)))
                << "the line names the action";
        }
    }
    // The second 2 changed nothing and told nobody.
    EXPECT_EQ(monitor->changes, (std::vector<int32_t>{2, 3, 0, 1}));
    Profiles()->RemoveProfileMonitor(monitor);

    ASSERT_TRUE(Profiles()->SaveProfiles());
    const std::shared_ptr<IProfile> read = Reread()->FindProfile("alice");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDifficulty(), 1);
}

TEST_F(GameFlowActionsTest, AFastForwardActionStartsTheRunAndHandsOverItsStopConditions)
{
    Start("room");
    CActionLogic* fast = Action("Fast", "CFastForwardAction");
    ASSERT_NE(fast, nullptr);
    // Set to a value other than its default of 0, so the check on the project at the end shows
    // that the action passed the setting on.
    SetText(*fast, "With Resources", "1");
    auto* stopTest = dynamic_cast<CFastForwardAction*>(fast);
    ASSERT_NE(stopTest, nullptr);
    EXPECT_TRUE(stopTest->CheckStopConditions()) << "an empty group holds";

    // The stop conditions are all required, whatever "All conditions must be true" says.
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(fast->GetSelf());
    // The text before the underscore selects the group: these two join "Stop Conditions", while
    // "Conditions_Guard" below joins the action's ordinary "Conditions".
    const auto holds = std::dynamic_pointer_cast<CFlowTestCondition>(
        m_scene->CreateObject("Stop Conditions_Open", "CFlowTestCondition", self));
    const auto fails = std::dynamic_pointer_cast<CFlowTestCondition>(
        m_scene->CreateObject("Stop Conditions_Late", "CFlowTestCondition", self));
    ASSERT_NE(holds, nullptr);
    ASSERT_NE(fails, nullptr);
    fails->answer = false;
    // With this setting at 0, one condition that holds would be enough if the stop test obeyed it.
    // One holds and one fails, so the false answer below shows that it does not.
    SetText(*fast, "All conditions must be true", "0");
    EXPECT_FALSE(stopTest->CheckStopConditions());
    fails->answer = true;
    EXPECT_TRUE(stopTest->CheckStopConditions());
    // Its own "Conditions" still guard the firing.
    const auto guard = std::dynamic_pointer_cast<CFlowTestCondition>(
        m_scene->CreateObject("Conditions_Guard", "CFlowTestCondition", self));
    ASSERT_NE(guard, nullptr);
    guard->answer = false;
    // Taken after the direct calls to CheckStopConditions, which evaluate the same object. The
    // count must then stay the same across the refused firing.
    const int evaluations = holds->evaluations;
    EXPECT_FALSE(fast->FireAction());
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_EQ(holds->evaluations, evaluations) << "the stop conditions do not guard the firing";

    guard->answer = true;
    LogCapture log;
    EXPECT_TRUE(fast->FireAction());
    EXPECT_TRUE(log.Contains("FastForward!!"));
    EXPECT_TRUE(m_project->IsFastForwarding());
    EXPECT_TRUE(m_project->IsFastForwardWithResources());
    // Ends the run before TearDown closes the project.
    m_project->StopFastForward();
}
} // namespace
