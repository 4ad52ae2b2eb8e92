// Items into the inventory, end to end: the slot strip built on entry, a
// clicked item's flight and landing, the counters, sliding, opening and
// closing with their refusals and locks, the object flight action that
// slides slots, and saves taken while items fly.
#include "InventoryTestSupport.h"
#include "InventoryRoomVariant.h"
#include "support/CaseName.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/InventoryBase.h"
#include "game/items/ItemFlight.h"
#include "game/items/ObjectFlightAction.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "objects/DebugConsole.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

#include <functional>

namespace Tarvo
{
// Counts the calls of its function "Note"; its fast-forward runs a test's step.
class CInventoryNoteProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CInventoryNoteProbe, CHierarchyObject)

public:
    // The call info is ignored; what matters to the tests is how often the function is reached,
    // for instance that "OnFinished" fires exactly once.
    void Note(const SEventCallInfo&) { ++notes; }
    bool IsBusy() const override { return busy; }
    using CHierarchyObject::IsBusy;
    // The flag drops before the step runs, so the step sees a probe that is no longer busy. The
    // step stays set and would run again at another fast-forward.
    void FastForward() override
    {
        busy = false;
        if (onFastForward)
            onFastForward();
    }
    // Set by a test to make the probe count as busy, as the fast-forward refusal does before it
    // fast-forwards the scene.
    bool busy = false;
    int notes = 0;
    std::function<void()> onFastForward;
};
TARVO_IMPLEMENT_CLASS(CInventoryNoteProbe, 0)
bool CInventoryNoteProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // This registered name is what ConnectTriggerTo looks for when a test links "OnFinished" to
    // "Note".
    type->AddFunction(CreateFunctionDef("Note", &CInventoryNoteProbe::Note, 0));
    return true;
}

// An item object of a class derived from CItemObject.
class CDerivedItemObjectProbe : public CItemObject
{
    TARVO_DECLARE_CLASS(CDerivedItemObjectProbe, CItemObject)
};
TARVO_IMPLEMENT_CLASS(CDerivedItemObjectProbe, 0)
bool CDerivedItemObjectProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // It adds no fields; the class exists so that a test can compare a derived class with
    // CItemObject itself.
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

// Registers the engine's classes and the two probes once per process. The static local keeps the
// first result, so a failed registration answers false to each later test as well.
bool RegisterProbes()
{
    static const bool registered = []
    {
        // The engine's classes come first, as the probes derive from two of them. The type infos
        // of the probes are then asked for before the static types are registered, so that both
        // are among them.
        CKelm::RegisterEngineClasses();
        CInventoryNoteProbe::GetStaticTypeInfo();
        CDerivedItemObjectProbe::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    return registered;
}

class InventoryBar : public InventorySceneTest
{
protected:
    // The probes are registered before the base set-up, so their class names are known by the time
    // a test creates objects by name.
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProbes());
        InventorySceneTest::SetUp();
    }
    // Creates the probe by its class name directly under the root; the answer is null when the
    // scene cannot make it, so tests that depend on it check the pointer.
    std::shared_ptr<CInventoryNoteProbe> Probe(const std::string& name)
    {
        return std::dynamic_pointer_cast<CInventoryNoteProbe>(
            scene->CreateObject(name, "CInventoryNoteProbe", scene->GetRoot()));
    }
    // Steps until no slot moves (at most 10 s).
    void Settle()
    {
        // 640 updates of 1/64 s make the 10 s. A strip that does not move costs no step at all.
        for (int i = 0; i < 640 && Inventory()->AreSlotsMoving(); ++i)
            Step(1);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_FALSE(Inventory()->AreSlotsMoving());
    }
};

// ---- 1. The strip

TEST_F(InventoryBar, TheFirstEntryBuildsTheStripFromTheDesignerSlots)
{
    const std::shared_ptr<CHierarchyObject> panel = Find<CHierarchyObject>("Screen.HUD.Inventory.SlotsPanel");
    // The reference slot is the pattern for the row: it is parked far off at (10000, 10000) and
    // kept out of the slot list, so code walking the slots does not meet it.
    const std::shared_ptr<CSlotBase> ref = Inventory()->GetRefSlot();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetName(), "__INV_REF_SLOT__");
    EXPECT_EQ(ref->GetPosition(), vec2(10000.0f, 10000.0f));
    EXPECT_EQ(panel->GetChild(0), ref) << "the reference slot is its parent's first child";
    EXPECT_EQ(Inventory()->GetSlotsOffset(), vec2(90.0f, 0.0f));

    const auto& slots = Inventory()->GetSlots();
    ASSERT_EQ(slots.size(), 20u);
    EXPECT_EQ(std::find(slots.begin(), slots.end(), ref), slots.end()) << "the reference slot is no slot";
    // Slots stand 90 apart from x = 0, all at y = 8, so the last of the twenty is at (1710, 8).
    // The first three come from the designer and keep their names; index 3 is the first one built
    // and is called "__INV_SLOT_4_", as the names count from one.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        EXPECT_EQ(slots[i]->GetPosition(), vec2(90.0f * static_cast<float>(i), 8.0f)) << i;
        if (i >= 3)
        {
            EXPECT_EQ(slots[i]->GetName(), "__INV_SLOT_" + std::to_string(i + 1) + "_");
        }
    }
    EXPECT_EQ(slots[0]->GetName(), "Slot1");

    // Entering again or reloading builds no slot.
    const int children = panel->GetChildCount();
    // The slot count alone could hide a stray object under the panel, so the panel's children are
    // counted too, after a second entry and again after a reload.
    scene->LeaveLocation();
    scene->EnterLocation();
    EXPECT_EQ(Inventory()->GetSlots().size(), 20u);
    EXPECT_EQ(panel->GetChildCount(), children);
    Reload();
    EXPECT_EQ(Inventory()->GetSlots().size(), 20u);
    EXPECT_EQ(Find<CHierarchyObject>("Screen.HUD.Inventory.SlotsPanel")->GetChildCount(), children);
}

// ---- 3. Counts



TEST_F(InventoryBar, AUsedUpMiddleItemLetsTheLaterOnesGlideLeft)
{
    for (const char* name : {"Thing1", "Thing2", "Thing3"})
        CollectNow(name);
    Step(1);
    // Held by pointer, because Slot(1) answers by place in the row: after the removal below the
    // same call gives the slot of Thing3.
    const std::shared_ptr<CInventorySlot> emptied = Slot(1);
    // The answer is the number of instances left. With none left the item's state becomes -1,
    // while its slot is still there until RemoveItem is called.
    EXPECT_EQ(Item("Thing2")->ConsumeInstance(), 0);
    EXPECT_EQ(Item("Thing2")->GetObjectState(), -1);
    emptied->RemoveItem(true);
    // The list is reordered at once, while the picture follows: Thing3 already counts as second
    // though its slot still has to glide from x = 180 to x = 90.
    const std::shared_ptr<CInventorySlot> third = Slot(1);
    ASSERT_EQ(third->GetItem(), Item("Thing3"));
    ASSERT_TRUE(third->IsMoving());
    {
        const auto action = std::dynamic_pointer_cast<CObjectFlightAction>(third->GetFlightAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetDestinationPos(), vec2(90.0f, 8.0f));
        EXPECT_EQ(action->GetName(), "____SLOT_FLIGHT_ACTION");
    }
    EXPECT_EQ(Slot(2), emptied) << "the emptied slot goes behind the filled ones";
    // The emptied slot does not glide; it stands at once in the place Thing3 left, 2 * 90 = 180.
    EXPECT_EQ(emptied->GetPosition(), vec2(180.0f, 8.0f));
    // 90 at 100 a second: 57.6 updates.
    Step(57);
    // After 57 updates the slot has gone 57 * 100 / 64 = 89.06 of its 90 units, so it still moves;
    // the remaining 0.94 is less than one step of 1.56, and two more updates are enough.
    EXPECT_TRUE(third->IsMoving());
    Step(2);
    EXPECT_FALSE(third->IsMoving());
    EXPECT_EQ(third->GetPosition(), vec2(90.0f, 8.0f));
    EXPECT_EQ(SlotItems(), (Strings{"Thing1", "Thing3"}));
}

TEST_F(InventoryBar, TheItemCounterFiresItsEventsDownToZero)
{
    // The rows run one after another on the same key, from a counter of 2: the first call gives 1,
    // the second 0 and the third -1. Below zero the counter goes on falling but fires nothing, so
    // "finished" comes once.
    const std::shared_ptr<CItem> key = Item("Key");
    key->SetItemCounter(2);
    m_log->Clear();
    struct
    {
        int after;
        Strings events;
    } const cases[] = {{1, {"Key counter change"}}, {0, {"Key counter finished"}}, {-1, {}}};
    for (const auto& c : cases)
    {
        key->DecrementCounter();
        EXPECT_EQ(key->GetItemCounter(), c.after);
        EXPECT_EQ(TakeEvents(*m_log), c.events) << c.after;
    }
}

// ---- 4. Sliding

