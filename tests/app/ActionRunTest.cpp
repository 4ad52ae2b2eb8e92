// Scripted actions in the real game, headless, in fixed frames of 1/64 s, on
// the smallest project that starts with a start-up scene the test writes: a
// timer of 0.25 s whose "OnTimer" group logs "AC1 100% done" (a percent sign:
// the text is never a format), starts a 0.5 s delay holding an if-else that
// logs "T" or "F", and triggers a run-once entry point that logs "X".
//
// Left clicks at a corner where nothing is, after given frames, write
// "... after frame <n>." into the log at the end of those frames: they mark
// in which frame each action line was written.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

constexpr int kActionFrameLimit = 64;

// The start-up scene; conditions go into the if-else's "Conditions" group,
// customFlags into the entry point's settings.
std::string ActionScene(const std::string& conditions, const std::string& customFlags)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="StartScene" CLASSNAME="CHierarchyRoot" GUID="4300:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="4300:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Entry" CLASSNAME="CCustomAction" GUID="4300:1:0:0:0:0:0:0:0:20:0">
        <SCHEMA>
          <PROPERTY NAME="Only Once">1</PROPERTY>)" +
           customFlags + R"(
        </SCHEMA>
        <OBJECT NAME="OnTrigger" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:21:0">
          <OBJECT NAME="Log X" CLASSNAME="CLogDebugInfoAction" GUID="4300:1:0:0:0:0:0:0:0:22:0">
            <SCHEMA><PROPERTY NAME="Log text">X</PROPERTY></SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
      <OBJECT NAME="Clock" CLASSNAME="CTimer" GUID="4300:1:0:0:0:0:0:0:0:10:0">
        <SCHEMA>
          <PROPERTY NAME="Active">1</PROPERTY>
          <PROPERTY NAME="Timer">0.25</PROPERTY>
          <PROPERTY NAME="TimeLeft">0.25</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="OnTimer" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:11:0">
          <OBJECT NAME="Log" CLASSNAME="CLogDebugInfoAction" GUID="4300:1:0:0:0:0:0:0:0:12:0">
            <SCHEMA><PROPERTY NAME="Log text">AC1 100% done</PROPERTY></SCHEMA>
          </OBJECT>
          <OBJECT NAME="Wait" CLASSNAME="CDelayAction" GUID="4300:1:0:0:0:0:0:0:0:13:0">
            <SCHEMA><PROPERTY NAME="Delay">0.5</PROPERTY></SCHEMA>
            <OBJECT NAME="Actions" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:14:0">
              <OBJECT NAME="Choice" CLASSNAME="CIfElseAction" GUID="4300:1:0:0:0:0:0:0:0:15:0">
                <OBJECT NAME="Conditions" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:16:0">)" +
           conditions + R"(
                </OBJECT>
                <OBJECT NAME="On True Actions" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:17:0">
                  <OBJECT NAME="Log T" CLASSNAME="CLogDebugInfoAction" GUID="4300:1:0:0:0:0:0:0:0:18:0">
                    <SCHEMA><PROPERTY NAME="Log text">T</PROPERTY></SCHEMA>
                  </OBJECT>
                </OBJECT>
                <OBJECT NAME="On False Actions" CLASSNAME="CHierarchyObject" GUID="4300:1:0:0:0:0:0:0:0:19:0">
                  <OBJECT NAME="Log F" CLASSNAME="CLogDebugInfoAction" GUID="4300:1:0:0:0:0:0:0:0:23:0">
                    <SCHEMA><PROPERTY NAME="Log text">F</PROPERTY></SCHEMA>
                  </OBJECT>
                </OBJECT>
              </OBJECT>
            </OBJECT>
          </OBJECT>
          <OBJECT NAME="Ring" CLASSNAME="CTriggerAction" GUID="4300:1:0:0:0:0:0:0:0:24:0">
            <SCHEMA><PROPERTY NAME="Custom action">4300:1:0:0:0:0:0:0:0:20:0</PROPERTY></SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

struct SActionRun
{
    // The action lines and the frame marks, in log order, without the
    // source columns: "AC1 100% done", "after frame 15", ...
    std::vector<std::string> lines;
    std::string log;
    std::string dump; // the scene at exit, as XML
};

