// The demo's doors in the game's window, on an X server of the test's own:
// the game starts in the tower; a left click on the tower's door fades the
// tower out under a black field (the HUD's fade-out, half a second), switches
// to the gate and fades the gate in (the fade-in, half a second). Every
// frame advances the game by 1/64 s, so each frame darkens or clears by 1/32.
// The pictures the game saves at fixed frames are compared with pictures
// composed here from the picture files (the location's background, its door
// and back arrow at their map places) darkened by the fade's opacity at that
// frame. Then the gate's back arrow, whose own target is the gate itself, leads
// back to the tower, where the player came from. The door's knock
// (knock.snd) is a sound script the sound manager reads when the door is
// used: no error about it may be logged. A second test clicks the door
// through the X server while the game keeps its own pace.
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
using Tarvo::Test::IgnoreXError;

constexpr int kFadeFrames = 32; // half a second at 1/64 s a frame
// The click is posted after this frame; the next frame handles it.
constexpr uint64_t kClickFrame = 40;
constexpr uint64_t kFirstShot = kClickFrame + 1;
constexpr uint64_t kShotEvery = 3;
constexpr uint64_t kLastShot = kFirstShot + kShotEvery * 24;
constexpr uint64_t kSettledFrame = kLastShot + 10;
// Then the gate's back arrow, after the settled frame: the tower again.
constexpr uint64_t kBackClickFrame = kSettledFrame;
constexpr uint64_t kBackFadingOut = kBackClickFrame + kFadeFrames / 2;
constexpr uint64_t kBackFadingIn = kBackClickFrame + kFadeFrames + 1 + kFadeFrames / 2;
constexpr uint64_t kBackSettled = kBackClickFrame + 80;
constexpr uint64_t kFrameLimit = kBackSettled + 2;

// Which composed picture a frame shows: the location and the black field's
// opacity in steps (32nds for the fixed-step run).
struct SMatch
{
    std::string location;
    int darkness = -1;
    long beyond = -1;
};

// The best of the location's darkened pictures for the shot: the darkness is
// first estimated from the brightness of the shot against the clear picture,
// then the pictures around that estimate are counted.
SMatch BestMatch(const SPicture& shot, const std::string& location, const SPicture& clear,
                 int steps = kFadeFrames)
{
    SMatch best{location, -1, -1};
    if (shot.width != clear.width || shot.height != clear.height)
        return best;
    double shown = 0.0;
    double full = 0.0;
    for (size_t i = 0; i < shot.rgb.size(); ++i)
    {
        shown += shot.rgb[i];
        full += clear.rgb[i];
    }
    const int estimate = full > 0.0 ? int(std::lround((1.0 - shown / full) * steps)) : steps;
    for (int darkness = std::max(0, estimate - 2); darkness <= std::min(steps, estimate + 2); ++darkness)
    {
        const long beyond = CountBeyond(shot, Darken(clear, double(darkness) / steps), kTolerance);
        if (beyond >= 0 && (best.beyond < 0 || beyond < best.beyond))
            best = SMatch{location, darkness, beyond};
    }
    return best;
}

// The nearer of the two locations' darkened pictures.
SMatch NearerMatch(const SPicture& shot, const SPicture& tower, const SPicture& gate,
                   int steps = kFadeFrames)
{
    const SMatch inTower = BestMatch(shot, "tower", tower, steps);
    const SMatch inGate = BestMatch(shot, "gate", gate, steps);
    return inGate.beyond >= 0 && (inTower.beyond < 0 || inGate.beyond < inTower.beyond) ? inGate
                                                                                            : inTower;
}

// A quick look before the full count: one pixel in 97 within the tolerance.
bool SamplesMatch(const SPicture& picture, const SPicture& expected)
{
    if (picture.rgb.size() != expected.rgb.size())
        return false;
    for (size_t i = 0; i < picture.rgb.size(); i += 97 * 3)
        for (size_t channel = 0; channel < 3; ++channel)
            if (std::abs(int(picture.rgb[i + channel]) - int(expected.rgb[i + channel])) > kTolerance)
                return false;
    return true;
}

