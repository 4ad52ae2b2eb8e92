// The swap wing's carved door after its finish and a Continue, as the player
// sees it: its pieces are drawables of the board, no objects of the scene, so
// only the picture shows them. The first start (headless, null renderer)
// plays the door's solution from demo/solutions.txt on the player's road and
// ends at its frame limit, whose shutdown runs the exit save a window close
// runs. The second start, on an X server of the test's own, continues from
// the main menu: the place shows the door whole (each piece's part of
// swp_relief.png in its own cell, composed from the picture file), and so it
// does after the in-game menu's Quit and the Continue again.
#include "DemoRoad.h"
#include "DemoSolutions.h"
// Last: it brings the X11 headers, whose macros clash with much.
#include "DemoPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// swap_wing.kelmmap: the door's board, 400 x 300 at 40:60, 4 x 3 pieces with
// a gap of 2, each piece 98 x 98 and one pixel in from its cell's corner.
constexpr int kBoardLeft = 40;
constexpr int kBoardTop = 60;
constexpr int kColumns = 4;
constexpr int kRows = 3;
constexpr int kCell = 100;

// Frames from the second start's Continue until the place has faded in (the
// road's kSecondStart, kQuit, kYes and kContinueButton: DemoRoad.h).
constexpr uint64_t kShown = 400;

// Pixels of the pieces' insides (two pixels in from each piece's edge, where
// the picture's neighbouring texels blend in) that differ from the door's
// picture.
long OffTheWholeDoor(const SPicture& shot, const GameFolder& folder)
{
    SPicture whole = shot;
    EXPECT_TRUE(Place(whole, (folder.Path() / "Game" / "swp_relief.png").string(), kBoardLeft, kBoardTop));
    long off = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            off += DifferingIn(
                shot, whole,
                SRect{kBoardLeft + column * kCell + 3, kBoardTop + row * kCell + 3, kCell - 6, kCell - 6}, kTolerance);
    return off;
}

TEST(DemoReliefContinuePicture, TheFinishedCarvedDoorShowsWholeAfterEachExitAndAContinue)
{
    std::vector<std::string> faults;
    const std::vector<SSolution> solutions = ReadSolutions(faults);
    const auto door = std::find_if(solutions.begin(), solutions.end(),
                                   [](const SSolution& solution)
                                   { return solution.file == "swap_wing.kelmmap" && solution.puzzle == "Relief"; });
    ASSERT_NE(door, solutions.end()) << "demo/solutions.txt has no solution of the swap wing's relief";

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    {
        SRun run;
        const std::string word = Arrive(run, door->place);
        for (const std::string& input : door->inputs)
            run.Input(input, door->file);
        run.frame += kAfterPuzzle;
        for (const std::string& fault : run.faults)
            ADD_FAILURE() << fault;
        GameProcess first(folder, RoadArguments(run, word, run.frame));
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(first));
        const std::string log = first.LogText();
        ASSERT_EQ(CountAll(log, SolvedLines(*door)), 1u) << log;
    }

    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    const fs::path pictures = folder.Path() / "pictures";
    fs::create_directories(pictures);
    const uint64_t quit = kShown + 2;
    const uint64_t again = quit + 60 + 90 + 150;
    const std::string clicks = kSecondStart + ";" + std::to_string(quit) + "@" + Tarvo::Test::Solutions::kMenuButton + ";" +
                               std::to_string(quit + 30) + "@" + kQuit + ";" + std::to_string(quit + 60) + "@" + kYes +
                               ";" + std::to_string(quit + 60 + 90) + "@" + kContinueButton;
    const std::vector<uint64_t> frames = {kShown, again};
    GameProcess second(folder,
                       {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit",
                        std::to_string(again + 2), "-screenshot_frames",
                        std::to_string(frames[0]) + ";" + std::to_string(frames[1]), "-click_frames", clicks},
                       {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                        "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(second));
    const std::string log = second.LogText();
    ASSERT_GE(Tarvo::Test::CountInLog(log, "Load saves"), 2u) << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "relief_continue", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    EXPECT_EQ(OffTheWholeDoor(taken[0], folder), 0) << "after the window's close and the Continue";
    EXPECT_EQ(OffTheWholeDoor(taken[1], folder), 0) << "after the menu's Quit and the Continue";
}
} // namespace
#endif
