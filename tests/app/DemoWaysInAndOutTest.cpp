// Every way into the gallery's wings and out again, walked by clicks in
// headless runs of the game (null renderer, fixed 1/64 s frames), planned
// from the demo's own files (DemoWalk.h). A new game, started from the main
// menu, goes on at the gate; the hall's door and the gallery's lead on. From
// the gallery, each door leads into a place not visited yet; there every
// stand opens its puzzle (a plaque starts it, a close-up switcher opens the
// close-up that starts it, entering the memory wing starts its first), the
// HUD's skip finishes it (and starts the puzzle that follows it), the
// close-up's Close puts it away; then the place's own doors are walked the
// same way and its back arrow is clicked. The run's log must name every
// switch of the plan, in the plan's order (the door opened the place it
// names, the back arrow returned to the place the player came from; at the
// end the gallery's own back arrow, after all the wings, leads to the hall)
// and every puzzle's start and skip after its click. A click that the HUD
// takes, or one that an open close-up covers, leaves the player where they
// were, and the walk breaks there.
//
// The game saves as it goes. A second start continues that save from the
// main menu (in the hall, where the walk left the player): there every door
// and back arrow still leads where it did, and every stand and close-up
// still opens, its puzzle finished as the save left it (a stand starts it
// no more).
//
// The back arrows of the main chain and of the wing behind the tower lead out
// toward where each room hangs off, however the player came: from the tower
// into the vault wing and back, the tower's back arrow leads to the hall (not
// into the vault wing again) and the hall's to the gate (not into the tower).
#include "DemoWalk.h"
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

std::optional<fs::path> FindFile(const GameFolder& folder, const std::string& name)
{
    for (const fs::path& top : {folder.Path(), folder.DataHome()})
    {
        std::error_code missing;
        for (fs::recursive_directory_iterator it(top, missing), end; !missing && it != end; it.increment(missing))
            if (it->path().filename() == name)
                return it->path();
    }
    return std::nullopt;
}

// menu.kelmmap: the title's menu button (636, 704), then the main menu's
// New game (392:224, 240 x 48) and the story's skip button (940, 48); the
// new game starts at the gate.
constexpr uint64_t kNewGameFrame = 300;
constexpr const char* kNewGameClicks = "170@636,704;240@512,248;300@940,48";
// The title's menu button, then the main menu's Continue (392:292, 240 x 48).
constexpr uint64_t kContinueFrame = 250;
constexpr const char* kContinueClicks = "170@636,704;250@512,316";

// The log from the line after the switch that the start click at `frame`
// led to (which names `file`) was done.
size_t AfterTheSwitch(const std::string& log, uint64_t frame, const std::string& file)
{
    const size_t clicked = log.find("after frame " + std::to_string(frame) + ".");
    EXPECT_NE(clicked, std::string::npos) << log;
    if (clicked == std::string::npos)
        return std::string::npos;
    const size_t switched = log.find("(" + file + ") from ", clicked);
    const size_t done = switched == std::string::npos ? switched : log.find("Switch done!", switched);
    EXPECT_NE(done, std::string::npos) << "the click after frame " << frame << " led to no switch to " << file
                                       << "\n" << log;
    return done == std::string::npos ? done : log.find('\n', done);
}

