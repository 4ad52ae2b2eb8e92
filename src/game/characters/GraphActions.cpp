/*
 * Provides the actions that move or animate the graph character and switch nodes and connections,
 * plus a condition asking whether the character stands at a node. Targets are looked up when an
 * action fires or the condition is checked, not before, and an unresolved character reference
 * falls back to the default character. A missing target that is required gives false. Running
 * actions on arrival takes two stages: firing starts the move and connects to its end, and the
 * callback disconnects and runs the actions.
 */
#include "game/characters/GraphActions.h"

#include "game/characters/Graph.h"
#include "game/characters/GraphCharacter.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
// The three classes flagged abstract and hidden hold the target fields and lookups shared by the
// concrete actions.
TARVO_IMPLEMENT_CLASS(CGraphCharacterAction, kClassAbstract | kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CMoveCharacterToNodeAction, 0)
TARVO_IMPLEMENT_CLASS(CInvokeActionInNode, 0)
TARVO_IMPLEMENT_CLASS(CPlayCharacterAnimationAction, 0)
TARVO_IMPLEMENT_CLASS(CSwitchGraphNodeAction, kClassAbstract | kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CActivateGraphNodeAction, 0)
TARVO_IMPLEMENT_CLASS(CDeactivateGraphNodeAction, 0)
TARVO_IMPLEMENT_CLASS(CSwitchGraphConnectionAction, kClassAbstract | kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CActivateGraphConnectionAction, 0)
TARVO_IMPLEMENT_CLASS(CDeactivateGraphConnectionAction, 0)
TARVO_IMPLEMENT_CLASS(CIsCharacterInNodeCondition, 0)

namespace
{
// These names are matched as text. "Actions" must be the same when registered and when fired, and
// "OnActionEnded" must be the registered function's name, or the trigger cannot find it.
const char* const kInvokeActions = "Actions";
const char* const kInvokeOnMoveEnded = "OnMoveEnded";
const char* const kInvokeOnActionEnded = "OnActionEnded";

// The default character is used both for an unset reference and for one that no longer resolves,
// so null comes back only when there is no default either.
std::shared_ptr<CGraphCharacter> GraphActionCharacter(reference_ptr<CGraphCharacter>& target)
{
    if (!target.IsNull())
        if (std::shared_ptr<CGraphCharacter> character = target.lock())
            return character;
    return CGraphCharacter::GetDefaultCharacter();
}

// Nodes and connections have no default to fall back on, so an unset or unresolved reference gives
// null and the caller reports failure.
template <class T> std::shared_ptr<T> ResolveGraphTarget(reference_ptr<T>& reference)
{
    return reference.IsNull() ? nullptr : reference.lock();
}
} // namespace

// ---- The character actions

bool CGraphCharacterAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Character", &CGraphCharacterAction::m_targetCharacter));
    type->AddField(CreateClassField("", "Target Node", &CGraphCharacterAction::m_targetNode));
    return true;
}

CGraphCharacterAction::CGraphCharacterAction() = default;
CGraphCharacterAction::~CGraphCharacterAction() = default;

std::shared_ptr<CGraphCharacter> CGraphCharacterAction::ResolveCharacter()
{
    return GraphActionCharacter(m_targetCharacter);
}

std::shared_ptr<CGraphNode> CGraphCharacterAction::ResolveNode()
{
    return ResolveGraphTarget(m_targetNode);
}

bool CMoveCharacterToNodeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CMoveCharacterToNodeAction::DoFireAction()
{
    const std::shared_ptr<CGraphCharacter> character = ResolveCharacter();
    const std::shared_ptr<CGraphNode> node = ResolveNode();
    // Succeeds only when both targets resolve and the character accepts the move.
    return character && node && character->MoveToNode(node);
}

bool CInvokeActionInNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kInvokeActions);
    // Registered by name so that the character's trigger can be connected to this method in
    // DoFireAction.
    type->AddFunction(CreateFunctionDef(kInvokeOnActionEnded, &CInvokeActionInNode::OnActionEnded, 0));
    return true;
}

bool CInvokeActionInNode::DoFireAction()
{
    const std::shared_ptr<CGraphCharacter> character = ResolveCharacter();
    const std::shared_ptr<CGraphNode> node = ResolveNode();
    if (!character || !node)
        return false;
    // MoveToNode takes this as its second argument and can change it. It starts as true, so unless
    // it is cleared the action waits for the end of a move.
    bool moved = true;
    if (!character->MoveToNode(node, moved))
        return false;
    // Without a move there is no end to wait for, so the actions run at once. Otherwise the
    // connection to the character's trigger carries the work on to OnActionEnded.
    if (!moved)
        RunActions();
    else
        character->ConnectUniqueTriggerTo(kInvokeOnMoveEnded, GetSharedSelf(), kInvokeOnActionEnded);
    // True means the request was accepted; the actions may still be waiting for the move to end,
    // and are dropped if it is interrupted.
    return true;
}

