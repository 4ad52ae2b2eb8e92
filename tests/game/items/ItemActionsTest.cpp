// The item actions on the inventory fixture's location: what each gives,
// uses up, gives back, locks or opens, when each answers true, and what each
// leaves alone (no inventory, targets that are empty, gone or not held).
#include "InventoryTestSupport.h"

#include "core/Kelm.h"
#include "game/items/ItemActions.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene/ActionLogic.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Tarvo
{
// An item that notes the collect requests it gets, then collects as any item.
class CRequestNotingItem : public CItem
{
    TARVO_DECLARE_CLASS(CRequestNotingItem, CItem)

public:
    bool Collect(const SItemCollectRequest& request) override
    {
        requests.push_back(std::to_string(request.flags) + " '" + request.texture + "'" +
                           (request.source ? " from source" : ""));
        return CItem::Collect(request);
    }
    std::vector<std::string> requests;
};
TARVO_IMPLEMENT_CLASS(CRequestNotingItem, 0)
bool CRequestNotingItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// An action that notes its firings ("fire <name>") and fake firings ("fake <name>").
class CItemActionProbe : public CActionLogic
{
    TARVO_DECLARE_CLASS(CItemActionProbe, CActionLogic)

public:
    bool DoFireAction() override
    {
        Journal().push_back("fire " + GetName());
        return true;
    }
    bool DoFakeFireAction() override
    {
        Journal().push_back("fake " + GetName());
        return true;
    }
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
};
TARVO_IMPLEMENT_CLASS(CItemActionProbe, 0)
bool CItemActionProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace ItemActionsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

class ItemActionsTest : public InventorySceneTest
{
protected:
    void SetUp() override
    {
        CRequestNotingItem::GetStaticTypeInfo();
        CItemActionProbe::GetStaticTypeInfo();
        InventorySceneTest::SetUp();
        CItemActionProbe::Journal().clear();
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
    }
    void TearDown() override
    {
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        InventorySceneTest::TearDown();
    }

    template <class T = CActionLogic>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        const std::shared_ptr<IHierarchyObject> under = parent ? parent : scene->FindObjectByPath("Screen");
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, under));
        EXPECT_NE(object, nullptr) << name << " (" << className << ")";
        return object;
    }
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(target ? target->GetGUID() : KELM_GUID::GetNull())) << field;
    }
    static void Set(CRttiClass& object, const std::string& field, const std::string& text)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetFromString(text)) << field;
    }
    // A reference to an object that no longer exists.
    void ReferToGone(CRttiClass& object, const std::string& field)
    {
        const auto gone = Make<CHierarchyObject>("Gone", "CItem");
        Refer(object, field, gone);
        scene->DestroyObject(gone);
    }
    // The item is collected and then taken from its slot to the pointer.
    void Hold(const std::string& name)
    {
        CollectNow(name);
        Inventory()->SelectItem(Item(name));
        ASSERT_EQ(Inventory()->GetPickedItem(), Item(name));
    }
    bool LogHas(const std::string& text) const
    {
        for (const std::string& line : m_log->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// The collect request of an item target: bit 2 instant, 4 from the cursor,
// 8 a plain flight (neither), 16 with the custom picture; the picture's name
// goes with it and no source object.
TEST_F(ItemActionsTest, AddItemSendsTheFlagWordOfItsSettings)
{
    struct Case
    {
        bool instant;
        bool fromCursor;
        const char* texture;
        const char* request;
    };
    const Case cases[] = {
        {true, false, "", "2 ''"},
        {false, true, "", "4 ''"},
        {true, true, "", "6 ''"},
        {false, false, "", "8 ''"},
        {false, false, "fly.png", "24 'fly.png'"},
        {true, true, "fly.png", "22 'fly.png'"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        const auto item = Make<CRequestNotingItem>("Noted" + std::to_string(n), "CRequestNotingItem");
        const auto action = Make("Add" + std::to_string(n++), "CAddItemAction");
        Refer(*action, "Target", item);
        Set(*action, "Instant Collect", c.instant ? "1" : "0");
        Set(*action, "Collect From Cursor Position", c.fromCursor ? "1" : "0");
        Set(*action, "Custom Pick Tetxure", c.texture);
        EXPECT_TRUE(action->FireAction());
        EXPECT_EQ(item->requests, Strings{c.request});
        EXPECT_EQ(item->GetObjectState(), 1) << "the inventory took it";
    }
}

// The add action answers whether it could ask for the item: true once a
// pick-up or a collectable item is asked, whatever the inventory made of it.
TEST_F(ItemActionsTest, AddItemIsTrueOnceItAsksForTheItemAndFalseForATargetThatGivesNone)
{
    // An item object is picked up (instantly here): its item reaches a slot.
    const auto add = Make("Add", "CAddItemAction");
    Refer(*add, "Target", ItemObject("Key"));
    Set(*add, "Instant Collect", "1");
    EXPECT_TRUE(add->IsGamePlayAction());
    EXPECT_TRUE(add->FireAction());
    EXPECT_EQ(SlotItems(), Strings{"Key"});
    EXPECT_EQ(Item("Key")->GetInstancesCollected(), 1);

    // While the player holds an item nothing is picked up, and the action is done all the same.
    Hold("Key");
    const auto gem = Make("AddGem", "CAddItemAction");
    Refer(*gem, "Target", ItemObject("Gem"));
    m_log->Clear();
    EXPECT_TRUE(gem->FireAction());
    EXPECT_EQ(m_log->With(gem->GetFullName()), Strings{}) << "the action logs nothing";
    EXPECT_EQ(Item("Gem")->GetObjectState(), 0);
    EXPECT_EQ(Item("Gem")->GetInstancesCollected() + Item("Gem")->GetPendingCount(), 0);

    // Once the key is back, the pick-up flies the gem's part in: true at once.
    ASSERT_TRUE(Inventory()->DropSelected(true));
    EXPECT_TRUE(gem->FireAction());
    EXPECT_NE(Flight(0), nullptr);
    EXPECT_EQ(Item("Gem")->GetPendingCount(), 1);

    // A pick-up without an item gives nothing and is done all the same.
    const auto bare = Make("AddBare", "CAddItemAction");
    Refer(*bare, "Target", Make<CHierarchyObject>("Bare", "CItemObject"));
    EXPECT_TRUE(bare->FireAction());
    EXPECT_EQ(Item("Gem")->GetPendingCount(), 1);

    // A target that is gone or none: false, logged as a content error; one
    // of another class: false, without a log line.
    const auto dangling = Make("Dangling", "CAddItemAction");
    ReferToGone(*dangling, "Target");
    m_log->Clear();
    EXPECT_FALSE(dangling->IsGamePlayAction());
    EXPECT_FALSE(dangling->FireAction());
    EXPECT_TRUE(LogHas("CAddItemAction has no target (the object it names is gone)"));
    const auto empty = Make("Empty", "CAddItemAction");
    EXPECT_FALSE(empty->FireAction());
    const auto other = Make("Other", "CAddItemAction");
    Refer(*other, "Target", Make<CHierarchyObject>("Plain", "CGameObject"));
    EXPECT_FALSE(other->FireAction());

    // An item that is not collectable is not given: false, without a log line.
    Item("Coin")->SetCollectable(false);
    const auto coin = Make("AddCoin", "CAddItemAction");
    Refer(*coin, "Target", Item("Coin"));
    EXPECT_FALSE(coin->FireAction());
    EXPECT_EQ(Item("Coin")->GetObjectState(), 0);
    EXPECT_TRUE(LogHas(empty->GetFullName() + ": CAddItemAction has no target"));
    for (const auto& action : {other, coin})
        EXPECT_EQ(m_log->With(action->GetFullName()), Strings{}) << action->GetName() << " logs nothing";
}

// The held scene item is exchanged for the target's: the one held goes back
// to the scene (state 0) and the target's item is held (state 1), whether the
// target is the item or its pick-up.
TEST_F(ItemActionsTest, SwapStaticExchangesTheHeldSceneItemForTheTargetsItem)
{
    Item("Coin")->SetCollectable(false);
    Item("Gem")->SetCollectable(false);
    const auto toGem = Make("ToGem", "CSwapStaticAction");
    ASSERT_NE(ItemObject("Gem"), nullptr);
    Refer(*toGem, "Target", ItemObject("Gem"));
    const auto toCoin = Make("ToCoin", "CSwapStaticAction");
    Refer(*toCoin, "Target", Item("Coin"));
    EXPECT_TRUE(toGem->IsGamePlayAction());
    EXPECT_FALSE(toGem->FireAction()) << "nothing is held";

    ASSERT_TRUE(Inventory()->HoldSceneItem(Item("Coin")));
    EXPECT_FALSE(toCoin->FireAction()) << "the coin is held already";
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Coin"));
    EXPECT_TRUE(toGem->FireAction()) << "through the pick-up's item";
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Gem"));
    EXPECT_EQ(Item("Gem")->GetObjectState(), 1);
    EXPECT_EQ(Item("Coin")->GetObjectState(), 0);
    EXPECT_TRUE(toCoin->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Coin"));
    EXPECT_EQ(Item("Coin")->GetObjectState(), 1);
    EXPECT_EQ(Item("Gem")->GetObjectState(), 0);

    // A target that gives no item, or a collectable one, swaps nothing.
    const auto toKey = Make("ToKey", "CSwapStaticAction");
    Refer(*toKey, "Target", Item("Key"));
    const auto toBare = Make("ToBare", "CSwapStaticAction");
    Refer(*toBare, "Target", Make<CHierarchyObject>("Bare", "CItemObject"));
    const auto toPlain = Make("ToPlain", "CSwapStaticAction");
    Refer(*toPlain, "Target", Make<CHierarchyObject>("Plain", "CGameObject"));
    const auto dangling = Make("Dangling", "CSwapStaticAction");
    ReferToGone(*dangling, "Target");
    for (const auto& action : {toKey, toBare, toPlain, dangling, Make("Empty", "CSwapStaticAction")})
    {
        SCOPED_TRACE(action->GetName());
        EXPECT_FALSE(action->FireAction());
        EXPECT_EQ(Inventory()->GetPickedItem(), Item("Coin"));
    }
    EXPECT_FALSE(dangling->IsGamePlayAction());
    EXPECT_EQ(Item("Key")->GetObjectState(), 0);
}

TEST_F(ItemActionsTest, AddItemOfAUsedUpItemGivesNothingAndIsDone)
{
    const auto add = Make("Add", "CAddItemAction");
    Refer(*add, "Target", Item("Key"));
    Set(*add, "Instant Collect", "1");
    Item("Key")->SetObjectState(-1);
    m_log->Clear();
    EXPECT_TRUE(add->FireAction());
    EXPECT_EQ(m_log->With(add->GetFullName()), Strings{}) << "the action logs nothing";
    EXPECT_EQ(Item("Key")->GetInstancesCollected() + Item("Key")->GetPendingCount(), 0);
    EXPECT_EQ(SlotItems(), Strings{});
}

TEST_F(ItemActionsTest, BlockingTwiceIsOneLockAndOnlyTheSameActionReleasesIt)
{
    const auto inventory = Inventory();
    const auto first = Make("Block1", "CBlockInventoryAction");
    const auto second = Make("Block2", "CBlockInventoryAction");
    EXPECT_TRUE(first->FireAction());
    EXPECT_TRUE(first->FireAction());
    EXPECT_EQ(inventory->GetLockCount(), 1);
    EXPECT_TRUE(inventory->IsLocked());

    Set(*second, "Block", "0");
    EXPECT_TRUE(second->FireAction());
    EXPECT_EQ(inventory->GetLockCount(), 1) << "another action's unblock keeps the lock";
    inventory->Open();
    Step(64);
    EXPECT_LT(inventory->GetOpenProgress(), 0.01f) << "a locked bar does not open";

    Set(*first, "Block", "0");
    EXPECT_TRUE(first->FireAction());
    EXPECT_EQ(inventory->GetLockCount(), 0);
    EXPECT_FALSE(inventory->IsLocked());
}

TEST_F(ItemActionsTest, SwitchingAutoHidingOffBringsAHalfOpenBarIn)
{
    const auto inventory = Inventory();
    inventory->SetOpenProgress(0.5f);
    const auto action = Make("AutoHide", "CSetInventoryAutoHidingAction");
    Set(*action, "Enable auto hiding", "0");
    EXPECT_TRUE(action->FireAction());
    EXPECT_FALSE(inventory->CanBeClosed());
    Step(128);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f);

    // Back on: only the property changes.
    Set(*action, "Enable auto hiding", "1");
    EXPECT_TRUE(action->FireAction());
    EXPECT_TRUE(inventory->CanBeClosed());
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f);
}

TEST_F(ItemActionsTest, FreezingShowsOrHidesTheBarAndAFrozenBarStaysWhereItIs)
{
    const auto inventory = Inventory();
    inventory->SetOpenProgress(0.0f);
    const auto freeze = Make("Freeze", "CFreezeInventoryAction");
    Set(*freeze, "Freeze", "1");
    Set(*freeze, "As Slided in", "1");
    EXPECT_TRUE(freeze->FireAction());
    Step(128);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f) << "frozen slid in";
    inventory->Close();
    Step(128);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f) << "a frozen bar does not close";

    Set(*freeze, "Freeze", "0");
    EXPECT_TRUE(freeze->FireAction());
    Step(256);
    EXPECT_LT(inventory->GetOpenProgress(), 0.01f) << "unfreezing closes it";

    // A locked bar is left alone, and the action is still true.
    const auto block = Make("Block", "CBlockInventoryAction");
    ASSERT_TRUE(block->FireAction());
    Set(*freeze, "Freeze", "1");
    EXPECT_TRUE(freeze->FireAction());
    Step(128);
    EXPECT_LT(inventory->GetOpenProgress(), 0.01f);
}

