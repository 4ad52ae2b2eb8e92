// The picklock puzzle through the rig (tests/fixtures/minigames/picklock.kelmmap):
// three locks with their picklocks and masks; the button "Take" offers the
// current picklock, the content's try-to-open actions call "LockWasOpened"
// and the third one finishes the minigame.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "game/hud/HUD.h"
#include "input/Cursor.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/picklock/Picklock.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace PicklockTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kChest = "Screen.Chest";

std::string ChestPath(const std::string& name)
{
    return kChest + "." + name;
}

class PicklockTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("picklock.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Chest"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPicklockMinigame> Chest() const { return Find<CPicklockMinigame>(kChest); }
    std::shared_ptr<CMinigameObject> Piece(const std::string& name) const
    {
        return Find<CMinigameObject>(ChestPath(name));
    }
};

// The picklock in hand becomes the cursor; into its own lock it shows there,
// the mask fades out over half a second and the cursor is given back; the
// next click tries the lock, whose actions open it and move on to lock 2.
TEST_F(PicklockTest, ThePicklockGoesIntoItsLockAndTheNextClickOpensIt)
{
    ASSERT_FALSE(Piece("P1")->IsVisible());
    ASSERT_TRUE(Find<CPanel>(ChestPath("M1"))->IsVisible());
    Click("Screen.Take");
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand);
    EXPECT_TRUE(Chest()->HasCustomCursor());
    Click(ChestPath("L1"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock);
    EXPECT_EQ(Count("tag", "in 1"), 1);
    EXPECT_FALSE(Chest()->HasCustomCursor());
    EXPECT_TRUE(Piece("P1")->IsVisible());
    Seconds(0.25f);
    EXPECT_TRUE(Find<CPanel>(ChestPath("M1"))->IsVisible()) << "the mask is still fading";
    Seconds(0.5f);
    EXPECT_FALSE(Find<CPanel>(ChestPath("M1"))->IsVisible());
    // The seated picklock stands for its lock.
    Click(ChestPath("P1"));
    EXPECT_EQ(Count("tag", "try 1"), 1);
    EXPECT_EQ(Chest()->GetPicklockIndex(), 1);
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kNothingInHand);
    EXPECT_EQ(Count("trigger", "Minigame finished Chest"), 0);
}

struct SWrongLockCase
{
    const char* name;
    const char* lock;
    int state;
    const char* tag;
    bool cursorShown;
};

class PicklockWrongLockTest : public PicklockTest, public testing::WithParamInterface<SWrongLockCase>
{
};

// Picklock 1 into another lock: with actions for that pair it counts as in
// the wrong lock; without, nothing happens and it stays in hand.
TEST_P(PicklockWrongLockTest, AnotherLockReactsOnlyThroughItsActions)
{
    const SWrongLockCase& use = GetParam();
    Click("Screen.Take");
    Click(ChestPath(use.lock));
    EXPECT_EQ(Chest()->GetPicklockState(), use.state);
    EXPECT_EQ(Count("tag", "wrong 1 2"), std::string(use.tag).empty() ? 0 : 1);
    EXPECT_EQ(Count("tag", "in 1"), 0);
    EXPECT_FALSE(Piece("P1")->IsVisible());
    EXPECT_FALSE(Piece(std::string("P") + use.lock[1])->IsVisible());
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->IsLayerVisible(CBaseMinigame::kCursorLayer), use.cursorShown);
}

INSTANTIATE_TEST_SUITE_P(Locks, PicklockWrongLockTest,
                         testing::Values(SWrongLockCase{"WithActions", "L2", CPicklockMinigame::kInWrongLock,
                                                        "wrong 1 2", false},
                                         SWrongLockCase{"WithoutActions", "L3", CPicklockMinigame::kInHand, "", true}),
                         [](const testing::TestParamInfo<SWrongLockCase>& info) { return info.param.name; });

