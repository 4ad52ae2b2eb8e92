/*
 * Changes an active element when an action fires: one action sets its state, the other its cursor
 * type. Both lock their reference first and report false if it does not resolve.
 */
#include "game/logic/ElementActions.h"

#include "game/logic/ActiveElement.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSetStateAction, 0)
TARVO_IMPLEMENT_CLASS(CChangeAETypeAction, 0)

bool CSetStateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSetStateAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Resize after change", &C::m_resizeAfterChange));
    ApplyFieldFlags(type->AddField(CreateClassField("", "State", &C::m_state)), kFieldEnumerated);
    return true;
}

CSetStateAction::CSetStateAction() = default;
CSetStateAction::~CSetStateAction() = default;

bool CSetStateAction::IsGamePlayAction()
{
    // Resolved afresh on each call, so the answer can change during the action's lifetime.
    return m_target.lock() != nullptr;
}

bool CSetStateAction::DoFireAction()
{
    // The locked pointer keeps the element alive until SetState has returned, even if the state
    // change drops other references to it.
    const std::shared_ptr<CActiveElement> element = m_target.lock();
    if (!element)
        return false;
    // A copy: the element's state change may reach this action's fields.
    const std::string state = m_state;
    return element->SetState(state, m_resizeAfterChange);
}

void CSetStateAction::ClearResizeAfterChange()
{
    if (GetClassName() != "CSetStateAction")
        return;
    // Does nothing if the property is not found.
    if (const std::shared_ptr<IProperty> property = FindProperty("Resize after change", ""))
        property->SetValue(false);
}

bool CChangeAETypeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CChangeAETypeAction;
    type->AddField(CreateClassField("", "Active Element", &C::m_activeElement));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cursor type", &C::m_cursorType)), kFieldEnumerated);
    return true;
}

CChangeAETypeAction::CChangeAETypeAction() = default;
CChangeAETypeAction::~CChangeAETypeAction() = default;

bool CChangeAETypeAction::DoFireAction()
{
    const std::shared_ptr<CActiveElement> element = m_activeElement.lock();
    if (!element)
        return false;
    // Copied so that the argument stays unchanged should the call reach m_cursorType.
    const std::string type = m_cursorType;
    element->SetCursorType(type);
    // True means only that the element resolved; unlike SetState above, SetCursorType has no
    // result that is passed on.
    return true;
}
} // namespace Tarvo
