// The item conditions on the inventory fixture's location: each class
// against each object state of its item, the held item, completed items,
// references that are empty or gone (never holding, reversed or not), which
// of them make an action a game-play action, the missing-item error, and
// what an item box holds.
#include "../items/InventoryTestSupport.h"

#include "core/Kelm.h"
#include "game/items/ItemConditions.h"
#include "game/items/ItemBox.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene/ActionLogic.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace ItemConditionsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kStateClasses[] = {"CItemInInvCondition", "CItemPickedCondition", "CItemUsedUpCondition",
                                         "CItemOnMapCondition", "CItemIsCompletedCondition"};

class ItemConditionsTest : public InventorySceneTest
{
protected:
    std::shared_ptr<CCondition> Make(const std::string& className, const std::shared_ptr<CItem>& item,
                                     bool reversed = false)
    {
        const std::string name = "Condition" + std::to_string(m_made++);
        auto condition =
            std::dynamic_pointer_cast<CCondition>(scene->CreateObject(name, className, scene->FindObjectByPath("Screen")));
        EXPECT_NE(condition, nullptr) << className;
        if (!condition)
            return nullptr;
        const char* field = std::string(className) == "CItemIsCompletedCondition" ? "Target" : "Item";
        const std::shared_ptr<IProperty> property = condition->FindProperty(field, "");
        EXPECT_NE(property, nullptr);
        if (property)
        {
            EXPECT_TRUE(property->SetValue(item ? item->GetGUID() : KELM_GUID::GetNull()));
        }
        condition->SetReversed(reversed);
        return condition;
    }
    // "1"/"0" per class of kStateClasses, in order.
    std::string Answers(const std::shared_ptr<CItem>& item, bool reversed = false)
    {
        std::string answers;
        for (const char* className : kStateClasses)
            answers += Make(className, item, reversed)->Evaluate() ? '1' : '0';
        return answers;
    }
    int m_made = 0;
};

// A Normal item with one instance collected is completed whatever its state;
// only the held state makes the item-picked condition hold.
TEST_F(ItemConditionsTest, EachClassAgainstEachObjectState)
{
    struct Case
    {
        int state;
        const char* answers; // InInv, Picked, UsedUp, OnMap, IsCompleted
    };
    const auto key = Item("Key");

    // Never collected: in its scene, not completed.
    EXPECT_EQ(Answers(key), "00010");

    CollectNow("Key");
    ASSERT_EQ(key->GetObjectState(), 1);
    EXPECT_EQ(Answers(key), "10001");

    Inventory()->SelectItem(key);
    ASSERT_EQ(key->GetObjectState(), 2);
    ASSERT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_EQ(Answers(key), "11001");
    EXPECT_EQ(Answers(key, true), "00110") << "reversed";
    ASSERT_TRUE(Inventory()->DropSelected(true));

    const Case set[] = {{0, "00011"}, {1, "10001"}, {2, "10001"}, {-1, "00101"}};
    for (const Case& c : set)
    {
        SCOPED_TRACE(c.state);
        key->SetObjectState(c.state);
        EXPECT_EQ(Answers(key), c.answers) << "state 2 without being held is not picked";
    }
}

TEST_F(ItemConditionsTest, CompletedCountsThePartsOfAPartialItemAndJudgesTheHeldItemWithoutATarget)
{
    const auto gem = Item("Gem"); // Partial of 3
    CollectNow("Gem");
    CollectNow("Gem");
    ASSERT_EQ(gem->GetInstancesCollected(), 2);
    EXPECT_FALSE(Make("CItemIsCompletedCondition", gem)->Evaluate());
    CollectNow("Gem");
    EXPECT_TRUE(Make("CItemIsCompletedCondition", gem)->Evaluate());

    // No target: the held item; nothing held: never, reversed or not.
    EXPECT_FALSE(Make("CItemIsCompletedCondition", nullptr)->Evaluate());
    EXPECT_FALSE(Make("CItemIsCompletedCondition", nullptr, true)->Evaluate());
    CollectNow("Key");
    Inventory()->SelectItem(Item("Key"));
    ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
    EXPECT_TRUE(Make("CItemIsCompletedCondition", nullptr)->Evaluate());
    EXPECT_FALSE(Make("CItemIsCompletedCondition", nullptr, true)->Evaluate());
}

