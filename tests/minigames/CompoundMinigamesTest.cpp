// Stage and multi minigames over plain child minigames "S1" ... "S6" of the
// location: the stage minigame (or multi minigame) is the scene's "Lock", its
// events note themselves in the log, and the children finish or are skipped
// by hand.
#include "MinigameTestScene.h"

#include "minigames/core/CompoundMinigames.h"
#include "minigames/core/MinigameActions.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "values/ValueText.h"

#include <gmock/gmock.h>

namespace CompoundMinigamesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr int kFirstChildGuid = 200;

std::string Events(const char* name, int count, int guid)
{
    std::string xml;
    for (int n = 1; n <= count; ++n)
    {
        const std::string event = name + std::to_string(n);
        xml += "        <OBJECT NAME=\"" + event + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" +
               MinigameGuid(guid + 2 * n) + "\">\n" +
               Note("Note", guid + 2 * n + 1, "note: " + event) + "        </OBJECT>\n";
    }
    return xml;
}

// The location: "Lock" of the class with the properties, and the children.
std::string CompoundScene(const std::string& className, const std::string& properties, int children,
                          const std::string& events)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + MinigameGuid(51) + "\">\n"
                      "    <OBJECT NAME=\"Puzzle\" CLASSNAME=\"CWidget\" GUID=\"" + MinigameGuid(60) + "\">\n"
                      "      <OBJECT NAME=\"Lock\" CLASSNAME=\"" + className + "\" GUID=\"" + MinigameGuid(70) +
                      "\">\n        <SCHEMA>\n" + properties + "        </SCHEMA>\n" + events +
                      "      </OBJECT>\n";
    for (int n = 1; n <= children; ++n)
        xml += "      <OBJECT NAME=\"S" + std::to_string(n) + "\" CLASSNAME=\"CBaseMinigame\" GUID=\"" +
               MinigameGuid(kFirstChildGuid + n) + "\"/>\n";
    return xml + "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
}

std::string StageScene(int stages, const std::string& extra = "")
{
    std::string list;
    for (int n = 1; n <= stages; ++n)
        list += (n > 1 ? "|" : "") + MinigameGuid(kFirstChildGuid + n);
    return CompoundScene("CStageMinigame",
                         "          <PROPERTY NAME=\"Minigames\">" + list + "</PROPERTY>\n" + extra, stages,
                         Events("OnStageStarted_", 5, 100) + Events("OnStageFinished_", 5, 120));
}

class CompoundMinigamesTest : public MinigameSceneTest
{
protected:
    std::shared_ptr<CBaseMinigame> Child(int n) const
    {
        return Find<CBaseMinigame>("Puzzle.S" + std::to_string(n));
    }
    // Which children are active ('A'), finished ('F') or waiting ('-').
    std::string States(int children) const
    {
        std::string states;
        for (int n = 1; n <= children; ++n)
            states += Child(n)->IsFinished() ? 'F' : Child(n)->IsActive() ? 'A' : '-';
        return states;
    }
    // Another puzzle of the room started beside the parent puts it aside
    // with the children it plays; the parent's own start takes them up again
    // (and puts the other one aside).
    void ExpectPutAsideWithItsChildren(int beside, const std::string& playing, const std::string& aside)
    {
        m_base->LaunchGame();
        EXPECT_EQ(States(3), playing);
        Child(beside)->LaunchGame();
        EXPECT_FALSE(m_base->IsActive());
        EXPECT_EQ(States(3), aside);
        m_base->LaunchGame();
        EXPECT_TRUE(m_base->IsActive());
        EXPECT_EQ(States(3), playing);
    }
    std::vector<std::string> Notes(const LogCapture& log) const
    {
        std::vector<std::string> notes;
        for (const std::string& line : log.Lines())
            if (const size_t at = line.find("note: "); at != std::string::npos)
                notes.push_back(line.substr(at + 6));
        return notes;
    }
};