// A bar that cannot close by itself is not frozen at all (it opens again
// afterwards); a frozen bar ignores Open and TimedOpen, and a second freeze
// leaves it where it is.
TEST_F(ItemActionsTest, FreezingPassesOverABarThatCannotCloseAndAFrozenBarIgnoresOpening)
{
    const auto inventory = Inventory();
    inventory->SetOpenProgress(0.0f);
    Set(*inventory, "Can Be Closed", "0");
    const auto freeze = Make("Freeze", "CFreezeInventoryAction");
    Set(*freeze, "Freeze", "1");
    Set(*freeze, "As Slided in", "1");
    EXPECT_TRUE(freeze->FireAction());
    Set(*inventory, "Can Be Closed", "1");
    inventory->Open();
    Step(128);
    EXPECT_FLOAT_EQ(inventory->GetOpenProgress(), 1.0f) << "the freeze was passed over";

    Set(*freeze, "As Slided in", "0");
    EXPECT_TRUE(freeze->FireAction());
    Step(256);
    ASSERT_LT(inventory->GetOpenProgress(), 0.01f) << "frozen slid out";
    inventory->Open();
    inventory->TimedOpen();
    Step(128);
    EXPECT_LT(inventory->GetOpenProgress(), 0.01f) << "a frozen bar does not open";

    Set(*freeze, "As Slided in", "1");
    EXPECT_TRUE(freeze->FireAction());
    Step(128);
    EXPECT_LT(inventory->GetOpenProgress(), 0.01f) << "freezing a frozen bar changes nothing";
}

