// The whole demo played by a newcomer's clicks and keys through the game's
// window, on an X server of the test's own, in fixed frames of 1/64 s: two
// starts of the real executable on one player folder that has never run the
// game.
//
// The first start: the splash pictures, the name question (its proposed name
// taken with OK), the title and its way to the main menu, its options
// (opened and closed with Back), New game, the story
// (skipped with its button), the first-run welcome at the gate, the gate's
// sign and its gem part, the hall's lamps, its key and its gem part, the
// tower's cupboard opened with the key from the bar, its find, then Escape:
// the in-game menu, its options (closed with Back) and Quit, which asks
// first and leaves the game, saved, for the main menu.
// The second start: the title, the main menu, whose Continue follows the
// player chosen in Players (a new one, then the first again), Continue, which
// resumes in the tower where the game was saved, the whole gem from the bar into the
// socket, the brass key from the niche onto the chest, the end scene and its
// way back to the main menu.
//
// The screenshots of the main menu, the tower with the bar up, the options
// and the end scene are compared with pictures composed from the demo's own
// picture files (texts are checked as drawn where they stand, the pointer's
// place is left out).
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
namespace fs = std::filesystem;

// ---- The first start (frames after which each click comes)
// The name question's OK (dialogs.kelmmap: "New Player" at 292:259, its OK
// 120 x 44 at 50:170), the title's menu button, New game, the story's skip
// button; the gate begins at about frame 500: the welcome, then the chain.
const std::string kToTheMainMenu = "190@402,451;250@636,704";
// In the main menu its Options (392:360) open the options dialog over it,
// and the dialog's Back (dialogs.kelmmap: 332:164, Back at 200:350) closes it.
const std::string kMainMenuOptions = "330@512,384;380@592,536";
const std::string kNewGame = "420@512,248;480@940,48";
constexpr int kGate = 520;
// Relative to the gate's start (see DemoFindPanelTest): the sign, its part,
// the door; the hall's lamps, key, part and the tower door; in the tower the
// pointer at the bottom raises the bar, the key from the second slot onto
// the cupboard, the find on its panel.
const char* const kChain[] = {"30@220,340", "60@220,420",  "150@470,520", "300@232,484", "330@732,484",
                              "360@324,634", "400@630,620", "550@536,498", "700@242,745", "730@332,718",
                              "760@670,310", "900@512,275"};
// Escape at frame 1520 opens the in-game menu (dialogs.kelmmap, 332:164):
// Options, the options' Back, Quit and the question's yes.
const std::string kMenuClicks = "1550@512,368;1600@592,536;1630@512,508;1660@402,451";
const std::string kFirstKeys = "1520@Escape";
constexpr int kFirstFrames = 1760;
// The main menu before New game; the tower with the bar up (raised after
// frame 1250, taken from after 1280); the options over the in-game menu.
const std::vector<int> kFirstShots = {410, 1276, 1585};

// ---- The second start
// The title's menu button; in the main menu Players opens the profile box
// (dialogs.kelmmap: "Profiles" at 292:184, its New at 30:320, its second
// name at 80:146, Choose at 290:320): a new player (the proposed name taken
// with OK) becomes current, who has no save; then the box again, the first
// player (listed second) chosen, and Continue (menu.kelmmap: 392:292, 240 x
// 48), which resumes in the tower; there the pointer raises the bar, the
// whole gem from the first slot into the socket, the brass key from the
// niche, the bar again, the key from the first slot onto the chest; the end
// scene's Main menu (392:656).
const std::string kSecondClicks = "170@636,704;250@512,452;290@382,526;330@402,451;370@512,452;400@512,352;"
                                  "430@642,526;480@512,316;570@242,762;600@242,718;630@350,290;690@374,194;"
                                  "830@242,762;860@242,718;890@480,564;1070@512,680";
const std::string kSecondKeys;
constexpr int kSecondFrames = 1150;
// The main menu with the new player current, then with the first again;
// the end scene.
const std::vector<int> kSecondShots = {360, 470, 1060};

