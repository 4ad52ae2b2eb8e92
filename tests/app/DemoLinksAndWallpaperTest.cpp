// The demo's web sign and the end scene's wallpaper button, in the real game (headless, null
// renderer, fixed frame step 1/64 s, clicks after chosen frames). The
// player's folders (HOME, XDG_CONFIG_HOME) lie in the test's folder, and the
// desktop's opener ("xdg-open", found on PATH) is a recording script of the
// test's own, so no browser starts. The sign opens only while game.json's
// "demo_links" is true.
#include "support/Files.h"
#include "support/RecordingOpener.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
using Tarvo::Test::ScopedEnv;
namespace fs = std::filesystem;

// The width and height in a JPEG's start-of-frame segment; 0 x 0 when none.
std::pair<int, int> JpegSize(const std::string& jpeg)
{
    for (size_t at = 2; at + 9 <= jpeg.size();)
    {
        const auto marker = uint8_t(jpeg[at + 1]);
        const size_t length = (size_t(uint8_t(jpeg[at + 2])) << 8) | uint8_t(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2)
            return {(uint8_t(jpeg[at + 7]) << 8) | uint8_t(jpeg[at + 8]),
                    (uint8_t(jpeg[at + 5]) << 8) | uint8_t(jpeg[at + 6])};
        at += 2 + length;
    }
    return {0, 0};
}

// Runs the demo from the location with clicks ("frame@x,y;...") to the frame
// limit; the log.
std::string RunDemo(const GameFolder& folder, const std::string& location, const std::string& clicks)
{
    fs::create_directories(folder.Path() / "home");
    fs::create_directories(folder.Path() / "config");
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                      "-frame_limit", "200", "-location", location, "-click_frames", clicks},
                     {"HOME=" + (folder.Path() / "home").string(),
                      "XDG_CONFIG_HOME=" + (folder.Path() / "config").string()});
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

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// The end scene's button (240 x 48 at 392:200) saves a 1920 x 1080
// wallpaper of the tower with the open chest at each click, the second
// beside the first.
TEST(DemoWallpaper, TheEndScenesButtonSavesAWallpaperAtEachClick)
{
    GameFolder folder;
    const std::string log = RunDemo(folder, "ending", "60@512,224;100@512,224");
    const fs::path documents = folder.Path() / "home" / "Documents";
    EXPECT_EQ(Names(documents),
              (std::vector<std::string>{"TV_tower_1920x1080 (2).jpg", "TV_tower_1920x1080.jpg"}))
        << log;
    for (const char* name : {"TV_tower_1920x1080.jpg", "TV_tower_1920x1080 (2).jpg"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(JpegSize(Tarvo::Test::ReadFile(documents / name)), std::make_pair(1920, 1080));
    }
    EXPECT_NE(log.find("the new file is TV_tower_1920x1080 (2).jpg"), std::string::npos) << log;
}

// The shown state of a label in the scene the game ended in (written at
// exit): "shown", "hidden" or "missing".
std::string LabelState(const std::string& dump, const std::string& name)
{
    const size_t named = dump.find(" NAME=\"" + name + "\"");
    if (named == std::string::npos)
        return "missing";
    const size_t end = dump.find("</OBJECT>", named);
    const bool hidden =
        dump.substr(named, end - named).find("<PROPERTY NAME=\"Visible\">0</PROPERTY>") != std::string::npos;
    return hidden ? "hidden" : "shown";
}

// Under the wallpaper button the end scene says whether the wallpaper was
// saved: the saved note when the file is in the player's documents folder,
// the failed note when that folder cannot be written (a file of the
// player's stands where it would be), never both.
TEST(DemoWallpaper, TheEndSceneSaysWhetherTheWallpaperWasSaved)
{
    for (const bool writable : {true, false})
    {
        SCOPED_TRACE(writable ? "a documents folder" : "a file in its place");
        GameFolder folder;
        const fs::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        const fs::path documents = folder.Path() / "home" / "Documents";
        if (!writable)
        {
            fs::create_directories(documents.parent_path());
            Tarvo::Test::WriteFile(documents, "the player's own file");
        }
        const std::string log = RunDemo(folder, "ending", "60@512,224");
        const std::string scene = Tarvo::Test::ReadFile(dump);
        EXPECT_EQ(LabelState(scene, "Wallpaper Saved"), writable ? "shown" : "hidden") << log;
        EXPECT_EQ(LabelState(scene, "Wallpaper Failed"), writable ? "hidden" : "shown") << log;
        if (writable)
        {
            EXPECT_TRUE(fs::is_regular_file(documents / "TV_tower_1920x1080.jpg")) << log;
        }
        else
        {
            EXPECT_EQ(Tarvo::Test::ReadFile(documents), "the player's own file");
        }
    }
}

// The gate's sign hands the address of game.json to the opener, as its one argument.
TEST(DemoLinks, TheGatesSignOpensTheGamesPage)
{
    GameFolder folder;
    const Tarvo::Test::RecordingOpener opener(Tarvo::Test::RecordingOpener::Install::OnPathOnly);
    const char* path = std::getenv("PATH");
    const ScopedEnv onPath("PATH", opener.BinFolder().string() + ":" + (path ? path : "/usr/bin:/bin"));

    const std::string log = RunDemo(folder, "gate", "60@220,340");
    // The opener is not waited for by the game: its record may come after.
    const auto starts = opener.WaitForStarts(1);
    ASSERT_EQ(starts.size(), 1u) << log;
    EXPECT_EQ(starts[0], (std::vector<std::string>{"1", "https://example.org/"}));
    EXPECT_EQ(log.find("Refusing to open"), std::string::npos) << log;
}

// With game.json's "demo_links" off the sign does nothing.
TEST(DemoLinks, WithTheLinksSwitchedOffTheSignOpensNothing)
{
    GameFolder folder;
    const fs::path json = folder.Path() / "game.json";
    std::string text = Tarvo::Test::ReadFile(json);
    const size_t at = text.find("\"demo_links\": \"true\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string("\"demo_links\": \"true\"").size(), "\"demo_links\": \"false\"");
    Tarvo::Test::WriteFile(json, text);
    const Tarvo::Test::RecordingOpener opener(Tarvo::Test::RecordingOpener::Install::OnPathOnly);
    const char* path = std::getenv("PATH");
    const ScopedEnv onPath("PATH", opener.BinFolder().string() + ":" + (path ? path : "/usr/bin:/bin"));

    const std::string log = RunDemo(folder, "gate", "60@220,340");
    EXPECT_NE(log.find("a left click at 220,340 after frame 60"), std::string::npos) << log;
    EXPECT_TRUE(opener.Starts().empty()) << log;
}
