// The achievements node: game events reach the container once per frame in
// the order reported, each player's progress lives in its own file in the
// profile folder, and the game-finished action unlocks contents and deletes
// the finished content's saves. A real core loads a small project with a
// standard, a bonus and an extras content and an achievements scene; the
// container is a fake that records what it is given.
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/StartupParams.h"
#include "io/DurableWrite.h"
#include "io/IHierarchy.h"
#include "kernel/Platform.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/PlayerFinishedGameAction.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "support/ProjectTree.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Tarvo;
using Tarvo::Test::ReadText;
using Tarvo::Test::ScopedEnv;
using Tarvo::Test::TempDir;
using Tarvo::Test::WriteText;

namespace
{
using Event = EAchievementEvent;
using Category = EAchievementCategory;
using Attribute = EAchievementEventAttribute;

class FakeContainer : public IAchievementContainer
{
public:
    bool NotifyAchievements(const SAchievementEvent& event) override
    {
        // The content's own Enter and Start (of category Game), which its load
        // reports, are kept apart: the queue's tests count the events they
        // report themselves.
        const bool contentsOwn = std::dynamic_pointer_cast<CProject_GameContent>(event.object) != nullptr;
        if (contentsOwn && event.category == EAchievementCategory::Game &&
            (event.event == EAchievementEvent::Enter || event.event == EAchievementEvent::Start))
        {
            contentEntries.push_back(event);
            return false;
        }
        events.push_back(event);
        return onEvent ? onEvent(event) : false;
    }
    void PushAllProgress() override { ++pushes; }
    void ResetUncompletedProgress() override { ++resets; }
    void CompleteAll() override {}

    std::vector<SAchievementEvent> events;
    std::vector<SAchievementEvent> contentEntries;
    std::function<bool(const SAchievementEvent&)> onEvent;
    int pushes = 0;
    int resets = 0;
};

// The system's calls, counting the achievements files begun and failing the
// replacing rename on request.
class CountingOps : public CDurableFileOps
{
public:
    int CreateExclusive(const std::string& path) override
    {
        if (path.find(".ach") != std::string::npos)
            ++achievementWrites;
        return CDurableFileOps::CreateExclusive(path);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (failReplace && to.size() >= 4 && to.compare(to.size() - 4, 4, ".ach") == 0)
            return false;
        if (failAside && (to.find(".ach.corrupt") != std::string::npos || to.find(".ach.unloaded") != std::string::npos))
            return false;
        return CDurableFileOps::Rename(from, to);
    }

    int achievementWrites = 0;
    bool failReplace = false;
    bool failAside = false; // moving an achievements file aside fails
};

const std::string kProject = Tarvo::Test::ThreeContentsProject("achTest", 4300, true);

std::string Scene(int id, const std::string& root, const std::string& child)
{
    const std::string guid = "4300:" + std::to_string(id) + ":0:0:0:0:0:0:0:";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" + root + R"(" CLASSNAME="CHierarchyRoot" GUID=")" + guid + R"(1:0">
    <OBJECT NAME=")" + child + R"(" CLASSNAME="CHierarchyObject" GUID=")" + guid + R"(2:0"/>
  </OBJECT>
</HIERARCHY>
)";
}

class AchievementsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        if (const auto profiles = Profiles())
            profiles->SetFileOps(nullptr);
        if (m_project)
        {
            m_project->Close(0);
            if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
                hierarchy->Finalize();
        }
        m_achievements.reset();
        m_scene.reset();
        m_project.reset();
        if (CKelm::GetCurrent())
            CKelm::Finalize();
    }

    // Loads the project with saves on or off and enters the node named start.
    void Start(const std::string& start = "room", bool useSave = true)
    {
        const std::filesystem::path game = m_dir.Path() / "Game";
        WriteText((m_dir.Path() / "settings.kelm").string(), R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">ach.kelmproject</OPTION>
)" + std::string(useSave ? "  <OPTION NAME=\"USE_SAVE\">1</OPTION>\n" : "") + "</Config>\n");
        WriteText((game / "ach.kelmproject").string(), kProject);
        WriteText((game / "title.kelmmap").string(), Scene(1, "Title", "Logo"));
        WriteText((game / "room.kelmmap").string(), Scene(2, "Room", "Box"));
        WriteText((game / "bonus1.kelmmap").string(), Scene(3, "Bonus", "Chest"));
        WriteText((game / "gallery.kelmmap").string(), Scene(4, "Gallery", "Frame"));
        WriteText((game / "ach.kelmmap").string(), Scene(5, "Set", "First"));
        m_settings = (m_dir.Path() / "settings").string();
        m_root = game.string();
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        CRTTISystem::Get()._RegisterStaticTypes();
        m_project = core->LoadProject("ach.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
        m_project->LoadProject();
        ASSERT_TRUE(m_project->SetStartUpHierarchy(start));
        m_scene = m_project->LoadStartUpHierarchy();
        ASSERT_NE(m_scene, nullptr);
        m_project->WaitForLoading();
        m_achievements = m_project->GetAchievements();
        ASSERT_NE(m_achievements, nullptr);
        m_achievements->SetContainer(m_container);
        ASSERT_NE(Profiles(), nullptr);
        Profiles()->SetFileOps(&m_ops);
        m_folder = Platform::ResolvePath(Profiles()->GetProfilesPath());
        ASSERT_FALSE(m_folder.empty());
    }

    static std::shared_ptr<CProfileManager> Profiles() { return CProfileManager::GetManager(); }

    std::shared_ptr<IProfile> Player(const std::string& name)
    {
        std::shared_ptr<IProfile> profile = Profiles()->FindProfile(name);
        if (!profile)
            profile = Profiles()->CreateNewProfile(name);
        return profile;
    }
    void Become(const std::string& name) { Profiles()->SetCurrentProfile(Player(name)); }

    void Frame() { m_project->UpdateProject(0.016); }

    std::shared_ptr<IHierarchyObject> AchievementsRoot() const
    {
        const std::shared_ptr<IHierarchy> scene = m_achievements->GetLoadedHierarchy();
        return scene && scene->HasRoot() ? scene->GetRoot() : nullptr;
    }
    bool HasProgress(const std::string& name) const
    {
        const std::shared_ptr<IHierarchyObject> root = AchievementsRoot();
        return root && root->FindChildByName(name) != nullptr;
    }
    void AddProgress(const std::string& name)
    {
        m_achievements->GetLoadedHierarchy()->CreateObject(name, "CHierarchyObject", AchievementsRoot());
    }

    bool FileExists(const std::string& name) const { return std::filesystem::exists(m_folder + name); }
    std::vector<std::string> AchievementFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename().string().find(".ach") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
    ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<IHierarchy> m_scene;
    std::shared_ptr<CProject_Achievements> m_achievements;
    std::shared_ptr<FakeContainer> m_container = std::make_shared<FakeContainer>();
    CountingOps m_ops;
    std::string m_folder;
};
} // namespace

