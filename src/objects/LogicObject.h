#pragma once
// CLogicObject: the panel that takes part in the game logic, the base of
// every interactive scene object. It adds the location events ("OnEnter",
// "OnFirstEnter", "OnLeave", "OnFirstLeave"; the first-time ones only on the
// object's first stay, kept by the saved flag "FirstEnterLeave"), the scene's
// visited mark, the use entry points and the questions the HUD, inventory,
// hints, zooms and scenes ask of any logic object.
//
// CGameObject: the logic object the player interacts with and the hint
// system inspects. Active means visible, taking input and enabled;
// Activate/Deactivate switch "No Input". The hint interface's base answers
// all say "nothing to offer"; each kind overrides what concerns it.
//
// Main thread only.
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CItem;
class CItemV2Instance;

class CLogicObject : public CPanel
{
    TARVO_DECLARE_CLASS(CLogicObject, CPanel)

public:
    static constexpr uint32_t kFirstEnterLeaveFlag = 0x400;

    CLogicObject();
    ~CLogicObject() override;

    virtual bool IsActive();
    // The object's zoom content is the one shown at the front and is active.
    virtual bool IsInActiveZoom();
    virtual void UseObject(bool fromScript);
    virtual void UseOnObject(const std::shared_ptr<CItem>& item);
    virtual void OnZoomShowed() {}
    virtual void OnZoomHidden() {}
    bool IsCatchingInput() const override { return false; }

    void EnterLocation() override;
    void LeaveLocation() override;
    void OnLoad() override;

    bool IsFirstEnterLeave() const { return (m_objectFlags & kFirstEnterLeaveFlag) != 0; }
};

class CGameObject : public CLogicObject
{
    TARVO_DECLARE_CLASS(CGameObject, CLogicObject)

public:
    static constexpr uint32_t kNoGlimmeringFlag = 0x80000000u;

    CGameObject();
    ~CGameObject() override;

    // Visible, accepting input and enabled (asked in that order).
    bool IsActive() override;

    virtual void Activate();
    virtual void Deactivate();
    virtual void SetActive(bool active);
    virtual bool CanGlimmer();
    virtual bool AcceptsPickedItem() { return false; }
    virtual bool OffersUseHint() { return false; }
    virtual void DryRunUseOnObject() {}
    virtual void DryRunUseObject() {}
    virtual bool AllowsHintEffect() { return true; }
    // The object is a minigame the player can play now (the hint search's
    // minigame rule). Base: false.
    virtual bool IsPlayableMinigame() { return false; }
    // The object shows its own hint (ShowHint) in place of the hint scenario
    // flying to it. Base: false.
    virtual bool ShowsOwnHint() { return false; }
    virtual void ShowHint() {}
    virtual void GetRelatedItems(std::vector<std::shared_ptr<CItem>>& /*items*/) {}
    virtual const std::string& GetGPActionHint();
    virtual const std::string& GetHintTextOnSwitcher();
    virtual bool IsCollectableObject() { return false; }
    virtual const std::string& GetPickUpHint();
    virtual void CancelHint();
    virtual bool UseItem(const std::shared_ptr<CItemV2Instance>& item);
    virtual void ExecuteFastForwardUseItem(const std::shared_ptr<CItemV2Instance>& item);
    virtual void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item);

    // false switches the glimmer cue off ("No glimmering" set).
    void SetGlimmering(bool glimmering);
    bool IsNoGlimmering() const { return (m_objectFlags & kNoGlimmeringFlag) != 0; }
    void StartFadeIn();
    void StartFadeOut();
    float GetFadeTime() const { return m_fadeTime; }

protected:
    // Adds the HUD's cursor-context font with the text (the context text an
    // object shows beside the pointer); logged when the HUD names no font.
    void GatherCursorContextFontText(std::vector<std::pair<std::string, std::string>>& pairs,
                                     const std::string& text);
    float m_fadeTime = 0.35f;
};

void RegisterLogicObjectClasses();
} // namespace Tarvo
