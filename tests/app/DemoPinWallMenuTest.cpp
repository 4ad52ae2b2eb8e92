// The pin wall of the gear wing (gear_wing.kelmmap: Pin Gears) with a gear in
// the wall's own hand (a click takes it, the next click puts it down): the
// HUD's menu button opens the in-game menu all the same. While the menu is
// open the gear lies back where it was taken from; once the menu's Continue
// closes it the player has the gear in hand again, and the solution's last
// click puts it on its pin and finishes the wall, once. Played in the game as
// the play command lays it out (headless, null renderer, fixed 1/64 s
// frames), on the player's road to the wing (DemoSolutions.h), with scene
// dumps at chosen frames.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// dialogs.kelmmap: the in-game menu's Continue (332:164 + 60:110, 240 x 48).
const std::string kMenuContinue = "512,298";
// gear_wing.kelmmap: the tray's gear at the right end ("Gear 5", 500:425 on
// the wall), the one the solution takes up last.
const std::string kLastGear = "Gear 5";
const std::string kLastGearAtRest = "500:425";

// The object of the name in the scene dump, with its fields.
const SNode* Named(const SNode& node, const std::string& name)
{
    if (node.name == name)
        return &node;
    for (const auto& child : node.children)
        if (const SNode* found = Named(*child, name))
            return found;
    return nullptr;
}

std::unique_ptr<SNode> DumpTree(const fs::path& dump)
{
    return ReadTree(Tarvo::Test::ReadFile(dump));
}

TEST(DemoPinWallMenu, TheHudMenuOpensWithAGearInHandWhichIsInHandAgainAfterIt)
{
    std::vector<std::string> faults;
    const SSolution* wall = nullptr;
    const std::vector<SSolution> solutions = ReadSolutions(faults);
    for (const SSolution& solution : solutions)
        if (solution.puzzle == "Pin Gears")
            wall = &solution;
    ASSERT_NE(wall, nullptr);
    ASSERT_GE(wall->inputs.size(), 2u);
    size_t last = wall->inputs.size() - 1;
    while (last > 0 && wall->inputs[last].rfind("wait", 0) == 0)
        --last;
    ASSERT_EQ(wall->inputs[last].rfind("click ", 0), 0u) << "the last input puts the gear down";

    SRun run;
    const std::string word = Arrive(run, wall->place);
    for (size_t i = 0; i < last; ++i)
        run.Input(wall->inputs[i], "Pin Gears");
    run.frame += 60;
    // The gear in hand; the menu opened, then closed by its Continue.
    const uint64_t inHand = run.frame;
    SRun::Add(run.clicks, std::to_string(run.frame + 2) + "@" + kMenuButton);
    const uint64_t menuOpen = run.frame + 20;
    SRun::Add(run.clicks, std::to_string(run.frame + 40) + "@" + kMenuContinue);
    const uint64_t menuClosed = run.frame + 80;
    run.frame += 100;
    for (size_t i = last; i < wall->inputs.size(); ++i)
        run.Input(wall->inputs[i], "Pin Gears");
    run.frame += kAfterPuzzle;
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
    std::vector<std::string> arguments = RoadArguments(run, word, run.frame + 10);
    arguments.insert(arguments.end(), {"-screenshot_frames", std::to_string(inHand) + ";" + std::to_string(menuOpen) +
                                                                 ";" + std::to_string(menuClosed)});
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
    const size_t start = log.find("CStartMGAction::DoFireAction - Pin Gears");
    ASSERT_NE(start, std::string::npos) << log;
    const std::string played = log.substr(start);
    EXPECT_EQ(CountInLog(played, "ShowDialog: InGameMenu"), 1u) << played;
    EXPECT_EQ(CountInLog(played, "Minigame Pin Gears is solved"), 1u) << played;
    EXPECT_EQ(played.find("Skipping MG"), std::string::npos) << played;

    // Where the gear lies and whether the player has it in hand.
    const struct
    {
        const char* when;
        const char* carried;
    } looks[] = {{"the gear taken up", "1"}, {"the menu open", "0"}, {"the menu closed", "1"}};
    for (int shot = 0; shot < 3; ++shot)
    {
        SCOPED_TRACE(looks[shot].when);
        const std::unique_ptr<SNode> tree = DumpTree(SceneDump(folder, shot));
        const SNode* gear = Named(*tree, kLastGear);
        ASSERT_NE(gear, nullptr);
        EXPECT_EQ(gear->Field("carried", "0"), looks[shot].carried);
        EXPECT_EQ(gear->Field("Transformation.Position"), kLastGearAtRest);
    }
}
} // namespace
