// The hall's pointing tour in the game's window, on an X server of the test's
// own, in fixed frames of 1/64 s: a click on the portrait opens the extended
// highlight on both lamps (0.3 s fade), a click closes it and starts the typed
// line. The pictures the game saves are compared with the hall as it was
// before the click: inside the spots' clear middles the hall shows as it was,
// over the floor it is darkened by the spot picture's black band at the
// highlight's "Max alpha" of 215 / 255 (each channel times 40 / 255).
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

// hall.kelmmap: the portrait at 900:150 (96 x 120); the lamps at 200:420 and
// 700:420 (64 x 128), each spot centred on the lamp's middle with radius 80,
// clear within 48 pixels of its centre; the floor below them is bare, the door
// at the right static.
constexpr SRect kPortrait{900, 150, 96, 120};
// The west spot's upper half shows the waving curtain: only its lower part is compared.
constexpr SRect kWestSpotMiddle{214, 490, 36, 34};
constexpr SRect kEastSpotMiddle{732 - 30, 484 - 30, 60, 60};
constexpr SRect kFloor{420, 640, 160, 60};
// The door's planks (door at 860:400, 120 x 200): bright enough that another
// alpha would show.
constexpr SRect kDoor{880, 420, 80, 60};
constexpr int kMaxAlpha = 215;

// The picture darkened as a black overlay of the alpha leaves it.
SPicture Darkened(const SPicture& picture, int alpha)
{
    return Darken(picture, alpha / 255.0);
}
} // namespace

TEST(DemoHighlight, TheLampsHighlightLeavesTheSpotsClearAndDarkensTheRest)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);

    // Before the click, fully shown, then after the closing click the line's
    // highlight (its fade-in of 0.3 s over).
    const std::vector<uint64_t> frames = {30, 90, 160};
    const std::string clicks = "40@" + std::to_string(kPortrait.left + kPortrait.width / 2) + "," +
                               std::to_string(kPortrait.top + kPortrait.height / 2) + ";100@512,600";
    std::string shots;
    for (uint64_t frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "hall", "-fixed_step", "1/64", "-frame_limit",
                     "180", "-screenshot_frames", shots, "-click_frames", clicks},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();
    EXPECT_NE(log.find("Invoking HL: hall.Screen.Lamps Highlight"), std::string::npos) << log;
    EXPECT_NE(log.find("Invoking HL hall.Screen.Line Highlight"), std::string::npos) << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "highlight", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    const SPicture& before = taken[0];
    const SPicture& shown = taken[1];
    EXPECT_EQ(DifferingIn(shown, before, kWestSpotMiddle, kTolerance), 0) << "frame 90: the west lamp's spot";
    EXPECT_EQ(DifferingIn(shown, before, kEastSpotMiddle, kTolerance), 0) << "frame 90: the east lamp's spot";
    const SPicture dark = Darkened(before, kMaxAlpha);
    EXPECT_EQ(DifferingIn(shown, dark, kFloor, kTolerance), 0) << "frame 90: the floor under the cover";
    EXPECT_EQ(DifferingIn(shown, dark, kDoor, kTolerance), 0) << "frame 90: the door under the cover";
    EXPECT_GT(DifferingIn(shown, Darkened(before, 200), kDoor, kTolerance), 0) << "not the default alpha";
    EXPECT_GT(DifferingIn(shown, before, kFloor, kTolerance), 0) << "the floor is darker than before";
    // The line's highlight: its spot on the portrait, the lamps dark again.
    EXPECT_GT(DifferingIn(taken[2], before, kWestSpotMiddle, kTolerance), 0) << "frame 160: the lamps are covered";
}
#endif