TEST_F(ItemConditionsTest, EmptyAndDanglingReferencesNeverHoldReversedOrNot)
{
    const auto gone = std::dynamic_pointer_cast<CItem>(
        scene->CreateObject("Gone", "CItem", scene->FindObjectByPath("Screen")));
    ASSERT_NE(gone, nullptr);
    const std::vector<std::shared_ptr<CCondition>> dangling = {
        Make("CItemInInvCondition", gone), Make("CItemPickedCondition", gone, true),
        Make("CItemUsedUpCondition", gone), Make("CItemOnMapCondition", gone, true)};
    scene->DestroyObject(gone);
    for (const auto& condition : dangling)
        EXPECT_FALSE(condition->Evaluate()) << condition->GetClassTypeInfo()->GetName();
    for (const char* className :
         {"CItemInInvCondition", "CItemPickedCondition", "CItemUsedUpCondition", "CItemOnMapCondition"})
    {
        SCOPED_TRACE(className);
        EXPECT_FALSE(Make(className, nullptr)->Evaluate());
        EXPECT_FALSE(Make(className, nullptr, true)->Evaluate());
    }
}

TEST_F(ItemConditionsTest, AHeldItemConditionWithoutAnItemLogsEachTime)
{
    const auto condition = Make("CItemPickedCondition", nullptr);
    m_log->Clear();
    EXPECT_FALSE(condition->Evaluate());
    EXPECT_FALSE(condition->Evaluate());
    int lines = 0;
    for (const std::string& line : m_log->Lines())
        if (line.find(condition->GetFullName() + ": CItemPickedCondition has no target!") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 2);

    // Reversed with nothing held: holds (and, with an item, logs nothing).
    m_log->Clear();
    EXPECT_TRUE(Make("CItemPickedCondition", Item("Key"), true)->Evaluate());
    EXPECT_TRUE(m_log->Lines().empty());
}

TEST_F(ItemConditionsTest, WithoutAnInventoryTheHeldItemConditionIsUndecided)
{
    const auto plain = Make("CItemPickedCondition", Item("Key"));
    const auto reversed = Make("CItemPickedCondition", Item("Key"), true);
    scene->DestroyObject(Inventory());
    ASSERT_EQ(CInventory::GetInstance(), nullptr);
    EXPECT_FALSE(plain->Evaluate());
    EXPECT_FALSE(reversed->Evaluate());
}

// Only an unreversed, unflagged held-item condition whose item resolves makes
// its action a game-play action; the other classes never do. The flag changes
// nothing else.
TEST_F(ItemConditionsTest, WhichConditionsMakeAGamePlayAction)
{
    const auto key = Item("Key");
    EXPECT_TRUE(Make("CItemPickedCondition", key)->IsGamePlayCondition());
    EXPECT_FALSE(Make("CItemPickedCondition", key, true)->IsGamePlayCondition());
    EXPECT_FALSE(Make("CItemPickedCondition", nullptr)->IsGamePlayCondition());
    const auto flagged = Make("CItemPickedCondition", key);
    ASSERT_TRUE(flagged->FindProperty("Is bad Item condition", "")->SetFromString("1"));
    EXPECT_FALSE(flagged->IsGamePlayCondition());
    for (const char* className : {"CItemInInvCondition", "CItemUsedUpCondition", "CItemOnMapCondition",
                                  "CItemIsCompletedCondition"})
        EXPECT_FALSE(Make(className, key)->IsGamePlayCondition()) << className;

    CollectNow("Key");
    Inventory()->SelectItem(key);
    EXPECT_TRUE(flagged->Evaluate()) << "the flag does not change the answer";

    // An action guarded by the condition is a hit in the hint search's dry run.
    const auto action = std::dynamic_pointer_cast<CActionLogic>(
        scene->CreateObject("Guarded", "CActionLogic", scene->FindObjectByPath("Screen")));
    ASSERT_NE(action, nullptr);
    ASSERT_NE(scene->CreateObject("Conditions_Held", "CItemPickedCondition", action), nullptr);
    const auto held = std::dynamic_pointer_cast<CCondition>(action->FindChildByName("Conditions_Held"));
    ASSERT_TRUE(held->FindProperty("Item", "")->SetValue(key->GetGUID()));
    EXPECT_TRUE(action->IsGamePlayAction());
    ASSERT_TRUE(held->FindProperty("Is bad Item condition", "")->SetFromString("1"));
    EXPECT_FALSE(action->IsGamePlayAction());
}
// The second item system's held-item condition: a game-play condition only
// with a definition that resolves, unreversed and without "Not GPA".
TEST_F(ItemConditionsTest, WhichHeldDefinitionConditionsMakeAGamePlayAction)
{
    const auto definition = scene->CreateObject("CoinDef", "CItemV2Def", scene->FindObjectByPath("Screen"));
    ASSERT_NE(definition, nullptr);
    struct Case
    {
        bool withDefinition;
        bool reversed;
        bool notGamePlay;
        bool gamePlay;
    };
    const Case cases[] = {
        {true, false, false, true},  {true, true, false, false},   {true, false, true, false},
        {true, true, true, false},   {false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.withDefinition) + std::to_string(c.reversed) + std::to_string(c.notGamePlay));
        const auto condition = std::dynamic_pointer_cast<CCondition>(scene->CreateObject(
            "Held" + std::to_string(m_made++), "CIsItemPickedV2Condition", scene->FindObjectByPath("Screen")));
        ASSERT_NE(condition, nullptr);
        ASSERT_TRUE(condition->FindProperty("Item Definition", "")
                        ->SetValue(c.withDefinition ? definition->GetGUID() : KELM_GUID::GetNull()));
        ASSERT_TRUE(condition->FindProperty("Not GPA", "")->SetFromString(c.notGamePlay ? "1" : "0"));
        condition->SetReversed(c.reversed);
        EXPECT_EQ(condition->IsGamePlayCondition(), c.gamePlay);
        EXPECT_FALSE(condition->Evaluate()) << "nothing is held: never, reversed or not";
    }
}

