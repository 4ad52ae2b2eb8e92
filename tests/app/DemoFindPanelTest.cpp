// The tower cupboard's find in the real game (headless, null renderer, fixed
// frame step 1/64 s, clicks after chosen frames), played as a new player
// would from the gate: the sign's gem part, the hall's key and gem part, the
// key from the bar onto the tower's cupboard. The last gem part is then shown
// on the HUD's find panel, which covers the screen, and goes into the bar only
// when the find is clicked; the panel then closes and the whole gem lands in
// the bar. The demo's content notes each of these steps in the log. On an X
// server of the test's own the pictures show the panel fading in with the
// find and its English name, and gone again after the click. The route then
// goes on in the tower: the whole gem taken from the bar into the wall's
// socket opens the niche beside it; a gem still short of a part does not.
#include "DemoPictures.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// At the gate the sign drops a gem part, a click takes it, the door leads
// into the hall; there the two lamps light up the key and the second gem
// part, both taken, and the tower door leads on.
const std::string kToTheTower = "30@220,340;60@220,420;150@470,520;300@232,484;330@732,484;360@324,634;"
                                "400@630,620;550@536,498";
// In the tower the pointer at the bottom raises the bar, the key is taken
// from the second slot and used on the cupboard after frame 760.
const std::string kToTheCupboard = kToTheTower + ";700@242,745;730@332,718;760@670,310";
// The tower's back arrow, under the panel while it shows.
const std::string kTheBackArrow = "820@56,712";
// The find, mid-screen on the panel.
const std::string kTheFind = "900@512,275";

// After the find the bar may still be up, its first slot (the gem's, 64
// points square around 242:718) over the point the bar was raised from
// before: the pointer goes to the bottom below the slots (a click there
// lands on the floor), then the gem is taken from the first slot and put
// into the socket in the wall (350:290).
const std::string kIntoTheSocket = "1000@242,762;1030@242,718;1060@350,290";
// Before the cupboard: the two parts found so far, from the first slot into
// the socket.
const std::string kShortGemIntoTheSocket = "700@242,745;730@242,718;760@350,290";

const std::string kShown = "The find panel shows its find";
const std::string kClosed = "The find panel has closed";
const std::string kWhole = "The whole gem is in the bar";
const std::string kCollect = "Collect \"Gem\" Item";
const std::string kNiche = "The gem sits in its socket; the niche opens";
const std::string kGemUsed = "Good Use \"Gem\" Item";

