#pragma once
// CHUD: the heads-up display, one panel that content places in the scene shown
// above every location. Its fields refer to the widgets, labels and scenarios
// of the HUD scene; its operations drive them. The HUD is a singleton: the one
// loaded last is the instance (GetInstance) and the link that widgets and
// scene objects of lower layers reach it through (widgets/HUDLink.h); its
// destruction withdraws it, leaving a later HUD in place.
//
// It offers the cursor-context label (a short text beside the pointer or
// beside an anchor object while the pointer rests on an object that names
// one), the HUD's active state, the HUD modes with the minigame buttons and
// skip timer, the scenario touch devices use for switcher highlights, and
// the black bars a cutscene shows.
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
class IHierarchy;
class IHierarchyProject;
class CHierarchyObject2D;
class CScenario;
class CWidget;
class cHudModeManager;
struct SKelmServiceSlots;
class IInput;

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
    // shown. The background the label had before the first show is kept for
    // the hide.
    void ShowCursorContextText(const std::string& textKey, const color& colour,
                               const std::string& backgroundTexture) override;
    // Hides the label and empties it; a label whose background the show
    // replaced gets its own back (a second hide gives back nothing more).
    void HideCursorContextText() override;
    bool GetCursorContextFontName(std::string& font) override;
    std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() override;
    // The HUD accepts input and is enabled.
    bool IsInteractive() override;
    std::shared_ptr<CHierarchyObject> GetHUDObject() override;

    // ---- Active state ("Activate", "Deactivate", "SetActive")
    virtual void Activate();
    virtual void Deactivate();
    virtual bool IsActive();
    virtual void SetActive(bool active);

    // ---- HUD modes (HUDModes.h): 0 inventory, 1 minigame, 2 hidden-object
    // scene, 3 interactive hidden-object scene; inventory at construction.
    // The current type: true, nothing called. Another type: the current
    // manager leaves, the new one enters (both told the flag), true. Any
    // other value: the error "Can't select HUD mode manager for %d HUD type",
    // false, the mode unchanged.
    virtual bool SetHUDMode(int type, bool flag);
    int GetHUDMode() const;
    // SetHUDMode(0, flag).
    void SetInventoryMode(bool flag);
    // Keeps the minigame (weakly), its skip time and the progress its timer
    // reached last time, then SetHUDMode(1, false).
    void AttachMinigame(float skipTime, const std::shared_ptr<CHierarchyObject>& minigame, float restoredProgress);
    std::shared_ptr<CHierarchyObject> GetAttachedMinigame() const { return m_attachedMinigame.lock(); }
    void ForgetAttachedMinigame() { m_attachedMinigame.reset(); }
    float GetSkipTime() const { return m_skipTime; }
    float GetRestoredSkipProgress() const { return m_restoredSkipProgress; }
    bool IsRestoreSkipTime() const { return m_restoreSkipTime; }
    // "MG Skip parent" shown or hidden; "MG guidelines button" faded in or
    // out over 0.5 s, and then the hint button the other way (without a
    // guidelines button the hint button is left alone).
    void SetMgButtonsVisible(bool show);
    void HideMgButtons() { SetMgButtonsVisible(false); }
    // The skip button ignores input / takes it again.
    void DisableSkipMinigameButton();
    void EnableSkipMinigameButton();
    // The skip button's picture tells what a click on it does: drawn in its
    // own colours exactly while a click skips (its bar has filled and the
    // attached minigame takes a skip now), dimmed otherwise. The minigame
    // holding the HUD tells each frame whether it would turn a skip down
    // (a piece or an item in hand); each change is logged ("The skip button
    // is ready" / "is not ready").
    void SetSkipHeldBack(bool heldBack);
    bool IsSkipReady() const { return m_skipReady; }
    // The progress-bar scenario's time (0 without one).
    float GetSkipProgress();
    // Runs the progress bar to the skip time.
    void CompleteSkipTimer();
    // False without "Show Help Scenario"; otherwise it plays forward (show)
    // or backward (hide) after a stop, and the show puts the text key on
    // "Help Label" (false without one).
    bool SetMinigameHelp(bool show, const std::string& textKey);
    void ShowMinigameHelp(const std::string& textKey) { SetMinigameHelp(true, textKey); }
    void HideMinigameHelp() { SetMinigameHelp(false, std::string()); }
    // The "Font Name" of "Help Label"; false without the label.
    bool GetHelpFontName(std::string& font);
    std::shared_ptr<CScenario> GetMgProgressBarScenario();
    std::shared_ptr<CScenario> GetShowSkipScenario();
    std::shared_ptr<CHierarchyObject2D> GetMgSkipParent();
    std::shared_ptr<CWidget> GetMgSkipButton();
    // The skip and guidelines buttons' clicks ("PlayerPushedSkipButton",
    // "PlayerPushedMgGuidelines", connected at load): handed to the attached
    // minigame (game/hud/HUDMinigame.h); nothing without one.
    void PlayerPushedSkipButton();
    void PlayerPushedMgGuidelines();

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
    // The script function "HideBlackbars": the same without a target.
    void HideBlackbars() { HideBlackbars(nullptr, std::string()); }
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
    // The object that shows the context text now (held weakly; empty: none).
    void SetCursorContextOwner(const std::shared_ptr<CHierarchyObject>& owner) { m_contextOwner = owner; }
    std::shared_ptr<CHierarchyObject> GetCursorContextOwner() const { return m_contextOwner.lock(); }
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
    // What a placement beside the pointer reads besides the label (the
    // cursor's fields zero without a cursor).
    struct SPointerInputs
    {
        vec2 pointer;
        vec2 cursorSize;
        vec2 cursorHotSpot;
        vec2 hintOffset;
        vec2 screenSize;
    };

    // ---- References for other parts (empty when unset or gone)
    std::shared_ptr<CHierarchyObject> GetHighlightParent();
    std::shared_ptr<IHierarchyObject> GetCutsceneParent() { return m_cutsceneParent.lock(); }
    std::shared_ptr<CWidget> GetMenuButton() { return m_menuButton.lock(); }
    std::shared_ptr<CWidget> GetCutsceneSkipButton() { return m_cutsceneSkipButton.lock(); }
    std::shared_ptr<CHierarchyObject> GetBadUseItemAction();
    std::shared_ptr<CScenario> GetNoteWriteScenario();

    // ---- Overrides
    void OnLoad() override;
    void Destroy() override;
    void Update(float timeStep) override;
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void InvalidateTransform() override;

