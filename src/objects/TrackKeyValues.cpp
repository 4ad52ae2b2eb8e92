// The track's key values, blend modes and times, read and written by index
// whether the keys are key objects or compact track data.
#include "objects/Track.h"

#include "objects/Scenario.h"
#include "objects/TrackData.h"

namespace Tarvo
{

// Every accessor here first asks whether the track holds compact track data and, if so, hands the
// call to it; otherwise it works on the key objects. The overload picks the value type, and
// nothing is converted between types: reading a vec2 from float track data answers false and
// leaves the output as it was. Callers must therefore check the result before using the output.
bool CTrack::GetKeyValue(unsigned index, std::string& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    // The index counts keys in sorted order, so a pending sort has to run first. With keys added
    // at times 2 and 1, index 0 means the key at time 1.
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}
bool CTrack::GetKeyValue(unsigned index, vec3& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}
bool CTrack::GetKeyValue(unsigned index, vec2& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}
bool CTrack::GetKeyValue(unsigned index, color& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}
bool CTrack::GetKeyValue(unsigned index, bool& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}
bool CTrack::GetKeyValue(unsigned index, float& out)
{
    if (m_trackData)
        return m_trackData->GetValue(index, out);
    if (m_needsSort)
        SortItems();
    return KeyObjectValue(index, out);
}

// Without track data only the vec2 form reaches a key object.
bool CTrack::SetKeyValue(unsigned index, const std::string& value)
{
    return m_trackData && m_trackData->SetValue(index, value);
}
bool CTrack::SetKeyValue(unsigned index, const vec3& value)
{
    return m_trackData && m_trackData->SetValue(index, value);
}
bool CTrack::SetKeyValue(unsigned index, const vec2& value)
{
    if (m_trackData)
        return m_trackData->SetValue(index, value);
    // The cast gives null both for a missing key and for a key of another class, so one test
    // covers both.
    CKeyVec2* key = dynamic_cast<CKeyVec2*>(GetKey(index).get());
    if (!key)
        return false;
    key->SetPosition(value);
    return true;
}
bool CTrack::SetKeyValue(unsigned index, const color& value)
{
    return m_trackData && m_trackData->SetValue(index, value);
}
// Text must arrive as a std::string: a bare literal would choose this overload, because pointer to
// bool ranks above a class conversion.
bool CTrack::SetKeyValue(unsigned index, bool value)
{
    return m_trackData && m_trackData->SetValue(index, value);
}
bool CTrack::SetKeyValue(unsigned index, float value)
{
    return m_trackData && m_trackData->SetValue(index, value);
}

bool CTrack::GetKeyBlendMode(unsigned index, int& out)
{
    if (m_trackData)
        return m_trackData->GetBlendMode(index, out);
    const std::shared_ptr<CKey> key = GetKey(index);
    if (!key)
        return false;
    out = key->GetBlendMode();
    return true;
}

bool CTrack::GetKeyTimeOffset(unsigned index, float& out)
{
    if (m_trackData)
        return m_trackData->GetTimeOffset(index, out);
    const std::shared_ptr<CKey> key = GetKey(index);
    if (!key)
        return false;
    out = key->GetTimeOffset();
    return true;
}

bool CTrack::SetKeyTimeOffset(unsigned index, float time)
{
    if (m_trackData)
        return m_trackData->SetTimeOffset(index, time);
    const std::shared_ptr<CKey> key = GetKey(index);
    if (!key)
        return false;
    key->SetTimeOffset(time);
    return true;
}

bool CTrack::KeysHaveSameValue(unsigned first, unsigned second)
{
    if (m_trackData)
        return m_trackData->HasSameValue(first, second);
    const std::shared_ptr<CKey> a = GetKey(first);
    const std::shared_ptr<CKey> b = GetKey(second);
    // Two missing keys do not count as equal; the null tests also guard the call on a.
    return a && b && a->HasSameValue(b);
}

bool CTrack::UsesTrackData() const
{
    // Only the direct parent is asked, and a track without a scenario parent answers false. The
    // result is the scenario's setting, not whether m_trackData is set now.
    const auto* scenario = dynamic_cast<const CScenario*>(GetParentObject().get());
    return scenario && scenario->StoresKeysCompactly();
}

} // namespace Tarvo