TEST_F(CompoundMinigamesTest, ThreeStagesRunInTurnAndTheLastFinishesTheParent)
{
    Load(StageScene(3));
    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_EQ(States(3), "A--");
    EXPECT_EQ(m_hud->GetAttachedMinigame(), m_base) << "the parent keeps the HUD";
    EXPECT_TRUE(Child(1)->IsDontTouchHUD());
    Child(1)->FinishGame();
    EXPECT_EQ(States(3), "FA-");
    Child(2)->FinishGame();
    EXPECT_FALSE(m_base->IsFinished());
    Child(3)->FinishGame();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_THAT(Notes(log), testing::ElementsAre("OnStageStarted_1", "OnStageFinished_1", "OnStageStarted_2",
                                                 "OnStageFinished_2", "OnStageStarted_3", "OnStageFinished_3"));
}

// A chain of stage minigames below the parent, each the only stage of the
// one before.
class CompoundChainTest : public CompoundMinigamesTest
{
protected:
    void BuildChain(int length, const char* className = "CStageMinigame", const char* property = "Minigames")
    {
        Load(StageScene(1));
        const std::shared_ptr<IHierarchyObject> puzzle = Child(1)->GetParent();
        const std::shared_ptr<IHierarchy> hierarchy = m_base->GetHierarchy();
        ASSERT_TRUE(puzzle && hierarchy);
        m_chain.resize(size_t(length));
        for (int i = 0; i < length; ++i)
        {
            m_chain[size_t(i)] = std::dynamic_pointer_cast<CBaseMinigame>(
                hierarchy->CreateObject("Chain" + std::to_string(i), className, puzzle));
            ASSERT_NE(m_chain[size_t(i)], nullptr) << i;
        }
        const auto link = [](CBaseMinigame& from, const char* name, const CBaseMinigame& to)
        {
            const auto field = from.FindProperty(name, "");
            return field && field->SetFromString(GuidToString(to.GetGUID()));
        };
        ASSERT_TRUE(link(*m_base, "Minigames", *m_chain[0]));
        for (size_t i = 0; i + 1 < m_chain.size(); ++i)
            ASSERT_TRUE(link(*m_chain[i], property, *m_chain[i + 1])) << i;
    }
    void ExpectSkipStopsAtTheLimit(const char* className, const char* property, const char* logged)
    {
        BuildChain(100000, className, property);
        ASSERT_FALSE(HasFatalFailure());
        m_base->LaunchGame();
        for (const std::shared_ptr<CBaseMinigame>& stage : m_chain)
            if (!stage->IsActive())
                stage->LaunchGame();
        ASSERT_TRUE(m_chain.back()->IsActive() && m_chain[64]->IsActive());
        const LogCapture log;
        m_base->InvokeSkip();
        EXPECT_TRUE(m_chain[63]->IsFinished());
        EXPECT_FALSE(m_chain[64]->IsFinished()) << "past the limit";
        EXPECT_EQ(log.Count("Puzzle.Chain63: its " + std::string(logged) +
                            " nest more than 64 compound minigames deep; it finishes without them"),
                  1u)
            << testing::PrintToString(log.With("Chain"));
    }
    std::vector<std::shared_ptr<CBaseMinigame>> m_chain;
};

// The chain starts 64 deep below the parent and no deeper: the one at the
// limit is logged with its "Minigames" and starts none of its stages,
// however long the chain.
TEST_F(CompoundChainTest, AChainStartsAtMostSixtyFourDeep)
{
    BuildChain(20000);
    ASSERT_FALSE(HasFatalFailure());
    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_TRUE(m_base->IsActive());
    EXPECT_TRUE(m_chain[62]->IsActive());
    EXPECT_TRUE(m_chain[63]->IsActive()) << "the 64th below the parent";
    EXPECT_FALSE(m_chain[64]->IsActive()) << "past the limit";
    EXPECT_EQ(log.Count("Puzzle.Chain63: its \"Minigames\" nest more than 64 compound minigames deep; "
                        "it starts none of them"),
              1u)
        << testing::PrintToString(log.With("Chain"));
}

