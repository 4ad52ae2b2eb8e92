// The inventory's developer aids in a running game: the "inv.*" lines typed
// into the console (only the exact commands count) and the F2 key that gives
// the player the items the scene asks for; neither does anything without the
// developer setting.
#include "InventoryTestSupport.h"

#include "objects/DebugConsole.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace InventoryCheatsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

class InventoryCheatsTest : public InventoryGameTest
{
protected:
    // Puts the line in the console's input first, because the request after it carries no text of
    // its own. The one frame lets the running game handle the request, so a caller can read the
    // log as soon as this returns.
    void Type(const std::string& line)
    {
        CConsole::GetInstance()->SetInputLine(line);
        m_project->RequestConsoleCommand();
        Frames(1);
    }
    // The log lines from the first one holding "Slot[" or " : OK" on, as their texts.
    Strings CheatLines() const
    {
        Strings lines;
        // The markers are tried in the listed order and the first hit wins, so a log line is taken
        // at most once and the results keep the log's order.
        for (const std::string& line : m_log->Lines())
            for (const char* marker : {"  Slot[", "showall : OK", "REPOS : OK", "list : OK"})
                if (const size_t at = line.find(marker); at != std::string::npos)
                {
                    // Cutting at the marker drops whatever the log writes ahead of it, so the
                    // texts can be compared whole.
                    lines.push_back(line.substr(at));
                    break;
                }
        return lines;
    }
    // Builds the expected line from the item's state at the moment of the call. Call it with no
    // frame between it and the command, or a position or visibility that changed meanwhile makes
    // the comparison fail. A text longer than 511 characters would be cut by the buffer.
    static std::string SlotLine(int index, const std::shared_ptr<CItem>& item)
    {
        char text[512];
        std::snprintf(text, sizeof text, "  Slot[%d] : name=%s , pos=(%f,%f) , visible=%d , Texture='%s'", index,
                      item->GetDisplayName().c_str(), double(item->GetPosition().x), double(item->GetPosition().y),
                      item->IsVisible() ? 1 : 0, item->GetTextureName().c_str());
        return text;
    }
    // Each event gets a frame of its own, so a press and its release reach the game in separate
    // frames. The window id ties the event to the game's window.
    void PushKey(SDL_Keycode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        Push(event);
        Frames(1);
    }
    // Creates an object under "Screen" and points its property `field` at the item by GUID. Pass
    // `flagged` only for a class that has the property "Is bad Item condition", since the lookup
    // is used without a check.
    std::shared_ptr<CHierarchyObject> Add(const std::string& name, const std::string& className,
                                          const std::string& field, const std::string& item, bool flagged = false)
    {
        const auto object = std::dynamic_pointer_cast<CHierarchyObject>(
            m_scene->CreateObject(name, className, m_scene->FindObjectByPath("Screen")));
        // An ASSERT cannot be used here, as it needs a function returning void; so the failure is
        // recorded and null is returned by hand.
        EXPECT_NE(object, nullptr) << className;
        if (!object)
            return nullptr;
        EXPECT_TRUE(object->FindProperty(field, "")->SetValue(Item(item)->GetGUID()));
        if (flagged)
        {
            EXPECT_TRUE(object->FindProperty("Is bad Item condition", "")->SetFromString("1"));
        }
        return object;
    }
};

TEST_F(InventoryCheatsTest, ListWritesALinePerFilledSlotThenOK)
{
    m_project->SetCheatsEnabled(true);
    CollectNow("Key");
    CollectNow("Coin");
    Frames(2);
    // Collecting may log lines too; clearing here leaves only what the command writes.
    m_log->Clear();
    Type("inv.list");
    EXPECT_EQ(CheatLines(), (Strings{SlotLine(0, Item("Key")), SlotLine(1, Item("Coin")), "list : OK"}));
    const Strings lines = CheatLines();
    // The size must be asserted before the indexing below, for a shorter list would be read past
    // its end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], testing::StartsWith("  Slot[0] : name=Key name , pos=("));
    EXPECT_THAT(lines[1], testing::StartsWith("  Slot[1] : name=Coin name , pos=("));
}

TEST_F(InventoryCheatsTest, OnlyTheExactCommandsCountAndOnlyWithTheDeveloperSetting)
{
    CollectNow("Key");
    Frames(1);
    m_log->Clear();
    Type("inv.list");
    EXPECT_TRUE(CheatLines().empty()) << "the developer setting is off";

    m_project->SetCheatsEnabled(true);
    // Each line misses a command by one detail: a capital, a trailing space, a lost last letter,
    // all capitals, an extra character.
    for (const char* line : {"Inv.list", "inv.list ", "inv.lis", "INV.SHOWALL", "inv.repos2"})
    {
        SCOPED_TRACE(line);
        m_log->Clear();
        Type(line);
        EXPECT_TRUE(CheatLines().empty());
    }
    m_log->Clear();
    Type("inv.list");
    // Two lines: one for the single filled slot, which holds the key, and the closing "list : OK".
    // This also shows that the near misses above did not stop the exact command from working.
    EXPECT_EQ(CheatLines().size(), 2u);
}

