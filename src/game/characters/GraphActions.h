#pragma once
// The script actions and the condition of the walking graph.
//
// The character of an action or the condition is its "Target Character", or
// the default graph character when that does not resolve.
//
//  - CMoveCharacterToNodeAction: sends the character to "Target Node"
//    (CGraphCharacter::MoveToNode); false when either is missing or the order
//    fails.
//  - CInvokeActionInNode: sends it there and fires its "Actions" group on
//    arrival: at once when it was placed there or already stood there,
//    otherwise when its "OnMoveEnded" reports the arrival. A later order (or a
//    walk given up) reports the walk replaced, and the actions are dropped.
//  - CPlayCharacterAnimationAction: named animations are not played; false.
//  - CActivateGraphNodeAction, CDeactivateGraphNodeAction: switch "Target
//    Node" on or off; CActivateGraphConnectionAction,
//    CDeactivateGraphConnectionAction: "Target Connection". True when the
//    target resolves, whether or not it changed.
//  - CIsCharacterInNodeCondition: the character stands at "Target Node".
//
// In the hints' dry run the base rules apply: nothing changes and the action
// counts as done.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CGraphCharacter;
class CGraphConnection;
class CGraphNode;
struct SEventCallInfo;

// The base of the actions that name a character and a node.
class CGraphCharacterAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CGraphCharacterAction, CActionLogic)

public:
    CGraphCharacterAction();
    ~CGraphCharacterAction() override;

protected:
    std::shared_ptr<CGraphCharacter> ResolveCharacter();
    std::shared_ptr<CGraphNode> ResolveNode();

    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
};

class CMoveCharacterToNodeAction : public CGraphCharacterAction
{
    TARVO_DECLARE_CLASS(CMoveCharacterToNodeAction, CGraphCharacterAction)

public:
    bool DoFireAction() override;
};

class CInvokeActionInNode : public CGraphCharacterAction
{
    TARVO_DECLARE_CLASS(CInvokeActionInNode, CGraphCharacterAction)

public:
    bool DoFireAction() override;
    void OnActionEnded(const SEventCallInfo& info, bool interrupted);
    void RunActions();
};

class CPlayCharacterAnimationAction : public CGraphCharacterAction
{
    TARVO_DECLARE_CLASS(CPlayCharacterAnimationAction, CGraphCharacterAction)

public:
    bool DoFireAction() override;

private:
    std::string m_animation;
};

class CSwitchGraphNodeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwitchGraphNodeAction, CActionLogic)

public:
    CSwitchGraphNodeAction();
    ~CSwitchGraphNodeAction() override;

protected:
    bool Switch(bool active);

private:
    reference_ptr<CGraphNode> m_targetNode;
};

class CActivateGraphNodeAction : public CSwitchGraphNodeAction
{
    TARVO_DECLARE_CLASS(CActivateGraphNodeAction, CSwitchGraphNodeAction)

public:
    bool DoFireAction() override { return Switch(true); }
};

class CDeactivateGraphNodeAction : public CSwitchGraphNodeAction
{
    TARVO_DECLARE_CLASS(CDeactivateGraphNodeAction, CSwitchGraphNodeAction)

public:
    bool DoFireAction() override { return Switch(false); }
};

class CSwitchGraphConnectionAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwitchGraphConnectionAction, CActionLogic)

public:
    CSwitchGraphConnectionAction();
    ~CSwitchGraphConnectionAction() override;

protected:
    bool Switch(bool active);

private:
    reference_ptr<CGraphConnection> m_targetConnection;
};

class CActivateGraphConnectionAction : public CSwitchGraphConnectionAction
{
    TARVO_DECLARE_CLASS(CActivateGraphConnectionAction, CSwitchGraphConnectionAction)

public:
    bool DoFireAction() override { return Switch(true); }
};

class CDeactivateGraphConnectionAction : public CSwitchGraphConnectionAction
{
    TARVO_DECLARE_CLASS(CDeactivateGraphConnectionAction, CSwitchGraphConnectionAction)

public:
    bool DoFireAction() override { return Switch(false); }
};

class CIsCharacterInNodeCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsCharacterInNodeCondition, CCondition)

public:
    CIsCharacterInNodeCondition();
    ~CIsCharacterInNodeCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
};

void RegisterGraphActionClasses();
} // namespace Tarvo
