// The game's full-screen key (Alt+Enter) in the game's window, on an X server
// of the test's own with a 1920x1080 screen: the key changes the game to full
// screen, where the 1024x768 picture fills the screen's height with its
// aspect kept (1440x1080 from x = 240) between black bars, and a click on the
// scaled button reaches the button (it clears the title); the key again
// changes it back to window mode, where the window shows the intro picture
// without its title. Print Screen in full screen saves the screen as it is,
// bars included, as "Screenshot000.bmp". Neither change logs an error. The game then ends cleanly
// on an interrupt.
#include "DemoPictures.h"

#include <algorithm>
#include <regex>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::Clock;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::ExpectCleanExitOnInterrupt;
using Tarvo::Test::WaitForGameWindow;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::kBound;
using Tarvo::Test::RunXdotool;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// The back buffer scaled to the screen's height, centred.
constexpr double kScale = double(kScreenHeight) / kHeight;
constexpr int kScaledLeft = (kScreenWidth - kWidth * kScreenHeight / kHeight) / 2; // 240
// Scaling filters: a region's mean colour may stray this far per channel.
constexpr double kMeanTolerance = 8.0;
// A bar's pixels may stray this far from black (its inner edge is skipped).
constexpr int kBarTolerance = 2;
constexpr int kBarMargin = 8;

struct SMean
{
    double channel[3] = {0, 0, 0};
};

SMean MeanIn(const SPicture& picture, const SRect& rect)
{
    SMean mean;
    double sums[3] = {0, 0, 0};
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            for (int c = 0; c < 3; ++c)
                sums[c] += picture.At(x, y)[c];
    const double count = double(rect.width) * rect.height;
    for (int c = 0; c < 3; ++c)
        mean.channel[c] = sums[c] / count;
    return mean;
}

// Where a rectangle of the back buffer lands on the screen in full screen.
SRect OnScreen(const SRect& rect)
{
    return {kScaledLeft + int(rect.left * kScale + 0.5), int(rect.top * kScale + 0.5),
            int(rect.width * kScale), int(rect.height * kScale)};
}

// Regions of the back buffer away from the title, the button and the playing
// movie, whose mean colours the scaled picture keeps: the centre and four
// regions around it, so that a picture shifted or stretched shows.
const SRect kRegions[] = {
    {312, 234, 400, 300}, // centre
    {120, 160, 200, 160}, // left
    {704, 160, 200, 160}, // right
    {312, 80, 400, 120},  // top
    {312, 560, 400, 100}, // bottom
};

// Why the screen does not show the expected picture scaled between black
// bars; empty when it does.
std::string FullScreenFault(const SPicture& screen, const SPicture& expected)
{
    if (screen.width != kScreenWidth || screen.height != kScreenHeight)
        return "the screen could not be read";
    for (const SRect& bar :
         {SRect{0, 0, kScaledLeft - kBarMargin, kScreenHeight},
          SRect{kScreenWidth - kScaledLeft + kBarMargin, 0, kScaledLeft - kBarMargin, kScreenHeight}})
        for (int y = bar.top; y < bar.top + bar.height; ++y)
            for (int x = bar.left; x < bar.left + bar.width; ++x)
                for (int c = 0; c < 3; ++c)
                    if (screen.At(x, y)[c] > kBarTolerance)
                        return "the bar at (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is not black";
    for (const SRect& region : kRegions)
    {
        const SMean want = MeanIn(expected, region);
        const SMean got = MeanIn(screen, OnScreen(region));
        for (int c = 0; c < 3; ++c)
            if (std::abs(want.channel[c] - got.channel[c]) > kMeanTolerance)
                return "the region at (" + std::to_string(region.left) + ", " + std::to_string(region.top) +
                       ") has the mean " + std::to_string(got.channel[c]) + " in channel " +
                       std::to_string(c) + " instead of " + std::to_string(want.channel[c]);
    }
    return {};
}

// The bounds of the screen's pixels that are not black, to tell where the
// picture went.
std::string Covered(const SPicture& screen)
{
    int left = screen.width, top = screen.height, right = -1, bottom = -1;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
        {
            const uint8_t* p = screen.At(x, y);
            if (p[0] > kBarTolerance || p[1] > kBarTolerance || p[2] > kBarTolerance)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0)
        return "nothing";
    return std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) + " at (" +
           std::to_string(left) + ", " + std::to_string(top) + ")";
}
} // namespace

