#include "game/highlights/SuddenZoom.h"

#include "kernel/Log.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSuddenZoom, 0)

bool CSuddenZoom::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CSuddenZoom::CSuddenZoom() = default;
CSuddenZoom::~CSuddenZoom() = default;

bool CSuddenZoom::StartSuddenZoom()
{
    if (m_running)
    {
        TARVO_LOG_ERROR(1, "SuddenZoom %s already started!", GetName().c_str());
        return false;
    }
    m_running = true;
    return true;
}

void CSuddenZoom::EndSuddenZoom()
{
    m_running = false;
}
} // namespace Tarvo
