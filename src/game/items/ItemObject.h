#pragma once
// CItemObject: the picture of an inventory item lying in a location. A left
// or touch click picks it up: the item's collect request (source: this
// object; its "Flight item texture" when set) goes to CItem::Collect, which
// flies the item from here into the inventory; then "OnPickup" fires and the
// object stops taking input and fades out. Nothing happens while the
// inventory holds an item at the cursor or without an item. The end of an
// item's return flight ("ItemFlightEnd") makes the object visible and usable
// again. Every loaded item object is listed, so that an item finds the
// object that gives it.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Tarvo
{
class CItem;

class CItemObject : public CGameObject
{
    TARVO_DECLARE_CLASS(CItemObject, CGameObject)

public:
    static constexpr int kCursorLayer = 9;

    CItemObject();
    ~CItemObject() override;

    // The first listed item object whose item is the item; empty when none.
    static std::shared_ptr<CItemObject> FindObjectOfItem(const std::shared_ptr<CItem>& item);

    virtual const std::string& GetFlightItemTexture() const { return m_flightItemTexture; }
    virtual std::shared_ptr<CItem> GetItem() const;
    // The item's display name, or "No Item Related".
    virtual std::string GetItemDisplayName() const;
    // The pick-up of the item (its object fades out either way); true when
    // the item was taken.
    virtual bool PickUp(bool instant);
    virtual void ItemFlightEnd();
    // Takes the item (showing its box icon); true in every case.
    virtual bool InsertItem(std::shared_ptr<CItem> item);

    // The held-item presentation shown again or hidden while the item stays
    // held ("ShowDraggedItem", "HideDraggedItem").
    void ShowDraggedItem();
    void HideDraggedItem();

    void UseObject(bool fromScript) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetRelatedItems(std::vector<std::shared_ptr<CItem>>& items) override;
    const std::string& GetHintTextOnSwitcher() override { return m_hintTextOnSwitcher; }
    const std::string& GetPickUpHint() override { return m_pickUpHint; }
    bool IsCollectableObject() override;
    bool ApplyCreationDefaults() override;
    void OnLoad() override;
    void Destroy() override;

private:
    std::shared_ptr<CWidget> SelfWidget();

    reference_ptr<CItem> m_itemReference;
    float m_startRotation = 0.0f;
    std::string m_pickUpHint;
    std::string m_flightItemTexture;
    std::string m_hintTextOnSwitcher;
    bool m_resizeOnFlightEnd = false;
};
} // namespace Tarvo
