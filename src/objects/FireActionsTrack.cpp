// The fire-actions track: its keys fire their "OnFire" actions as the clock
// passes them, forwards and backwards, and every key between two times when
// the track is seeked.
#include "objects/Track.h"

#include "reflection/ClassRegistration.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFireActionsTrack, 0)

namespace
{
const char* const kOnFire = "OnFire";
} // namespace

bool CFireActionsTrack::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CFireActionsTrack::CFireActionsTrack() = default;
CFireActionsTrack::~CFireActionsTrack() = default;

void CFireActionsTrack::Start(float time, bool forward)
{
    m_currentTime = time;
    m_forward = forward;
    m_currentKey = -1;
    m_playing = true;
}

void CFireActionsTrack::Pause(bool paused)
{
    if (GetKeyCount() > 0)
        m_playing = !paused;
}

void CFireActionsTrack::SkipTo(float time, int /*mode*/)
{
    m_playing = false;
    SetTime(time);
    m_currentTime = time;
}

void CFireActionsTrack::SkipToEdge(float position)
{
    m_playing = false;
    SetTime(position);
    m_currentTime = position;
}

int CFireActionsTrack::LastKeyAtOrBefore(float time)
{
    if (m_needsSort)
        SortItems();
    for (int i = int(m_keys.size()) - 1; i >= 0; --i)
        if (!(m_keys[size_t(i)]->GetTimeOffset() > time))
            return i;
    return -1;
}

void CFireActionsTrack::FireKey(int index)
{
    if (index < 0 || size_t(index) >= m_keys.size())
        return;
    // The key's actions may change the track; the key stays alive meanwhile.
    const std::shared_ptr<CKey> key = m_keys[size_t(index)];
    key->FireActionsOfProperty(kOnFire);
}

void CFireActionsTrack::SetTime(float time)
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const float from = m_currentTime;
    if (m_needsSort)
        SortItems();
    // A copy: the keys' actions may change the track.
    const std::vector<std::shared_ptr<CKey>> keys = m_keys;
    if (from <= time)
    {
        // Every key in [from, time], in list order.
        for (const std::shared_ptr<CKey>& key : keys)
        {
            const float t = key->GetTimeOffset();
            if (t >= from && t <= time)
                key->FireActionsOfProperty(kOnFire);
        }
    }
    else
    {
        // Every key in (time, from], the latest first; the first key is the
        // one a backward run never passes.
        const int first = FindKeyIndex(time) + 1;
        for (int i = FindKeyIndex(from); i >= first && size_t(i) < keys.size(); --i)
            keys[size_t(i)]->FireActionsOfProperty(kOnFire);
    }
    m_currentTime = time;
}

float CFireActionsTrack::GetLength()
{
    SortItems();
    return m_keys.empty() ? 0.0f : m_keys.back()->GetTimeOffset();
}

void CFireActionsTrack::SortItems()
{
    if (!m_autoSort && !m_needsSort)
        return;
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const std::shared_ptr<CKey>& a, const std::shared_ptr<CKey>& b)
                     { return a->GetTimeOffset() < b->GetTimeOffset(); });
    m_needsSort = false;
}

void CFireActionsTrack::Update(float timeStep)
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    CHierarchyObject::Update(timeStep);
    if (!m_playing)
        return;
    if (m_forward)
    {
        m_currentTime += timeStep;
        if (m_currentKey < 0)
            m_currentKey = -1;
        const int target = LastKeyAtOrBefore(m_currentTime);
        while (m_currentKey < target)
        {
            ++m_currentKey;
            FireKey(m_currentKey);
        }
        if (m_currentKey + 1 >= int(m_keys.size()))
            m_playing = false;
    }
    else
    {
        m_currentTime -= timeStep;
        if (m_currentKey == -1)
            m_currentKey = int(m_keys.size()) - 1;
        // Keys fire as the clock goes below their times, down to the second
        // key: the key index never goes below the first key's, so the first
        // key stays unfired and the run goes on until the scenario stops it.
        const int target = FindKeyIndex(m_currentTime);
        while (target < m_currentKey)
        {
            FireKey(m_currentKey);
            --m_currentKey;
        }
        if (m_currentKey < 0)
            m_playing = false;
    }
}
} // namespace Tarvo
