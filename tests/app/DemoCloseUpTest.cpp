// The tower's cabinet in the game's window, on an X server of the test's own,
// in fixed frames of 1/64 s: a click on the cabinet opens the close-up of its
// shelves (0.3 s fade), a click on the letter lying there pops the letter up
// to the middle of the screen (0.4 s flight), a click on the letter sends it
// back, the close box closes the shelves; the second closing uses the
// close-up up, and a third click on the cabinet opens nothing. The pictures
// the game saves are compared with the shelves and the letter composed from
// their picture files at their map places (the rest of the screen, under the
// close-up's shade, is taken from the picture itself).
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

// tower.kelmmap: the close-up's content node at 212:134; in it the shelves
// (600 x 400), the letter on the shelf at 120:318 (60 x 40) and the close box
// at 560:8 (32 x 32); the letter opens at 312:254 (400 x 260).
constexpr SRect kCabinet{120, 300, 140, 180};
constexpr SRect kShelves{212, 134, 600, 400};
constexpr SRect kLetterOnShelf{212 + 120, 134 + 318, 60, 40};
constexpr SRect kCloseBox{212 + 560, 134 + 8, 32, 32};
constexpr SRect kLetterOpen{312, 254, 400, 260};

std::string ClickAt(uint64_t frame, const SRect& rect)
{
    return std::to_string(frame) + "@" + std::to_string(rect.left + rect.width / 2) + "," +
           std::to_string(rect.top + rect.height / 2);
}
} // namespace

TEST(DemoCloseUp, TheCabinetOpensItsShelvesTheLetterPopsUpAndTheCloseUpIsUsedUpAfterTwoVisits)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    // Opened after frame 40, shown from 60; the letter up after 80, open at
    // 120, sent back after 130 and home at 170; closed after 180; the second
    // visit 220 to 260; the third click after 300.
    const std::vector<uint64_t> frames = {70, 120, 175};
    const std::string clicks = ClickAt(40, kCabinet) + ";" + ClickAt(80, kLetterOnShelf) + ";" +
                               ClickAt(130, kLetterOpen) + ";" + ClickAt(180, kCloseBox) + ";" +
                               ClickAt(220, kCabinet) + ";" + ClickAt(260, kCloseBox) + ";" +
                               ClickAt(300, kCabinet);
    std::string shots;
    for (uint64_t frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "tower", "-fixed_step", "1/64",
                     "-frame_limit", "340", "-screenshot_frames", shots, "-click_frames", clicks},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();

    const std::string shelves = "Attempt to show zoom tower.Screen.Close-ups.Shelf View.Content Node.Shelves";
    size_t opened = 0;
    for (size_t at = log.find(shelves); at != std::string::npos; at = log.find(shelves, at + 1))
        ++opened;
    EXPECT_EQ(opened, 2u) << "two visits, the third click opens nothing\n" << log;
    EXPECT_NE(log.find("Call: OnShowPopUp"), std::string::npos) << log;
    EXPECT_NE(log.find("Call: OnHidePopUp"), std::string::npos) << log;
    const size_t first = log.find("DecExpiredCounter: 1");
    const size_t second = log.find("DecExpiredCounter: 0");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_NE(log.find("The cabinet's close-up has been used up.", second), std::string::npos) << log;
    EXPECT_EQ(log.find("Try to close zoom during closing zoom"), std::string::npos) << log;

    std::string shotFault;
    std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "closeup", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    // The shelves with the letter on its shelf and the close box, over the
    // picture's own surroundings.
    const auto shelvesOver = [&](const SPicture& shot)
    {
        SPicture expected = shot;
        EXPECT_TRUE(Place(expected, (game / "shelves.png").string(), kShelves.left, kShelves.top));
        EXPECT_TRUE(
            Place(expected, (game / "letter_small.png").string(), kLetterOnShelf.left, kLetterOnShelf.top));
        EXPECT_TRUE(Place(expected, (game / "close_box.png").string(), kCloseBox.left, kCloseBox.top));
        return expected;
    };
    EXPECT_EQ(DifferingIn(taken[0], shelvesOver(taken[0]), kShelves, kTolerance), 0)
        << "frame 70: the shelves";
    SPicture letterOpen = shelvesOver(taken[1]);
    ASSERT_TRUE(Place(letterOpen, (game / "letter.png").string(), kLetterOpen.left, kLetterOpen.top));
    EXPECT_EQ(DifferingIn(taken[1], letterOpen, kShelves, kTolerance), 0) << "frame 120: the letter open";
    EXPECT_EQ(DifferingIn(taken[2], shelvesOver(taken[2]), kShelves, kTolerance), 0)
        << "frame 175: the letter back on its shelf";
    // The shade darkens the tower around the close-up.
    EXPECT_GT(DifferingIn(taken[0],
                          ComposeLocation(folder, "tower.png", kTowerDoor,
                                          {{"chest.png", kTowerChest},
                                           {"chest_small.png", kTowerLockedChest},
                                           {"cabinet.png", kTowerCabinet},
                                           {"cupboard.png", kTowerCupboard},
                                           {"niche_closed.png", kTowerNiche},
                                           {"socket.png", kTowerSocket},
                                           {"tower_clock.png", kTowerClock},
                                           {"door.png", kTowerVaultDoor},
                                           {"pantry_door.png", kTowerPantryDoor},
                                           {"journal_desk.png", kTowerJournalDesk}}),
                          kCabinet, kTolerance),
              0);
}
#endif

// Every thing the shelves show answers a click, in the real game (headless,
// null renderer, fixed 1/64 s frames), told by the keeper's remark the scene
// the game ends in holds: the jars and the books say what they are, and the
// letter, popped up, is read out under it.
TEST(DemoCloseUp, EachThingOnTheShelvesAnswersAClick)
{
    struct SCase
    {
        const char* thing;
        int x;
        int y;
        const char* remark;
    };
    // The close-up's content at 212:134: the jars on the top shelf
    // (80:60, 250 x 70), the books on the middle one (330:160, 200 x 90),
    // the letter on the bottom one (120:318, 60 x 40).
    const SCase cases[] = {{"jars", 212 + 205, 134 + 95, "DEMO_SHELF_JARS"},
                           {"books", 212 + 430, 134 + 205, "DEMO_SHELF_BOOKS"},
                           {"letter", 212 + 150, 134 + 338, "DEMO_SHELF_LETTER"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.thing);
        Tarvo::Test::GameFolder folder;
        const std::filesystem::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        // The cabinet (120:300, 140 x 180) after frame 40, the thing after 100.
        Tarvo::Test::GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                               "-frame_limit", "140", "-location", "tower", "-click_frames",
                                               "40@190,390;100@" + std::to_string(c.x) + "," + std::to_string(c.y)});
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << Tarvo::Test::DescribeStatus(*status) << game.Output();
        const std::string text = Tarvo::Test::ReadFile(dump);
        const size_t label = text.find("NAME=\"Comment Text\"");
        ASSERT_NE(label, std::string::npos) << game.LogText();
        const size_t end = text.find("</OBJECT>", label);
        EXPECT_NE(text.substr(label, end - label).find(std::string("<PROPERTY NAME=\"Caption\">") + c.remark + "<"),
                  std::string::npos)
            << text.substr(label, end - label);
    }
}
