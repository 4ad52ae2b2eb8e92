// A puzzle's finishing move cut by the game's own save, in the demo as the
// play command lays it out (headless, null renderer, fixed 1/64 s frames,
// clicks and keys at chosen frames), in two starts on one player folder.
// The first start is a new game (the title, New game, the story skipped; at
// the gate the console's cheat word of the puzzle's place), plays the puzzle
// there and is cut while its last move runs: by the exit save of a window
// close (the frame limit), or by the in-game menu's Quit (Escape, Quit, Yes:
// the switch to the main menu saves).
// The second start Continues from the main menu. Over both starts the
// puzzle finishes once: its Finish game event and what its finish logs come
// once, and its finish actions have run (the scene the game ends in shows
// the plaque's done mark). A move cut by the exit save finishes after the
// Continue: the harbour's voyage is landed by the load, the maze's walk ends
// in the save's play-out and its finish waits, saved, for the first frame
// after the load. The Quit's switch lands the move before it saves.
#include "DemoNewGame.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::NewGame;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
namespace fs = std::filesystem;

// dialogs.kelmmap: the in-game menu (332:164) with its Quit button (60:320,
// 240 x 48); the question (292:259) with its Yes (50:170, 120 x 44).
constexpr const char* kQuit = "512,508";
constexpr const char* kYes = "402,451";

struct SPuzzle
{
    const char* place;  // the console's cheat word of its place
    std::string clicks; // its solution from the place's entry; the last click starts the finishing move
    int lastClick;      // the frame of that click from the entry
    const char* start;  // its Start game event
    const char* finish; // its Finish game event
    const char* solved; // what its finish logs
    const char* stand;  // the plaque whose done mark its finish shows, if any
};

// token_wing.kelmmap: the harbour's plaque, then the ships by the demo's
// solution; the last sails red onto its flag (116 px at 400 px/s: 19 frames).
const SPuzzle kHarbour = {"tokens",
                          "90@864,425;114@922,298;168@922,182;222@806,182;276@806,298;330@922,298;384@922,182",
                          384,
                          ": Start \"Harbour\" Minigame",
                          ": Finish \"Harbour\" Minigame",
                          "Minigame Harbour is solved",
                          "Harbour Plaque"};
// path_wing.kelmmap: the maze's plaque, three arrows by the demo's solution,
// then GO: the walker walks the arrows over the key to the flag (seconds).
const SPuzzle kMaze = {"path",
                       "90@750,604;114@745,215;138@745,315;162@645,315;186@622,530",
                       186,
                       ": Start \"Arrow Maze\" Minigame",
                       ": Finish \"Arrow Maze\" Minigame",
                       "Minigame Arrow Maze is solved",
                       "Maze Plaque"};
// mahjong_wing.kelmmap: the play button (480:600, 64 x 64) brings the board
// forward; then the pairs of its deal on this road (the tiles' centres at
// 512 + 55 column - 165 - 5 layer, 400 + 75 row - 112.5 - 5 layer), each
// freed by the ones before: the seek pair on the right, a cross pair, three
// pairs of dots, then the last seek pair, which finds the second tea thing
// and ends the search the board plays (its finish actions log a line).
const SPuzzle kTeaRoom = {"mahjong",
                          "90@512,632;150@622,287;174@562,357;198@567,287;222@502,352;246@622,437;270@447,352;"
                          "294@567,437;318@507,357;342@512,437;366@347,362;390@457,437;414@512,287",
                          414,
                          ": Start \"Board\" Minigame",
                          ": Finish \"Tea Run\" HiddenObject",
                          "Mahjong wing: the tea things are found",
                          nullptr};

TEST(DemoFinishCutBySave, AFinishingMoveCutByTheGamesOwnSaveFinishesOnceAfterTheContinue)
{
    const struct
    {
        const char* what;
        const SPuzzle& puzzle;
        bool byMenu; // the in-game menu's Quit, else the window close's exit save
        // The move is over before the save: the Quit's switch lands it as it
        // leaves the place (the harbour's short voyage already ends in its
        // fade), so the finish comes in the first start and not again after
        // the Continue.
        bool overBeforeTheSave;
    } cases[] = {
        // The last pair ends the search at once: the wing leads back to the
        // gate, which saves, and the window closes in the switch.
        {"the tea room's last pair, the window closed", kTeaRoom, false, true},
        {"the harbour's last voyage, the window closed", kHarbour, false, false},
        {"the harbour's last voyage, the menu's Quit", kHarbour, true, true},
        {"the maze's walk, the window closed", kMaze, false, false},
        {"the maze's walk, the menu's Quit", kMaze, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        const fs::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        const std::string start = c.puzzle.start;
        const std::string finish = c.puzzle.finish;
        const std::string solved = c.puzzle.solved;

        // The console's cheat word needs the developer switch.
        folder.AddDeveloperSwitch();
        const int last = kPlaceFrame + c.puzzle.lastClick;

        // Two frames into the move: the window closes, or Escape opens the
        // menu, whose Quit asks and Yes goes to the main menu.
        std::string clicks = c.puzzle.clicks;
        std::string keys;
        int frames = last + 2;
        if (c.byMenu)
        {
            clicks += ";" + std::to_string(c.puzzle.lastClick + 40) + "@" + kQuit + ";" +
                      std::to_string(c.puzzle.lastClick + 80) + "@" + kYes;
            keys = std::to_string(last + 2) + "@Escape";
            frames = last + 200;
        }
        const std::string before = RunHeadless(folder, frames, IntoPlace(c.puzzle.place, clicks, "", keys));
        ASSERT_NE(before.find("Cheat in game content"), std::string::npos) << before;
        ASSERT_NE(before.find(start), std::string::npos) << before;
        ASSERT_NE(before.find("after frame " + std::to_string(last) + "."), std::string::npos) << before;
        const size_t finishedBefore = c.overBeforeTheSave ? 1 : 0;
        ASSERT_EQ(CountInLog(before, solved), finishedBefore) << "the finish before the save\n" << before;
        ASSERT_EQ(CountInLog(before, finish), finishedBefore) << before;
        if (c.byMenu)
        {
            ASSERT_NE(before.find("(menu.kelmmap) from "), std::string::npos) << "the Quit led nowhere\n" << before;
        }
        ASSERT_TRUE(fs::exists(PlayerSave(folder))) << before;

        // A fresh start: Continue; the game goes on in the puzzle's place.
        const std::string after = RunHeadless(folder, 400, {"-click_frames", kContinue});
        ASSERT_NE(after.find(dump.string()), std::string::npos) << "the scene was not written\n" << after;
        const size_t loaded = after.find("Load saves");
        ASSERT_NE(loaded, std::string::npos) << after;
        EXPECT_EQ(CountInLog(after, solved), 1 - finishedBefore) << "the finish\n" << after;
        EXPECT_EQ(CountInLog(after, finish), 1 - finishedBefore) << "the finish's game event\n" << after;
        if (!c.overBeforeTheSave)
        {
            EXPECT_GT(after.find(finish), loaded) << after;
        }
        if (c.puzzle.stand != nullptr)
        {
            const std::string mark = DoneMarkIn(Tarvo::Test::ReadFile(dump), c.puzzle.stand);
            ASSERT_NE(mark, "") << "the place is not the scene the game ends in\n" << after;
            EXPECT_EQ(mark.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>"), std::string::npos)
                << "the finish's actions did not show the done mark\n"
                << mark;
        }
    }
}
} // namespace