// The menu's buttons (menu.kelmmap: menu_button_up.png, 240 x 48 at x 392),
// Continue hidden while there is no save; the end scene's two.
constexpr int kMenuButtonTops[] = {224, 360, 428, 496, 564};
constexpr int kEndButtonTops[] = {200, 656};
// The caption inside a button of 240 x 48 at (392, top).
SRect Caption(int top)
{
    return {392 + 16, top + 8, 208, 32};
}
// Around a point the pointer rests on (the game's own cursor is drawn there).
SRect Pointer(int x, int y)
{
    return {x - 40, y - 40, 96, 96};
}

// The shot is the composed picture but for the texts (each drawn: inked
// where it stands) and the pointer's place. The composed picture is kept
// under the name.
void ExpectComposedWithTexts(const SPicture& shot, const SPicture& composed, const std::vector<SRect>& texts,
                             const SRect& pointer, const std::string& name)
{
    KeepPicture(name, composed);
    std::vector<SRect> leftOut = texts;
    leftOut.push_back(pointer);
    const long beyond = CountBeyond(shot, composed, kTolerance, leftOut);
    EXPECT_GE(beyond, 0) << name;
    EXPECT_LE(beyond, kAllowed) << name;
    for (const SRect& text : texts)
        EXPECT_GT(DifferingIn(shot, composed, text, kTolerance), 20)
            << name << ": no text at " << text.left << "," << text.top;
}

// Runs one start to its frame limit; its log.
std::string PlayStart(GameFolder& folder, const Tarvo::Test::VirtualDisplay& server, const fs::path& pictures,
                int frames, const std::string& clicks, const std::string& keys, const std::vector<int>& shots)
{
    fs::create_directories(pictures);
    std::string list;
    for (int frame : shots)
        list += (list.empty() ? "" : ";") + std::to_string(frame);
    std::vector<std::string> arguments = {"-resolution",        "1024", "768",         "-fixed_step",
                                          "1/64",               "-frame_limit",         std::to_string(frames),
                                          "-screenshot_frames", list,   "-click_frames", clicks};
    if (!keys.empty())
        arguments.insert(arguments.end(), {"-key_frames", keys});
    GameProcess game(folder, arguments,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    EXPECT_TRUE(game.Started());
    std::optional<int> status;
    for (int bound = 0; bound < 4 && !status; ++bound)
        status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}

// Whether the log holds the lines in this order; the first missing one in missing.
bool InOrder(const std::string& log, const std::vector<std::string>& lines, std::string& missing)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        at = log.find(line, at);
        if (at == std::string::npos)
        {
            missing = line;
            return false;
        }
    }
    return true;
}
} // namespace

