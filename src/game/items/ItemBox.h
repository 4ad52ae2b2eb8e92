#pragma once
// CItemBox: a place in a scene that takes one inventory item (a socket, a
// stand, a lock, a frame on a wall). Which items fit: a good item (its name
// matches "Good Item Pattern Name"), an item whose name matches "Item Pattern
// Name", or one listed in "Insertable Items". Two names match when both are
// non-empty and agree over the length of the shorter one, so either may be
// the beginning of the other. Older scenes list the items in "Insertable
// Item 1" to "Insertable Item 8"; those load into "Insertable Items".
//
// The box shows its item on a child panel it makes when first loaded in a
// running game ("__Box_Display_Panel", centred on the box's origin, colour
// box x item). It becomes the owner slot of the item it takes, so an item
// dropped from the cursor comes back through its "InsertItem". A click takes
// the item back onto the cursor ("Item Removed"), or asks for a close-up when
// the box is empty ("OnCloseUp"); a carried scene item offered to a full box
// is swapped for the box's item.
//
// Refusals leave the item where it was: an unfit item ("Unfit Item
// Clicked"), a Stack item (silently) and an item that another box holds
// (logged) are refused before the inventory lets go of the item; a swap that
// cannot take the box's item out puts the offered item back on the cursor.
//
// Every loaded box is listed (weak references; boxes that are gone are
// skipped and dropped on the way); IsItemInActiveBox walks that list.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CClassField;
class CItem;
class CPanel;

class CItemBox : public CGameObject
{
    TARVO_DECLARE_CLASS(CItemBox, CGameObject)

public:
    static constexpr int kCursorLayer = 7;
    static constexpr const char* kDisplayPanelName = "__Box_Display_Panel";

    CItemBox();
    ~CItemBox() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CItemBox> GetSelf();

    // Both texts non-empty and equal over the length of the shorter one.
    static bool MatchesItemPattern(const std::string& pattern, const std::string& name);
    // Some listed box still lives, is active and holds exactly this item.
    static bool IsItemInActiveBox(const std::shared_ptr<CItem>& item);
    // Empties the list of boxes (at the engine's finalisation).
    static void ClearBoxList();
    // The entries of the list, gone boxes included.
    static size_t GetBoxListSize();

    // The box's item came back to the scene: "Item Returned" when it holds one.
    virtual void ItemReturnedToMap();
    // The insertion (InsertItemToBox); published as "InsertItem".
    virtual bool InsertItem(const std::shared_ptr<CItem>& item);
    // A good item, a name matching "Item Pattern Name" or a listed item.
    virtual bool CanInsertItem(const std::shared_ptr<CItem>& item);
    // An item flight whose owner is the box ended: the display follows.
    virtual void ItemFlightEnd();

    // The held item; empty when the box is empty or the item is gone.
    std::shared_ptr<CItem> GetItem() const;
    bool IsGoodItem(const std::shared_ptr<CItem>& item) const;
    const std::string& GetGoodItemPatternName() const { return m_goodItemPatternName; }
    // The box forgets its item without telling the item (a puzzle that deals
    // its items anew); the display follows.
    void ForgetItem();
    bool HasGoodItem() const { return IsGoodItem(GetItem()); }
    // Puts the item into the box (see the file comment for the refusals);
    // an item the cursor holds is dropped into the box through the
    // inventory, which inserts it (a nested insertion) and returns it to the
    // scene ("Item Returned") before this insertion finishes.
    bool InsertItemToBox(const std::shared_ptr<CItem>& item);
    // The held item goes onto the cursor ("Good Item Removed" first for a
    // good item, even when the inventory refuses; then "Item Removed").
    bool TakeItemOut();
    std::shared_ptr<CPanel> GetDisplayPanel() const;
    bool IsHovered() const { return m_hovered; }
    const std::vector<reference_ptr<CItem>>& GetInsertableItems() const { return m_insertableItems; }
    // Layer 7: "Hand" over a full box, "Close Up" over an empty one, none
    // when the pointer is elsewhere.
    void UpdateCursor();
    // The display panel is shown while the held item's icon is shown.
    void UpdateDisplay();

    void UseObject(bool fromScript) override;
    void UseOnObject(const std::shared_ptr<CItem>& item) override;
    void Click(int kind, const vec2& position) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void Update(float timeStep) override;
    void ApplyColorToGfx() override;
    void OnLoad() override;
    bool AcceptsPickedItem() override;
    void GetRelatedItems(std::vector<std::shared_ptr<CItem>>& items) override;
    const std::string& GetGPActionHint() override { return m_hintOnInsertItem; }
    const std::string& GetHintTextOnSwitcher() override { return m_hintTextOnSwitcher; }
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // The box's two hint texts in the hint font of the comments (the "Minor"
    // comment, through the comments' service); without that font an error
    // line and nothing.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // "Insertable Item 1" to "8", the fields of older scenes, load into "Insertable Items".
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;

private:
    // The first other listed box whose "Inserted item" is the item.
    std::shared_ptr<CItemBox> FindOtherBoxHolding(const std::shared_ptr<CItem>& item) const;
    void ShowOnDisplayPanel(const std::shared_ptr<CItem>& item);
    bool InsertItemFunction(std::shared_ptr<CItem> item) { return InsertItem(item); }
    void UseOnObjectFunction(std::shared_ptr<CItem> item) { UseOnObject(item); }

    std::string m_itemPatternName;
    std::string m_goodItemPatternName;
    std::string m_hintOnInsertItem;
    std::string m_hintTextOnSwitcher;
    bool m_autoMoveOnTop = false;
    std::vector<reference_ptr<CItem>> m_insertableItems;
    reference_ptr<CItem> m_insertedItem;
    reference_ptr<CPanel> m_displayPanel;
    bool m_hovered = false;
};

void RegisterItemBoxClasses();
} // namespace Tarvo