TEST(AchievementsFileName, IsTheKeysBytesInUpperCaseHexFollowedByTheExtension)
{
    const struct
    {
        std::string key;
        std::string file;
    } cases[] = {
        {"abc", "616263.ach"},
        {"alice", "616C696365.ach"},
        {"Alice", "416C696365.ach"}, // letter case gives another file
        {"", ".ach"},
        {"a<b&\"c", "613C622622 63.ach"},
        {std::string("\xC3\xA9\x01", 3), "C3A901.ach"},
    };
    for (const auto& c : cases)
    {
        std::string expected = c.file;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(CProject_Achievements::GetAchievementsFileName(c.key), expected) << c.key;
    }
}

// A key too long for its hexadecimal name (more than 125 bytes) is named by
// the hexadecimal of its first 100 bytes and a digest of all of it: the name
// fits a file name, tells such keys apart and is the same in every run.
TEST(AchievementsFileName, AKeyTooLongForItsHexNameIsNamedByADigest)
{
    const auto hexOf = [](const std::string& bytes)
    {
        std::string hex;
        char pair[3];
        for (const char c : bytes)
        {
            std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned char>(c));
            hex += pair;
        }
        return hex;
    };
    const std::string longest(125, 'k');
    EXPECT_EQ(CProject_Achievements::GetAchievementsFileName(longest), hexOf(longest) + ".ach")
        << "a key whose name fits keeps its plain name";
    const std::string twoHundred(200, 'n');
    std::string other = twoHundred;
    other.back() = 'm';
    const std::string huge(2u << 20, 'n');
    const std::vector<const std::string*> keys = {&twoHundred, &other, &huge, &longest};
    for (const std::string* key : keys)
    {
        const std::string name = CProject_Achievements::GetAchievementsFileName(*key + (key == &longest ? "k" : ""));
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.rfind(hexOf(key->substr(0, 100)) + "-", 0), 0u) << name;
        EXPECT_EQ(name.size(), 200u + 1u + 16u + 4u);
    }
    EXPECT_NE(CProject_Achievements::GetAchievementsFileName(twoHundred),
              CProject_Achievements::GetAchievementsFileName(other));
    EXPECT_NE(CProject_Achievements::GetAchievementsFileName(twoHundred),
              CProject_Achievements::GetAchievementsFileName(huge));
    EXPECT_EQ(CProject_Achievements::GetAchievementsFileName(twoHundred),
              CProject_Achievements::GetAchievementsFileName(std::string(200, 'n')));
}

