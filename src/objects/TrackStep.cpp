// A track's frame: its clock stepped, the span of keys it stands in found
// (or copied from its keys or track data, so that a forward step inside it
// reads nothing else) and the keys blended into its target's property.
#include "objects/Track.h"
#include "objects/TrackInline.h"

#include "kernel/Log.h"
#include "objects/KeyBlend.h"
#include "objects/TrackData.h"
#include "reflection/Property.h"
#include "values/MathTypes.h"

#include <algorithm>

namespace Tarvo
{
// ---- Applying keys

void CTrack::ApplyAtTime(float time)
{
    if (!m_actions.empty() || GetKeyCount() == 0)
        return;
    if (FindKeyIndex(time) >= 0)
        ApplyBetweenKeys(time);
}

void CTrack::ApplyFirstKey()
{
    if (GetKeyCount() > 0)
        ApplyKey(0, 0.0f);
}

void CTrack::ApplyLastKey()
{
    const unsigned keys = GetKeyCount();
    if (keys > 0)
        ApplyKey(keys - 1, 0.0f);
}

void CTrack::ApplyBetweenKeys(float time)
{
    ApplyFromKey(GetKeyCount() >= 2 ? FindKeyIndex(time) : -1, time);
}

void CTrack::ApplyFromKey(int a, float time)
{
    ApplyFromKeyWith(a, time, GetKeyCount(), [this](unsigned index, float& out) { return KeyTime(index, out); });
}

template <class Time> void CTrack::ApplyFromKeyWith(int a, float time, unsigned keys, const Time& keyTime)
{
    if (keys < 2 || a < 0)
    {
        ApplyFirstKey();
        return;
    }
    if (unsigned(a) + 1 >= keys)
    {
        ApplyLastKey();
        return;
    }
    float t0 = 0.0f, t1 = 0.0f;
    if (!keyTime(unsigned(a), t0) || !keyTime(unsigned(a) + 1, t1))
        return;
    float fraction = 0.0f;
    if (t1 - t0 > 0.0f)
    {
        fraction = 1.0f - (t1 - time) / (t1 - t0);
        if (fraction < 0.0f)
            fraction = 0.0f;
    }
    ApplyKey(unsigned(a), fraction);
}

namespace
{
// The key class of each value type, and its code.
template <class T> struct SKeyClass;
template <> struct SKeyClass<float>
{
    using Type = CKeyBaseFloat;
    static constexpr int kCode = kTrackDataFloat;
};
template <> struct SKeyClass<bool>
{
    using Type = CKeyBool;
    static constexpr int kCode = kTrackDataBool;
};
template <> struct SKeyClass<std::string>
{
    using Type = CKeyString;
    static constexpr int kCode = kTrackDataString;
};
template <> struct SKeyClass<vec2>
{
    using Type = CKeyVec2;
    static constexpr int kCode = kTrackDataVec2;
};
template <> struct SKeyClass<vec3>
{
    using Type = CKeyVec3;
    static constexpr int kCode = kTrackDataVec3;
};
template <> struct SKeyClass<color>
{
    using Type = CKeyColor;
    static constexpr int kCode = kTrackDataColor;
};

template <class T, class Value>
bool BlendKeys(IProperty& property, unsigned n, unsigned index, int mode, float fraction, const Value& value)
{
    T result{};
    if (!KeyBlend::BlendAt<T>(value, n, index, mode, fraction, result))
        return false;
    property.SetValue(result);
    return true;
}
} // namespace

int CTrack::KeyKind()
{
    if (m_keyKind < 0)
        m_keyKind = DetectKeyType();
    return m_keyKind;
}

void CTrack::BuildFlatKeys()
{
    m_spanKey = -1;
    m_flatKeys.clear();
    m_flatCode = 0;
    m_flatKeys.reserve(m_keys.size());
    for (const std::shared_ptr<CKey>& key : m_keys)
        m_flatKeys.push_back({key->CKey::GetTimeOffset(), key->GetBlendMode(), 0.0f, 0.0f});
    const int kind = KeyKind();
    if (kind == kTrackDataFloat)
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            m_flatKeys[i].x = static_cast<const CKeyBaseFloat*>(m_keys[i].get())->Value();
        m_flatCode = kind;
    }
    else if (kind == kTrackDataVec2)
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
        {
            const vec2& value = static_cast<const CKeyVec2*>(m_keys[i].get())->Value();
            m_flatKeys[i].x = value.x;
            m_flatKeys[i].y = value.y;
        }
        m_flatCode = kind;
    }
    m_flatValid = true;
}

