// The automatic play-through started by content: the real game, headless
// (null renderer, fixed frame step 1/64 s), on a copy of the demo whose gate
// fires a CFastForwardAction as the player comes in ("-location gate", no
// fast-forward option on the command line). The run plays the demo's way to
// the chest (the whole puzzle chain, the brass key on the chest last); before
// each step the project asks the action's stop conditions,
// and the run ends at the first step at which they all hold. An empty group
// holds at once; a condition that never holds leaves the run to play on to
// the end of the game (after the chest the game goes on to its end scene,
// outside the game, where the run waits); an action that is gone stops
// nothing, even with an empty group.
#include "support/Files.h"
#include "support/FastForwardSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

constexpr int kFastForwardFrameLimit = 700;
const char* const kStopLine = "Fast forward: the stop conditions of ";
const char* const kNoActionStop = "HintSystem found no action to take! Stop FastForward!";
// The step that opens the chest: its brass key from the bar used on it.
const char* const kChestStep = "Item on Object: Chest Key(DEMO_CHEST_KEY) on Chest";
// The game left for the end scene.
const char* const kLeftTheGame = "Leave \"Standard\" Game";

// The gate's "OnEnter" group with the given objects added to it.
void AddToGateEntry(GameFolder& folder, const std::string& objects)
{
    const fs::path gate = folder.Path() / "Game" / "gate.kelmmap";
    std::string text = Tarvo::Test::ReadFile(gate);
    const std::string anchor = "<OBJECT NAME=\"OnEnter\" CLASSNAME=\"CHierarchyObject\" "
                               "GUID=\"4096:5:0:0:0:0:0:0:0:131:0\">\n";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + anchor.size(), objects);
    folder.WriteScene("gate.kelmmap", text);
}

// A fast-forward action with the given stop conditions (XML of conditions,
// or nothing for an empty group).
std::string FastForwardAction(const std::string& stopConditions)
{
    std::string xml = "<OBJECT NAME=\"Play Through\" CLASSNAME=\"CFastForwardAction\" "
                      "GUID=\"4096:5:0:0:0:0:0:0:9:1:0\">\n";
    if (!stopConditions.empty())
        xml += "<OBJECT NAME=\"Stop Conditions\" CLASSNAME=\"CHierarchyObject\" "
               "GUID=\"4096:5:0:0:0:0:0:0:9:2:0\">\n" +
               stopConditions + "</OBJECT>\n";
    return xml + "</OBJECT>\n";
}

// The log of a run of the edited demo to its frame limit.
std::string RunGate(const std::string& gateEntry)
{
    GameFolder folder;
    AddToGateEntry(folder, gateEntry);
    GameProcess game(folder, {"-resolution", "800", "600", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kFastForwardFrameLimit), "-location", "gate"});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << DescribeStatus(*status) << game.Output();
    }
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Frame limit reached: " + std::to_string(kFastForwardFrameLimit) + " frames"), std::string::npos)
        << log;
    return log;
}

// The hints the steps performed, in order (the last hint each step found).
std::vector<std::string> PerformedHints(const std::string& log)
{
    return Tarvo::Test::PerformedFastForwardSteps(log, false);
}