private:
    bool IsInEditor() const;
    // The context label for this frame without touching its reference
    // counts: the label found last while it lives, is initialized and the
    // field still names it; otherwise the field's look-up. Main thread only.
    CBaseLabel* FrameContextLabel();
    // The field's look-up for it, kept for the frames that follow.
    CBaseLabel* FindFrameContextLabel();
    void PlaceContextLabel(CBaseLabel& label);
    // The label's size read, placed beside the anchor while it lives, else
    // beside the pointer.
    void PlaceContextLabelBeside(CBaseLabel& label, IInput& input, const SKelmServiceSlots& services);
    void ReadPointerInputs(IInput& input, const SKelmServiceSlots& services, SPointerInputs& inputs);
    // The anchor's place and size and the hand the profile names, when the
    // anchor lives (hasAnchor set); nothing otherwise.
    void PlaceBesideAnchor(SContextPlacement& placement);
    // The project's screen size, or without one the configuration's default.
    vec2 ContextScreenSize(const SKelmServiceSlots& services) const;
    // The editor flag and the project of the HUD's hierarchy, read once and
    // kept for the frames that follow: a hierarchy's project is set when the
    // hierarchy is made. Read again at each show, after a move (a new parent
    // or a transform invalidation reaches the HUD), at initialization and
    // when the project is gone.
    void RefreshHierarchyFacts();
    void ForgetHierarchyFacts() { m_hierarchyFactsRead = false; }
    // Dims or restores the skip button after a change of its state.
    void ApplySkipLook();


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
    float m_skipTime = 0.0f;
    float m_restoredSkipProgress = 0.0f;
    bool m_skipHeldBack = false;
    bool m_skipReady = false;
    bool m_skipLookSet = false;
    std::weak_ptr<CHierarchyObject> m_attachedMinigame;
    std::shared_ptr<cHudModeManager> m_modeManagers[4];
    std::shared_ptr<cHudModeManager> m_currentMode;
    bool m_contextShown = false;
    // What FrameContextLabel found last (not owned).
    CBaseLabel* m_frameLabel = nullptr;
    std::weak_ptr<CBaseLabel> m_frameLabelLife;
    KELM_GUID m_frameLabelGuid;
    // What RefreshHierarchyFacts read (the project not owned).
    bool m_hierarchyFactsRead = false;
    bool m_inEditorHierarchy = false;
    IHierarchyProject* m_frameProject = nullptr;
    std::weak_ptr<IHierarchyProject> m_frameProjectLife;
    std::weak_ptr<CHierarchyObject2D> m_contextAnchor;
    std::weak_ptr<CHierarchyObject> m_contextOwner;
    // The background the label had before the first show.
    bool m_savedBackground = false;
    std::string m_previousBackground;
};
} // namespace Tarvo
