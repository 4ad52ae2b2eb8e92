// The line-shift boards (the switchable mosaic, the portal wall) keep their
// finish in the minigame's one "Finished", the field read by that name
// included: a board finished and saved comes
// back finished from the location's saved form and from the game's own save,
// and its plaque starts it no more (a board of another kind beside them, as
// the rule).
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/core/BaseMinigame.h"
#include "reflection/Property.h"

namespace FinishedAtLoadTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SFinishedRow
{
    const char* name;
    std::string scene;
    // The minigame's name; its path is "Screen.<name>".
    std::string minigame;
    // The game's own save and a Continue, else the location's binary form.
    bool viaContinue;
};

void PrintTo(const SFinishedRow& row, std::ostream* out)
{
    *out << row.name;
}

class FinishedAtLoadTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SFinishedRow>
{
protected:
    void SaveAndLoad()
    {
        if (GetParam().viaContinue)
            QuitAndContinue();
        else
            SaveAndReload();
        ASSERT_FALSE(HasFatalFailure());
    }
    std::shared_ptr<CBaseMinigame> Minigame() const { return Find<CBaseMinigame>("Screen." + GetParam().minigame); }
    // The field "Finished" as content and the editor read it, by its name.
    bool NamedFinished() const
    {
        const std::shared_ptr<IProperty> field = Minigame()->FindProperty("Finished", "");
        bool value = false;
        EXPECT_TRUE(field && field->GetValue(value));
        return value;
    }
};

TEST_P(FinishedAtLoadTest, ABoardFinishedAndSavedComesBackFinished)
{
    const SFinishedRow& row = GetParam();
    if (row.viaContinue)
        StartNewGame();
    ASSERT_NO_FATAL_FAILURE(BootAndLaunch(row.scene, row.minigame));
    Skip();
    Frames(kSkipAnimationFrames / 8);
    ASSERT_EQ(Count("trigger", "Minigame finished " + row.minigame), 1) << testing::PrintToString(Journal());
    ASSERT_TRUE(Minigame()->IsFinished());
    EXPECT_TRUE(NamedFinished()) << "the field of that name says otherwise";

    ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
    ASSERT_NE(Minigame(), nullptr);
    EXPECT_TRUE(Minigame()->IsFinished()) << "the load lost the finish";
    EXPECT_TRUE(NamedFinished());
    EXPECT_FALSE(Minigame()->IsActive());
    Click("Screen.Plaque");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame started " + row.minigame), 1) << "a finished board starts again";
    EXPECT_EQ(Count("trigger", "Minigame finished " + row.minigame), 1);

    // A second round trip keeps it too.
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
    ASSERT_NE(Minigame(), nullptr);
    EXPECT_TRUE(Minigame()->IsFinished());
}

INSTANTIATE_TEST_SUITE_P(Boards, FinishedAtLoadTest,
                         testing::Values(SFinishedRow{"Mosaic", "mosaic.kelmmap", "Mosaic", false},
                                         SFinishedRow{"MosaicContinued", "mosaic.kelmmap", "Mosaic", true},
                                         SFinishedRow{"Portal", "portal.kelmmap", "Wall", false},
                                         SFinishedRow{"PortalContinued", "portal.kelmmap", "Wall", true},
                                         // A board with no field of its own beside the base's.
                                         SFinishedRow{"PositionsContinued", "positions.kelmmap", "Dial", true}),
                         [](const testing::TestParamInfo<SFinishedRow>& info) { return std::string(info.param.name); });
} // namespace FinishedAtLoadTests