std::string Play(const std::string& clicks, int frames = 1000)
{
    GameFolder folder;
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                      "-frame_limit", std::to_string(frames), "-location", "gate", "-click_frames", clicks});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(DemoFindPanel, TheCupboardsGemPartWaitsOnThePanelAndAClickOnItCompletesTheGemInTheBar)
{
    const std::string log = Play(kToTheCupboard + ";" + kTheBackArrow + ";" + kTheFind);
    ASSERT_EQ(Count(log, kCollect), 3u) << "the three gem parts are found\n" << log;
    const size_t third = log.rfind(kCollect);
    const size_t shown = log.find(kShown);
    const size_t click = log.find("a left click at 512,275 after frame 900");
    const size_t closed = log.find(kClosed);
    const size_t whole = log.find(kWhole);
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(click, std::string::npos) << log;
    ASSERT_NE(closed, std::string::npos) << log;
    ASSERT_NE(whole, std::string::npos) << log;
    EXPECT_LT(third, shown) << "the cupboard's find opens the panel\n" << log;
    EXPECT_LT(shown, click) << log;
    EXPECT_LT(click, closed) << "the panel stays until its find is clicked\n" << log;
    EXPECT_LT(click, whole) << "the last part reaches the bar only from the panel\n" << log;
    EXPECT_EQ(Count(log, kShown), 1u) << log;
    EXPECT_EQ(Count(log, kClosed), 1u) << log;
    EXPECT_EQ(Count(log, kWhole), 1u) << log;
    // Into the hall and into the tower; the panel takes the click on the
    // back arrow.
    EXPECT_NE(log.find("a left click at 56,712 after frame 820"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Starting switch map"), 2u) << log;
}

// The plate the find stands on takes a click as the find does: a click on
// the find's name puts it into the bar and closes the panel.
TEST(DemoFindPanel, AClickOnTheFindsNameTakesItAsAClickOnTheFindDoes)
{
    const std::string log = Play(kToTheCupboard + ";900@512,372");
    const size_t shown = log.find(kShown);
    const size_t click = log.find("a left click at 512,372 after frame 900");
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(click, std::string::npos) << log;
    EXPECT_LT(shown, click) << log;
    EXPECT_GT(log.find(kClosed), click) << log;
    const size_t end = log.find("Frame limit reached");
    EXPECT_LT(log.find(kClosed), end) << "the click on the name closed the panel\n" << log;
    EXPECT_LT(log.find(kWhole), end) << log;
    EXPECT_EQ(Count(log, kWhole), 1u) << log;
}

// Without a click the find stays on the panel for the rest of the run; the
// game's end, which fast-forwards the scene before it saves, puts it into the
// bar so that it is not lost.
TEST(DemoFindPanel, WithoutAClickOnTheFindThePanelKeepsTheGemPartUntilTheGameEnds)
{
    const std::string log = Play(kToTheCupboard);
    EXPECT_EQ(Count(log, kCollect), 3u) << log;
    const size_t shown = log.find(kShown);
    const size_t end = log.find("Frame limit reached");
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(shown, end) << log;
    EXPECT_GT(log.find(kClosed), end) << "the panel stays up while the game runs\n" << log;
    const size_t whole = log.find(kWhole);
    ASSERT_NE(whole, std::string::npos) << "the find reaches the bar at the end\n" << log;
    EXPECT_GT(whole, end) << log;
}

// The whole gem from the bar into the socket: the niche opens, noted once
// although the socket takes the gem twice (from the bar, and while the bar
// lets go of it); the gem stays in the socket and does not land in the bar
// again.
TEST(DemoFindPanel, TheWholeGemFromTheBarGoesIntoTheSocketAndOpensTheNicheOnce)
{
    const std::string log = Play(kToTheCupboard + ";" + kTheFind + ";" + kIntoTheSocket, 1100);
    const size_t whole = log.find(kWhole);
    const size_t socket = log.find("a left click at 350,290 after frame 1060");
    const size_t niche = log.find(kNiche);
    ASSERT_NE(whole, std::string::npos) << log;
    ASSERT_NE(socket, std::string::npos) << log;
    ASSERT_NE(niche, std::string::npos) << "the whole gem opens the niche\n" << log;
    EXPECT_LT(whole, socket) << log;
    EXPECT_LT(socket, niche) << log;
    EXPECT_EQ(Count(log, kNiche), 1u) << log;
    EXPECT_EQ(Count(log, kGemUsed), 1u) << log;
    EXPECT_GT(log.find(kGemUsed), socket) << "the gem is used on the socket\n" << log;
    EXPECT_EQ(Count(log, kWhole), 1u) << "the gem does not come back to the bar\n" << log;
}

// Two parts of three are offered to the socket, which is out of play until
// the gem is whole: it takes nothing, and the niche stays walled up.
TEST(DemoFindPanel, AGemStillShortOfAPartIsNotTakenByTheSocketAndTheNicheStaysWalledUp)
{
    const std::string log = Play(kToTheTower + ";" + kShortGemIntoTheSocket, 900);
    EXPECT_EQ(Count(log, kCollect), 2u) << log;
    const size_t socket = log.find("a left click at 350,290 after frame 760");
    ASSERT_NE(socket, std::string::npos) << log;
    EXPECT_EQ(log.find(kGemUsed), std::string::npos) << "the socket took a gem short of a part\n" << log;
    EXPECT_EQ(log.find(kNiche), std::string::npos) << log;
    EXPECT_EQ(log.find(kWhole), std::string::npos) << log;
}

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;

// hud.kelmmap: the panel's plate (question_panel.png) at 292:180, the find
// shown twice its size around 512:275, its name in the "Title" font (32
// points, white) centred in a line 440 wide from 292:350.
constexpr SRect kPlate{292, 180, 440, 250};
constexpr SRect kPlateTop{292, 180, 440, 50};
constexpr SRect kFindBox{472, 235, 80, 80};
constexpr SRect kNameLine{292, 350, 440, 44};
// Left of the cupboard (620:250, which opens meanwhile), the plate's upper
// part over the tower: the same before the panel and after it.
constexpr SRect kPlateLeft{292, 180, 320, 250};

// The pixels of the rectangle, as a picture of their own.
SPicture Cut(const SPicture& picture, const SRect& rect)
{
    SPicture cut;
    cut.width = rect.width;
    cut.height = rect.height;
    cut.rgb.resize(size_t(rect.width) * size_t(rect.height) * 3);
    for (int y = 0; y < rect.height; ++y)
        std::copy_n(picture.At(rect.left, rect.top + y), size_t(rect.width) * 3, cut.At(0, y));
    return cut;
}

// The fewest pixels of the name line that differ from the plate with the text
// drawn on it, trying the text's start around the first inked column of the
// line and every height in the line; -1 when nothing is inked or the font
// cannot draw.
long BestTextMatch(const SPicture& shot, const SPicture& plate, const std::string& font, const char* text)
{
    const SPicture line = Cut(shot, kNameLine);
    const SPicture bare = Cut(plate, kNameLine);
    const SRect whole{0, 0, kNameLine.width, kNameLine.height};
    int inked = -1;
    for (int x = 0; x < line.width && inked < 0; ++x)
        if (DifferingIn(line, bare, SRect{x, 0, 1, line.height}, kTolerance) > 0)
            inked = x;
    if (inked < 0)
        return -1;
    long best = long(whole.width) * whole.height;
    for (int top = -6; top <= 24; ++top)
        for (int left = inked - 8; left <= inked + 1; ++left)
        {
            SPicture expected = bare;
            if (!DrawText(expected, font, text, kTitleSize, left, top))
                return -1;
            best = std::min(best, DifferingIn(line, expected, whole, kTolerance));
        }
    return best;
}
} // namespace

TEST(DemoFindPanel, ThePanelFadesInWithTheFindAndItsNameAndIsGoneAfterTheClick)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    // Before the cupboard's click; in the fade-in (a quarter of a second from
    // frame 761); fully shown; after the click on the find and the fade-out.
    const std::vector<int> frames = {750, 768, 850, 990};
    std::string shots;
    for (int frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "gate", "-fixed_step", "1/64", "-frame_limit",
                     "1000", "-screenshot_frames", shots, "-click_frames", kToTheCupboard + ";" + kTheFind},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));

    std::string shotFault;
    std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "findpanel", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << run.LogText();
    const SPicture& before = taken[0];
    const SPicture& fading = taken[1];
    const SPicture& shown = taken[2];
    const SPicture& after = taken[3];

    SPicture plate = shown;
    ASSERT_TRUE(Place(plate, (game / "question_panel.png").string(), kPlate.left, kPlate.top));
    EXPECT_EQ(DifferingIn(shown, plate, kPlateTop, kTolerance), 0) << "the plate is shown whole";
    EXPECT_GT(DifferingIn(shown, plate, kFindBox, kTolerance), kFindBox.width * kFindBox.height / 4)
        << "the find is drawn on the plate";
    const std::string font = (game / "DejaVuSansMono.ttf").string();
    const long differing = BestTextMatch(shown, plate, font, "Gem part");
    EXPECT_GE(differing, 0) << "the name line is inked";
    EXPECT_LE(differing, kNameLine.width * kNameLine.height / 200) << "the find's English name";

    // Halfway in, the plate is neither the tower nor the whole plate.
    SPicture plateOverBefore = before;
    ASSERT_TRUE(Place(plateOverBefore, (game / "question_panel.png").string(), kPlate.left, kPlate.top));
    const long strip = long(kPlateTop.width) * kPlateTop.height;
    EXPECT_GT(DifferingIn(fading, plateOverBefore, kPlateTop, kTolerance), strip / 2);
    EXPECT_GT(DifferingIn(fading, before, kPlateTop, kTolerance), strip / 2);

    EXPECT_GT(DifferingIn(before, plateOverBefore, kPlateLeft, kTolerance), 0)
        << "the plate is not there yet";
    EXPECT_EQ(DifferingIn(after, before, kPlateLeft, kTolerance), 0) << "the panel is gone";
}