TEST_F(InventoryBar, TheFourthItemSlidesTheStripAndLaterRequestsQueue)
{
    // Three items fit into the view, so they fill it without a slide; the fourth is the first that
    // needs one.
    for (const char* name : {"Thing1", "Thing2", "Thing3"})
        CollectNow(name);
    Step(1);
    EXPECT_FALSE(Inventory()->AreSlotsMoving());
    CollectNow("Thing4");
    EXPECT_EQ(SlotItem(3), "Thing4");
    ASSERT_TRUE(Inventory()->AreSlotsMoving());
    // The final position is where the slide will end. It is known at once, one slot width to the
    // left, while the slot itself has not arrived yet.
    EXPECT_EQ(Slot(0)->GetFinalPosition(), vec2(-90.0f, 8.0f));
    // Eleven requests made while the strip moves leave ten in the queue; -1 stands for a step
    // forward.
    for (int i = 0; i < 11; ++i)
        Inventory()->SlideForward();
    EXPECT_EQ(Inventory()->GetSlideQueue(), std::vector<int>(10, -1));

    const std::shared_ptr<CWidget> left = Find<CWidget>("Screen.HUD.LeftButton");
    // The slot leaving the view and the one entering it stay disabled for the whole slide. The
    // left button is compared in each frame, so it must follow CanSlideForward during the movement
    // and not only at its end.
    for (int frame = 1; frame <= 64; ++frame)
    {
        Step(1);
        ASSERT_FALSE(Slot(0)->IsEnabled()) << frame;
        ASSERT_FALSE(Slot(3)->IsEnabled()) << frame;
        ASSERT_EQ(left->GetVisibleFlag(), Inventory()->CanSlideForward()) << frame;
    }
    EXPECT_TRUE(Slot(0)->GetPosition().Equals(vec2(-90.0f, 8.0f), 1e-3f));
    // One queued request per update once the strip stands still.
    for (int expected = 9; expected >= 0; --expected)
    {
        // With the last item already in view these requests move nothing, yet each update takes
        // one off: ten entries become 9 after the first update and 0 after the tenth.
        Step(1);
        ASSERT_EQ(Inventory()->GetSlideQueue().size(), static_cast<size_t>(expected));
    }
    EXPECT_TRUE(Slot(0)->IsEnabled());
    EXPECT_FALSE(Inventory()->CanSlideForward()) << "the last item is in view";
    EXPECT_FALSE(left->GetVisibleFlag());

    // One step back puts the first three items in view again. The fourth is then outside, which
    // makes a forward slide possible and brings its button back.
    Inventory()->SlideBackward();
    Settle();
    Step(1);
    EXPECT_TRUE(Inventory()->CanSlideForward()) << "the fourth item reaches past the window";
    EXPECT_TRUE(left->GetVisibleFlag());
}

TEST_F(InventoryBar, TheTwentyFirstItemMakesASlot)
{
    CollectNow("Key");
    // The key and twenty things make 21 items for the 20 slots built on entry, so the last one
    // needs a new slot. Settling after each collect lets a slide end before the next item arrives.
    for (int i = 1; i <= 20; ++i)
    {
        CollectNow("Thing" + std::to_string(i));
        Settle();
    }
    ASSERT_EQ(Inventory()->GetSlots().size(), 21u);
    // The added slot goes on with the one-based numbering of the strip: index 20 is number 21.
    EXPECT_EQ(Slot(20)->GetName(), "__INV_SLOT_21_");
    EXPECT_EQ(SlotItem(20), "Thing20");
    EXPECT_TRUE(Inventory()->IsSlotInView(Slot(20), true)) << "the row slid to show it";
}

// ---- 5. Opening, closing, locks

struct SRefusal
{
    const char* name;
    // True when Close must change nothing; when false the close either starts at once (the lock)
    // or is kept for later (the held bar).
    bool refusesClose;
};

// Runs the same requests against each refusal in the list. Arm sets up the refusals that are
// standing states of the bar, WithRefusal those that must be in force just as the request is made.
// The names of the parameters choose the branch, so a renamed row needs the same change in both
// methods.
class InventoryRefusals : public InventoryBar, public testing::WithParamInterface<SRefusal>
{
protected:
    // A snapshot of what a request could alter. The floats are compared exactly, so even a slight
    // change of progress or velocity counts. The lock is left out on purpose: one refusal adds a
    // lock between the two snapshots.
    struct SState
    {
        float progress;
        bool running;
        float velocity;
        bool counter;
        float timeToHide;
        bool closePending;
        bool operator==(const SState&) const = default;
    };
    SState State() const
    {
        const auto& bar = *Inventory();
        return {bar.GetOpenProgress(), bar.IsTransitionRunning(), bar.GetOpenVelocity(), bar.IsCounterArmed(),
                bar.GetTimeToHide(), bar.IsClosePending()};
    }
    // Runs the request with the refusal in force.
    void WithRefusal(const std::function<void()>& request)
    {
        const std::string refusal = GetParam().name;
        const std::shared_ptr<CInventory> bar = Inventory();
        if (refusal == "R1 fast-forward")
        {
            // The request has to be made while the scene fast-forwards. It is therefore handed to
            // a busy probe, whose FastForward runs it from inside the scene's own call.
            const auto probe = Probe("Rewinder");
            probe->onFastForward = request;
            probe->busy = true;
            scene->FastForward(1);
        }
        else if (refusal == "R2 in-game menu")
        {
            // The menu flag stays set after the request, so further requests of the same test meet
            // an open menu too.
            m_menu->open = true;
            request();
        }
        else if (refusal == "R3 lock")
        {
            // The lock gets a probe as its holder, which the scene keeps alive, so the lock is
            // still in force when the request follows.
            bar->LockInventory(Probe("Holder"));
            request();
        }
        else if (refusal == "R4 held")
        {
            request();
        }
        else
            request();
    }
    // Replaces the project the scene asks, so a test can switch the in-game menu on and off
    // through `open` without a running game.
    class MenuProject final : public IHierarchyProject
    {
    public:
        void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
        bool IsInGameMenuActive() const override { return open; }
        bool open = false;
    };
    void SetUp() override
    {
        InventoryBar::SetUp();
        m_menu = std::make_shared<MenuProject>();
        scene->SetProject(m_menu);
    }
    // Sets up the refusals that are states of the bar (held: open asked
    // when the bar is open already, so that holding changes nothing).
    void Arm()
    {
        const std::string refusal = GetParam().name;
        // For a closed bar this holds it without asking it to open, and for a bar at progress 1
        // with the open asked for. In both cases the hold itself starts no movement that the
        // snapshots would show.
        if (refusal == "R4 held")
            Inventory()->SetHeld(true, Inventory()->GetOpenProgress() >= 1.0f);
        if (refusal == "R5 cannot be closed")
            SetPropertyValue(*Inventory(), "Can Be Closed", false);
    }
    std::shared_ptr<MenuProject> m_menu;
};

TEST_P(InventoryRefusals, RequestsChangeNothing)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    // Each way to open the bar is tried separately, with its own snapshot before and comparison
    // after, so a failure names the request that got through.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"Open", [bar] { bar->Open(); }},
        {"TimedOpen", [bar] { bar->TimedOpen(); }},
        {"SetOpenProgress", [bar] { bar->SetOpenProgress(1.0f); }},
    };
    Arm();
    for (const auto& [name, request] : requests)
    {
        const SState before = State();
        // Reading the sounds also empties the list, so this throws away what was played before the
        // request.
        Sounds();
        WithRefusal(request);
        EXPECT_EQ(State(), before) << name;
        EXPECT_EQ(Sounds(), Strings{}) << name;
    }
}

TEST_P(InventoryRefusals, CloseIsRefusedOnlyByFastForwardMenuAndNoAutoHiding)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    // The bar is opened before Arm, because a held or unclosable bar would refuse SetOpenProgress,
    // as the test above shows.
    ASSERT_EQ(bar->SetOpenProgress(1.0f), 1.0f);
    Arm();
    const SState before = State();
    Sounds();
    WithRefusal([bar] { bar->Close(); });
    // Three outcomes are told apart: nothing changes (fast-forward, menu, no closing allowed), the
    // close starts at once with its sound (lock), or it is only noted as pending (held).
    if (GetParam().refusesClose)
    {
        EXPECT_EQ(State(), before);
        EXPECT_EQ(Sounds(), Strings{});
    }
    else if (std::string(GetParam().name) == "R3 lock")
    {
        EXPECT_TRUE(bar->IsTransitionRunning()) << "a lock closes at once";
        EXPECT_LT(bar->GetOpenVelocity(), 0.0f);
        EXPECT_EQ(Sounds(), Strings{"Inventory_down"});
    }
    else
    {
        EXPECT_TRUE(bar->IsClosePending()) << "a held bar closes later";
        EXPECT_FALSE(bar->IsTransitionRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, InventoryRefusals,
                         testing::Values(SRefusal{"R1 fast-forward", true}, SRefusal{"R2 in-game menu", true},
                                         SRefusal{"R3 lock", false}, SRefusal{"R4 held", false},
                                         SRefusal{"R5 cannot be closed", true}),
                         CaseName{});

TEST_F(InventoryBar, SetOpenProgressClampsAndIsSilentFromExactlyClosed)
{
    // 1.7 is cut to the upper limit 1, and the answer is the value after clamping. Jumping from
    // closed to open this way plays no sound, and the items can be used right after it.
    EXPECT_EQ(Inventory()->SetOpenProgress(1.7f), 1.0f);
    EXPECT_EQ(Inventory()->GetOpenProgress(), 1.0f);
    EXPECT_EQ(Sounds(), Strings{});
    EXPECT_TRUE(Inventory()->AreItemsEnabled());
}

TEST_F(InventoryBar, APointerOverTheBarHoldsACloseUntilItLeaves)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    bar->NotifyOnMouseEnter();
    EXPECT_EQ(Sounds(), Strings{"Inventory_up"});
    // 70 updates are a little over a second, enough for the opening to finish.
    Step(70);
    ASSERT_GE(bar->GetOpenProgress(), 1.0f);
    bar->Close();
    EXPECT_TRUE(bar->IsClosePending());
    // More than three seconds, well past the automatic hiding delay of one second, so neither the
    // pending close nor the delay gets through while the pointer stays.
    Step(200);
    EXPECT_GE(bar->GetOpenProgress(), 1.0f) << "no close while the pointer is over the bar";
    EXPECT_EQ(Sounds(), Strings{});
    bar->NotifyOnMouseLeave();
    EXPECT_TRUE(bar->IsTransitionRunning());
    EXPECT_LT(bar->GetOpenVelocity(), 0.0f);
    EXPECT_EQ(Sounds(), Strings{"Inventory_down"});
}