// While the picklock is in hand only the locks take input: the button that
// offers it does not react.
TEST_F(PicklockTest, ClicksOutsideTheLocksReachNothingWhileThePicklockIsInHand)
{
    Click("Screen.Take");
    ASSERT_EQ(Count("tag", "take"), 1);
    Click("Screen.Take");
    EXPECT_EQ(Count("tag", "take"), 1);
    Click(ChestPath("L1"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock);
    Click("Screen.Take");
    EXPECT_EQ(Count("tag", "take"), 2);
}

// The picklock in hand is the picture of the current picklock on the
// minigame's cursor layer; picklock 2 in hand does nothing to lock 1 (no
// event exists for that pair) and stays in hand.
TEST_F(PicklockTest, TheCursorShowsTheCurrentPicklockAndALowerLockHasNoReaction)
{
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    Click("Screen.Take");
    EXPECT_TRUE(cursor->IsLayerVisible(CBaseMinigame::kCursorLayer));
    EXPECT_EQ(cursor->GetLayerCursor(CBaseMinigame::kCursorLayer).name, "pick1.png");
    EXPECT_EQ(cursor->GetLayerCursor(CBaseMinigame::kCursorLayer).hotSpot, vec2(-15.0f, 0.0f))
        << "offset by half the picklock's width (30)";
    Click(ChestPath("L1"));
    Chest()->LockWasOpened();
    Click("Screen.Take");
    EXPECT_EQ(cursor->GetLayerCursor(CBaseMinigame::kCursorLayer).name, "pick2.png");
    const auto tags = [&] {
        return std::count_if(Journal().begin(), Journal().end(), [](const SRigEntry& entry) { return entry.kind == "tag"; });
    };
    const auto before = tags();
    Click(ChestPath("L1"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand);
    EXPECT_TRUE(Chest()->HasCustomCursor());
    EXPECT_FALSE(Piece("P2")->IsVisible());
    EXPECT_EQ(tags(), before) << "no action ran";
}

// A right click drops the picklock in hand; a seated one stays, and a
// dialog opening leaves it seated.
TEST_F(PicklockTest, ARightClickDropsThePicklockInHandAndADialogLeavesASeatedOne)
{
    Click("Screen.Take");
    RightClick(ChestPath("L2"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kNothingInHand);
    EXPECT_FALSE(Chest()->HasCustomCursor());
    Click("Screen.Take");
    EXPECT_EQ(Count("tag", "take"), 2) << "the restriction went with it";
    Click(ChestPath("L1"));
    Chest()->OnOpenDialog();
    Frames(2);
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock);
    EXPECT_FALSE(Chest()->HasCustomCursor());
}

// Before its launch the chest is not active: a lock's click does nothing,
// even with a picklock given into the hand by content.
class PicklockIdleTest : public MinigameRig
{
};

TEST_F(PicklockIdleTest, AClickWhileTheMinigameIsNotActiveDoesNothing)
{
    Boot("picklock.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto chest = Find<CPicklockMinigame>(kChest);
    ASSERT_NE(chest, nullptr);
    ASSERT_FALSE(chest->IsActive());
    chest->TakePicklockInHand();
    ASSERT_EQ(chest->GetPicklockState(), CPicklockMinigame::kInHand);
    SEventCallInfo click;
    click.sender = Find<CMinigameObject>(ChestPath("L1"));
    ASSERT_NE(click.sender, nullptr);
    chest->LockOrPicklockClicked(click);
    EXPECT_EQ(chest->GetPicklockState(), CPicklockMinigame::kInHand);
    EXPECT_EQ(Count("tag", "in 1"), 0);
    EXPECT_FALSE(Find<CMinigameObject>(ChestPath("P1"))->IsVisible());
}

// The chest beside a button that opens a dialog ("Menu", a question) and
// that the HUD names as its menu button, as the in-game menu opens.
class PicklockMenuTest : public PicklockTest
{
protected:
    void SetUp() override
    {
        // A new game from the main menu, so that the menu's Quit has a game
        // to save.
        StartNewGame();
        EditFixture(
            [](std::string& text)
            {
                const size_t chest = text.find("<OBJECT NAME=\"Chest\"");
                ASSERT_NE(chest, std::string::npos);
                const std::string dialog = "4950:315:0:0:0:0:0:0:0:60:0";
                text.insert(chest, HiddenMenuDialog(dialog, 300, 380) +
                                       MenuButtonOpening(dialog, "4950:315:0:0:0:0:0:0:0:", 61, "CButton", "OnClick",
                                                         880, 680));
            });
        PicklockTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(SetPropertyValue(*hud, "Menu button", std::string("4950:315:0:0:0:0:0:0:0:61:0")));
        ASSERT_EQ(hud->GetMenuButton(), Find<CWidget>("Screen.Menu Button"));
    }
    std::shared_ptr<CWidget> Menu() const { return Find<CWidget>("Screen.Menu"); }
    std::shared_ptr<CHierarchy> Scene() const { return std::dynamic_pointer_cast<CHierarchy>(Menu()->GetHierarchy()); }
};

// The HUD's menu button opens the menu with a picklock in hand. Under the
// menu the picklock is put aside (no picklock cursor, the locks take no
// click, a right click does not drop it) but stays in hand for a save; once
// the game goes on (the menu closed, or its Quit and the main menu's
// Continue) it is the cursor again, only the locks take clicks, and the
// next click on its lock puts it in, without the tray's content asked again.
TEST_F(PicklockMenuTest, ThePicklockInHandWhenTheMenuOpensIsInHandAgainOnceTheGameGoesOn)
{
    struct SRoad
    {
        const char* name;
        bool quit;
    };
    int lock = 1;
    for (const SRoad road : {SRoad{"the menu closed", false}, SRoad{"quit", true}})
    {
        SCOPED_TRACE(road.name);
        const std::string number = std::to_string(lock);
        Click("Screen.Take");
        ASSERT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand);
        const int takes = Count("tag", "take");

        Click("Screen.Menu Button");
        Seconds(0.5f);
        ASSERT_EQ(Scene()->GetTopDialog(), Menu()) << "the menu is open";
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand) << "a save holds it in hand";
        EXPECT_FALSE(Chest()->HasCustomCursor());
        Click(ChestPath("L" + number));
        RightClick(ChestPath("L" + number));
        EXPECT_EQ(Count("tag", "in " + number), 0) << "the lock takes no click under the menu";
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand);
        EXPECT_FALSE(Piece("P" + number)->IsVisible());

        if (road.quit)
        {
            QuitAndContinue();
            ASSERT_FALSE(HasFatalFailure());
        }
        else
        {
            Scene()->HideDialog(Menu(), false, 0.0f);
            Seconds(0.5f);
            ASSERT_EQ(Scene()->GetTopDialog(), nullptr) << "the menu is closed";
        }
        Frames(2);
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand);
        EXPECT_TRUE(Chest()->HasCustomCursor());
        Click("Screen.Take");
        EXPECT_EQ(Count("tag", "take"), takes) << "only the locks take clicks";
        Click(ChestPath("L" + number));
        EXPECT_EQ(Count("tag", "in " + number), 1);
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock);
        EXPECT_FALSE(Chest()->HasCustomCursor());
        EXPECT_TRUE(Piece("P" + number)->IsVisible());
        Click(ChestPath("L" + number));
        EXPECT_EQ(Count("tag", "try " + number), 1);
        ++lock;
    }
    EXPECT_EQ(Chest()->GetPicklockIndex(), 2);
}