SActionRun RunActions(const std::string& scene)
{
    GameFolder folder(GameFolder::Setup::Empty);
    folder.CopyGame(fs::path(TARVO_TEST_FIXTURES) / "startup");
    std::ofstream(folder.Path() / "Game" / "start.kelmmap", std::ios::binary | std::ios::trunc) << scene;
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    GameProcess game(folder, {"-resolution", "800", "600", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kActionFrameLimit), "-click_frames",
                              "15@1,1;16@1,1;47@1,1;48@1,1"});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    SActionRun run;
    run.log = game.LogText();
    run.dump = Tarvo::Test::ReadFile(dump);
    EXPECT_NE(run.log.find("Frame limit reached: " + std::to_string(kActionFrameLimit) + " frames"), std::string::npos)
        << run.log;
    const std::regex action(R"(CLogDebugInfoAction::DoFireAction *\]\[[^\]]*\]:I:\d+: (.*)$)");
    const std::regex mark(R"(Developer run: a left click at 1,1 (after frame \d+)\.$)");
    size_t at = 0;
    while (at < run.log.size())
    {
        size_t end = run.log.find('\n', at);
        if (end == std::string::npos)
            end = run.log.size();
        const std::string line = run.log.substr(at, end - at);
        std::smatch found;
        if (std::regex_search(line, found, action) || std::regex_search(line, found, mark))
            run.lines.push_back(found[1]);
        at = end + 1;
    }
    return run;
}

// The object of the dump with this name, up to the next object.
std::string DumpedObject(const std::string& dump, const std::string& name)
{
    const size_t named = dump.find(" NAME=\"" + name + "\"");
    if (named == std::string::npos)
        return "";
    const size_t at = dump.rfind("<OBJECT ", named);
    const size_t next = dump.find("<OBJECT ", named);
    return dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
}
} // namespace

// The timer fires in frame 16 (16 steps of 1/64 s); its group runs in order in
// that frame: the log line, the delay starts, the trigger runs the entry point.
// The delay counts its 0.5 s over the 32 updates after it: the if-else, on
// conditions that hold (an empty group), takes its true branch in frame 48.
TEST(ActionRun, ATimerLogsStartsADelayAndTriggersTheEntryPointOnce)
{
    const SActionRun run = RunActions(ActionScene("", ""));
    const std::vector<std::string> expected = {
        "after frame 15", "AC1 100% done", "X", "after frame 16", "after frame 47", "T", "after frame 48",
    };
    EXPECT_EQ(run.lines, expected) << run.log;
    // The run-once entry point is marked as run, and the delay no longer counts.
    const std::string entry = DumpedObject(run.dump, "Entry");
    EXPECT_NE(entry.find("<PROPERTY NAME=\"Was executed\">1</PROPERTY>"), std::string::npos) << run.dump;
    const std::string wait = DumpedObject(run.dump, "Wait");
    ASSERT_NE(wait, "") << run.dump;
    EXPECT_EQ(wait.find("<PROPERTY NAME=\"m_Counting\">1</PROPERTY>"), std::string::npos) << wait;
}

// The same scene with a plain condition (it never holds) in the if-else's
// group and the entry point already run: the delay's if-else takes its false
// branch, and the trigger finds nothing more to run.
TEST(ActionRun, AConditionThatFailsTakesTheFalseBranchAndARunEntryPointStaysSilent)
{
    const SActionRun run = RunActions(ActionScene(
        R"(<OBJECT NAME="Never" CLASSNAME="CCondition" GUID="4300:1:0:0:0:0:0:0:0:25:0"/>)",
        R"(<PROPERTY NAME="Was executed">1</PROPERTY>)"));
    const std::vector<std::string> expected = {
        "after frame 15", "AC1 100% done", "after frame 16", "after frame 47", "F", "after frame 48",
    };
    EXPECT_EQ(run.lines, expected) << run.log;
    EXPECT_NE(DumpedObject(run.dump, "Entry").find("<PROPERTY NAME=\"Was executed\">1</PROPERTY>"),
              std::string::npos)
        << run.dump;
}
