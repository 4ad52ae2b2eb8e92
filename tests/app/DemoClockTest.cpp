// The tower's clock and its lamp puzzle in the real game. In a window on an X
// server of the test's own, in fixed frames of 1/64 s: a click on the clock
// opens its close-up and starts the puzzle, the HUD shows the skip button and
// its bar, the help line and the rules button; a click on the skip button
// before the bar has filled does nothing, H fills the bar, and the skip
// button then skips: every lamp is lit. The skip button's picture tells which:
// dimmed while a click does nothing, in its own colours once a click skips. The pictures the game saves are
// compared with the lamps' own picture files at their map places. Headless,
// a second run solves the puzzle by clicks on three lamps.
#include "DemoPictures.h"

#include <sys/wait.h>

#include <optional>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
const auto Count = Tarvo::Test::CountInLog;

// tower.kelmmap: the clock at 640:70 (110 x 110); the close-up's content node
// at 212:134, the lamps in it at 14, 157, 300 and 443 : 330 (140 x 40), the
// second lit at the start; hud.kelmmap: the skip button at 884:16 (120 x 48).
constexpr const char* kOpenClock = "40@695,125";
constexpr const char* kSkip = "944,40";
SRect Lamp(int n)
{
    constexpr int lefts[] = {14, 157, 300, 443};
    return SRect{212 + lefts[n - 1], 134 + 330, 140, 40};
}
std::string ClickOn(int frame, const SRect& rect)
{
    return std::to_string(frame) + "@" + std::to_string(rect.left + rect.width / 2) + "," +
           std::to_string(rect.top + rect.height / 2);
}

TEST(DemoClock, TheClockOpensThePuzzleWhoseSkipWaitsForTheBarAndLightsEveryLamp)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    const std::vector<uint64_t> frames = {75, 115, 170};
    const std::string clicks = std::string(kOpenClock) + ";90@" + kSkip + ";120@" + kSkip;
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "tower", "-fixed_step", "1/64", "-frame_limit",
                     "190", "-screenshot_frames", "75;115;170", "-click_frames", clicks, "-key_frames", "110@H"},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();

    EXPECT_EQ(Count(log, "Starting 'CToggleLinkedButtonsMinigame' minigame on hierarchy 'tower'"), 1u) << log;
    EXPECT_EQ(Count(log, "Start \"Clock Lock\" Minigame"), 1u) << log;
    EXPECT_EQ(Count(log, "Skipping MG Clock Lock"), 1u) << "the first click came before the bar was full\n" << log;
    EXPECT_LT(log.find("the key H after frame 110"), log.find("Skipping MG Clock Lock")) << log;
    EXPECT_EQ(Count(log, "Skip Finish \"Clock Lock\" Minigame"), 1u) << log;
    EXPECT_EQ(Count(log, "Playing mechanics sound Minigame_Skipping"), 1u) << log;

    std::string shotFault;
    std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "clock", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    // At the start only the second lamp is lit; after the skip all four are.
    const auto lamps = [&](const SPicture& shot, const std::vector<bool>& lit)
    {
        SPicture expected = shot;
        for (int n = 1; n <= 4; ++n)
            EXPECT_TRUE(Place(expected, (game / (lit[n - 1] ? "toggle_down.png" : "toggle_up.png")).string(),
                              Lamp(n).left, Lamp(n).top));
        long differing = 0;
        for (int n = 1; n <= 4; ++n)
            differing += DifferingIn(shot, expected, Lamp(n), kTolerance);
        return differing;
    };
    EXPECT_EQ(lamps(taken[0], {false, true, false, false}), 0) << "frame 75: the puzzle as the content sets it";
    EXPECT_EQ(lamps(taken[2], {true, true, true, true}), 0) << "frame 170: skipped, every lamp lit";
    // The skip button shows while the puzzle is played and goes with it:
    // dimmed (its colours at 40 %) while its bar fills, whole once H filled it.
    const SRect skip{884, 16, 120, 48};
    SPicture withSkip = taken[1];
    ASSERT_TRUE(Place(withSkip, (game / "skip_up.png").string(), 884, 16));
    const SPicture waiting = Darken(withSkip, 0.6);
    EXPECT_EQ(DifferingIn(taken[0], waiting, skip, kTolerance), 0) << "frame 75: skip shown, not ready";
    // The pointer rests on it since the first click: ready, it shows its hover picture.
    SPicture hovered = taken[1];
    ASSERT_TRUE(Place(hovered, (game / "skip_over.png").string(), 884, 16));
    EXPECT_EQ(DifferingIn(taken[1], hovered, skip, kTolerance), 0) << "frame 115: skip ready";
    EXPECT_GT(DifferingIn(taken[2], withSkip, skip, kTolerance), 0) << "frame 170: skip gone";
}

TEST(DemoClock, ThreeLampsSolveThePuzzleHeadless)
{
    GameFolder folder;
    const std::string clicks = std::string(kOpenClock) + ";" + ClickOn(80, Lamp(1)) + ";" + ClickOn(90, Lamp(2)) +
                               ";" + ClickOn(100, Lamp(4));
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", "tower", "-fixed_step",
                             "1/64", "-frame_limit", "130", "-click_frames", clicks});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();
    const size_t finish = log.find("Finish \"Clock Lock\" Minigame");
    ASSERT_NE(finish, std::string::npos) << log;
    EXPECT_EQ(log.find("Skip Finish \"Clock Lock\""), std::string::npos) << log;
    EXPECT_GT(finish, log.find("a left click at " + ClickOn(100, Lamp(4)).substr(4) + " after frame 100")) << log;
    EXPECT_NE(log.find("Playing mechanics sound Minigame_Finishing"), std::string::npos) << log;
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}
} // namespace
#endif
