// The switch actions in the real game (headless, 1/64 s frames) on the chain
// of the switching fixture, whose start-up map the test rewrites: its timer's
// "OnTimer" group retargets the door (CSetSwitchTargetAction) and then uses
// it (CSwitchAction). The chain goes start, room1, room2 (which ends the
// game); a door retargeted to room2 skips room1, one whose new target does
// not resolve keeps its way.
#include "support/Files.h"
#include "support/PlayerData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

constexpr int kSwitchActionFrameLimit = 1200;

// The start-up map: the door leads to room1; the timer's group retargets it
// to newTarget and switches.
std::string StartMap(const std::string& newTarget)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="ChainStart" CLASSNAME="CHierarchyRoot" GUID="4401:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="4401:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Curtain" CLASSNAME="CWidget" GUID="4401:1:0:0:0:0:0:0:0:3:0">
        <OBJECT NAME="FadeOut" CLASSNAME="CFaderScenario" GUID="4401:1:0:0:0:0:0:0:0:4:0">
          <SCHEMA><PROPERTY NAME="Direction">1</PROPERTY><PROPERTY NAME="Type">0</PROPERTY></SCHEMA>
        </OBJECT>
        <OBJECT NAME="FadeIn" CLASSNAME="CFaderScenario" GUID="4401:1:0:0:0:0:0:0:0:5:0">
          <SCHEMA><PROPERTY NAME="Direction">0</PROPERTY><PROPERTY NAME="Type">0</PROPERTY></SCHEMA>
        </OBJECT>
      </OBJECT>
      <OBJECT NAME="Door" CLASSNAME="CLocationSwitcher" GUID="4401:1:0:0:0:0:0:0:0:10:0">
        <SCHEMA><PROPERTY NAME="Target">4401:0:0:0:0:0:0:0:0:12:0</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="Clock" CLASSNAME="CTimer" GUID="4401:1:0:0:0:0:0:0:0:11:0">
        <SCHEMA>
          <PROPERTY NAME="Active">1</PROPERTY>
          <PROPERTY NAME="Timer">0.25</PROPERTY>
          <PROPERTY NAME="TimeLeft">0.25</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="OnTimer" CLASSNAME="CHierarchyObject" GUID="4401:1:0:0:0:0:0:0:0:12:0">
          <OBJECT NAME="Retarget" CLASSNAME="CSetSwitchTargetAction" GUID="4401:1:0:0:0:0:0:0:0:13:0">
            <SCHEMA>
              <PROPERTY NAME="Switcher">4401:1:0:0:0:0:0:0:0:10:0</PROPERTY>
              <PROPERTY NAME="New Target">)" +
           newTarget + R"(</PROPERTY>
            </SCHEMA>
          </OBJECT>
          <OBJECT NAME="Go" CLASSNAME="CSwitchAction" GUID="4401:1:0:0:0:0:0:0:0:14:0">
            <SCHEMA>
              <PROPERTY NAME="Target">4401:1:0:0:0:0:0:0:0:10:0</PROPERTY>
              <PROPERTY NAME="Allow Switch On Save">1</PROPERTY>
            </SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

// Runs the chain to its end with that start-up map; its log.
std::string RunChain(const std::string& newTarget)
{
    GameFolder folder(GameFolder::Setup::Empty);
    folder.CopyGame(fs::path(TARVO_TEST_FIXTURES) / "switching");
    const fs::path settings = folder.Path() / "tarvo_game.kelm";
    std::string text = Tarvo::Test::ReadFile(settings);
    const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
    if (const size_t at = text.find(inGameDir); at != std::string::npos)
        text.erase(at, inGameDir.size());
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    Tarvo::Test::WriteWindowedGlobalProfile(folder.DataHome(), "Tarvo Chain");
    std::ofstream(folder.Path() / "Game" / "chain_start.kelmmap", std::ios::binary | std::ios::trunc)
        << StartMap(newTarget);
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                       "\t\t<OPTION NAME=\"FrameLimit\">" + std::to_string(kSwitchActionFrameLimit) + "</OPTION>\n\t</OPTION>\n");
    GameProcess game(folder, {"-resolution", "800", "600", "-renderer", "Null"});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    const std::string log = game.LogText();
    EXPECT_EQ(log.find("Frame limit reached"), std::string::npos) << "the chain did not end the game\n" << log;
    EXPECT_NE(log.find("Project closed after"), std::string::npos) << log;
    return log;
}

using Tarvo::Test::CountInLog;

} // namespace

// One switch: straight from the start-up map to room2, which ends the game.
TEST(SwitchActionRun, TheDoorRetargetedToRoom2SwitchesThereDirectly)
{
    const std::string log = RunChain("4401:0:0:0:0:0:0:0:0:13:0");
    EXPECT_EQ(CountInLog(log, "Starting switch map"), 1u) << log;
    EXPECT_EQ(CountInLog(log, "Switch done!"), 1u) << log;
}

// Two switches: to room1 as the door was set, then room1's own to room2.
TEST(SwitchActionRun, ANewTargetThatDoesNotResolveLeavesTheDoorItsWay)
{
    const std::string log = RunChain("4401:0:0:0:0:0:0:0:0:99:0");
    EXPECT_EQ(CountInLog(log, "Starting switch map"), 2u) << log;
    EXPECT_EQ(CountInLog(log, "Switch done!"), 2u) << log;
}