// A timed opening counts its "Auto hide delay" (1 s: 64 frames) only once the
// bar stands open; a second timed opening while it is open counts anew.
TEST_F(InventoryBar, ATimedOpenCountsDownFromTheEndOfTheOpeningAndASecondOneStartsAgain)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    // A running transition alone could also be the bar opening; the sign of the velocity tells the
    // direction, negative being down.
    const auto closing = [&bar] { return bar->IsTransitionRunning() && bar->GetOpenVelocity() < 0.0f; };
    // Steps while the bar moves (at most 10 s); answers the frames taken.
    const auto move = [this, &bar]
    {
        int frames = 0;
        for (; bar->IsTransitionRunning() && frames < 640; ++frames)
            Step(1);
        return frames;
    };
    bar->TimedOpen();
    EXPECT_EQ(Sounds(), Strings{"Inventory_up"});
    ASSERT_GT(move(), 1) << "the opening takes frames of its own";
    ASSERT_GE(bar->GetOpenProgress(), 1.0f);
    // Comparing in each frame pins the close to the 64th frame after the opening: one starting in
    // the 63rd would fail just as one in the 65th.
    for (int after = 1; after <= 64; ++after)
    {
        Step(1);
        ASSERT_EQ(closing(), after == 64) << after;
    }
    EXPECT_EQ(Sounds(), Strings{"Inventory_down"});

    // Lets the close finish, so the second round starts from a bar that is fully shut, like the
    // first.
    move();
    ASSERT_LE(bar->GetOpenProgress(), 0.0f);
    bar->TimedOpen();
    move();
    ASSERT_GE(bar->GetOpenProgress(), 1.0f);
    // Half of the 64 frames have passed when the second call comes. Had it not restarted the
    // count, the close would begin 32 frames later and the loop would fail at its 32nd step.
    Step(32);
    bar->TimedOpen();
    for (int after = 1; after <= 64; ++after)
    {
        Step(1);
        ASSERT_EQ(closing(), after == 64) << "after the second timed opening: " << after;
    }
}

TEST_F(InventoryBar, EachLockHolderCountsOnceAndAGoneHolderNoLonger)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    const auto first = Probe("First");
    // Not const, unlike the first holder, because the test gives up its own pointer further down.
    auto second = Probe("Second");
    // Cleared so that the counted log lines are those of the locks made below.
    m_log->Clear();
    bar->LockInventory(first);
    bar->LockInventory(first);
    EXPECT_EQ(m_log->Count("hide counter set to 1"), 1u) << "one holder twice: one line";
    bar->LockInventory(second);
    EXPECT_EQ(m_log->Count("hide counter set to 2"), 1u);
    EXPECT_EQ(bar->GetLockCount(), 2);
    bar->UnlockInventory(first);
    EXPECT_TRUE(bar->IsLocked());
    bar->Open();
    EXPECT_FALSE(bar->IsTransitionRunning()) << "still locked by the second";
    // The holder goes without unlocking. The test's own pointer is dropped as well, so nothing
    // here keeps the object alive when the lock is asked about.
    scene->DestroyObject(second);
    second.reset();
    EXPECT_FALSE(bar->IsLocked()) << "a destroyed holder unlocks";
    bar->Open();
    EXPECT_TRUE(bar->IsTransitionRunning());
}

// A lock neither closes an open bar nor lets a close wait: with the pointer
// over the bar (which holds a close of an unlocked bar), a close of the
// locked bar starts at once; unlocking does not open it again.
TEST_F(InventoryBar, ALockLeavesAnOpenBarOpenAndItsCloseStartsAtOnce)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    bar->NotifyOnMouseEnter();
    Step(70);
    ASSERT_GE(bar->GetOpenProgress(), 1.0f);
    ASSERT_FALSE(bar->IsTransitionRunning());
    (void)Sounds();
    const auto holder = Probe("Holder");
    bar->LockInventory(holder);
    // A few updates with the lock in place, so that a close which started with some delay would
    // show up in the progress or the sounds.
    Step(5);
    EXPECT_GE(bar->GetOpenProgress(), 1.0f) << "locking does not close";
    EXPECT_EQ(Sounds(), Strings{});
    bar->Close();
    EXPECT_FALSE(bar->IsClosePending()) << "no waiting, though the pointer is over the bar";
    EXPECT_TRUE(bar->IsTransitionRunning());
    EXPECT_LT(bar->GetOpenVelocity(), 0.0f);
    EXPECT_EQ(Sounds(), Strings{"Inventory_down"});
    Step(70);
    ASSERT_LE(bar->GetOpenProgress(), 0.0f);
    // The pointer never left the bar in this test, so the bar staying shut shows that unlocking
    // does not make up for the opening the pointer would ask for.
    bar->UnlockInventory(holder);
    Step(5);
    EXPECT_LE(bar->GetOpenProgress(), 0.0f) << "unlocking does not open";
    EXPECT_FALSE(bar->IsTransitionRunning());
}

TEST_F(InventoryBar, HidingFullyTwicePlaysTheScenarioOnce)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    const auto scenario = Find<CScenario>("Screen.HUD.HideScenario");
    ASSERT_NE(scenario, nullptr);
    bar->HideFully();
    EXPECT_TRUE(bar->IsFullyHidden());
    EXPECT_TRUE(bar->IsLocked());
    EXPECT_TRUE(scenario->IsPlaying());
    // 16 updates are 0.25 s, so the scenario's clock must have passed 0.2 s. That gives the second
    // HideFully a time that a restart would visibly set back.
    Step(16);
    const float time = scenario->GetTime();
    EXPECT_GT(time, 0.2f);
    bar->HideFully();
    EXPECT_FLOAT_EQ(scenario->GetTime(), time) << "not started again";
    // The full hide locks the bar by itself: IsLocked is true while the count of holders is 0.
    // RevertFullHide lifts this lock together with the hidden mark, and no UnlockInventory is
    // needed.
    EXPECT_EQ(bar->GetLockCount(), 0) << "hidden, locked without a holder";
    bar->RevertFullHide();
    EXPECT_FALSE(bar->IsFullyHidden());
    EXPECT_FALSE(bar->IsLocked());
}

