// The demo's crossing rings (demo/Game/rotation_wing.kelmmap) loaded as the
// game loads them: the plaque brings out the table and starts the puzzle;
// the left ring back one step, the right on one and the left on two solve
// it, and the table is put away.
#include "minigames/MinigameTestScene.h"

#include "input/GestureEvents.h"
#include "minigames/intersecting_circles/IntersectingCircles.h"

#include <cmath>

#ifdef TARVO_DEMO_DIR
namespace CrossingRingsDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kGame = "Screen.Crossing Rings";

class CrossingRingsDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("rotation_wing.kelmmap");
    }
    std::shared_ptr<CCirclesMinigameElement> Ring(const char* name) const
    {
        return Find<CCirclesMinigameElement>(kGame + "." + name);
    }
    // Drags along the ring from its left slot by the degrees (clockwise
    // positive) in 10-degree moves, one frame each, and lets it settle.
    void Turn(const char* name, float degrees, int settle = 64)
    {
        const std::shared_ptr<CCirclesMinigameElement> ring = Ring(name);
        ASSERT_NE(ring, nullptr) << name;
        vec2 centre;
        ring->LocalToGlobal(centre, vec2(0.0f, 0.0f), false);
        const float radius = ring->GetCircleRadius();
        SDragGestureEventInfo info;
        const auto at = [&](float turned)
        {
            const float angle = 3.1415927f + turned * 3.1415927f / 180.0f;
            return centre + vec2(radius * std::cos(angle), radius * std::sin(angle));
        };
        ASSERT_TRUE(ring->HitTest(at(0.0f).x, at(0.0f).y)) << "the left slot is on the ring";
        info.position = at(0.0f);
        ring->DragStart(&info);
        const int moves = int(std::lround(std::fabs(degrees) / 10.0f));
        for (int move = 1; move <= moves; ++move)
        {
            info.position = at(degrees * float(move) / float(moves));
            ring->DragUpdate(&info);
            Step(1);
        }
        ring->DragEnd(&info);
        Step(settle);
    }
};

TEST_F(CrossingRingsDemoTest, ThreeTurnsSolveTheRingsAndPutTheTableAway)
{
    const auto game = Find<CIntersectingCirclesMinigame>(kGame);
    ASSERT_NE(game, nullptr);
    const auto plaque = Find<CLogicObject>("Screen.Crossing Plaque");
    ASSERT_NE(plaque, nullptr);
    plaque->FireActionsOfProperty("OnClick");
    Step(2);
    ASSERT_TRUE(game->IsMinigameActive());
    EXPECT_TRUE(game->GetVisibleFlag()) << "the table is out";
    EXPECT_EQ(Ring("Left Ring")->GetStoredPieceCount(), 12u);
    Turn("Left Ring", -30.0f);
    Turn("Right Ring", 30.0f);
    EXPECT_FALSE(game->IsFinished());
    Turn("Left Ring", 60.0f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(Ring("Left Ring")->IsSolved());
    EXPECT_TRUE(Ring("Right Ring")->IsSolved());
    EXPECT_FALSE(game->GetVisibleFlag()) << "the table is put away";
}
// A quick hand takes the next ring while the one it let go still glides
// home: the three turns solve the rings as slow ones do (two shared places
// stood empty when the next ring was taken 0 to 8 frames after a release).
TEST_F(CrossingRingsDemoTest, TurnsTakenBeforeTheLastOneHasGlidedHomeSolveTheRings)
{
    for (const int settle : {0, 2, 8})
    {
        SCOPED_TRACE(settle);
        TearDown();
        SetUp();
        const auto game = Find<CIntersectingCirclesMinigame>(kGame);
        ASSERT_NE(game, nullptr);
        Find<CLogicObject>("Screen.Crossing Plaque")->FireActionsOfProperty("OnClick");
        Step(2);
        ASSERT_TRUE(game->IsMinigameActive());
        Turn("Left Ring", -30.0f, settle);
        Turn("Right Ring", 30.0f, settle);
        Turn("Left Ring", 60.0f);
        EXPECT_TRUE(game->IsFinished());
        EXPECT_TRUE(Ring("Left Ring")->IsSolved());
        EXPECT_TRUE(Ring("Right Ring")->IsSolved());
        EXPECT_EQ(Ring("Left Ring")->GetStoredPieceCount(), 12u);
        EXPECT_EQ(Ring("Right Ring")->GetStoredPieceCount(), 12u);
    }
}
} // namespace CrossingRingsDemoTests
#endif
