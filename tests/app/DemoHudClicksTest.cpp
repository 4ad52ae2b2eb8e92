// Where a click goes in the demo as the play command lays it out (headless,
// null renderer, fixed 1/64 s frames, clicks and keys at chosen frames).
//
// A HUD button drawn over the scene takes the click that lands on it whatever
// its input state: in the study (the hidden-object scene) at difficulty 1 the
// hint button recharges after a hint, and three clicks on it then are no
// misses of the search (three clicks on the room are, and punish).
//
// The skip button before its bar has filled takes the click that lands on it
// too: in the rotation wing, its place wing's door put back under the skip
// button (where it once lay), with the cabinet's puzzle played, a click on the
// skip button leaves neither the puzzle nor the wing (the same click without a
// puzzle goes through the door).
//
// A game ended (its exit save) with the travel map open, the map still
// sliding, the in-game menu or the strategy guide open, or the gallery's
// close-up still fading in, comes back alive to clicks after the main menu's
// Continue: the gate's door leads to the hall (the gallery's back arrow, from
// the gallery).
#include "DemoNewGame.h"
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

using Tarvo::Test::NewGame::ProfileFolder;
using Tarvo::Test::NewGame::RunHeadless;

// hall.kelmmap: the study's door (380:410, 100 x 176); hud.kelmmap: the hint
// button (936:676, 72 x 72); study.kelmmap: an empty stretch of wall.
constexpr const char* kStudyDoor = "60@430,500";
constexpr const char* kHintButton = "972,712";
constexpr const char* kWall = "500,200";

