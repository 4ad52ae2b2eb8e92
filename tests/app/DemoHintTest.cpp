// The demo's hint in the game's window, on an X server of the test's own: the
// H key asks for a hint, and the hint is shown on the thing itself: the HUD's
// spark flies from the hint button to the hinted thing's place and stays there
// while the golden ring (hint_ring.png, 96 x 96, written by
// demo/tools/make_hint_pictures.py) pulses around it, then both go. Frames
// before the key, while the ring pulses and after the hint are compared: the
// ring's gold shows around that place only while the hint is shown, and the
// rest of the screen (apart from the HUD, whose compass turns) stays as it
// was.
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The ring at its widest (1.15 x 96 = 110 pixels) and a margin of filtering.
constexpr int kRingReach = 60;
// The ring's gold (make_hint_pictures.py: SPARK).
constexpr int kGold[3] = {255, 236, 120};

bool IsGold(const uint8_t* pixel)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(pixel[channel]) - kGold[channel]) > 24)
            return false;
    return true;
}

// Pixels of the rectangle that are gold in the picture and were not in the one before.
long NewGold(const SPicture& picture, const SPicture& before, const SRect& rect)
{
    long count = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            if (IsGold(picture.At(x, y)) && !IsGold(before.At(x, y)))
                ++count;
    return count;
}

struct SHintCase
{
    const char* location;
    const char* clicks;  // before the key, or empty
    const char* found;   // the hint the log names
    int x, y;            // the place the hint points at, on the screen
    // The ring's band at its own size covers about 2000 pixels; most of them
    // are new gold where nothing golden lies under it.
    long newGold = 1000;
};

// H after frame 80. A flight lasts its distance at 250 units a second, at
// least 3.2 s, and arrives after a quarter of it; 76 frames after the key the
// ring stands at 0.9 to 1.1 times its size in both cases below, and at frame
// 314 both hints are over (the gate's lasts 3.6 s, to frame 310). The last
// picture is taken before the first glimmer (every 5 s from the start, on the
// easiest difficulty), which plays a spark on an object of its own choice.
void CheckHintRing(const SHintCase& c)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::vector<uint64_t> frames = {78, 156, 314};
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-location", c.location, "-fixed_step",
                                          "1/64", "-frame_limit", "316", "-screenshot_frames", "78;156;314",
                                          "-key_frames", "80@H"};
    if (*c.clicks)
    {
        arguments.push_back("-click_frames");
        arguments.push_back(c.clicks);
    }
    GameProcess run(folder, arguments,
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    ASSERT_NE(log.find(std::string("Found Hint ") + c.found), std::string::npos) << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, std::string("hint_") + c.location, shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    const SPicture& before = taken[0];
    const SPicture& shown = taken[1];
    const SPicture& after = taken[2];
    const SRect around{c.x - kRingReach, c.y - kRingReach, 2 * kRingReach, 2 * kRingReach};
    EXPECT_GT(NewGold(shown, before, around), c.newGold) << "the ring around the hinted place";
    EXPECT_LT(NewGold(after, before, around), 20) << "the ring has gone";
    // Nothing else changes but the HUD's hint pieces.
    const std::vector<SRect> hud = {around, kHintButton, kHintCharge, kHintCompass, kMenuButton, kDiaryButton,
                                    kMapButton};
    EXPECT_LE(CountBeyond(shown, before, kTolerance, hud), kAllowed);
    EXPECT_LE(CountBeyond(after, before, kTolerance, hud), kAllowed);
}

// The gate's first step: the web sign (gate.kelmmap: at 120:300, its pivot
// its top left).
TEST(DemoHint, AtTheGateTheRingPulsesAtTheWebSign)
{
    CheckHintRing({"gate", "", "Use Object: Web Sign", 120, 300});
}

// The journal on the tower's desk (240:490, 160 x 90), opened: the book is
// closed, and the hint points at its cover (the close-up at 212:134, the
// book at -75:70 in it, the cover page at 250:0 in the book), not at the
// faded-out arrow.
TEST(DemoHint, OnTheClosedJournalTheRingPulsesAtItsCover)
{
    CheckHintRing({"tower", "30@320,535", "Use Object: Journal Cover", 387, 204});
}
// The tower's cabinet opened (its close-up, the shelves, has nothing left to
// do): the hint points at the close-up's own close button (772:142 on the
// screen, its pivot its top left), not at the screen's corner.
TEST(DemoHint, InTheCabinetsCloseUpTheRingPulsesAtItsCloseButton)
{
    CheckHintRing({"tower", "30@190,390", "On Close zoom: Shelves", 772, 142});
}
// The pantry's search: the apple is a pickup of the second item system
// (pantry.kelmmap: its centre at 170:420). About half of the ring's band
// there lies on pixels that are golden already (about 990 are new gold; with
// no hint shown none are).
TEST(DemoHint, InThePantryTheRingPulsesAtTheApple)
{
    CheckHintRing({"pantry", "", "Pick ItemObject : Apple", 170, 420, 700});
}
} // namespace
#endif
