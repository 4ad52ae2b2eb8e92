// Developer runs of the real game on a copy of the demo: with a fixed frame
// step and a frame limit from the settings file the game advances every frame
// by exactly the step and ends by itself after the limit, through its normal
// shutdown; a wrong value on the command line is reported and ignored; keys
// arrive with their modifiers; headless scripted runs play a puzzle by clicks
// (through the focus loss of a first start's switch to full screen) and one
// by drags.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <regex>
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

const std::vector<std::string> kHeadless = {"-resolution", "800",       "600", "-location",
                                            "hall",        "-renderer", "Null"};

std::string DebugSettings(const std::string& inner)
{
    return "\t<OPTION NAME=\"Debug\">\n" + inner + "\t</OPTION>\n";
}

std::string Option(const std::string& name, const std::string& value)
{
    return "\t\t<OPTION NAME=\"" + name + "\">" + value + "</OPTION>\n";
}

// "Project closed after N updates and M renders; longest time step X s".
struct SClosed
{
    int updates = -1;
    int renders = -1;
    std::string longest;
};
bool ParseClosed(const std::string& log, SClosed& closed)
{
    static const std::regex line(
        "Project closed after ([0-9]+) updates and ([0-9]+) renders; longest time step "
        "([0-9.]+) s");
    std::smatch match;
    if (!std::regex_search(log, match, line))
        return false;
    closed.updates = std::stoi(match[1].str());
    closed.renders = std::stoi(match[2].str());
    closed.longest = match[3].str();
    return true;
}
} // namespace