template <class T> bool CTrack::ApplyKeyObjects(IProperty& property, unsigned index, float fraction)
{
    const unsigned n = unsigned(m_keys.size());
    if (index >= n)
        return false;
    const int mode = m_flatValid ? m_flatKeys[index].mode : m_keys[index]->GetBlendMode();
    if (fraction == 0.0f)
    {
        T value{};
        if (!KeyObjectValue(index, value))
            return false;
        property.SetValue(value);
        return true;
    }
    using Class = typename SKeyClass<T>::Type;
    // The flat copies of the values, when the step made them.
    if constexpr (std::is_same_v<T, float>)
    {
        if (m_flatValid && m_flatCode == kTrackDataFloat)
            return BlendKeys<T>(property, n, index, mode, fraction,
                                [flat = m_flatKeys.data()](unsigned k) -> T { return flat[k].x; });
    }
    else if constexpr (std::is_same_v<T, vec2>)
    {
        if (m_flatValid && m_flatCode == kTrackDataVec2)
            return BlendKeys<T>(property, n, index, mode, fraction, [flat = m_flatKeys.data()](unsigned k) -> T
                                { return vec2(flat[k].x, flat[k].y); });
    }
    // Keys all of the type's class: their values are read directly.
    if (KeyKind() == SKeyClass<T>::kCode)
        return BlendKeys<T>(property, n, index, mode, fraction,
                            [this](unsigned k) -> T { return static_cast<const Class*>(m_keys[k].get())->Value(); });
    // A key whose value cannot be read counts with the type's default.
    return BlendKeys<T>(property, n, index, mode, fraction,
                        [this](unsigned k)
                        {
                            T v{};
                            KeyObjectValue(k, v);
                            return v;
                        });
}

bool CTrack::ApplyKey(unsigned index, float fraction)
{
    IProperty* property = ResolveTargetProperty();
    if (!property)
        return false;
    if (m_trackData)
        return m_trackData->ApplyToProperty(m_resolvedProperty, index, fraction);
    if (m_needsSort)
        SortItems();
    switch (m_resolvedCode)
    {
    case kTrackDataFloat:
        return ApplyKeyObjects<float>(*property, index, fraction);
    case kTrackDataBool:
        return ApplyKeyObjects<bool>(*property, index, fraction);
    case kTrackDataString:
        return ApplyKeyObjects<std::string>(*property, index, fraction);
    case kTrackDataVec2:
        return ApplyKeyObjects<vec2>(*property, index, fraction);
    case kTrackDataVec3:
        return ApplyKeyObjects<vec3>(*property, index, fraction);
    case kTrackDataColor:
        return ApplyKeyObjects<color>(*property, index, fraction);
    default:
        return false;
    }
}

// ---- The frame step

namespace
{
// Marks the frame step of a track for its duration.
struct SFrameStep
{
    bool& flag;
    explicit SFrameStep(bool& f) : flag(f) { flag = true; }
    ~SFrameStep() { flag = false; }
};
} // namespace

[[gnu::always_inline]] inline bool CTrack::SpanServes() const
{
    // A span of key objects is copied only without track data, and a new
    // track data drops the span.
    return m_spanKey >= 0 && (m_spanData || m_flatValid);
}

