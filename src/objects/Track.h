#pragma once
// CTrack: a lane of a scenario that animates one property ("Property") of one
// target object ("Object"). Its items are its children: keys (CKey), each a
// value at a time offset, and tween actions. This first form keeps the keys
// only as far as the build pass needs them: it finds them among its children,
// orders them by time and drops redundant ones (Compact); playback, the
// compact key store and the typed key kinds come with the timelines.
//
// CKey: the base of the keyframes: a "Time Offset" (seconds from the start of
// the scenario) and a "Blend Mode" (0 None, 1 Linear, 2 Jump, 3 Smooth,
// 4 Step). The value kinds derive from it and answer HasSameValue.
#include "reflection/Reference.h"
#include "scene/BuildServices.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CKey : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CKey, CHierarchyObject)

public:
    CKey();
    ~CKey() override;

    float GetTimeOffset() const { return m_timeOffset; }
    void SetTimeOffset(float time) { m_timeOffset = time; }
    int GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(int mode) { m_blendMode = mode; }
    // True when the other key holds the same value. Base: false (a key
    // without a value equals nothing).
    virtual bool HasSameValue(const std::shared_ptr<CKey>& other) const;

private:
    float m_timeOffset = 0.0f;
    int m_blendMode = 0;
};

class CTrack : public CHierarchyObject, public IBuildCompactable
{
    TARVO_DECLARE_CLASS(CTrack, CHierarchyObject)

public:
    CTrack();
    ~CTrack() override;

    // The keys among the children, ordered by time offset (keys of equal
    // time keep their child order).
    std::vector<std::shared_ptr<CKey>> GetSortedKeys() const;
    unsigned GetKeyCount() const { return static_cast<unsigned>(GetSortedKeys().size()); }
    // Keys i and j (in time order) hold the same value; false when either is missing.
    bool KeysEqual(unsigned i, unsigned j) const;

    // True when the track has no children at all: no keys, and no tween
    // actions either (an action track keeps its place). Otherwise, with more
    // than two keys, destroys through the hierarchy every key (from the
    // second to the last but one, in time order) equal to both its
    // neighbours, testing the same place again after a removal; false.
    bool Compact() override;

    const std::string& GetPropertyName() const { return m_property; }

private:
    reference_ptr<CRttiClass> m_target;
    std::string m_property;
};
} // namespace Tarvo
