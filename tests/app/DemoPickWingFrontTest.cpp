// The demo's pick wing on the player's road (the play command's layout, the
// shipped settings, one start of the real executable, headless): the
// chapel, the jigsaw and the magic square each started by its plaque and
// left after one move, the game saved by the in-game menu's Quit and resumed
// by the main menu's Continue. After the Continue only the square, the
// puzzle last in front, plays: the HUD's skip (H, then the skip button)
// skips it alone, and a click on a saint's head takes nothing up.
#include "DemoRoad.h"
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// pick_wing.kelmmap: the chapel's first saint's head.
const std::string kFirstHead = "90,110";

// What the dump of the scene holds of each of the chapel's heads: its own
// fields, from its name to the end of its schema.
std::vector<std::string> Heads(const fs::path& dump)
{
    const std::string scene = Tarvo::Test::ReadFile(dump);
    std::vector<std::string> heads;
    for (int n = 1; n <= 4; ++n)
    {
        const size_t at = scene.find(" NAME=\"Head " + std::to_string(n) + "\"");
        heads.push_back(at == std::string::npos ? "" : scene.substr(at, scene.find("</SCHEMA>", at) - at));
    }
    return heads;
}

TEST(DemoPickWingFront, AfterTheContinueOnlyThePuzzleLastInFrontTakesTheSkipAndTheClicks)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    const fs::path stem = folder.Path() / "scene";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" + stem.string() +
                       "</OPTION>\n\t</OPTION>\n");
    SRun run;
    const std::string word = Arrive(run, "Pick Wing");
    for (const char* input : {"click 260,375",          // the chapel's plaque
                              "click 382,377",          // the carved head into the fourth saint's niche
                              "click 500,400",          // the jigsaw's plaque
                              "drag 185,650>420,480",   // a piece into the frame
                              "click 735,397",          // the square's plaque
                              "drag 645,105>825,285"})  // a tile onto another
        run.Input(input, "the pick wing");
    ASSERT_EQ(run.faults, std::vector<std::string>{});
    SRun::Add(run.clicks, std::to_string(run.frame) + "@" + kMenuButton);
    SRun::Add(run.clicks, std::to_string(run.frame + 30) + "@" + kQuit);
    SRun::Add(run.clicks, std::to_string(run.frame + 60) + "@" + kYes);
    SRun::Add(run.clicks, std::to_string(run.frame + 150) + "@" + kContinueButton);
    const uint64_t back = run.frame + 300;
    SRun::Add(run.keys, std::to_string(back) + "@h");
    const std::string skip = std::to_string(Tarvo::Test::Walk::kSkipX) + "," + std::to_string(Tarvo::Test::Walk::kSkipY);
    SRun::Add(run.clicks, std::to_string(back + 10) + "@" + skip);
    // The square's skip has played out; the head pressed between two looks.
    const uint64_t look = back + 130;
    SRun::Add(run.clicks, std::to_string(look + 4) + "@" + kFirstHead);
    std::vector<std::string> arguments = RoadArguments(run, word, look + 40);
    arguments.insert(arguments.end(), {"-screenshot_frames", std::to_string(look) + ";" + std::to_string(look + 30)});

    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForExit().has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    const std::string log = game.LogText();
    for (const char* puzzle : {"CChapelMinigame", "CJigsawMinigame", "CMagicSquareMinigame"})
        ASSERT_NE(log.find(std::string("Starting '") + puzzle + "' minigame"), std::string::npos) << puzzle << "\n"
                                                                                                 << log;
    ASSERT_NE(log.find("Save_01_pick_wing.kelmmap"), std::string::npos) << "the wing comes from the save\n" << log;
    EXPECT_EQ(CountInLog(log, "Skipping MG Magic Square"), 1u) << log;
    EXPECT_EQ(CountInLog(log, "Skipping MG Jigsaw"), 0u);
    EXPECT_EQ(CountInLog(log, "Skipping MG Chapel"), 0u);
    const std::vector<std::string> before = Heads(stem.string() + "000.xml");
    ASSERT_EQ(before.size(), 4u);
    for (const std::string& head : before)
        ASSERT_FALSE(head.empty()) << "every head is in the dump";
    EXPECT_EQ(Heads(stem.string() + "001.xml"), before) << "the chapel, put aside, takes up no head";
}
} // namespace
