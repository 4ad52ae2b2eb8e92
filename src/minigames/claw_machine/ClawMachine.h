#pragma once
// The claw machine. A claw (any widget) moves over a floor drawn in
// perspective: a lattice of crossings, rows 0 (far, top) to "Horizontal
// Lines" (near, bottom) and columns 0 (left) to "Vertical Lines" (right),
// the left and right edges leaning by the two skew angles. The claw steps
// from crossing to crossing at 100 scene units a second, steered by the
// on-screen joystick (CAutomatJoystick) or by the text commands of
// "ReceiveCustomValue" ("moveup", "movedown", "moveleft", "moveright",
// "release"), and is scaled from (1, 1) on the near row to "Far Scale" on
// the far one.
//
// "release" runs a sequence of content scenarios: the empty claw goes down
// (release scenario; "OnOverTarget" at once when it stands on "Target
// Pos"), closes and rises (grab scenario, started when the release
// scenario ends; "OnGrab" when it got the prize); the claw that holds the
// prize opens (drop scenario): over "Drop Pos" the minigame finishes at
// once, elsewhere the prize is lost ("OnDrop") and must be grabbed again.
// Grid positions are compared after truncation. A scenario that is not set
// ends its step at once, with an error naming it, so the claw never stays
// busy. A skip finishes the minigame with the claw where it stands.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CScenario;
class IGfxImage2D;

// The joystick: a knob dragged inside a circle that springs back when let
// go; it reports one of the four axis directions while the knob is pushed
// close enough to it, or none. Its pictures are the stick, stretched from
// the centre to the knob, and the knob.
class CAutomatJoystick : public CWidget
{
    TARVO_DECLARE_CLASS(CAutomatJoystick, CWidget)

public:
    // Pixels a second of the spring-back.
    static constexpr float kSpringSpeed = 200.0f;
    // A direction holds within this share of the reach from its point.
    static constexpr float kDirectionShare = 0.43f;

    CAutomatJoystick();
    ~CAutomatJoystick() override;

    // x -1 left, else +1 right, else 0; y -1 up, else +1 down, else 0.
    virtual vec2 GetDirection() const;
    const vec2& GetKnobPosition() const { return m_knob; }
    bool IsDragging() const { return m_dragging; }
    // The knob's travel: the smaller half-size less the knob's radius.
    float GetReach() const;
    // Starts dragging when the point (global) lies closer than the knob's
    // radius to the knob's centre; answers whether it did.
    bool StartKnobDrag(const vec2& point);
    void MoveKnobTo(const vec2& point);

    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void Update(float timeStep) override;
    // In an editor hierarchy: the joystick's axes in green and a mark on each
    // edge, green while its direction holds, red otherwise.
    void UpdateDrawOrder() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;

private:
    vec2 Centre() const;
    vec2 ToCorner(const vec2& global) const;
    void EnsureImages();
    void PlaceImages();

    std::string m_stickTexture = "pm_drazek.png";
    std::string m_knobTexture = "pm_galka.png";
    float m_stickWidth = 16.0f;
    float m_knobRadius = 20.0f;

    bool m_dragging = false;
    bool m_up = false;
    bool m_down = false;
    bool m_left = false;
    bool m_right = false;
    vec2 m_knob;
    std::shared_ptr<IGfxImage2D> m_stickImage;
    std::shared_ptr<IGfxImage2D> m_knobImage;
};

class CAutomatMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CAutomatMinigame, CBaseMinigame)

public:
    // Scene units a second of the claw's travel.
    static constexpr float kClawSpeed = 100.0f;
    static constexpr int kMaxLines = 1000;

    CAutomatMinigame();
    ~CAutomatMinigame() override;

    // ---- Registered functions
    virtual void ReceiveCustomValue(const std::string& value);
    void OnClawDown();
    void OnClawAnimEnd() { m_animating = false; }

    // The crossing's offset from the minigame's global position; (0, 0)
    // while a line count is 0.
    vec2 GetGridPoint(int column, int row) const;
    int GetClawColumn() const { return m_clawX; }
    int GetClawRow() const { return m_clawY; }
    bool IsClawMoving() const { return m_moving; }
    bool IsClawAnimating() const { return m_animating; }
    bool IsPicked() const { return m_picked; }
    int GetHorizontalLines() const { return m_horizontalLines; }
    int GetVerticalLines() const { return m_verticalLines; }

    // ---- Overrides
    void Update(float timeStep) override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void FinishGame() override;
    void FastForward() override;
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    bool IsMinigameBusy() const override { return m_moving; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void OnLoad() override;
    // In an editor hierarchy: the lattice's rows and columns in red, a green
    // cross on "Target Pos", a white one on "Drop Pos" and a cyan one on the
    // claw.
    void UpdateDrawOrder() override;
    std::shared_ptr<CAutomatMinigame> GetSelf();

private:
    void RequestMove(int dx, int dy);
    void ReleaseClaw();
    bool AtGridPos(const vec2& position) const;
    void PlaceClaw(const std::shared_ptr<CWidget>& claw);
    void ClampLines();
    // Plays the scenario; false (with an error naming the field) when it is
    // not set.
    bool PlayScenario(reference_ptr<CScenario>& scenario, const char* field);

    reference_ptr<CWidget> m_claw;
    reference_ptr<CAutomatJoystick> m_joystick;
    int m_horizontalLines = 2;
    int m_verticalLines = 2;
    vec2 m_dropPos{1.0f, 1.0f};
    vec2 m_targetPos;
    vec2 m_farScale{1.0f, 1.0f};
    float m_skew1 = 0.5235988f;
    float m_skew2 = 0.5235988f;
    reference_ptr<CScenario> m_releaseScenario;
    reference_ptr<CScenario> m_grabScenario;
    reference_ptr<CScenario> m_dropScenario;
    std::string m_moveSound;
    bool m_moving = false;
    bool m_animating = false;
    bool m_picked = false;
    int m_clawX = 0;
    int m_clawY = 0;

    vec2 m_moveTarget;
};

void RegisterClawMachineClasses();
} // namespace Tarvo
