#pragma once
// The gears labyrinth: the player drags two handles (CGearsLabyrinthHandle)
// along a track of path points (CGLPathpoint) through gears
// (CGearsLabyrinthGear) that turn as a handle steps onto their middle point.
//
// The set-up collects the path points and builds one segment per connected
// pair (the point whose list produced it is its First end). Each frame a
// handle that is dragged, or was dragged less than 2 s ago, slides along its
// segment toward the target it is dragged to, at its own pace: the speed
// rises by 800 units/s² toward the target's projection, fades out over the
// 2 s after the drag, and is capped below 200 units/s (about 181 units/s as
// kept), tighter within 20 units of the target, so that a quick drag leaves
// the handle behind and a handle let go rolls on only a little way. At an
// end it switches to the connected segment nearest the target; a blocked
// point is neither passed nor left there, and a segment touching a special
// point is refused while one of its ends is blocked. A new point becomes the
// handle's current one (the old one its previous), every gear checks the
// step, and the point's "OnPathpointPassed" fires. While an end of its
// segment is blocked, a handle is held on the segment's special end, so that
// it rides on the turning gear.
//
// A segment whose two points stand at one position counts as passed at once:
// the handle stands on its second end with the whole frame time left, and
// the next segment is chosen that frame.
//
// The minigame has no completion test of its own: content finishes it from
// a path point's or a gear's events. The skip puts each handle on its "Skip
// pathpoint" and each gear with "Set skip rotation" at its "Skip rotation".
// The handles' current and previous points are saved; a restored game puts
// each handle back on its current point.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <vector>

namespace Tarvo
{
class CBaseScene2D;
class CGearsLabyrinthGear;
class CGearsLabyrinthHandle;
class CGLPathpoint;

struct SSegment
{
    std::weak_ptr<CGLPathpoint> First;
    std::weak_ptr<CGLPathpoint> Second;
};

class CGearsLabyrinthMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CGearsLabyrinthMinigame, CBaseMinigame)

public:
    static constexpr float kAcceleration = 800.0f;
    static constexpr float kMaxSpeed = 200.0f;
    static constexpr float kSlowDistance = 20.0f;
    static constexpr float kFadeSeconds = 2.0f;

    CGearsLabyrinthMinigame();
    ~CGearsLabyrinthMinigame() override;

    void CollectPathpoints();
    void BuildSegments();
    std::shared_ptr<SSegment> FindSegment(const std::shared_ptr<CGLPathpoint>& a,
                                          const std::shared_ptr<CGLPathpoint>& b) const;
    std::shared_ptr<SSegment> FindSegmentWithPathpoint(const std::shared_ptr<CGLPathpoint>& point) const;
    vec2 ScreenToScene(const vec2& p);
    vec2 SceneToScreen(const vec2& p);
    // The unclamped parameter of the point's projection on the segment's
    // line; 0 for a segment of zero length.
    float GetSegmentParameter(const vec2& p, const SSegment& segment);
    static vec2 ClosestPointOnSegment(const vec2& p, const vec2& a, const vec2& b);
    void PlaceHandleOnSegment(const std::shared_ptr<SSegment>& segment, float t, int index);
    // The frame time left over when the handle reached an end (0 inside).
    float MoveHandle(const std::shared_ptr<SSegment>& segment, float dt, int index);
    void SwitchToBestSegment(int index);

    // ---- Read by the tests and the pieces
    const std::vector<std::shared_ptr<SSegment>>& GetSegments() const { return m_segments; }
    std::shared_ptr<SSegment> GetCurrentSegment(int index) const { return m_currentSegment[size_t(index)].lock(); }
    float GetVelocity(int index) const { return m_velocity[size_t(index)]; }
    std::shared_ptr<CGLPathpoint> GetCurrentPathpoint(int index);
    std::shared_ptr<CGLPathpoint> GetPreviousPathpoint(int index);

    // ---- Overrides
    void Update(float timeStep) override;
    // A handle let go that still rolls on is busy; a fast forward (a save's)
    // rolls it on frame by frame to its rest, the gears' turns landed on the
    // way: a last roll home cut by the save reaches the lamp and finishes.
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void OnLoad() override;
    void InitializeGame() override;
    void StartGame() override {}
    void AutoSolve() override;

private:
    std::shared_ptr<CGearsLabyrinthHandle> Handle(int index);
    vec2 ScenePosition(const std::weak_ptr<CGLPathpoint>& point);
    void PutOnPoint(int index, const std::shared_ptr<CGLPathpoint>& point);
    void HoldOnSpecialEnd(int index);
    bool IsRolling(int index);
    // One frame of a handle's motion.
    void StepHandle(int index, float timeStep);

    reference_ptr<CGearsLabyrinthHandle>& HandleRef(int index) { return index ? m_handle2 : m_handle1; }
    reference_ptr<CGLPathpoint>& StartRef(int index) { return index ? m_start2 : m_start1; }
    reference_ptr<CGLPathpoint>& CurrentRef(int index) { return index ? m_current2 : m_current1; }
    reference_ptr<CGLPathpoint>& PreviousRef(int index) { return index ? m_previous2 : m_previous1; }

    reference_ptr<CGearsLabyrinthHandle> m_handle1;
    reference_ptr<CGearsLabyrinthHandle> m_handle2;
    reference_ptr<CGLPathpoint> m_start1;
    reference_ptr<CGLPathpoint> m_start2;
    reference_ptr<CGLPathpoint> m_current1;
    reference_ptr<CGLPathpoint> m_previous1;
    reference_ptr<CGLPathpoint> m_current2;
    reference_ptr<CGLPathpoint> m_previous2;
    bool m_initialized = false;

    std::vector<std::weak_ptr<CGLPathpoint>> m_pathpoints;
    std::vector<std::shared_ptr<SSegment>> m_segments;
    std::vector<std::weak_ptr<CGearsLabyrinthGear>> m_gears;
    std::array<std::weak_ptr<SSegment>, 2> m_currentSegment;
    std::array<float, 2> m_velocity{0.0f, 0.0f};
    std::array<float, 2> m_idleTime{kFadeSeconds, kFadeSeconds};
    std::weak_ptr<CBaseScene2D> m_parentScene;
};

void RegisterGearsLabyrinthClasses();
} // namespace Tarvo