// Hiding fully without a full-hide scenario only closes the bar (it is not
// marked hidden, nor locked); reverting a bar that is not hidden only closes
// it and plays no revert scenario.
TEST_F(InventoryBar, WithoutItsScenarioHidingOnlyClosesAndRevertingAShownBarOnlyClosesIt)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    const auto scenario = Find<CScenario>("Screen.HUD.HideScenario");
    ASSERT_NE(scenario, nullptr);
    // Both cases use the one scenario of the room. It is entered in the revert field, so that a
    // revert scenario played by mistake would show as playing; the second case also empties the
    // field for hiding.
    const struct
    {
        const char* what;
        const char* field; // pointed at the scenario
        const char* emptied;
        std::function<void()> act;
    } cases[] = {
        {"revert, not hidden", "Revert Full Hide effect scenario", nullptr, [bar] { bar->RevertFullHide(); }},
        {"hide, no scenario", "Revert Full Hide effect scenario", "Full Hide effect scenario",
         [bar] { bar->HideFully(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetPropertyValue(*bar, c.field, reference_ptr<CScenario>(scenario->GetGUID()).GetGuidText());
        if (c.emptied)
            SetPropertyValue(*bar, c.emptied, reference_ptr<CScenario>().GetGuidText());
        // The previous case leaves the bar shut, so each case opens it again and waits until it
        // stands open.
        bar->Open();
        Step(70);
        ASSERT_GE(bar->GetOpenProgress(), 1.0f);
        ASSERT_FALSE(scenario->IsPlaying());
        (void)Sounds();
        c.act();
        EXPECT_TRUE(bar->IsTransitionRunning());
        EXPECT_LT(bar->GetOpenVelocity(), 0.0f) << "closing";
        EXPECT_EQ(Sounds(), Strings{"Inventory_down"});
        EXPECT_FALSE(bar->IsFullyHidden());
        EXPECT_FALSE(bar->IsLocked());
        EXPECT_FALSE(scenario->IsPlaying()) << "no scenario played";
        Step(70);
        EXPECT_LE(bar->GetOpenProgress(), 0.0f);
    }
}

// ---- 6. The object flight action

class ObjectFlight : public InventoryBar
{
protected:
    // The mover starts at (0, 0) and the goal is at (300, 400), 500 units away. At 100 units a
    // second a step is 1.5625 units and the way takes 320 updates; the tests below count on these
    // numbers.
    void SetUp() override
    {
        InventoryBar::SetUp();
        mover = std::dynamic_pointer_cast<CHierarchyObject2D>(
            scene->CreateObject("Mover", "CHierarchyObject2D", scene->GetRoot()));
        goal = std::dynamic_pointer_cast<CHierarchyObject2D>(
            scene->CreateObject("Goal", "CHierarchyObject2D", scene->GetRoot()));
        action = std::dynamic_pointer_cast<CObjectFlightAction>(
            scene->CreateObject("Flight", "CObjectFlightAction", scene->GetRoot()));
        probe = Probe("Finished");
        ASSERT_TRUE(mover && goal && action && probe);
        goal->SetGlobalPosition(vec2(300.0f, 400.0f));
        action->SetTargetObject(mover);
        action->SetDestinationObject(goal);
        action->SetFlightSpeed(100.0f);
        // If the trigger cannot be linked, the message shows the last three log lines, or all of
        // them when there are no more than three.
        ASSERT_TRUE(action->ConnectTriggerTo("OnFinished", probe, "Note")) << testing::PrintToString(m_log->Lines().size() > 3 ? std::vector<std::string>(m_log->Lines().end() - 3, m_log->Lines().end()) : m_log->Lines());
    }
    std::shared_ptr<CHierarchyObject2D> mover;
    std::shared_ptr<CHierarchyObject2D> goal;
    std::shared_ptr<CObjectFlightAction> action;
    std::shared_ptr<CInventoryNoteProbe> probe;
};

TEST_F(ObjectFlight, ArrivesInTheUpdateItsDistanceTakesAndFinishesInTheNext)
{
    action->StartFlight();
    // After 319 steps 1.56 units are left, more than the tolerance of 0.5. Step 320 covers them,
    // but the action still counts as flying; it finishes and fires "OnFinished" in update 321, and
    // not again in the five after that.
    Step(319);
    EXPECT_FALSE(mover->GetGlobalPosition().Equals(goal->GetGlobalPosition(), 0.5f));
    Step(1);
    EXPECT_TRUE(mover->GetGlobalPosition().Equals(vec2(300.0f, 400.0f), 1e-2f));
    EXPECT_TRUE(action->IsFlying());
    EXPECT_EQ(probe->notes, 0);
    Step(1);
    EXPECT_FALSE(action->IsFlying());
    EXPECT_EQ(probe->notes, 1);
    EXPECT_EQ(mover->GetGlobalPosition(), vec2(300.0f, 400.0f));
    Step(5);
    EXPECT_EQ(probe->notes, 1);
}

// A target already standing on the goal: the first step after the delay is
// longer than the distance left (none), so that update finishes the flight;
// with "Destroy on finish" the action is gone once "OnFinished" was handled.
TEST_F(ObjectFlight, ATargetOnTheGoalFinishesInTheFirstUpdateAfterTheDelayAndTheActionGoes)
{
    mover->SetGlobalPosition(goal->GetGlobalPosition());
    // A quarter of a second is 16 updates: 15 pass with nothing happening, and the 16th both ends
    // the delay and finishes the flight.
    SetPropertyValue(*action, "Delay", 0.25f);
    action->SetDestroyOnFinish(true);
    // The GUID is taken while the pointer is still held, for afterwards it is the only way to ask
    // the scene whether the action exists.
    const KELM_GUID guid = action->GetGUID();
    action->StartFlight();
    const std::weak_ptr<CObjectFlightAction> watched = action;
    // Without this reset the test's own pointer would keep the action alive, and `watched` could
    // not show that it is gone.
    action.reset();
    Step(15);
    EXPECT_EQ(probe->notes, 0) << "still within the delay";
    ASSERT_FALSE(watched.expired());
    EXPECT_TRUE(watched.lock()->IsFlying());
    Step(1);
    EXPECT_EQ(probe->notes, 1);
    EXPECT_EQ(mover->GetGlobalPosition(), vec2(300.0f, 400.0f));
    EXPECT_EQ(scene->FindObjectById(guid), nullptr);
    EXPECT_TRUE(watched.expired());
    Step(5);
    EXPECT_EQ(probe->notes, 1);
}

// Wherever the action hangs, it moves its target and nothing else: under
// the target itself (as a slot's glide is), under another 2D object, or under
// the root.
TEST_F(ObjectFlight, AnActionMovesItsTargetWhereverItHangs)
{
    const auto holder = std::dynamic_pointer_cast<CHierarchyObject2D>(
        scene->CreateObject("Holder", "CHierarchyObject2D", scene->GetRoot()));
    ASSERT_NE(holder, nullptr);
    holder->SetGlobalPosition(vec2(50.0f, 60.0f));
    const struct
    {
        const char* what;
        std::shared_ptr<IHierarchyObject> parent;
    } cases[] = {{"under its target", mover}, {"under another object", holder}, {"under the root", scene->GetRoot()}};
    for (const auto& c : cases)
    {
        // Each case starts again from the origin. In the first case the action is a child of what
        // it moves and so travels along with it, which must not change the path.
        mover->SetGlobalPosition(vec2(0.0f, 0.0f));
        ASSERT_TRUE(action->MoveTo(c.parent, false)) << c.what;
        action->StartFlight();
        // 250 of the 500 units to (300, 400).
        Step(160);
        // Half of the way is (150, 200). The holder and the goal are compared exactly, as neither
        // may be moved by the flight.
        EXPECT_TRUE(mover->GetGlobalPosition().Equals(vec2(150.0f, 200.0f), 1e-2f)) << c.what;
        EXPECT_EQ(holder->GetGlobalPosition(), vec2(50.0f, 60.0f)) << c.what;
        EXPECT_EQ(goal->GetGlobalPosition(), vec2(300.0f, 400.0f)) << c.what;
        // The flight is broken off halfway, so the action can be hung elsewhere and started afresh
        // in the next case.
        action->Stop();
    }
}

// The goal is the destination object's place while it lives (read at every
// step, so a moved goal is followed), else "Destination Pos", each plus the
// shift; the flight lands on it in the update after its last step.
TEST_F(ObjectFlight, TheGoalIsTheDestinationObjectWhileItLivesElseTheDestinationPos)
{
    struct SCase
    {
        const char* what;
        bool withObject;
        int moveGoalAt;    // update at which the goal object moves (0: never)
        int destroyGoalAt; // update at which it is destroyed (0: never)
        vec2 landing;
    };
    // From (0, 0) at 100 units a second: 500 units take 320 steps.
    const vec2 shift(-2.0f, 3.0f);
    // The shift is added to either kind of goal: (300, 400) becomes (298, 403) and (600, 800)
    // becomes (598, 803). The longest way, about 1001 units, takes some 641 updates, far below the
    // limit of 2000 in the loop.
    const SCase cases[] = {
        {"the object", true, 0, 0, vec2(300.0f, 400.0f) + shift},
        {"the position", false, 0, 0, vec2(600.0f, 800.0f) + shift},
        {"the object, moved", true, 100, 0, vec2(200.0f, 400.0f) + shift},
        {"the object's last place, once it is gone", true, 100, 150, vec2(200.0f, 400.0f) + shift},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        mover->SetGlobalPosition(vec2(0.0f, 0.0f));
        goal->SetGlobalPosition(vec2(300.0f, 400.0f));
        probe->notes = 0;
        action->SetDestinationObject(c.withObject ? goal : nullptr);
        // Set in each case, also where an object is given. Landing at the object's place then
        // shows that the object goes before the position.
        action->SetDestinationPos(vec2(600.0f, 800.0f));
        action->SetDestinationShift(shift);
        action->StartFlight();
        int update = 0;
        while (action->IsFlying() && update < 2000)
        {
            ++update;
            // The goal is moved before the step of that update, so the step already heads for the
            // new place.
            if (update == c.moveGoalAt)
                goal->SetGlobalPosition(vec2(200.0f, 400.0f));
            if (update == c.destroyGoalAt)
            {
                // The object dies 50 updates after its move. The flight must go on to the last
                // place it had, (200, 400), and not turn to the (600, 800) set as "Destination
                // Pos" above.
                scene->DestroyObject(goal);
                goal.reset();
            }
            Step(1);
        }
        EXPECT_FALSE(action->IsFlying());
        EXPECT_EQ(probe->notes, 1);
        // An exact comparison: the end of the flight puts the target on the goal itself, however
        // the steps added up on the way.
        EXPECT_EQ(mover->GetGlobalPosition(), c.landing);
        if (!goal)
        {
            // A destroyed goal is made anew, so that a row added after this one finds it again.
            goal = std::dynamic_pointer_cast<CHierarchyObject2D>(
                scene->CreateObject("Goal", "CHierarchyObject2D", scene->GetRoot()));
            ASSERT_NE(goal, nullptr);
        }
    }
}

TEST_F(ObjectFlight, ADelayHoldsTheFirstMoveAndAReloadGoesOnFromTheSavedPosition)
{
    SetPropertyValue(*action, "Delay", 0.5f);
    action->StartFlight();
    // Half a second is 32 updates, so after 31 the mover must not have left the origin.
    Step(31);
    EXPECT_EQ(mover->GetGlobalPosition(), vec2());
    Step(1);
    EXPECT_NE(mover->GetGlobalPosition(), vec2()) << "the first move is in update 32";
    // Brings the total to 100 updates, so the save is taken well under way and with the delay long
    // over.
    Step(68);
    const vec2 saved = action->GetSavedPos();
    EXPECT_EQ(mover->GetGlobalPosition(), saved);
    Reload();
    const auto reloaded = Find<CObjectFlightAction>("Flight");
    // The reload builds new objects. The pointers of the fixture still belong to the old ones, so
    // both are looked up again.
    const auto moved = Find<CHierarchyObject2D>("Mover");
    ASSERT_TRUE(reloaded && moved);
    EXPECT_TRUE(reloaded->IsFlying());
    EXPECT_EQ(reloaded->GetSavedPos(), saved);
    // One update after the reload the mover has gone one full step, 100 / 64 = 1.56 units. A delay
    // counted again would hold it for another 32 updates.
    Step(1);
    const vec2 step = moved->GetGlobalPosition() - saved;
    EXPECT_NEAR(std::sqrt(step.LengthSquared()), 100.0f / 64.0f, 1e-3f) << "no delay after a reload";
}

TEST_F(ObjectFlight, RelativeMovesAddUpOnTheFinalPosition)
{
    const auto panel = std::dynamic_pointer_cast<CMovablePanel>(
        scene->CreateObject("Sliding", "CMovablePanel", scene->GetRoot()));
    ASSERT_NE(panel, nullptr);
    panel->SetPosition(vec2(5.0f, 7.0f));
    ASSERT_NE(panel->StartMove(vec2(10.0f, 0.0f), 100.0f, true), nullptr);
    Step(2);
    // The second move starts when the panel is near x = 8. It adds its 10 to the destination of
    // the first move, 15, which gives 25; added to the current place it would end near 18.
    ASSERT_NE(panel->StartMove(vec2(10.0f, 0.0f), 100.0f, true), nullptr);
    EXPECT_EQ(panel->GetFinalPosition(), vec2(25.0f, 7.0f));
    Step(64);
    EXPECT_FALSE(panel->IsMoving());
    EXPECT_EQ(panel->GetPosition(), vec2(25.0f, 7.0f));
    EXPECT_EQ(panel->FindChildByName("____SLOT_FLIGHT_ACTION"), nullptr) << "the action removed itself";
}

TEST_F(ObjectFlight, APanelOutsideAnySceneCannotMoveAndKeepsItsFinalPosition)
{
    // Made directly and not through a scene, so there is no scene in which a flight action could
    // be created, and StartMove answers null.
    const auto panel = std::make_shared<CMovablePanel>();
    panel->SetPosition(vec2(3.0f, 4.0f));
    EXPECT_EQ(panel->StartMove(vec2(10.0f, 0.0f), 100.0f, false), nullptr);
    EXPECT_FALSE(panel->IsMoving());
    // The starting value differs from the expected (0, 0), so the comparison proves that the
    // property was really read.
    vec2 finalPos(-1.0f, -1.0f);
    ASSERT_TRUE(panel->FindProperty("m_FinalPos", "")->GetValue(finalPos));
    EXPECT_EQ(finalPos, vec2()) << "a move that could not start leaves the destination as it was";
    // The stored destination is still (0, 0), but a panel that does not move answers with its
    // current position.
    EXPECT_EQ(panel->GetFinalPosition(), vec2(3.0f, 4.0f));
}

TEST_F(ObjectFlight, AfterArrivalTheFinalPositionFollowsThePanel)
{
    const auto panel =
        std::dynamic_pointer_cast<CMovablePanel>(scene->CreateObject("Sliding", "CMovablePanel", scene->GetRoot()));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->StartMove(vec2(50.0f, 0.0f), 100.0f, false), nullptr);
    EXPECT_EQ(panel->GetFinalPosition(), vec2(50.0f, 0.0f));
    // 50 units at 100 a second take 32 updates; 64 leave room for the finish.
    Step(64);
    ASSERT_FALSE(panel->IsMoving());
    // Moved by hand after the flight. A final position that kept the old destination would still
    // answer (50, 0).
    panel->SetPosition(vec2(-8.0f, 9.0f));
    EXPECT_EQ(panel->GetFinalPosition(), vec2(-8.0f, 9.0f));
    EXPECT_EQ(panel->GetFinalGlobalPosition(), panel->GetGlobalPosition());
}

TEST_F(ObjectFlight, ASlotBelongsToTheNearestInventoryAboveItAtEachMove)
{
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot());
    const auto first = std::dynamic_pointer_cast<CInventoryBase>(scene->CreateObject("BarA", "CInventoryBase", root));
    const auto second = std::dynamic_pointer_cast<CInventoryBase>(scene->CreateObject("BarB", "CInventoryBase", root));
    ASSERT_TRUE(first && second);
    const auto outer =
        std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("Outer", "CHierarchyObject2D", first));
    const auto inner =
        std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("Inner", "CHierarchyObject2D", outer));
    const auto plain =
        std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("Plain", "CHierarchyObject2D", root));
    ASSERT_TRUE(inner && plain);
    // The lists may already hold slots, so the checks below count the difference and look at the
    // last entry, where a newly joined slot goes.
    const size_t firstBefore = first->GetSlots().size();
    const size_t secondBefore = second->GetSlots().size();
    // The slot hangs under Inner, Inner under Outer, and Outer under BarA, so the owner is found
    // by walking up the parents and not by asking the direct one.
    const auto slot = std::dynamic_pointer_cast<CSlotBase>(scene->CreateObject("Loose", "CSlotBase", inner));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetOwnerInventory(), first) << "found two levels up";
    ASSERT_EQ(first->GetSlots().size(), firstBefore + 1);
    EXPECT_EQ(first->GetSlots().back(), slot);

    // A change of parent takes the slot off the old owner's list and puts it at the end of the new
    // one's. Under a parent with no inventory above it the slot belongs to none.
    slot->SetParent(second);
    EXPECT_EQ(slot->GetOwnerInventory(), second);
    EXPECT_EQ(first->GetSlots().size(), firstBefore);
    ASSERT_EQ(second->GetSlots().size(), secondBefore + 1);
    EXPECT_EQ(second->GetSlots().back(), slot);

    slot->SetParent(plain);
    EXPECT_EQ(slot->GetOwnerInventory(), nullptr);
    EXPECT_EQ(second->GetSlots().size(), secondBefore);
}

