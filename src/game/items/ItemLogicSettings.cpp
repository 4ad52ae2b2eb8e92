/*
 * Publishes one settings object through a weak static pointer. OnCreate points it at the new
 * instance, Destroy clears it, and the static getters lock it on each call, so a changed rule
 * counts at once.
 */
#include "game/items/ItemLogicSettings.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemLogicSettings, kClassSettingsRecord)

namespace
{
std::weak_ptr<CItemLogicSettings> s_currentItemLogicSettings;
} // namespace

bool CItemLogicSettings::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(
        CreateClassField("", "Drop Item On Wrong Move", &CItemLogicSettings::m_dropItemOnWrongMove));
    return true;
}

CItemLogicSettings::CItemLogicSettings() = default;
CItemLogicSettings::~CItemLogicSettings() = default;

std::shared_ptr<CItemLogicSettings> CItemLogicSettings::GetCurrent()
{
    return s_currentItemLogicSettings.lock();
}

bool CItemLogicSettings::GetDropItemOnWrongMove()
{
    const std::shared_ptr<CItemLogicSettings> current = GetCurrent();
    return current && current->m_dropItemOnWrongMove;
}

void CItemLogicSettings::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    s_currentItemLogicSettings = std::static_pointer_cast<CItemLogicSettings>(GetSelf());
}

void CItemLogicSettings::Destroy()
{
    CHierarchyObject::Destroy();
    const std::shared_ptr<CItemLogicSettings> current = GetCurrent();
    // Without this test, destroying an older instance would also drop the newer current one. The
    // match needs a shared owner that still holds this object, since GetCurrent locks a weak
    // pointer.
    if (current.get() == this)
        s_currentItemLogicSettings.reset();
}
} // namespace Tarvo
