/*
 * Fires as a fixed chain of calls on the referenced waver: the active state is set first, pending
 * changes may then be cleared, and one new change may be queued last. The flags registered as
 * fields choose which of the later calls are made.
 */
#include "game/highlights/WaverActions.h"

#include "game/highlights/Waver.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTriggerWaverAction, 0)

bool CTriggerWaverAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTriggerWaverAction;
    type->AddField(CreateClassField("", "Waver", &C::m_waver));
    type->AddField(CreateClassField("", "Activate", &C::m_activate));
    type->AddField(CreateClassField("", "Change Amplitude", &C::m_changeAmplitude));
    type->AddField(CreateClassField("", "Change Frequency", &C::m_changeFrequency));
    type->AddField(CreateClassField("", "Clear waver changes", &C::m_clearChanges));
    type->AddField(CreateClassField("", "Amplitude", &C::m_amplitude));
    type->AddField(CreateClassField("", "Frequency", &C::m_frequency));
    type->AddField(CreateClassField("", "Change Time", &C::m_changeTime));
    type->AddField(CreateClassField("", "Change Delay", &C::m_changeDelay));
    return true;
}

CTriggerWaverAction::CTriggerWaverAction() = default;
CTriggerWaverAction::~CTriggerWaverAction() = default;

bool CTriggerWaverAction::DoFireAction()
{
    // Holding the shared pointer keeps the waver alive through the calls below.
    const std::shared_ptr<CWaver> waver = m_waver.lock();
    if (!waver)
        return false;
    waver->SetActive(m_activate);
    // With only m_changeFrequency set the mask is kFrequency alone; m_amplitude is still passed
    // below, but without its bit.
    const uint32_t mask = (m_changeFrequency ? SWaveChange::kFrequency : 0u) |
                          (m_changeAmplitude ? SWaveChange::kAmplitude : 0u);
    // Clearing has to come before queuing, or this firing would drop the change it adds itself.
    if (m_clearChanges)
        waver->ClearWaverChanges();
    if (mask != 0)
        waver->AddWaverChange(m_changeTime, m_frequency, m_amplitude, mask, m_changeDelay);
    return true;
}
} // namespace Tarvo