// A flying item is drawn over the trail particle it pulls behind it.
TEST_F(ObjectFlight, AFlyingItemIsDrawnOverItsTrail)
{
    const std::shared_ptr<IGfxRenderer> renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<IGfxRenderer> previous = CKelm::GetServiceSlots().renderer;
    // A renderer that shows nothing is put in the service slot, so Render can run and number what
    // it draws. The one found there is kept and put back at the end.
    CKelm::GetServiceSlots().renderer = renderer;
    SItemCollectRequest request;
    request.source = ItemObject("Key");
    Item("Key")->Collect(request);
    ASSERT_NE(Flight(), nullptr);
    Step(10);
    scene->Render();
    const std::shared_ptr<CParticleEffect2D> trail = Flight()->GetTrailParticle();
    ASSERT_NE(trail, nullptr);
    // Checked first, because an object that was not drawn has no useful number, and the comparison
    // after it would then prove nothing.
    ASSERT_GT(trail->GetDrawOrder(), 0) << "numbered";
    EXPECT_GT(Flight()->GetDrawOrder(), trail->GetDrawOrder());
    // The scene ends while the renderer it was drawn with is still in the slot; only then is the
    // former renderer put back and this one finalized.
    scene->Finalize();
    CKelm::GetServiceSlots().renderer = previous;
    if (const auto made = std::dynamic_pointer_cast<CGfxRenderer>(renderer))
        made->Finalize();
}

TEST_F(ObjectFlight, AnItemFlightWhoseItemDiesVanishesSilently)
{
    SItemCollectRequest request;
    request.source = ItemObject("Key");
    Item("Key")->Collect(request);
    ASSERT_NE(Flight(), nullptr);
    // Linked so that a flight which vanishes can be told from one which finishes: "OnFinished"
    // must not reach the probe.
    ASSERT_TRUE(Flight()->ConnectTriggerTo("OnFinished", probe, "Note"));
    Step(10);
    m_log->Clear();
    scene->DestroyObject(Item("Key"));
    // The flight notices the loss of its item in its next update. It goes without landing, so the
    // log holds no event from it.
    Step(1);
    EXPECT_EQ(Flight(), nullptr);
    EXPECT_EQ(probe->notes, 0);
    EXPECT_EQ(TakeEvents(*m_log), Strings{});
}

// An item flight made by hand, carrying a plain panel: a rest at a point,
// then a leg to a target that moves away while it is flown.
class HandMadeFlight : public InventoryBar
{
protected:
    // Builds a flight of two legs from (100, 200): first to the point (512, 300), then to the goal
    // object at (700, 600). The flight is not started, so a test can still add a target, a trail
    // or another carried object.
    void SetUp() override
    {
        InventoryBar::SetUp();
        carrier = std::dynamic_pointer_cast<CPanel>(scene->CreateObject("Carrier", "CPanel", scene->GetRoot()));
        goal = std::dynamic_pointer_cast<CHierarchyObject2D>(
            scene->CreateObject("Goal", "CHierarchyObject2D", scene->GetRoot()));
        flight = std::dynamic_pointer_cast<CItemFlight>(scene->CreateObject("Hand", "CItemFlight", FlightRoot()));
        probe = Probe("Finished");
        ASSERT_TRUE(carrier && goal && flight && probe);
        goal->SetGlobalPosition(vec2(700.0f, 600.0f));
        flight->SetStartPosition(100.0f, 200.0f);
        flight->SetSpeed(300.0f);
        flight->SetFlightObject(carrier, false);
        flight->AddTargetPoint(vec2(512.0f, 300.0f), 1.0f, 1.0f, 0.5f);
        flight->AddTarget(goal, 0.5f, 0.5f, 0.0f);
        ASSERT_TRUE(flight->ConnectTriggerTo("OnFinished", probe, "Note"));
    }
    std::shared_ptr<CPanel> carrier;
    std::shared_ptr<CHierarchyObject2D> goal;
    std::shared_ptr<CItemFlight> flight;
    std::shared_ptr<CInventoryNoteProbe> probe;
};