void CInvokeActionInNode::OnActionEnded(const SEventCallInfo& info, bool interrupted)
{
    // The connection serves one move only; left in place, it would run the actions after later
    // moves too. It is cut before RunActions because those actions may fire this one again, and a
    // later disconnect would remove the new connection.
    if (const auto sender = std::dynamic_pointer_cast<IHierarchyObject>(info.sender))
        sender->DisconnectTriggerFrom(kInvokeOnMoveEnded, GetSharedSelf(), kInvokeOnActionEnded);
    // An interrupted move drops the actions for good: the connection is already gone, so the
    // action has to be fired again.
    if (!interrupted)
        RunActions();
}

void CInvokeActionInNode::RunActions()
{
    FireActionGroup(*this, kInvokeActions);
}

bool CPlayCharacterAnimationAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Animation", &CPlayCharacterAnimationAction::m_animation));
    return true;
}

bool CPlayCharacterAnimationAction::DoFireAction()
{
    const std::shared_ptr<CGraphCharacter> character = ResolveCharacter();
    // Only the character is required here. A node that does not resolve is passed on as null
    // instead of stopping the action.
    return character && character->PlayAnimation(m_animation, ResolveNode());
}

// ---- Switching nodes and connections

bool CSwitchGraphNodeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Node", &CSwitchGraphNodeAction::m_targetNode));
    return true;
}

CSwitchGraphNodeAction::CSwitchGraphNodeAction() = default;
CSwitchGraphNodeAction::~CSwitchGraphNodeAction() = default;

bool CSwitchGraphNodeAction::Switch(bool active)
{
    const std::shared_ptr<CGraphNode> node = ResolveGraphTarget(m_targetNode);
    // SetActive returns true even when the node already has that state, so false means only that
    // the target did not resolve.
    return node && node->SetActive(active);
}

bool CActivateGraphNodeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CDeactivateGraphNodeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CSwitchGraphConnectionAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Connection", &CSwitchGraphConnectionAction::m_targetConnection));
    return true;
}

CSwitchGraphConnectionAction::CSwitchGraphConnectionAction() = default;
CSwitchGraphConnectionAction::~CSwitchGraphConnectionAction() = default;

bool CSwitchGraphConnectionAction::Switch(bool active)
{
    const std::shared_ptr<CGraphConnection> connection = ResolveGraphTarget(m_targetConnection);
    // As with nodes, switching to the present state counts as success. The next route search sees
    // the new flag without a rebuild.
    return connection && connection->SetActive(active);
}

bool CActivateGraphConnectionAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CDeactivateGraphConnectionAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// ---- The condition

bool CIsCharacterInNodeCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Character", &CIsCharacterInNodeCondition::m_targetCharacter));
    type->AddField(CreateClassField("", "Target Node", &CIsCharacterInNodeCondition::m_targetNode));
    return true;
}

CIsCharacterInNodeCondition::CIsCharacterInNodeCondition() = default;
CIsCharacterInNodeCondition::~CIsCharacterInNodeCondition() = default;

bool CIsCharacterInNodeCondition::CheckCondition()
{
    const std::shared_ptr<CGraphCharacter> character = GraphActionCharacter(m_targetCharacter);
    const std::shared_ptr<CGraphNode> node = ResolveGraphTarget(m_targetNode);
    // A missing character or node gives the same false as a character standing elsewhere, so the
    // result alone does not tell these cases apart.
    return character && node && character->IsStandingAt(node);
}

// Lists the concrete classes only; the abstract bases are not asked for directly.
void RegisterGraphActionClasses()
{
    CMoveCharacterToNodeAction::GetStaticTypeInfo();
    CInvokeActionInNode::GetStaticTypeInfo();
    CPlayCharacterAnimationAction::GetStaticTypeInfo();
    CActivateGraphNodeAction::GetStaticTypeInfo();
    CDeactivateGraphNodeAction::GetStaticTypeInfo();
    CActivateGraphConnectionAction::GetStaticTypeInfo();
    CDeactivateGraphConnectionAction::GetStaticTypeInfo();
    CIsCharacterInNodeCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
