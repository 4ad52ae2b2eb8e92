// An interrupt (SIGINT) or a termination request (SIGTERM) ends the game
// through its normal shutdown, headless and in a window, also when the game
// was started with both signals ignored (as a program started in the
// background of a script inherits them).
#include "GameProcess.h"

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

struct SQuitSignalCase
{
    const char* name;
    bool windowed;
    int signal;
    bool inheritedIgnored;
};

const SQuitSignalCase kCases[] = {
    {"HeadlessInterruptInheritedIgnored", false, SIGINT, true},
    {"HeadlessTermination", false, SIGTERM, false},
    {"WindowedInterruptInheritedIgnored", true, SIGINT, true},
    {"WindowedTerminationInheritedIgnored", true, SIGTERM, true},
};

class QuitSignal : public testing::TestWithParam<SQuitSignalCase>
{
};
} // namespace

TEST_P(QuitSignal, EndsTheGameThroughItsNormalShutdown)
{
    const SQuitSignalCase& row = GetParam();
    std::optional<Tarvo::Test::VirtualDisplay> server;
    std::vector<std::string> arguments = {"-resolution", "800", "600", "-location", "hall"};
    std::vector<std::string> environment;
    if (row.windowed)
    {
#if defined(TARVO_HAVE_X11)
        server.emplace("1024x768x24");
        ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        environment = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server->Name(), "LIBGL_ALWAYS_SOFTWARE=1"};
#else
        GTEST_SKIP() << "built without X11";
#endif
    }
    else
    {
        arguments.insert(arguments.end(), {"-renderer", "Null"});
    }
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    GameProcess game(folder, arguments, environment, row.inheritedIgnored);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Start-up scene: Standard.Hall (hall.kelmmap)", "Application got focus."}))
        << game.LogText() << game.Output();

    ASSERT_EQ(kill(game.Pid(), row.signal), 0);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Tarvo::Test::DescribeStatus(*status) << "\n"
                                                                 << game.Output();
    const std::string log = game.LogText();
    const std::string requested =
        std::string("Close requested by ") + (row.signal == SIGINT ? "SIGINT" : "SIGTERM") + ": the game shuts down";
    const size_t close = log.find(requested);
    EXPECT_NE(close, std::string::npos) << log;
    // The normal shutdown runs after the request, the save at exit included.
    const size_t saved = log.find("SAVE GAME", close == std::string::npos ? 0 : close);
    const size_t destroyed = log.find("Tarvo core destroying finished", close == std::string::npos ? 0 : close);
    EXPECT_NE(saved, std::string::npos) << log;
    EXPECT_NE(destroyed, std::string::npos) << log;
    // The save was written: this run started in a place, so it saves apart.
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.DataHome()))
        written = written || (entry.path().filename() == "Save_01_fresh.kls" && entry.file_size() > 0);
    EXPECT_TRUE(written) << "no save written at exit";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SQuitSignalCase>& info) { return info.param.name; });
