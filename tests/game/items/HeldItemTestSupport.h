#pragma once
// The inventory fixture's location (InventoryTestSupport.h) with what a held
// item meets, as a scene on a core with a widgets input manager the test
// drives, a cursor over a recording cursor device and a file system with the
// item pictures:
//  - "Door" (700, 100), an active element whose "OnUseItem" uses the held
//    item up and deactivates the door (a game-play action) and then writes
//    "event Door used"; "Shelf" (700, 300), an active element without handler;
//  - the grabbed-item icon "Icon" with its "Icon" panel under the HUD;
//  - a second scene "Yard" shown at display scale 0.5 that holds the scene
//    item "Ladder" (not collectable) and its object "LadderObject";
//  - "key.png" 32 x 32 (Key's icon; its "Hotspot Offset" (-16, -16)),
//    "big.png" 64 x 64, "ladder.png" 16 x 16.
// Event log actions write "event <object> <event>" for the inventory's
// "OnItemPickFromInv" and "OnItemDropToInv", Key's and Ladder's "OnItemDrop",
// Ladder's "OnFlightStart", "OnFlightEnd" and "OnReturnedToMap", the icon's
// "OnShowIcon" and "OnHideIcon".
#include "InventoryTestSupport.h"

#include "game/items/GrabbedItemIcon.h"
#include "game/items/ItemLogicQuery.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/RecordingCursorDevice.h"
#include "io/FileSystemImpl.h"
#include "io/IHierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "support/NullInput.h"
#include "support/TempDir.h"
#include "widgets/WidgetsInputManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// True when one of the lines is the text.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The fixture's location as XML, for a game that loads it as its location.
std::string HeldItemRoom();
// The engine's classes and the door's use action are registered (once).
bool RegisterHeldItemTestClasses();
// "key.png", "big.png" and "ladder.png" in the folder.
void WriteHeldItemPictures(const std::filesystem::path& folder);

// An input whose pointer and touch capability the test sets.
class HeldItemInput : public Tarvo::Test::NullInput
{
public:
    IInputPositionsTransformer* GetPositionsTransformer() override { return nullptr; }
    vec2 GetPointerPosition() override { return pointer; }
    bool HasTouch() override { return touch; }
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override
    {
        return manager ? &manager->GetActiveWidgetsFilter() : nullptr;
    }
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return manager; }

    vec2 pointer;
    bool touch = false;
    std::shared_ptr<IWidgetsInputManager> manager;
};

class RecordingAchievements final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float) override
    {
        events.push_back(std::to_string(event) + "/" + std::to_string(attribute) + "/" + std::to_string(category) +
                         " " + (object ? object->GetName() : std::string("-")));
    }
    std::vector<std::string> events;
};

class HeldItemTest : public ::testing::Test, public InventoryScene
{
protected:
    static constexpr float kStep = 1.0f / 64.0f;
    // "Use" / "Good" / "Item" and "Use" / "Wrong" / "Item" of the key.
    static constexpr const char* kGoodKeyUse = "6/1024/7 Key";
    static constexpr const char* kWrongKeyUse = "6/1280/7 Key";

    void SetUp() override;
    void TearDown() override;
    void Step(int frames);
    // Saves the location in its binary form, loads it into a fresh hierarchy,
    // enters it and steps one frame (a game saved and loaded again).
    void Reload();

    // Mouse input through the widgets input manager, at a global point.
    void MoveTo(const vec2& point);
    void Click(const vec2& point, int button = 0);
    vec2 SlotCentre(size_t index) const;
    vec2 Centre(const std::string& path) const;

    std::shared_ptr<CItem> Ladder() const { return Find<CItem>("Yard.Ladder"); }
    std::shared_ptr<CItemObject> LadderObject() const { return Find<CItemObject>("Yard.LadderObject"); }
    std::shared_ptr<CGrabbedItemIcon> Icon() const { return Find<CGrabbedItemIcon>("Screen.HUD.Icon"); }
    std::shared_ptr<CWidget> Button() const { return Find<CWidget>("Screen.HUD.LeftButton"); }
    // Whether the active-widgets filter lets the object take input.
    bool Allowed(const std::string& path) const;
    // The name of the cursor on the held item's layer, "<none>" when the layer is empty.
    std::string HeldCursor() const;
    std::vector<std::string> Events() { return TakeEvents(*m_log); }
    std::vector<std::string> Sounds();
    // The item is collected into the inventory at once, which then stands open.
    void Collect(const std::string& name);
    // A left click on the slot: the item is taken into the pointer as the cursor.
    void TakeFromSlot(size_t index);

    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_files;
    std::shared_ptr<HeldItemInput> m_input;
    std::shared_ptr<RecordingCursorDevice> m_device;
    std::shared_ptr<CCursor> m_cursor;
    std::shared_ptr<RecordingAchievements> m_achievements;
    std::unique_ptr<LogCapture> m_log;
    std::shared_ptr<SoundNotes> m_sounds;
};
} // namespace Tarvo::Test
