#pragma once
// CSickleSet: the sickles of a lever lock, shared by the trap door and the
// door lock. A sickle is a handle (a minigame piece that takes the pointer)
// and an image (the piece that turns about its own position), matched by
// their index in the two lists; only the first six have final angles.
//
// Angles: the pointer angle round an image is atan2(-y, x) of the unit
// vector from the image's global position to the pointer, in [0, 2pi), so
// it grows counter-clockwise on a screen whose y axis points down. A turn
// is minus the wrapped change of that angle since the grab: clockwise is
// positive. A turn against the sign of the final angle counts as 0 and the
// measurement starts again from the pointer. A sickle docks once |factor x
// final| <= |turn|: it turns on to its final angle by itself over the dock
// time and its handle takes no more input. Let go earlier, it springs back
// to 0 over 0.1 s.
//
// A set without images is in place at once (it is logged as an error when
// the lists are gathered); a set of more than six images is logged too, and
// the placement test and the skip use the first six (counting the seventh
// would keep the lock shut for good, even after a skip).
//
// Main thread only.
#include "values/MathTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBaseMinigame;
class CMinigameObject;
class IHierarchyObject;

class CSickleSet
{
public:
    static constexpr size_t kMaxSickles = 6;
    static constexpr size_t kNoSickle = size_t(-1);
    static constexpr float kSpringBackSeconds = 0.1f;
    static constexpr float kSkipSeconds = 3.0f;

    // The six final angles in degrees, as the owner reflects them.
    using FinalAngles = std::array<float, kMaxSickles>;

    // What one update's turn did.
    enum class ETurn
    {
        None,   // nothing held, or a sickle that cannot turn
        Turned, // the held image follows the pointer (the turn may be 0)
        Docked, // the held sickle docked and was let go
    };

    // atan2(-y, x) of the unit vector from the centre to the pointer, in [0, 2pi).
    static float PointerAngle(const vec2& pointer, const vec2& centre);
    // The difference brought into [-pi, pi].
    static float Wrap(float delta);
    static float Radians(float degrees);

    // The handles and the images below the two parents (either may be
    // empty); the docked flags are taken from the images' rotations. Errors
    // name the owner.
    void Gather(CBaseMinigame& owner, const std::shared_ptr<IHierarchyObject>& handles,
                const std::shared_ptr<IHierarchyObject>& images, const FinalAngles& finals, float factor);
    void Clear();

    const std::vector<std::shared_ptr<CMinigameObject>>& Handles() const { return m_handles; }
    const std::vector<std::shared_ptr<CMinigameObject>>& Images() const { return m_images; }
    // The handle's place in the handle list, kNoSickle when it is not there;
    // the image at that place, empty when the image list is shorter.
    size_t GetSickleIndex(const std::shared_ptr<CMinigameObject>& handle) const;
    std::shared_ptr<CMinigameObject> GetSickleImage(const std::shared_ptr<CMinigameObject>& handle) const;
    bool IsDocked(size_t index) const { return index < m_docked.size() && m_docked[index]; }
    size_t DockedCount() const;

    // The held sickle and the pointer angle it is measured from.
    const std::shared_ptr<CMinigameObject>& Held() const { return m_held; }
    float StartAngle() const { return m_startAngle; }
    // Takes the handle when none is held; false otherwise.
    bool Grab(const std::shared_ptr<CMinigameObject>& handle, float pointerAngle);
    // Lets the held sickle go; with spring-back its image turns back to 0
    // over 0.1 s. True when a sickle was held.
    bool Release(CBaseMinigame& owner, bool springBack);

    // One update of the held sickle at the pointer angle.
    ETurn Turn(CBaseMinigame& owner, float pointerAngle, const FinalAngles& finals, float factor, float dockTime);
    // The turn the held image was given this update.
    float LastTurn() const { return m_lastTurn; }

    // Every one of the first six images stands at least at its final angle
    // (true without images). Images past the sixth have no final angle and
    // take no part: counting them would leave the lock never finished.
    bool AllInPlace(const FinalAngles& finals) const;
    // Turns every one of the first six images not yet in place to its final
    // angle over 3 s; the owner's update finishes once they stand there.
    void Skip(CBaseMinigame& owner, const FinalAngles& finals);

private:
    std::vector<std::shared_ptr<CMinigameObject>> m_handles;
    std::vector<std::shared_ptr<CMinigameObject>> m_images;
    std::vector<bool> m_docked;
    std::shared_ptr<CMinigameObject> m_held;
    float m_startAngle = 0.0f;
    float m_lastTurn = 0.0f;
};

} // namespace Tarvo
