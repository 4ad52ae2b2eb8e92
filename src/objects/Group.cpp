/*
 * Registers two scene node classes with the reflection system; CGroup adds no fields, while CLink
 * exposes its two private members for editing by name.
 */
#include "objects/Group.h"

#include "reflection/ClassFieldImpl.h"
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

TARVO_IMPLEMENT_CLASS(CLink, 0)

bool CLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The field is bound through a member pointer, so m_shared itself holds the value.
    SetFieldDescription(type->AddField(CreateClassField("", "Shared", &CLink::m_shared)),
                        "Select this flag to indicate that this object is shared among different locations.");
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CLink::m_target)), "Target object name.");
    return true;
}

CLink::CLink() = default;
CLink::~CLink() = default;
} // namespace Tarvo
