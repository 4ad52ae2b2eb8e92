// The demo's gate in the game's window, on an X server of the test's own, in
// fixed frames of 1/64 s: two seconds after the gate comes in, a crow crosses
// the sky by one of three flights a random choice picks (the engine's random
// source starts alike in every run: the same flights), and a click on the
// bell's rope swings the bell once; a second pull does nothing; a click on the
// keeper opens his chat in the HUD's chat panel. The pictures
// the game saves at fixed frames are compared with the gate composed from its
// picture files (gate.png, the bell at rest, its rope, the door, the back
// arrow): everything the crow or the swinging bell does not cover matches it.
#include "DemoPictures.h"

#include <sys/wait.h>

#include <algorithm>
#include <optional>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The sky above the wall, where the crow flies (gate.kelmmap: its flights end
// at heights 24 to 96, 12 to 24 pixels of waves, a 24 pixel picture).
constexpr SRect kSky{0, 0, 1024, 150};
// Where the bell swings about its ring (a quarter turn at most to either side).
constexpr SRect kBellSwing{690, 226, 140, 90};
// The crow's opaque pixels (crow.png) are about this many.
constexpr long kCrowMost = 48 * 24;

struct SGateRun
{
    std::vector<SPicture> shots; // in frame order
    std::string log;
};

SGateRun RunGate(const std::vector<uint64_t>& frames, const std::string& clicks, uint64_t frameLimit)
{
    SGateRun run;
    Tarvo::Test::VirtualDisplay server;
    EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    if (server.Name().empty())
        return run;
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string shots;
    for (uint64_t frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-location", "gate", "-fixed_step", "1/64",
                                          "-frame_limit", std::to_string(frameLimit), "-screenshot_frames", shots};
    if (!clicks.empty())
        arguments.insert(arguments.end(), {"-click_frames", clicks});
    GameProcess game(folder, arguments,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    EXPECT_TRUE(game.Started());
    std::optional<int> status;
    for (int bound = 0; bound < 3 && !status; ++bound)
        status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    run.log = game.LogText();
    for (size_t i = 0; i < frames.size(); ++i)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "Screenshot%03zu.bmp", i % 1000);
        std::string fault;
        run.shots.push_back(ReadBmp(pictures / name, fault));
        EXPECT_EQ(fault, "") << name << " (frame " << frames[i] << ")\n" << run.log;
    }
    return run;
}

SPicture ComposeGate()
{
    GameFolder folder;
    return ComposeLocation(folder, "gate.png", kGateDoor,
                           {{"bell.png", kGateBell}, {"door.png", kGateTokenWingDoor}, {"rope.png", kGateRope}, {"sign.png", kGateSign}, {"trophy_board.png", kGateTrophyBoard}, {"keeper.png", kGateKeeper}, {"hint_spark.png", kGateToDoMark}});
}

// The smallest rectangle holding every pixel where the two pictures differ
// beyond the tolerance (width 0: none).
SRect DifferingBox(const SPicture& a, const SPicture& b, int tolerance)
{
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                if (std::abs(int(a.At(x, y)[channel]) - int(b.At(x, y)[channel])) > tolerance)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    break;
                }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

std::string Describe(const SRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}
} // namespace

// Four pictures while the crow crosses: it is in the sky and nowhere else,
// about its own size, further right in each; a second run shows the same.
TEST(DemoGate, TheCrowCrossesTheSkyTheSameWayInEveryRun)
{
    const SPicture gate = ComposeGate();
    ASSERT_EQ(gate.width, kWidth);
    const std::vector<uint64_t> frames = {170, 210, 250, 290};
    const SGateRun first = RunGate(frames, "", 300);
    ASSERT_EQ(first.shots.size(), frames.size());
    int lastLeft = -1000;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const SPicture& shot = first.shots[i];
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        ASSERT_EQ(shot.width, kWidth);
        KeepPicture("gate_crow_" + std::to_string(frames[i]), shot);
        const SRect box = DifferingBox(shot, gate, kTolerance);
        ASSERT_GT(box.width, 0) << "no crow in the picture";
        EXPECT_GE(box.left, kSky.left);
        EXPECT_LE(box.top + box.height, kSky.top + kSky.height) << Describe(box);
        EXPECT_LE(box.width, 56) << Describe(box);
        EXPECT_LE(box.height, 32) << Describe(box);
        const long crow = CountBeyond(shot, gate, kTolerance);
        EXPECT_GT(crow, kCrowMost / 4);
        EXPECT_LE(crow, kCrowMost);
        EXPECT_GT(box.left, lastLeft) << "the crow flies right: " << Describe(box);
        lastLeft = box.left;
    }

    const SGateRun second = RunGate(frames, "", 300);
    ASSERT_EQ(second.shots.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        ASSERT_EQ(second.shots[i].width, kWidth);
        EXPECT_EQ(DifferingIn(second.shots[i], first.shots[i], kSky, 0), 0) << "frame " << frames[i];
    }
}

