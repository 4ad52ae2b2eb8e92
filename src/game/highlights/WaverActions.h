#pragma once
// CTriggerWaverAction switches a waver's "Active" to "Activate", drops its
// pending changes with "Clear waver changes", and queues a change of the
// frequency and/or amplitude that "Change Frequency" and "Change Amplitude"
// ask for (over "Change Time", after "Change Delay"); none when neither.
// The reference is resolved at every firing; a waver that cannot be found
// makes the firing answer false and change nothing. It does not act in a dry
// run.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CWaver;

class CTriggerWaverAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTriggerWaverAction, CActionLogic)

public:
    CTriggerWaverAction();
    ~CTriggerWaverAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CWaver> m_waver;
    bool m_activate = true;
    bool m_changeFrequency = false;
    bool m_changeAmplitude = false;
    bool m_clearChanges = false;
    float m_frequency = 0.0f;
    float m_amplitude = 0.0f;
    float m_changeTime = 0.0f;
    float m_changeDelay = 0.0f;
};
} // namespace Tarvo