TEST(AchievementsEventLine, ShowsTimeAttributeEventObjectAndCategory)
{
    auto box = std::make_shared<CHierarchyObject>();
    box->SetName("Box");
    const struct
    {
        SAchievementEvent event;
        std::string line;
    } cases[] = {
        {SAchievementEvent(SAchievementEvent(Event::Finish, Attribute::Good, Category::Minigame), 75.25f),
         "Game event   1:15:25: Good Finish Minigame"},
        {SAchievementEvent(SAchievementEvent(Event::Finish, Attribute::Good, Category::Minigame, box), 75.25f),
         "Game event   1:15:25: Good Finish \"Box\" Minigame"},
        {SAchievementEvent(SAchievementEvent(Event::Enter, Category::Game), 0.0f), "Game event   0:00:00: Enter Game"},
        {SAchievementEvent(SAchievementEvent(Event::Change, Category::Difficulty), 3723.5f),
         "Game event  62:03:50: Change Difficulty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProject_Achievements::FormatEvent(c.event), c.line);
}

TEST_F(AchievementsTest, EventsReachTheContainerOncePerFrameInTheOrderReported)
{
    Start("room");
    Become("alice");
    m_project->GetCurrentGameContent()->SetPlayedTime(12345);
    const auto box = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName("Box"));
    ASSERT_NE(box, nullptr);
    // An event handed on makes the container report one more, which waits.
    m_container->onEvent = [this](const SAchievementEvent& event)
    {
        if (event.event == Event::Collect)
            m_achievements->Notify(SAchievementEvent(Event::Retry, Category::Level));
        return false;
    };

    box->NotifyAchievementEvent(Event::Collect, Category::Item, box, -1.0f);
    m_achievements->Notify(SAchievementEvent(Event::Use, Attribute::Good, Category::Hint));
    m_project->NotifyAchievementEvent(Event::Finish, 0, Category::Minigame, nullptr, 0.0f);
    EXPECT_TRUE(m_container->events.empty());

    Frame();
    ASSERT_EQ(m_container->events.size(), 3u);
    const auto& first = m_container->events[0];
    EXPECT_EQ(first.event, Event::Collect);
    EXPECT_EQ(first.category, Category::Item);
    EXPECT_EQ(first.object, box);
    EXPECT_TRUE(first.timeGiven);
    EXPECT_FLOAT_EQ(first.time, 12.345f); // the content's played time
    EXPECT_EQ(m_container->events[1].event, Event::Use);
    EXPECT_EQ(m_container->events[1].attribute, Attribute::Good);
    EXPECT_EQ(m_container->events[2].event, Event::Finish);
    EXPECT_EQ(m_container->events[2].time, 0.0f); // a given time stays, even 0
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 1u);

    Frame();
    ASSERT_EQ(m_container->events.size(), 4u);
    EXPECT_EQ(m_container->events[3].event, Event::Retry);
    Frame();
    EXPECT_EQ(m_container->events.size(), 4u);
}

// Closing the project leaves the level shown, and the final save hands the
// event on although no frame follows.
TEST_F(AchievementsTest, ClosingTheProjectLeavesTheLevelShown)
{
    Start("room");
    Become("alice");
    Frame();
    m_container->events.clear();
    m_project->Close(0);
    ASSERT_FALSE(m_container->events.empty());
    EXPECT_EQ(m_container->events.front().event, Event::Leave);
    EXPECT_EQ(m_container->events.front().category, Category::Level);
}

TEST_F(AchievementsTest, EventsOfTheExtrasAreDropped)
{
    Start("gallery");
    Become("alice");
    m_achievements->Notify(SAchievementEvent(Event::Enter, Category::Level));
    m_achievements->Notify(SAchievementEvent(SAchievementEvent(Event::Enter, Category::Level), 1.0f));
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u);
    Frame();
    EXPECT_TRUE(m_container->events.empty());
}

TEST_F(AchievementsTest, WithoutAGameContentAnEventIsStampedZeroWithAWarning)
{
    Start("title");
    Become("alice");
    Tarvo::Test::LogCapture log;
    m_achievements->Notify(SAchievementEvent(Event::Enter, Category::Game));
    EXPECT_TRUE(log.Contains("Failed to get game content. Event time will be set to zero."));
    Frame();
    ASSERT_EQ(m_container->events.size(), 1u);
    EXPECT_TRUE(m_container->events[0].timeGiven);
    EXPECT_EQ(m_container->events[0].time, 0.0f);
}

// An event without a time, and the difficulty change, carry the content's
// played milliseconds in seconds as near as a float holds them (3500 ms is
// 3.5 s exactly, which a limit of 3.5 s takes in). The event reads the
// milliseconds as a signed 32-bit count; the difficulty change as they are.
TEST_F(AchievementsTest, AnEventIsStampedWithThePlayedSecondsAsNearAsAFloatHoldsThem)
{
    Start("room");
    Become("alice");
    Frame();
    const std::shared_ptr<IProfile> alice = Profiles()->FindProfile("alice");
    ASSERT_NE(alice, nullptr);
    const struct
    {
        uint32_t milliseconds;
        float event;
        float difficulty;
    } rows[] = {
        {3500, 3.5f, 3.5f},
        {999, 0.999f, 0.999f},
        {123456, 123.456f, 123.456f},
        {86399999, 86399.999f, 86399.999f},
        {4294967295u, -0.001f, 4294967.295f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.milliseconds);
        m_container->events.clear();
        m_project->GetCurrentGameContent()->SetPlayedTime(row.milliseconds);
        // The same seconds stamp the content's own events and an
        // achievement's Collect.
        EXPECT_EQ(m_project->GetCurrentGameContent()->GetPlayedSeconds(), row.difficulty);
        m_achievements->Notify(SAchievementEvent(Event::Use, Category::Hint));
        Profiles()->NotifyDifficultyChanged(alice, 1);
        Frame();
        ASSERT_EQ(m_container->events.size(), 2u);
        EXPECT_EQ(m_container->events[0].event, Event::Use);
        EXPECT_EQ(m_container->events[0].time, row.event);
        EXPECT_EQ(m_container->events[1].event, Event::Change);
        EXPECT_EQ(m_container->events[1].time, row.difficulty);
    }
}