// The rope pulled after frame 40: the bell swings for 2.3 s (147 frames) and
// comes to rest as it hung; pulled again, it stays at rest.
TEST(DemoGate, PullingTheRopeSwingsTheBellOnce)
{
    const SPicture gate = ComposeGate();
    ASSERT_EQ(gate.width, kWidth);
    const int x = kGateRope.left + kGateRope.width / 2;
    const int y = kGateRope.top + kGateRope.height / 2;
    const std::string at = "@" + std::to_string(x) + "," + std::to_string(y);
    // Before, twice while swinging, at rest after it, and twice after the
    // second pull.
    const std::vector<uint64_t> frames = {40, 62, 90, 200, 215, 240};
    const SGateRun run = RunGate(frames, "40" + at + ";200" + at, 245);
    ASSERT_EQ(run.shots.size(), frames.size());
    for (uint64_t frame : {uint64_t(40), uint64_t(200)})
    {
        const std::string posted = "Developer run: a left click at " + std::to_string(x) + "," + std::to_string(y) +
                                   " after frame " + std::to_string(frame) + ".";
        EXPECT_NE(run.log.find(posted), std::string::npos) << posted << "\n" << run.log;
    }
    const long bellPixels = long(kGateBell.width) * kGateBell.height / 8;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        const SPicture& shot = run.shots[i];
        ASSERT_EQ(shot.width, kWidth);
        KeepPicture("gate_bell_" + std::to_string(frames[i]), shot);
        const bool swinging = frames[i] == 62 || frames[i] == 90;
        const long moved = DifferingIn(shot, gate, kBellSwing, kTolerance);
        if (swinging)
            EXPECT_GT(moved, bellPixels) << "the bell does not swing";
        else
            EXPECT_EQ(moved, 0) << "the bell is not at rest";
        // Nothing else changes, but for the crow in the sky (it is out from
        // about frame 140 on).
        EXPECT_EQ(CountBeyond(shot, gate, kTolerance, kBellSwing) - DifferingIn(shot, gate, kSky, kTolerance), 0);
    }
}

// The fewest pixels of the box that differ from the plate with the text drawn
// in white at some place near (left, top) (the font's own placement of a
// label's first line is not assumed to the pixel).
static long BestTextMatchIn(const SPicture& shot, const SPicture& plate, const SRect& box, const std::string& font,
                     const char* text, int points, int left, int top)
{
    long best = long(box.width) * box.height;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
        {
            SPicture expected = plate;
            if (!DrawText(expected, font, text, points, left + dx, top + dy))
                return -1;
            best = std::min(best, DifferingIn(shot, expected, box, kTolerance));
        }
    return best;
}

// A click on the keeper starts his chat in the HUD's chat panel: the panel
// (chat_panel.png over the gate) with "Who goes there?" in the header and the
// two answers a new game offers; a click on "Goodbye." closes it, and the
// gate is as it was.
TEST(DemoGate, TheKeeperTalksInTheChatPanel)
{
    const SPicture gate = ComposeGate();
    ASSERT_EQ(gate.width, kWidth);
    GameFolder folder;
    const std::filesystem::path game = folder.Path() / "Game";
    SPicture plate = gate;
    ASSERT_TRUE(Place(plate, (game / "chat_panel.png").string(), 0, 64));
    const std::string font = (game / "DejaVuSans.ttf").string();
    const int keeperX = kGateKeeper.left + kGateKeeper.width / 2;
    const int keeperY = kGateKeeper.top + kGateKeeper.height / 2;
    // The keeper after frame 40; the second answer ("Goodbye.") once the
    // panel has faded in; shots when it is in and when it is gone again.
    const std::string clicks = "40@" + std::to_string(keeperX) + "," + std::to_string(keeperY) + ";90@300,195";
    const SGateRun run = RunGate({85, 135}, clicks, 140);
    ASSERT_EQ(run.shots.size(), 2u);
    const SPicture& open = run.shots[0];
    const SPicture& closed = run.shots[1];
    ASSERT_EQ(open.width, kWidth);
    ASSERT_EQ(closed.width, kWidth);
    KeepPicture("gate_chat_open", open);
    KeepPicture("gate_chat_closed", closed);

    // Right of the texts the panel is its band over the gate; outside the
    // panel nothing changed.
    constexpr SRect kPanel{0, 64, 1024, 200};
    EXPECT_EQ(DifferingIn(open, plate, SRect{560, 64, 464, 200}, kTolerance), 0);
    EXPECT_EQ(CountBeyond(open, gate, kTolerance, kPanel), 0);
    // The header and the answers, in white in the panel's fonts.
    const struct
    {
        const char* text;
        int points;
        SRect box;
        int left, top;
    } lines[] = {
        {"Who goes there?", 36, SRect{30, 70, 520, 64}, 40, 80},
        {"A friend. What is this place?", 18, SRect{70, 136, 480, 36}, 80, 140},
        {"Goodbye.", 18, SRect{70, 174, 480, 36}, 80, 178},
    };
    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.text);
        EXPECT_GT(DifferingIn(open, plate, line.box, kTolerance), 100) << "no text drawn";
        const long best = BestTextMatchIn(open, plate, line.box, font, line.text, line.points, line.left, line.top);
        EXPECT_GE(best, 0);
        EXPECT_LE(best, long(line.box.width) * line.box.height / 100);
    }
    // "Goodbye." ended the chat: the panel faded out (the crow may be out in
    // the sky by then).
    EXPECT_EQ(CountBeyond(closed, gate, kTolerance, kSky), 0);
}
#endif
