/*
 * Gives the scripted-action base class its reflection entry: no fields of its own, registration
 * always succeeding.
 */
#include "widgets/ActionLogic.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActionLogic, 0)

bool CActionLogic::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CActionLogic::CActionLogic() = default;
CActionLogic::~CActionLogic() = default;
} // namespace Tarvo
