// The demo's slot wing (demo/Game/slot_wing.kelmmap) in the rig: the chest
// lid, the statue's plinth and the floor played by mouse as a new player
// plays them, and skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/place_and_toggle/PlaceAndToggle.h"
#include "minigames/shapes_fit/ShapesFit.h"
#include "minigames/statue/Statue.h"

#ifdef TARVO_DEMO_DIR
namespace SlotWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kLid = "Screen.Chest Lid";
const std::string kStatue = "Screen.Statue";
const std::string kFloor = "Screen.Floor";

class SlotWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/slot_wing.kelmmap", 1); }
    // Dragged so that the object's place (its corner or its centre) lands on the point.
    void DragPlaceTo(const std::string& path, const vec2& to)
    {
        Drag(path, to - Find<CHierarchyObject2D>(path)->GetGlobalPosition(), 10);
    }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

// The lid's cells start at (100, 190): the blue corner piece on (0, 0), the
// red one on (1, 0), the green bar on (3, 0).
TEST_F(SlotWingDemoTest, TheLidTakesItsThreePieces)
{
    Click("Screen.Lid Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Chest Lid"), 1) << testing::PrintToString(Journal());
    DragPlaceTo(kLid + ".Loose.Blue", vec2(100.0f, 190.0f));
    DragPlaceTo(kLid + ".Loose.Green", vec2(250.0f, 190.0f));
    EXPECT_EQ(Finishes("Chest Lid"), 0);
    DragPlaceTo(kLid + ".Loose.Red", vec2(150.0f, 190.0f));
    Frames(2);
    EXPECT_EQ(Finishes("Chest Lid"), 1);
    EXPECT_EQ(Find<CShapesFitMinigame>(kLid)->GetBlockPositions().size(), 3u);
}

TEST_F(SlotWingDemoTest, ThePlinthTakesEachPartOnItsSocket)
{
    Click("Screen.Statue Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Statue"), 1);
    // An arm on the other arm's socket goes in, but is not the right one.
    DragPlaceTo(kStatue + ".Left Arm", Find<CHierarchyObject2D>(kStatue + ".Right Socket")->GetGlobalPosition());
    EXPECT_EQ(Find<CStatueObjectSlot>(kStatue + ".Right Socket")->GetCurObject(),
              Find<CStatueObject>(kStatue + ".Left Arm"));
    // The head does not fit the body's socket: back to the tray.
    DragPlaceTo(kStatue + ".Head", Find<CHierarchyObject2D>(kStatue + ".Body Socket")->GetGlobalPosition());
    EXPECT_EQ(Find<CStatueObjectSlot>(kStatue + ".Tray 3")->GetCurObject(), Find<CStatueObject>(kStatue + ".Head"));
    for (const char* part : {"Left Arm", "Right Arm", "Head", "Body"})
    {
        const std::string socket = std::string(part) == "Left Arm"    ? "Left Socket"
                                   : std::string(part) == "Right Arm" ? "Right Socket"
                                                                      : std::string(part) + " Socket";
        DragPlaceTo(kStatue + "." + part, Find<CHierarchyObject2D>(kStatue + "." + socket)->GetGlobalPosition());
    }
    Frames(2);
    EXPECT_EQ(Finishes("Statue"), 1);
}

// Fields of 80 from (730, 200): (0, 0), (0, 1), (1, 0), (2, 1), (1, 1), (2, 0).
TEST_F(SlotWingDemoTest, TheFloorIsCoveredStoneByStone)
{
    Click("Screen.Floor Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Floor"), 1);
    int n = 0;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 1}, std::pair{1, 1},
                               std::pair{2, 0}})
        DragPlaceTo(kFloor + ".Minigame_Element_" + std::to_string(n++),
                    vec2(730.0f + (float(x) + 0.5f) * 80.0f, 200.0f + (float(y) + 0.5f) * 80.0f));
    Frames(2);
    EXPECT_EQ(Finishes("Floor"), 1);
}

TEST_F(SlotWingDemoTest, EachPuzzleCanBeSkipped)
{
    for (const auto& [plaque, name] : {std::pair{"Screen.Lid Plaque", "Chest Lid"},
                                       std::pair{"Screen.Statue Plaque", "Statue"},
                                       std::pair{"Screen.Floor Plaque", "Floor"}})
    {
        Click(plaque);
        ASSERT_EQ(Count("trigger", std::string("Minigame started ") + name), 1) << name;
        Skip();
        Seconds(1.5f);
        EXPECT_EQ(Count("trigger", std::string("Minigame skipped ") + name), 1) << name;
        EXPECT_EQ(Finishes(name), 1) << name;
    }
    EXPECT_NE(Object(kLid + ".Lid.Red"), nullptr) << "the lid's pieces flew onto the lid";
    EXPECT_EQ(Find<CPlaceAndToggleMinigame>(kFloor)->GetGameState(), std::vector<int>(6, 3));
}
} // namespace SlotWingDemoTests
#endif