// Loading a content reports that the player entered it (Enter, Game), timed
// with the played time in seconds; a load that starts the content for the
// player also reports Start. Unloading reports Leave.
TEST_F(AchievementsTest, LoadingAContentReportsEnterAndOnTheFirstStartAlsoStart)
{
    Start("room");
    const std::shared_ptr<CProject_GameContent> content = m_project->GetCurrentGameContent();
    ASSERT_NE(content, nullptr);
    Frame();
    // Loaded before any player was chosen: entered, not started.
    ASSERT_EQ(m_container->contentEntries.size(), 1u);
    EXPECT_EQ(m_container->contentEntries[0].event, Event::Enter);
    EXPECT_EQ(m_container->contentEntries[0].object, content);
    EXPECT_TRUE(m_container->contentEntries[0].timeGiven);

    content->UnloadGame();
    Become("alice");
    ASSERT_FALSE(Player("alice")->IsGameStarted(content->GetContentType()));
    m_container->contentEntries.clear();
    m_container->events.clear();
    content->LoadGame(false);
    // The played time at the load (the frame after it adds the time it took).
    const float playedAtLoad = float(content->GetPlayedTime()) * 0.001f;
    Frame();
    ASSERT_EQ(m_container->contentEntries.size(), 2u);
    EXPECT_EQ(m_container->contentEntries[0].event, Event::Enter);
    EXPECT_EQ(m_container->contentEntries[1].event, Event::Start);
    for (const SAchievementEvent& event : m_container->contentEntries)
    {
        EXPECT_EQ(event.category, Category::Game);
        EXPECT_EQ(event.object, content);
        EXPECT_TRUE(event.timeGiven);
        EXPECT_FLOAT_EQ(event.time, playedAtLoad);
    }
    const bool left = std::any_of(m_container->events.begin(), m_container->events.end(),
                                  [](const SAchievementEvent& event)
                                  { return event.event == Event::Leave && event.category == Category::Game; });
    EXPECT_TRUE(left) << "the unload reports Leave";

    // Entered again, already started: Enter only.
    content->UnloadGame();
    m_container->contentEntries.clear();
    content->LoadGame(false);
    Frame();
    ASSERT_EQ(m_container->contentEntries.size(), 1u);
    EXPECT_EQ(m_container->contentEntries[0].event, Event::Enter);
}

// Leaving a finished game reports its Finish before its Leave; the finish is
// used up by that, so leaving once more reports the Leave alone.
TEST_F(AchievementsTest, LeavingAFinishedGameReportsFinishThenLeaveAndTheFinishOnce)
{
    Start("room");
    Become("alice");
    const std::shared_ptr<CProject_GameContent> content = m_project->GetCurrentGameContent();
    ASSERT_NE(content, nullptr);
    Frame();
    const auto gameEvents = [this]
    {
        std::vector<int> kinds;
        for (const SAchievementEvent& event : m_container->events)
            if (event.category == Category::Game)
                kinds.push_back(event.event);
        m_container->events.clear();
        return kinds;
    };
    gameEvents();

    content->GameFinished();
    Frame();
    EXPECT_TRUE(gameEvents().empty()) << "the finish is reported when the game is left";
    content->UnloadGame();
    Frame();
    EXPECT_EQ(gameEvents(), (std::vector<int>{Event::Finish, Event::Leave}));
    content->UnloadGame();
    Frame();
    EXPECT_EQ(gameEvents(), (std::vector<int>{Event::Leave}));
}

TEST_F(AchievementsTest, WithoutAContainerTheEventsAreLoggedAndLost)
{
    Start("room");
    Become("alice");
    m_achievements->SetContainer(nullptr);
    Tarvo::Test::LogCapture log;
    m_achievements->Notify(SAchievementEvent(Event::Enter, Category::Level));
    Frame();
    // This one and the content's Enter, which its load reported.
    EXPECT_EQ(log.Count("Achievements: Context is set, but container is invalid. Event was missed."), 2u);
    m_achievements->SetContainer(m_container);
    Frame();
    EXPECT_TRUE(m_container->events.empty());
}

