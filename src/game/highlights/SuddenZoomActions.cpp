/*
 * Locks the target when the action fires, which keeps the sudden zoom alive through the call, and
 * passes its answer on; the short circuit turns a target that does not resolve into false, with no
 * log line here.
 */
#include "game/highlights/SuddenZoomActions.h"

#include "game/highlights/SuddenZoom.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStartSuddenZoomAction, 0)

bool CStartSuddenZoomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CStartSuddenZoomAction::m_target));
    return true;
}

CStartSuddenZoomAction::CStartSuddenZoomAction() = default;
CStartSuddenZoomAction::~CStartSuddenZoomAction() = default;

bool CStartSuddenZoomAction::DoFireAction()
{
    const std::shared_ptr<CSuddenZoom> zoom = m_target.lock();
    return zoom && zoom->StartSuddenZoom();
}
} // namespace Tarvo
