#pragma once
// Hierarchy switchers: clickable scene objects that take the player to
// another scene of the project (a door, a path, a "back" arrow, a "quit" or
// "new game" hot spot). A click checks the conditions, plays the switch
// scenario, zoom and sound, and raises a switch request by setting "Active";
// the project takes the first active switcher of its scene once per frame,
// clears the flag and does the switch itself. The switcher never loads
// anything.
//
// "Target" names a project-tree node; the project layer sits above this one,
// so the node is typed by its base here and its loaded scene is asked of the
// project the node belongs to (IHierarchyProject::GetNodeHierarchy).
//
// The kinds: CLocationSwitcher (hint-excluded by its flag, shows the cursor
// context text, highlights on the first touch), CBackSwitcher (a location
// switcher the project points at the previous location; "Nav Back" cursor),
// CExitGameSwitcher (ends the game), CForceNewGameSwitcher (enters its
// content without reading the save), CFullscreenZoomSwitcher (a location
// switcher into a full-screen close-up: switches while an item is held,
// glimmers under hints, "Close Up" cursor when placed new) and
// CMinigameSwitcher (into a minigame: switches whatever its conditions say
// and while an item is held, glimmers, "Close Up" cursor when placed new and,
// once, when loaded without "FixedSwitcher"). The two glimmering kinds stop
// glimmering after a switch when "Turn off glimmering after visit" is set.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CBaseScene2D;
class CScenario;
class IHierarchy;

class CHierarchySwitcher : public CGameObject
{
    TARVO_DECLARE_CLASS(CHierarchySwitcher, CGameObject)

public:
    static constexpr uint32_t kActiveFlag = 0x2000;            // bit 13, "Active"
    static constexpr uint32_t kSwitchOnSaveFlag = 0x40000;     // bit 18, run-time
    static constexpr uint32_t kNoFadeFlag = 0x4000000;         // bit 26, "NoFade"
    static constexpr uint32_t kHintExclusionFlag = 0x8000000;  // bit 27, location kinds
    static constexpr uint32_t kFixedSwitcherFlag = 0x20000000; // bit 29, "FixedSwitcher"
    static constexpr uint32_t kGlimmerOffAfterVisitFlag = 0x40000000; // bit 30, glimmering kinds

    CHierarchySwitcher();
    ~CHierarchySwitcher() override;

    // ---- The switch
    // Sets "Active" (without a property-change notification); with a switch
    // scenario, first drops its "OnEnd" connection and the input filter.
    virtual void DoSwitchTarget();
    // Starts a switch: nothing when the target's scene is this switcher's own
    // or a condition fails; else the scenario (or DoSwitchTarget at once),
    // the zoom towards the switcher, "OnMove" and the switch sound.
    virtual void SwitchToTarget();
    virtual bool IsForceNewGameSwitcher() { return m_forceNewGame; }
    virtual bool IsExitGameSwitcher() { return m_exitGame; }
    virtual bool IsBackSwitcher() { return m_back; }
    // Sets "Target" through the property system to the node's GUID; an empty
    // node changes nothing.
    virtual void SetTarget(const std::shared_ptr<CHierarchyObject>& node);
    // The loaded scene of the target, asked of the project above the target
    // node (the ancestor whose class is exactly "CProject"); empty when the
    // target is unset, has no such ancestor or is not loaded.
    virtual std::shared_ptr<IHierarchy> GetTargetHierarchy();
    virtual std::string GetHintImage();
    virtual bool GetHintExclusionFlag() { return true; }
    // Every condition connected to "Conditions" holds (true without any).
    virtual bool CheckConditions();
    // No item is held on the cursor.
    virtual bool IsSwitchAllowed();
    virtual void ShowContextTextAt(const std::shared_ptr<CHierarchyObject>& container, const vec2& position);
    virtual bool GetNoFade() { return (m_objectFlags & kNoFadeFlag) != 0; }
    virtual bool ShowTouchHighlight();
    virtual void HideTouchHighlight();
    virtual bool IsTouchHighlighted() { return m_touchHighlighted; }

    // The "Target" node, locked (empty when unset or gone).
    std::shared_ptr<CHierarchyObject> GetTarget();
    std::string GetEffectiveCursor() const;
    const std::string& GetCursorName() const { return m_cursor; }
    bool IsActiveRequest() const { return (m_objectFlags & kActiveFlag) != 0; }
    // Sets bit 18 while "Active" is set; nothing otherwise.
    void AllowSwitchOnSave();
    bool IsSwitchOnSaveAllowed() const { return (m_objectFlags & kSwitchOnSaveFlag) != 0; }
    // The exit kind switches without a target (the project then ends the game).
    bool SwitchesWithoutTarget() const { return m_exitGame; }

