// A player's achievements file as the game reads it back: only the
// achievement classes and their container are made from it; a file that does
// not load whole is moved aside with a line naming it, and the player starts
// from the definitions; records of classes the game does not know are kept
// and written back by the next save; a count below 1 and a state that names
// no state are corrected with a line.
#include "AchievementTestSupport.h"

#include "kernel/Platform.h"
#include "scene/ObjectCollection.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
namespace fs = std::filesystem;

// A player's file, written by hand: the root and what goes below it.
std::string PlayerFile(const std::string& below)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"Set\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4400:5:0:0:0:0:0:0:0:1:0\">\n" +
           below + "  </OBJECT>\n</HIERARCHY>\n";
}

std::string ContainerRecord(const std::string& below)
{
    return "    <OBJECT NAME=\"Achievements\" CLASSNAME=\"CAchievementContainer\" "
           "GUID=\"4400:5:0:0:0:0:0:0:0:2:0\">\n" +
           below + "    </OBJECT>\n";
}

std::string Basic(const std::string& name, int id, const std::string& properties)
{
    return "      <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CBasicAchievement\" GUID=\"4400:5:0:0:0:0:0:0:0:" +
           std::to_string(id) + ":0\">\n        <SCHEMA>\n" + properties + "        </SCHEMA>\n      </OBJECT>\n";
}

class AchievementFileTest : public AchievementGame
{
protected:
    fs::path FileOf(const std::string& player) const
    {
        return fs::path(Platform::ResolvePath(Profiles()->GetProfilesPath())) /
               CProject_Achievements::GetAchievementsFileName(player);
    }

    // alice's file becomes the text, and alice is taken up again from it.
    void ReloadAliceFrom(const std::string& text)
    {
        Become("bob");
        Frame();
        std::ofstream(FileOf("alice"), std::ios::binary | std::ios::trunc) << text;
        Become("alice");
        Frame();
        ASSERT_EQ(m_achievements->GetLoadedProfileKey(), "alice");
    }

    // Whether an object of that name is in the achievements scene.
    bool InScene(const std::string& name) const
    {
        const auto objects = AchievementsScene()->FindObjectsOfType(CHierarchyObject::GetStaticTypeInfo());
        for (int i = 0; objects && i < objects->GetCount(); ++i)
            if (objects->GetObject(i) && objects->GetObject(i)->GetName() == name)
                return true;
        return false;
    }

    std::shared_ptr<CBasicAchievement> Achievement(const std::string& name) const
    {
        const auto container = Container();
        return container ? std::dynamic_pointer_cast<CBasicAchievement>(container->FindChildByName(name)) : nullptr;
    }
};
} // namespace

// Files that do not load whole: each is moved aside as it was, with a line
// naming it and why; nothing of it is made; the player has the definitions
// (the container), and the next save writes them.
TEST_F(AchievementFileTest, AFileThatDoesNotLoadWholeIsMovedAsideAndNothingOfItIsMade)
{
    const std::string timer =
        "      <OBJECT NAME=\"Evil\" CLASSNAME=\"CTimer\" GUID=\"4400:5:0:0:0:0:0:0:0:40:0\">\n"
        "        <OBJECT NAME=\"Open\" CLASSNAME=\"COpenURLAction\" GUID=\"4400:5:0:0:0:0:0:0:0:41:0\">\n"
        "          <SCHEMA><PROPERTY NAME=\"URL\">http://example.invalid/</PROPERTY></SCHEMA>\n"
        "        </OBJECT>\n      </OBJECT>\n";
    const struct
    {
        const char* name;
        std::string text;
        const char* fault;
    } cases[] = {
        {"no container", PlayerFile(Basic("Loose", 30, "")), "it holds no achievement container"},
        {"a timer with an address action", PlayerFile(ContainerRecord(Basic("Kept", 31, "") + timer)),
         "its record \"Evil\" is of the class CTimer, which does not belong in an achievements file"},
        {"a timer beside the container", PlayerFile(ContainerRecord("") + timer),
         "its record \"Evil\" is of the class CTimer, which does not belong in an achievements file"},
        {"a root of another class",
         "<HIERARCHY><OBJECT NAME=\"Set\" CLASSNAME=\"CTimer\" GUID=\"4400:5:0:0:0:0:0:0:0:1:0\"/></HIERARCHY>",
         "its root record is of the class \"CTimer\", not a scene root"},
        {"torn", PlayerFile(ContainerRecord(Basic("Torn", 32, ""))).substr(0, 200), "it is not a whole XML document"},
    };
    Start("alice");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path file = FileOf("alice");
        fs::remove(file.string() + ".corrupt");
        LogCapture log;
        ReloadAliceFrom(c.text);
        EXPECT_TRUE(log.Contains("Achievements file "));
        EXPECT_TRUE(log.Contains(file.filename().string() + " is not read: " + c.fault)) << c.fault;
        EXPECT_EQ(ReadFile(file.string() + ".corrupt"), c.text) << "the file is kept aside as it was";
        ASSERT_NE(Container(), nullptr) << "the player starts from the definitions";
        EXPECT_EQ(Container()->GetChildCount(), 0);
        for (const char* made : {"Evil", "Open", "Loose", "Kept", "Torn"})
            EXPECT_FALSE(InScene(made)) << made;
        const auto timers = AchievementsScene()->FindObjectsOfType(CKelm::GetCurrent()->GetClassTypeInfo("CTimer"));
        EXPECT_TRUE(!timers || timers->GetCount() == 0);
        ASSERT_TRUE(Profiles()->SaveProfiles());
        EXPECT_NE(AchievementsFile("alice").find("CAchievementContainer"), std::string::npos);
    }
}

