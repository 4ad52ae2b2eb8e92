// The demo's Players box played by clicks in the real game (headless, null
// renderer, fixed frame step 1/64 s), as a returning player who has a saved
// game meets it: a second player is made with New, then deleted again with
// Delete and the question's Yes, which leaves the first player and their
// save as they were, byte for byte; then two more players fill the box's three
// lines, and New tells that there is no room for another.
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

// The title's menu button; in the main menu Players (menu.kelmmap, 512,452)
// opens the box (dialogs.kelmmap: "Profiles" at 292:184, New at 30:320,
// Delete at 160:320, each 120 x 44); "New Player"'s OK and the questions'
// Yes stand at 50:170 of a dialog at 292:259, the informations' OK at 160:170.
// New and OK make "Player1" (who goes first and is chosen), Players, Delete and
// Yes delete them; New and OK, Players, New and OK make two more; Players and
// New with the three lines taken, and OK.
const std::string kPlayersClicks = "170@636,704;250@512,452;290@382,526;330@402,451;"
                            "370@512,452;410@512,526;450@402,451;"
                            "490@382,526;530@402,451;570@512,452;610@382,526;650@402,451;"
                            "690@512,452;730@382,526;770@512,451";
constexpr int kFrames = 820;

TEST(DemoPlayers, DeleteAsksAndKeepsTheOtherPlayersSaveAndAFullBoxSaysSo)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const fs::path profiles = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
    // The returning player's saved game (any whole package serves: it is
    // never loaded here).
    const fs::path save = profiles / "Save_01.kls";
    fs::copy_file(fs::path(TARVO_TEST_FIXTURES) / "packages" / "table_mobile.kls", save);
    const std::string saved = Tarvo::Test::ReadFile(save);
    ASSERT_FALSE(saved.empty());

    GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kFrames), "-click_frames", kPlayersClicks});
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    const std::string log = game.LogText();

    size_t at = 0;
    for (const char* step :
         {"ShowDialog: Profiles", "ShowDialog: New Player", "Creating new profile Player1", "ShowDialog: Profiles",
          "ShowDialog: Delete Player", "HideDialog: Delete Player", "Delete profile Player1 with save files",
          "Creating new profile Player1", "Creating new profile Player2", "ShowDialog: Profiles",
          "ShowDialog: List Full", "HideDialog: List Full"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
    EXPECT_EQ(log.find("Failed to find dialog"), std::string::npos) << log;
    EXPECT_EQ(log.find("Delete profile Player "), std::string::npos) << "only the chosen player goes\n" << log;

    EXPECT_EQ(Tarvo::Test::ReadFile(save), saved) << "the first player's save changed";
    // The three players, the newest first, and no fourth file.
    const char* const names[] = {"Player2", "Player1", "Player"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string file = "Profile_0" + std::to_string(i + 1) + ".prf";
        EXPECT_NE(Tarvo::Test::ReadFile(profiles / file).find(std::string("<Player_name>") + names[i] + "<"),
                  std::string::npos)
            << file;
    }
    EXPECT_FALSE(fs::exists(profiles / "Profile_04.prf"));
    EXPECT_NE(Tarvo::Test::ReadFile(profiles / "GlobalProfile.prf").find("<Profiles_count>3</Profiles_count>"),
              std::string::npos);
}
} // namespace
