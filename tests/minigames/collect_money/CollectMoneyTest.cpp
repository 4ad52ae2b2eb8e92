// The collect-money puzzle through the rig
// (tests/fixtures/minigames/collect_money.kelmmap): junk J1 at (100, 100) and
// J2 at (500, 300), the tagged coin at (700, 600) whose click finishes the
// drawer; closed areas, stored in the numbered form, the lid (250..350,
// 50..150) and the box (600..700, 400..500).
#include "minigames/support/MinigameRig.h"

#include "input/GestureEvents.h"
#include "minigames/collect_money/CollectMoney.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Trigger.h"

namespace CollectMoneyTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDrawer = "Screen.Drawer";

std::string PilePath(const std::string& name)
{
    return kDrawer + ".Pile." + name;
}

void DragPieceTo(MinigameRig& rig, const std::string& name, vec2 to)
{
    rig.Drag(PilePath(name), to - rig.ScreenCentre(PilePath(name)), 6);
}

class CollectMoneyTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("collect_money.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Drawer"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CMinigameObject> Piece(const std::string& name) const
    {
        return Find<CMinigameObject>(PilePath(name));
    }
    std::shared_ptr<CCollectMoneyMinigame> Drawer() const { return Find<CCollectMoneyMinigame>(kDrawer); }
    int Finishes() const { return Count("trigger", "Minigame finished Drawer"); }
};

TEST_F(CollectMoneyTest, TheNumberedClosedAreasLoadInOrder)
{
    ASSERT_EQ(Drawer()->GetClosedAreaCount(), 2u);
    EXPECT_EQ(Drawer()->GetClosedArea(0), Find<CWidget>("Screen.Drawer.Lid"));
    EXPECT_EQ(Drawer()->GetClosedArea(1), Find<CWidget>("Screen.Drawer.Box"));
    EXPECT_EQ(Drawer()->GetClosedArea(2), nullptr);
}

// A stored name of the numbered form, the bare "Grab Closed Area " with its
// blank included, is read as one more closed area; no other name is.
TEST_F(CollectMoneyTest, OnlyTheNumberedFormOfTheClosedAreasIsReadAsOneMore)
{
    struct SStoredName
    {
        const char* name;
        const char* prefix;
        bool area;
    };
    const SStoredName names[] = {{"Grab Closed Area ", "", true},   {"Grab Closed Area 3", "", true},
                                 {"Grab Closed Area 12", "", true}, {"Grab Closed Area", "", false},
                                 {"Grab Closed Areas", "", false},  {"Grab Closed Area 3", "Old", false}};
    for (const SStoredName& stored : names)
    {
        bool wholeValue = true;
        const std::shared_ptr<CClassField> field = Drawer()->FindDynamicField(stored.name, stored.prefix, wholeValue);
        EXPECT_EQ(field != nullptr, stored.area) << '"' << stored.name << "\" with prefix \"" << stored.prefix << '"';
        if (stored.area && field)
        {
            EXPECT_EQ(field->GetName(), "Grab Closed Area") << stored.name;
            EXPECT_FALSE(wholeValue) << stored.name;
        }
    }
}

// Where a drag of J1 from the start to the end point leaves it: where let
// go when free, else set back along the drag to the first free point, else
// at the start.
struct SDropCase
{
    const char* what;
    vec2 start;
    vec2 end;
    vec2 rest;
};

TEST_F(CollectMoneyTest, JunkComesToRestOutsideTheClosedAreas)
{
    for (const SDropCase& row : {
             SDropCase{"into the lid: two twentieths back, a fifth left", {100, 100}, {300, 100}, {240, 100}},
             SDropCase{"free: stays where let go", {100, 100}, {300, 300}, {300, 300}},
             SDropCase{"the lid's lower edge counts as inside", {100, 100}, {300, 140}, {240, 136}},
             SDropCase{"begun and ended in the lid: back to the start", {300, 100}, {320, 100}, {300, 100}},
             SDropCase{"up into the lid: a fifth of the rise back down", {300, 200}, {300, 140}, {300, 152}},
         })
    {
        Piece("J1")->SetGlobalPosition(row.start);
        Frames(1);
        DragPieceTo(*this, "J1", row.end);
        EXPECT_NEAR(Piece("J1")->GetGlobalPosition().x, row.rest.x, 1e-3f) << row.what;
        EXPECT_NEAR(Piece("J1")->GetGlobalPosition().y, row.rest.y, 1e-3f) << row.what;
    }
    EXPECT_EQ(Finishes(), 0) << "clearing junk finishes nothing";
}