// A "Picklock index" outside 0 to 2 makes the operations that use it do nothing.
TEST_F(PicklockTest, AnIndexOutOfRangeMakesEveryOperationDoNothing)
{
    for (const int index : {-1, 3, 7})
    {
        ASSERT_TRUE(SetPropertyValue(*Chest(), "Picklock index", index));
        Click("Screen.Take");
        Click(ChestPath("L1"));
        Chest()->LockWasOpened();
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kNothingInHand) << index;
        EXPECT_EQ(Chest()->GetPicklockIndex(), index);
        EXPECT_FALSE(Chest()->HasCustomCursor()) << index;
    }
    EXPECT_EQ(Count("tag", "in 1"), 0);
    EXPECT_FALSE(Piece("P1")->IsVisible());
}

// "PL2Inserted" seats picklock 2 without a test or an event; with its
// picklock missing it changes nothing.
TEST_F(PicklockTest, InsertingByContentSeatsOnlyAPicklockThatExists)
{
    ASSERT_TRUE(SetPropertyValue(*Chest(), "Picklock 3", std::string()));
    EXPECT_TRUE(Call(kChest, "PL3Inserted"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kNothingInHand);
    EXPECT_TRUE(Call(kChest, "PL2Inserted"));
    EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock);
    EXPECT_TRUE(Piece("P2")->IsVisible());
    EXPECT_EQ(Chest()->GetPicklockIndex(), 0);
    EXPECT_EQ(Count("tag", "in 2"), 0);
}

