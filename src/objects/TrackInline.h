// The track's per-frame reads that both its set-up and its frame step use,
// inlined into each: a key's time, and whether the object resolved before
// still lives.
#pragma once

#include "objects/Key.h"
#include "objects/Track.h"
#include "objects/TrackData.h"

namespace Tarvo
{
[[gnu::always_inline]] inline bool CTrack::KeyTime(unsigned index, float& out) const
{
    if (m_trackData)
        return m_trackData->GetTimeOffset(index, out);
    if (m_flatValid)
    {
        if (index >= m_flatKeys.size())
            return false;
        out = m_flatKeys[index].time;
        return true;
    }
    if (index >= m_keys.size())
        return false;
    // Keys do not override their time: a direct read, no dispatch.
    out = m_keys[index]->CKey::GetTimeOffset();
    return true;
}

[[gnu::always_inline]] inline bool CTrack::ResolvedObjectLives()
{
    if (!m_resolvedObject)
        return false;
    const uint64_t ends = GetObjectLifeEnds();
    if (m_resolvedLifeEnds == ends)
        return true;
    if (m_resolvedTarget.expired() || !m_resolvedObject->CRttiClass::IsInitialized())
        return false;
    m_resolvedLifeEnds = ends;
    return true;
}
} // namespace Tarvo
