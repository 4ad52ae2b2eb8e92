// What a scene object reaches of the running game: its project (through its
// hierarchy only), the project's game sounds, the engine's sound manager,
// achievement events, font names and content suffixes.
#include "SceneTestClasses.h"

#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "support/QuietSoundManager.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/GameSoundTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Stands in for the game's project and writes down each request as text, so that a test can
// compare the order and the arguments in one go.
class RecordingProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool IsFastForwarding() const override { return fastForwarding; }
    std::shared_ptr<IHierarchyObject> GetAchievementsNode() const override { return achievements; }
    // The "#" keeps sounds asked for by number apart from those asked for by name: id 3 is noted
    // as "#3".
    void PlayGameSound(unsigned id) override { played.push_back("#" + std::to_string(id)); }
    bool PlayGameSound(const std::string& name) override
    {
        // Noted before the answer is given, so a name the project refuses still shows up in the
        // list.
        played.push_back(name);
        return knowsSounds;
    }
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float time) override
    {
        // The form is "event/attribute/category object time". Event 5 with category 7, the object
        // Key and time 2.5 gives "5/0/7 Key 2.500000", as std::to_string writes six decimals. A
        // missing object becomes "-" and a negative time "no time".
        events.push_back(std::to_string(event) + "/" + std::to_string(attribute) + "/" + std::to_string(category) +
                         " " + (object ? object->GetName() : std::string("-")) + " " +
                         (time < 0.0f ? std::string("no time") : std::to_string(time)));
    }

    bool fastForwarding = false;
    bool knowsSounds = true;
    std::shared_ptr<IHierarchyObject> achievements;
    std::vector<std::string> played;
    std::vector<std::string> events;
};

// A sound that plays until told to stop.
class PlayingSound final : public ISoundInstance
{
public:
    int GetChildCount() const override { return 0; }
    std::shared_ptr<ISoundComponent> GetChild(int) const override { return nullptr; }
    const char* GetClassName() const override { return "PlayingSound"; }
    void Play() override {}
    void Stop() override {}
    void ForceEnd() override {}
    // The answer never changes, so a test can end this sound only by letting go of its last owner.
    bool IsPlaying() override { return true; }
    void SetVolume(float) override {}
    void SetPitch(float) override {}
    void SetPan(float) override {}
    void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>&) override {}
    void GetFileNames(std::vector<std::string>&) override {}
};

// Keeps what it plays while keep is set; otherwise the sound ends at once.
class KeepingSoundManager final : public Test::QuietSoundManager
{
public:
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        played.push_back(name);
        auto sound = std::make_shared<PlayingSound>();
        if (keep)
            playing.push_back(sound);
        // The caller gets a weak pointer. When keep is false the local variable was the only
        // owner, so the pointer has already expired by the time the caller looks at it.
        return sound;
    }

    bool keep = true;
    std::vector<std::string> played;
    // Owns the kept sounds; without this list each weak pointer handed out would be empty.
    std::vector<std::shared_ptr<ISoundInstance>> playing;
};

class ObjectServicesTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = MakeHierarchy("Scene");
        object = Make(scene, "Door");
        ASSERT_NE(object, nullptr);
        // Only created here, not attached: the tests call SetProject themselves, so they can first
        // look at a hierarchy that has no project.
        project = std::make_shared<RecordingProject>();
    }
    void TearDown() override
    {
        // The slot is reached through a static call and would carry a manager on into the next
        // test. It is emptied for every test, including those that never filled it.
        CKelm::GetServiceSlots().soundManager.reset();
        SceneTest::TearDown();
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CHierarchyObject> object;
    std::shared_ptr<RecordingProject> project;
};
} // namespace