namespace
{
// The tower's niche and socket: kTowerNiche, kTowerSocket; the socket shows
// its gem's box picture (gem_whole.png, 56 x 56) centred on 350:290.
// hud.kelmmap: the bar's first slot, 64 x 64 around 242:718 when the bar is
// up; an empty slot draws nothing itself, the bar's picture
// (inventory_bar.png, 620 x 84 at 200:676 when up) shows its well.
constexpr SRect kFirstSlot{210, 686, 64, 64};
constexpr SRect kBarUp{200, 676, 620, 84};
// The bar to the right of its first slot, away from the pointer.
constexpr SRect kBarPastTheFirstSlot{290, 676, 530, 84};
} // namespace

TEST(DemoFindPanel, TheSocketShowsTheWholeGemTheNicheIsOpenAndTheBarIsEmpty)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    // The bar up with the gem; the gem taken, before the socket; after the
    // socket, with the bar raised again (frame 1120) and fully up.
    const std::vector<int> frames = {1025, 1050, 1150};
    std::string shots;
    for (int frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "gate", "-fixed_step", "1/64", "-frame_limit",
                     "1160", "-screenshot_frames", shots, "-click_frames",
                     kToTheCupboard + ";" + kTheFind + ";" + kIntoTheSocket + ";1120@242,762"},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    EXPECT_EQ(Count(run.LogText(), kNiche), 1u) << run.LogText();

    std::string shotFault;
    std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "gemsocket", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << run.LogText();
    const SPicture& inTheBar = taken[0];
    const SPicture& held = taken[1];
    const SPicture& after = taken[2];

    // The tower's own picture under the bar's: what an empty bar shows.
    SPicture bare = after;
    ASSERT_TRUE(Place(bare, (game / "tower.png").string(), 0, 0));
    ASSERT_TRUE(Place(bare, (game / "inventory_bar.png").string(), kBarUp.left, kBarUp.top));
    EXPECT_GT(DifferingIn(inTheBar, bare, kFirstSlot, kTolerance), kFirstSlot.width * kFirstSlot.height / 4)
        << "the gem is in the first slot before";
    EXPECT_EQ(DifferingIn(after, bare, kFirstSlot, kTolerance), 0) << "the first slot is empty after";
    EXPECT_EQ(DifferingIn(after, bare, kBarPastTheFirstSlot, kTolerance), 0)
        << "the bar's picture with its empty wells";

    SPicture walled = held;
    ASSERT_TRUE(Place(walled, (game / "niche_closed.png").string(), kTowerNiche.left, kTowerNiche.top));
    EXPECT_EQ(DifferingIn(held, walled, kTowerNiche, kTolerance), 0) << "walled up before";
    SPicture open = held;
    ASSERT_TRUE(Place(open, (game / "niche_open.png").string(), kTowerNiche.left, kTowerNiche.top));
    ASSERT_TRUE(Place(open, (game / "gem_whole.png").string(), 350 - 28, 290 - 28));
    // The niche holds the chest's brass key (tower.kelmmap: chest_key.png,
    // 48 x 48 at 350:170), shown as the niche opens.
    ASSERT_TRUE(Place(open, (game / "chest_key.png").string(), 350, 170));
    EXPECT_GT(DifferingIn(held, open, kTowerNiche, kTolerance), kTowerNiche.width * kTowerNiche.height / 4);
    EXPECT_EQ(DifferingIn(after, open, kTowerNiche, kTolerance), 0) << "the niche is open";
    EXPECT_GT(DifferingIn(held, open, kTowerSocket, kTolerance), 0) << "the socket is empty before";
    EXPECT_EQ(DifferingIn(after, open, kTowerSocket, kTolerance), 0) << "the socket shows the whole gem";
}
#endif
