// A question dialog's round through the real game (tests/fixtures/dialogs), in
// its window on an X server of the test's own, in fixed frames of 1/64 s with
// clicks at chosen frames. The project loads the hand-written dialogs
// document, whose question Q sits at 100:50 (120 x 80) in a scene of screen
// scale 2; the location's button "Open" fires a CShowDialogAction naming Q,
// its button B logs, and its root holds a scene, a plain object and a last
// scene of screen scale 1, which Q moves into. The pictures the game saves at
// fixed frames tell where Q is drawn and how opaque it is; the log tells what
// fired and in which order.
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

// The fixture's pictures are plain colours (RGB).
struct SColour
{
    int r, g, b;
};
constexpr SColour kRoom{60, 90, 60};
constexpr SColour kQuestion{240, 160, 32};
constexpr SColour kOk{30, 30, 220};

// Q on the screen, computed by hand: its place and size in its home scene
// (which sees 512 x 384 of its world on the 1024 x 768 screen) times 2; its
// OK button likewise.
constexpr SRect kQOnScreen{200, 100, 240, 160};
constexpr SRect kOkOnScreen{220, 200, 80, 40};

// The clicks, each after its frame: "Open" (40:600, 120 x 60), B (700:500,
// 100 x 60) while Q is open, Q's OK, B again once Q has closed, "Open" again.
constexpr const char* kClicks = "20@100,630;40@750,530;50@260,220;72@750,530;75@100,630";
// Q fades in over frames 21 to 28 and out over frames 51 to 58.
const std::vector<uint64_t> kShots = {21, 24, 28, 54, 57, 58, 90};

SColour Blend(const SColour& under, const SColour& over, double alpha)
{
    const auto mix = [&](int a, int b) { return int(a * (1.0 - alpha) + b * alpha + 0.5); };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b)};
}

// The pixels of the rectangle (outside the hole, when given) farther than the
// tolerance from the colour.
long Off(const SPicture& picture, const SRect& rect, const SColour& colour, const SRect& hole = {})
{
    long off = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
        {
            if (hole.Holds(x, y))
                continue;
            const uint8_t* p = picture.At(x, y);
            if (std::abs(p[0] - colour.r) > kTolerance || std::abs(p[1] - colour.g) > kTolerance ||
                std::abs(p[2] - colour.b) > kTolerance)
                ++off;
        }
    return off;
}

// The one-pixel frame just outside the rectangle.
std::vector<SRect> Around(const SRect& r)
{
    return {{r.left - 1, r.top - 1, r.width + 2, 1},
            {r.left - 1, r.top + r.height, r.width + 2, 1},
            {r.left - 1, r.top, 1, r.height},
            {r.left + r.width, r.top, 1, r.height}};
}

std::vector<size_t> InOrder(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<size_t> found;
    size_t at = 0;
    for (const std::string& text : texts)
    {
        at = at == std::string::npos ? at : log.find(text, at);
        found.push_back(at);
    }
    return found;
}

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}
} // namespace

TEST(DialogRun, AQuestionOpensOverTheLocationKeepsItsScreenPlaceAndGoesHome)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder(GameFolder::Setup::Empty);
    folder.CopyGame(std::filesystem::path(TARVO_TEST_FIXTURES) / "dialogs");
    Tarvo::Test::WriteWindowedGlobalProfile(folder.DataHome(), "Tarvo Dialogs");
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string shots;
    for (uint64_t frame : kShots)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit", "100",
                      "-click_frames", kClicks, "-screenshot_frames", shots},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Frame limit reached: 100 frames"), std::string::npos) << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;

    // ---- The pictures
    std::string shotFault;
    std::vector<SPicture> shot = ReadScreenshots(pictures, kShots, "dialog_run", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    const auto at = [&](uint64_t frame) -> const SPicture&
    { return shot[size_t(std::find(kShots.begin(), kShots.end(), frame) - kShots.begin())]; };
    // Q's own area, its OK button fading with it; nothing of it beyond.
    const auto expectQ = [&](uint64_t frame, double alpha)
    {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", alpha " + std::to_string(alpha));
        const SPicture& picture = at(frame);
        EXPECT_EQ(Off(picture, kQOnScreen, Blend(kRoom, kQuestion, alpha), kOkOnScreen), 0);
        EXPECT_EQ(Off(picture, kOkOnScreen, Blend(Blend(kRoom, kQuestion, alpha), kOk, alpha)), 0)
            << "OK over Q";
        for (const SRect& edge : Around(kQOnScreen))
            EXPECT_EQ(Off(picture, edge, kRoom), 0) << "Q is drawn beyond its screen place";
    };
    // One eighth of the fade a frame: 1/8 in the frame of the click's
    // handling, half after 4 frames, whole after 8.
    expectQ(21, 0.125);
    expectQ(24, 0.5);
    expectQ(28, 1.0);
    // The fade-out: 8 frames from OK's click, gone in the eighth.
    expectQ(54, 0.5);
    expectQ(57, 0.125);
    EXPECT_EQ(Off(at(58), kQOnScreen, kRoom), 0) << "Q is still drawn after its fade-out";
    // Opened again, Q is at the same place: it went home with its old place.
    expectQ(90, 1.0);

    // ---- The log
    EXPECT_EQ(Count(log, "ShowDialog: Q"), 2u) << log;
    EXPECT_EQ(Count(log, "Q OnOpen"), 2u) << "once per opening\n" << log;
    EXPECT_EQ(Count(log, "Q OnAccept trigger"), 1u) << log;
    EXPECT_EQ(Count(log, "DialogHiden: Q"), 1u) << log;
    EXPECT_EQ(log.find("Can't find scene in destinaion hierarchy!"), std::string::npos) << log;
    // The click on B while Q is open fires nothing; the one after Q closed
    // does: the stack is empty and the project took the dialog mode back.
    EXPECT_EQ(Count(log, "B clicked"), 1u) << log;
    const std::vector<size_t> order =
        InOrder(log, {"Q OnOpen", "ShowDialog: Q", "a left click at 750,530 after frame 40.",
                      "a left click at 260,220 after frame 50.", "HideDialog: Q", "Q OnAccept trigger",
                      "Q OnAccept actions", "DialogHiden: Q", "a left click at 750,530 after frame 72.",
                      "B clicked", "a left click at 100,630 after frame 75.", "ShowDialog: Q"});
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NE(order[i], std::string::npos) << "step " << i << " out of order\n" << log;
}
#endif