TEST(DemoHudClicks, ClicksOnTheRechargingHintButtonAreNoMissesOfTheSearch)
{
    const struct
    {
        const char* what;
        bool hintFirst; // a hint after frame 150 starts the button's recharge
        const char* where; // the three clicks
        size_t punished;
    } cases[] = {
        {"the room", false, kWall, 1},
        {"the recharging hint button", true, kHintButton, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        Tarvo::Test::SetDemoDifficulty(folder, 1);
        // The study's search begins on entry. The hint's recharge lasts 10 s
        // at difficulty 1; once its spark is gone (3.2 s at least) the three
        // clicks fall within it, a quarter of a second apart.
        const std::string where = c.where;
        std::string clicks = kStudyDoor;
        if (c.hintFirst)
            clicks += std::string(";150@") + kHintButton;
        clicks += ";500@" + where + ";516@" + where + ";532@" + where;
        const std::string log = RunHeadless(folder, 580, {"-location", "hall", "-click_frames", clicks});
        ASSERT_NE(log.find("Study: the search begins"), std::string::npos) << log;
        EXPECT_EQ(Tarvo::Test::CountInLog(log, ": Use Hint"), c.hintFirst ? 1u : 0u) << "only the first click on the button hints\n"
                                                                   << log;
        EXPECT_EQ(Tarvo::Test::CountInLog(log, "Player is punished!"), c.punished) << log;
    }
}

// rotation_wing.kelmmap: the cabinet's plaque (40:230, 120 x 40), which
// starts its puzzle, and the place wing's door (936:236, 72 x 120), which the
// test puts at 930:20; hud.kelmmap: the skip button (884:16, 120 x 48) over
// the door's upper end there.
constexpr const char* kCabinetPlaque = "100,250";
constexpr const char* kSkipOverTheDoor = "995,50";
constexpr const char* kPlaceWingDoorAt = "<PROPERTY NAME=\"Transformation.Position\">936:236</PROPERTY>";
constexpr const char* kPlaceWingDoorUnderTheSkip = "<PROPERTY NAME=\"Transformation.Position\">930:20</PROPERTY>";

TEST(DemoHudClicks, AClickOnTheSkipButtonBeforeItIsReadyGoesThroughNoDoorBeneath)
{
    const struct
    {
        const char* what;
        bool puzzleFirst;
        size_t switched;
    } cases[] = {
        {"the door", false, 1},
        {"the skip button not ready yet", true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        std::string wing = Tarvo::Test::ReadFile(folder.Path() / "Game" / "rotation_wing.kelmmap");
        const size_t door = wing.find(kPlaceWingDoorAt);
        ASSERT_NE(door, std::string::npos);
        wing.replace(door, std::string(kPlaceWingDoorAt).size(), kPlaceWingDoorUnderTheSkip);
        folder.WriteScene("rotation_wing.kelmmap", wing);
        // The puzzle starts after frame 100; its skip bar fills in a minute
        // at the standard difficulty, long after the click after frame 200.
        std::string clicks = std::string("200@") + kSkipOverTheDoor;
        if (c.puzzleFirst)
            clicks = std::string("100@") + kCabinetPlaque + ";" + clicks;
        const std::string log = RunHeadless(folder, 300, {"-location", "wing", "-click_frames", clicks});
        const size_t clicked = log.find("after frame 200.");
        ASSERT_NE(clicked, std::string::npos) << log;
        const size_t end = log.find("Frame limit reached", clicked);
        if (c.puzzleFirst)
        {
            ASSERT_LT(log.find("Start \"Cabinet\" Minigame"), clicked) << log;
            EXPECT_GT(log.find("Leave \"Cabinet\" Minigame"), end) << "the click left the puzzle\n" << log;
            EXPECT_EQ(log.find("Skipping MG"), std::string::npos) << log;
        }
        EXPECT_EQ(Tarvo::Test::CountInLog(log, "(place_wing.kelmmap) from Standard.Rotation Wing"), c.switched) << log;
    }
}

// The title's menu button, New game and the story's skip button, the new game
// starting at the gate; the title's menu button, then Continue.
using Tarvo::Test::NewGame::kContinue;
using Tarvo::Test::NewGame::kNewGame;
// hud.kelmmap: the map button (16:600, 72 x 72); the map's slide takes 0.5 s
// (32 frames). dialogs.kelmmap: the in-game menu's Guide button (332:164 +
// 60:382, 240 x 48). gate.kelmmap: the door to the hall (410:420, 120 x 200).
constexpr const char* kMapButton = "52,636";
constexpr const char* kGuideButton = "512,570";
constexpr const char* kGateDoor = "470,520";
// guide.kelmmap: the back arrow (24:680, 64 x 64).
constexpr const char* kGuideBack = "56,712";
// hall.kelmmap: the gallery's door (596:440, 90 x 140); gallery.kelmmap: the
// brass plaque (452:150, 120 x 90), whose close-up's shade takes 0.3 s (19
// frames) to darken, and the back arrow (24:680, 64 x 64).
constexpr const char* kGalleryDoor = "641,510";
constexpr const char* kPlaque = "512,195";
constexpr const char* kGalleryBack = "56,712";
constexpr const char* kFromTheGate = "(hall.kelmmap) from Standard.Gate";

TEST(DemoHudClicks, AGameLeftWithTheMapOrAMenuOpenComesBackAliveToClicksAfterContinue)
{
    const struct
    {
        const char* what;
        std::string clicks; // after the new game's, before the exit save
        std::string keys;
        int lastFrame; // the first run's frame limit (its exit save)
        std::string back; // after the Continue, before the door: a way back to the gate
        std::string door = kGateDoor; // clicked after frame 480 of the second run
        std::string switched = kFromTheGate; // what that click leads to
        bool closeUp = false; // a close-up opened and not yet at the end of its fade at the exit
    } cases[] = {
        {"the map shown", std::string(";440@") + kMapButton, "", 500, ""},
        {"the map sliding", std::string(";440@") + kMapButton, "", 450, ""},
        {"the in-game menu open", "", "440@Escape", 480, ""},
        // The guide is a place of its own: the Continue resumes in it, and its
        // back arrow returns to the gate.
        {"the guide open", std::string(";460@") + kGuideButton, "440@Escape", 510, std::string(";400@") + kGuideBack},
        // Through the hall into the gallery; the plaque's close-up is 8 of its
        // 19 frames into its fade at the exit save. The Continue resumes in
        // the gallery, whose back arrow leads to the hall.
        {"a close-up fading in",
         std::string(";440@") + kGateDoor + ";520@" + kGalleryDoor + ";600@" + kPlaque, "", 608, "", kGalleryBack,
         "(hall.kelmmap) from Standard.Gallery", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        std::vector<std::string> first = {"-click_frames", std::string(kNewGame) + c.clicks};
        if (!c.keys.empty())
            first.insert(first.end(), {"-key_frames", c.keys});
        const std::string before = RunHeadless(folder, c.lastFrame, first);
        ASSERT_NE(before.find("(gate.kelmmap) from "), std::string::npos) << before;
        ASSERT_TRUE(fs::exists(ProfileFolder(folder) / "Save_01.kls")) << before;
        if (c.closeUp)
        {
            // The close-up's show ends in "AfterShoow" (sic) once its fade is done.
            const size_t end = before.find("Frame limit reached");
            ASSERT_LT(before.find("Zoom shown"), end) << before;
            ASSERT_GT(before.find("AfterShoow"), end) << "the close-up's fade was over before the exit\n" << before;
        }

        // A fresh start: Continue, then the gate's door.
        const std::string after = RunHeadless(
            folder, 560, {"-click_frames", std::string(kContinue) + c.back + ";480@" + c.door});
        ASSERT_NE(after.find("Load saves"), std::string::npos) << after;
        const size_t clicked = after.find("after frame 480.");
        ASSERT_NE(clicked, std::string::npos) << after;
        const size_t switched = after.find(c.switched, clicked);
        EXPECT_NE(switched, std::string::npos) << "the door's click after the Continue led nowhere\n" << after;
        if (switched != std::string::npos)
        {
            EXPECT_NE(after.find("Switch done!", switched), std::string::npos) << after;
        }
    }
}
} // namespace