// The chest's step ends the puzzle chain: the only step after it is one
// the chain does not need, which the run finds while the game fades out for
// its end: into the pantry's search, or to the tower's journal.
void ExpectTheChestEndsTheChain(const std::vector<std::string>& steps, const std::string& log)
{
    const auto chest = std::find(steps.begin(), steps.end(), kChestStep);
    ASSERT_NE(chest, steps.end()) << log;
    const std::vector<std::string> unneeded = {
        "on Location switcher: Pantry Door, target: Standard.Pantry",
        "on Zoom switcher: Journal Desk, target: tower.Screen.Close-ups.Shelf View.Content Node.Journal"};
    for (auto after = chest + 1; after != steps.end(); ++after)
        EXPECT_NE(std::find(unneeded.begin(), unneeded.end(), *after), unneeded.end()) << *after << "\n" << log;
    EXPECT_LE(steps.end() - chest, 2) << log;
}

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(FastForwardActionRun, WithoutStopConditionsTheRunEndsAtItsFirstStep)
{
    const std::string log = RunGate(FastForwardAction(""));
    const size_t started = log.find("FastForward!!");
    const size_t stopped = log.find(kStopLine);
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_LT(started, stopped);
    EXPECT_NE(log.find("gate.Location.OnEnter.Play Through hold. Stop FastForward!"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("FastForward Step #"), std::string::npos) << "no step was taken\n" << log;
    EXPECT_EQ(log.find(kNoActionStop), std::string::npos) << log;
}

TEST(FastForwardActionRun, AStopConditionThatNeverHoldsLeavesTheRunToItsOwnEnd)
{
    // A plain condition never holds (and a reversed one neither).
    const std::string log = RunGate(FastForwardAction(
        "<OBJECT NAME=\"Never\" CLASSNAME=\"CCondition\" GUID=\"4096:5:0:0:0:0:0:0:9:3:0\"/>\n"
        "<OBJECT NAME=\"Never Reversed\" CLASSNAME=\"CCondition\" GUID=\"4096:5:0:0:0:0:0:0:9:4:0\">"
        "<SCHEMA><PROPERTY NAME=\"Reverse\">1</PROPERTY></SCHEMA></OBJECT>\n"));
    EXPECT_NE(log.find("FastForward!!"), std::string::npos) << log;
    const std::vector<std::string> steps = PerformedHints(log);
    ExpectTheChestEndsTheChain(steps, log);
    EXPECT_EQ(log.find(kStopLine), std::string::npos) << log;
    EXPECT_EQ(Count(log, kNoActionStop), 0u) << log;
    const size_t left = log.find(kLeftTheGame);
    ASSERT_NE(left, std::string::npos) << "the game was not left for the end scene\n" << log;
    EXPECT_GT(left, log.rfind(std::string("Found Hint ") + kChestStep)) << log;
}

TEST(FastForwardActionRun, AnActionThatIsGoneStopsNothing)
{
    // The action lives in a scenario that deletes itself when it has played:
    // the gate's entry plays it, its "OnPlay" fires the action, and it ends
    // (it has no tracks) in the same frame, before the run's first step.
    const std::string log = RunGate(
        "<OBJECT NAME=\"Start Runner\" CLASSNAME=\"CCallFunctionAction\" "
        "GUID=\"4096:5:0:0:0:0:0:0:9:10:0\">\n"
        "<SCHEMA><PROPERTY NAME=\"Object\">4096:5:0:0:0:0:0:0:9:11:0</PROPERTY>"
        "<PROPERTY NAME=\"Function\">Play</PROPERTY></SCHEMA></OBJECT>\n"
        "<OBJECT NAME=\"Runner\" CLASSNAME=\"CScenario\" GUID=\"4096:5:0:0:0:0:0:0:9:11:0\">\n"
        "<SCHEMA><PROPERTY NAME=\"Auto delete\">1</PROPERTY></SCHEMA>\n"
        "<OBJECT NAME=\"OnPlay\" CLASSNAME=\"CHierarchyObject\" GUID=\"4096:5:0:0:0:0:0:0:9:12:0\">\n" +
        FastForwardAction("") + "</OBJECT>\n</OBJECT>\n");
    EXPECT_NE(log.find("FastForward!!"), std::string::npos) << log;
    EXPECT_EQ(log.find(kStopLine), std::string::npos) << "an empty group would have held\n" << log;
    ExpectTheChestEndsTheChain(PerformedHints(log), log);
    EXPECT_EQ(Count(log, kNoActionStop), 0u) << log;
    const size_t left = log.find(kLeftTheGame);
    ASSERT_NE(left, std::string::npos) << "the game was not left for the end scene\n" << log;
    EXPECT_GT(left, log.rfind(std::string("Found Hint ") + kChestStep)) << log;
}

// The stop condition "the chest is open": the chest, once unlocked, stays
// open and takes no more input (its key's use deactivates it), so a reversed
// is-active condition on it holds from the step after the one that opened
// it. The run ends there, by its stop conditions, not by the rule of eleven
// steps without an action.
TEST(FastForwardActionRun, TheRunEndsRightAfterTheStepThatOpensTheChest)
{
    const std::string log = RunGate(FastForwardAction(
        "<OBJECT NAME=\"Chest Open\" CLASSNAME=\"CIsActiveCondition\" GUID=\"4096:5:0:0:0:0:0:0:9:3:0\">"
        "<SCHEMA><PROPERTY NAME=\"Target\">4096:6:0:0:0:0:0:0:1:45:0</PROPERTY>"
        "<PROPERTY NAME=\"Reverse\">1</PROPERTY></SCHEMA></OBJECT>\n"));
    EXPECT_NE(log.find("FastForward!!"), std::string::npos) << log;
    const std::vector<std::string> steps = PerformedHints(log);
    ASSERT_FALSE(steps.empty()) << log;
    EXPECT_EQ(steps.back(), kChestStep) << log;
    // The chest's step is the last one: the stop follows it at once.
    const size_t chest = log.rfind(std::string("Found Hint ") + kChestStep);
    const size_t stop = log.find(kStopLine);
    ASSERT_NE(stop, std::string::npos) << log;
    EXPECT_LT(chest, stop);
    EXPECT_EQ(log.find("FastForward Step #", chest), std::string::npos) << log;
    // The only frames without an action are those in which the study's
    // hidden-object scene, all its items found, holds the input while it closes.
    const size_t studyDone = log.find("Finish \"Find Three\" HiddenObject");
    const size_t resumed = studyDone == std::string::npos ? studyDone : log.find("Found Hint", studyDone);
    for (size_t rewind = log.find("FastForward Rewind"); rewind != std::string::npos;
         rewind = log.find("FastForward Rewind", rewind + 1))
        EXPECT_TRUE(studyDone != std::string::npos && rewind > studyDone && rewind < resumed) << log;
    EXPECT_EQ(log.find(kNoActionStop), std::string::npos) << log;
    EXPECT_NE(log.find("gate.Location.OnEnter.Play Through hold."), std::string::npos) << log;
}
