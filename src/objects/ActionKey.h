#pragma once
// CActionKey: the common base of everything a scenario track holds: keys
// (CKey and its value kinds), which set the track's property at one moment,
// and tween actions (CAction and its kinds), which run over a span of time.
// It carries no data; it fixes the small time interface through which tracks
// and scenarios place, order, measure and shift their items without knowing
// their kind. Times are seconds from the start of the scenario.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CActionKey : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActionKey, CHierarchyObject)

public:
    CActionKey();
    ~CActionKey() override;

    virtual bool IsAction() const { return false; }
    virtual bool IsKey() const { return false; }
    // -1 here: keys have no duration, and a bare item has no time.
    virtual float GetDuration() const { return -1.0f; }
    virtual float GetTimeOffset() const { return -1.0f; }
    virtual void SetDuration(float /*seconds*/) {}
    virtual void SetTimeOffset(float /*seconds*/) {}
};
} // namespace Tarvo