TEST_F(AchievementsTest, TwoChangingEventsGiveOneSaveAndUnchangingEventsNone)
{
    Start("room");
    Become("alice");
    Frame(); // takes up alice's achievements
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
    m_ops.achievementWrites = 0;

    m_container->onEvent = [](const SAchievementEvent&) { return false; };
    m_achievements->Notify(SAchievementEvent(Event::Collect, Category::Item));
    m_achievements->Notify(SAchievementEvent(Event::Use, Category::Item));
    Frame();
    EXPECT_EQ(m_ops.achievementWrites, 0);
    EXPECT_FALSE(FileExists("616C696365.ach"));

    m_container->onEvent = [](const SAchievementEvent&) { return true; };
    m_achievements->Notify(SAchievementEvent(Event::Collect, Category::Item));
    m_achievements->Notify(SAchievementEvent(Event::Use, Category::Item));
    Frame();
    EXPECT_EQ(m_container->events.size(), 4u);
    EXPECT_EQ(m_ops.achievementWrites, 1);
    EXPECT_TRUE(FileExists("616C696365.ach"));
}

// A finish the save itself lands (its play-out of the location) reports its
// game events while the save runs; the exit save has no frame after it, so
// the save hands them on before it writes the player's file.
TEST_F(AchievementsTest, TheGamesSaveHandsOnTheEventsOfItsOwnPlayOutBeforeWritingTheFile)
{
    Start("room");
    Become("alice");
    Frame(); // takes up alice's achievements
    m_ops.achievementWrites = 0;
    m_container->onEvent = [](const SAchievementEvent& event) { return event.event == Event::Finish; };
    m_project->NotifyAchievementEvent(Event::Finish, 0, Category::Minigame, nullptr, 0.0f);
    ASSERT_TRUE(m_container->events.empty());

    m_project->SaveGame(true, false);
    ASSERT_EQ(m_container->events.size(), 1u) << "the event waited for a frame that never comes";
    EXPECT_EQ(m_container->events[0].event, Event::Finish);
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u);
    EXPECT_TRUE(FileExists("616C696365.ach"));
    EXPECT_GE(m_ops.achievementWrites, 1);
    Frame();
    EXPECT_EQ(m_container->events.size(), 1u) << "handed on once";
}

TEST_F(AchievementsTest, AlicesFileIsWrittenReadBackAndRemovedWithHerProfile)
{
    Start("room");
    Become("alice");
    Frame();
    ASSERT_TRUE(HasProgress("First")); // the defaults
    AddProgress("Won");
    ASSERT_TRUE(Profiles()->SaveProfiles()); // the profiles' save saves the achievements
    ASSERT_TRUE(FileExists("616C696365.ach"));
    EXPECT_NE(ReadText(m_folder + "616C696365.ach").find("\"Won\""), std::string::npos);

    // Another player starts from the defaults, once alice's latest progress
    // is written; alice gets hers back.
    AddProgress("Later");
    Become("bob");
    Frame();
    EXPECT_NE(ReadText(m_folder + "616C696365.ach").find("\"Later\""), std::string::npos);
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "bob");
    EXPECT_TRUE(HasProgress("First"));
    EXPECT_FALSE(HasProgress("Won"));
    Become("alice");
    Frame();
    EXPECT_TRUE(HasProgress("Won"));
    EXPECT_EQ(m_container->pushes, 3); // every take-up pushes the progress

    // Deleting a player who is not loaded deletes only her file.
    Become("bob");
    Frame();
    AddProgress("BobWon");
    ASSERT_TRUE(m_achievements->SaveAchievements());
    EXPECT_EQ(AchievementFiles(), (std::vector<std::string>{"616C696365.ach", "626F62.ach"}));
    ASSERT_TRUE(Profiles()->DeleteProfile(Profiles()->FindProfile("alice")));
    EXPECT_EQ(AchievementFiles(), (std::vector<std::string>{"626F62.ach"}));
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "bob");
    EXPECT_TRUE(HasProgress("BobWon"));

    // Deleting the loaded player empties the node before the current player
    // (or the default key) is taken up; nothing is written for the deleted one.
    ASSERT_TRUE(Profiles()->DeleteProfile(Profiles()->FindProfile("bob")));
    Frame();
    EXPECT_TRUE(AchievementFiles().empty());
    EXPECT_NE(m_achievements->GetLoadedProfileKey(), "bob");
    EXPECT_FALSE(HasProgress("BobWon"));
    EXPECT_TRUE(HasProgress("First"));
}

TEST_F(AchievementsTest, WithoutAPlayerTheDefaultKeyIsUsedAndNothingIsWritten)
{
    Start("room");
    Frame();
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), CProject_Achievements::kDefaultProfileKey);
    AddProgress("Won");
    m_container->onEvent = [](const SAchievementEvent&) { return true; };
    m_achievements->Notify(SAchievementEvent(Event::Collect, Category::Item));
    Frame();
    EXPECT_EQ(m_container->events.size(), 1u);
    EXPECT_FALSE(m_achievements->SaveAchievements());
    EXPECT_EQ(m_ops.achievementWrites, 0);
}

