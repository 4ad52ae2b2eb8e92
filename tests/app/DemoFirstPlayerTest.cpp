// The demo's first start in the real game (headless, null renderer, fixed
// frame step 1/64 s, keys typed at chosen frames): with no player yet the
// intro's profile check asks for a name once the opening pictures are over;
// Escape does not close the question, a blank is refused, "Ann" and Enter
// make the player, whose profile file the game writes; the next start in the
// same folder asks nothing. Without a sound device the no-sound information
// comes first. Under an X server the options switch to full screen and back.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"
#include "support/VirtualDisplay.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

std::string RunIntro(GameFolder& folder, const std::string& keys, const std::vector<std::string>& environment = {})
{
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                          "-frame_limit", "420"};
    if (!keys.empty())
        arguments.insert(arguments.end(), {"-key_frames", keys});
    GameProcess game(folder, arguments, environment);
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
// With an audio driver that opens no device the no-sound information comes
// first; the name is asked for once it is closed.
TEST(DemoFirstPlayer, WithoutASoundDeviceTheNoSoundInformationComesFirst)
{
    GameFolder folder;
    const std::string log = RunIntro(folder, "300@Return;330@Return", {"SDL_AUDIODRIVER=nosuchdriver"});
    size_t at = 0;
    for (const char* step : {"the game runs without sound", "ShowDialog: No Sound", "HideDialog: No Sound",
                             "ShowDialog: New Player", "Creating new profile Player", "HideDialog: New Player"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
}
} // namespace

#if defined(TARVO_HAVE_X11)
namespace
{
// The options dialog's full-screen switch on an X server of the test's own
// (1280x1024): from the window to full screen and back, each change logged
// by the dialog and made by the renderer; OK keeps windowed mode, which the
// global profile holds after the game ends.
TEST(DemoFirstPlayer, TheOptionsSwitchTheWindowToFullScreenAndBack)
{
    Tarvo::Test::VirtualDisplay server("1280x1024x24");
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    // Escape opens the menu, Options the options dialog (dialogs.kelmmap:
    // at 332:164; the switch at 20:240, 186 x 40, OK at 40:350, 120 x 44),
    // the switch, by its centre (445, 424), goes to full screen; there the
    // picture is scaled by 1.25 below a bar of 32 pixels, so the switch is at
    // (556, 562); back in the window OK is at (432, 536).
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-location", "gate", "-fixed_step", "1/64", "-frame_limit", "300",
                      "-key_frames", "60@Escape", "-click_frames", "80@512,368;100@445,424;180@556,562;240@432,536"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    size_t at = 0;
    for (const char* step : {"ShowDialog: Options", "Fullscreen mode enabled: 1", "Changed to fullscreen mode",
                             "Fullscreen mode enabled: 0", "Changed to window mode", "HideDialog: Options"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
    const fs::path global = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile" / "GlobalProfile.prf";
    EXPECT_NE(Tarvo::Test::ReadFile(global).find("<Fullscreen>0</Fullscreen>"), std::string::npos);
}
} // namespace
#endif
