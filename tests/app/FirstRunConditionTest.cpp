// The first-run condition in the real game, headless, in fixed frames of
// 1/64 s: the smallest project, with a start-up scene whose timer fires an
// if-else on CFirstRunCondition, run twice in one game folder that starts
// without any profile file. The first run takes the true branch and leaves
// its profiles saved at exit; the second takes the false one.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

constexpr int kWelcomeFrameLimit = 32;

const char* const kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="StartScene" CLASSNAME="CHierarchyRoot" GUID="4700:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="4700:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Clock" CLASSNAME="CTimer" GUID="4700:1:0:0:0:0:0:0:0:10:0">
        <SCHEMA>
          <PROPERTY NAME="Active">1</PROPERTY>
          <PROPERTY NAME="Timer">0.25</PROPERTY>
          <PROPERTY NAME="TimeLeft">0.25</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="OnTimer" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:11:0">
          <OBJECT NAME="Welcome" CLASSNAME="CIfElseAction" GUID="4700:1:0:0:0:0:0:0:0:12:0">
            <OBJECT NAME="Conditions" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:13:0">
              <OBJECT NAME="First" CLASSNAME="CFirstRunCondition" GUID="4700:1:0:0:0:0:0:0:0:14:0"/>
            </OBJECT>
            <OBJECT NAME="On True Actions" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:15:0">
              <OBJECT NAME="Log new" CLASSNAME="CLogDebugInfoAction" GUID="4700:1:0:0:0:0:0:0:0:16:0">
                <SCHEMA><PROPERTY NAME="Log text">welcome branch: first run</PROPERTY></SCHEMA>
              </OBJECT>
            </OBJECT>
            <OBJECT NAME="On False Actions" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:17:0">
              <OBJECT NAME="Log again" CLASSNAME="CLogDebugInfoAction" GUID="4700:1:0:0:0:0:0:0:0:18:0">
                <SCHEMA><PROPERTY NAME="Log text">welcome branch: returning</PROPERTY></SCHEMA>
              </OBJECT>
            </OBJECT>
          </OBJECT>
        </OBJECT>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// One run to its frame limit; the log.
std::string RunGame(const GameFolder& folder)
{
    GameProcess game(folder, {"-resolution", "800", "600", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kWelcomeFrameLimit)});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}

using Tarvo::Test::CountInLog;

TEST(FirstRunCondition, TheFirstRunOfAFreshProfileFolderTakesTheTrueBranchAndTheNextRunTheFalseOne)
{
    GameFolder folder(GameFolder::Setup::Empty);
    folder.CopyGame(fs::path(TARVO_TEST_FIXTURES) / "startup");
    std::ofstream(folder.Path() / "Game" / "start.kelmmap", std::ios::binary | std::ios::trunc) << kScene;
    ASSERT_FALSE(fs::exists(folder.Path() / "profile" / "GlobalProfile.prf")) << "a fresh profile folder";

    const std::string first = RunGame(folder);
    EXPECT_EQ(CountInLog(first, "welcome branch: first run"), 1u) << first;
    EXPECT_EQ(CountInLog(first, "welcome branch: returning"), 0u) << first;
    ASSERT_TRUE(fs::exists(folder.Path() / "profile" / "GlobalProfile.prf"))
        << "the profiles are saved at exit";

    const std::string second = RunGame(folder);
    EXPECT_EQ(CountInLog(second, "welcome branch: first run"), 0u) << second;
    EXPECT_EQ(CountInLog(second, "welcome branch: returning"), 1u) << second;
}
} // namespace
