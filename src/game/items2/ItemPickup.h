#pragma once
// CItemV2Pickup: the place in a scene where the player finds items of one
// definition. On entering its location it asks the definition for an
// instance and holds it ("Pickups Count" more to hand out; 0 none; negative
// without end). A click sends the item to the inventory with its flight; a
// pick (the automatic play-through) runs the "OnPick" actions and sends it
// without. When the inventory took the item the next one spawns; once the
// count is used up the pickup fades out over 0.5 s and takes no more input
// ("Auto Fade Out"). With "Show Item" off only the pickup's own picture
// ("Texture Name") is seen.
//
// Main thread only.
#include "game/items2/ItemOwner.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CItemV2Pickup : public CItemV2Owner
{
    TARVO_DECLARE_CLASS(CItemV2Pickup, CItemV2Owner)

public:
    static constexpr float kFadeOutSeconds = 0.5f;

    CItemV2Pickup();
    ~CItemV2Pickup() override;

    void EnterLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;

    // Active, visible, holding an item that can be picked.
    bool IsInteractive() override;
    bool CanPick() override { return IsInteractive(); }
    bool CanGlimmer() override { return CanPick(); }
    bool Pick() override;
    bool ReturnToInventory(bool animate) override;
    void Refill() override { SpawnItem(); }
    std::shared_ptr<CItemV2Def> GetDefinition() const override;
    virtual void SpawnItem();

    int GetPickupsCount() const { return m_pickupsCount; }
    const std::shared_ptr<IGfxImage2D>& GetPicture() const { return m_picture; }

private:
    void ShowPictureIfNamed();

    reference_ptr<CItemV2Def> m_definition;
    int m_pickupsCount = 1;
    bool m_showItem = false;
    bool m_autoFadeOut = true;
    std::string m_textureName;
    std::shared_ptr<IGfxImage2D> m_picture;
};
} // namespace Tarvo
