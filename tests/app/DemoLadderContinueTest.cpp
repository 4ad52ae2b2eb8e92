// The toggle wing's ladder over two Continues, in a game continued once
// before the wing is first entered, in three starts of the real executable on
// one player folder (headless, null renderer, fixed 1/64 s frames). The first
// start is a new game taken by the console's cheat word to the tower and
// through its door into the vault wing; the window closes there, which saves.
// The second start Continues in the vault wing, the cheat word takes the
// player to the toggle wing, whose ladder's stand opens it, and its first two
// nails are pressed; the window closes again. The third start Continues in
// the wing, the stand opens the ladder again, and its last two nails pull
// every nail out: the ladder is solved, once. In this road the hint system's
// glimmer sparkles beside a stand as the ladder starts, and is gone by the
// load.
#include "DemoNewGame.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Tarvo::Test::NewGame;

// tower.kelmmap: the door into the vault wing (930,210); toggle_wing.kelmmap:
// the ladder's stand (804,480), its nails two to a row (444 and 580 across,
// 236 and 336 down for the first two rows). The second and third starts'
// inputs count from the start.
constexpr const char* kIntoTheVaultWing = "90@930,210";
constexpr const char* kToTheToggleWing = "420@`;422@t;423@o;424@g;425@g;426@l;427@e;428@s;432@Return;433@`";
constexpr const char* kFirstTwoNails = ";630@804,480;740@444,236;770@580,236";
constexpr const char* kLastTwoNails = ";420@804,480;530@444,336;560@580,336";

TEST(DemoLadderContinue, TheLadderHalfDoneInAContinuedGameIsSolvedAfterTheNextContinue)
{
    Tarvo::Test::GameFolder folder(Tarvo::Test::GameFolder::Setup::DemoWithPlayer);
    // The console's cheat word needs the developer switch.
    folder.AddDeveloperSwitch();
    const std::string solved = "Minigame Ladder is solved";

    const std::string vault = RunHeadless(folder, kPlaceFrame + 300, IntoPlace("tower", kIntoTheVaultWing));
    ASSERT_NE(vault.find("(vault_wing.kelmmap) from "), std::string::npos) << vault;

    const std::string half = RunHeadless(
        folder, 900, {"-click_frames", std::string(kContinue) + kFirstTwoNails, "-key_frames", kToTheToggleWing});
    ASSERT_NE(half.find("Load saves"), std::string::npos) << half;
    ASSERT_NE(half.find("(toggle_wing.kelmmap) from Standard.Vault Wing"), std::string::npos) << half;
    const size_t started = half.find(": Start \"Ladder\" Minigame");
    ASSERT_NE(started, std::string::npos) << half;
    const size_t glimmer = half.find("toggle_wing.Screen.", half.find("(toggle_wing.kelmmap) from "));
    ASSERT_TRUE(glimmer < started && half.find(" is glimmering", glimmer) < started)
        << "the road this test takes: a glimmer in the wing as the ladder starts\n"
        << half;
    ASSERT_EQ(Tarvo::Test::CountInLog(half, solved), 0u) << half;

    const std::string rest = RunHeadless(folder, 700, {"-click_frames", std::string(kContinue) + kLastTwoNails});
    ASSERT_NE(rest.find("Load saves"), std::string::npos) << rest;
    EXPECT_EQ(Tarvo::Test::CountInLog(rest, solved), 1u) << rest;
    EXPECT_EQ(Tarvo::Test::CountInLog(rest, ": Finish \"Ladder\" Minigame"), 1u) << rest;
}
} // namespace
