/*
 * Takes the listed widgets out of play, or the owning logic object when the list names none.
 * DoFireAction and IsGamePlayAction walk the list by the same rule, so the answer about game
 * progress matches what firing would act on. DeactivateObject then picks the way that suits the
 * kind of widget.
 */
#include "objects/DeactivateAction.h"

#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/EditBox.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDeactivateAction, 0)

bool CDeactivateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Target", &CDeactivateAction::m_targets));
    return true;
}

CDeactivateAction::CDeactivateAction() = default;
CDeactivateAction::~CDeactivateAction() = default;

bool CDeactivateAction::DoFireAction()
{
    bool named = false;
    for (reference_ptr<CWidget>& target : m_targets)
    {
        if (target.IsNull())
            continue;
        // Set before the reference is locked: a named target that is already gone still rules out
        // the fallback to the owner.
        named = true;
        DeactivateObject(target.lock());
    }
    if (named)
        return true;
    const auto owner = std::dynamic_pointer_cast<CLogicObject>(GetOwnerLogicObject());
    if (!owner)
        return false;
    DeactivateObject(owner);
    return true;
}

bool CDeactivateAction::IsGamePlayAction()
{
    bool named = false;
    for (reference_ptr<CWidget>& target : m_targets)
    {
        if (target.IsNull())
            continue;
        named = true;
        if (std::dynamic_pointer_cast<CGameObject>(target.lock()))
            return true;
    }
    if (named)
        return false;
    return std::dynamic_pointer_cast<CGameObject>(GetOwnerLogicObject()) != nullptr;
}

void CDeactivateAction::DeactivateObject(const std::shared_ptr<CWidget>& widget)
{
    if (!widget)
        return;
    // The special kinds are tested first, because the last branch would accept them too: every
    // pointer here is a widget.
    if (const auto game = std::dynamic_pointer_cast<CGameObject>(widget))
        game->Deactivate();
    else if (const auto edit = std::dynamic_pointer_cast<CEditBox>(widget))
        edit->SetActive(false);
    else
        widget->SetNoInput(true);
}
} // namespace Tarvo