TEST_F(ObjectServicesTest, TheProjectIsTheHierarchysAndEmptyWithoutEither)
{
    EXPECT_EQ(object->GetProject(), nullptr) << "a hierarchy without a project";
    // With no project to ask, the numbered call has to pass quietly and the named one answers
    // false.
    object->PlayGameSound(7u);
    EXPECT_FALSE(object->PlayGameSound("door_open"));
    object->NotifyAchievementEvent(1, 8, -1.0f);

    scene->SetProject(project);
    EXPECT_EQ(object->GetProject(), project);

    // An object outside any hierarchy (one that was destroyed) has no project.
    auto loose = std::dynamic_pointer_cast<CHierarchyObject>(CTestNode::GetStaticTypeInfo()->CreateInstance(KELM_GUID::GetNull(), "Loose"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetProject(), nullptr);
    EXPECT_FALSE(loose->PlayGameSound("door_open"));
    loose->PlayGameSound(7u);
    // The fixture's own pointer keeps the object in memory after it leaves the scene, so it can
    // still be asked for its project.
    scene->DestroyObject(object);
    EXPECT_EQ(object->GetProject(), nullptr);
    // The project was attached before the loose object's calls, so an empty list shows that none
    // of them found a way to it.
    EXPECT_THAT(project->played, IsEmpty());
}

// A game-sound table that notes what it is asked.
class NotingSoundTable final : public IGameSoundTable
{
public:
    // Declarations and plays share one list, told apart by their first word, so their order
    // relative to each other is checked as well.
    void RegisterSoundName(const std::string& name) override { asked.push_back("declare " + name); }
    bool PlaySoundName(const std::string& name) override
    {
        asked.push_back("play " + name);
        return name == "door_open";
    }
    std::vector<std::string> asked;
};

// An installed table answers game sounds by name for every object, with or
// without a project (a fast-forwarding project still plays nothing), and
// takes the declarations; once the table is gone the project answers again.
TEST_F(ObjectServicesTest, AnInstalledGameSoundTableAnswersByName)
{
    // This variable is the table's only owner. Install does not keep the table alive, which is
    // what lets the reset further down uninstall it.
    auto table = std::make_shared<NotingSoundTable>();
    GameSoundTable::Install(table);
    EXPECT_TRUE(object->PlayGameSound("door_open"));
    EXPECT_FALSE(object->PlayGameSound("door_creak"));
    object->RegisterGameSound("door_open");
    scene->SetProject(project);
    EXPECT_TRUE(object->PlayGameSound("door_open"));
    project->fastForwarding = true;
    // The table would refuse this name, so the true answer comes from the fast-forward check. The
    // table is not asked either: its list holds "play door_creak" once, from the earlier call.
    EXPECT_TRUE(object->PlayGameSound("door_creak"));
    EXPECT_THAT(table->asked, ElementsAre("play door_open", "play door_creak", "declare door_open", "play door_open"));
    EXPECT_THAT(project->played, IsEmpty());

    project->fastForwarding = false;
    table.reset();
    EXPECT_EQ(GameSoundTable::Get(), nullptr);
    // With no table left, a declaration goes nowhere: the project's list below holds only the
    // sound played after it.
    object->RegisterGameSound("door_open");
    EXPECT_TRUE(object->PlayGameSound("door_creak"));
    EXPECT_THAT(project->played, ElementsAre("door_creak"));
}

TEST_F(ObjectServicesTest, AGameSoundByNameIsSkippedButReportedPlayedWhileTheProjectFastForwards)
{
    scene->SetProject(project);
    EXPECT_TRUE(object->PlayGameSound("door_open"));
    // The project now refuses names, yet they still reach it, so "door_creak" is in the list
    // although the call answered false.
    project->knowsSounds = false;
    EXPECT_FALSE(object->PlayGameSound("door_creak"));
    object->PlayGameSound(3u);
    EXPECT_THAT(project->played, ElementsAre("door_open", "door_creak", "#3"));

    project->fastForwarding = true;
    project->played.clear();
    // knowsSounds is still false here. The true answer therefore cannot come from the project,
    // which is not asked at all.
    EXPECT_TRUE(object->PlayGameSound("door_creak"));
    EXPECT_THAT(project->played, IsEmpty());
}

TEST_F(ObjectServicesTest, AchievementEventsReachTheProjectWithTheirTimeOnlyWhenOneIsGiven)
{
    scene->SetProject(project);
    const auto item = Make(scene, "Key");
    // The short form is event, category and time, with the attribute sent as 0: (1, 8, -1) arrives
    // as "1/0/8". The four-number form puts the attribute second.
    object->NotifyAchievementEvent(1, 8, -1.0f);
    // Zero is a real time and is passed on as 0.000000. Only values below zero count as none,
    // which the -0.5 further down confirms.
    object->NotifyAchievementEvent(4, 512, 5, 0.0f);
    object->NotifyAchievementEvent(5, 7, item, 2.5f);
    object->NotifyAchievementEvent(6, 6, -0.5f);
    EXPECT_THAT(project->events, ElementsAre("1/0/8 - no time", "4/512/5 - 0.000000", "5/0/7 Key 2.500000",
                                             "6/0/6 - no time"));
}

// The achievements node is the project's, reached through the object's
// hierarchy: none without a hierarchy, a project or a node of the project.
TEST_F(ObjectServicesTest, TheProjectsAchievementsAreReachedThroughTheHierarchy)
{
    EXPECT_EQ(object->GetProjectAchievements(), nullptr) << "a hierarchy without a project";
    scene->SetProject(project);
    EXPECT_EQ(object->GetProjectAchievements(), nullptr) << "a project without achievements";
    // Any scene object will do as the node, because the test compares only the pointer that comes
    // back.
    project->achievements = Make(scene, "Achievements");
    EXPECT_EQ(object->GetProjectAchievements(), project->achievements);
    auto loose = std::dynamic_pointer_cast<CHierarchyObject>(
        CTestNode::GetStaticTypeInfo()->CreateInstance(KELM_GUID::GetNull(), "Loose"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetProjectAchievements(), nullptr);
}

TEST_F(ObjectServicesTest, PlaySoundHandsOutTheSoundManagersPlayingSound)
{
    // Without a sound manager.
    EXPECT_EQ(CHierarchyObject::PlaySound("click"), nullptr);

    auto sounds = std::make_shared<KeepingSoundManager>();
    CKelm::GetServiceSlots().soundManager = sounds;
    // The manager's weak pointer is turned into an owning one here. It is the very sound the
    // manager keeps, not a copy.
    const std::shared_ptr<ISoundInstance> playing = CHierarchyObject::PlaySound("click");
    ASSERT_EQ(sounds->playing.size(), 1u);
    EXPECT_EQ(playing, sounds->playing[0]);

    // A sound that has already ended gives an empty result.
    sounds->keep = false;
    EXPECT_EQ(CHierarchyObject::PlaySound("tick"), nullptr);
    EXPECT_THAT(sounds->played, ElementsAre("click", "tick"));

    // Without an engine core.
    CKelm::DestroyCore();
    // The core is gone, so the fixture's pointer to it is cleared before TearDown runs.
    core = nullptr;
    EXPECT_EQ(CHierarchyObject::PlaySound("click"), nullptr);
    // The manager itself is still alive through the local pointer. Its unchanged list shows that
    // without a core it is not even asked.
    EXPECT_THAT(sounds->played, ElementsAre("click", "tick"));
}

TEST_F(ObjectServicesTest, OnlyAnObjectWithAFontNameNamesItsFont)
{
    const auto label = std::static_pointer_cast<CTestLabel>(Make(scene, "Sign", nullptr, "CTestLabel"));
    label->font = "Serif";
    label->caption = "SIGN";
    // Starts with an entry so that the test can tell appending from replacing.
    std::vector<std::string> fonts = {"Earlier"};
    std::string characters;
    EXPECT_TRUE(label->GetTextFontName("Caption", 0, fonts, characters));
    EXPECT_THAT(fonts, ElementsAre("Earlier", "Serif"));

    // A display text without a font: no font name, and no font texts either.
    const auto caption = std::static_pointer_cast<CTestCaption>(Make(scene, "Plaque", nullptr, "CTestCaption"));
    caption->caption = "PLAQUE";
    // A false answer must leave the list as it was, still holding the two names from the label's
    // call.
    EXPECT_FALSE(caption->GetTextFontName("Caption", 0, fonts, characters));
    EXPECT_THAT(fonts, ElementsAre("Earlier", "Serif"));
    std::vector<std::pair<std::string, std::string>> pairs;
    caption->GatherFontTexts(pairs);
    EXPECT_THAT(pairs, IsEmpty());
}

TEST_F(ObjectServicesTest, TheContentSuffixNamesTheThreeContentTypes)
{
    struct Case
    {
        // 3 and -1 lie just outside the known range on either side and give an empty suffix.
        int type;
        const char* suffix;
    } const cases[] = {{0, "_SE"}, {1, "_CE"}, {2, "_Extras"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CHierarchyObject::GetContentSuffix(c.type), c.suffix) << c.type;
    // Built once: every call hands out the same string.
    EXPECT_EQ(&CHierarchyObject::GetContentSuffix(1), &CHierarchyObject::GetContentSuffix(1));
}
