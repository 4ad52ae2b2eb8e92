#pragma once
// A running game with an inventory: a project written to the test's folder
// whose one location holds a HUD with the inventory bar (a 300 wide slots
// panel; designer slots 64 x 64 at x 0, 90 and 180; "Slots distance" and
// "Slots slide speed" 90; "Averange Speed" 100000, so that every leg lasts
// "Min flight time", 0.5 s; "Pause position" at (512, 300); a trail and a
// dock particle), items ("Key" Normal, "Gem" Partial of 3, "Coin" Stack of
// 3, "Cup", "Pen", "Map", "Rope" Normal) and an item object for each, the
// key's at (600, 500). One UpdateProject of 1/64 s per frame; clicks are SDL
// events. The game sounds played are noted (Sounds), and every "event ..."
// log line the fixture's log actions write (Events).
#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemFlight.h"
#include "game/items/ItemObject.h"
#include "gfx/GfxText2D.h"
#include "scene/GameSoundTable.h"
#include "support/WindowedProject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IInput;
}

namespace Tarvo::Test
{
class SoundNotes final : public IGameSoundTable
{
public:
    void RegisterSoundName(const std::string&) override {}
    bool PlaySoundName(const std::string& name) override
    {
        played.push_back(name);
        return true;
    }
    std::vector<std::string> played;
};

// Reading the fixture's scene.
class InventoryScene
{
public:
    std::shared_ptr<CHierarchy> scene;

    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(scene->FindObjectByPath(path));
    }
    std::shared_ptr<CInventory> Inventory() const { return Find<CInventory>("Screen.HUD.Inventory"); }
    std::shared_ptr<CItem> Item(const std::string& name) const { return Find<CItem>("Screen.Items." + name); }
    std::shared_ptr<CItemObject> ItemObject(const std::string& name) const
    {
        return Find<CItemObject>("Screen." + name + "Object");
    }
    std::shared_ptr<CHierarchyObject> FlightRoot() const { return Find<CHierarchyObject>("Screen.HUD.FlightRoot"); }
    std::shared_ptr<CInventorySlot> Slot(size_t index) const;
    // The slot's item name, "-" for an empty slot.
    std::string SlotItem(size_t index) const;
    // The item of each slot in slot order up to the last filled one.
    std::vector<std::string> SlotItems() const;
    std::shared_ptr<CItemFlight> Flight(int number = 0) const;
    // The item is collected at once (as the developer's collect would).
    void CollectNow(const std::string& name) const;
    // The slot's counter text ("<no counter>" without a renderer).
    std::string CounterText(size_t slot) const;
    bool CounterShown(size_t slot) const;
};

// The "event ..." texts of the log lines, in order (the log emptied).
std::vector<std::string> TakeEvents(LogCapture& log);

// The fixture in a running game with SDL input.
class InventoryGameTest : public WindowedProjectTest, public InventoryScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A left click at the window point: the pointer moves there, a frame,
    // the button goes down, a frame, the button goes up, a frame (in which
    // the click is handled).
    void ClickAt(int x, int y);
    // Clicks the item's object at its centre (100 x 100 objects).
    void ClickItem(const std::string& name);
    std::vector<std::string> Events() { return TakeEvents(*m_log); }
    std::vector<std::string> Sounds();

    std::shared_ptr<SoundNotes> m_sounds;
};

// The fixture's location as a scene of its own on a core (no project),
// entered; Step runs scene updates of 1/64 s; Reload writes the scene in its
// binary form (as a save does), reads it back and enters it again.
class InventorySceneTest : public ::testing::Test, public InventoryScene
{
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    // Loads the fixture's location.
    void SetUp() override;
    void TearDown() override;
    // Loads the location on a fresh core (the input installed first when
    // given) and, unless told not to, enters it.
    void Load(const std::string& room, const std::shared_ptr<IInput>& input = nullptr, bool enter = true);
    void Step(int frames);
    void Reload();
    std::vector<std::string> Sounds();

    std::unique_ptr<LogCapture> m_log;
    std::shared_ptr<SoundNotes> m_sounds;
};

// The fixture's location, for tests that write a variant.
std::string InventoryRoom();
// A location's text loaded into a new hierarchy for editing; null when it does not load.
std::shared_ptr<CHierarchy> LoadForEditing(const std::string& xml);
} // namespace Tarvo::Test
