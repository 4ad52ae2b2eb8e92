// The power-up bar of the hosted match-many board, carried by the rig's real
// pointer (tests/fixtures/minigames/match_many_ho.kelmmap: "Power" beside the
// board, filled by three destroyed A; "Body" the board's physics body of mass
// 1; "Other" a button outside the board).
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "effects/Physics2D.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "minigames/match_many/MatchMany.h"
#include "project/Project.h"
#include "reflection/Property.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace MatchManyTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kHostedPower = "Screen.Finds.Board.Power";

// Picks the bar up at its centre and lets it go where its origin stands on
// the point: the bar keeps its distance to the pointer from the pick-up.
void CarryPowerTo(MinigameRig& rig, const vec2& point)
{
    const auto power = rig.Find<CMMPowerExplosion>(kHostedPower);
    ASSERT_NE(power, nullptr);
    const vec2 from = rig.ScreenCentreOf(power);
    const vec2 pressed(std::round(from.x), std::round(from.y));
    const vec2 origin = power->GetGlobalPosition();
    rig.ClickAt(pressed.x, pressed.y);
    ASSERT_TRUE(power->IsHeld()) << "picked up";
    const vec2 to(point.x - origin.x + pressed.x, point.y - origin.y + pressed.y);
    rig.Hover(to, 1);
    rig.ClickAt(to.x, to.y);
}

// The objects standing on the row and on the column through the cell.
std::vector<std::shared_ptr<CMMObject>> CrossObjects(const CMatchManyMinigame& board, int column, int row)
{
    std::vector<std::shared_ptr<CMMObject>> out;
    const CMatchManyMinigame::TileGrid& grid = board.GetTileGrid();
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < grid[r].size(); ++c)
            if ((int(r) == row || int(c) == column) && grid[r][c])
                if (const std::shared_ptr<CMMObject> object = grid[r][c]->GetCurrentGem())
                    out.push_back(object);
    return out;
}

int CountMadeFrom(const std::vector<std::shared_ptr<CMMObject>>& objects, const std::string& templateName)
{
    return int(std::count_if(objects.begin(), objects.end(),
                             [&](const std::shared_ptr<CMMObject>& object)
                             {
                                 const std::shared_ptr<CMMObject> source = object->GetTemplateObject();
                                 return source && source->GetName() == templateName;
                             }));
}

// Carries the full bar onto the object on the cell: the bar goes home and the
// row and the column go; the count starts again from the A objects they held.
void ReleasePowerOn(MinigameRig& rig, int column, int row)
{
    const auto board = rig.Find<CMatchManyMinigame>("Screen.Finds.Board");
    const auto power = rig.Find<CMMPowerExplosion>(kHostedPower);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(power->IsFull());
    const std::vector<std::shared_ptr<CMMObject>> blasted = CrossObjects(*board, column, row);
    const std::shared_ptr<CMMTile> tile = board->GetTileGrid()[size_t(row)][size_t(column)];
    ASSERT_NE(tile->GetCurrentGem(), nullptr);
    const vec2 home = power->GetGlobalPosition();
    CarryPowerTo(rig, tile->GetCurrentGem()->GetGlobalPosition());
    EXPECT_FALSE(power->IsHeld());
    EXPECT_EQ(power->GetGlobalPosition(), home);
    for (const std::shared_ptr<CMMObject>& object : blasted)
        EXPECT_NE(object->GetState(), CMMObject::kIdle) << object->GetName() << " is on the cross";
    rig.Seconds(1.0f);
    EXPECT_EQ(power->GetCount(), std::min(CountMadeFrom(blasted, "A"), 3))
        << "emptied at the release, then charged by the blasted A objects";
}

class MatchManyPowerRigTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("match_many_ho.kelmmap", 1);
        Frames(2);
        m_board = Find<CMatchManyMinigame>("Screen.Finds.Board");
        m_power = Find<CMMPowerExplosion>(kHostedPower);
        ASSERT_NE(m_board, nullptr);
        ASSERT_NE(m_power, nullptr);
        ASSERT_TRUE(m_board->IsBoardRunning());
    }
    std::shared_ptr<CMMObject> ObjectAt(int column, int row) const
    {
        return m_board->GetTileGrid()[size_t(row)][size_t(column)]->GetCurrentGem();
    }
    // The three A of the top row go (with the pick item beside them).
    void Charge()
    {
        const std::shared_ptr<CMMObject> gem = ObjectAt(2, 0);
        ASSERT_NE(gem, nullptr);
        const vec2 at = ScreenCentreOf(gem);
        ClickAt(at.x, at.y);
        Seconds(3.0f);
        ASSERT_TRUE(m_power->IsFull());
        ASSERT_EQ(Count("tag", "power full"), 1);
    }
    std::set<int> Gestures() const
    {
        std::set<int> kinds;
        m_power->GetExpectedGestures(kinds);
        return kinds;
    }
    static bool Allowed(const std::shared_ptr<IHierarchyObject>& object)
    {
        return CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter()->IsWidgetAllowed(object);
    }
    std::shared_ptr<CMatchManyMinigame> m_board;
    std::shared_ptr<CMMPowerExplosion> m_power;
};

