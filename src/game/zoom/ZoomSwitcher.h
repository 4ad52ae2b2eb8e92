#pragma once
// Zoom switchers: the hot spots that open a close-up. A left click or tap,
// or any item used on an active switcher, shows its "Target" content with the
// switcher as the source; a switcher on the location behind an open close-up
// opens nothing, one inside the open close-up can open a further one. While
// the pointer rests on an active switcher, cursor layer 3 shows its cursor
// ("Close Up"), and with the hover-highlight settings' "ZoomSwitcher" group
// enabled an additive copy of its image fades in over it. A switcher whose
// target has expired is deactivated at the next frame.
//
// CPopupSwitcher opens a pop-up and tells it how to fly: from the switcher's
// size (or "Start Width" x "Start Height"), from "Start Rotation", with
// particles, and back to "Hide Target"; with "Fade On Pick" it fades out once
// used. CSGPopupSwitcher gives its pop-up a texture derived from its own
// thumbnail before opening it.
//
// The highlight settings belong to another area, which installs the answer
// (SetZoomSwitcherHighlightSource). So do the items for the script function
// "UseOnObject", whose argument is an item (AddItemUseFunction): the
// switcher's class descriptor (and so every switcher kind) gets it from them.
//
// Main thread only.
#include "game/services/ZoomService.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CClassTypeInfo;
class CZoomContent;
class IGfxImage2D;

class CZoomSwitcher : public CGameObject
{
    TARVO_DECLARE_CLASS(CZoomSwitcher, CGameObject)

public:
    // "Turn off glimmering after visit".
    static constexpr uint32_t kGlimmerOffAfterVisitFlag = 0x40000000u;
    static constexpr int kCursorLayer = 3;
    static constexpr int kCloseUpCursor = 7;

    CZoomSwitcher();
    ~CZoomSwitcher() override;

    // Shows the target with this switcher as the source (nothing when the
    // target is gone or visible), then fires "OnCloseUp".
    virtual void OpenZoom();
    virtual std::shared_ptr<CZoomContent> GetZoomContent();
    // Every condition of "Conditions" holds (an empty group holds). A class
    // without the "Conditions" field logs an error and answers false.
    virtual bool CheckConditions();
    virtual int GetCursorType() { return kCloseUpCursor; }

    // ---- Overrides
    // Active as a game object, conditions hold, the target lives and has not expired.
    bool IsActive() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void UseOnObject(const std::shared_ptr<CItem>& item) override;
    // Opens like a click; true when it opened. The item stays where it is.
    bool UseItem(const std::shared_ptr<CItemV2Instance>& item) override;

    const std::shared_ptr<IGfxImage2D>& GetHighlightImage() const { return m_highlightImage; }
    float GetHighlightLevel() const { return m_highlightLevel; }

protected:
    // The checks of a click or use: conditions, active, and with a close-up
    // open only from inside it; then OpenZoom. True when it opened.
    bool TryOpen();
    // Fires "OnCloseUp" after the glimmer step and the target's show.
    void ShowTarget(const std::shared_ptr<CZoomContent>& target);

    reference_ptr<CZoomContent> m_target;

private:
    void ColourHighlight(const SZoomSwitcherHighlight& settings);

    std::shared_ptr<IGfxImage2D> m_highlightImage;
    float m_highlightLevel = 0.0f;
    int m_highlightState = 2; // 0 fading in, 1 fading out, 2 steady
};

class CPopupSwitcher : public CZoomSwitcher
{
    TARVO_DECLARE_CLASS(CPopupSwitcher, CZoomSwitcher)

public:
    CPopupSwitcher();
    ~CPopupSwitcher() override;

    void OpenZoom() override;
    int GetCursorType() override { return m_cursorType; }
    // Fills the flight of the pop-up (receives an SZoomShowParams).
    void PrepareZoomShow(void* zoomParameters) override;
    void DryRunUseObject() override;
    void OnCreate(bool loading) override;

private:
    reference_ptr<CWidget> m_hideTarget;
    float m_startRotation = 0.0f;
    float m_startWidth = 0.0f;
    float m_startHeight = 0.0f;
    bool m_fadeOnPick = true;
    bool m_useCustomSize = true;
    int m_cursorType = kCloseUpCursor;
};

class CSGPopupSwitcher : public CPopupSwitcher
{
    TARVO_DECLARE_CLASS(CSGPopupSwitcher, CPopupSwitcher)

public:
    CSGPopupSwitcher();
    ~CSGPopupSwitcher() override;

    void OpenZoom() override;
    void OnLoad() override;
    // The texture name without its last "_thumb".
    static std::string PopupTextureFromThumbnail(const std::string& textureName);
    const std::string& GetPopupTextureName() const { return m_popupTexture; }

private:
    std::string m_popupTexture;
};

void RegisterZoomSwitcherClasses();
} // namespace Tarvo
