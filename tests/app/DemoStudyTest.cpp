// The demo's study, the hidden-object scene, in the game's window on an X
// server of the test's own, in fixed frames of 1/64 s, by a returning player
// at difficulty 1: the hall's door is due (its search waits for the study),
// a click enters the study and starts the search; three clicks on the room
// within a second each punish, and a click on a listed thing meanwhile finds
// nothing; then the vase, both coins and the mask are found, the last find
// leads back to the hall, and the search's finished actions run on leaving.
// The pictures the game saves show the vase where the map puts it, and the
// room without it once found.
#include "DemoPictures.h"
#include "GameProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// study.kelmmap: the vase at 610:356 (64 x 64, its body round 32:40), the
// desk's coin at 780:380, the shelf's coin at 300:170, the mask at 470:620
// (its face round 32:30, the eyes at 26 down); hall.kelmmap: the study door at
// 380:410 (100 x 176).
constexpr SRect kVase{610, 356, 64, 64};
} // namespace

TEST(DemoStudy, TheSearchIsEnteredPunishedPlayedThroughAndLeadsBack)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    Tarvo::Test::SetDemoDifficulty(folder, 1);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const std::filesystem::path game = folder.Path() / "Game";

    const std::vector<uint64_t> frames = {300, 370};
    const std::string clicks = "60@430,500;150@500,200;170@500,200;190@500,200;200@812,412;"
                               "340@642,396;360@812,412;380@332,202;400@502,658";
    GameProcess run(folder,
                    {"-resolution", "1024", "768", "-location", "hall", "-fixed_step", "1/64", "-frame_limit",
                     "520", "-screenshot_frames", "300;370", "-click_frames", clicks},
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                     "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EndsCleanly(run));
    const std::string log = run.LogText();

    const size_t due = log.find("Ho Instance ready to start: study.Find Three");
    const size_t entered = log.find("Start Ho Instance on Enter Location");
    const size_t begun = log.find("Study: the search begins");
    const size_t finished = log.find("Study: everything found");
    ASSERT_NE(due, std::string::npos) << log;
    ASSERT_NE(entered, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_LT(due, entered);
    EXPECT_LT(entered, begun);
    EXPECT_LT(begun, finished);
    // The third miss punishes, and so does the click on the coin meanwhile.
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Player is punished!"), 2u) << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Study: the search begins"), 1u) << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Study: everything found"), 1u) << log;
    EXPECT_EQ(log.find("Stopping HoInstance on Leave Location"), std::string::npos)
        << "the search ended with its last find\n" << log;
    EXPECT_NE(log.find("SetPlaylist to ... Hall Music", finished), std::string::npos) << "back in the hall\n" << log;

    std::string shotFault;
    const std::vector<SPicture> taken = ReadScreenshots(pictures, frames, "study", shotFault);
    ASSERT_EQ(shotFault, "") << "\n" << log;
    SPicture room = taken[0];
    ASSERT_TRUE(Place(room, (game / "study.png").string(), 0, 0));
    SPicture withVase = room;
    ASSERT_TRUE(Place(withVase, (game / "study_vase.png").string(), kVase.left, kVase.top));
    EXPECT_EQ(DifferingIn(taken[0], withVase, kVase, kTolerance), 0) << "frame 300: the vase on the desk, unfound during the punishment";
    EXPECT_EQ(DifferingIn(taken[1], room, kVase, kTolerance), 0) << "frame 370: the vase found";
    EXPECT_GT(DifferingIn(withVase, room, kVase, kTolerance), 100) << "the two references differ";
}
#endif

