/*
 * Keeps handles and images in two lists paired by index and turns the pointer's movement round an
 * image into that image's rotation. Grab stores the pointer angle as the zero point, Turn is then
 * called repeatedly with the current angle, and the hold ends either in Turn by docking or in
 * Release. Final angles come in degrees and are converted at each use; everything else is in
 * radians. The docked flags are a record only: AllInPlace reads the images' real rotations.
 */
#include "minigames/sickles/SickleSet.h"

#include "kernel/Log.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr float kSicklePi = 3.1415927f;
constexpr float kSickleTwoPi = 6.2831855f;

int SickleSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace

float CSickleSet::PointerAngle(const vec2& pointer, const vec2& centre)
{
    vec2 d(pointer.x - centre.x, pointer.y - centre.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A pointer exactly on the centre has no direction; skipping the division avoids 0 / 0 and the
    // angle comes out as 0.
    if (length > 0.0f)
        d = vec2(d.x / length, d.y / length);
    // Since y is negated, a pointer with a smaller y than the centre gives about 1.57 and one with
    // a larger y about 4.71, after the shift into 0 to two pi.
    float angle = std::atan2(-d.y, d.x);
    if (angle < 0.0f)
        angle += kSickleTwoPi;
    return angle;
}

// Needed because pointer angles jump between two pi and 0. Going from 6.2 to 0.1 gives -6.1, which
// becomes about 0.18, the short way round.
float CSickleSet::Wrap(float delta)
{
    while (delta > kSicklePi)
        delta -= kSickleTwoPi;
    while (delta < -kSicklePi)
        delta += kSickleTwoPi;
    return delta;
}

float CSickleSet::Radians(float degrees)
{
    return float(double(degrees * kSicklePi) / 180.0);
}

void CSickleSet::Gather(CBaseMinigame& owner, const std::shared_ptr<IHierarchyObject>& handles,
                        const std::shared_ptr<IHierarchyObject>& images, const FinalAngles& finals, float factor)
{
    // Also drops a grab left from before, whose handle might not be in the new lists.
    Clear();
    if (handles)
        owner.GatherMinigameObjects(m_handles, handles);
    if (images)
        owner.GatherMinigameObjects(m_images, images);
    if (m_images.empty())
        TARVO_LOG_ERROR(1, "%s: no sickle images below \"Sickle images\"; the lock opens at once",
                        owner.GetFullName().c_str());
    else if (m_images.size() > kMaxSickles)
        TARVO_LOG_ERROR(1, "%s: %zu sickle images below \"Sickle images\"; only the first %zu take part",
                        owner.GetFullName().c_str(), m_images.size(), kMaxSickles);
    // A sickle turned far enough (as one saved after docking) counts as docked.
    m_docked.assign(m_handles.size(), false);
    // Only indices with both a handle and an image are looked at. With a factor of 0.8 and a final
    // angle of 120 degrees, 96 degrees count as docked. The second test keeps an unturned sickle
    // from counting when the threshold itself is 0.
    for (size_t i = 0; i < m_handles.size() && i < m_images.size() && i < kMaxSickles; ++i)
        m_docked[i] = std::fabs(m_images[i]->GetGlobalRotation()) >= std::fabs(factor * Radians(finals[i])) &&
                      std::fabs(m_images[i]->GetGlobalRotation()) > 0.0f;
}

void CSickleSet::Clear()
{
    m_handles.clear();
    m_images.clear();
    m_docked.clear();
    m_held.reset();
}

size_t CSickleSet::GetSickleIndex(const std::shared_ptr<CMinigameObject>& handle) const
{
    if (!handle)
        return kNoSickle;
    const auto at = std::find(m_handles.begin(), m_handles.end(), handle);
    return at == m_handles.end() ? kNoSickle : size_t(at - m_handles.begin());
}

std::shared_ptr<CMinigameObject> CSickleSet::GetSickleImage(const std::shared_ptr<CMinigameObject>& handle) const
{
    const size_t index = GetSickleIndex(handle);
    // A handle that has no image at its own index yields null, and callers have to test for it.
    return index < m_images.size() ? m_images[index] : nullptr;
}

size_t CSickleSet::DockedCount() const
{
    return size_t(std::count(m_docked.begin(), m_docked.end(), true));
}

bool CSickleSet::Grab(const std::shared_ptr<CMinigameObject>& handle, float pointerAngle)
{
    if (!handle || m_held)
        return false;
    m_held = handle;
    m_startAngle = pointerAngle;
    m_lastTurn = 0.0f;
    return true;
}

bool CSickleSet::Release(CBaseMinigame& owner, bool springBack)
{
    if (!m_held)
        return false;
    // Rotating by the negative of the present rotation brings the image back to 0. The image is
    // looked up through m_held, so the hold may be cleared only afterwards.
    if (springBack)
        if (const std::shared_ptr<CMinigameObject> image = GetSickleImage(m_held))
            owner.RotateObject(image, -image->GetGlobalRotation(), kSpringBackSeconds, 0.0f);
    m_held.reset();
    m_lastTurn = 0.0f;
    return true;
}

CSickleSet::ETurn CSickleSet::Turn(CBaseMinigame& owner, float pointerAngle, const FinalAngles& finals,
                                   float factor, float dockTime)
{
    m_lastTurn = 0.0f;
    const std::shared_ptr<CMinigameObject> image = GetSickleImage(m_held);
    const size_t index = GetSickleIndex(m_held);
    if (!image || index >= kMaxSickles)
        return ETurn::None;
    // Measured from the grab and not from the last update: grabbed at 1.0 with the pointer now at
    // 0.5, the turn is 0.5. Wrap limits it to half a circle either way, so the factor times the
    // final angle has to stay within 180 degrees to be reachable.
    float turn = -Wrap(pointerAngle - m_startAngle);
    const float target = Radians(finals[index]);
    if (SickleSign(turn) != SickleSign(target))
    {
        turn = 0.0f;
        // A pull in the wrong direction holds the image at 0 and moves the zero point along with
        // the pointer, so turning back the right way takes effect at once.
        m_startAngle = pointerAngle;
    }
    image->SetGlobalRotation(turn);
    m_lastTurn = turn;
    if (std::fabs(factor * target) > std::fabs(turn))
        return ETurn::Turned;
    TARVO_LOG_INFO(1, "Sickle in right position! %s", image->GetName().c_str());
    if (index < m_docked.size())
        m_docked[index] = true;
    // The handle must lose its input before the hold is cleared below; after that it is no longer
    // known here. Without input a docked sickle is not meant to be grabbed again.
    m_held->SetNoInput(true);
    // Covers the rest of the way: docked at 100 degrees with a final angle of 120, the image turns
    // 20 more during dockTime.
    owner.RotateObject(image, target - turn, dockTime, 0.0f);
    m_held.reset();
    return ETurn::Docked;
}

bool CSickleSet::AllInPlace(const FinalAngles& finals) const
{
    const size_t count = std::min(m_images.size(), kMaxSickles);
    // Compares with the full final angle and not with the factor's share, so a docked sickle
    // counts only once its last rotation has run. The sign is ignored, and an empty list passes.
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(m_images[i]->GetGlobalRotation()) < std::fabs(Radians(finals[i])))
            return false;
    return true;
}

void CSickleSet::Skip(CBaseMinigame& owner, const FinalAngles& finals)
{
    // Dropped without springing back, as that rotation would work against the one started below.
    m_held.reset();
    const size_t count = std::min(m_images.size(), kMaxSickles);
    for (size_t i = 0; i < count; ++i)
    {
        const float rotation = m_images[i]->GetGlobalRotation();
        const float target = Radians(finals[i]);
        // Images already far enough are left alone; one at 30 degrees with a final angle of 120
        // turns the missing 90.
        if (std::fabs(rotation) < std::fabs(target))
            owner.RotateObject(m_images[i], target - rotation, kSkipSeconds, 0.0f);
    }
}
} // namespace Tarvo
