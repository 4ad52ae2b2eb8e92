// The real game on the smallest project that starts (tests/fixtures/startup):
// a start-up map outside the game contents, a main menu, templates, dialogs
// and two game contents. Headless (dummy drivers, null renderer), with a fixed
// frame step and a frame limit, the game loads the project, enters the
// start-up scene (a start-up map, or a location of a content with
// "-location"), runs to the limit and ends through its normal shutdown.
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


size_t Find(const std::string& log, const std::string& text)
{
    return log.find(text);
}
} // namespace

TEST(StartupProject, TheGameStartsInItsStartUpMapOrAGameLocationAndEndsAtTheFrameLimit)
{
    const struct
    {
        std::vector<std::string> location; // extra arguments
        const char* entered;               // the start-up line of the log
        bool contentLoaded;
    } cases[] = {
        {{}, "Start-up scene: start (start.kelmmap)", false},
        {{"-location", "room1"}, "Start-up scene: Standard.room1 (room1.kelmmap)", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entered);
        GameFolder folder(GameFolder::Setup::Empty);
        PrepareStartupGame(folder);
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                           "\t\t<OPTION NAME=\"FrameLimit\">30</OPTION>\n\t</OPTION>\n");
        std::vector<std::string> arguments = {"-resolution", "800", "600"};
        arguments.insert(arguments.end(), c.location.begin(), c.location.end());
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();

        const std::string log = game.LogText();
        // The project loaded: the start-up file at once, the rest on the
        // loading task, the contents' map records.
        const size_t projectLoaded = Find(log, "Project file \"startup.kelmproject\" was loaded successfully.");
        const size_t syncLoaded = Find(log, "Project: loading sync: menu.kelmmap");
        const size_t loadingDone = Find(log, "Project: Async loading done");
        const size_t entered = Find(log, c.entered);
        const size_t limit = Find(log, "Frame limit reached: 30 frames");
        const size_t closed = Find(log, "Project closed after 30 updates and 30 renders");
        const size_t destroyed = Find(log, "Tarvo core destroying finished");
        for (size_t found : {projectLoaded, syncLoaded, loadingDone, entered, limit, closed, destroyed})
            ASSERT_NE(found, std::string::npos) << log;
        EXPECT_LT(syncLoaded, entered);
        EXPECT_LT(entered, limit);
        EXPECT_LT(limit, closed);
        EXPECT_LT(closed, destroyed);
        EXPECT_NE(Find(log, "Cached maps 7"), std::string::npos) << log;
        EXPECT_NE(Find(log, "Cached maps: 2"), std::string::npos) << log;
        EXPECT_EQ(Find(log, "Game content not found!"), std::string::npos) << log;
        EXPECT_EQ(Find(log, "Failed to load hierarchy"), std::string::npos) << log;
        EXPECT_EQ(Find(log, "KelmCrash"), std::string::npos) << log;
        // A game location waits for the loading task, then loads its content's maps.
        const size_t mapLoaded = Find(log, "Loading map: room1.kelmmap");
        EXPECT_EQ(mapLoaded != std::string::npos, c.contentLoaded) << log;
        if (c.contentLoaded)
        {
            EXPECT_LT(loadingDone, mapLoaded);
            EXPECT_LT(mapLoaded, entered);
        }
    }
}
