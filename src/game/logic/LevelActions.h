#pragma once
// CLevelActions: raises its event "On level enter" when the location that
// holds it is entered: only on the first entry while "On enter only once" is
// set (the default), on every entry otherwise. "OnEnterAlreadyInvoked" records
// that it fired (set before the event fires, whatever "On enter only once"
// says) and is stored with the object, so a reloaded location does not fire
// it again.
//
// Main thread only.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CLevelActions : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CLevelActions, CHierarchyObject)

public:
    static constexpr const char* kOnLevelEnter = "On level enter";

    CLevelActions();
    ~CLevelActions() override;

    void EnterLocation() override;

    bool WasInvoked() const { return m_onEnterAlreadyInvoked; }

private:
    bool m_onEnterOnlyOnce = true;
    bool m_onEnterAlreadyInvoked = false;
};
} // namespace Tarvo
