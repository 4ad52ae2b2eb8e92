// The strategy guide opened from the in-game menu (Escape, then the menu's
// Guide button) in the demo as the play command lays it out (headless, null
// renderer, fixed 1/64 s frames): its back arrow returns to the place it was
// opened from, and from there the back arrows lead the way the player came,
// as they do when the guide was never opened, never into the guide. From
// the gallery (the hall of the wings), from a wing, from a wing three doors
// deep, and from a wing the main menu's Continue resumes in (a new game's,
// saved there).
#include "DemoNewGame.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::NewGame;
namespace fs = std::filesystem;

// The scene files the run's switches went to, in order, from the log's
// "Switch to <node> (<file>) from <node>" lines after the given text.
std::vector<std::string> SwitchesAfter(const std::string& log, const std::string& after)
{
    std::vector<std::string> files;
    const size_t begin = log.find(after);
    if (begin == std::string::npos)
        return files;
    std::istringstream lines(log.substr(begin));
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("Switch to ");
        const size_t open = line.find(" (", at);
        const size_t close = line.find(") from ", open);
        if (at != std::string::npos && open != std::string::npos && close != std::string::npos)
            files.push_back(line.substr(open + 2, close - open - 2));
    }
    return files;
}

std::string Joined(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& file : files)
        text += (text.empty() ? "" : ", ") + file;
    return text;
}

// dialogs.kelmmap: the in-game menu's Guide button (332:164 + 60:390, 240 x
// 48). The back arrows of the guide, the gallery and the wings (24:680, 64 x
// 64; the cipher wing's lies 4 px lower and further left, still under it).
constexpr const char* kMenuGuideButton = "512,578";
constexpr const char* kBackArrow = "56,712";
// gallery.kelmmap: the memory wing's door (262:330, 120 x 200) and the
// toggle wing's (72:330); toggle_wing.kelmmap: the slot wing's door (904:394,
// 100 x 166); slot_wing.kelmmap: the hand wing's door (920:72, 75 x 125).
constexpr const char* kMemoryWingDoor = "322,430";
constexpr const char* kToggleWingDoor = "132,430";
constexpr const char* kSlotWingDoor = "954,477";
constexpr const char* kHandWingDoor = "957,134";
// Frames a switch takes with its fades, with room to spare.
constexpr int kSwitchFrames = 120;

TEST(DemoGuideWayBack, TheGuideFromTheInGameMenuReturnsWhereItWasOpenedAndTheBackArrowsLeadTheWayTheyLedBefore)
{
    const struct
    {
        const char* what;
        std::vector<std::string> doors; // from the gallery, before the guide
        const char* place;              // where the guide is opened
        // The doors in a new game of their own (into the gallery by the
        // console's cheat word from the gate), its exit save, a Continue.
        bool continueFirst;
        // The back arrows' way after the guide, out of the gallery: to the
        // hall, its way out where the run starts in it, or back to the gate
        // where the cheat word led in.
        std::vector<std::string> way;
    } cases[] = {
        {"the gallery", {}, "gallery.kelmmap", false, {"hall.kelmmap"}},
        {"a wing", {kMemoryWingDoor}, "memory_wing.kelmmap", false, {"gallery.kelmmap", "hall.kelmmap"}},
        {"a wing three doors deep",
         {kToggleWingDoor, kSlotWingDoor, kHandWingDoor},
         "hand_wing.kelmmap",
         false,
         {"slot_wing.kelmmap", "toggle_wing.kelmmap", "gallery.kelmmap", "hall.kelmmap"}},
        {"a wing after a Continue",
         {kMemoryWingDoor},
         "memory_wing.kelmmap",
         true,
         {"gallery.kelmmap", "gate.kelmmap"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::GameFolder folder(Tarvo::Test::GameFolder::Setup::DemoWithPlayer);
        int frame = 90;
        std::string clicks;
        const auto click = [&](const std::string& where)
        {
            clicks += (clicks.empty() ? "" : ";") + std::to_string(frame) + "@" + where;
            frame += kSwitchFrames;
        };
        for (const std::string& door : c.doors)
            click(door);
        if (c.continueFirst)
        {
            // A new game into the gallery by the console's cheat word (it
            // needs the developer switch), the doors, the exit save.
            folder.AddDeveloperSwitch();
            const std::string before = RunHeadless(folder, kPlaceFrame + frame, IntoPlace("gallery", clicks));
            ASSERT_EQ(SwitchesAfter(before, "Cheat in game content"),
                      (std::vector<std::string>{"gallery.kelmmap", "memory_wing.kelmmap"}))
                << before;
            ASSERT_TRUE(fs::exists(PlayerSave(folder))) << before;
            clicks = kContinue;
            frame = 480;
        }
        // The menu, its Guide button, the guide's back arrow, then the back
        // arrows of the way.
        const int menu = frame;
        const std::string keys = std::to_string(menu) + "@Escape";
        frame += 20;
        click(kMenuGuideButton);
        click(kBackArrow);
        for (size_t i = 0; i < c.way.size(); ++i)
            click(kBackArrow);
        std::vector<std::string> arguments = {"-click_frames", clicks, "-key_frames", keys};
        if (!c.continueFirst)
            arguments.insert(arguments.end(), {"-location", "gallery"});
        const std::string log = RunHeadless(folder, frame, arguments);
        if (c.continueFirst)
        {
            ASSERT_NE(log.find("Load saves"), std::string::npos) << log;
        }
        const std::vector<std::string> after = SwitchesAfter(log, "after frame " + std::to_string(menu) + ".");
        std::vector<std::string> expected = {"guide.kelmmap", c.place};
        expected.insert(expected.end(), c.way.begin(), c.way.end());
        EXPECT_EQ(after, expected) << "went: " << Joined(after) << "\n" << log;
    }
}
} // namespace
