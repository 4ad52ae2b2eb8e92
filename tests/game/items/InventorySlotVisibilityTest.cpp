// The slot strip's visibility: after any change of a slot, of the slot
// window or of the strip's motion, one update leaves every slot shown
// exactly when it lies in the window (wholly while the strip stands still,
// in part while it slides), however the change was made.
#include "InventoryTestSupport.h"
#include "support/CaseName.h"

#include "core/Kelm.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <functional>

namespace Tarvo
{
// Runs its action when its function "Act" is called.
class CSlotEventProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSlotEventProbe, CHierarchyObject)

public:
    void Act(const SEventCallInfo&)
    {
        if (action)
            action();
    }
    std::function<void()> action;
};
TARVO_IMPLEMENT_CLASS(CSlotEventProbe, 0)
bool CSlotEventProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Act", &CSlotEventProbe::Act, 0));
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
class SlotVisibility : public InventorySceneTest
{
protected:
    void SetUp() override
    {
        CKelm::RegisterEngineClasses();
        CSlotEventProbe::GetStaticTypeInfo();
        ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
        InventorySceneTest::SetUp();
        Step(2);
    }
    // Steps until no slot moves (at most 10 s).
    void Settle()
    {
        for (int i = 0; i < 640 && Inventory()->AreSlotsMoving(); ++i)
            Step(1);
        ASSERT_FALSE(Inventory()->AreSlotsMoving());
    }
    // Shown slots, by index, of the first count.
    std::vector<size_t> Shown(size_t count) const
    {
        std::vector<size_t> shown;
        for (size_t i = 0; i < count; ++i)
            if (Slot(i)->GetVisibleFlag())
                shown.push_back(i);
        return shown;
    }
    // Every slot's flag is the answer of the inventory's own test.
    void ExpectFlagsMatchTheViewTest(const std::string& context) const
    {
        const bool whole = !Inventory()->AreSlotsMoving();
        for (size_t i = 0; i < Inventory()->GetSlots().size(); ++i)
            EXPECT_EQ(Slot(i)->GetVisibleFlag(), Inventory()->IsSlotInView(Slot(i), whole)) << context << ", slot " << i;
    }
};

TEST_F(SlotVisibility, AStillStripShowsTheSlotsWhollyInTheWindow)
{
    // 64 wide slots 90 apart in a 300 wide window: the fourth (270 to 334) reaches out.
    EXPECT_EQ(Shown(6), (std::vector<size_t>{0, 1, 2}));
    ExpectFlagsMatchTheViewTest("entered");
}

struct SChange
{
    const char* name;
    std::function<void(const InventoryScene&)> apply;
    std::vector<size_t> shown; // of the first six slots, after one update
};

class SlotVisibilityChange : public SlotVisibility, public ::testing::WithParamInterface<SChange>
{
};

TEST_P(SlotVisibilityChange, OneUpdateAfterTheChangeShowsTheSlotsInView)
{
    const SChange& change = GetParam();
    // A few still updates first: the strip's answers stand before the change.
    Step(3);
    change.apply(*this);
    Step(1);
    EXPECT_EQ(Shown(6), change.shown);
    ExpectFlagsMatchTheViewTest(change.name);
    // And they stay put while nothing changes.
    Step(3);
    EXPECT_EQ(Shown(6), change.shown);
}

std::shared_ptr<CPanel> WindowOf(const InventoryScene& scene)
{
    return scene.Find<CPanel>("Screen.HUD.Inventory.SlotsPanel");
}

const SChange kChanges[] = {
    {"a slot in view hidden from outside", [](const InventoryScene& s) { s.Slot(1)->Hide(); }, {0, 1, 2}},
    {"a slot in view set invisible", [](const InventoryScene& s) { s.Slot(2)->SetVisible(false); }, {0, 1, 2}},
    {"a slot out of view shown from outside", [](const InventoryScene& s) { s.Slot(4)->Show(); }, {0, 1, 2}},
    {"a slot moved out of the window",
     [](const InventoryScene& s) { s.Slot(1)->SetPosition(vec2(400.0f, 8.0f)); },
     {0, 2}},
    {"a slot moved into the window",
     [](const InventoryScene& s) { s.Slot(5)->SetPosition(vec2(100.0f, 10.0f)); },
     {0, 1, 2, 5}},
    {"a slot narrowed to fit",
     [](const InventoryScene& s) { s.Slot(3)->SetWidth(20.0f); },
     {0, 1, 2, 3}},
    {"a slot scaled down to fit",
     [](const InventoryScene& s) { s.Slot(3)->SetScale(vec2(0.4f, 0.4f)); },
     {0, 1, 2, 3}},
    {"the window widened", [](const InventoryScene& s) { WindowOf(s)->SetWidth(340.0f); }, {0, 1, 2, 3}},
    {"the window narrowed", [](const InventoryScene& s) { WindowOf(s)->SetWidth(200.0f); }, {0, 1}},
    {"the window lowered", [](const InventoryScene& s) { WindowOf(s)->SetHeight(60.0f); }, {}},
    // The slots are placed from the window's pivot: they move 100 right in it.
    {"the window's pivot moved off its corner",
     [](const InventoryScene& s) { WindowOf(s)->SetPivot(vec2(100.0f, 0.0f)); },
     {0, 1}},
    {"the window's pivot moved off its corner and the window narrowed",
     [](const InventoryScene& s)
     {
         WindowOf(s)->SetPivot(vec2(100.0f, 0.0f));
         WindowOf(s)->SetWidth(200.0f);
     },
     {0}},
};