// A record of a class this game does not have is kept as written, with a
// line, and every later save writes it back in its place; the known
// achievements beside it load and save as usual.
TEST_F(AchievementFileTest, ARecordOfAnUnknownClassIsKeptAndWrittenBackByEverySave)
{
    Start("alice");
    const std::string unknown =
        "      <OBJECT NAME=\"Finished\" CLASSNAME=\"CFutureAchievement\" GUID=\"4400:5:0:0:0:0:0:0:0:50:0\">\n"
        "        <SCHEMA>\n          <PROPERTY NAME=\"Progress\">0.5</PROPERTY>\n        </SCHEMA>\n"
        "        <OBJECT NAME=\"Part\" CLASSNAME=\"CFuturePart\" GUID=\"4400:5:0:0:0:0:0:0:0:51:0\"/>\n"
        "      </OBJECT>\n";
    LogCapture log;
    ReloadAliceFrom(PlayerFile(ContainerRecord(Basic("Known", 52, "          <PROPERTY NAME=\"Count\">4</PROPERTY>\n") +
                                         unknown)));
    EXPECT_TRUE(log.Contains("the record \"Finished\" is of the class \"CFutureAchievement\", which this game "
                             "does not know; it is kept as it is"));
    EXPECT_FALSE(log.Contains("is not read"));
    ASSERT_NE(Achievement("Known"), nullptr);
    EXPECT_EQ(Achievement("Known")->GetCount(), 4);
    EXPECT_FALSE(fs::exists(FileOf("alice").string() + ".corrupt"));
    for (int save = 0; save < 2; ++save)
    {
        SCOPED_TRACE(save);
        ASSERT_TRUE(Profiles()->SaveProfiles());
        const std::string saved = AchievementsFile("alice");
        EXPECT_NE(saved.find("CLASSNAME=\"CFutureAchievement\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("<PROPERTY NAME=\"Progress\">0.5</PROPERTY>"), std::string::npos) << saved;
        EXPECT_NE(saved.find("CLASSNAME=\"CFuturePart\""), std::string::npos) << saved;
        // In its place: inside the container.
        const size_t container = saved.find("CAchievementContainer");
        EXPECT_LT(container, saved.find("CFutureAchievement"));
        EXPECT_NE(saved.find("NAME=\"Known\""), std::string::npos);
        // Taken up again from what was saved.
        Become("bob");
        Frame();
        Become("alice");
        Frame();
        EXPECT_NE(Achievement("Known"), nullptr);
    }
}

// A run's repetitions of a file outside 0 to the Count start the run over
// with a line naming the achievement (below 0 an ordered run read an event
// object before its list; past the Count a run never completed); the Count
// itself is kept.
TEST_F(AchievementFileTest, ARepetitionCountOutsideTheRunStartsItOver)
{
    const struct
    {
        const char* repetitions;
        int kept;
        bool line;
    } cases[] = {
        {"-5", 0, true}, {"-2147483648", 0, true}, {"2147483647", 0, true}, {"4", 0, true}, {"3", 3, false},
        {"2", 2, false}, {"0", 0, false},
    };
    Start("alice");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.repetitions);
        LogCapture log;
        ReloadAliceFrom(PlayerFile(ContainerRecord(
            Basic("A", 61,
                  std::string("          <PROPERTY NAME=\"Count\">3</PROPERTY><PROPERTY NAME=\"Repetition Count\">") +
                      c.repetitions + "</PROPERTY>\n"))));
        const auto a = Achievement("A");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetRepetitionCount(), c.kept);
        EXPECT_EQ(log.Count(std::string("Achievement A: its Repetition Count ") + c.repetitions +
                            " lies outside 0 to its Count 3; the run starts over"),
                  c.line ? 1u : 0u)
            << testing::PrintToString(log.Lines());
    }
}

// Values of a file that would keep an achievement from ever completing are
// corrected, each with a line naming the achievement.
TEST_F(AchievementFileTest, ACountBelowOneAndALastStateThatNamesNoStateAreCorrected)
{
    const struct
    {
        const char* name;
        const char* properties;
        int count;
        int state;
        const char* line; // "" for none
    } cases[] = {
        {"negative count", "<PROPERTY NAME=\"Count\">-3</PROPERTY>", 1, State::Pending,
         "Achievement A: its Count -3 is not a positive number; 1 is used"},
        {"zero count", "<PROPERTY NAME=\"Count\">0</PROPERTY>", 1, State::Pending,
         "Achievement A: its Count 0 is not a positive number; 1 is used"},
        {"state above the states", "<PROPERTY NAME=\"Count\">2</PROPERTY><PROPERTY NAME=\"Last State\">99</PROPERTY>",
         2, State::Pending, "Achievement A: its Last State 99 names no state; Pending is used"},
        {"negative state", "<PROPERTY NAME=\"Last State\">-1</PROPERTY>", 1, State::Pending,
         "Achievement A: its Last State -1 names no state; Pending is used"},
        {"valid values", "<PROPERTY NAME=\"Count\">5</PROPERTY><PROPERTY NAME=\"Last State\">0</PROPERTY>", 5,
         State::Accepted, ""},
    };
    Start("alice");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ReloadAliceFrom(PlayerFile(ContainerRecord(Basic("A", 60, std::string("          ") + c.properties + "\n"))));
        const auto a = Achievement("A");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetCount(), c.count);
        EXPECT_EQ(a->GetLastState(), c.state);
        if (*c.line != '\0')
        {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
        else
        {
            EXPECT_FALSE(log.Contains("is not a positive number") || log.Contains("names no state"));
        }
    }
}
