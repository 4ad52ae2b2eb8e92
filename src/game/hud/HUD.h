#pragma once
// CHUD: the heads-up display, one panel that content places in the scene shown
// above every location. Its fields refer to the widgets, labels and scenarios
// of the HUD scene; its operations drive them. The HUD is a singleton: the one
// loaded last is the instance (GetInstance) and the link that widgets and
// scene objects of lower layers reach it through (widgets/HUDLink.h); its
// destruction withdraws it, leaving a later HUD in place.
//
// This first form offers what location switching and cutscenes need: the
// cursor-context label (a short text beside the pointer or beside an anchor
// object while the pointer rests on an object that names one), the HUD's
// active state, the scenario touch devices use for switcher highlights, and
// the black bars a cutscene shows. The other fields are registered and kept
// for the HUD's later behaviour.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/HUDLink.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CBaseLabel;
class CHierarchyObject2D;
class CScenario;
class CWidget;

class CHUD : public CPanel, public IHUDLink
{
    TARVO_DECLARE_CLASS(CHUD, CPanel)

public:
    CHUD();
    ~CHUD() override;

    // The HUD loaded last while it lives, else empty.
    static std::shared_ptr<CHUD> GetInstance();

    // ---- IHUDLink
    // An empty text changes nothing. Without a cursor-context label: the
    // error "Failed to get CursorContext Label!". Otherwise the label takes
    // the text (a key to translate), the colour and, when it has a background
    // and one is named, that background; it is fitted to the text, placed and
    // shown. What the label held before the first show is kept for the hide.
    void ShowCursorContextText(const std::string& textKey, const color& colour,
                               const std::string& backgroundTexture) override;
    // Hides the label and gives it back the text (and background) it had
    // before the show; a second hide changes nothing more.
    void HideCursorContextText() override;
    bool GetCursorContextFont(std::string& font) override;
    std::shared_ptr<CHierarchyObject> GetTouchSwitcherScenario() override;
    // The HUD accepts input and is enabled.
    bool IsInteractive() override;
    std::shared_ptr<CHierarchyObject> GetHUDObject() override;

    // ---- Active state ("Activate", "Deactivate", "SetActive")
    virtual void Activate();
    virtual void Deactivate();
    virtual bool IsActive();
    virtual void SetActive(bool active);

    // ---- Black bars ("ShowBlackbars", "HideBlackbars", "OnBlackbarsHidden")
    // With a "Blackbars widget": the HUD deactivates, then the widget's child
    // "ShowScenario" (a scenario) plays from its beginning, or, without one,
    // the widget is shown. Without the widget nothing happens.
    virtual void ShowBlackbars();
    // False without a "Blackbars widget". Otherwise the HUD activates, the
    // widget's child "HideScenario" plays from its beginning (without one the
    // widget is hidden) and every CLabel below the widget is emptied. When a
    // target and a function name are given and the scenario exists, its
    // "OnEnd" calls that function of the target once (and this HUD's
    // OnBlackbarsHidden, which removes those connections afterwards); the
    // answer is whether that connection was made.
    virtual bool HideBlackbars(const std::shared_ptr<CHierarchyObject>& target,
                               const std::string& functionName);
    // Removes the "OnEnd" connections of the hide scenario.
    virtual void OnBlackbarsHidden();
    std::shared_ptr<CWidget> GetBlackbars() { return m_blackbars.lock(); }

    // ---- The cursor-context label
    // Places the shown label beside the anchor (when one lives) or the
    // pointer, kept on the screen; hidden while the pointer is outside the
    // window. Nothing while the label is not shown.
    void UpdateCursorContextPosition();
    // The object the label stands beside instead of the pointer (held weakly).
    void SetCursorContextAnchor(const std::shared_ptr<CHierarchyObject2D>& anchor);
    bool IsCursorContextShown() const { return m_contextShown; }
    std::shared_ptr<CBaseLabel> GetCursorContextLabel();

    // The global position of the label's origin. The label (lw x lh, pivot y
    // py) stands left of the pointer's cursor image or of the anchor (right
    // of the anchor in left-handed mode); then it is kept on the screen
    // (W x H) with a 10-pixel margin: past the left edge it moves to the
    // other side, past the right edge to the left; past the lower edge it is
    // pulled up. There is no correction at the top.
    struct SContextPlacement
    {
        vec2 labelSize; // lw, lh (global pixels)
        float labelPivotY = 0.0f;
        vec2 screenSize; // W, H
        bool hasAnchor = false;
        vec2 anchorPosition; // the anchor's local (0, 0), global
        vec2 anchorSize;     // ew, eh of the anchor
        bool leftHanded = false;
        vec2 pointer;       // px, py
        vec2 cursorHotSpot; // hx, hy: from the cursor image's top-left corner
        vec2 hintOffset;    // ox, oy: the cursor's " Hint Context Offset"
        vec2 cursorSize;    // ew, eh of the cursor image
    };
    static vec2 PlaceCursorContextLabel(const SContextPlacement& placement);

    // ---- References for other parts (empty when unset or gone)
    std::shared_ptr<CHierarchyObject> GetHighlightParent();
    std::shared_ptr<IHierarchyObject> GetCutsceneParent() { return m_cutsceneParent.lock(); }
    std::shared_ptr<CWidget> GetMenuButton() { return m_menuButton.lock(); }
    std::shared_ptr<CWidget> GetCutsceneSkipButton() { return m_cutsceneSkipButton.lock(); }

    // ---- Overrides
    void OnLoad() override;
    void Destroy() override;
    void Update(float timeStep) override;

private:
    bool IsInEditor() const;

    // ---- Reflected fields
    reference_ptr<CWidget> m_blackbars;
    reference_ptr<CBaseLabel> m_contextLabel;
    reference_ptr<IHierarchyObject> m_highlightParent;
    reference_ptr<CHierarchyObject> m_badUseItemAction;
    reference_ptr<CHierarchyObject2D> m_mgSkipParent;
    reference_ptr<CWidget> m_mgSkipButton;
    reference_ptr<CWidget> m_menuButton;
    reference_ptr<CScenario> m_mgProgressBarScenario;
    bool m_restoreSkipTime = false;
    reference_ptr<CScenario> m_showSkipScenario;
    reference_ptr<CWidget> m_cutsceneSkipButton;
    reference_ptr<CScenario> m_showHelpScenario;
    reference_ptr<CBaseLabel> m_helpLabel;
    reference_ptr<CScenario> m_noteWriteScenario;
    reference_ptr<IHierarchyObject> m_cutsceneParent;
    reference_ptr<CWidget> m_mgGuidelinesButton;
    reference_ptr<CHierarchyObject> m_mgGuidelinesPopupSwitcher;
    reference_ptr<CScenario> m_touchSwitcherScenario;
    bool m_tutorialSkipped = false;

    // ---- Run-time state
    bool m_contextShown = false;
    std::weak_ptr<CHierarchyObject2D> m_contextAnchor;
    // What the label held before the first show.
    bool m_savedText = false;
    std::string m_previousText;
    bool m_previousTranslated = false;
    bool m_savedBackground = false;
    std::string m_previousBackground;
};
} // namespace Tarvo
