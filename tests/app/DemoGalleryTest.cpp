// The demo's puzzle gallery in the real game, headless (null renderer, fixed
// frames of 1/64 s). From the hall its door leads into the gallery; a click on
// the brass plaque opens its close-up and starts the smoke puzzle; a click
// just beside the plate does nothing, a click on the plate finishes the
// puzzle by play and closes the close-up. A second run skips the puzzle: H
// fills the skip bar and the HUD's skip button finishes it as skipped. In a
// window on an X server of the test's own, the gallery, its open close-up and
// the gallery again after the plate's click are compared with pictures
// composed from the picture files at their map places.
#include "DemoPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
const auto Count = Tarvo::Test::CountInLog;
using namespace Tarvo::Test::Demo;

// hall.kelmmap: the gallery's door at 596:440 (90 x 140). gallery.kelmmap:
// the plaque at 452:150 (120 x 90); the close-up's content node at 212:134,
// the plate in it at 250:330 (100 x 40), so on the screen 462..562 x 464..504;
// hud.kelmmap: the skip button at 884:16 (120 x 48).
constexpr const char* kGalleryDoor = "641,510";
constexpr const char* kPlaque = "512,195";
constexpr const char* kPlate = "512,484";
constexpr const char* kBesideThePlate = "460,484"; // 2 px left of it
constexpr const char* kSkip = "944,40";
constexpr const char* kStarted = "Starting 'CBaseMinigame' minigame on hierarchy 'gallery'";
constexpr const char* kCleared = "The smoke over the plaque has cleared.";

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
#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
// The gallery as its map composes it: the room, the plaque, the doors in the
// alcoves, the back arrow and the HUD; and the close-up's rectangle: the plaque's face, the
// plate and the close box.
constexpr SRect kPlaqueRect{452, 150, 120, 90};
// The doors hang in the alcoves at their natural size.
constexpr SRect kToggleWingDoor{72, 330, 120, 200};
constexpr SRect kMemoryWingDoor{262, 330, 120, 200};
constexpr SRect kRotationWingDoor{452, 330, 120, 200};
constexpr SRect kFlowWingDoor{642, 330, 120, 200};
constexpr SRect kCipherWingDoor{832, 330, 120, 200};
// The workshop's small door high on the wall, left of the plaque.
constexpr SRect kWorkshopDoor{250, 110, 96, 120};
// The playground's door stands on the floor.
constexpr SRect kPlaygroundDoor{600, 570, 140, 100};
constexpr SRect kCloseUp{212, 134, 600, 400};

TEST(DemoGallery, TheGalleryAndItsCloseUpShowTheirPicturesInTheWindow)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    const std::vector<uint64_t> frames = {30, 130, 190};
    const std::string clicks = std::string("40@") + kPlaque + ";150@" + kPlate;
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "gallery", "-fixed_step", "1/64", "-frame_limit",
                     "200", "-screenshot_frames", "30;130;190", "-click_frames", clicks},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    EXPECT_EQ(Count(log, kCleared), 1u) << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "gallery", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    const SPicture room = ComposeLocation(folder, "gallery.png", kToggleWingDoor,
                                          {{"gallery_plaque.png", kPlaqueRect},
                                           {"door_memory.png", kMemoryWingDoor},
                                           {"door_rotation.png", kRotationWingDoor},
                                           {"door_flow.png", kFlowWingDoor},
                                           {"door_cipher.png", kCipherWingDoor},
                                           {"ws_door.png", kWorkshopDoor},
                                           {"pg_door.png", kPlaygroundDoor}},
                                          "door_toggle.png");
    ASSERT_EQ(room.width, kWidth);
    EXPECT_LE(CountBeyond(taken[0], room, kTolerance), kAllowed) << "frame 30: the gallery";

    SPicture closeUp = taken[1];
    ASSERT_TRUE(Place(closeUp, (game / "gallery_plaque_face.png").string(), kCloseUp.left, kCloseUp.top));
    ASSERT_TRUE(Place(closeUp, (game / "gallery_plate.png").string(), kCloseUp.left + 250, kCloseUp.top + 330));
    ASSERT_TRUE(Place(closeUp, (game / "close_box.png").string(), kCloseUp.left + 560, kCloseUp.top + 8));
    EXPECT_EQ(DifferingIn(taken[1], closeUp, kCloseUp, kTolerance), 0) << "frame 130: the close-up";
    EXPECT_GT(DifferingIn(taken[1], room, kCloseUp, kTolerance), kCloseUp.width * kCloseUp.height / 2)
        << "frame 130: the close-up covers the room";

    EXPECT_LE(CountBeyond(taken[2], room, kTolerance), kAllowed) << "frame 190: the close-up has closed";
}
#endif
} // namespace