TEST(DemoWaysInAndOut, EveryDoorAndStandBehindTheGalleryOpensItsPlaceOrPuzzleAndTheWayBackReturnsAlsoAfterContinue)
{
    DemoWalk walk;
    // A new game goes on at the gate; from there the hall's door and the gallery's.
    std::set<std::string> seen{"gallery.kelmmap", "hall.kelmmap"};
    Planner first(walk, SOptions{});
    first.frame = kNewGameFrame + 150;
    first.Enter("gate.kelmmap", "hall.kelmmap");
    first.Enter("hall.kelmmap", "gallery.kelmmap");
    first.Walk("gallery.kelmmap", seen);
    // After every wing the gallery's own back arrow still leads to the hall.
    first.Leave("gallery.kelmmap", "hall.kelmmap");
    // The gallery's five alcoves, the playground's and the workshop's doors,
    // and the wings behind the wings.
    size_t doors = 0;
    for (const SStep& step : first.plan)
        doors += step.to.empty() ? 0 : 1;
    ASSERT_GE(doors, 2u * 12u) << "the walk found too few doors";
    // Every puzzle of every place walked is played.
    for (const std::string& puzzle : AllPuzzles(walk))
    {
        if (seen.count(puzzle.substr(0, puzzle.find(':'))) != 0 && puzzle.rfind("hall.kelmmap", 0) != 0)
        {
            EXPECT_NE(std::find(first.played.begin(), first.played.end(), puzzle), first.played.end())
                << puzzle << " is in a place of the walk but no stand of it was played";
        }
    }

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    {
        const auto [clicks, keys] = Inputs(first.plan);
        GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                 "-frame_limit", std::to_string(first.frame + 10), "-click_frames",
                                 std::string(kNewGameClicks) + ";" + clicks, "-key_frames", keys});
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
        const std::string log = run.LogText();
        const size_t atTheGate = AfterTheSwitch(log, kNewGameFrame, "gate.kelmmap");
        ASSERT_NE(atTheGate, std::string::npos);
        CheckLog(log, first.plan, atTheGate);
        EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
        if (HasFailure())
            return;
    }
    ASSERT_TRUE(FindFile(folder, "Save_01.kls").has_value()) << "the walk left no save";

    // A second start of the game continues that save from the main menu: in
    // the hall, where the walk ended.
    std::set<std::string> seenAgain{"gallery.kelmmap", "hall.kelmmap"};
    Planner again(walk, SOptions{false, true});
    again.frame = kContinueFrame + 150;
    again.Enter("hall.kelmmap", "gallery.kelmmap");
    again.Walk("gallery.kelmmap", seenAgain);
    again.Leave("gallery.kelmmap", "hall.kelmmap");
    const auto [clicks, keys] = Inputs(again.plan);
    EXPECT_TRUE(keys.empty()) << "a finished puzzle asks for no keys: " << keys;
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                             "-frame_limit", std::to_string(again.frame + 10), "-click_frames",
                             std::string(kContinueClicks) + ";" + clicks});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    // Continue switches to the content's first place, then loads the save, which goes on in the hall.
    const size_t resumed = AfterTheSwitch(log, kContinueFrame, "gate.kelmmap");
    ASSERT_NE(resumed, std::string::npos);
    const size_t loaded = log.rfind("Load saves", resumed);
    ASSERT_TRUE(loaded != std::string::npos && loaded > log.find("after frame " + std::to_string(kContinueFrame)))
        << "Continue loaded no save\n" << log;
    EXPECT_NE(log.find("Loading map: Save_01_gallery.kelmmap", loaded), std::string::npos) << log;
    EXPECT_EQ(log.find("entries this game does not use"), std::string::npos) << log;
    CheckLog(log, again.plan, resumed);
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}

struct SLeg
{
    const char* from;
    const char* to;
    bool back; // the back arrow of `from`, else its door into `to`
};

void WalkLegs(const char* cheat, const std::vector<SLeg>& legs)
{
    DemoWalk walk;
    Planner planner(walk, SOptions{});
    for (const SLeg& leg : legs)
        if (leg.back)
            planner.Leave(leg.from, leg.to);
        else
            planner.Enter(leg.from, leg.to);
    GameFolder folder;
    const auto [clicks, keys] = Inputs(planner.plan);
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", cheat, "-fixed_step",
                             "1/64", "-frame_limit", std::to_string(planner.frame + 10), "-click_frames", clicks});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(Tarvo::Test::EndsCleanly(run));
    CheckLog(run.LogText(), planner.plan);
}

TEST(DemoWaysOut, TheTowerAndTheVaultWingLeadOutTowardTheGate)
{
    // From the tower into the vault wing and out again; then the tower's back
    // arrow leads to the hall (not into the vault wing again), and the hall's
    // to the gate (not into the tower again).
    WalkLegs("tower", {{"tower.kelmmap", "vault_wing.kelmmap", false},
                       {"vault_wing.kelmmap", "tower.kelmmap", true},
                       {"tower.kelmmap", "hall.kelmmap", true},
                       {"hall.kelmmap", "gate.kelmmap", true}});
}
} // namespace

namespace
{
// Whether the object of that name in the scene the game ended in is shown
// ("missing" when there is none).
std::string ShownState(const std::string& dump, const std::string& name)
{
    const size_t named = dump.find(" NAME=\"" + name + "\"");
    if (named == std::string::npos)
        return "missing";
    const size_t schemaEnd = dump.find("</SCHEMA>", named);
    const std::string own = dump.substr(named, schemaEnd == std::string::npos ? 0 : schemaEnd - named);
    return own.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>") == std::string::npos ? "shown" : "hidden";
}
} // namespace

