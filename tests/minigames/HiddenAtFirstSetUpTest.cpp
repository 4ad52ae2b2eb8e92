// The boards with "Create hidden" (the sliding blocks and the sokoban): the
// minigame hides itself at its very first set-up, and only then. A game
// saved while the board was shown and played comes back with the board in
// sight: the set-up that a loaded minigame runs again keeps the visibility
// the save holds.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/core/BaseMinigame.h"

namespace HiddenAtFirstSetUpTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SHiddenBoard
{
    const char* name;
    std::string scene;
    // The minigame's name; its path is "Screen.<name>".
    std::string minigame;
};

void PrintTo(const SHiddenBoard& row, std::ostream* out)
{
    *out << row.name;
}

class HiddenAtFirstSetUpTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SHiddenBoard>
{
protected:
    std::shared_ptr<CBaseMinigame> Minigame() const
    {
        return Find<CBaseMinigame>("Screen." + GetParam().minigame);
    }
};

TEST_P(HiddenAtFirstSetUpTest, HidesAtTheFirstSetUpAndAGameSavedWhileItPlaysComesBackInSight)
{
    const SHiddenBoard& row = GetParam();
    // The minigame is the first object of its fixture that is 1024 wide.
    EditFixture(
        [](std::string& text)
        {
            const std::string width = "<PROPERTY NAME=\"Width\">1024</PROPERTY>";
            const size_t at = text.find(width);
            ASSERT_NE(at, std::string::npos);
            text.insert(at + width.size(), "<PROPERTY NAME=\"Create hidden\">1</PROPERTY>"
                                           "<PROPERTY NAME=\"Show while starting\">1</PROPERTY>");
        });
    Boot(row.scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Minigame(), nullptr);
    EXPECT_FALSE(Minigame()->IsFirstTimeInitialized()) << "the location's entry set the board up";
    EXPECT_FALSE(Minigame()->IsVisible()) << "a new game's board starts hidden";

    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started " + row.minigame), 1) << testing::PrintToString(Journal());
    ASSERT_TRUE(Minigame()->IsVisible()) << "its start shows it";

    SaveAndReload();
    ASSERT_NE(Minigame(), nullptr);
    EXPECT_TRUE(Minigame()->IsActive());
    EXPECT_TRUE(Minigame()->IsVisible()) << "the board played when the game was saved stays in sight";
    Frames(2);
    EXPECT_TRUE(Minigame()->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Boards, HiddenAtFirstSetUpTest,
                         testing::Values(SHiddenBoard{"Slider", "slider.kelmmap", "Slider"},
                                         SHiddenBoard{"Sokoban", "sokoban.kelmmap", "Sokoban"}),
                         [](const testing::TestParamInfo<SHiddenBoard>& info) { return std::string(info.param.name); });
} // namespace HiddenAtFirstSetUpTests
