/*
 * Registers the track items' common base class with the reflection system, adding no fields of its
 * own.
 */
#include "objects/ActionKey.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActionKey, 12)

bool CActionKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CActionKey::CActionKey() = default;
CActionKey::~CActionKey() = default;
} // namespace Tarvo