// The second item system's destroy answers false when no instance is
// dragged or selected.
TEST_F(ItemActionsTest, DestroyInTheSecondItemSystemIsFalseWithoutAnActiveInstance)
{
    const auto destroy = Make("DestroyV2", "CDestroyItemV2Action");
    EXPECT_FALSE(destroy->FireAction());
}

TEST_F(ItemActionsTest, UseItemUsesUpTheHeldTargetDeactivatesItsOwnerAndFiresItsActions)
{
    const auto door = Make<CGameObject>("Door", "CGameObject");
    const auto use = Make("Use", "CUseItemAction", door);
    Refer(*use, "Target", Item("Key"));
    Set(*use, "Deactivate Owner", "1");
    Make("Actions_Probe", "CItemActionProbe", use);

    // Nothing held: false, nothing fired.
    EXPECT_FALSE(use->IsGamePlayAction());
    EXPECT_FALSE(use->FireAction());
    EXPECT_TRUE(CItemActionProbe::Journal().empty());

    // Another item held: false.
    Hold("Thing2");
    EXPECT_FALSE(use->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Thing2"));
    ASSERT_TRUE(Inventory()->DropSelected(true));

    Hold("Key");
    EXPECT_TRUE(use->IsGamePlayAction());
    EXPECT_TRUE(use->FireAction());
    EXPECT_EQ(CItemActionProbe::Journal(), Strings{"fire Actions_Probe"});
    EXPECT_EQ(Item("Key")->GetObjectState(), -1);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_FALSE(door->IsActive());
    EXPECT_THAT(SlotItems(), testing::Not(testing::Contains("Key")));
}

TEST_F(ItemActionsTest, UseItemDropsOrLeavesTheItemAsItsActionSays)
{
    const auto use = Make("Use", "CUseItemAction");
    Refer(*use, "Target", Item("Key"));
    Make("Actions_Probe", "CItemActionProbe", use);

    Hold("Key");
    Set(*use, "Action", "1");
    EXPECT_TRUE(use->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr) << "given back";
    Step(64);
    EXPECT_EQ(Item("Key")->GetObjectState(), 1);

    Inventory()->SelectItem(Item("Key"));
    Set(*use, "Action", "5");
    EXPECT_TRUE(use->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Key")) << "any other value leaves it";
    EXPECT_EQ(CItemActionProbe::Journal(), (Strings{"fire Actions_Probe", "fire Actions_Probe"}));
}

TEST_F(ItemActionsTest, UseItemWithoutATargetIsLogged)
{
    Hold("Key");
    const auto use = Make("Use", "CUseItemAction");
    m_log->Clear();
    EXPECT_FALSE(use->FireAction());
    EXPECT_TRUE(LogHas(use->GetFullName() + ": There is no target set for CUseItemAction"));
    ReferToGone(*use, "Target");
    EXPECT_FALSE(use->IsGamePlayAction());
    EXPECT_FALSE(use->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Key"));
}

// In the hint search's dry run a use on the held target is a hit and changes
// nothing; its fake firing plays its "Actions" through and keeps the item.
TEST_F(ItemActionsTest, DryRunUseFiresItsActionsAndKeepsTheItem)
{
    const auto door = Make<CGameObject>("Door", "CGameObject");
    const auto use = Make("Use", "CUseItemAction", door);
    Refer(*use, "Target", Item("Key"));
    Set(*use, "Deactivate Owner", "1");
    Make("Actions_Probe", "CItemActionProbe", use);
    Hold("Key");

    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(use->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(use->DoFakeFireAction());
    CActionLogic::SetDryRunMode(false);

    EXPECT_EQ(CItemActionProbe::Journal(), Strings{"fake Actions_Probe"});
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Key"));
    EXPECT_EQ(Item("Key")->GetObjectState(), 2);
    EXPECT_TRUE(door->IsActive());

    // Held item not the target: no fake firing.
    ASSERT_TRUE(Inventory()->DropSelected(true));
    CItemActionProbe::Journal().clear();
    EXPECT_FALSE(use->DoFakeFireAction());
    EXPECT_TRUE(CItemActionProbe::Journal().empty());
}

TEST_F(ItemActionsTest, DropGivesBackTheHeldTargetOrWhateverIsHeld)
{
    const auto drop = Make("Drop", "CDropItemAction");
    EXPECT_FALSE(drop->FireAction()) << "nothing held";

    Hold("Key");
    Refer(*drop, "Target", Item("Thing2"));
    EXPECT_FALSE(drop->FireAction()) << "a target that is not held";
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Key"));

    ReferToGone(*drop, "Target");
    EXPECT_TRUE(drop->FireAction()) << "a target that is gone takes whatever is held";
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);

    Inventory()->SelectItem(Item("Key"));
    Refer(*drop, "Target", nullptr);
    EXPECT_TRUE(drop->FireAction());
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
}

// A named target is the action's whole part: done even when nothing of it is
// used up; without one it is false only when nothing is held.
TEST_F(ItemActionsTest, DestroyUsesUpTheTargetOrTheHeldItemAndIsFalseOnlyWithNothingToUseUp)
{
    const auto destroy = Make("Destroy", "CDestroyItemAction");
    EXPECT_FALSE(destroy->FireAction()) << "no target, nothing held";

    // A target in the inventory is used up; the strip closes the gap.
    CollectNow("Key");
    CollectNow("Thing1");
    Refer(*destroy, "Target", Item("Key"));
    EXPECT_TRUE(destroy->FireAction());
    EXPECT_EQ(Item("Key")->GetObjectState(), -1);

    // Again: nothing left of it to use up; done, logged.
    m_log->Clear();
    EXPECT_TRUE(destroy->FireAction());
    EXPECT_TRUE(LogHas("is not in the inventory; nothing is used up"));
    EXPECT_EQ(Item("Key")->GetObjectState(), -1);

    // A target still in its scene is not the inventory's: it stays there.
    Refer(*destroy, "Target", Item("Gem"));
    EXPECT_TRUE(destroy->FireAction());
    EXPECT_EQ(Item("Gem")->GetObjectState(), 0);

    // A target that is gone: done, logged, nothing changes.
    ReferToGone(*destroy, "Target");
    m_log->Clear();
    EXPECT_TRUE(destroy->FireAction());
    EXPECT_TRUE(LogHas("the item CDestroyItemAction names is gone"));
    EXPECT_EQ(Item("Thing1")->GetObjectState(), 1);

    // No target: the held item.
    Refer(*destroy, "Target", nullptr);
    Hold("Thing1");
    EXPECT_TRUE(destroy->FireAction());
    EXPECT_EQ(Item("Thing1")->GetObjectState(), -1);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
}

// The add action does not ask for the inventory: it is done, and nothing is taken.
TEST_F(ItemActionsTest, WithoutAnInventoryEveryActionButAddIsFalseAndNothingChanges)
{
    const auto drop = Make("Drop", "CDropItemAction");
    const auto destroy = Make("Destroy", "CDestroyItemAction");
    Refer(*destroy, "Target", Item("Key"));
    const auto use = Make("Use", "CUseItemAction");
    Refer(*use, "Target", Item("Key"));
    const auto add = Make("Add", "CAddItemAction");
    Refer(*add, "Target", Item("Key"));
    const auto pickUp = Make("PickUp", "CAddItemAction");
    Refer(*pickUp, "Target", ItemObject("Gem"));
    const auto block = Make("Block", "CBlockInventoryAction");
    const auto freeze = Make("Freeze", "CFreezeInventoryAction");
    const auto autoHide = Make("AutoHide", "CSetInventoryAutoHidingAction");
    const auto swap = Make("Swap", "CSwapStaticAction");
    Refer(*swap, "Target", Item("Key"));

    scene->DestroyObject(Inventory());
    ASSERT_EQ(CInventory::GetInstance(), nullptr);
    m_log->Clear();
    for (const auto& action : {drop, destroy, use, block, freeze, autoHide, swap})
    {
        SCOPED_TRACE(action->GetName());
        EXPECT_FALSE(action->FireAction());
    }
    EXPECT_FALSE(use->IsGamePlayAction());
    EXPECT_TRUE(add->FireAction());
    EXPECT_EQ(Item("Key")->GetInstancesCollected() + Item("Key")->GetPendingCount(), 0);
    // A pick-up is not asked: it stays in the scene, its item with it.
    EXPECT_TRUE(pickUp->FireAction());
    EXPECT_FALSE(ItemObject("Gem")->IsFading());
    EXPECT_EQ(Item("Gem")->GetObjectState(), 0);
    EXPECT_EQ(Item("Key")->GetObjectState(), 0);
}
} // namespace ItemActionsTests

namespace ItemActionsTests
{
// The name of a given item is prepared in the font of the new-object panel's
// label; nothing is added without a panel, when "Item panel" names an object
// of another class, or for an item object target.
TEST_F(ItemActionsTest, AddItemPreparesTheItemNameInTheNewObjectPanelFont)
{
    const auto add = Make("Add", "CAddItemAction");
    Refer(*add, "Target", Item("Key"));
    const auto hasPair = [&](const std::pair<std::string, std::string>& wanted)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        add->GatherFontTexts(pairs);
        return std::find(pairs.begin(), pairs.end(), wanted) != pairs.end();
    };
    EXPECT_FALSE(hasPair({"PanelFont", "Key name"})) << "no panel";

    const auto widget = Make<CHierarchyObject>("PlainWidget", "CWidget");
    Set(*Make<CHierarchyObject>("Caption", "CLabel", widget), "Font Name", "PanelFont");
    Refer(*Inventory(), "Item panel", widget);
    EXPECT_FALSE(hasPair({"PanelFont", "Key name"})) << "a plain widget is no new-object panel";

    const auto panel = Make<CHierarchyObject>("NewObjectPanel", "CNewObjectPanel");
    const auto label = Make<CHierarchyObject>("Caption", "CLabel", panel);
    Set(*label, "Font Name", "PanelFont");
    Refer(*Inventory(), "Item panel", panel);
    EXPECT_TRUE(hasPair({"PanelFont", "Key name"}));

    Refer(*add, "Target", ItemObject("Key"));
    EXPECT_FALSE(hasPair({"PanelFont", "Key name"}));
}
} // namespace ItemActionsTests
