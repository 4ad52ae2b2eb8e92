// The automatic play-through started from the command line of the real game
// (headless, fixed frame step, frame limit) on the smallest project that
// starts: which options start a run, the run's own profile named after the
// seed, and a run that waits outside the game without counting steps while
// the game still ends at its frame limit.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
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

using Tarvo::Test::PrepareStartupGame;
} // namespace

TEST(FastForwardRun, OnlyANonZeroStepValueStartsARunInTheProfileOfItsSeed)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* started; // the run's start line, or nullptr: no run
    } cases[] = {
        {{"-ffstep", "0"}, nullptr},
        {{"-ffstep", "x"}, nullptr},
        {{"-ffseed", "7"}, nullptr},
        {{"-ffseed", "7", "-ffauto"}, "Automatic fast forward in the profile seed7, step limit -1"},
        {{"-ffseed", "-12", "-ffstep", "3"}, "Automatic fast forward in the profile seed-12, step limit 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        GameFolder folder(GameFolder::Setup::Empty);
        PrepareStartupGame(folder);
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                           "\t\t<OPTION NAME=\"FrameLimit\">20</OPTION>\n\t</OPTION>\n");
        std::vector<std::string> arguments = {"-resolution", "800", "600"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();

        const std::string log = game.LogText();
        EXPECT_NE(log.find("Frame limit reached: 20 frames"), std::string::npos) << log;
        if (c.started == nullptr)
        {
            EXPECT_EQ(log.find("Automatic fast forward"), std::string::npos) << log;
            EXPECT_EQ(log.find("Creating new profile seed"), std::string::npos) << log;
            continue;
        }
        const size_t entered = log.find("Start-up scene: start (start.kelmmap)");
        const size_t started = log.find(c.started);
        ASSERT_NE(entered, std::string::npos) << log;
        ASSERT_NE(started, std::string::npos) << log;
        EXPECT_LT(entered, started) << "the run starts once the start-up scene is in";
        const std::string profile = c.arguments[1] == "7" ? "seed7" : "seed-12";
        EXPECT_NE(log.find("Creating new profile " + profile), std::string::npos) << log;
        EXPECT_EQ(log.find("could not be made"), std::string::npos) << log;
        // The start-up map is outside the game: the run waits uncounted.
        EXPECT_EQ(log.find("FastForward Step #"), std::string::npos) << log;
    }
}
