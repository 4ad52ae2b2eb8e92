// The demo's puzzle gallery in the real game, headless (null renderer, fixed
// frames of 1/64 s). From the hall its door leads into the gallery; a click on
// the brass plaque opens its close-up and starts the smoke puzzle; a click
// just beside the plate does nothing, a click on the plate finishes the
// puzzle by play and closes the close-up. A second run skips the puzzle: H
// fills the skip bar and the HUD's skip button finishes it as skipped.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// hall.kelmmap: the gallery's door at 570:440 (90 x 140). gallery.kelmmap:
// the plaque at 452:150 (120 x 90); the close-up's content node at 212:134,
// the plate in it at 250:330 (100 x 40), so on the screen 462..562 x 464..504;
// hud.kelmmap: the skip button at 884:16 (120 x 48).
constexpr const char* kGalleryDoor = "615,510";
constexpr const char* kPlaque = "512,195";
constexpr const char* kPlate = "512,484";
constexpr const char* kBesideThePlate = "460,484"; // 2 px left of it
constexpr const char* kSkip = "944,40";
constexpr const char* kStarted = "Starting 'CBaseMinigame' minigame on hierarchy 'gallery'";
constexpr const char* kCleared = "The smoke over the plaque has cleared.";

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

TEST(DemoGallery, TheHallsDoorLeadsToThePlaqueWhosePlateFinishesTheSmokePuzzle)
{
    GameFolder folder;
    const std::string clicks = std::string("40@") + kGalleryDoor + ";140@" + kPlaque + ";180@" + kBesideThePlate +
                               ";200@" + kPlate;
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", "hall", "-fixed_step",
                             "1/64", "-frame_limit", "240", "-click_frames", clicks});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    const size_t entered = log.find("Switch done!");
    const size_t started = log.find(kStarted);
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_EQ(Count(log, kStarted), 1u) << log;
    EXPECT_LT(entered, started) << log;
    const size_t beside = log.find(std::string("a left click at ") + kBesideThePlate + " after frame 180");
    const size_t onPlate = log.find(std::string("a left click at ") + kPlate + " after frame 200");
    ASSERT_NE(beside, std::string::npos) << log;
    ASSERT_NE(onPlate, std::string::npos) << log;
    const size_t finish = log.find("Finish \"Smoke\" Minigame");
    ASSERT_NE(finish, std::string::npos) << log;
    EXPECT_GT(finish, onPlate) << "the click beside the plate finished nothing\n" << log;
    EXPECT_EQ(Count(log, kCleared), 1u) << log;
    EXPECT_EQ(log.find("Skip Finish \"Smoke\""), std::string::npos) << log;
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}

TEST(DemoGallery, TheSmokePuzzleIsSkippedOnceItsBarIsFull)
{
    GameFolder folder;
    const std::string clicks = std::string("40@") + kPlaque + ";100@" + kSkip;
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", "gallery",
                             "-fixed_step", "1/64", "-frame_limit", "130", "-click_frames", clicks, "-key_frames",
                             "80@H"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    ASSERT_NE(log.find(kStarted), std::string::npos) << log;
    EXPECT_NE(log.find("Skip Finish \"Smoke\""), std::string::npos) << log;
    EXPECT_EQ(Count(log, kCleared), 1u) << log;
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}
} // namespace