TEST(DemoPlayByClicks, ANewPlayerPlaysTheWholeGameThroughTheWindowAndContinueResumesItsSave)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    // A player folder that has never run the game.
    Tarvo::Test::WriteFirstRunGlobalProfile(folder.DataHome(), "Tarvo Demo");
    const fs::path profiles = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
    const fs::path game = folder.Path() / "Game";

    std::string clicks = kToTheMainMenu + ";" + kMainMenuOptions + ";" + kNewGame + ";" + std::to_string(kGate) + "@500,210";
    for (const char* step : kChain)
    {
        const std::string text = step;
        const size_t at = text.find('@');
        clicks += ";" + std::to_string(std::stoi(text.substr(0, at)) + kGate + 30) + text.substr(at);
    }
    clicks += ";" + kMenuClicks;
    const std::string first =
        PlayStart(folder, server, folder.Path() / "pictures1", kFirstFrames, clicks, kFirstKeys, kFirstShots);
    std::string missing;
    EXPECT_TRUE(InOrder(first,
                        {"ShowDialog: New Player", "HideDialog: New Player", "ShowDialog: Options",
                         "HideDialog: Options", "GameContent: GameStarted",
                         "Collect \"Gem\" Item", "Collect \"Key\" Item", "Good Use \"Key\" Item",
                         "The find panel shows its find", "The whole gem is in the bar", "ShowDialog: InGameMenu",
                         "ShowDialog: Options", "HideDialog: Options", "ShowDialog: Quit",
                         "(menu.kelmmap) from ", "SAVE GAME", "Save MAP tower.kelmmap"},
                        missing))
        << missing << " is missing or out of order\n"
        << first;
    EXPECT_TRUE(fs::exists(profiles / "Save_01.kls")) << "the game was saved";

    const std::string second =
        PlayStart(folder, server, folder.Path() / "pictures2", kSecondFrames, kSecondClicks, kSecondKeys, kSecondShots);
    EXPECT_TRUE(InOrder(second,
                        {"ShowDialog: Profiles", "ShowDialog: New Player", "Active profile: Player1",
                         "ShowDialog: Profiles", "HideDialog: Profiles", "Loading map: Save_01_tower.kelmmap", "The gem sits in its socket; the niche opens",
                         "Collect \"Chest Key\" Item", "GameContent: GameFinished", "Good Use \"Chest Key\" Item",
                         "Achievement \"Whole story\": Pending -> Completed", "(menu.kelmmap) from "},
                        missing))
        << missing << " is missing or out of order\n"
        << second;
    // The player is known the second time: the name is asked only for the
    // new player of the profile box; the first is current again when saved.
    EXPECT_LT(second.find("ShowDialog: Profiles"), second.find("ShowDialog: New Player")) << second;
    EXPECT_NE(second.find("Active profile: Player\n", second.find("Active profile: Player1")), std::string::npos)
        << second;
    for (const std::string* log : {&first, &second})
    {
        EXPECT_EQ(log->find("KelmCrash"), std::string::npos) << *log;
        // Each dialog moved into the scene it opens over.
        EXPECT_EQ(log->find("already have child"), std::string::npos) << *log;
    }

    std::string fault;
    const std::vector<SPicture> shots = ReadScreenshots(folder.Path() / "pictures1", kFirstShots, "byclicks", fault);
    ASSERT_EQ(fault, "") << first;
    const std::vector<SPicture> end = ReadScreenshots(folder.Path() / "pictures2", kSecondShots, "byclicks2", fault);
    ASSERT_EQ(fault, "") << second;

    // The main menu: its picture and its buttons' plates, the title, each
    // caption and the version drawn where they stand.
    SPicture menu = ReadPng((game / "menu.png").string());
    ASSERT_EQ(menu.width, kWidth);
    std::vector<SRect> texts = {{112, 60, 800, 64}, kVersionRegion};
    for (int top : kMenuButtonTops)
    {
        // A button shows its picture at rest, or its "over" picture where
        // the window system has put the pointer since the switch.
        SPicture over = menu;
        ASSERT_TRUE(Place(menu, (game / "menu_button_up.png").string(), 392, top));
        ASSERT_TRUE(Place(over, (game / "menu_button_over.png").string(), 392, top));
        const SRect plate{392, top, 240, 8};
        if (DifferingIn(shots[0], menu, plate, kTolerance) > DifferingIn(shots[0], over, plate, kTolerance))
            menu = over;
        EXPECT_EQ(DifferingIn(shots[0], menu, plate, kTolerance), 0) << "the button at " << top;
        texts.push_back(Caption(top));
    }
    ExpectComposedWithTexts(shots[0], menu, texts, Pointer(636, 704), "byclicks_menu_expected");
    EXPECT_EQ(DifferingIn(shots[0], menu, Caption(292), kTolerance), 0) << "Continue is hidden without a save";

    // The tower with the bar up: the key's door opened nothing yet; the bar's
    // picture with the gem's two parts and the key in its first two wells.
    SPicture tower = ComposeLocation(folder, "tower.png", kTowerDoor,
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
    ASSERT_EQ(tower.width, kWidth);
    const SRect bar{200, 676, 620, 84};
    const SRect firstTwoWells{210, 686, 154, 64};
    ASSERT_TRUE(Place(tower, (game / "inventory_bar.png").string(), bar.left, bar.top));
    KeepPicture("byclicks_tower_expected", tower);
    EXPECT_LE(CountBeyond(shots[1], tower, kTolerance, {firstTwoWells, Pointer(242, 745)}), kAllowed) << "the tower";
    EXPECT_EQ(DifferingIn(shots[1], tower, {380, 690, 420, 60}, kTolerance), 0) << "the bar's empty wells";
    EXPECT_GT(DifferingIn(shots[1], tower, {210, 690, 64, 40}, kTolerance), 200) << "the gem in the first slot";
    EXPECT_GT(DifferingIn(shots[1], tower, {300, 690, 64, 40}, kTolerance), 200) << "the key in the second slot";

    // The options over the in-game menu: the tower (its cupboard open now)
    // under the menu's dark tint to the left of the dialog, the dialog's
    // panel (menu_panel.png at 332:164) along its top above its title.
    SPicture tinted = ComposeLocation(folder, "tower.png", kTowerDoor,
                                      {{"chest.png", kTowerChest},
                                       {"chest_small.png", kTowerLockedChest},
                                       {"cabinet.png", kTowerCabinet},
                                       {"cupboard_open.png", kTowerCupboard},
                                       {"niche_closed.png", kTowerNiche},
                                       {"socket.png", kTowerSocket},
                                       {"tower_clock.png", kTowerClock},
                                       {"door.png", kTowerVaultDoor},
                                       {"pantry_door.png", kTowerPantryDoor},
                                       {"journal_desk.png", kTowerJournalDesk}});
    ASSERT_EQ(tinted.width, kWidth);
    tinted = Darken(tinted, 200.0 / 255.0);
    SPicture panel = tinted;
    ASSERT_TRUE(Place(panel, (game / "menu_panel.png").string(), 332, 164));
    KeepPicture("byclicks_options_expected", panel);
    EXPECT_EQ(DifferingIn(shots[2], tinted, {0, 64, 332, 536}, kTolerance), 0) << "the tint over the tower";
    EXPECT_EQ(DifferingIn(shots[2], panel, {336, 168, 352, 24}, kTolerance), 0) << "the options' panel";
    EXPECT_GT(DifferingIn(shots[2], panel, {332, 194, 360, 44}, kTolerance), 20) << "the options' title";

    // The end scene: its picture, its two buttons' plates; the heading, the
    // story's close, the three lines of credits and the captions drawn.
    SPicture ending = ReadPng((game / "ending.png").string());
    ASSERT_EQ(ending.width, kWidth);
    std::vector<SRect> endTexts = {{112, 48, 800, 64}, {32, 124, 960, 32}, {112, 300, 800, 96}};
    for (int top : kEndButtonTops)
    {
        ASSERT_TRUE(Place(ending, (game / "menu_button_up.png").string(), 392, top));
        endTexts.push_back(Caption(top));
    }
    ExpectComposedWithTexts(end[2], ending, endTexts, Pointer(480, 564), "byclicks_end_expected");

    // Continue follows the player chosen in Players: hidden for the new
    // player, who has no save, and shown again for the first, at rest.
    const SPicture bare = ReadPng((game / "menu.png").string());
    ASSERT_EQ(bare.width, kWidth);
    SPicture offered = bare;
    ASSERT_TRUE(Place(offered, (game / "menu_button_up.png").string(), 392, 292));
    const SRect continuePlate{392, 292, 240, 8};
    EXPECT_EQ(DifferingIn(end[0], bare, continuePlate, kTolerance), 0) << "Continue hidden for the new player";
    EXPECT_EQ(DifferingIn(end[1], offered, continuePlate, kTolerance), 0) << "Continue shown for the first player";
    EXPECT_GT(DifferingIn(end[1], offered, Caption(292), kTolerance), 20) << "Continue's caption";
}
#endif