INSTANTIATE_TEST_SUITE_P(Changes, SlotVisibilityChange, ::testing::ValuesIn(kChanges), CaseName{});

TEST_F(SlotVisibility, ASlidingStripShowsTheSlotsPartlyInViewAndAStillOneHidesThemAgain)
{
    // A long, slow move of a far slot: the strip counts as sliding meanwhile.
    Slot(10)->StartMove(vec2(1.0f, 0.0f), 0.5f, true);
    Step(1);
    ASSERT_TRUE(Inventory()->AreSlotsMoving());
    EXPECT_EQ(Shown(6), (std::vector<size_t>{0, 1, 2, 3})) << "the fourth slot is in part in the window";
    ExpectFlagsMatchTheViewTest("sliding");
    Slot(10)->DestroyFlightAction();
    Step(1);
    ASSERT_FALSE(Inventory()->AreSlotsMoving());
    EXPECT_EQ(Shown(6), (std::vector<size_t>{0, 1, 2}));
    ExpectFlagsMatchTheViewTest("still again");
}

TEST_F(SlotVisibility, ASlotGlidingAcrossTheEdgeIsHiddenFromTheUpdateItLeaves)
{
    // Slot 2 (180 to 244) glides right at 64 units a second, one unit an
    // update: while it moves the strip slides, so it stays shown as long as
    // its left edge is in the window.
    Slot(2)->StartMove(vec2(200.0f, 0.0f), 64.0f, true);
    for (int update = 1; update <= 190; ++update)
    {
        Step(1);
        const float left = Slot(2)->GetPosition().x;
        ASSERT_EQ(Slot(2)->GetVisibleFlag(), left < 300.0f) << "update " << update << " at " << left;
    }
    Settle();
    ExpectFlagsMatchTheViewTest("settled");
    EXPECT_FALSE(Slot(2)->GetVisibleFlag()) << "at 380 it lies outside";
}
TEST_F(SlotVisibility, AHideHandlerThatDestroysTheWindowLeavesThePassSound)
{
    // A window of the same place and size that is not the slots' parent, so
    // the general overlap test decides; the handler of the second slot's
    // hiding destroys it while the pass still has slots to test.
    std::shared_ptr<CPanel> window =
        std::dynamic_pointer_cast<CPanel>(scene->CreateObject("OtherWindow", "CPanel", Inventory()));
    ASSERT_TRUE(window);
    window->SetWidth(300.0f);
    window->SetHeight(80.0f);
    SetPropertyValue(*Inventory(), "Slots panel", reference_ptr<CPanel>(window->GetGUID()).GetGuidText());
    Step(1);
    ASSERT_EQ(Shown(6), (std::vector<size_t>{0, 1, 2}));
    const auto probe =
        std::dynamic_pointer_cast<CSlotEventProbe>(scene->CreateObject("Breaker", "CSlotEventProbe", scene->GetRoot()));
    ASSERT_TRUE(probe);
    const KELM_GUID guid = window->GetGUID();
    probe->action = [this, guid] { scene->DestroyObject(guid); };
    ASSERT_TRUE(Slot(1)->ConnectTriggerToSilent("OnHide", probe, "Act"));
    const std::weak_ptr<CPanel> gone = window;
    window.reset();
    Slot(1)->SetPosition(vec2(1000.0f, 8.0f));
    Slot(2)->SetPosition(vec2(1090.0f, 8.0f));
    Step(1);
    EXPECT_TRUE(gone.expired()) << "the pass lets the window go when it ends";
    EXPECT_EQ(Shown(3), (std::vector<size_t>{0})) << "the slot after the handler's was still tested";
    // Without a window every slot counts as in view.
    Step(1);
    EXPECT_EQ(Shown(6), (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SlotVisibility, ASlotListedTwiceAndOnceTakenOffStillHasItsChangesShown)
{
    const std::shared_ptr<CInventorySlot> twice = Slot(1);
    const std::shared_ptr<CInventorySlot> later = Slot(5);
    Inventory()->AddSlot(twice);
    Inventory()->RemoveSlot(twice);
    Step(3);
    ASSERT_EQ(Slot(1), twice);
    twice->SetPosition(vec2(400.0f, 8.0f));
    Step(1);
    EXPECT_FALSE(twice->GetVisibleFlag());
    later->SetPosition(vec2(100.0f, 10.0f));
    Step(1);
    EXPECT_TRUE(later->GetVisibleFlag());
    ExpectFlagsMatchTheViewTest("after both moves");
}

// A strip found still, then a change: whether it slides is seen at once, and
// the next update tests the slots in part (the fourth, 270 to 334, shown).
struct SMotionChange
{
    const char* name;
    std::function<void(const InventoryScene&)> apply;
    bool moving;
};

class StillStripChange : public SlotVisibility, public ::testing::WithParamInterface<SMotionChange>
{
};

TEST_P(StillStripChange, TheStripMovesExactlyWhenASlotOfItMoves)
{
    const SMotionChange& change = GetParam();
    Step(3);
    ASSERT_FALSE(Inventory()->AreSlotsMoving());
    change.apply(*this);
    EXPECT_EQ(Inventory()->AreSlotsMoving(), change.moving) << change.name;
    Step(1);
    EXPECT_EQ(Inventory()->AreSlotsMoving(), change.moving) << change.name;
    EXPECT_EQ(Shown(6), change.moving ? (std::vector<size_t>{0, 1, 2, 3}) : (std::vector<size_t>{0, 1, 2}))
        << change.name;
}

const SMotionChange kMotionChanges[] = {
    {"a listed slot starts a long move",
     [](const InventoryScene& s) { s.Slot(10)->StartMove(vec2(1.0f, 0.0f), 0.5f, true); },
     true},
    {"a listed slot glides to a point",
     [](const InventoryScene& s) { s.Slot(12)->StartMove(vec2(2000.0f, 8.0f), 1.0f, false); },
     true},
    {"a listed slot moves at once",
     [](const InventoryScene& s) { s.Slot(10)->StartMove(vec2(1.0f, 0.0f), 0.0f, true); },
     false},
    {"a slot that moves while off the strip joins it",
     [](const InventoryScene& s)
     {
         const std::shared_ptr<CInventorySlot> slot = s.Slot(10);
         s.Inventory()->RemoveSlot(slot);
         slot->StartMove(vec2(1.0f, 0.0f), 0.5f, true);
         // Still without it: the strip's answer stands until the list changes.
         ASSERT_FALSE(s.Inventory()->AreSlotsMoving());
         s.Inventory()->AddSlot(slot);
     },
     true},
    {"a still slot leaves the strip", [](const InventoryScene& s) { s.Inventory()->RemoveSlot(s.Slot(10)); }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, StillStripChange, ::testing::ValuesIn(kMotionChanges), CaseName{});

// A still strip whose first slot is not wholly in the window slides back by
// one when the last slot wholly in it is empty; the update after a change
// decides on what the change left.
struct SSlideBackChange
{
    const char* name;
    std::function<void(const InventoryScene&)> apply;
    bool slides;
};

class SlideBackChange : public SlotVisibility, public ::testing::WithParamInterface<SSlideBackChange>
{
};

TEST_P(SlideBackChange, TheNextUpdateSlidesBackExactlyWhenTheFirstSlotIsOutOfView)
{
    const SSlideBackChange& change = GetParam();
    Step(3);
    const float second = Slot(1)->GetPosition().x;
    change.apply(*this);
    Step(1);
    EXPECT_EQ(Inventory()->AreSlotsMoving(), change.slides) << change.name;
    EXPECT_EQ(Slot(1)->GetFinalPosition().x, change.slides ? second + 90.0f : second) << change.name;
}

const SSlideBackChange kSlideBackChanges[] = {
    {"nothing", [](const InventoryScene&) {}, false},
    {"the first slot moved out of the window",
     [](const InventoryScene& s) { s.Slot(0)->SetPosition(vec2(-90.0f, 8.0f)); },
     true},
    {"the first slot moved partly out of the window",
     [](const InventoryScene& s) { s.Slot(0)->SetPosition(vec2(-10.0f, 8.0f)); },
     true},
    {"the first slot moved within the window",
     [](const InventoryScene& s) { s.Slot(0)->SetPosition(vec2(20.0f, 8.0f)); },
     false},
    {"the first slot hidden from outside", [](const InventoryScene& s) { s.Slot(0)->Hide(); }, false},
    {"the first slot turned", [](const InventoryScene& s) { s.Slot(0)->SetRotation(0.5f); }, true},
    // The slots are placed from the window's pivot: they move 100 left in it.
    {"the window's pivot moved past the first slot",
     [](const InventoryScene& s) { WindowOf(s)->SetPivot(vec2(-100.0f, 0.0f)); },
     true},
    // No slot lies wholly in it: none to slide back to.
    {"the window lowered below the slots", [](const InventoryScene& s) { WindowOf(s)->SetHeight(60.0f); }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, SlideBackChange, ::testing::ValuesIn(kSlideBackChanges), CaseName{});
} // namespace
} // namespace Tarvo::Test
