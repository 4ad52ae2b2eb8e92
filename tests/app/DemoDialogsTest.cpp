// The demo's in-game menu in the game's window, on an X server of the test's
// own, in fixed frames of 1/64 s with keys and clicks at chosen frames, as a
// player would use it at the gate: Escape opens the menu over a tint of the
// whole screen and Continue closes it; Escape again, Options (the options
// dialog over the menu, closed by its Back button), Help with its three pages
// and page label, Escape back to the menu, Quit, which asks first, and yes,
// which leaves the game for the main menu. The pictures the game saves are compared with the gate composed
// from its picture files and with the dialogs' own pictures
// (demo/tools/make_dialogs.py).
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

// The dialogs' places on the screen (dialogs.kelmmap).
constexpr SRect kMenu{332, 164, 360, 480};
constexpr SRect kContinue{332 + 60, 164 + 110, 240, 48};
constexpr SRect kOptionsDialog{332, 164, 360, 440};
constexpr SRect kHelp{192, 134, 640, 500};
constexpr SRect kQuestion{292, 259, 440, 250};
// Help's page label and its Back button (hidden on page 1).
constexpr SRect kPageLabel{192 + 220, 134 + 434, 200, 28};
constexpr SRect kBack{192 + 40, 134 + 424, 120, 44};
// The pictures' frame colour, the buttons' field and frame at rest, the
// panels' field.
constexpr uint8_t kFrame[3] = {200, 170, 90};
constexpr uint8_t kButtonUp[3] = {48, 70, 132};
constexpr uint8_t kButtonFrame[3] = {220, 200, 140};
constexpr uint8_t kPanel[3] = {22, 30, 62};

// Keys and clicks, each after its frame; the middles of the menu's buttons
// are at x 512 and y 298 (Continue), 368 (Options), 438 (Help), 508 (Quit);
// the options dialog's Back is at (592, 536).
constexpr const char* kKeys = "40@Escape;70@Escape;150@Escape";
constexpr const char* kClicks =
    "50@512,298;80@512,368;100@592,536;110@512,438;130@732,580;170@512,508;190@402,451";
// After Continue; the menu; the options over it; help's first and second
// page; the menu again; the question.
const std::vector<uint64_t> kShots = {62, 80, 95, 125, 140, 165, 185};

bool Is(const SPicture& picture, int x, int y, const uint8_t (&colour)[3])
{
    const uint8_t* p = picture.At(x, y);
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(p[channel]) - int(colour[channel])) > kTolerance)
            return false;
    return true;
}
} // namespace

TEST(DemoDialogs, EscapeOpensTheInGameMenuWithHelpPagesAndAQuitThatAsksFirst)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const SPicture gate = ComposeLocation(folder, "gate.png", kGateDoor,
                                          {{"bell.png", kGateBell}, {"door.png", kGateTokenWingDoor},
                                           {"rope.png", kGateRope},
                                           {"sign.png", kGateSign},
                                           {"trophy_board.png", kGateTrophyBoard},
                                           {"keeper.png", kGateKeeper}, {"hint_spark.png", kGateToDoMark}});
    ASSERT_EQ(gate.width, kWidth);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string shots;
    for (uint64_t frame : kShots)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-location", "gate", "-fixed_step", "1/64",
                      "-frame_limit", "400", "-key_frames", kKeys, "-click_frames", kClicks,
                      "-screenshot_frames", shots},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    // Yes to the question leaves the game (saving it) for the main menu,
    // where the game runs on to its frame limit.
    const size_t saved = log.find("Save saves", log.find("HideDialog: Quit"));
    ASSERT_NE(saved, std::string::npos) << "yes to the question leaves the game\n" << log;
    EXPECT_NE(log.find("(menu.kelmmap) from ", log.find("HideDialog: Quit")), std::string::npos) << "the main menu\n"
                                                                                                << log;
    EXPECT_NE(log.find("Frame limit reached"), std::string::npos) << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;

    std::string shotFault;
    std::vector<SPicture> shot = ReadScreenshots(pictures, kShots, "demo_dialogs", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    const SPicture& continued = shot[0];
    const SPicture& menu = shot[1];
    const SPicture& options = shot[2];
    const SPicture& page1 = shot[3];
    const SPicture& page2 = shot[4];
    const SPicture& menuAgain = shot[5];
    const SPicture& question = shot[6];

    // After Continue the gate is as it was: no menu, no tint.
    EXPECT_LE(CountBeyond(continued, gate, kTolerance), kAllowed);
    // The menu: everything around it under the tint (black at 200/255), the
    // menu's frame and its buttons on top.
    const SPicture tinted = Darken(gate, 200.0 / 255.0);
    EXPECT_LE(CountBeyond(menu, tinted, kTolerance, kMenu), kAllowed) << "the tint does not cover the screen";
    EXPECT_TRUE(Is(menu, kMenu.left + 2, kMenu.top + 2, kFrame));
    EXPECT_TRUE(Is(menu, kMenu.left + kMenu.width - 3, kMenu.top + kMenu.height - 3, kFrame));
    EXPECT_TRUE(Is(menu, kMenu.left + 70, kMenu.top + 190, kButtonUp)) << "Options";
    EXPECT_TRUE(Is(menu, kMenu.left + 70, kMenu.top + 330, kButtonUp)) << "Quit";
    // The options dialog over the menu, in the menu's place.
    EXPECT_TRUE(Is(options, kOptionsDialog.left + 2, kOptionsDialog.top + 2, kFrame));
    EXPECT_GT(DifferingIn(options, menu, kOptionsDialog, kTolerance), 0) << "the options dialog is not drawn";
    // Help above the menu: page 1 without Back, page 2 with it and another
    // label; around help the tinted gate as before.
    EXPECT_TRUE(Is(page1, kHelp.left + 2, kHelp.top + 2, kFrame));
    EXPECT_TRUE(Is(page1, kBack.left + 1, kBack.top + 1, kPanel)) << "Back hidden on page 1";
    EXPECT_TRUE(Is(page2, kBack.left + 1, kBack.top + 1, kButtonFrame)) << "Back shown on page 2";
    EXPECT_GT(DifferingIn(page1, page2, kPageLabel, kTolerance), 0) << "the page label did not change";
    EXPECT_LE(CountBeyond(page1, tinted, kTolerance, kHelp), kAllowed);
    // Escape closed only help: the menu is drawn as before, but for Continue,
    // which the pointer rested on the first time.
    EXPECT_GT(DifferingIn(menuAgain, menu, kContinue, kTolerance), 0);
    EXPECT_EQ(DifferingIn(menuAgain, menu, kMenu, kTolerance) -
                  DifferingIn(menuAgain, menu, kContinue, kTolerance),
              0);
    // The question over the menu.
    EXPECT_TRUE(Is(question, kQuestion.left + 2, kQuestion.top + 2, kFrame));
    EXPECT_TRUE(Is(question, kMenu.left + 2, kMenu.top + 2, kFrame)) << "the menu stays below the question";

    // What the log tells, in order.
    size_t at = 0;
    for (const char* step :
         {"ShowInGameMenu", "ShowDialog: InGameMenu", "HideDialog: InGameMenu", "DialogHiden: InGameMenu",
          "ShowDialog: InGameMenu", "ShowDialog: Options", "HideDialog: Options", "ShowDialog: Help",
          "HideDialog: Help", "DialogHiden: Help", "ShowDialog: Quit", "HideDialog: Quit",
          "HideDialog: InGameMenu", "Project closed"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
}
#endif
