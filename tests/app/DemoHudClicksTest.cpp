// Where a click goes in the demo as the play command lays it out (headless,
// null renderer, fixed 1/64 s frames, clicks and keys at chosen frames).
//
// A HUD button drawn over the scene takes the click that lands on it whatever
// its input state: in the study (the hidden-object scene) at difficulty 1 the
// hint button recharges after a hint, and three clicks on it then are no
// misses of the search (three clicks on the room are, and punish).
#include "GameProcess.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

fs::path ProfileFolder(const GameFolder& folder)
{
    return folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
}

void SetDifficulty(const GameFolder& folder, int level)
{
    const fs::path profile = ProfileFolder(folder) / "Profile_01.prf";
    std::string body = Tarvo::Test::ReadFile(profile);
    const std::string from = "<Difficulty>0</Difficulty>";
    const size_t at = body.find(from);
    ASSERT_NE(at, std::string::npos) << body;
    body.replace(at, from.size(), "<Difficulty>" + std::to_string(level) + "</Difficulty>");
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << body;
}

size_t Count(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// A headless run to its frame limit that ends cleanly; its log.
std::string RunHeadless(GameFolder& folder, int frames, const std::vector<std::string>& more)
{
    std::vector<std::string> arguments = {"-resolution", "1024", "768",          "-renderer",
                                          "Null",        "-fixed_step", "1/64", "-frame_limit",
                                          std::to_string(frames)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
    return log;
}

// hall.kelmmap: the study's door (380:410, 100 x 176); hud.kelmmap: the hint
// button (936:676, 72 x 72); study.kelmmap: an empty stretch of wall.
constexpr const char* kStudyDoor = "60@430,500";
constexpr const char* kHintButton = "972,712";
constexpr const char* kWall = "500,200";

TEST(DemoHudClicks, ClicksOnTheRechargingHintButtonAreNoMissesOfTheSearch)
{
    const struct
    {
        const char* what;
        bool hintFirst; // a hint after frame 150 starts the button's recharge
        const char* where; // the three clicks
        size_t punished;
    } cases[] = {
        {"the room", false, kWall, 1},
        {"the recharging hint button", true, kHintButton, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        SetDifficulty(folder, 1);
        // The study's search begins on entry. The hint's recharge lasts 10 s
        // at difficulty 1; once its spark is gone (3.2 s at least) the three
        // clicks fall within it, a quarter of a second apart.
        const std::string where = c.where;
        std::string clicks = kStudyDoor;
        if (c.hintFirst)
            clicks += std::string(";150@") + kHintButton;
        clicks += ";500@" + where + ";516@" + where + ";532@" + where;
        const std::string log = RunHeadless(folder, 580, {"-location", "hall", "-click_frames", clicks});
        ASSERT_NE(log.find("Study: the search begins"), std::string::npos) << log;
        EXPECT_EQ(Count(log, ": Use Hint"), c.hintFirst ? 1u : 0u) << "only the first click on the button hints\n"
                                                                   << log;
        EXPECT_EQ(Count(log, "Player is punished!"), c.punished) << log;
    }
}
} // namespace
