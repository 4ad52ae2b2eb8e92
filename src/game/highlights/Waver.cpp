#include "game/highlights/Waver.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CWaver, 0)

bool CWaver::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Active", &CWaver::m_objectFlags, kActiveFlag));
    type->AddField(CreateClassField("", "Frequency", &CWaver::m_frequency));
    type->AddField(CreateClassField("", "Amplitude", &CWaver::m_amplitude));
    return true;
}

CWaver::CWaver() = default;
CWaver::~CWaver() = default;

void CWaver::SetActive(bool active)
{
    if (active)
        m_objectFlags |= kActiveFlag;
    else
        m_objectFlags &= ~kActiveFlag;
}

void CWaver::AddChange(const SWaverChange& change, float delay)
{
    m_changes.push_back({change, delay});
}

void CWaver::ClearChanges()
{
    m_changes.clear();
}
} // namespace Tarvo