    // ---- Overrides
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Also drops the input restriction of a switch scenario that is gone
    // before it ended (it can no longer end it).
    void Update(float timeStep) override;
    // Leaves no input restriction and no global input listener behind.
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position,
                                  int button, int modifiers) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    // The cursor on layer 3 while the conditions hold; the location kinds'
    // non-empty "Cursor Context Text" in the HUD's label unless an item is
    // held (taken back on leaving only when this switcher showed it); the
    // highlight scenario forward, and backward on leaving.
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Left click: switches when no item is held. Tap: the location kinds'
    // first tap on a touch device only shows the touch highlight.
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    bool CanGlimmer() override { return false; }
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

protected:
    // True when the tap only showed the highlight.
    bool HandleTouchTap();
    // Clones the HUD's touch switcher scenario next to it, places its first
    // track's panel on this switcher and plays it; false when anything is missing.
    bool ShowHighlightClone();
    // The nearest ancestor that is a 2D scene, or empty.
    std::shared_ptr<CBaseScene2D> GetParentScene() const;
    void ZoomTowardsSwitcher();
    // Restricts the widgets' input while the switch scenario plays, and lifts it.
    void RestrictInputForScenario();
    void LiftInputRestriction();

    // ---- Reflected fields
    reference_ptr<CHierarchyObject> m_target;
    std::string m_cursor = "Default";
    std::string m_customCursor;
    std::string m_hintImage;
    std::string m_cursorContextText;
    std::string m_switchSound;
    reference_ptr<CScenario> m_switchScenario;
    reference_ptr<CScenario> m_highlightScenario;
    bool m_zoomEnable = false;
    float m_zoomTargetScale = 170.0f;
    bool m_customOffsetEnable = false;
    vec2 m_customOffset{0.0f, 0.0f};

    // ---- Run-time members set by the kinds
    bool m_touchHighlighted = false;
    std::weak_ptr<CHierarchyObject> m_highlightInstance;
    bool m_showContextText = false;
    int m_firstTapHighlight = 0;
    bool m_exitGame = false;
    bool m_forceNewGame = false;
    bool m_back = false;
    bool m_backToHOAllowed = false;
    // This switcher restricted the input (level 9) and has not lifted it yet.
    bool m_inputRestricted = false;
    // This switcher's text is shown in the HUD's cursor-context label.
    bool m_contextTextShown = false;
};

class CLocationSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CLocationSwitcher, CHierarchySwitcher)

public:
    CLocationSwitcher();
    ~CLocationSwitcher() override;
    bool GetHintExclusionFlag() override { return (m_objectFlags & kHintExclusionFlag) != 0; }
};

class CBackSwitcher : public CLocationSwitcher
{
    TARVO_DECLARE_CLASS(CBackSwitcher, CLocationSwitcher)

public:
    CBackSwitcher();
    ~CBackSwitcher() override;
    // Refuses a node of class exactly "CProject_HOGame" unless "Can back to HO" is set.
    void SetTarget(const std::shared_ptr<CHierarchyObject>& node) override;
    // The base's hover, then "Nav Back" on cursor layer 3 while active.
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    bool CanBackToHO() const { return m_backToHOAllowed; }
};

class CFullscreenZoomSwitcher : public CLocationSwitcher
{
    TARVO_DECLARE_CLASS(CFullscreenZoomSwitcher, CLocationSwitcher)

public:
    CFullscreenZoomSwitcher();
    ~CFullscreenZoomSwitcher() override;
    void OnCreate(bool loading) override;
    bool CanGlimmer() override { return CGameObject::CanGlimmer(); }
    void DoSwitchTarget() override;
    bool GetHintExclusionFlag() override { return false; }
    bool IsSwitchAllowed() override { return true; }
};

class CMinigameSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CMinigameSwitcher, CHierarchySwitcher)

public:
    CMinigameSwitcher();
    ~CMinigameSwitcher() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    bool CanGlimmer() override { return CGameObject::CanGlimmer(); }
    void DoSwitchTarget() override;
    bool GetHintExclusionFlag() override { return false; }
    bool CheckConditions() override { return true; }
    bool IsSwitchAllowed() override { return true; }
};

class CExitGameSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CExitGameSwitcher, CHierarchySwitcher)

public:
    CExitGameSwitcher();
    ~CExitGameSwitcher() override;
    bool IsInActiveZoom() override { return false; }
};

class CForceNewGameSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CForceNewGameSwitcher, CHierarchySwitcher)

public:
    CForceNewGameSwitcher();
    ~CForceNewGameSwitcher() override;
};

void RegisterSwitcherClasses();
} // namespace Tarvo
