// The demo's first-run welcome over the gate, in the real game (headless,
// null renderer, fixed frame step 1/64 s, "-location gate"), told by the
// scene the game ends in (written at exit): the first time the game runs in a
// player folder the welcome shows until it is clicked; the next run in the
// same folder shows nothing.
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

// A demo folder whose player has never run the game: the global profile
// says "first run", and windowed (a first start would go full screen, and
// the game's menu comes up when the window loses the focus on the way).
void ForgetThePlayer(const GameFolder& folder)
{
    Tarvo::Test::WriteFirstRunGlobalProfile(folder.DataHome(), "Tarvo Demo");
}

// Runs the gate to the frame limit; the welcome's object in the scene the game ended in.
std::string RunAndDumpWelcome(GameFolder& folder, const std::string& clicks = "")
{
    const fs::path dump = folder.Path() / "dump.xml";
    fs::remove(dump);
    std::vector<std::string> arguments = {"-resolution", "1024",        "768",  "-renderer",
                                          "Null",        "-fixed_step", "1/64", "-frame_limit",
                                          "100",         "-location",   "gate"};
    if (!clicks.empty())
        arguments.insert(arguments.end(), {"-click_frames", clicks});
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << DescribeStatus(*status) << game.Output();
    }
    const std::string text = Tarvo::Test::ReadFile(dump);
    const size_t named = text.find(" NAME=\"Welcome\"");
    if (named == std::string::npos)
        return "<no welcome>\n" + game.LogText();
    const size_t at = text.rfind("<OBJECT ", named);
    const size_t next = text.find("<OBJECT ", named);
    return text.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

bool Hidden(const std::string& welcome)
{
    return welcome.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>") != std::string::npos;
}
} // namespace

TEST(DemoWelcome, TheFirstRunShowsTheWelcomeUntilItIsClickedAndTheNextRunNot)
{
    GameFolder folder;
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" +
                       (folder.Path() / "dump.xml").string() + "</OPTION>\n\t</OPTION>\n");
    ForgetThePlayer(folder);
    const std::string first = RunAndDumpWelcome(folder);
    EXPECT_NE(first.find("CLabel"), std::string::npos) << first;
    EXPECT_FALSE(Hidden(first)) << "the first run shows the welcome\n" << first;

    const std::string again = RunAndDumpWelcome(folder);
    EXPECT_NE(again.find("CLabel"), std::string::npos) << again;
    EXPECT_TRUE(Hidden(again)) << "the first run is over\n" << again;

    ForgetThePlayer(folder);
    const std::string clicked = RunAndDumpWelcome(folder, "60@500,210");
    EXPECT_TRUE(Hidden(clicked)) << "a click on the welcome hides it\n" << clicked;
}