// The same for multi minigames, each the first child of the one before.
TEST_F(CompoundChainTest, AChainOfMultiMinigamesStartsAtMostSixtyFourDeep)
{
    BuildChain(20000, "CMultiMinigame", "Minigame 1");
    ASSERT_FALSE(HasFatalFailure());
    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_TRUE(m_chain[63]->IsActive()) << "the 64th below the parent";
    EXPECT_FALSE(m_chain[64]->IsActive()) << "past the limit";
    EXPECT_EQ(log.Count("Puzzle.Chain63: its \"Minigame 1\" ... \"Minigame 5\" nest more than 64 compound "
                        "minigames deep; it starts none of them"),
              1u)
        << testing::PrintToString(log.With("Chain"));
}

// The whole chain started, 64 at a time, a skip of the parent passes 64
// deep and no deeper: the one at the limit finishes without its children,
// logged with their property.
TEST_F(CompoundChainTest, ASkipOfAChainStartedPieceByPiecePassesAtMostSixtyFourDeep)
{
    ExpectSkipStopsAtTheLimit("CStageMinigame", "Minigames", "\"Minigames\"");
}

TEST_F(CompoundChainTest, ASkipOfAMultiChainStartedPieceByPiecePassesAtMostSixtyFourDeep)
{
    ExpectSkipStopsAtTheLimit("CMultiMinigame", "Minigame 1", "\"Minigame 1\" ... \"Minigame 5\"");
}

