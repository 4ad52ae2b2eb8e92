#include "objects/LogicObject.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
namespace
{
const std::string kEmptyText;
} // namespace

TARVO_IMPLEMENT_CLASS(CLogicObject, 0)
TARVO_IMPLEMENT_CLASS(CGameObject, 0)

bool CLogicObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CGameObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CLogicObject::CLogicObject()
{
    m_objectFlags |= kFirstEnterLeaveFlag;
}

CLogicObject::~CLogicObject() = default;

bool CLogicObject::IsActive()
{
    return false;
}

bool CLogicObject::IsInActiveZoom()
{
    return false;
}

void CLogicObject::UseObject(bool /*fromScript*/) {}

void CLogicObject::UseOnObject(const std::shared_ptr<CItem>& /*item*/) {}

void CLogicObject::EnterLocation()
{
    CPanel::EnterLocation();
}

void CLogicObject::LeaveLocation()
{
    CPanel::LeaveLocation();
}

void CLogicObject::OnLoad()
{
    CPanel::OnLoad();
}

CGameObject::CGameObject() = default;
CGameObject::~CGameObject() = default;

bool CGameObject::IsActive()
{
    return IsVisible() && AcceptsInput() && IsEnabled();
}

void CGameObject::Activate()
{
    SetNoInput(false);
}

void CGameObject::Deactivate()
{
    SetNoInput(true);
}

void CGameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate();
}

bool CGameObject::CanGlimmer()
{
    return IsActive() && !IsNoGlimmering();
}

const std::string& CGameObject::GetGPActionHint()
{
    return kEmptyText;
}

const std::string& CGameObject::GetHintTextOnSwitcher()
{
    return kEmptyText;
}

const std::string& CGameObject::GetPickUpHint()
{
    return kEmptyText;
}

void CGameObject::CancelHint() {}

bool CGameObject::UseItem(const std::shared_ptr<CItemV2Instance>& /*item*/)
{
    return false;
}

void CGameObject::ExecuteFastForwardUseItem(const std::shared_ptr<CItemV2Instance>& item)
{
    if (item)
        UseItem(item);
}

void CGameObject::ExecuteFastForwardAction(const std::shared_ptr<CItem>& /*item*/) {}

void CGameObject::SetGlimmering(bool glimmering)
{
    if (glimmering)
        m_objectFlags &= ~kNoGlimmeringFlag;
    else
        m_objectFlags |= kNoGlimmeringFlag;
}

void CGameObject::StartFadeIn()
{
    FadeIn(m_fadeTime);
}

void CGameObject::StartFadeOut()
{
    FadeOut(m_fadeTime);
}

void RegisterLogicObjectClasses()
{
    CLogicObject::GetStaticTypeInfo();
    CGameObject::GetStaticTypeInfo();
}
} // namespace Tarvo