// The game makes its first player when it first saves: what was achieved
// before goes over to a player without a file of their own ...
TEST_F(AchievementsTest, ProgressWithoutAPlayerGoesOverToTheFirstPlayerWithoutAFile)
{
    Start("room");
    Frame();
    ASSERT_EQ(m_achievements->GetLoadedProfileKey(), CProject_Achievements::kDefaultProfileKey);
    AddProgress("Won");
    Become("alice");
    Frame();
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
    EXPECT_TRUE(HasProgress("Won"));
    ASSERT_TRUE(FileExists("616C696365.ach")) << "written under her name at once";
    EXPECT_NE(ReadText(m_folder + "616C696365.ach").find("\"Won\""), std::string::npos);

    // The next player starts from the defaults as ever.
    Become("bob");
    Frame();
    EXPECT_FALSE(HasProgress("Won"));
    EXPECT_TRUE(HasProgress("First"));
}

// ... never to one who has a file: hers is loaded.
TEST_F(AchievementsTest, ProgressWithoutAPlayerNeverReplacesAPlayersOwnFile)
{
    Start("room");
    Frame();
    AddProgress("Stray");
    WriteText(m_folder + "6361726F6C.ach", Scene(5, "Set", "CarolWon"));
    Become("carol");
    Frame();
    EXPECT_TRUE(HasProgress("CarolWon"));
    EXPECT_FALSE(HasProgress("Stray"));
}

// Without a profile manager (it goes at shutdown) the key is the default
// one: taking it up loads the defaults and writes nothing.
TEST_F(AchievementsTest, WithoutAProfileManagerTheDefaultsAreTakenUp)
{
    Start("room");
    Become("alice");
    Frame();
    AddProgress("Won");
    Profiles()->SetFileOps(nullptr);
    CProfileManager::ReleaseInstance();
    ASSERT_EQ(CProfileManager::GetInstance(), nullptr);

    m_achievements->SyncWithCurrentProfile();
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), CProject_Achievements::kDefaultProfileKey);
    EXPECT_TRUE(HasProgress("First"));
    EXPECT_FALSE(HasProgress("Won"));
    EXPECT_FALSE(m_achievements->SaveAchievements());
    EXPECT_EQ(m_ops.achievementWrites, 0);
}

TEST_F(AchievementsTest, WithSavesOffNoAchievementsFileIsWritten)
{
    Start("room", false);
    Become("alice");
    Frame();
    AddProgress("Won");
    m_container->onEvent = [](const SAchievementEvent&) { return true; };
    m_achievements->Notify(SAchievementEvent(Event::Collect, Category::Item));
    Frame();
    Profiles()->SaveProfiles();
    EXPECT_EQ(m_ops.achievementWrites, 0);
    EXPECT_TRUE(AchievementFiles().empty());
}

TEST_F(AchievementsTest, AFailedWriteKeepsThePreviousFile)
{
    Start("room");
    Become("alice");
    Frame();
    AddProgress("Won");
    ASSERT_TRUE(m_achievements->SaveAchievements());
    const std::string before = ReadText(m_folder + "616C696365.ach");

    AddProgress("Later");
    m_ops.failReplace = true;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(m_achievements->SaveAchievements());
    EXPECT_TRUE(log.Contains("Saving achievements failed"));
    EXPECT_EQ(ReadText(m_folder + "616C696365.ach"), before);
    EXPECT_EQ(AchievementFiles(), (std::vector<std::string>{"616C696365.ach"})); // no temporary left
}

TEST_F(AchievementsTest, ATornFileIsMovedAsideAndThePlayerStartsFromTheDefaults)
{
    Start("room");
    WriteText(m_folder + "616C696365.ach", "<HIERARCHY>\n  <OBJECT NAME=\"Set\" CLASSNAME=\"CHierarch");
    Become("alice");
    Frame();
    EXPECT_TRUE(HasProgress("First"));
    EXPECT_TRUE(FileExists("616C696365.ach.corrupt"));
    EXPECT_FALSE(FileExists("616C696365.ach"));
}