void ExpectTheKnockRead(const std::string& log)
{
    // The sound manager's errors for a sound it cannot open or read.
    for (const char* fault : {"Failed to open file ", "Failed to load sound "})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

size_t FindAfter(const std::string& log, const std::string& text, size_t from)
{
    return from == std::string::npos ? std::string::npos : log.find(text, from);
}
} // namespace

TEST(DemoSwitch, AClickOnTheTowersDoorFadesIntoTheGateFrameByFrame)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";

    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const SPicture tower = ComposeLocation(folder, "tower.png", kTowerDoor,
                                           {{"chest.png", kTowerChest},
                                            {"chest_small.png", kTowerLockedChest},
                                            {"cabinet.png", kTowerCabinet},
                                            {"cupboard.png", kTowerCupboard},
                                            {"niche_closed.png", kTowerNiche},
                                            {"socket.png", kTowerSocket},
                                            {"tower_clock.png", kTowerClock},
                                            {"door.png", kTowerVaultDoor},
                                            {"pantry_door.png", kTowerPantryDoor},
                                            {"journal_desk.png", kTowerJournalDesk}});
    const SPicture gate =
        ComposeLocation(folder, "gate.png", kGateDoor,
                        {{"bell.png", kGateBell}, {"door.png", kGateTokenWingDoor}, {"rope.png", kGateRope}, {"sign.png", kGateSign}, {"trophy_board.png", kGateTrophyBoard}, {"keeper.png", kGateKeeper}, {"hint_spark.png", kGateToDoMark}});
    ASSERT_EQ(tower.width, kWidth);
    ASSERT_EQ(gate.width, kWidth);

    // The frame before the click, every third frame from the click on, and
    // one frame well after the fade-in; then three of the way back.
    std::vector<uint64_t> frames{kClickFrame};
    for (uint64_t frame = kFirstShot; frame <= kLastShot; frame += kShotEvery)
        frames.push_back(frame);
    frames.push_back(kSettledFrame);
    const size_t doorShots = frames.size();
    frames.insert(frames.end(), {kBackFadingOut, kBackFadingIn, kBackSettled});
    std::string shots;
    for (uint64_t frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    const auto clickAt = [](uint64_t frame, const SRect& rect)
    {
        return std::to_string(frame) + "@" + std::to_string(rect.left + rect.width / 2) + "," +
               std::to_string(rect.top + rect.height / 2);
    };
    const std::string click = clickAt(kClickFrame, kTowerDoor) + ";" + clickAt(kBackClickFrame, kBackArrow);

    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-location", "tower", "-fixed_step", "1/64",
                      "-frame_limit", std::to_string(kFrameLimit), "-screenshot_frames", shots,
                      "-click_frames", click},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    // Over two hundred frames drawn in software and saved: up to three bounds.
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    // The clicks went after their frames (a window not yet active would have
    // held them back, and the frames below would not show their fades).
    for (const auto& [frame, rect] :
         {std::pair{kClickFrame, kTowerDoor}, std::pair{kBackClickFrame, kBackArrow}})
    {
        const std::string posted =
            "Developer run: a left click at " + std::to_string(rect.left + rect.width / 2) + "," +
            std::to_string(rect.top + rect.height / 2) + " after frame " + std::to_string(frame) + ".";
        EXPECT_NE(log.find(posted), std::string::npos) << posted << "\n" << log;
    }

    // Each click took its way: the fade-out, the switch, twice; no third.
    size_t at = 0;
    for (int click = 0; click < 2; ++click)
        for (const char* line :
             {"Play FadeOut fader", "Trigger SwitchMap connected", "Starting switch map", "Switch done!"})
        {
            at = FindAfter(log, line, at);
            EXPECT_NE(at, std::string::npos) << "switch " << click + 1 << ": " << line << "\n" << log;
        }
    EXPECT_EQ(FindAfter(log, "Starting switch map", at), std::string::npos) << log;
    EXPECT_EQ(log.find("Next map not found"), std::string::npos) << log;
    ExpectTheKnockRead(log);

    // The pictures, in frame order.
    std::vector<SMatch> matches;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "Screenshot%03zu.bmp", i % 1000);
        std::string fault;
        const SPicture shot = ReadBmp(pictures / name, fault);
        ASSERT_EQ(fault, "") << name << " (frame " << frames[i] << ")\n" << log;
        KeepPicture("switch_frame_" + std::to_string(frames[i]), shot);
        const SMatch match = NearerMatch(shot, tower, gate);
        EXPECT_GE(match.beyond, 0) << "frame " << frames[i];
        EXPECT_LE(match.beyond, kAllowed)
            << "frame " << frames[i] << " is neither location under any darkness (" << match.location << " "
            << match.darkness << "/32 is nearest)";
        // Fully black: both locations alike; counted as the one around it.
        matches.push_back(match);
    }
    ASSERT_EQ(matches.size(), frames.size());

    // The way back: the gate darkening, the tower (not the gate, the arrow's
    // own target) clearing, the tower clear.
    const std::vector<SMatch> back(matches.begin() + std::ptrdiff_t(doorShots), matches.end());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].location, "gate");
    EXPECT_GE(back[0].darkness, kFadeFrames / 2 - 2);
    EXPECT_LE(back[0].darkness, kFadeFrames / 2);
    EXPECT_EQ(back[1].location, "tower") << "the back arrow leads where the player came from";
    EXPECT_GT(back[1].darkness, 0);
    EXPECT_LT(back[1].darkness, kFadeFrames);
    EXPECT_EQ(back[2].location, "tower");
    EXPECT_EQ(back[2].darkness, 0);
    matches.resize(doorShots);
    frames.resize(doorShots);

    // Before the click: the tower, clear.
    EXPECT_EQ(matches.front().location, "tower");
    EXPECT_EQ(matches.front().darkness, 0);
    // Long after: the gate, clear.
    EXPECT_EQ(matches.back().location, "gate");
    EXPECT_EQ(matches.back().darkness, 0);

    // The fade-out: the tower darkens by one 32nd a frame from the frame that
    // handles the click (or the one after, when the switch is taken up in the
    // next update) until it is black.
    std::optional<uint64_t> outStart;
    std::optional<uint64_t> inStart;
    for (size_t i = 1; i + 1 < frames.size(); ++i)
    {
        const SMatch& m = matches[i];
        const uint64_t frame = frames[i];
        if (m.darkness == kFadeFrames)
            continue; // black between the fades
        if (!inStart && m.location == "tower")
        {
            if (!outStart && m.darkness > 0)
                outStart = frame - uint64_t(m.darkness);
            if (outStart)
                EXPECT_EQ(m.darkness, int(std::min<uint64_t>(kFadeFrames, frame - *outStart)))
                    << "the tower at frame " << frame;
            else
                EXPECT_EQ(m.darkness, 0) << "the tower at frame " << frame << " before its fade";
        }
        else
        {
            EXPECT_EQ(m.location, "gate") << "frame " << frame << ": the tower after the gate showed";
            if (!inStart)
                inStart = frame - uint64_t(kFadeFrames - m.darkness);
            EXPECT_EQ(m.darkness, kFadeFrames - int(std::min<uint64_t>(kFadeFrames, frame - *inStart)))
                << "the gate at frame " << frame;
        }
    }
    ASSERT_TRUE(outStart.has_value()) << "the tower never darkened";
    ASSERT_TRUE(inStart.has_value()) << "the gate never cleared";
    EXPECT_GE(*outStart, kClickFrame) << "the tower darkened before the click";
    EXPECT_LE(*outStart, kClickFrame + 2) << "the fade-out started late";
    // The gate is entered within a few frames of the tower going black.
    EXPECT_GE(*inStart, *outStart + kFadeFrames);
    EXPECT_LE(*inStart, *outStart + kFadeFrames + 4);
}