TEST(DeveloperRun, AFixedStepRunEndsAfterItsFrameLimitThroughTheNormalShutdown)
{
    GameFolder folder;
    folder.AddSettings(DebugSettings(Option("FixedFrameStep", "1/64") + Option("FrameLimit", "90")));
    GameProcess game(folder, kHeadless);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();

    const std::string log = game.LogText();
    EXPECT_NE(log.find("Developer run: fixed frame step 0.015625 s (0: measured), frame limit 90 (0: none)"),
              std::string::npos)
        << log;
    SClosed closed;
    ASSERT_TRUE(ParseClosed(log, closed)) << log;
    EXPECT_EQ(closed.updates, 90);
    EXPECT_EQ(closed.renders, 90);
    EXPECT_EQ(closed.longest, "0.016");
    // 90 steps of exactly 1/64 s.
    EXPECT_NE(log.find("Frame limit reached: 90 frames, 1.40625 s of game time; the game ends."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Tarvo core destroying finished"), std::string::npos) << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
}

// A wrong step on the command line is reported on stderr and in the log and
// ignored (frames are measured); the settings file's frame limit still holds.
TEST(DeveloperRun, AWrongValueIsReportedAndIgnored)
{
    GameFolder folder;
    folder.AddSettings(DebugSettings(Option("FrameLimit", "20")));
    std::vector<std::string> arguments = kHeadless;
    arguments.insert(arguments.end(), {"-fixed_step", "0.5"});
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
    const std::string problem =
        "Option -fixed_step: \"0.5\" is not a frame step in seconds above 0 and at most 0.1 "
        "(such as 0.015625 or 1/64); it is ignored.";
    EXPECT_NE(game.Output().find(problem), std::string::npos) << game.Output();
    const std::string log = game.LogText();
    EXPECT_NE(log.find(problem), std::string::npos) << log;
    SClosed closed;
    ASSERT_TRUE(ParseClosed(log, closed)) << log;
    EXPECT_EQ(closed.updates, 20);
    EXPECT_NE(log.find("Frame limit reached: 20 frames, "), std::string::npos) << log;
    EXPECT_EQ(log.find("Frame limit reached: 20 frames, 0.3125 s"), std::string::npos)
        << "the steps were measured";
}

// Keys at frames reach the game as a player's typing would, with their
// modifiers held: Alt+F4 after frame 5 closes the game through its normal
// shutdown before another frame updates; Ctrl+Alt+F4 (Control held as well) does not, and
// the run goes on to its frame limit.
TEST(DeveloperRun, KeysAtFramesArriveWithTheirModifiers)
{
    const struct
    {
        const char* keys;
        bool closes;
    } cases[] = {{"5@Alt+F4", true}, {"5@Ctrl+Alt+F4", false}, {"5@F4", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        GameFolder folder;
        folder.AddSettings(DebugSettings(Option("FixedFrameStep", "1/64") + Option("FrameLimit", "40")));
        std::vector<std::string> arguments = kHeadless;
        arguments.insert(arguments.end(), {"-key_frames", c.keys});
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
        const std::string log = game.LogText();
        EXPECT_NE(log.find(std::string("Developer run: the key ") + (c.keys + 2) + " after frame 5."),
                  std::string::npos)
            << log;
        SClosed closed;
        ASSERT_TRUE(ParseClosed(log, closed)) << log;
        EXPECT_EQ(log.find("Frame limit reached") == std::string::npos, c.closes) << log;
        if (c.closes)
            EXPECT_EQ(closed.updates, 5) << "no update after the key's frame";
        else
            EXPECT_EQ(closed.updates, 40);
    }
}

// A fresh player folder: the first start goes full screen, and the switch
// takes the focus for a moment, which in a player's run opens the in-game
// menu (over the puzzle, taking its clicks). The scripted run goes on: the
// toggle wing's lights stand (toggle_wing.kelmmap: 442:170, 140 x 140) opens
// the lights-out board in the close-up at 212:134; its lamps stand 95 pixels
// apart from 165:55 (70 x 70), all dark, and the four corners and the middle
// light all nine.
TEST(DeveloperRun, AHeadlessRunFromAFreshStartSolvesTheLightsPuzzleByClicks)
{
    GameFolder folder;
    std::filesystem::remove_all(folder.DataHome());
    GameProcess game(folder, {"-resolution", "1024", "768", "-location", "toggles", "-fixed_step", "1/64",
                              "-frame_limit", "170", "-click_frames",
                              "40@512,240;100@412,224;110@602,224;120@412,414;130@602,414;140@507,319"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Switching to full-screen mode."), std::string::npos) << "no first start\n" << log;
    EXPECT_NE(log.find("Developer run: the focus loss is ignored; the game goes on."), std::string::npos) << log;
    EXPECT_EQ(log.find("ShowInGameMenu"), std::string::npos) << log;
    const size_t started = log.find("Starting 'CButtonsMinigame' minigame on hierarchy 'toggle_wing'");
    const size_t last = log.find("Developer run: a left click at 507,319 after frame 140.");
    const size_t finished = log.find("Finish \"Light Panel\" Minigame");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(last, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_LT(started, last);
    EXPECT_GT(finished, last) << "the last lamp finished the puzzle";
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Finish \"Light Panel\" Minigame"), 1u) << log;
    EXPECT_EQ(log.find("Skip Finish"), std::string::npos) << log;
}

// The workshop's lock of linked sliders (workshop.kelmmap: the lock at
// 560:150, its plaque at 670:570, 160 x 50) played by three drags: the left
// knob from the top (640,210) to three quarters down (y 390), which pushes the
// middle knob to the bottom (750,450); the middle one up to a quarter (y 270),
// which would push the right one down, but it stands at the bottom already
// (860,450); the right one up to its middle (y 330). Each knob follows the
// pointer's whole travel. A malformed held-key list beside them is reported
// and ignored.
TEST(DeveloperRun, AHeadlessRunSolvesTheWorkshopLockByDrags)
{
    GameFolder folder;
    GameProcess game(folder, {"-resolution", "1024", "768", "-location", "workshop", "-fixed_step", "1/64",
                              "-frame_limit", "230", "-click_frames", "40@750,595", "-drag_frames",
                              "100@640,210>640,390@130;140@750,450>750,270@170;180@860,450>860,330@200",
                              "-hold_keys", "5@Space"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string problem = "Option -hold_keys: \"5@Space\" is not a list of held keys";
    EXPECT_NE(game.Output().find(problem), std::string::npos) << game.Output();
    const std::string log = game.LogText();
    EXPECT_NE(log.find(problem), std::string::npos) << log;
    ASSERT_NE(log.find("Starting 'CLinkedSlidersMinigame' minigame on hierarchy 'workshop'"), std::string::npos)
        << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "OnSliderPickedUp"), 3u) << log;
    const size_t last = log.find("Developer run: the left button let go at 860,330 after frame 200.");
    const size_t finished = log.find("Finish \"Lock\" Minigame");
    ASSERT_NE(last, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_GT(finished, last) << "the last drop finished the lock";
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Finish \"Lock\" Minigame"), 1u) << log;
    EXPECT_EQ(log.find("Skip Finish"), std::string::npos) << log;
}
