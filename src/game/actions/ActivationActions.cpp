/*
 * Switches widgets on or off through an ordered table of kinds, each row pairing a test with an
 * operation. Both actions run the same walk over their targets and differ only in the flag they
 * pass; the owner steps in when the list names nothing. SetObjectActivation uses the first row
 * that matches, while the game-play question looks for a match among the flagged rows.
 * AddActivationKind extends the table for both uses, so a new row affects actions that already
 * exist.
 */
#include "game/actions/ActivationActions.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "widgets/EditBox.h"
#include "widgets/Widget.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActivateAction, 0)
TARVO_IMPLEMENT_CLASS(CDeactivateAction, 0)

namespace
{
template <class T> bool IsKind(CWidget& widget)
{
    // Derived classes match too, so a row for a base class placed early hides later rows for its
    // subclasses.
    return dynamic_cast<T*>(&widget) != nullptr;
}

void ApplyToGameObject(CWidget& widget, bool active)
{
    // The cast is unchecked and relies on the row's test having accepted the widget first.
    auto& object = static_cast<CGameObject&>(widget);
    if (active)
        object.Activate();
    else
        object.Deactivate();
}

void ApplyToEditBox(CWidget& widget, bool active)
{
    static_cast<CEditBox&>(widget).SetActive(active);
}

std::vector<SActivationKind>& Kinds()
{
    // Built at the first call, so rows can be added at any point of start-up. Rows must stay in
    // ascending order, because AddActivationKind searches by it. A row of order 150 would come
    // after game objects and before edit boxes.
    static std::vector<SActivationKind> kinds = {
        {100, &IsKind<CGameObject>, &ApplyToGameObject, true},
        {200, &IsKind<CEditBox>, &ApplyToEditBox, false},
    };
    return kinds;
}

// The walk both firings share: every named entry is treated (one that does
// not resolve gives nothing to treat); with none named, the owner.
bool FireActivation(CActionLogic& action, const std::vector<reference_ptr<CWidget>>& list, bool active)
{
    // A copy: what an activation sets off (property changes, events) may edit the list.
    std::vector<reference_ptr<CWidget>> targets = list;
    bool named = false;
    for (reference_ptr<CWidget>& target : targets)
    {
        if (target.IsNull())
            continue;
        // Set before the reference is resolved: a list of one null and one lost reference answers
        // true and leaves the owner alone.
        named = true;
        SetObjectActivation(target.lock(), active);
    }
    if (named)
        return true;
    // An owner that is missing or is not a widget makes the firing answer false.
    const auto owner = std::dynamic_pointer_cast<CWidget>(action.GetOwnerLogicObject());
    if (!owner)
        return false;
    SetObjectActivation(owner, active);
    return true;
}

bool IsActivationGamePlay(CActionLogic& action, std::vector<reference_ptr<CWidget>>& targets)
{
    bool named = false;
    for (reference_ptr<CWidget>& target : targets)
    {
        if (target.IsNull())
            continue;
        named = true;
        if (IsGamePlayActivationTarget(target.lock()))
            return true;
    }
    // Named targets settle the question alone: a list naming just a plain label answers false even
    // when the owner is a game object.
    if (named)
        return false;
    // The owner is tested by class and not through the table, so flagged rows added later do not
    // count for it.
    return std::dynamic_pointer_cast<CGameObject>(action.GetOwnerLogicObject()) != nullptr;
}
} // namespace

void AddActivationKind(const SActivationKind& kind)
{
    // The walks call both without checking, so an incomplete row is refused here.
    if (!kind.matches || !kind.apply)
    {
        TARVO_LOG_ERROR(1, "An activation kind needs a test and an operation (order %d)", kind.order);
        return;
    }
    std::vector<SActivationKind>& kinds = Kinds();
    // After every row of the same or a lower order, so that equal orders keep their arrival.
    const auto place = std::upper_bound(kinds.begin(), kinds.end(), kind.order,
                                        [](int order, const SActivationKind& row) { return order < row.order; });
    // Adding order 100 to rows 100 and 200 puts the new row second, between them.
    kinds.insert(place, kind);
}

void SetObjectActivation(const std::shared_ptr<CWidget>& widget, bool active)
{
    if (!widget)
        return;
    for (const SActivationKind& kind : Kinds())
    {
        // A row's test must not add rows itself, since an insertion can move the table under this
        // loop.
        if (kind.matches(*widget))
        {
            kind.apply(*widget, active);
            return;
        }
    }
    // No row matched. The property has the opposite sense, so active true clears it.
    widget->SetNoInput(!active);
}

bool IsGamePlayActivationTarget(const std::shared_ptr<CWidget>& widget)
{
    if (!widget)
        return false;
    // Goes on past a matching row without the flag, so a widget that SetObjectActivation treats by
    // an unflagged row can still count through a later flagged one.
    for (const SActivationKind& kind : Kinds())
        if (kind.gamePlay && kind.matches(*widget))
            return true;
    return false;
}

void GiveToolsOneEmptyTarget(CHierarchyObject& action, bool loading)
{
    if (loading)
        return;
    const std::shared_ptr<IHierarchy> hierarchy = action.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // Found by name, so this serves any action with a "Target" list and does nothing for one
    // without.
    if (const std::shared_ptr<IProperty> list = action.FindProperty("Target", ""))
        list->ResizeElements(1);
}

bool CActivateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // GiveToolsOneEmptyTarget looks the list up by this name; renaming the field would end the
    // empty slot without an error.
    type->AddField(CreateClassVectorField("", "Target", &CActivateAction::m_targets));
    return true;
}

CActivateAction::CActivateAction() = default;
CActivateAction::~CActivateAction() = default;

void CActivateAction::OnCreate(bool loading)
{
    CActionLogic::OnCreate(loading);
    GiveToolsOneEmptyTarget(*this, loading);
}

bool CActivateAction::IsGamePlayAction()
{
    return IsActivationGamePlay(*this, m_targets);
}

bool CActivateAction::DoFireAction()
{
    return FireActivation(*this, m_targets, true);
}

bool CDeactivateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Target", &CDeactivateAction::m_targets));
    return true;
}

CDeactivateAction::CDeactivateAction() = default;
CDeactivateAction::~CDeactivateAction() = default;

void CDeactivateAction::OnCreate(bool loading)
{
    CActionLogic::OnCreate(loading);
    GiveToolsOneEmptyTarget(*this, loading);
}

bool CDeactivateAction::IsGamePlayAction()
{
    return IsActivationGamePlay(*this, m_targets);
}

bool CDeactivateAction::DoFireAction()
{
    return FireActivation(*this, m_targets, false);
}
} // namespace Tarvo