// The speed modulation above 1 is only the default's; a set value is kept
// within 0..1.
TEST_F(HandMadeFlight, TheSpeedModulationIsKeptWithinZeroAndOne)
{
    // The default is read before anything is set, as each value set afterwards is clamped: 1.5
    // becomes 1, 0.25 stays and -2 becomes 0.
    EXPECT_FLOAT_EQ(flight->GetSpeedModulation(), 1.5f);
    const struct
    {
        float set;
        float kept;
    } rows[] = {{1.5f, 1.0f}, {0.25f, 0.25f}, {-2.0f, 0.0f}};
    for (const auto& row : rows)
    {
        flight->SetSpeedSinMultiplier(row.set);
        EXPECT_FLOAT_EQ(flight->GetSpeedModulation(), row.kept) << row.set;
    }
}

// A fast-forward ends the leg being flown at once, rest and all, and the
// next leg starts from there; the moving target is followed while the outer
// control points stay where the planning put them.
TEST_F(HandMadeFlight, AFastForwardEndsTheFirstLegAndTheSecondFollowsItsTarget)
{
    flight->StartFlight();
    // Starting puts the flight on its start position at once, before any update.
    EXPECT_EQ(flight->GetGlobalPosition(), vec2(100.0f, 200.0f));
    Step(2);
    ASSERT_TRUE(flight->IsActive());
    ASSERT_EQ(flight->GetLegs().size(), 2u);
    // Ends one leg per call: the flight jumps to the end of the leg, (512, 300), and the leg is
    // taken off the list, leaving the second as the current one.
    flight->FastForward();
    EXPECT_EQ(flight->GetLegs().size(), 1u) << "the first leg and its rest are over";
    EXPECT_FALSE(flight->IsWaiting());
    EXPECT_TRUE(flight->IsActive());
    EXPECT_EQ(flight->GetGlobalPosition(), vec2(512.0f, 300.0f));
    // Points 1 and 2 are the two ends of the leg being flown, points 0 and 3 the outer ones that
    // shape the curve.
    EXPECT_EQ(flight->GetControlPoint(1), vec2(512.0f, 300.0f));
    EXPECT_EQ(flight->GetControlPoint(2), vec2(700.0f, 600.0f));
    EXPECT_EQ(probe->notes, 0);

    const vec2 outer0 = flight->GetControlPoint(0);
    const vec2 outer3 = flight->GetControlPoint(3);
    // Moving the goal in mid-leg must shift point 2 in the next update and leave points 0 and 3 as
    // they were read above.
    goal->SetGlobalPosition(vec2(650.0f, 650.0f));
    Step(1);
    EXPECT_EQ(flight->GetControlPoint(2), vec2(650.0f, 650.0f));
    EXPECT_EQ(flight->GetControlPoint(0), outer0);
    EXPECT_EQ(flight->GetControlPoint(3), outer3);
    const std::weak_ptr<CItemFlight> watched = flight;
    // The scene must be the only owner here, or the flight could not expire at its landing and the
    // loop below would use up all its 640 updates.
    flight.reset();
    for (int i = 0; i < 640 && !watched.expired(); ++i)
        Step(1);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(probe->notes, 1);
    EXPECT_EQ(carrier->GetParentObject(), scene->GetRoot()) << "the carried object stays where it was";
}

// The trail of an ended flight stays under the flight's parent, named after
// the flight, and no longer emits.
TEST_F(HandMadeFlight, TheTrailOutlivesTheFlightUnderItsParent)
{
    flight->SetParticleTemplate(Find<CParticleEffect2D>("Screen.HUD.Trail"));
    // Both the template and this switch are set before the start, so that the trail exists as a
    // child of the flight when StartFlight returns.
    flight->SetParticleEnabled(true);
    flight->StartFlight();
    const std::shared_ptr<CParticleEffect2D> trail = flight->GetTrailParticle();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetParentObject(), flight);
    EXPECT_TRUE(trail->IsEmitting());
    // Two calls for two legs; the second ends the flight, which fires "OnFinished" at that moment
    // without an update.
    flight->FastForward();
    flight->FastForward();
    EXPECT_EQ(probe->notes, 1);
    // The flight's name "Hand" plus "__particle". The object was first a child of the flight and
    // now hangs beside where the flight was.
    EXPECT_EQ(trail->GetName(), "Hand__particle");
    EXPECT_EQ(trail->GetParentObject(), FlightRoot());
    EXPECT_FALSE(trail->IsEmitting());
}

// The zoom that holds the last target closing fades the flight out over a
// quarter of a second; the flight flies on and lands all the same, and the
// zoom's hook goes with the fade.
TEST_F(HandMadeFlight, AClosingZoomFadesTheFlightThatStillLands)
{
    const auto zoom = scene->CreateObject("Zoom", "CZoomContent", scene->GetRoot());
    ASSERT_NE(zoom, nullptr);
    const auto inZoom = std::dynamic_pointer_cast<CHierarchyObject2D>(
        scene->CreateObject("Spot", "CHierarchyObject2D", zoom));
    ASSERT_NE(inZoom, nullptr);
    inZoom->SetGlobalPosition(vec2(400.0f, 400.0f));
    // Added as the third and last target. The last one decides which zoom the flight listens to,
    // so it has to be in the list before the start.
    flight->AddTarget(inZoom, 1.0f, 1.0f, 0.0f);
    flight->StartFlight();
    // The hook is there (taken off and put back as it was).
    ASSERT_TRUE(zoom->DisconnectTriggerFrom("OnHiding", flight, "OnZoomClosed"));
    // The link is needed again below, where the zoom's trigger has to reach the flight.
    ASSERT_TRUE(zoom->ConnectTriggerTo("OnHiding", flight, "OnZoomClosed"));
    Step(2);
    const float before = flight->GetColor().a;
    zoom->FireTrigger("OnHiding");
    // Eight of the sixteen updates: the flight is partly faded, so its alpha lies between the
    // value before and 0. Eight more bring it to 0.
    Step(8);
    EXPECT_LT(flight->GetColor().a, before);
    EXPECT_GT(flight->GetColor().a, 0.0f);
    Step(8);
    EXPECT_FLOAT_EQ(flight->GetColor().a, 0.0f) << "faded out in 16 updates of 1/64 s";
    // Taking the link off fails when it no longer exists, which shows that the flight removed it
    // itself.
    EXPECT_FALSE(zoom->DisconnectTriggerFrom("OnHiding", flight, "OnZoomClosed")) << "the hook went";
    const std::weak_ptr<CItemFlight> watched = flight;
    flight.reset();
    for (int i = 0; i < 640 && !watched.expired(); ++i)
        Step(1);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(probe->notes, 1) << "it landed";
}

// A carried item's "Hotspot Offset" is taken off the start position.
TEST_F(HandMadeFlight, AnItemStartsAtTheStartPositionLessItsHotspotOffset)
{
    const std::shared_ptr<CItem> key = Item("Key");
    ASSERT_TRUE(SetPropertyValue(*key, "Hotspot Offset", std::string("10:5")));
    // The start is (100, 200) and the offset (10, 5), so the flight begins at (90, 195). The item
    // replaces the plain panel given in the set-up, which has no such offset.
    flight->SetFlightObject(key, true);
    flight->StartFlight();
    EXPECT_EQ(flight->GetGlobalPosition(), vec2(90.0f, 195.0f));
}

// ---- 7. Saves

TEST_F(InventoryBar, ASaveWhileAnItemFliesKeepsItLanded)
{
    CollectNow("Key");
    CollectNow("Gem");
    CollectNow("Gem");
    CollectNow("Coin");
    SItemCollectRequest request;
    request.source = ItemObject("Key");
    Item("Thing1")->Collect(request);
    // Ten updates leave the item in the air: a flight exists and nothing has been counted for it
    // yet.
    Step(10);
    ASSERT_NE(Flight(), nullptr);
    ASSERT_EQ(Item("Thing1")->GetInstancesCollected(), 0);
    Reload();
    Step(1);
    EXPECT_EQ(FlightRoot()->GetChildCount(), 0) << "no flight comes back";
    // The gem was taken twice out of three, so one is left; the coin once, with two left. Thing1
    // was only flying when the save was made, yet it has its slot and counts as collected, as if
    // it had landed.
    struct SRow
    {
        const char* item;
        int state;
        int collected;
        int left;
    } const table[] = {{"Key", 1, 1, 0}, {"Gem", 1, 2, 1}, {"Coin", 1, 1, 2}, {"Thing1", 1, 1, 0}};
    EXPECT_EQ(SlotItems(), (Strings{"Key", "Gem", "Coin", "Thing1"}));
    for (const SRow& row : table)
    {
        const std::shared_ptr<CItem> item = Item(row.item);
        EXPECT_EQ(item->GetObjectState(), row.state) << row.item;
        EXPECT_EQ(item->GetInstancesCollected(), row.collected) << row.item;
        EXPECT_EQ(item->GetInstancesLeft(), row.left) << row.item;
        // Pending counts belong to flights under way, and since no flight is loaded none may be
        // left over.
        EXPECT_EQ(item->GetPendingCount(), 0) << row.item;
    }
    EXPECT_EQ(Item("Gem")->GetCounterText(), "2/3");
    // Longer than a flight takes, so a landing that had survived the load would have raised the
    // count to 2 by now.
    Step(100);
    EXPECT_EQ(Item("Thing1")->GetInstancesCollected(), 1) << "nothing lands twice";
}