void CTrack::CopySpan(int keys)
{
    m_spanKey = -1;
    // The write may have changed the keys (the flat array is then stale).
    if (!m_flatValid || m_trackData || !m_playing || !m_forward || !m_autoSort || m_needsSort ||
        m_flatCode == 0 || m_flatKeys.size() != size_t(keys))
        return;
    const int a = m_currentKey;
    if (a < 0 || a + 1 >= keys)
        return;
    const SFlatKey* flat = m_flatKeys.data();
    m_spanStart = flat[a].time;
    m_spanEnd = flat[a + 1].time;
    m_spanMode = flat[a].mode;
    m_spanCount = unsigned(keys);
    for (int k = 0; k < 4; ++k)
    {
        // Neighbours beyond the ends are never read by the blend.
        const int index = a - 1 + k;
        const bool inside = index >= 0 && index < keys;
        m_spanValues[2 * k] = inside ? flat[index].x : 0.0f;
        m_spanValues[2 * k + 1] = inside ? flat[index].y : 0.0f;
    }
    m_spanData = nullptr;
    m_spanCode = m_flatCode;
    m_spanKey = a;
}

void CTrack::CopyDataSpan(int keys)
{
    m_spanKey = -1;
    // The write may have replaced or changed the data.
    const CTrackData* data = m_trackData.get();
    if (!data || !m_playing || !m_forward || !m_autoSort || int(data->GetCount()) != keys)
        return;
    const int code = data->GetCode();
    if (code != kTrackDataFloat && code != kTrackDataVec2)
        return;
    const int a = m_currentKey;
    if (a < 0 || a + 1 >= keys)
        return;
    const STrackDataRecord* records = data->GetRecords();
    m_spanStart = records[a].timeOffset;
    m_spanEnd = records[a + 1].timeOffset;
    m_spanMode = records[a].blendMode;
    m_spanCount = unsigned(keys);
    for (int k = 0; k < 4; ++k)
    {
        // Neighbours beyond the ends are never read by the blend.
        const int index = a - 1 + k;
        vec2 value(0.0f, 0.0f);
        if (index >= 0 && index < keys)
        {
            if (code == kTrackDataVec2)
                data->GetValue(unsigned(index), value);
            else
                data->GetValue(unsigned(index), value.x);
        }
        m_spanValues[2 * k] = value.x;
        m_spanValues[2 * k + 1] = value.y;
    }
    m_spanData = data;
    m_spanRevision = CTrackData::GetRevision();
    m_spanCode = code;
    m_spanKey = a;
}

[[gnu::always_inline]] inline bool CTrack::StepInSpan(float timeStep, const CTrackData* data)
{
    if (m_spanKey < 0 || m_spanKey != m_currentKey || !m_forward || !m_autoSort || m_spanData != data)
        return false;
    // Key objects are written in the target property's type, track data in
    // its own.
    if (data ? CTrackData::GetRevision() != m_spanRevision : m_resolvedCode != m_spanCode)
        return false;
    const float time = m_currentTime + timeStep;
    // The general step keeps the current key while the next key is after
    // the time, and blends from it while its own time is not after it.
    if (!(time >= m_spanStart && time < m_spanEnd))
        return false;
    float fraction = 0.0f;
    if (m_spanEnd - m_spanStart > 0.0f)
    {
        fraction = 1.0f - (m_spanEnd - time) / (m_spanEnd - m_spanStart);
        if (fraction < 0.0f)
            fraction = 0.0f;
    }
    // At the key's own time the value is the key object's (as the general
    // step writes it).
    if (fraction == 0.0f)
        return false;
    // A target found afresh may hold another type.
    IProperty* property = ResolvedObjectLives() ? m_resolvedView : ResolveTargetProperty();
    if (!property || (!data && m_resolvedCode != m_spanCode))
        return false;
    m_currentTime = time;
    const unsigned a = unsigned(m_spanKey);
    const float* values = m_spanValues;
    if (m_spanCode == kTrackDataVec2)
        BlendKeys<vec2>(*property, m_spanCount, a, m_spanMode, fraction,
                        [values, a](unsigned k) -> vec2
                        {
                            const unsigned slot = k + 1 - a;
                            return vec2(values[2 * slot], values[2 * slot + 1]);
                        });
    else
        BlendKeys<float>(*property, m_spanCount, a, m_spanMode, fraction,
                         [values, a](unsigned k) -> float { return values[2 * (k + 1 - a)]; });
    return true;
}

