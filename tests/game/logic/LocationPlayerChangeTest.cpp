// A location's "OnPlayerChanged" actions, in a running project (the null
// core, a window of the dummy driver): they fire each time another player
// becomes current while the location is entered, and not once it is left;
// entered again, the location listens again.
#include "game/actions/ActionTestSupport.h"

#include "game/logic/Location.h"
#include "project/ProfileManager.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/WindowedProject.h"

#include <gmock/gmock.h>

#include <string>

namespace LocationPlayerChangeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
const std::string kProject = ThreeContentsProject("players", 4830, false);

// A scene whose location notes the player changes ("fire Noted").
std::string Scene(int id, const std::string& root)
{
    const std::string guid = "4830:" + std::to_string(id) + ":0:0:0:0:0:0:0:";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n<OBJECT NAME=\"" + root +
           "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + guid + "1:0\">\n"
           "<OBJECT NAME=\"Location\" CLASSNAME=\"CLocation\" GUID=\"" + guid + "2:0\">\n"
           "<OBJECT NAME=\"OnPlayerChanged\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid + "3:0\">\n"
           "<OBJECT NAME=\"Noted\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" + guid + "4:0\"/>\n"
           "</OBJECT>\n</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
}

class LocationPlayerChangeTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        FlowJournal().clear();
        Write("Game/players.kelmproject", kProject);
        Write("Game/title.kelmmap", Scene(1, "Title"));
        for (const char* file : {"room", "bonus1", "gallery"})
            Write(std::string("Game/") + file + ".kelmmap", Scene(2, file));
        StartWindowedProject("players.kelmproject", "title", 1);
        // The players of the process's data folder outlive a test: start from
        // one of this fixture's own, so that "Anna" and "Bert" are changes.
        Become("Location starter");
    }
    static void Become(const std::string& name)
    {
        const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
        ASSERT_NE(profiles, nullptr);
        std::shared_ptr<IProfile> profile = profiles->FindProfile(name);
        if (!profile)
            profile = profiles->CreateNewProfile(name);
        ASSERT_NE(profile, nullptr) << name;
        profiles->SetCurrentProfile(profile);
    }

    // The players live in the test's own folder: one left current by an
    // earlier test of the program would make the first change no change.
    ScopedEnv m_data{"XDG_DATA_HOME", (m_dir.Path() / "data").string()};
};
} // namespace

TEST_F(LocationPlayerChangeTest, EachPlayerChangeWhileEnteredFiresTheLocationsActions)
{
    const auto location = std::dynamic_pointer_cast<CLocation>(m_scene->FindObjectByPath("Location"));
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(location->IsWatchingPlayers());
    TakeFlowJournal(); // whatever the start's own player change noted
    Become("Anna");
    Become("Bert");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Noted", "fire Noted"));

    m_scene->LeaveLocation();
    EXPECT_FALSE(location->IsWatchingPlayers());
    Become("Anna");
    EXPECT_TRUE(TakeFlowJournal().empty()) << "a location that was left hears nothing";

    m_scene->EnterLocation();
    EXPECT_TRUE(location->IsWatchingPlayers());
    TakeFlowJournal();
    Become("Bert");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Noted"));
}
TEST_F(LocationPlayerChangeTest, TheCurrentPlayerMadeCurrentAgainIsNoChange)
{
    TakeFlowJournal();
    Become("Anna");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Noted"));
    Become("Anna");
    Become("Anna");
    EXPECT_TRUE(TakeFlowJournal().empty()) << "the same player again is no player change";
    Become("Bert");
    Become("Anna");
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire Noted", "fire Noted"));
}
} // namespace LocationPlayerChangeTests