// The study's second run ends with its relief, as a returning player meets it
// in the folder the play command lays out (compiled scenes; headless, null
// renderer), in two starts on one player folder. The first start: the title,
// New game, the story skipped, and at the gate the console's cheat word
// "hall"; the study's door, its first search's finds, back in the hall the
// door again, the second search's two finds: the relief shows and deals, and
// two taps exchange a pair of its pieces, twice (pairs of the deal, which a
// first look along the same way in a folder of its own tells). The game ends
// through its normal shutdown, whose exit save keeps the relief one exchange
// from whole (the scene written at exit tells which two pieces are left).
// The second start: the main menu's Continue goes on in the study, and the
// last two taps put the picture right. The win ends the run once, with its
// finished actions, and back in the hall; no error is logged on the way.
#if defined(TARVO_SCENE_COMPILER)
namespace
{
namespace fs = std::filesystem;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// menu.kelmmap: the title's menu button, New game, the story's skip button;
// the console key, "hall" and Enter at the gate. hall.kelmmap: the study's
// door (380:410, 100 x 176). study.kelmmap: the first search's finds (the
// vase, the desk's coin, the shelf's coin, the mask), the second one's (the
// candle, the cup).
const std::string kToTheRelief = "170@636,704;240@512,248;300@940,48;500@430,500;"
                                 "640@642,396;680@812,412;760@332,202;880@502,652;"
                                 "1000@430,500;1140@892,388;1180@192,297";
const std::string kCheatHall = "420@`;422@h;423@a;424@l;425@l;428@Return";
// The title's menu button, then the main menu's Continue.
const std::string kContinue = "170@636,704;250@512,316";

// study.kelmmap and study_relief.kelmmap: the relief's cells are 100 x 100,
// the first at 362:284 (the "Relief Slot" at 342:264, its board's slot at
// 20:20); 3 columns, 2 rows.
std::string ReliefCell(int column, int row)
{
    return std::to_string(412 + 100 * column) + "," + std::to_string(334 + 100 * row);
}

// The relief's "Save String" in a scene written at exit: each piece's cell
// (row * 256 + column), pieces row by row; empty when there is none.
std::vector<int> ReliefArrangement(const std::string& scene)
{
    const std::string key = "<PROPERTY NAME=\"Save String\">";
    const size_t at = scene.find(key);
    if (at == std::string::npos)
        return {};
    const size_t end = scene.find('<', at + key.size());
    std::vector<int> cells;
    std::istringstream text(scene.substr(at + key.size(), end - at - key.size()));
    for (std::string cell; std::getline(text, cell, ':');)
        cells.push_back(std::atoi(cell.c_str()));
    return cells;
}

std::vector<std::string> ErrorLines(const std::string& log)
{
    return Tarvo::Test::LinesWith(log, "]:E:");
}

// The relief's cell in the tap's column and row of a cell index (row by row).
std::string ReliefCellAt(int index)
{
    return ReliefCell(index % 3, index / 3);
}

// A player folder laid out for the relief's runs: the scenes compiled, the
// scene written at exit to "dump.xml", the developer switch on (the way
// there takes the console's "hall").
void PrepareReliefFolder(GameFolder& folder)
{
    const std::string compile =
        std::string("'") + TARVO_SCENE_COMPILER + "' --quiet '" + (folder.Path() / "Game").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" +
                       (folder.Path() / "dump.xml").string() + "</OPTION>\n\t</OPTION>\n");
    folder.AddDeveloperSwitch();
}

