#include "objects/Group.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGroup, 0)

bool CGroup::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true; // no fields of its own
}

CGroup::CGroup() = default;
CGroup::~CGroup() = default;
} // namespace Tarvo