TEST_F(InventoryCheatsTest, ShowAllShowsTheItemsAndReposMovesThemNotTheSlots)
{
    m_project->SetCheatsEnabled(true);
    CollectNow("Key");
    CollectNow("Coin");
    Frames(2);
    // Both items are hidden first, so that the visible flags checked after the command can only
    // come from it.
    Item("Key")->Hide();
    Item("Coin")->Hide();
    // Remembered before "inv.repos" runs, to show that the command sends the items to (0, 0) and
    // leaves the slot where it was.
    const vec2 slotPosition = Slot(1)->GetPosition();
    m_log->Clear();
    Type("inv.showall");
    EXPECT_TRUE(Item("Key")->GetVisibleFlag());
    EXPECT_TRUE(Item("Coin")->GetVisibleFlag());
    EXPECT_EQ(CheatLines(), Strings{"showall : OK"});

    m_log->Clear();
    Type("inv.repos");
    EXPECT_EQ(CheatLines(), Strings{"REPOS : OK"});
    for (const char* name : {"Key", "Coin"})
    {
        EXPECT_FLOAT_EQ(Item(name)->GetPosition().x, 0.0f) << name;
        EXPECT_FLOAT_EQ(Item(name)->GetPosition().y, 0.0f) << name;
    }
    EXPECT_FLOAT_EQ(Slot(1)->GetPosition().x, slotPosition.x);
    EXPECT_FLOAT_EQ(Slot(1)->GetPosition().y, slotPosition.y);
}

// F2 lets the item of every unflagged held-item condition and of every item
// use collect itself, one after the other (a plain item comes once, a stack
// item once per object naming it); flagged conditions give nothing.
TEST_F(InventoryCheatsTest, F2CollectsTheRequiredItemsWithTheDeveloperSetting)
{
    Add("NeedsKey", "CItemPickedCondition", "Item", "Key");
    Add("NeedsKeyToo", "CItemPickedCondition", "Item", "Key");
    Add("BadGem", "CItemPickedCondition", "Item", "Gem", true);
    Add("UsesCoin", "CUseItemAction", "Target", "Coin");
    Add("UsesCoinToo", "CUseItemAction", "Target", "Coin");
    Add("UsesThing", "CUseItemAction", "Target", "Thing3");

    // The first press runs with the setting off and must leave the slots empty; otherwise the
    // lists and counts checked after the second press would include its items.
    PushKey(SDLK_F2, true);
    PushKey(SDLK_F2, false);
    EXPECT_EQ(SlotItems(), Strings{}) << "the developer setting is off";

    m_project->SetCheatsEnabled(true);
    PushKey(SDLK_F2, true);
    PushKey(SDLK_F2, false);
    // The order is that in which the objects naming the items were added. Gem is missing because
    // the one object naming it is flagged.
    EXPECT_EQ(SlotItems(), (Strings{"Key", "Coin", "Thing3"}));
    EXPECT_EQ(Item("Coin")->GetInstancesCollected(), 2) << "a stack item comes once for each object naming it";
    EXPECT_EQ(Item("Key")->GetObjectState(), 1) << "a plain item named twice comes once";
    EXPECT_EQ(Item("Gem")->GetObjectState(), 0);
    EXPECT_EQ(FlightRoot()->GetChildCount(), 0) << "no flight";
}

// F2 gives nothing to a resource-collecting scene's inventory, even with the
// developer setting; the same scene played gets what its condition asks for.
TEST_F(InventoryCheatsTest, F2GivesNothingInAResourceCollectingScene)
{
    m_project->SetCheatsEnabled(true);
    for (const bool collecting : {false, true})
    {
        SCOPED_TRACE(collecting ? "resource-collecting" : "played");
        const std::shared_ptr<CHierarchy> other = CreateHierarchy(collecting);
        ASSERT_NE(other, nullptr);
        // The second scene gets the same project, so the developer setting made above holds for it
        // as well.
        other->SetProject(m_project);
        const auto bar = std::dynamic_pointer_cast<CInventory>(other->CreateObject("Bar", "CInventory", nullptr));
        ASSERT_NE(bar, nullptr);
        const auto thing = std::dynamic_pointer_cast<CItem>(other->CreateObject("Thing", "CItem", nullptr));
        ASSERT_NE(thing, nullptr);
        const auto needs = other->CreateObject("Needs", "CItemPickedCondition", nullptr);
        ASSERT_TRUE(needs->FindProperty("Item", "")->SetValue(thing->GetGUID()));
        PushKey(SDLK_F2, true);
        PushKey(SDLK_F2, false);
        // The bar of this extra scene is updated by hand for one step of 1/64 s, after the key was
        // pressed and released, so that it has had an update before the count is read.
        bar->Update(1.0f / 64.0f);
        EXPECT_EQ(thing->GetInstancesCollected(), collecting ? 0 : 1);
        // Each pass ends its scene before the next pass makes another, so the F2 press of the
        // second pass does not meet the bar of the first.
        other->Finalize();
    }
}
} // namespace InventoryCheatsTests