// A player's file that the take-up did not read (it cannot be opened, or it
// is damaged and moving it aside failed) is never written over: the next
// save moves it aside first, and writes nothing while that fails.
TEST_F(AchievementsTest, AFileThatWasNotReadIsMovedAsideBeforeTheNextSaveWritesAndKeptWhileItCannotBe)
{
    const std::string torn = "<HIERARCHY>\n  <OBJECT NAME=\"Set\" CLASSNAME=\"CHierarch";
    struct SCase
    {
        const char* what;
        std::function<void(const std::string& file)> plant;
        const char* aside;
    };
    const SCase cases[] = {
        {"damaged, and moving it aside fails", [&](const std::string& file) { WriteText(file, torn); }, ".corrupt"},
        // Larger than any stream the engine opens (a sparse file: no room taken).
        {"too large to be opened",
         [](const std::string& file)
         {
             WriteText(file, "");
             std::filesystem::resize_file(file, (uintmax_t(1) << 32) + 1);
         },
         ".unloaded"},
    };
    Start("room");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = m_folder + "616C696365.ach";
        c.plant(file);
        const uintmax_t size = std::filesystem::file_size(file);
        m_ops.failAside = true;
        Become("alice");
        Frame();
        ASSERT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
        EXPECT_TRUE(HasProgress("First")); // the defaults
        AddProgress("Won");

        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(m_achievements->SaveAchievements());
        EXPECT_TRUE(log.Contains("cannot be moved aside")) << "the refusal says why";
        Profiles()->SaveProfiles();
        ASSERT_TRUE(FileExists("616C696365.ach"));
        EXPECT_EQ(std::filesystem::file_size(file), size) << "the file is not written over";
        if (size < 1024)
        {
            EXPECT_EQ(ReadText(file), torn);
        }

        m_ops.failAside = false;
        ASSERT_TRUE(m_achievements->SaveAchievements());
        const std::string aside = file + c.aside;
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(std::filesystem::file_size(aside), size) << "the file moved aside whole";
        EXPECT_NE(ReadText(file).find("\"Won\""), std::string::npos);

        // The next save writes the player's own file as ever.
        AddProgress("Later");
        ASSERT_TRUE(m_achievements->SaveAchievements());
        EXPECT_NE(ReadText(file).find("\"Later\""), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(aside));

        // A clean folder for the next case: the player goes with her file.
        std::filesystem::remove(aside);
        ASSERT_TRUE(Profiles()->DeleteProfile(Profiles()->FindProfile("alice")));
        Frame();
        ASSERT_TRUE(AchievementFiles().empty());
    }
}

TEST_F(AchievementsTest, ProfileEventsReachTheNodeThroughItsMonitor)
{
    Start("room");
    Become("alice");
    Player("bob");
    Frame();
    const auto alice = Profiles()->FindProfile("alice");
    const auto bob = Profiles()->FindProfile("bob");

    // A game start of the current player resets the unfinished progress; of another, nothing.
    Profiles()->NotifyGameStarted(bob, 0);
    EXPECT_EQ(m_container->resets, 0);
    Profiles()->NotifyGameStarted(alice, 0);
    EXPECT_EQ(m_container->resets, 1);

    // A difficulty change is the event Change of Difficulty at the content's time.
    m_project->GetCurrentGameContent()->SetPlayedTime(3500);
    Profiles()->NotifyDifficultyChanged(alice, 2);
    Frame();
    ASSERT_EQ(m_container->events.size(), 1u);
    EXPECT_EQ(m_container->events[0].event, Event::Change);
    EXPECT_EQ(m_container->events[0].category, Category::Difficulty);
    EXPECT_EQ(m_container->events[0].attribute, 0);
    EXPECT_FLOAT_EQ(m_container->events[0].time, 3.5f);

    // Game end, current-profile change and a deleted save file change nothing here.
    const size_t pushes = size_t(m_container->pushes);
    Profiles()->NotifyGameFinished(alice, 0);
    Profiles()->DeleteSaveFile(alice, 0);
    EXPECT_EQ(size_t(m_container->pushes), pushes);
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u);
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
}

TEST_F(AchievementsTest, TheNodeLeavesTheProfileManagerWhenItIsDestroyed)
{
    Start("room");
    Become("alice");
    Frame();
    m_achievements->Destroy();
    // A notification after the node went reaches no monitor.
    Profiles()->NotifyGameStarted(Profiles()->FindProfile("alice"), 0);
    EXPECT_EQ(m_container->resets, 0);
}

TEST_F(AchievementsTest, ChangingThePrimaryTypeSavesUnderTheOldTypeAndReloads)
{
    Start("room");
    Become("alice");
    Frame();
    AddProgress("Won");
    const int pushes = m_container->pushes;
    m_ops.achievementWrites = 0;

    // Another field only runs the base hook.
    const auto cheat = m_achievements->FindProperty("Cheat", "");
    ASSERT_NE(cheat, nullptr);
    ASSERT_TRUE(cheat->SetFromString("ach"));
    EXPECT_EQ(m_ops.achievementWrites, 0);

    const auto type = m_achievements->FindProperty("Primary Type", "");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->SetFromString("1")); // the property tells the node
    EXPECT_EQ(m_ops.achievementWrites, 1);
    EXPECT_NE(ReadText(m_folder + "616C696365.ach").find("\"Won\""), std::string::npos);
    EXPECT_EQ(m_achievements->GetPrimaryType(), 1);
    EXPECT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
    EXPECT_TRUE(HasProgress("Won")); // read back from alice's file
    EXPECT_EQ(m_container->pushes, pushes + 1);
}

TEST(ProjectAchievementsReference, IsEmptyUntilStoredAndStoringAnotherReleasesTheFirst)
{
    auto project = std::make_shared<CProject>();
    EXPECT_EQ(project->GetAchievements(), nullptr);
    auto first = std::make_shared<CProject_Achievements>();
    std::weak_ptr<CProject_Achievements> watch = first;
    project->SetAchievements(first);
    first.reset();
    ASSERT_FALSE(watch.expired()); // the project keeps it alive
    auto second = std::make_shared<CProject_Achievements>();
    project->SetAchievements(second);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(project->GetAchievements(), second);
}

