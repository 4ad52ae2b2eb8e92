#pragma once
// CItem: an inventory item (first form): the kind the player's item use
// asks about ("Collectable": an item that is collected into the inventory;
// any other item is a static item used from the scene) and its object state
// (0 in the scene or the inventory, 2 held by the cursor). A collected item
// fires its event "OnCollected".
//
// Main thread only.
#include "widgets/Panel.h"

namespace Tarvo
{
class CItem : public CPanel
{
    TARVO_DECLARE_CLASS(CItem, CPanel)

public:
    CItem();
    ~CItem() override;

    // The cheat line naming the item (ASCII letters in any case) collects it
    // into the inventory (nothing without one); other lines as any object.
    void OnCheat(const std::string& command) override;

    bool IsCollectable() const { return m_collectable; }
    void SetCollectable(bool collectable) { m_collectable = collectable; }
    int GetObjectState() const { return m_objectState; }
    // Stores the value; nothing else happens.
    void SetObjectState(int state) { m_objectState = state; }

private:
    bool m_collectable = false;
    int m_objectState = 0;
};
} // namespace Tarvo
