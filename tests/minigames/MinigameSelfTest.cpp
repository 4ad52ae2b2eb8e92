// Each minigame class that hands itself to others gives itself out under its
// own type: the very object a shared pointer holds, and nothing for an object
// no shared pointer holds.
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/ball_drop/BallDrop.h"
#include "minigames/blocks/Blocks.h"
#include "minigames/bookcase/BookCase.h"
#include "minigames/buttons/ButtonsMinigame.h"
#include "minigames/catch_prey/CatchPrey.h"
#include "minigames/chapel/Chapel.h"
#include "minigames/find_path/FindPath.h"
#include "minigames/gears_and_story/GearsAndStory.h"
#include "minigames/harbour/Harbour.h"
#include "minigames/ho_minigame/HOMinigame.h"
#include "minigames/jigsaw/Jigsaw.h"
#include "minigames/jumping_blocks/JumpingBlocks.h"
#include "minigames/ladder/LadderMinigame.h"
#include "minigames/map_walk/MapWalk.h"
#include "minigames/match/MatchMinigame.h"
#include "minigames/padlock/Padlock.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/positions/Positions.h"
#include "minigames/rolling_balls/RollingBalls.h"
#include "minigames/separate/Separate.h"
#include "minigames/sequence/SequenceMinigame.h"
#include "minigames/snow_dome/Snowdome.h"
#include "minigames/statue/Statue.h"
#include "minigames/support/MinigameClassesCore.h"
#include "minigames/swap_tiles/SwapSimilar.h"
#include "minigames/untangle/Untangle.h"
#include "minigames/vending_machine/VendingMachine.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/OwnTypeSelf.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
namespace
{
// Runs the same two checks over a list of minigame classes, one test for each. A case carries the
// registry name and two callables: one examines an object the scene has made, the other works
// without any object from here. The fixture supplies the scene with the classes registered, and
// the case list at the end supplies the parameters, so covering another class means adding a line
// there and its header above.
class MinigameSelfTest : public MinigameClassesCore<::testing::TestWithParam<SelfCase>>
{
};

// The first half needs an object owned by a shared pointer, which the scene's registry provides;
// the second covers an object with no such owner, where asking for itself must give nothing.
TEST_P(MinigameSelfTest, GivesItselfUnderItsOwnType)
{
    const SelfCase& c = GetParam();
    // Made by its registered name and without a parent, so no scene file is needed and the class
    // has to cope with standing alone.
    const std::shared_ptr<IHierarchyObject> object = m_scene->CreateObject("object", c.className, nullptr);
    // Fatal, because the check below is handed this object. A name the registry does not know ends
    // the test here, with the name in the message.
    ASSERT_NE(object, nullptr) << c.className;
    // The case states the class twice, as a template argument and as text. A name registered for
    // some other class is caught here.
    EXPECT_TRUE(c.made(object)) << "the registry made another class for " << c.className;
    // Takes no argument: the object created above plays no part in this check.
    EXPECT_TRUE(c.loose()) << "an object no shared pointer holds gave a self";
}

// The type and the text in a line must agree. The text also becomes the test's name, so it has to
// be unique in the list and a plain identifier; listing a class twice would give two tests the
// same name.
INSTANTIATE_TEST_SUITE_P(
    EachClass, MinigameSelfTest,
    ::testing::Values(
        OwnTypeSelfCase<CBallDropMinigame>("CBallDropMinigame"), OwnTypeSelfCase<CBlocksMinigame>("CBlocksMinigame"),
        OwnTypeSelfCase<CBookCaseMinigame>("CBookCaseMinigame"), OwnTypeSelfCase<CButtonsMinigame>("CButtonsMinigame"),
        OwnTypeSelfCase<CCatchPreyBlock>("CCatchPreyBlock"), OwnTypeSelfCase<CCatchPreyMinigame>("CCatchPreyMinigame"),
        OwnTypeSelfCase<CChapelMinigame>("CChapelMinigame"), OwnTypeSelfCase<CFindPathMinigame>("CFindPathMinigame"),
        OwnTypeSelfCase<CGearButtonGAS>("CGearButtonGAS"), OwnTypeSelfCase<CGearGAS>("CGearGAS"),
        OwnTypeSelfCase<CGearsAndStoryMinigame>("CGearsAndStoryMinigame"), OwnTypeSelfCase<CHOMinigame>("CHOMinigame"),
        OwnTypeSelfCase<CHarbor>("CHarbor"), OwnTypeSelfCase<CJigsawMinigame>("CJigsawMinigame"),
        OwnTypeSelfCase<CJumpingBlocksBoard>("CJumpingBlocksBoard"),
        OwnTypeSelfCase<CLadderMinigame>("CLadderMinigame"), OwnTypeSelfCase<CMapMGDestination>("CMapMGDestination"),
        OwnTypeSelfCase<CMapMinigame>("CMapMinigame"), OwnTypeSelfCase<CMatchMinigame>("CMatchMinigame"),
        OwnTypeSelfCase<CPadlockObject>("CPadlockObject"), OwnTypeSelfCase<CPathpoint>("CPathpoint"),
        OwnTypeSelfCase<CPositionsMinigame>("CPositionsMinigame"), OwnTypeSelfCase<CRBObject>("CRBObject"),
        OwnTypeSelfCase<CSeparateMGGameArea>("CSeparateMGGameArea"),
        OwnTypeSelfCase<CSeparateMGGroupingObject>("CSeparateMGGroupingObject"),
        OwnTypeSelfCase<CSequenceList>("CSequenceList"), OwnTypeSelfCase<CSequenceMinigame>("CSequenceMinigame"),
        OwnTypeSelfCase<CSnowdomeElement>("CSnowdomeElement"), OwnTypeSelfCase<CStatueMinigame>("CStatueMinigame"),
        OwnTypeSelfCase<CStoryPartGAS>("CStoryPartGAS"),
        OwnTypeSelfCase<CSwapSimilarMGElement>("CSwapSimilarMGElement"),
        OwnTypeSelfCase<CSwapSimilarMinigame>("CSwapSimilarMinigame"),
        OwnTypeSelfCase<CUntangledKnot>("CUntangledKnot"),
        OwnTypeSelfCase<CVendingMachineMinigame>("CVendingMachineMinigame"),
        OwnTypeSelfCase<CVendingMachineShelf>("CVendingMachineShelf")),
    [](const ::testing::TestParamInfo<SelfCase>& info) { return std::string(info.param.className); });
} // namespace
} // namespace Tarvo::Test