// ---- The game-finished action

namespace
{
class PlayerFinishedGameActionTest : public AchievementsTest
{
protected:
    void WriteSaves(const std::shared_ptr<IProfile>& profile)
    {
        for (int content : {0, 1})
            for (const std::string& name : {profile->GetSaveFileName(content), profile->GetBackupSaveFileName(content)})
                WriteText(m_folder + name + ".kls", "save");
    }
    bool SaveExists(const std::shared_ptr<IProfile>& profile, int content, bool backup) const
    {
        return FileExists((backup ? profile->GetBackupSaveFileName(content) : profile->GetSaveFileName(content)) +
                          ".kls");
    }
    std::shared_ptr<CPlayerFinishedGameAction> MakeAction(bool ce, bool extras)
    {
        auto action = std::dynamic_pointer_cast<CPlayerFinishedGameAction>(
            m_scene->CreateObject("Finished", "CPlayerFinishedGameAction", m_scene->GetRoot()));
        if (action)
        {
            action->SetEnableCEContent(ce);
            action->SetEnableExtras(extras);
        }
        return action;
    }
};
} // namespace

TEST_F(PlayerFinishedGameActionTest, UnlocksAsChosenFinishesTheContentAndDeletesOnlyItsSaves)
{
    const struct
    {
        const char* start;
        int content;
        bool ce;
        bool extras;
    } cases[] = {
        {"room", 0, false, false},
        {"bonus1", 1, false, true},
        {"room", 0, true, true},
        {"room", 0, true, false},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        const std::string player = "player" + std::to_string(++round);
        SCOPED_TRACE(std::string(c.start) + " ce " + std::to_string(c.ce) + " extras " + std::to_string(c.extras));
        TearDown();
        m_container = std::make_shared<FakeContainer>();
        Start(c.start);
        Become(player);
        const auto alice = Profiles()->GetCurrentProfile();
        ASSERT_NE(alice, nullptr);
        WriteSaves(alice);
        auto action = MakeAction(c.ce, c.extras);
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(m_project->GetCurrentGameContent()->IsGameCompleted());

        EXPECT_TRUE(action->FireAction());
        EXPECT_EQ(alice->IsCEContentEnabled(), c.ce);
        EXPECT_EQ(alice->IsExtrasEnabled(), c.extras);
        EXPECT_TRUE(m_project->GetCurrentGameContent()->IsGameCompleted());
        for (int content : {0, 1})
            for (bool backup : {false, true})
                EXPECT_EQ(SaveExists(alice, content, backup), content != c.content)
                    << "content " << content << " backup " << backup;
        // A second firing finds no save file.
        EXPECT_FALSE(action->FireAction());
    }
}

TEST_F(PlayerFinishedGameActionTest, WithoutAPlayerNothingChanges)
{
    Start("room");
    auto action = MakeAction(true, true);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->FireAction());
    EXPECT_FALSE(m_project->GetCurrentGameContent()->IsGameCompleted());
}

TEST_F(PlayerFinishedGameActionTest, OutsideAContentTheUnlocksHappenAndTheResultIsFalse)
{
    Start("title");
    Become("alice");
    const auto alice = Profiles()->GetCurrentProfile();
    WriteSaves(alice);
    auto action = std::dynamic_pointer_cast<CPlayerFinishedGameAction>(
        m_scene->CreateObject("Finished", "CPlayerFinishedGameAction", m_scene->GetRoot()));
    ASSERT_NE(action, nullptr);
    action->SetEnableExtras(true);
    EXPECT_FALSE(action->FireAction());
    EXPECT_TRUE(alice->IsExtrasEnabled());
    EXPECT_TRUE(SaveExists(alice, 0, false));
}

TEST_F(PlayerFinishedGameActionTest, InADryRunNothingChanges)
{
    Start("room");
    Become("alice");
    const auto alice = Profiles()->GetCurrentProfile();
    WriteSaves(alice);
    auto action = MakeAction(true, true);
    ASSERT_NE(action, nullptr);
    CActionLogic::SetDryRunMode(true);
    action->FireAction();
    CActionLogic::SetDryRunMode(false);
    EXPECT_FALSE(alice->IsCEContentEnabled());
    EXPECT_FALSE(alice->IsExtrasEnabled());
    EXPECT_FALSE(m_project->GetCurrentGameContent()->IsGameCompleted());
    EXPECT_TRUE(SaveExists(alice, 0, false));
    EXPECT_TRUE(SaveExists(alice, 0, true));
}

TEST_F(PlayerFinishedGameActionTest, TheFieldsAreReflectedUnderTheirNames)
{
    Start("room");
    auto action = MakeAction(false, false);
    ASSERT_NE(action, nullptr);
    for (const char* field : {"Enable CE Content", "Enable Extras"})
    {
        const auto property = action->FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        EXPECT_TRUE(property->SetFromString("1")) << field;
    }
    EXPECT_TRUE(action->GetEnableCEContent());
    EXPECT_TRUE(action->GetEnableExtras());
}
