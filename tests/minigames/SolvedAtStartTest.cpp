// A board that is solved as it starts finishes after its start: "Minigame
// started" before "Minigame finished", the achievements' Start before their
// Finish and Leave, and the HUD handed back to its normal mode. One board of
// each finishing kind: the framework's own finish from the board's start (a
// beams board whose mirror is authored turned onto its target) and a
// content-wired finish ("OnStart" holding a CFinishMinigameAction); and a
// token board whose tokens all stand on their goal slots, whose own solution
// test runs at the start.
#include "minigames/support/MinigameRig.h"

#include "core/KelmEnums.h"
#include "game/hud/HUD.h"
#include "minigames/core/BaseMinigame.h"

#include <algorithm>

namespace SolvedAtStartTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SSolvedAtStart
{
    const char* name;
    std::string scene;
    std::function<void(std::string&)> edit;
    // Launches the board.
    RigStep launch;
    // The minigame's name in the journal.
    std::string minigame;
};

void PrintTo(const SSolvedAtStart& row, std::ostream* out)
{
    *out << row.name;
}

class SolvedAtStartTest : public MinigameRig, public testing::WithParamInterface<SSolvedAtStart>
{
};

size_t IndexOf(const std::vector<SRigEntry>& journal, const std::string& kind, const std::string& text)
{
    for (size_t i = 0; i < journal.size(); ++i)
        if (journal[i].kind == kind && journal[i].text == text)
            return i;
    return journal.size();
}

TEST_P(SolvedAtStartTest, FinishesAfterItsStartAndHandsTheHudBack)
{
    const SSolvedAtStart& row = GetParam();
    EditFixture(row.edit);
    Boot(row.scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    row.launch(*this);
    Frames(4);
    const std::string started = "Minigame started " + row.minigame;
    const std::string finished = "Minigame finished " + row.minigame;
    const std::vector<SRigEntry>& journal = Journal();
    EXPECT_EQ(Count("trigger", started), 1) << testing::PrintToString(journal);
    ASSERT_EQ(Count("trigger", finished), 1) << testing::PrintToString(journal);
    EXPECT_LT(IndexOf(journal, "trigger", started), IndexOf(journal, "trigger", finished))
        << "the start comes first\n"
        << testing::PrintToString(journal);
    const auto hud = CHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetHUDMode(), 0) << "the finish hands the HUD back";
    const std::string start = std::to_string(EAchievementEvent::Start) + " 0";
    const std::string finish = std::to_string(EAchievementEvent::Finish) + " " +
                               std::to_string(EAchievementEventAttribute::None);
    const std::string leave = std::to_string(EAchievementEvent::Leave) + " 0";
    const std::vector<std::string> events = AchievementEvents();
    const auto at = [&](const std::string& event) { return std::find(events.begin(), events.end(), event); };
    ASSERT_NE(at(start), events.end()) << testing::PrintToString(events);
    ASSERT_NE(at(finish), events.end()) << testing::PrintToString(events);
    ASSERT_NE(at(leave), events.end()) << testing::PrintToString(events);
    EXPECT_LT(at(start), at(finish));
    EXPECT_LT(at(finish), at(leave));
    // Nothing is left to skip.
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped " + row.minigame), 0);
    EXPECT_EQ(Count("trigger", finished), 1);
}

void LaunchBeams(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SolvedAtStartTest,
    testing::Values(
        SSolvedAtStart{"FrameworkFinish", "beams.kelmmap",
                       [](std::string& text)
                       { ASSERT_GE(SetFixtureProperty(text, "CBeamsMGMirror", "Transformation.Rotation", "0.7853982"), 1); },
                       LaunchBeams, "Beams"},
        SSolvedAtStart{"ContentWiredFinish", "beams.kelmmap",
                       [](std::string& text)
                       {
                           const std::string before = "<OBJECT NAME=\"OnFinished\" CLASSNAME=\"CHierarchyObject\" "
                                                      "GUID=\"4930:309:0:0:0:0:0:0:2:110:0\">";
                           const size_t at = text.find(before);
                           ASSERT_NE(at, std::string::npos);
                           text.insert(at, "<OBJECT NAME=\"OnStart\" CLASSNAME=\"CHierarchyObject\" "
                                           "GUID=\"4930:309:0:0:0:0:0:0:2:250:0\"><OBJECT NAME=\"Finish\" "
                                           "CLASSNAME=\"CFinishMinigameAction\" GUID=\"4930:309:0:0:0:0:0:0:2:251:0\">"
                                           "<SCHEMA><PROPERTY NAME=\"Target\">4930:309:0:0:0:0:0:0:2:10:0</PROPERTY>"
                                           "</SCHEMA></OBJECT></OBJECT>\n");
                       },
                       LaunchBeams, "Beams"},
        // Every token on its goal slot as the board is brought in front (a
        // game saved so): the start's own test finishes it.
        SSolvedAtStart{"TokensHome", "move_tokens.kelmmap",
                       [](std::string& text)
                       {
                           const std::string onA = "<PROPERTY NAME=\"Starting Token\">4930:303:0:0:0:0:0:0:0:21:0"
                                                   "</PROPERTY></SCHEMA>";
                           const std::string onB = "<PROPERTY NAME=\"Attributes\">1</PROPERTY><PROPERTY "
                                                   "NAME=\"Starting Token\">4930:303:0:0:0:0:0:0:0:22:0</PROPERTY>";
                           const std::string onC = "<PROPERTY NAME=\"Attributes\">2</PROPERTY><PROPERTY "
                                                   "NAME=\"Game Skipped Token\">";
                           for (const std::string* part : {&onA, &onB, &onC})
                               ASSERT_NE(text.find(*part), std::string::npos) << *part;
                           text.replace(text.find(onA), onA.size(), "</SCHEMA>");
                           text.replace(text.find(onB), onB.size(),
                                        "<PROPERTY NAME=\"Attributes\">1</PROPERTY><PROPERTY NAME=\"Starting "
                                        "Token\">4930:303:0:0:0:0:0:0:0:21:0</PROPERTY>");
                           text.insert(text.find(onC) + onC.find("<PROPERTY NAME=\"Game"),
                                       "<PROPERTY NAME=\"Starting Token\">4930:303:0:0:0:0:0:0:0:22:0</PROPERTY>");
                       },
                       [](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, "Tokens"}),
    [](const testing::TestParamInfo<SSolvedAtStart>& info) { return std::string(info.param.name); });
} // namespace SolvedAtStartTests