// A save made as a flight's trail faded out holds the trail (and one made
// mid-flight the flight): loaded, neither stays, at the first entry or after
// any later reload, while the inventory's own particles stay.
// Flights are named after the first free number under their root; the
// hundred-first flight at once is built with the last number again. Without a
// flight root they go under the HUD.
TEST_F(InventoryBar, FlightsTakeTheFirstFreeNameUnderTheirRootAndTheHudWithoutOne)
{
    std::vector<std::shared_ptr<CItemFlight>> flights;
    // The flights are kept in the list and none is started, so each number stays taken and the
    // next call must find another. The 101 calls use the numbers 0 to 99 and then 99 a second
    // time.
    for (int n = 0; n <= 100; ++n)
    {
        flights.push_back(Inventory()->CreateItemFlight(nullptr));
        ASSERT_NE(flights.back(), nullptr) << n;
    }
    EXPECT_EQ(flights[0]->GetName(), "____ITEM__FLIGHT__0__");
    EXPECT_EQ(flights[99]->GetName(), "____ITEM__FLIGHT__99__");
    // The hierarchy keeps sibling names apart, so the reused name gets a suffix.
    EXPECT_EQ(flights[100]->GetName().rfind("____ITEM__FLIGHT__99__", 0), 0u) << flights[100]->GetName();
    EXPECT_NE(flights[100]->GetName(), "____ITEM__FLIGHT__100__");
    EXPECT_EQ(flights[100]->GetParent(), FlightRoot());

    // Emptying the reference takes the flight root away from the inventory; the flights made
    // before stay under it.
    ASSERT_TRUE(Inventory()->FindProperty("Item Flight Root", "")->SetFromString(""));
    const std::shared_ptr<CItemFlight> underHud = Inventory()->CreateItemFlight(nullptr);
    ASSERT_NE(underHud, nullptr);
    EXPECT_EQ(underHud->GetParent(), Find<CHierarchyObject>("Screen.HUD"));
    // Names are free or taken under one parent only, so the numbering begins at 0 again under the
    // HUD.
    EXPECT_EQ(underHud->GetName(), "____ITEM__FLIGHT__0__");
}

TEST_F(InventoryBar, NoObjectOfAFlightSurvivesALoad)
{
    std::string room = InventoryRoom();
    const std::string anchor = "NAME=\"FlightRoot\"";
    // Finds the end of the first schema after the name of the flight root. The 9 added below is
    // the length of "</SCHEMA>", so the new objects are inserted right behind it.
    const size_t at = room.find("</SCHEMA>", room.find(anchor));
    ASSERT_NE(at, std::string::npos);
    // Three objects are made under this prefix: a trail left alone, a flight, and that flight's
    // own trail. Their names follow the pattern of a real trail, the flight's name plus
    // "__particle".
    const std::string prefix = CInventory::kFlightPrefix;
    room.insert(at + 9, RoomVariant::Obj(prefix + "0____particle", "CParticleEffect2D", 900,
                                         RoomVariant::Prop("Playing", "1")) +
                            RoomVariant::Obj(prefix + "1__", "CItemFlight", 901, "",
                                             RoomVariant::Obj(prefix + "1____particle", "CParticleEffect2D", 902,
                                                              RoomVariant::Prop("Playing", "1"))));
    // Lists what still carries the flight prefix anywhere in the scene, so an object that was
    // moved to another parent is found as well.
    const auto leftovers = [&]
    {
        Strings names;
        const auto objects = scene->FindObjectsOfType(CHierarchyObject::GetStaticTypeInfo());
        for (int i = 0; objects && i < objects->GetCount(); ++i)
            if (objects->GetObject(i) && objects->GetObject(i)->GetName().rfind(prefix, 0) == 0)
                names.push_back(objects->GetObject(i)->GetName());
        return names;
    };
    TearDown();
    Load(room, nullptr, false);
    // Counted before the location is entered. It guards the test against an edit of the room text
    // that put nothing in, with which the empty list below would prove nothing.
    ASSERT_EQ(leftovers().size(), 3u) << "the fixture holds what such a save holds";
    scene->EnterLocation();
    Step(1);
    EXPECT_EQ(leftovers(), Strings{});
    EXPECT_NE(Find<CHierarchyObject>("Screen.HUD.Trail"), nullptr) << "the inventory's own particles stay";
    EXPECT_NE(Find<CHierarchyObject>("Screen.HUD.Dock"), nullptr);
    // A second load shows that the saved state does not bring the objects back.
    Reload();
    Step(1);
    EXPECT_EQ(leftovers(), Strings{});
}

TEST_F(InventoryBar, ASlotNamingAMissingItemLoadsEmpty)
{
    CollectNow("Key");
    CollectNow("Thing2");
    ASSERT_EQ(SlotItems(), (Strings{"Key", "Thing2"}));
    // The item goes while its slot still names it, so the state written by the reload holds a
    // reference that leads nowhere.
    scene->DestroyObject(Item("Thing2"));
    Reload();
    Step(1);
    EXPECT_EQ(SlotItems(), Strings{"Key"});
    // The slot itself is kept and only loses its content; the key in the slot before it is not
    // affected.
    EXPECT_FALSE(Slot(1)->HasItem());
}

// ---- The item object's pick-up and return

// The flight of a pick-up starts at the object's "Start rotation" (0 when
// unset, however the object is turned) while the object keeps its own; an
// instant collect makes no flight and leaves the object's rotation alone.
TEST_F(InventoryBar, AnItemObjectsFlightStartsAtItsStartRotationAndTheObjectKeepsItsOwn)
{
    const struct
    {
        const char* name;
        float startRotation;
        bool instant;
    } rows[] = {{"turned start", 45.0f, false}, {"default start", 0.0f, false}, {"instant", 45.0f, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        TearDown();
        // Each row needs a fresh room, because the key can be picked up only once.
        Load(InventoryRoom());
        const std::shared_ptr<CItemObject> object = ItemObject("Key");
        ASSERT_NE(object, nullptr);
        // 10 differs from both start rotations in the table, 45 and 0, so a flight that copied the
        // object's own rotation would fail in either row.
        object->SetGlobalRotation(10.0f);
        if (row.startRotation != 0.0f)
            SetPropertyValue(*object, "Start rotation", row.startRotation);
        object->PickUp(row.instant);
        EXPECT_NEAR(object->GetGlobalRotation(), 10.0f, 1e-4f);
        const std::shared_ptr<CItemFlight> flight = Flight();
        if (row.instant)
        {
            EXPECT_EQ(flight, nullptr);
            // With an instant pick-up the item is in its slot without an update having passed.
            EXPECT_EQ(SlotItem(0), "Key");
            continue;
        }
        ASSERT_NE(flight, nullptr);
        EXPECT_NEAR(flight->GetGlobalRotation(), row.startRotation, 1e-4f);
    }
}

// "Flight item texture" shows on the flying item when set; empty, the flight
// keeps the picture it takes from the item.
TEST_F(InventoryBar, AnItemObjectsFlightTextureReplacesTheItemsPictureOnlyWhenSet)
{
    const struct
    {
        const char* flightTexture;
        const char* shown;
    } rows[] = {{"", "key.png"}, {"custom.png", "custom.png"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flightTexture);
        TearDown();
        Load(InventoryRoom());
        const std::shared_ptr<CItemObject> object = ItemObject("Key");
        ASSERT_NE(object, nullptr);
        // The item gets a picture of its own, so the row with an empty flight texture shows where
        // the flight's picture came from.
        SetPropertyValue(*Item("Key"), "Texture Name", std::string("key.png"));
        SetPropertyValue(*object, "Flight item texture", std::string(row.flightTexture));
        object->PickUp(false);
        const std::shared_ptr<CItemFlight> flight = Flight();
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->GetTextureName(), row.shown);
    }
}

// The end of a return flight makes a picked-up object usable and fully
// visible again; "Resize On Flight End" leaves the size alone when the
// object shows another picture than the item's box icon.
TEST_F(InventoryBar, AnItemObjectsFlightEndMakesItUsableAndVisibleAgain)
{
    const std::shared_ptr<CItemObject> object = ItemObject("Key");
    ASSERT_NE(object, nullptr);
    SetPropertyValue(*object, "Resize On Flight End", true);
    SetPropertyValue(*object, "Texture Name", std::string("not_the_icon.png"));
    // Guards the fixture: were this the icon, the object would be resized and the size checks at
    // the end would test something else.
    ASSERT_NE(Item("Key")->GetItemBoxIconImage(), "not_the_icon.png");
    object->PickUp(false);
    Step(8);
    ASSERT_FALSE(object->IsActive());
    ASSERT_FALSE(object->AcceptsInput());
    ASSERT_LT(object->GetColor().a, 1.0f) << "the pick-up fades the object out";
    // Disabled by hand on top of what the pick-up does, so the end of the flight has to switch
    // this on again too.
    object->SetEnabled(false);

    object->ItemFlightEnd();
    EXPECT_TRUE(object->IsActive());
    EXPECT_TRUE(object->AcceptsInput());
    EXPECT_TRUE(object->IsEnabled());
    EXPECT_TRUE(object->IsVisible());
    EXPECT_FLOAT_EQ(object->GetColor().a, 1.0f);
    // The alpha is 1 right after the call in any case. Only further updates show whether the old
    // fade-out is still running and would pull it down again.
    Step(8);
    EXPECT_FLOAT_EQ(object->GetColor().a, 1.0f) << "the fade-out was stopped";
    EXPECT_EQ(object->GetWidth(), 100.0f);
    EXPECT_EQ(object->GetHeight(), 100.0f);
}

