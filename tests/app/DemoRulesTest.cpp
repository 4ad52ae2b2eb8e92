// Every puzzle of the demo has its rules: in the running puzzle the HUD's
// rules button shows them, a second press hides them, a third shows them
// again, a click on the rules closes them (so the next press shows them once
// more), and the skip that finishes the puzzle puts them away. The puzzles
// are played by clicks in headless runs of the game (null renderer, fixed
// 1/64 s frames), walked from five places (DemoWalk.h): the hall (the gate,
// the courtyard and the wings behind them), the path wing (whose door lies
// beyond the courtyard's first screen), the gallery (its plaque and every
// wing behind it), the tower (its clock and the vault wing) and the pantry
// (the slide wing); together the walks play every minigame that an action of
// the demo's files starts, each once.
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

struct SStart
{
    const char* cheat;         // -location
    const char* file;          // its scene
    std::set<std::string> out; // places the walk leaves alone (another walk plays them)
};
const SStart kStarts[] = {
    {"hall", "hall.kelmmap", {"gallery.kelmmap", "tower.kelmmap", "pantry.kelmmap", "path_wing.kelmmap"}},
    // The courtyard's far door lies beyond its first screen.
    {"path", "path_wing.kelmmap", {"courtyard.kelmmap"}},
    {"gallery", "gallery.kelmmap", {"hall.kelmmap"}},
    {"tower", "tower.kelmmap", {"hall.kelmmap", "gate.kelmmap"}},
    {"pantry", "pantry.kelmmap", {"hall.kelmmap"}},
};

std::vector<std::string> PlayRules(const SStart& start)
{
    DemoWalk walk;
    std::set<std::string> seen = start.out;
    seen.insert(start.file);
    Planner planner(walk, SOptions{true, false});
    planner.Walk(start.file, seen);
    EXPECT_FALSE(planner.played.empty()) << start.file;

    GameFolder folder;
    const auto [clicks, keys] = Inputs(planner.plan);
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", start.cheat,
                             "-fixed_step", "1/64", "-frame_limit", std::to_string(planner.frame + 10),
                             "-click_frames", clicks, "-key_frames", keys});
    EXPECT_TRUE(run.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    CheckLog(log, planner.plan);
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
    return planner.played;
}

// The walks together play every puzzle of the demo, each once.
TEST(DemoRulesWalks, TogetherPlayEveryPuzzleOfTheDemo)
{
    DemoWalk walk;
    const std::set<std::string> all = AllPuzzles(walk);
    EXPECT_GE(all.size(), 80u);
    std::multiset<std::string> played;
    for (const SStart& start : kStarts)
    {
        DemoWalk own;
        std::set<std::string> seen = start.out;
        seen.insert(start.file);
        Planner planner(own, SOptions{true, false});
        planner.Walk(start.file, seen);
        played.insert(planner.played.begin(), planner.played.end());
    }
    for (const std::string& puzzle : all)
        EXPECT_EQ(played.count(puzzle), 1u) << puzzle;
    EXPECT_EQ(played.size(), all.size());
}

TEST(DemoRulesFromTheHall, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[0]);
}

TEST(DemoRulesInThePathWing, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[1]);
}

TEST(DemoRulesBehindTheGallery, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[2]);
}

TEST(DemoRulesInTheTower, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[3]);
}

TEST(DemoRulesBehindThePantry, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[4]);
}
} // namespace
