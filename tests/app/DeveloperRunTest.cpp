// Developer runs of the real game on a copy of the demo: with a fixed frame
// step and a frame limit from the settings file the game advances every frame
// by exactly the step and ends by itself after the limit, through its normal
// shutdown; a wrong value on the command line is reported and ignored.
#include "support/Files.h"

#include <gtest/gtest.h>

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

const std::vector<std::string> kHeadless = {"-resolution", "800",       "600", "-location",
                                            "hall",        "-renderer", "Null"};

std::string DebugSettings(const std::string& inner)
{
    return "\t<OPTION NAME=\"Debug\">\n" + inner + "\t</OPTION>\n";
}

std::string Option(const std::string& name, const std::string& value)
{
    return "\t\t<OPTION NAME=\"" + name + "\">" + value + "</OPTION>\n";
}

// "Project closed after N updates and M renders; longest time step X s".
struct SClosed
{
    int updates = -1;
    int renders = -1;
    std::string longest;
};
bool ParseClosed(const std::string& log, SClosed& closed)
{
    static const std::regex line(
        "Project closed after ([0-9]+) updates and ([0-9]+) renders; longest time step "
        "([0-9.]+) s");
    std::smatch match;
    if (!std::regex_search(log, match, line))
        return false;
    closed.updates = std::stoi(match[1].str());
    closed.renders = std::stoi(match[2].str());
    closed.longest = match[3].str();
    return true;
}
} // namespace

TEST(DeveloperRun, AFixedStepRunEndsAfterItsFrameLimitThroughTheNormalShutdown)
{
    GameFolder folder;
    folder.AddSettings(DebugSettings(Option("FixedFrameStep", "1/64") + Option("FrameLimit", "90")));
    GameProcess game(folder, kHeadless);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();

    const std::string log = game.LogText();
    EXPECT_NE(log.find("Developer run: fixed frame step 0.015625 s (0: measured), frame limit 90 (0: none)"),
              std::string::npos)
        << log;
    SClosed closed;
    ASSERT_TRUE(ParseClosed(log, closed)) << log;
    EXPECT_EQ(closed.updates, 90);
    EXPECT_EQ(closed.renders, 90);
    EXPECT_EQ(closed.longest, "0.016");
    // 90 steps of exactly 1/64 s.
    EXPECT_NE(log.find("Frame limit reached: 90 frames, 1.40625 s of game time; the game ends."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Tarvo core destroying finished"), std::string::npos) << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
}

// A wrong step on the command line is reported on stderr and in the log and
// ignored (frames are measured); the settings file's frame limit still holds.
TEST(DeveloperRun, AWrongValueIsReportedAndIgnored)
{
    GameFolder folder;
    folder.AddSettings(DebugSettings(Option("FrameLimit", "20")));
    std::vector<std::string> arguments = kHeadless;
    arguments.insert(arguments.end(), {"-fixed_step", "0.5"});
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
    const std::string problem =
        "Option -fixed_step: \"0.5\" is not a frame step in seconds above 0 and at most 0.1 "
        "(such as 0.015625 or 1/64); it is ignored.";
    EXPECT_NE(game.Output().find(problem), std::string::npos) << game.Output();
    const std::string log = game.LogText();
    EXPECT_NE(log.find(problem), std::string::npos) << log;
    SClosed closed;
    ASSERT_TRUE(ParseClosed(log, closed)) << log;
    EXPECT_EQ(closed.updates, 20);
    EXPECT_NE(log.find("Frame limit reached: 20 frames, "), std::string::npos) << log;
    EXPECT_EQ(log.find("Frame limit reached: 20 frames, 0.3125 s"), std::string::npos)
        << "the steps were measured";
}

// Keys at frames reach the game as a player's typing would, with their
// modifiers held: Alt+F4 after frame 5 closes the game through its normal
// shutdown before another frame updates; Ctrl+Alt+F4 (Control held as well) does not, and
// the run goes on to its frame limit.
TEST(DeveloperRun, KeysAtFramesArriveWithTheirModifiers)
{
    const struct
    {
        const char* keys;
        bool closes;
    } cases[] = {{"5@Alt+F4", true}, {"5@Ctrl+Alt+F4", false}, {"5@F4", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        GameFolder folder;
        folder.AddSettings(DebugSettings(Option("FixedFrameStep", "1/64") + Option("FrameLimit", "40")));
        std::vector<std::string> arguments = kHeadless;
        arguments.insert(arguments.end(), {"-key_frames", c.keys});
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
        const std::string log = game.LogText();
        EXPECT_NE(log.find(std::string("Developer run: the key ") + (c.keys + 2) + " after frame 5."),
                  std::string::npos)
            << log;
        SClosed closed;
        ASSERT_TRUE(ParseClosed(log, closed)) << log;
        EXPECT_EQ(log.find("Frame limit reached") == std::string::npos, c.closes) << log;
        if (c.closes)
            EXPECT_EQ(closed.updates, 5) << "no update after the key's frame";
        else
            EXPECT_EQ(closed.updates, 40);
    }
}