// The creation defaults of an item object put its pivot in the centre and do
// not take its input away; a class derived from it gets neither.
TEST_F(InventoryBar, OnlyAPlainItemObjectGetsItsPivotInTheCentreOnCreation)
{
    const struct
    {
        const char* className;
        bool applied;
    } rows[] = {{"CItemObject", true}, {"CDerivedItemObjectProbe", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.className);
        const auto object = std::dynamic_pointer_cast<CItemObject>(
            scene->CreateObject(std::string("New") + row.className, row.className, Find<CHierarchyObject>("Screen")));
        ASSERT_NE(object, nullptr);
        // Cleared beforehand, so that input missing after the call could only have been taken away
        // by the creation defaults.
        SetPropertyValue(*object, "No Input", false);
        EXPECT_EQ(object->ApplyCreationDefaults(), row.applied);
        // Starts as the opposite of what is expected, so a read that wrote nothing could not pass.
        bool pivotInCentre = !row.applied;
        ASSERT_TRUE(object->FindProperty("Pivot In Center", "")->GetValue(pivotInCentre));
        EXPECT_EQ(pivotInCentre, row.applied);
        EXPECT_TRUE(object->AcceptsInput()) << "no \"No Input\" from the defaults";
    }
}

// ---- 2. A clicked item, in a running game

TEST_F(InventoryGameTest, AClickedKeyFliesRestsAndLandsWhileTheBarOpensForAWhile)
{
    const std::shared_ptr<CItem> key = Item("Key");
    const std::shared_ptr<CItemObject> object = ItemObject("Key");
    // Drops the events logged up to here, so the list below holds only what the click causes.
    Events();
    ClickItem("Key");
    EXPECT_EQ(Events(), (Strings{"Key picked", "KeyObject OnPickup"}));
    EXPECT_EQ(Sounds(), (Strings{"Inventory_up", "Item_Finding"}));
    EXPECT_FALSE(object->AcceptsInput());
    std::shared_ptr<CItemFlight> flight = Flight();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->GetParentObject(), FlightRoot());
    // The slot is taken as soon as the flight starts, while the count of collected instances stays
    // 0 until the landing.
    EXPECT_EQ(SlotItem(0), "Key");
    EXPECT_EQ(key->GetInstancesCollected(), 0);

    const std::shared_ptr<CInventory> bar = Inventory();
    // The click's frame updated the flight once when it shows progress.
    int update = flight->GetProgress() > 0.0f ? 1 : 0;
    const int first = update;
    const std::weak_ptr<CItemFlight> watched = flight;
    // From here on the test holds the flight only weakly and locks it anew in each frame, so it
    // can see the frame in which the scene lets it go.
    flight.reset();
    // The flight in updates: up to 32 it flies to the point (512, 300), up to 48 it rests there,
    // from 49 on it flies to the slot and in update 80 it lands. The bar opens meanwhile and
    // stands open from update 64 on. The loop starts at 1 if the click's own frame already moved
    // the flight.
    for (; update < 80; ++update)
    {
        Frames(1);
        const int now = update + 1;
        const std::shared_ptr<CItemFlight> f = watched.lock();
        // In update 80 the flight may be gone, so it is required only before that, and the checks
        // that use it all lie in earlier updates.
        if (now < 80)
        {
            ASSERT_NE(f, nullptr) << now;
        }
        if (now == 16)
        {
            EXPECT_NEAR(f->GetScale().x, 0.7f, 1e-4f);
            EXPECT_LT(object->GetColor().a, 1.0f) << "the object fades out";
        }
        if (now >= 32 && now <= 48)
        {
            EXPECT_EQ(f->GetGlobalPosition(), vec2(512.0f, 300.0f)) << now;
        }
        if (now == 49)
        {
            EXPECT_NE(f->GetGlobalPosition(), vec2(512.0f, 300.0f));
        }
        EXPECT_EQ(bar->GetOpenProgress() >= 1.0f, now >= 64) << now;
        if (now < 80)
        {
            ASSERT_EQ(key->GetInstancesCollected(), 0) << now;
        }
    }
    EXPECT_EQ(watched.lock(), nullptr) << "landed in update 80; the click's frame counted " << first;
    EXPECT_EQ(Events(), Strings{"Key OnFlightEnd"});
    EXPECT_EQ(key->GetInstancesCollected(), 1);
    EXPECT_EQ(Slot(0)->GetDisplayPanel()->GetTextureName(), key->GetIconImage());
    EXPECT_NE(Slot(0)->FindChildByName("____ITEM__DOCK__PARTCLE_0"), nullptr);
    // The numbers of dock particles start at 0, so after the first one the next is 1. The same
    // value at the end of the test shows that no further particle was made.
    EXPECT_EQ(CInventorySlot::GetNextDockParticleNumber(), 1);

    // Open until "Auto hide delay" (1 s) after the landing.
    for (int after = 1; after <= 64; ++after)
    {
        Frames(1);
        EXPECT_EQ(bar->IsTransitionRunning() && bar->GetOpenVelocity() < 0.0f, after == 64) << after;
    }
    EXPECT_EQ(Sounds(), Strings{"Inventory_down"});
    // Lets the bar close completely, with no further sound and no further event on the way.
    Frames(70);
    EXPECT_LE(bar->GetOpenProgress(), 0.0f);
    EXPECT_EQ(Sounds(), Strings{});
    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(CInventorySlot::GetNextDockParticleNumber(), 1) << "one dock particle";
}

TEST_F(InventoryGameTest, APartialItemCountsItsPartsAndTakesTheCompletedColourWhenWhole)
{
    CollectNow("Gem");
    CollectNow("Gem");
    Frames(1);
    ASSERT_EQ(SlotItem(0), "Gem");
    EXPECT_EQ(SlotItems(), Strings{"Gem"}) << "a second part takes no slot";
    EXPECT_EQ(CounterText(0), "2/3");
    EXPECT_TRUE(CounterShown(0));
    // The expected colours are derived from the slot's own colour, which the counter text takes on
    // while parts are missing.
    const color slotColour = Slot(0)->GetGlobalColor();
    const std::shared_ptr<IGfxText2D> text = Slot(0)->GetCounterText();
    EXPECT_EQ(text->GetColor(), slotColour);
    CollectNow("Gem");
    Frames(1);
    EXPECT_EQ(CounterText(0), "3/3");
    // Once all three parts are there, red and green go to 0 while the slot's blue and alpha stay.
    EXPECT_EQ(text->GetColor(), color(0.0f, 0.0f, slotColour.b, slotColour.a));
    EXPECT_TRUE(Item("Gem")->IsCompleted());
    EXPECT_EQ(Item("Gem")->GetInstancesLeft(), 0);
}

TEST_F(InventoryGameTest, AStackCountsFromTwoAndKeepsItsSlotWhileInstancesRemain)
{
    const std::shared_ptr<CItem> coin = Item("Coin");
    CollectNow("Coin");
    Frames(1);
    EXPECT_FALSE(CounterShown(0)) << "no counter for one coin";
    CollectNow("Coin");
    Frames(1);
    EXPECT_TRUE(CounterShown(0));
    EXPECT_EQ(CounterText(0), "2");
    // One of two coins is used and one is left. The state therefore stays 1 and the slot keeps the
    // coin, unlike an item whose last instance is used, which goes to state -1.
    EXPECT_EQ(coin->ConsumeInstance(), 1);
    EXPECT_EQ(coin->GetObjectState(), 1);
    EXPECT_EQ(SlotItem(0), "Coin");
    Frames(1);
    // The counter follows in the next frame: a single coin shows no number, just as at the start.
    EXPECT_FALSE(CounterShown(0));
}

TEST_F(InventoryGameTest, TheConsoleCollectsEveryItemAtOnceWithTheDeveloperSetting)
{
    m_project->SetCheatsEnabled(true);
    CConsole::GetInstance()->SetInputLine("all_items");
    m_project->RequestConsoleCommand();
    Frames(1);
    for (const char* name : {"Key", "Gem", "Coin", "Thing1", "Thing20"})
    {
        EXPECT_TRUE(Item(name)->IsCompleted()) << name;
        EXPECT_EQ(Item(name)->GetObjectState(), 1) << name;
    }
    EXPECT_EQ(Item("Gem")->GetCounterText(), "3/3");
    EXPECT_EQ(FlightRoot()->GetChildCount(), 0) << "no flight";
    // Key, Gem, Coin and the twenty things are 23 items, so three slots were added to the twenty
    // built on entry.
    EXPECT_EQ(Inventory()->GetSlots().size(), 23u);
}
} // namespace
} // namespace Tarvo::Test
