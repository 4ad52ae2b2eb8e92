#pragma once
// CNewObjectPanel: the window that presents a newly found item before it goes
// into the inventory. The inventory's "Item panel" names it; an item collected
// with the panel flag (SItemCollectRequest::kNewObjectPanel) is handed to
// ShowNewObject instead of flying into a slot.
//
// ShowNewObject queues the item (refused, silently and without any effect:
// no "Item slot" panel, no item, an item that is not collectable, an item
// already queued, or a second item while one waits and "Allow multiple
// objects" is off), shows its picture in the slot (the request's texture with
// its custom-texture flag, else the item's own), gives the slot the item's
// size and colour with the pivot in its centre while the slot keeps its place
// on screen, plays "Fade In Scenario", sets "Item name label" to the item's
// name as a text to translate, lists the item in "Uncollected" (saved with the
// game) and plays "Item_Finding_Window_Opening".
//
// DropToInventory (content connects the slot's click to it) ends the
// restriction of input level 4 and, with items queued and an inventory, gives
// every queued item the inventory takes to it and flies it in (from the
// inventory's "Panel start position", else from (512, 384));
// refused items stay queued and listed. Then it clears cursor layer 15 and
// the slot's picture, plays "Fade Out Scenario" and
// "Item_Finding_Window_Closing". Without queued items it only ends the
// restriction.
//
// Saves: the queue is not saved, "Uncollected" is ("Uncollected0" to
// "Uncollected7" of older content load into it). After a load the first
// location entry hides the panel and puts every listed item into the
// inventory at once; an item the inventory refuses stays listed. While the
// panel shows, a location entry restricts input level 4 to slots. The panel
// is busy while items are queued; a fast-forward drops them to the inventory
// and leaves the panel transparent and hidden.
//
// Main thread only.
#include "game/items/Item.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class CScenario;

class CNewObjectPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CNewObjectPanel, CPanel)

public:
    static constexpr int kCursorLayer = 15;
    static constexpr int kInputFilterLevel = 4;

    CNewObjectPanel();
    ~CNewObjectPanel() override;

    // True when the item was queued and shown.
    virtual bool ShowNewObject(const std::shared_ptr<CItem>& item, const SItemCollectRequest* request);
    virtual void DropToInventory();
    // Cursor layer 15 shows "Hand" while items are queued.
    virtual void OnEnterItemArea();
    // Clears cursor layer 15.
    virtual void OnLeaveItemArea();

    // Items are queued (false while a fast-forward skips the game's waits).
    bool HasQueuedItems() const;
    size_t GetPendingCount() const { return m_pending.size(); }
    std::vector<std::shared_ptr<CItem>> GetUncollectedItems();
    bool IsOpen() const { return m_open; }
    // "Item slot" as a panel; empty when it is unset, gone or no panel.
    std::shared_ptr<CPanel> GetItemSlotPanel();
    // The font of "Item name label"; false (out untouched) without the label.
    bool GetItemNameFontName(std::string& out);

    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void EnterLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Destroy() override;
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;

private:
    struct SPending
    {
        std::weak_ptr<CItem> item;
        SItemCollectRequest request;
    };
    bool IsEditorScene() const;
    void RemoveFromUncollected(const std::shared_ptr<CItem>& item);
    void CollectListedItems();

    std::vector<reference_ptr<CItem>> m_uncollected;
    std::vector<SPending> m_pending;
    reference_ptr<CHierarchyObject2D> m_itemSlot;
    bool m_allowMultiple = true;
    bool m_loaded = false;
    bool m_open = false;
    reference_ptr<CLabel> m_itemNameLabel;
    reference_ptr<CScenario> m_fadeInScenario;
    reference_ptr<CScenario> m_fadeOutScenario;
};

void RegisterNewObjectPanelClasses();
} // namespace Tarvo