// ---- The item-in-box condition

class ItemInBoxConditionTest : public ItemConditionsTest
{
protected:
    // A box under the screen with the pattern, holding the item (none for null).
    std::shared_ptr<CItemBox> MakeBox(const std::string& pattern, const std::shared_ptr<CItem>& held)
    {
        const auto box = std::dynamic_pointer_cast<CItemBox>(scene->CreateObject(
            "Box" + std::to_string(m_made++), "CItemBox", scene->FindObjectByPath("Screen")));
        EXPECT_NE(box, nullptr);
        if (!box)
            return nullptr;
        EXPECT_TRUE(box->FindProperty("Good Item Pattern Name", "")->SetFromString(pattern));
        EXPECT_TRUE(
            box->FindProperty("Inserted item", "")->SetValue(held ? held->GetGUID() : KELM_GUID::GetNull()));
        EXPECT_EQ(box->GetItem(), held);
        return box;
    }
    std::shared_ptr<CCondition> MakeInBox(const std::shared_ptr<CItemBox>& box,
                                          const std::shared_ptr<CItem>& item, bool reversed = false)
    {
        const auto condition = std::dynamic_pointer_cast<CCondition>(scene->CreateObject(
            "InBox" + std::to_string(m_made++), "CItemInBoxCondition", scene->FindObjectByPath("Screen")));
        EXPECT_NE(condition, nullptr);
        if (!condition)
            return nullptr;
        EXPECT_TRUE(
            condition->FindProperty("ItemBox", "")->SetValue(box ? box->GetGUID() : KELM_GUID::GetNull()));
        EXPECT_TRUE(
            condition->FindProperty("Item", "")->SetValue(item ? item->GetGUID() : KELM_GUID::GetNull()));
        condition->SetReversed(reversed);
        return condition;
    }
    // A fresh item of that name (may be empty) under the screen.
    std::shared_ptr<CItem> MakeItem(const std::string& name)
    {
        const auto item = std::dynamic_pointer_cast<CItem>(scene->CreateObject(
            "Made" + std::to_string(m_made++), "CItem", scene->FindObjectByPath("Screen")));
        EXPECT_NE(item, nullptr);
        if (item)
        {
            item->Rename(name);
            EXPECT_EQ(item->GetName(), name);
        }
        return item;
    }
};

