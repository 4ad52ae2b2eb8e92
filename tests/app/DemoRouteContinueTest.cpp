// The path wing's treasure map over a Continue, as a player meets it, in two
// starts on one player folder (headless, null renderer, fixed 1/64 s frames).
// The first start is a new game taken to the wing by the console's cheat
// word; the map's plaque, then a drag from the start point to the crossing,
// its checkpoint, and let go; the window closes, which saves. The second
// start Continues in the wing, and the player goes on from the checkpoint:
// a drag from the crossing by the bend to the treasure finishes the map,
// once, and its finish shows the plaque's done mark. A map restored without
// its walked route and checkpoint would have the player start again from
// the start point, and that drag would trace nothing.
#include "DemoNewGame.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// path_wing.kelmmap: the route plaque (690:494, 120 x 48); the map (836:522)
// with its start point (14:78), the crossing (86:46, a checkpoint), the bend
// (120:16) and the treasure (160:70). The first start's inputs count from
// the wing's entry, the second's from the start.
constexpr const char* kPlaqueClick = "90@750,518";
constexpr const char* kToTheCrossing = "130@850,600>886,584>922,568@190";
constexpr int kFirstFrames = 260;
constexpr const char* kOnToTheTreasure = "400@922,568>956,538>996,592@490";
constexpr int kSecondFrames = 560;

TEST(DemoRouteContinue, TheTreasureMapGoesOnFromItsCheckpointAfterTheContinue)
{
    using namespace Tarvo::Test::NewGame;
    Tarvo::Test::GameFolder folder(Tarvo::Test::GameFolder::Setup::DemoWithPlayer);
    // The console's cheat word needs the developer switch.
    folder.AddDeveloperSwitch();
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    const std::string solved = "Minigame Treasure Map is solved";
    const std::string finish = ": Finish \"Treasure Map\" Minigame";

    const std::string before =
        RunHeadless(folder, kPlaceFrame + kFirstFrames, IntoPlace("path", kPlaqueClick, kToTheCrossing));
    ASSERT_NE(before.find("(path_wing.kelmmap) from "), std::string::npos) << before;
    ASSERT_NE(before.find(": Start \"Treasure Map\" Minigame"), std::string::npos) << before;
    ASSERT_EQ(Tarvo::Test::CountInLog(before, solved), 0u) << before;
    ASSERT_TRUE(fs::exists(PlayerSave(folder))) << before;

    const std::string after =
        RunHeadless(folder, kSecondFrames, {"-click_frames", kContinue, "-drag_frames", kOnToTheTreasure});
    const size_t loaded = after.find("Load saves");
    ASSERT_NE(loaded, std::string::npos) << after;
    ASSERT_NE(after.find("the active scene path_wing was written"), std::string::npos) << "the game ends in the wing\n"
                                                                                       << after;
    EXPECT_EQ(Tarvo::Test::CountInLog(after, solved), 1u) << "the drag from the checkpoint\n" << after;
    EXPECT_EQ(Tarvo::Test::CountInLog(after, finish), 1u) << after;
    const std::string mark = DoneMarkIn(Tarvo::Test::ReadFile(dump), "Route Plaque");
    ASSERT_NE(mark, "");
    EXPECT_EQ(mark.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>"), std::string::npos)
        << "the finish's actions did not show the done mark\n"
        << mark;
}
} // namespace