TEST_F(CompoundMinigamesTest, StagesPastTheFifthArePlayedAndFinishTheParent)
{
    Load(StageScene(6));
    m_base->LaunchGame();
    for (int n = 1; n <= 5; ++n)
        Child(n)->FinishGame();
    EXPECT_EQ(States(6), "FFFFFA");
    EXPECT_FALSE(m_base->IsFinished());
    Child(6)->FinishGame();
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(CompoundMinigamesTest, ASkipInTheSecondStageFinishesTheParentAndTheThirdIsNeverLaunched)
{
    Load(StageScene(3));
    m_base->LaunchGame();
    Child(1)->FinishGame();
    const LogCapture log;
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(States(3), "FF-");
    EXPECT_EQ(log.Count("Skipping MG S2"), 1u);
    EXPECT_THAT(Notes(log), testing::ElementsAre("OnStageFinished_2"));
}

TEST_F(CompoundMinigamesTest, ASkipWithSkipAllPlaysOutEveryStage)
{
    Load(StageScene(3, "          <PROPERTY NAME=\"Start and Finish all MG on Skip\">1</PROPERTY>\n"));
    m_base->LaunchGame();
    m_base->RequestSkip();
    EXPECT_EQ(States(3), "FFF");
    EXPECT_TRUE(m_base->IsFinished());
}

// A skip by the stage minigame's switches and what is active when it comes:
// the stages it finishes (S<n> is skipped when its "Skipping MG" line shows)
// and the parent finished in every case.
TEST_F(CompoundMinigamesTest, ASkipFinishesTheActiveStagesByTheSwitches)
{
    const std::string noSkip = "          <PROPERTY NAME=\"No Skip in Active Stage\">1</PROPERTY>\n";
    const std::string noAutostart = "          <PROPERTY NAME=\"Autostart next stage\">0</PROPERTY>\n";
    struct SCase
    {
        const char* what;
        std::string properties;
        // Before the skip: 1 finishes the first stage, 2 launches the second beside it.
        int before;
        const char* states;
        const char* skipped;
    };
    const SCase cases[] = {
        {"the active stage finished, not skipped", noSkip, 0, "F--", ""},
        {"no stage active: the parent alone", noAutostart, 1, "F--", ""},
        // The first skipped stage finishes the parent; the second's finish,
        // no longer the parent's skip, starts the third, which is skipped in
        // turn: no stage is left playing.
        {"every active stage skipped, and the stage the last one starts", "", 2, "FFF", "123"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Load(StageScene(3, c.properties));
        m_base->LaunchGame();
        if (c.before == 1)
            Child(1)->FinishGame();
        if (c.before == 2)
            Child(2)->LaunchGame();
        ASSERT_TRUE(m_base->IsActive());
        const LogCapture log;
        m_base->RequestSkip();
        EXPECT_TRUE(m_base->IsFinished());
        EXPECT_EQ(States(3), c.states);
        std::string skipped;
        for (const char* n : {"1", "2", "3"})
            if (log.Count(std::string("Skipping MG S") + n) > 0)
                skipped += n;
        EXPECT_EQ(skipped, c.skipped);
    }
}

// Stages all finished before the parent starts: its start launches nothing
// and it stays open until it is finished or skipped.
TEST_F(CompoundMinigamesTest, AStageMinigameWhoseStagesAreDoneLaunchesNothing)
{
    Load(StageScene(2));
    for (int n = 1; n <= 2; ++n)
    {
        Child(n)->LaunchGame();
        Child(n)->FinishGame();
    }
    m_base->LaunchGame();
    EXPECT_TRUE(m_base->IsActive());
    EXPECT_FALSE(m_base->IsFinished());
    EXPECT_EQ(States(2), "FF");
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished());
}

// A hint asked while a stage plays is the stage minigame's own "OnShowHint";
// between stages (no autostart) it is "OnShowHintWhenMGIsntActive".
TEST_F(CompoundMinigamesTest, AHintBetweenStagesFiresTheEventForNoActiveStage)
{
    const auto group = [](const std::string& event, int guid)
    {
        return "        <OBJECT NAME=\"" + event + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + MinigameGuid(guid) +
               "\">\n" + Note("Note", guid + 1, "note: " + event) + "        </OBJECT>\n";
    };
    Load(CompoundScene("CStageMinigame",
                       "          <PROPERTY NAME=\"Minigames\">" + MinigameGuid(kFirstChildGuid + 1) + "|" +
                           MinigameGuid(kFirstChildGuid + 2) +
                           "</PROPERTY>\n          <PROPERTY NAME=\"Autostart next stage\">0</PROPERTY>\n",
                       2, group("OnShowHint", 160) + group("OnShowHintWhenMGIsntActive", 162)));
    m_base->LaunchGame();
    {
        const LogCapture log;
        m_base->ShowHint();
        EXPECT_THAT(Notes(log), testing::ElementsAre("OnShowHint"));
    }
    Child(1)->FinishGame();
    ASSERT_EQ(States(2), "F-");
    const LogCapture log;
    m_base->ShowHint();
    EXPECT_THAT(Notes(log), testing::ElementsAre("OnShowHintWhenMGIsntActive"));
}

TEST_F(CompoundMinigamesTest, OldStageFieldsLoadIntoTheList)
{
    Load(CompoundScene("CStageMinigame",
                       "          <PROPERTY NAME=\"Minigame 1\">" + MinigameGuid(kFirstChildGuid + 1) +
                           "</PROPERTY>\n          <PROPERTY NAME=\"Minigame 2\">" +
                           MinigameGuid(kFirstChildGuid + 2) + "</PROPERTY>\n",
                       2, ""));
    m_base->LaunchGame();
    EXPECT_EQ(States(2), "A-");
    Child(1)->FinishGame();
    EXPECT_EQ(States(2), "FA");
}

TEST_F(CompoundMinigamesTest, TheNextStageActionFailsWhileAStageIsActive)
{
    Load(StageScene(2, "          <PROPERTY NAME=\"Autostart next stage\">0</PROPERTY>\n"));
    const auto action = std::dynamic_pointer_cast<CActionLogic>(
        m_scene->CreateObject("Next", "CStartNextMgStageAction", Find<IHierarchyObject>("Puzzle")));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->FireAction()) << "no stage minigame";
    ASSERT_TRUE(action->FindProperty("Stage minigame", "")->SetFromString(GuidToString(m_base->GetGUID())));
    m_base->LaunchGame();
    const LogCapture log;
    EXPECT_FALSE(action->FireAction());
    EXPECT_EQ(log.Count("Failed to launch another minigame stage: Root.Puzzle.Lock"), 1u);
    Child(1)->FinishGame();
    EXPECT_EQ(States(2), "F-") << "no autostart";
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(States(2), "FA");
}

