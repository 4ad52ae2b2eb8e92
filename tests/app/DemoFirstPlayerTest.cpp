// The demo's first start in the real game (headless, null renderer, fixed
// frame step 1/64 s, keys typed at chosen frames): with no player yet the
// intro's profile check asks for a name once the opening pictures are over;
// Escape does not close the question, a blank is refused, "Ann" and Enter
// make the player, whose profile file the game writes; the next start in the
// same folder asks nothing.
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
namespace fs = std::filesystem;

std::string RunIntro(GameFolder& folder, const std::string& keys)
{
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                          "-frame_limit", "420"};
    if (!keys.empty())
        arguments.insert(arguments.end(), {"-key_frames", keys});
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}

TEST(DemoFirstPlayer, TheFirstStartAsksForANameThatCannotBeSkipped)
{
    GameFolder folder;
    const fs::path profiles = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
    // The opening pictures end before frame 300.
    const std::string log = RunIntro(folder, "300@Escape;305@Shift+A;306@Space;307@N;308@N;309@Return");
    size_t at = 0;
    for (const char* step : {"ShowDialog: New Player", "the key Escape after frame 300",
                             "the key Return after frame 309", "Creating new profile Ann", "HideDialog: New Player"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
    EXPECT_EQ(log.find("HideDialog: New Player"), log.rfind("HideDialog: New Player")) << "closed once, by the name";
    EXPECT_EQ(log.find("Failed to find dialog"), std::string::npos) << log;
    const std::string profile = Tarvo::Test::ReadFile(profiles / "Profile_01.prf");
    EXPECT_NE(profile.find("<Player_name>Ann</Player_name>"), std::string::npos) << profile;

    const std::string again = RunIntro(folder, "");
    EXPECT_EQ(again.find("ShowDialog: New Player"), std::string::npos) << "a returning player is asked nothing\n"
                                                                        << again;
    EXPECT_NE(Tarvo::Test::ReadFile(profiles / "Profile_01.prf").find("<Player_name>Ann</Player_name>"),
              std::string::npos);
}
} // namespace
