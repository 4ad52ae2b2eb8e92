#pragma once
// The telescope: a large picture, the panorama, lies behind three windows
// (the close, middle and far view), one shown at a time. While the telescope
// moves the panorama slides under the windows, steered by the pointer's
// offset from the telescope's centre (mouse devices: a click on the moving
// panel starts the move, a click on the stop panel ends it) or by dragging
// the moving panel (touch devices). The close window always stays covered by
// the panorama; an optional border object pushes it back when the close
// window runs into it on a downward move.
//
// Up to six control points lie in the panorama. Whenever a visible one comes
// to lie inside the control area the telescope fires its event
// ("OnFoundCtrlPoint_1" ... "OnFoundCtrlPoint_6") once while it stays there.
// The telescope never decides that it is solved: content finishes it through
// the actions wired to those events, and a skip finishes it only when content
// reacts to the skip (its AutoSolve does nothing).
//
// The play-time work (movement, the input mode of the panels, the control
// point check) runs only while the telescope is playing, so that a telescope
// waiting in a location leaves the cursor and the input filter of everyone
// else alone.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "values/Rect.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CHierarchySwitcher;
class CMinigameObject;
class CWidget;

class CTelescopeMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CTelescopeMinigame, CBaseMinigame)

public:
    static constexpr size_t kControlPointCount = 6;
    // Steering: no move within the dead zone, full speed from the dead zone
    // plus the ramp on.
    static constexpr float kDeadZone = 30.0f;
    static constexpr float kRamp = 200.0f;

    CTelescopeMinigame();
    ~CTelescopeMinigame() override;

    // ---- Registered functions
    void SwitchToCloseView() { SetCurrentFocus(0); }
    void SwitchToMiddleView() { SetCurrentFocus(1); }
    void SwitchToFarView() { SetCurrentFocus(2); }
    // The panels' clicks and drags start moving only while the game plays (a
    // finished or not yet launched telescope stays where it is); stopping
    // always works. Content's "StartMove" starts it at any time.
    void StartStopMove();
    void StartMove();
    void StopMove();
    void RemoveTelescopeBorder();
    void ViewDragStart();
    void ViewDragEnd();
    // The moving panel's tap (touch devices): passed on to the control
    // point under it.
    void OnMovePanelTap(const SEventCallInfo& info);
    void TapAt(const vec2& point);

    // ---- Operations
    // Nothing for an index above 5 or an unset control area or point.
    void SkipToControlPoint(unsigned index);
    template <unsigned Index> void SkipToPoint() { SkipToControlPoint(Index); }
    // Nothing when the index is the current one; an index above 2 hides
    // every view.
    void SetCurrentFocus(unsigned index);
    unsigned GetCurrentFocus() const { return m_currentFocus; }
    bool IsMoving() const { return m_moving; }
    bool IsDragMode() const { return m_dragMode; }
    vec2 GetSceneScale();
    rect GetObjectRect(const std::shared_ptr<CHierarchyObject2D>& object);
    rect GetPanoramaRect();
    rect GetCloseClipRect();
    rect GetControlAreaRect();
    vec2 GetTelescopeCenter();
    // "OnFoundCtrlPoint_" and the index + 1.
    static std::string MakeFoundEventName(unsigned index);
    void MoveTelescope(float dt);
    void MovePanorama(const vec2& delta, float dt);
    void ClampPanorama();
    void CenterPanorama();
    void CheckControlPoints();

    // "PauseGame": the stop of a playing telescope; "ResumeGame": its launch.
    void PauseGame() { Deactivate(); }
    void ResumeGame() { LaunchGame(); }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void FinishGame() override;
    // A stop of a playing telescope or a departure lets go of it first.
    void Deactivate() override;
    void LeaveLocation() override;
    void InitializeGame() override;
    // A skip leaves the telescope where it is and unfinished.
    void AutoSolve() override {}
    std::shared_ptr<CTelescopeMinigame> GetSelf();

private:
    void ShowViewElement(const std::shared_ptr<CWidget>& element, bool instant);
    void HideViewElement(const std::shared_ptr<CWidget>& element, bool instant);
    void SetMovingInputMode(bool on);
    void SetMovePanelsInput(bool movingPanelTakesInput, bool stopPanelTakesInput);
    void UpdateInputMode();
    bool IsPointerOverControlPoint();
    void SetPanoramaPosition(const vec2& position);
    void UpdateScaleIndicators();
    void ResetScaleIndicators();
    vec2 ToLocal(const vec2& global) const;
    std::shared_ptr<CWidget> ViewGroup(unsigned index);
    std::shared_ptr<CWidget> ClipWindow(unsigned index);
    std::shared_ptr<CWidget> VisibleControlPoint(size_t index);

    // ---- Reflected
    reference_ptr<CWidget> m_closeGroup;
    reference_ptr<CWidget> m_middleGroup;
    reference_ptr<CWidget> m_farGroup;
    reference_ptr<CWidget> m_closeClip;
    reference_ptr<CWidget> m_middleClip;
    reference_ptr<CWidget> m_farClip;
    reference_ptr<CWidget> m_panorama;
    reference_ptr<CHierarchyObject2D> m_center;
    vec2 m_panoramaSize;
    float m_maxSpeed = 500.0f;
    reference_ptr<CWidget> m_inclinationScale;
    reference_ptr<CWidget> m_directionScale;
    std::array<reference_ptr<CWidget>, kControlPointCount> m_controlPoints;
    reference_ptr<CWidget> m_controlArea;
    reference_ptr<CHierarchyObject2D> m_border;
    float m_activeRadius = 350.0f;
    std::string m_overCursor = "telescope_cursor.png";
    std::string m_moveSound;
    float m_soundDistance = 150.0f;
    reference_ptr<CHierarchySwitcher> m_backSwitcher;
    reference_ptr<CMinigameObject> m_movingPanel;
    reference_ptr<CWidget> m_stopPanel;
    unsigned m_currentFocus = 1;
    vec2 m_directionScalePos;
    vec2 m_inclinationScalePos;
    bool m_dragMode = false;

    // ---- Run-time
    bool m_moving = false;
    vec2 m_dragStart;
    float m_travelled = 0.0f;
    float m_borderCooldown = 0.0f;
    bool m_foundInLastPass = false;
    int m_lastReported = -1;
    vec2 m_sceneScale;
    // The input mode last applied (-1: none yet).
    int m_appliedMode = -1;
};

void RegisterTelescopeClasses();
} // namespace Tarvo
