#pragma once
// The gear path: the player leads a ball ("Ball", any widget) with the
// pointer along the connections between the location's path points
// (CPathpoint) to the point flagged "End pathpoint". The ball speeds up by
// 400 units/s² toward the lead's projection on its segment, at most 150
// units/s and slower within 20 units of the lead (it stops with the lead on
// it); a projection inside the segment is where the ball comes to rest (it
// stops there instead of swinging round it). At a path point it turns into
// the connection that points most along the lead's direction; a blocked
// point is not passed and fires nothing. Passing a point fires its
// "OnPathpointPassedForward" (or "...Backward" when the next point's
// "Progress" is lower) and then its "OnPathpointPassed". The ball within 5%
// of its segment from the end point finishes the minigame.
//
// The lead ("Lead Point") is the pointer while the game goes on (no dialog
// open, no switch or fade-out on its way, no fast forward). Otherwise, and
// from the board's set-up (its start, a load) until the pointer next moves,
// the ball keeps heading for the lead it had: the pointer over a menu, or
// where a menu's button was, leads nothing.
//
// The save keeps the segment the ball runs on ("Ball On From", "Ball On
// To"), the ball's place and the lead; a board loaded with them goes on
// there (a save without them starts at the start point). A moving ball is
// busy: a fast forward (a save's) lands it where its move ends: the move is
// played out toward the lead (points passed with their events, the finish
// when it comes) until the ball rests or waits at a blocked point, at most
// 30 s of it; it stands there at rest, still heading for its lead.
//
// CGear: a panel turned in 0.5 s by a quarter or an eighth ("RotateLeft90",
// "RotateLeft45", "RotateRight90", "RotateRight45"). A left turn raises
// "gear_current_setting" (wrapped once by 360) and turns the picture by a
// negative angle. A turn fires "On not solved" at its start and, at its end,
// "On solved" when the setting is "Solution 1" or "Solution 2", else "On not
// solved"; "Pathpoint to block" stays blocked during the turn. A turn asked
// for during a turn is dropped. The skip snaps every gear to "Solution 1".
//
// Two linked points at one place are passed at once (no division by zero).
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CPathpoint;
class CWidget;

class CGear : public CPanel
{
    TARVO_DECLARE_CLASS(CGear, CPanel)

public:
    static constexpr float kTurnSeconds = 0.5f;

    CGear();
    ~CGear() override;

    virtual void RotateLeft90();
    virtual void RotateLeft45();
    virtual void RotateRight90();
    virtual void RotateRight45();
    void CheckSolution();
    // Straight to "Solution 1" (the skip), firing "On solved".
    void Solve();
    bool IsRotating() const { return m_rotating; }
    int GetSetting() const { return m_setting; }

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;

private:
    void Turn(int change, float angle);

    int m_solution1 = 0;
    int m_solution2 = 0;
    reference_ptr<CPathpoint> m_blockPoint;
    int m_setting = 0;

    bool m_rotating = false;
    float m_elapsed = 0.0f;
    float m_turnAngle = 0.0f;
    float m_startRotation = 0.0f;
};

struct SGearPathSegment
{
    std::weak_ptr<CPathpoint> First;
    std::weak_ptr<CPathpoint> Second;
};

class CGearsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CGearsMinigame, CBaseMinigame)

public:
    static constexpr float kAcceleration = 400.0f;
    static constexpr float kMaxSpeed = 150.0f;
    static constexpr float kSlowDistance = 20.0f;
    // The frames a fast forward plays a moving ball's move out in, at most.
    static constexpr float kSettleStep = 1.0f / 64.0f;
    static constexpr int kSettleSteps = 64 * 30;

    CGearsMinigame();
    ~CGearsMinigame() override;

    void CollectPathpoints();
    void BuildEdges();
    std::shared_ptr<SGearPathSegment> FindEdge(const std::shared_ptr<CPathpoint>& p,
                                               const std::shared_ptr<CPathpoint>& q) const;
    std::shared_ptr<SGearPathSegment> FindEdgeAt(const std::shared_ptr<CPathpoint>& p) const;
    // Unclamped; 1 (the second end) on a segment of zero length.
    static float ProjectOnEdge(const vec2& p, const SGearPathSegment& segment);
    void PlaceBallOnEdge(const std::shared_ptr<SGearPathSegment>& segment, float t);
    void PlaceBallAtStart();
    // The frame time left over when the ball reached an end (0 inside).
    float MoveBall(const std::shared_ptr<SGearPathSegment>& segment, float dt);
    void ChooseNextEdge(float t);

    std::shared_ptr<SGearPathSegment> GetCurrentSegment() const { return m_currentSegment.lock(); }
    float GetBallSpeed() const { return m_speed; }
    bool IsStarted() const { return m_started; }
    const vec2& GetLead() const { return m_lead; }

    // ---- Overrides
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    // fresh: the ball at the start point; else on the saved segment where
    // the save left it, when that segment is one of the track's.
    void SetUpTrack(bool fresh);
    void SetCurrentSegment(const std::shared_ptr<SGearPathSegment>& segment);
    // The pointer becomes the lead while the game goes on and the pointer
    // has moved since the lead was last held back.
    void UpdateLead(float timeStep);
    // The ball at rest where its move ends (see the file comment).
    void SettleBall();
    // One frame of the ball's move: the move, the finish, a point passed.
    // False when the ball can go no further (finished, waiting at a blocked
    // point, no segment).
    bool StepBall(float dt);
    std::shared_ptr<CWidget> Ball();

    reference_ptr<CWidget> m_ball;
    // ---- Kept with a save
    reference_ptr<CPathpoint> m_ballFrom;
    reference_ptr<CPathpoint> m_ballTo;
    vec2 m_lead;
    // ---- Run-time
    std::vector<std::weak_ptr<CPathpoint>> m_pathpoints;
    std::vector<std::shared_ptr<SGearPathSegment>> m_segments;
    std::weak_ptr<CPathpoint> m_start;
    std::weak_ptr<CPathpoint> m_end;
    std::weak_ptr<SGearPathSegment> m_currentSegment;
    float m_speed = 0.0f;
    bool m_started = false;
    // The lead is held back until the pointer leaves this place.
    bool m_leadHeld = true;
    vec2 m_heldPointer;
};

void RegisterGearPathClasses();
} // namespace Tarvo