// The same door clicked the way a player does, through the X server, while the
// game runs at its own pace: the window goes from the clear tower through
// darker studies, black and lighter gates to the clear gate, each picture
// one of those (in 255ths of darkness), never back.
TEST(DemoSwitch, AClickSentToTheWindowOnTheTowersDoorFadesIntoTheGate)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder;
    const SPicture tower = ComposeLocation(folder, "tower.png", kTowerDoor,
                                           {{"chest.png", kTowerChest},
                                            {"chest_small.png", kTowerLockedChest},
                                            {"cabinet.png", kTowerCabinet},
                                            {"cupboard.png", kTowerCupboard},
                                            {"niche_closed.png", kTowerNiche},
                                            {"socket.png", kTowerSocket},
                                            {"tower_clock.png", kTowerClock},
                                            {"door.png", kTowerVaultDoor},
                                            {"pantry_door.png", kTowerPantryDoor},
                                            {"journal_desk.png", kTowerJournalDesk}});
    const SPicture gate =
        ComposeLocation(folder, "gate.png", kGateDoor,
                        {{"bell.png", kGateBell}, {"door.png", kGateTokenWingDoor}, {"rope.png", kGateRope}, {"sign.png", kGateSign}, {"trophy_board.png", kGateTrophyBoard}, {"keeper.png", kGateKeeper}, {"hint_spark.png", kGateToDoMark}});
    ASSERT_EQ(tower.width, kWidth);
    ASSERT_EQ(gate.width, kWidth);
    {
        GameProcess game(folder, {"-resolution", "1024", "768", "-location", "tower"},
                         {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
        Window window = 0;
        ASSERT_NO_FATAL_FAILURE(Tarvo::Test::WaitForGameWindow(game, display, window));

        long beyond = -1;
        const SPicture first = GrabUntil(display, window,
                                         [&](const SPicture& picture)
                                         {
                                             beyond = CountBeyond(picture, tower, kTolerance);
                                             return beyond >= 0 && beyond <= kAllowed;
                                         });
        KeepPicture("window_tower", first);
        ASSERT_LE(beyond, kAllowed) << "the window does not show the tower\n" << game.LogText();

        const std::string id = std::to_string(window);
        ASSERT_EQ(Tarvo::Test::RunXdotool(
                      server.Name(),
                      {"mousemove", "--window", id, std::to_string(kTowerDoor.left + kTowerDoor.width / 2),
                       std::to_string(kTowerDoor.top + kTowerDoor.height / 2), "click", "1"}),
                  0)
            << "xdotool failed (scripts/install-deps installs it)";

        // Every picture until the clear gate, kept while grabbing (a
        // picture that changed since the last one) and matched afterwards, so
        // that the grabs follow the fades closely: (location, darkness).
        constexpr int kSteps = 255;
        constexpr size_t kMostKept = 400;
        std::vector<SPicture> pictures;
        const SPicture last = GrabUntil(
            display, window,
            [&](const SPicture& picture)
            {
                if (pictures.size() < kMostKept && (pictures.empty() || picture.rgb != pictures.back().rgb))
                    pictures.push_back(picture);
                return SamplesMatch(picture, gate) && CountBeyond(picture, gate, kTolerance) <= kAllowed;
            });
        KeepPicture("window_gate", last);
        std::vector<SMatch> seen;
        for (const SPicture& picture : pictures)
        {
            seen.push_back(NearerMatch(picture, tower, gate, kSteps));
            if (seen.back().beyond > kAllowed)
                KeepPicture("window_unexpected_" + std::to_string(seen.size()), picture);
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().location, "gate") << "the window never showed the clear gate\n"
                                                  << game.LogText();
        EXPECT_EQ(seen.back().darkness, 0);
        bool gateSeen = false;
        int darkerStudies = 0;
        int lighterGates = 0;
        int lastDarkness = 0;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            const SMatch& m = seen[i];
            EXPECT_LE(m.beyond, kAllowed) << "picture " << i << " is neither location under any darkness";
            if (m.darkness == kSteps)
                continue; // black: either location
            if (m.location == "tower")
            {
                EXPECT_FALSE(gateSeen) << "picture " << i << ": the tower after the gate";
                EXPECT_GE(m.darkness, lastDarkness) << "picture " << i << ": the tower cleared again";
                darkerStudies += m.darkness > 0 ? 1 : 0;
            }
            else
            {
                if (gateSeen)
                {
                    EXPECT_LE(m.darkness, lastDarkness) << "picture " << i << ": the gate darkened again";
                }
                gateSeen = true;
                lighterGates += m.darkness > 0 ? 1 : 0;
            }
            lastDarkness = m.darkness;
        }
        EXPECT_GE(darkerStudies, 1) << "no picture of the tower fading out";
        EXPECT_GE(lighterGates, 1) << "no picture of the gate fading in";
        ExpectTheKnockRead(game.LogText());
        Tarvo::Test::ExpectCleanExitOnInterrupt(game);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