// Without "Item": whether the box holds an item whose name and the box's
// good-item pattern are both set and agree over the shorter length.
TEST_F(ItemInBoxConditionTest, WithoutAnItemTheBoxMustHoldAGoodItem)
{
    struct Case
    {
        const char* pattern;
        const char* held; // an item of the fixture, "" for an item without a name, nullptr for none
        bool holds;
    };
    const Case cases[] = {
        {"Gem", "Gem", true},       {"Ge", "Gem", true},  {"Gemstone", "Gem", true}, {"Gem", "Key", false},
        {"Gemstone", "Key", false}, {"", "Gem", false},   {"Gem", "", false},        {"Gem", nullptr, false},
        {"", nullptr, false},       {"Key", "Key", true}, {"Kex", "Key", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " / " + (c.held ? c.held : "<nothing>"));
        std::shared_ptr<CItem> held;
        if (c.held)
            held = *c.held ? Item(c.held) : MakeItem("");
        const auto box = MakeBox(c.pattern, held);
        const auto condition = MakeInBox(box, nullptr);
        EXPECT_EQ(condition->CheckCondition(), c.holds);
        EXPECT_EQ(condition->Evaluate(), c.holds);
        EXPECT_EQ(MakeInBox(box, nullptr, true)->Evaluate(), !c.holds) << "reversed";
    }
}

// With "Item": the box holds that very object, whatever the pattern says.
TEST_F(ItemInBoxConditionTest, WithAnItemTheBoxMustHoldThatItem)
{
    const auto key = Item("Key");
    const auto gem = Item("Gem");
    struct Case
    {
        const char* pattern;
        std::shared_ptr<CItem> held;
        std::shared_ptr<CItem> asked;
        bool holds;
    };
    const Case cases[] = {
        {"", key, key, true},
        {"Gem", key, key, true},  // not a good item, but the one asked for
        {"Gem", gem, key, false}, // a good item, but not the one asked for
        {"Key", nullptr, key, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " / " + (c.held ? c.held->GetName() : "<nothing>") + " / " +
                     c.asked->GetName());
        const auto box = MakeBox(c.pattern, c.held);
        EXPECT_EQ(MakeInBox(box, c.asked)->Evaluate(), c.holds);
        EXPECT_EQ(MakeInBox(box, c.asked, true)->Evaluate(), !c.holds) << "reversed";
    }

    // The box's item changes: the condition reads it afresh.
    const auto box = MakeBox("", key);
    const auto condition = MakeInBox(box, key);
    EXPECT_TRUE(condition->Evaluate());
    ASSERT_TRUE(box->FindProperty("Inserted item", "")->SetValue(gem->GetGUID()));
    EXPECT_FALSE(condition->Evaluate());
}

// A missing box is a plain "no": reversed, the condition holds.
TEST_F(ItemInBoxConditionTest, WithoutABoxItIsFalseAndReversedTrue)
{
    for (const std::shared_ptr<CItem>& item : {std::shared_ptr<CItem>(), Item("Gem")})
    {
        SCOPED_TRACE(item ? "with an item" : "without an item");
        EXPECT_FALSE(MakeInBox(nullptr, item)->Evaluate());
        EXPECT_TRUE(MakeInBox(nullptr, item, true)->Evaluate());

        const auto box = MakeBox("Gem", Item("Gem"));
        const auto plain = MakeInBox(box, item);
        const auto reversed = MakeInBox(box, item, true);
        ASSERT_TRUE(plain->Evaluate());
        scene->DestroyObject(box);
        EXPECT_FALSE(plain->Evaluate()) << "a box that is gone";
        EXPECT_TRUE(reversed->Evaluate()) << "a box that is gone, reversed";
    }
}

// An item that was set and is gone is in no box, even when the box holds a
// good item: the question does not turn into the one about good items.
TEST_F(ItemInBoxConditionTest, AnItemThatIsGoneIsInNoBox)
{
    const auto gone = MakeItem("GemLost");
    const auto box = MakeBox("Gem", Item("Gem"));
    const auto plain = MakeInBox(box, gone);
    const auto reversed = MakeInBox(box, gone, true);
    ASSERT_FALSE(plain->Evaluate());
    scene->DestroyObject(gone);
    ASSERT_TRUE(MakeInBox(box, nullptr)->Evaluate()) << "the box does hold a good item";
    EXPECT_FALSE(plain->Evaluate());
    EXPECT_TRUE(reversed->Evaluate());
}
} // namespace ItemConditionsTests
