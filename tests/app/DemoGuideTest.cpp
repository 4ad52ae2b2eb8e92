// The demo's strategy guide in the game's window, on an X server of the
// test's own, in fixed frames of 1/64 s: opened from the in-game menu at the
// gate (Escape, then the menu's Guide button), left by its back arrow and
// opened from the menu again, it is drawn as when the game starts in it
// (-location guide): the fade before the switch is undone after it, whichever
// road led in.
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// guide.kelmmap: the page and the back arrow at the bottom left.
constexpr SRect kPage{162, 100, 700, 520};
constexpr SRect kGuideBack{24, 680, 64, 64};
// dialogs.kelmmap: the in-game menu's Guide button.
constexpr SRect kGuideButton{332 + 60, 164 + 390, 240, 48};

std::string ClickAt(uint64_t frame, const SRect& rect)
{
    return std::to_string(frame) + "@" + std::to_string(rect.left + rect.width / 2) + "," +
           std::to_string(rect.top + rect.height / 2);
}

// Runs the demo with the given arguments and returns the screenshots of the
// frames, the log in log.
std::vector<SPicture> RunDemo(const std::vector<std::string>& arguments, const std::vector<uint64_t>& frames,
                          const std::string& keep, std::string& log)
{
    Tarvo::Test::VirtualDisplay server;
    EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string shots;
    for (uint64_t frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    std::vector<std::string> all = {"-resolution", "1024", "768", "-fixed_step", "1/64", "-screenshot_frames", shots};
    all.insert(all.end(), arguments.begin(), arguments.end());
    GameProcess game(folder, all,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    EXPECT_TRUE(game.Started());
    EXPECT_TRUE(EndsCleanly(game));
    log = game.LogText();
    std::string fault;
    std::vector<SPicture> taken = ReadScreenshots(pictures, frames, keep, fault);
    EXPECT_EQ(fault, "") << log;
    return taken;
}

// The guide's back arrow, as its picture file gives it, over what the shot
// has around it: pixels that differ (all of them on a black screen).
long BackArrowMisses(const SPicture& shot)
{
    SPicture expected = shot;
    if (!Place(expected, std::string(TARVO_DEMO_DIR) + "/Game/back.png", kGuideBack.left, kGuideBack.top))
        return -1;
    return DifferingIn(shot, expected, kGuideBack, kTolerance);
}
} // namespace

TEST(DemoGuide, OpenedFromTheInGameMenuTheGuideIsDrawnAsWhenTheGameStartsInIt)
{
    std::string direct;
    const std::vector<SPicture> started = RunDemo({"-location", "guide", "-frame_limit", "80"}, {70}, "guide_started", direct);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(BackArrowMisses(started[0]), 0) << "started in the guide\n" << direct;

    // The menu after 40, Guide after 60 (faded out and in by 160); the back
    // arrow after 170 (at the gate by 230); the menu after 240 and Guide
    // after 260 again.
    std::string log;
    const std::vector<uint64_t> frames = {160, 230, 360};
    const std::string clicks = ClickAt(60, kGuideButton) + ";" + ClickAt(170, kGuideBack) + ";" +
                               ClickAt(260, kGuideButton);
    const std::vector<SPicture> shots = RunDemo({"-location", "gate", "-frame_limit", "380", "-key_frames",
                                             "40@Escape;240@Escape", "-click_frames", clicks},
                                            frames, "guide_from_menu", log);
    ASSERT_EQ(shots.size(), frames.size());
    size_t at = 0;
    for (const char* step : {"Switch to Standard.Strategy Guide (guide.kelmmap) from Standard.Gate",
                             "Switch to Standard.Gate (gate.kelmmap) from Standard.Strategy Guide",
                             "Switch to Standard.Strategy Guide (guide.kelmmap) from Standard.Gate"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
        ++at;
    }
    // Both visits show the guide's page as the start in the guide does; the
    // gate between them is not the guide.
    EXPECT_EQ(BackArrowMisses(shots[0]), 0) << "first visit";
    EXPECT_EQ(BackArrowMisses(shots[2]), 0) << "second visit";
    EXPECT_EQ(DifferingIn(shots[0], started[0], kPage, kTolerance), 0) << "first visit";
    EXPECT_EQ(DifferingIn(shots[2], started[0], kPage, kTolerance), 0) << "second visit";
    EXPECT_GT(DifferingIn(shots[1], started[0], kPage, kTolerance), 0) << "the gate";
}
#endif