// The game's own saves with a picklock in hand (the in-game menu's Quit,
// the exit save of a window close) and a Continue: the picklock is still in
// hand, as the cursor, with only the locks taking clicks, and goes into its
// lock at the next click.
TEST_F(PicklockTest, APicklockInHandIsStillInHandAfterTheGamesOwnSaveAndAContinue)
{
    Shutdown();
    StartNewGame();
    Boot("picklock.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    struct SRoad
    {
        const char* name;
        void (MinigameRig::*save)();
    };
    int lock = 1;
    for (const SRoad road :
         {SRoad{"quit", &MinigameRig::QuitAndContinue}, SRoad{"close", &MinigameRig::CloseAndContinue}})
    {
        const std::string number = std::to_string(lock);
        Click("Screen.Take");
        (this->*road.save)();
        ASSERT_FALSE(HasFatalFailure()) << road.name;
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInHand) << road.name;
        EXPECT_TRUE(Chest()->HasCustomCursor()) << road.name;
        const int takes = Count("tag", "take");
        Click("Screen.Take");
        EXPECT_EQ(Count("tag", "take"), takes) << road.name << ": only the locks take clicks";
        Click(ChestPath("L" + number));
        EXPECT_EQ(Count("tag", "in " + number), 1) << road.name;
        EXPECT_EQ(Chest()->GetPicklockState(), CPicklockMinigame::kInOwnLock) << road.name;
        EXPECT_FALSE(Chest()->HasCustomCursor()) << road.name;
        Click(ChestPath("L" + number));
        EXPECT_EQ(Count("tag", "try " + number), 1) << road.name;
        ++lock;
    }
    EXPECT_EQ(Chest()->GetPicklockIndex(), 2);
}

// After the last lock the index stays at 2.
TEST_F(PicklockTest, TheIndexStaysAtTheLastLock)
{
    for (const int expected : {1, 2, 2})
    {
        Chest()->LockWasOpened();
        EXPECT_EQ(Chest()->GetPicklockIndex(), expected);
    }
}
} // namespace PicklockTests

Tarvo::Test::SMinigameRow PicklockRow()
{
    using namespace PicklockTests;
    SMinigameRow row;
    row.name = "Picklock";
    row.scene = "picklock.kelmmap";
    auto click = [](const std::string& path) { return [path](MinigameRig& rig) { rig.Click(path); }; };
    row.solve = {click("Screen.Plaque"), click("Screen.Take"),   click(ChestPath("L1")), click(ChestPath("L1")),
                 click("Screen.Take"),   click(ChestPath("L2")), click(ChestPath("L2")), click("Screen.Take"),
                 click(ChestPath("L3")), click(ChestPath("L3"))};
    // Lock 2 clicked with picklock 3 seated in lock 3: nothing.
    row.wrongMove = click(ChestPath("L2"));
    row.saveIndex = 4;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kChest;
    return row;
}