TEST(DemoFullScreen, TheFullScreenKeyScalesThePictureToTheScreenAndBack)
{
    Tarvo::Test::VirtualDisplay server("1920x1080x24");
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const SPicture expected = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(expected.width, kWidth);
    const SPicture cleared = ComposeIntro(folder, false, "clear_up.png");
    ASSERT_EQ(cleared.width, kWidth);
    // The regions must tell the picture from black, or the bars would pass.
    for (const SRect& region : kRegions)
    {
        const SMean mean = MeanIn(expected, region);
        EXPECT_GT(mean.channel[0] + mean.channel[1] + mean.channel[2], 3 * kMeanTolerance);
    }

    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(game, display, window));

    // The window shows the intro (outside the playing movie) within the bound.
    const auto showsIntro = [&](const std::string& name, const SPicture& expected)
    {
        long beyond = -1;
        const SPicture actual = GrabUntil(display, window,
                                          [&](const SPicture& picture)
                                          {
                                              beyond = CountBeyond(picture, expected, kTolerance, kMovie);
                                              return beyond >= 0 && beyond <= kAllowed;
                                          });
        KeepPicture(name + "_actual", actual);
        KeepPicture(name + "_expected", expected);
        EXPECT_GE(beyond, 0) << name;
        EXPECT_LE(beyond, kAllowed) << name << ": pixels beyond the tolerance\n" << game.LogText();
    };
    showsIntro("windowed", expected);

    const std::string id = std::to_string(window);
    ASSERT_EQ(RunXdotool(server.Name(), {"key", "--window", id, "alt+Return"}), 0)
        << "xdotool failed (scripts/install-deps installs it)";
    ASSERT_TRUE(game.WaitForLog({"Changed to fullscreen mode"})) << game.LogText() << game.Output();

    std::string fault;
    const auto deadline = Clock::now() + kBound;
    SPicture screen;
    do
    {
        screen = Grab(display, DefaultRootWindow(display), kScreenWidth, kScreenHeight);
        fault = FullScreenFault(screen, expected);
    } while (!fault.empty() && Clock::now() < deadline);
    KeepPicture("full_screen", screen);
    EXPECT_EQ(fault, "") << "the picture covers " << Covered(screen) << "\n" << game.LogText();

    // Print Screen in full screen saves what the screen shows, bars included.
    ASSERT_EQ(RunXdotool(server.Name(), {"key", "--window", id, "Print"}), 0);
    ASSERT_TRUE(game.WaitForLog({"Screenshot saved to '"})) << game.LogText() << game.Output();
    {
        std::string bmpFault;
        const SPicture shot = ReadBmp(pictures / "Screenshot000.bmp", bmpFault);
        ASSERT_EQ(bmpFault, "");
        ASSERT_EQ(shot.width, kScreenWidth);
        ASSERT_EQ(shot.height, kScreenHeight);
        const SPicture now = Grab(display, DefaultRootWindow(display), kScreenWidth, kScreenHeight);
        KeepPicture("full_screen_shot", shot);
        KeepPicture("full_screen_now", now);
        // The same frame but the playing movie.
        const long beyond = CountBeyond(shot, now, kTolerance, OnScreen(kMovie));
        EXPECT_GE(beyond, 0);
        EXPECT_LE(beyond, long(kScreenWidth) * kScreenHeight / 200) << "the screenshot is not the screen";
        EXPECT_EQ(FullScreenFault(shot, expected), "") << "the screenshot shows the letterboxed picture";
    }

    // A click at the button's centre as the screen shows it: the input maps
    // the screen's pixels back onto the game's.
    const SRect button = OnScreen(kButton);
    ASSERT_EQ(RunXdotool(server.Name(), {"mousemove", std::to_string(button.left + button.width / 2),
                                         std::to_string(button.top + button.height / 2), "click", "1"}),
              0);

    ASSERT_EQ(RunXdotool(server.Name(), {"key", "--window", id, "alt+Return"}), 0);
    // The change back, logged after the change to full screen.
    ASSERT_TRUE(game.WaitForLogWhere(
        [](const std::string& log)
        {
            const size_t full = log.find("Changed to fullscreen mode");
            return full != std::string::npos && log.find("Changed to window mode", full) != std::string::npos;
        }))
        << game.LogText() << game.Output();
    showsIntro("back_windowed", cleared);

    // Neither change logged an error: the full-screen texture is no file, the
    // viewport of the full-screen frames does not outlive the back buffer
    // they were drawn on, and remaking the device window or the memory
    // surface a kept frame is read through is routine.
    const std::string log = game.LogText();
    static const std::regex errorLine(R"(\]:E:[0-9]+: [^\n]*)");
    std::string errors;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), errorLine); it != std::sregex_iterator(); ++it)
        errors += it->str() + "\n";
    EXPECT_EQ(errors, "");

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