// Stages S1, an empty stage and S3: with S1 finished the next stage is S3,
// announced as the third.
TEST_F(CompoundMinigamesTest, TheNextStageActionPassesOverAnEmptyStage)
{
    Load(CompoundScene("CStageMinigame",
                       "          <PROPERTY NAME=\"Minigames\">" + MinigameGuid(kFirstChildGuid + 1) + "||" +
                           MinigameGuid(kFirstChildGuid + 3) +
                           "</PROPERTY>\n          <PROPERTY NAME=\"Autostart next stage\">0</PROPERTY>\n",
                       3, Events("OnStageStarted_", 5, 100)));
    const auto action = std::dynamic_pointer_cast<CActionLogic>(
        m_scene->CreateObject("Next", "CStartNextMgStageAction", Find<IHierarchyObject>("Puzzle")));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->FindProperty("Stage minigame", "")->SetFromString(GuidToString(m_base->GetGUID())));
    m_base->LaunchGame();
    ASSERT_EQ(States(3), "A--");
    Child(1)->FinishGame();
    ASSERT_EQ(States(3), "F--");
    const LogCapture log;
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(States(3), "F-A");
    EXPECT_THAT(Notes(log), testing::ElementsAre("OnStageStarted_3"));
}

std::string MultiScene()
{
    return CompoundScene("CMultiMinigame",
                         "          <PROPERTY NAME=\"Minigame 1\">" + MinigameGuid(kFirstChildGuid + 1) +
                             "</PROPERTY>\n          <PROPERTY NAME=\"Minigame 3\">" +
                             MinigameGuid(kFirstChildGuid + 3) + "</PROPERTY>\n",
                         3, Events("OnMGFinished_", 5, 140));
}

TEST_F(CompoundMinigamesTest, AMultiMinigameWithSlotsOneAndThreeFinishesWithBoth)
{
    Load(MultiScene());
    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_EQ(States(3), "A-A");
    Child(3)->FinishGame();
    EXPECT_FALSE(m_base->IsFinished());
    // A board beside it that leaves the HUD alone (so it does not put the
    // multi minigame aside).
    Child(2)->SetDontTouchHUD(true);
    Child(2)->LaunchGame();
    Child(2)->FinishGame();
    EXPECT_FALSE(m_base->IsFinished()) << "not one of its children";
    Child(1)->FinishGame();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_THAT(Notes(log), testing::ElementsAre("OnMGFinished_3", "OnMGFinished_1"));
}

TEST_F(CompoundMinigamesTest, AMultiMinigameSkippedWithoutUnfinishedChildrenFinishes)
{
    Load(MultiScene());
    Child(1)->LaunchGame();
    Child(1)->FinishGame();
    Child(3)->LaunchGame();
    Child(3)->FinishGame();
    m_base->LaunchGame();
    ASSERT_TRUE(m_base->IsActive());
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(CompoundMinigamesTest, AMultiMinigameSkipSkipsEveryChild)
{
    Load(MultiScene());
    m_base->LaunchGame();
    m_base->RequestSkip();
    EXPECT_EQ(States(3), "F-F");
    EXPECT_TRUE(m_base->IsFinished());
}
TEST_F(CompoundMinigamesTest, AStageMinigamePutAsideStopsItsActiveStage)
{
    Load(CompoundScene("CStageMinigame",
                       "          <PROPERTY NAME=\"Minigames\">" + MinigameGuid(kFirstChildGuid + 1) + "|" +
                           MinigameGuid(kFirstChildGuid + 2) + "</PROPERTY>\n",
                       3, ""));
    ExpectPutAsideWithItsChildren(3, "A--", "--A");
}

TEST_F(CompoundMinigamesTest, AMultiMinigamePutAsideStopsItsChildren)
{
    Load(MultiScene());
    ExpectPutAsideWithItsChildren(2, "A-A", "-A-");
}
} // namespace CompoundMinigamesTests