// The diary's Map tab lists the places the player has been in, and only
// those: from the gate, through its door into the hall and the hall's arch
// into the courtyard, each place's entry (its name and its spark) is shown
// from the moment the player comes in; the tower, never entered, is not
// listed. Told by the HUD in the scene the game ends in.
TEST(DemoWaysInAndOut, TheDiarysMapListsOnlyThePlacesVisited)
{
    DemoWalk walk;
    const auto doorTo = [&](const std::string& from, const std::string& to)
    {
        for (const SDoor& door : walk.Doors(from))
            if (walk.FileOf(door.target) == to)
                return std::to_string(door.x) + "," + std::to_string(door.y);
        ADD_FAILURE() << "no door of " << from << " leads to " << to;
        return std::string("0,0");
    };
    const std::string toHall = "40@" + doorTo("gate.kelmmap", "hall.kelmmap");
    const std::string toCourtyard = ";140@" + doorTo("hall.kelmmap", "courtyard.kelmmap");
    struct SCase
    {
        const char* walked;
        std::string clicks;
        std::set<std::string> listed;
    };
    const SCase cases[] = {{"the gate", "", {"Gate"}},
                           {"the gate, the hall", toHall, {"Gate", "Hall"}},
                           {"the gate, the hall, the courtyard", toHall + toCourtyard, {"Gate", "Hall", "Courtyard"}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.walked);
        GameFolder folder;
        const fs::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        std::vector<std::string> arguments = {"-resolution", "1024",         "768", "-renderer", "Null", "-fixed_step",
                                              "1/64",        "-frame_limit", "240", "-location", "gate"};
        if (!c.clicks.empty())
            arguments.insert(arguments.end(), {"-click_frames", c.clicks});
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitForExit().has_value()) << "the game did not end at its frame limit\n" << game.LogText();
        const std::string scene = Tarvo::Test::ReadFile(dump);
        for (const char* place : {"Gate", "Hall", "Courtyard", "Tower"})
            EXPECT_EQ(ShownState(scene, std::string(place) + " Entry"), c.listed.count(place) ? "shown" : "hidden")
                << place << "\n"
                << game.LogText();
    }
}

// The courtyard is twice the screen's width, and its view rests where the
// cat sits: a door lies on the screen at rest once the cat is at the spot
// beside it, whether the lamp is lit or not (lighting it sends the cat to the
// gate, at the far end). Each click is made where the object lies at rest
// with the cat at its last spot (the view centred on the cat, inside the
// picture), after the cat has walked there and the view has come to rest.
TEST(DemoWaysInAndOut, EveryDoorOfTheCourtyardIsOnTheScreenWithTheCatBesideIt)
{
    // The view's left edge with the cat at a spot of the given x.
    const auto left = [](int catX) { return std::clamp(catX - 512, 0, 2048 - 1024); };
    const auto at = [&](int frame, int x, int y, int catX)
    { return std::to_string(frame) + "@" + std::to_string(x - left(catX)) + "," + std::to_string(y); };
    // The spots (their centres) and the doors (their centres), as the
    // courtyard's file places them.
    const int arch = 250, well = 700, pillar = 1180, gate = 1760;
    struct SCase
    {
        const char* road;
        std::string clicks;
        int frames;
        const char* into;
    };
    const SCase cases[] = {
        {"the lamp dark: the cat to the well, to the pillar, the path wing's door",
         at(30, well, 540, arch) + ";" + at(220, pillar, 570, well) + ";" + at(420, 1435, 405, pillar), 500,
         "(path_wing.kelmmap) from"},
        {"the lamp lit (the cat goes to the gate): back to the pillar, to the well, the grid wing's door",
         at(30, 912, 394, arch) + ";" + at(560, pillar, 570, gate) + ";" + at(760, well, 540, pillar) + ";" +
             at(960, 635, 405, well),
         1040, "(grid_wing.kelmmap) from"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.road);
        GameFolder folder;
        GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                  "-frame_limit", std::to_string(c.frames), "-location", "courtyard",
                                  "-click_frames", c.clicks});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitForExit().has_value()) << "the game did not end at its frame limit\n" << game.LogText();
        const std::string log = game.LogText();
        EXPECT_NE(log.find(c.into), std::string::npos) << c.clicks << "\n" << log;
    }
}
