// Faders: the fade-out before a location switch (whose end arms the switch)
// and the fade-in after it, chosen by the kind of the scene they play in.
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "reflection/Trigger.h"

namespace Tarvo
{
void CProject::RegisterFader(const std::shared_ptr<IHierarchyObject>& /*fader*/) {}

void CProject::UnregisterFader(const std::shared_ptr<IHierarchyObject>& /*fader*/) {}

std::shared_ptr<CFaderScenario> CProject::GetFader(int direction, int type) const
{
    if (direction < 0 || direction > 1 || type < 0 || type > 2)
        return nullptr;
    return m_faders[size_t(direction)][size_t(type)].lock();
}

float CProject::GetFaderDuration(int /*direction*/, int /*type*/)
{
    return 0.5f;
}

void CProject::PlayFader(int /*direction*/, const std::shared_ptr<CProject_Hierarchy>& /*node*/) {}

void CProject::NotifyOnFadeOutEnd(const SEventCallInfo& /*info*/)
{
    m_fadeOutPending = false;
}
} // namespace Tarvo