TEST(DemoStudy, TheReliefWonAfterAContinueEndsItsRunOnceWithoutAnError)
{
    const std::vector<std::string> headless = {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step",
                                               "1/64"};
    // The relief's deal comes from the game's random sequence, which all that
    // runs before it draws from: a first look, the same way there in a folder
    // of its own up to the frame before the first tap, tells the deal the
    // scripted run meets (fixed frames and input play alike each time).
    std::vector<int> deal;
    {
        GameFolder look(GameFolder::Setup::DemoWithPlayer);
        ASSERT_NO_FATAL_FAILURE(PrepareReliefFolder(look));
        std::vector<std::string> arguments = headless;
        arguments.insert(arguments.end(),
                         {"-frame_limit", "1250", "-click_frames", kToTheRelief, "-key_frames", kCheatHall});
        GameProcess run(look, arguments);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
        deal = ReliefArrangement(Tarvo::Test::ReadFile(look.Path() / "dump.xml"));
        ASSERT_EQ(deal.size(), 6u) << "the relief is dealt before the first tap\n" << run.LogText();
    }
    // The deal exchanges its pieces in pairs; the first two pairs are put
    // right by the taps, the last one is left for the Continue.
    const auto cellIndex = [](int cell) { return (cell >> 8) * 3 + (cell & 255); };
    std::vector<std::pair<int, int>> pairs;
    for (int piece = 0; piece < 6; ++piece)
    {
        const int at = cellIndex(deal[piece]);
        if (at > piece && cellIndex(deal[at]) == piece)
            pairs.emplace_back(piece, at);
    }
    ASSERT_EQ(pairs.size(), 3u) << "the deal exchanges the six pieces in three pairs";

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    ASSERT_NO_FATAL_FAILURE(PrepareReliefFolder(folder));
    const fs::path dump = folder.Path() / "dump.xml";
    std::vector<int> arrangement;
    {
        // Two exchanges, each a pair of the deal: its two pieces stand in
        // each other's cells.
        const std::string swaps = ";1260@" + ReliefCellAt(pairs[0].first) + ";1280@" +
                                  ReliefCellAt(pairs[0].second) + ";1330@" + ReliefCellAt(pairs[1].first) +
                                  ";1350@" + ReliefCellAt(pairs[1].second);
        std::vector<std::string> arguments = headless;
        arguments.insert(arguments.end(), {"-frame_limit", "1420", "-click_frames", kToTheRelief + swaps,
                                           "-key_frames", kCheatHall});
        GameProcess first(folder, arguments);
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(first));
        const std::string log = first.LogText();
        ASSERT_NE(log.find("HO Minigame 'CHOReliefMinigame' activated !"), std::string::npos) << log;
        EXPECT_EQ(Tarvo::Test::CountInLog(log, "Move \"Relief\" Minigame"), 2u) << log;
        EXPECT_EQ(log.find("Study: the painting is whole again"), std::string::npos) << log;
        EXPECT_EQ(ErrorLines(log), std::vector<std::string>()) << log;
        arrangement = ReliefArrangement(Tarvo::Test::ReadFile(dump));
    }
    // The two pieces still out of their cells are the deal's last pair, each
    // in the other's cell.
    ASSERT_EQ(arrangement.size(), 6u);
    std::vector<int> misplaced;
    for (int piece = 0; piece < 6; ++piece)
        if (arrangement[piece] != (piece / 3) * 256 + piece % 3)
            misplaced.push_back(piece);
    ASSERT_EQ(misplaced, (std::vector<int>{pairs[2].first, pairs[2].second}))
        << "the save keeps the relief one exchange from whole";
    EXPECT_EQ(arrangement[pairs[2].first], deal[pairs[2].first]);
    EXPECT_EQ(arrangement[pairs[2].second], deal[pairs[2].second]);

    const std::string lastSwap = ";400@" + ReliefCell(misplaced[0] % 3, misplaced[0] / 3) + ";420@" +
                                 ReliefCell(misplaced[1] % 3, misplaced[1] / 3);
    // The last exchange's glide lasts by the way between the pair's cells (at
    // most two columns and a row); the fade back to the hall follows it.
    std::vector<std::string> arguments = headless;
    arguments.insert(arguments.end(), {"-frame_limit", "600", "-click_frames", kContinue + lastSwap});
    GameProcess second(folder, arguments);
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(second));
    const std::string log = second.LogText();
    ASSERT_NE(log.find("Loading map: Save_01_study.kelmmap"), std::string::npos) << log;
    ASSERT_NE(log.find("Switch goes on to the saved place Standard.Study"), std::string::npos) << log;
    const size_t won = log.find("Finish \"Relief\" Minigame");
    ASSERT_NE(won, std::string::npos) << "the last exchange wins the relief\n" << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Finish \"Relief\" Minigame"), 1u) << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Skip Finish \"Painting Run\" HiddenObject"), 1u) << log;
    EXPECT_EQ(Tarvo::Test::CountInLog(log, "Study: the painting is whole again"), 1u) << log;
    EXPECT_NE(log.find("Switch to Standard.Hall (hall.kelmmap) from Standard.Study", won), std::string::npos)
        << "back in the hall\n"
        << log;
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>()) << "nothing on the way is an error\n" << log;
}
} // namespace
#endif