void CTrack::Update(float timeStep)
{
    // The common frame of a playing track without actions: a step inside the
    // span copied last frame, from flat copies still current or from the
    // same track data.
    const bool common = !m_hasActions && m_playing && !m_needsSort;
    if (common && SpanServes())
    {
        SFrameStep step(m_inFrameStep);
        if (StepInSpan(timeStep, m_spanData))
            return;
    }
    StepFrame(timeStep, common);
}

void CTrack::StepFrame(float timeStep, bool spanTried)
{
    // An action may have the track destroyed; it lives to the end of the step.
    std::shared_ptr<IHierarchyObject> self;
    if (!m_actions.empty())
    {
        self = GetSharedSelf();
        CHierarchyObject::Update(timeStep);
    }
    if (!m_playing)
        return;
    if (m_needsSort)
        SortItems();
    SFrameStep step(m_inFrameStep);
    if (!spanTried && SpanServes() && StepInSpan(timeStep, m_spanData))
        return;
    if (!m_flatValid && !m_trackData && !m_keys.empty())
        BuildFlatKeys();
    const int keys = int(GetKeyCount());
    // The flat copies are read through a pointer taken before anything is
    // written (a write may change the keys; nothing reads them after it).
    if (m_flatValid && m_flatKeys.size() == size_t(keys))
    {
        const SFlatKey* flat = m_flatKeys.data();
        StepKeys(timeStep, keys,
                 [flat, keys](unsigned index, float& out)
                 {
                     if (index >= unsigned(keys))
                         return false;
                     out = flat[index].time;
                     return true;
                 });
        CopySpan(keys);
    }
    else if (m_trackData)
    {
        const STrackDataRecord* records = m_trackData->GetRecords();
        StepKeys(timeStep, keys,
                 [records, keys](unsigned index, float& out)
                 {
                     if (index >= unsigned(keys))
                         return false;
                     out = records[index].timeOffset;
                     return true;
                 });
        CopyDataSpan(keys);
    }
    else
        StepKeys(timeStep, keys, [this](unsigned index, float& out) { return KeyTime(index, out); });
}

template <class Time> void CTrack::StepKeys(float timeStep, int keys, const Time& keyTime)
{
    if (m_forward)
    {
        m_currentTime += timeStep;
        if (m_currentKey == -1)
        {
            float first = 0.0f;
            if (keys == 0 || !keyTime(0, first) || first > m_currentTime)
                return;
            m_currentKey = FindKeyIndex(m_currentTime);
        }
        float next = 0.0f;
        while (m_currentKey + 1 < keys && keyTime(unsigned(m_currentKey + 1), next) && !(next > m_currentTime))
            ++m_currentKey;
        if (m_currentKey >= keys - 1)
        {
            m_playing = false;
            ApplyLastKey();
            return;
        }
    }
    else
    {
        m_currentTime -= timeStep;
        if (m_currentKey == -1)
        {
            float last = 0.0f;
            if (keys == 0 || !keyTime(unsigned(keys - 1), last) || last < m_currentTime)
                return;
            m_currentKey = FindKeyIndex(m_currentTime);
        }
        float time = 0.0f;
        while (m_currentKey >= 0 && keyTime(unsigned(m_currentKey), time) && !(time < m_currentTime))
            --m_currentKey;
        if (m_currentKey < 0)
        {
            m_playing = false;
            ApplyFirstKey();
            return;
        }
    }
    // The key for the time (FindKeyIndex) from the current key: in a sorted
    // list it is the current key or the next one (backwards, a key exactly
    // at the time). An unsorted list is searched.
    int a = m_currentKey;
    float time = 0.0f;
    if (!m_autoSort || !keyTime(unsigned(a), time) || time > m_currentTime)
        a = FindKeyIndex(m_currentTime);
    else if (float next = 0.0f; a + 1 < keys && keyTime(unsigned(a + 1), next) && !(next > m_currentTime))
        a = FindKeyIndex(m_currentTime);
    ApplyFromKeyWith(a, m_currentTime, unsigned(keys), keyTime);
}
} // namespace Tarvo