TEST_F(MatchManyPowerRigTest, OnlyAFullBarWithoutTheHintScreenExpectsAGrab)
{
    EXPECT_TRUE(Gestures().empty()) << "not full: not even a tap";
    const vec2 centre = ScreenCentreOf(m_power);
    ClickAt(centre.x, centre.y);
    EXPECT_FALSE(m_power->IsHeld());
    Charge();
    EXPECT_EQ(Gestures(), std::set<int>{2}) << "full: a grab on a desktop";
    // The button "Other" (visible) stands in for a shown hint screen.
    ASSERT_TRUE(m_board->FindProperty("Hint screen", "")->SetFromString("4900:417:0:0:0:0:0:0:6:10:0"));
    EXPECT_TRUE(Gestures().empty()) << "the hint screen shows";
}

TEST_F(MatchManyPowerRigTest, AHeldBarHidesThePointerTakesNoOtherClickAndNeedsAnObjectNearerThanFifty)
{
    Charge();
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const std::shared_ptr<CMMObject> target = ObjectAt(0, 1);
    ASSERT_NE(target, nullptr);
    const vec2 at = target->GetGlobalPosition();

    // Exactly 50 units left of the object on (0, 1): refused, still held; a
    // click on the button outside the board reaches nothing.
    const vec2 home = m_power->GetGlobalPosition();
    CarryPowerTo(*this, vec2(at.x - 50.0f, at.y));
    EXPECT_TRUE(m_power->IsHeld()) << "a refused grab goes on";
    EXPECT_FALSE(Allowed(Object("Screen.Other"))) << "only board objects and bars take input";
    EXPECT_FALSE(Allowed(Object("Screen.Finds.Board.Tiles.tile_1_1")));
    EXPECT_TRUE(Allowed(ObjectAt(1, 1)));
    EXPECT_FALSE(cursor->IsLayerVisible(CMMPowerExplosion::kCursorLayer)) << "the pointer is hidden while held";
    EXPECT_EQ(m_power->GetCount(), 3);
    EXPECT_EQ(target->GetState(), CMMObject::kIdle);
    const vec2 other = ScreenCentre("Screen.Other");
    ClickAt(other.x, other.y);
    EXPECT_EQ(Count("tag", "other clicked"), 0);
    EXPECT_TRUE(m_power->IsHeld());

    // A dialog opening sends it home with its charge.
    const auto project = std::dynamic_pointer_cast<CProject>(m_power->GetProject());
    ASSERT_NE(project, nullptr);
    project->FireTrigger("OnOpenDialog");
    EXPECT_FALSE(m_power->IsHeld());
    EXPECT_EQ(m_power->GetGlobalPosition(), home);
    EXPECT_EQ(m_power->GetCount(), 3);
    EXPECT_EQ(cursor->GetLayerCursor(CMMPowerExplosion::kCursorLayer).layer, -1) << "the layer is removed";
    EXPECT_TRUE(Allowed(Object("Screen.Other"))) << "input is free again";
    EXPECT_TRUE(Allowed(Object("Screen.Finds.Board.Tiles.tile_1_1")));

    // The dialog called the pointer's grab off: the next click is the
    // player's own and reaches the button outside the board.
    ClickAt(other.x, other.y);
    EXPECT_EQ(Count("tag", "other clicked"), 1) << "the click after the dialog is not swallowed";
    EXPECT_FALSE(m_power->IsHeld());

    // 49.9 units: the bar sits a tenth to the right, so its offset to the
    // pointer (whole pixels) leaves it a tenth nearer.
    m_power->SetPosition(m_power->GetPosition() + vec2(0.1f, 0.0f));
    const vec2 drop(at.x - 49.9f, at.y);
    const auto body = Find<CPhysicsObject2D>("Screen.Finds.Board.Body");
    ASSERT_NE(body, nullptr);
    const auto point = std::dynamic_pointer_cast<CPhysicsBodyPoint2D>(body->GetBody());
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->GetVelocity(), vec2(0.0f, 0.0f));
    const std::vector<std::shared_ptr<CMMObject>> cross = CrossObjects(*m_board, 0, 1);
    CarryPowerTo(*this, drop);
    EXPECT_FALSE(m_power->IsHeld());
    EXPECT_NEAR(m_power->GetDropPoint().x, drop.x, 1e-3f);
    EXPECT_EQ(m_power->GetDropPoint().y, drop.y);
    const auto burst = Find<CHierarchyObject2D>("Screen.Finds.Board.Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetGlobalPosition(), m_power->GetDropPoint()) << "the effect plays at the release point";
    EXPECT_EQ(cursor->GetLayerCursor(CMMPowerExplosion::kCursorLayer).layer, -1);
    for (const std::shared_ptr<CMMObject>& object : cross)
        EXPECT_NE(object->GetState(), CMMObject::kIdle) << object->GetName();
    const std::shared_ptr<CMMObject> aside = ObjectAt(3, 2);
    ASSERT_NE(aside, nullptr);
    EXPECT_EQ(aside->GetState(), CMMObject::kIdle) << "off the row and the column";
    Seconds(0.5f);
    // One push of 15000 on a body of mass 1 for one 1/60 s step: 250 units a
    // second, and no further push.
    const vec2 velocity = point->GetVelocity();
    EXPECT_NEAR(std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) * 60.0f, 15000.0f, 1.0f);
}
} // namespace MatchManyTests