TEST_F(CollectMoneyTest, TheCoinStaysWhenDraggedAndItsClickFinishesOnce)
{
    const vec2 coin = Piece("Coin")->GetGlobalPosition();
    DragPieceTo(*this, "Coin", vec2(400.0f, 600.0f));
    EXPECT_EQ(Piece("Coin")->GetGlobalPosition(), coin);
    EXPECT_EQ(Finishes(), 0);
    Click(PilePath("Coin"));
    EXPECT_EQ(Piece("Coin")->GetParentObject()->GetChildren().back(), Piece("Coin")) << "raised above the junk";
    Click(PilePath("Coin"));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"drawer finished"});
}

// A press and release without moving inside the lid: every candidate is the
// start itself, so the piece stays.
TEST_F(CollectMoneyTest, ADropThatDidNotMoveStaysEvenInAClosedArea)
{
    EXPECT_EQ(Drawer()->FindDropPoint(vec2(300.0f, 100.0f), vec2(300.0f, 100.0f)), vec2(300.0f, 100.0f));
}

// A grab from touch highlights the junk until it is let go; one from the
// mouse does not. The release puts the piece where the pointer leaves it
// (pointer plus grab offset), a free point here.
TEST_F(CollectMoneyTest, OnlyATouchGrabHighlightsTheJunkUntilItsDrop)
{
    struct SGrabCase
    {
        int32_t device;
        bool highlighted;
    };
    for (const SGrabCase& row : {SGrabCase{GestureDeviceTouch, true}, SGrabCase{GestureDeviceMouse, false}})
    {
        const std::shared_ptr<CMinigameObject> junk = Piece("J2");
        junk->SetTextureName("junk.png"); // a piece without a picture shows no highlight
        SEventCallInfo info{junk};
        SGrabGestureEventInfo grab;
        grab.device = row.device;
        grab.position = vec2(180.0f, 420.0f);
        grab.offset = vec2(20.0f, -20.0f);
        Drawer()->JunkGrabStart(info, &grab);
        EXPECT_EQ(junk->IsHighlighted(), row.highlighted) << row.device;
        Drawer()->JunkGrabEnd(info, &grab);
        EXPECT_FALSE(junk->IsHighlighted()) << row.device;
        EXPECT_EQ(junk->GetGlobalPosition(), vec2(200.0f, 400.0f)) << row.device;
    }
}

struct SInsideCase
{
    vec2 point;
    bool inside;
};

// The area is the widget's rectangle as drawn, whatever its pivot.
TEST(CollectMoneyDropTest, AWidgetHoldsItsEdgesButAnEmptyOneNothing)
{
    for (const vec2& pivot : {vec2(0.0f, 0.0f), vec2(50.0f, 50.0f), vec2(-30.0f, 70.0f)})
    {
        auto area = std::make_shared<CWidget>();
        area->SetWidth(100.0f);
        area->SetHeight(100.0f);
        area->SetPivot(pivot);
        area->SetGlobalPosition(vec2(250.0f, 50.0f) + pivot); // the rectangle from (250, 50)
        for (const SInsideCase& row : {SInsideCase{{250.0f, 100.0f}, true}, SInsideCase{{350.0f, 150.0f}, true},
                                       SInsideCase{{249.9f, 100.0f}, false}, SInsideCase{{300.0f, 150.1f}, false}})
            EXPECT_EQ(CCollectMoneyMinigame::IsPointInWidget(row.point, area), row.inside)
                << row.point.x << "," << row.point.y << " pivot " << pivot.x << "," << pivot.y;
    }
    auto lid = std::make_shared<CWidget>();
    lid->SetGlobalPosition(vec2(250.0f, 50.0f));
    lid->SetWidth(100.0f);
    lid->SetHeight(100.0f);
    EXPECT_FALSE(CCollectMoneyMinigame::IsPointInWidget(vec2(250.0f, 50.0f), nullptr));
    lid->SetWidth(0.0f);
    EXPECT_FALSE(CCollectMoneyMinigame::IsPointInWidget(vec2(250.0f, 50.0f), lid));
}
} // namespace CollectMoneyTests

Tarvo::Test::SMinigameRow CollectMoneyRow()
{
    using namespace CollectMoneyTests;
    SMinigameRow row;
    row.name = "CollectMoney";
    row.scene = "collect_money.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { DragPieceTo(rig, "J1", vec2(200.0f, 400.0f)); },
                 [](MinigameRig& rig) { rig.Click(PilePath("Coin")); }};
    // Clearing more junk is no find.
    row.wrongMove = [](MinigameRig& rig) { DragPieceTo(rig, "J2", vec2(300.0f, 500.0f)); };
    row.saveIndex = 2;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kDrawer;
    return row;
}
