#pragma once
// CActivateAction and CDeactivateAction: put objects into play or take them
// out of it. Each object the "Target" list names is treated by its kind, the
// first row of the activation table it matches:
//   a game object     Activate / Deactivate (its own rules);
//   an edit box       its "Active" property, set through the property
//                     interface so that the change is reported as an edit;
//   any other widget  "No Input" cleared / set.
// Kinds that later subsystems bring add their rows (AddActivationKind) at
// their place in that order.
//
// With no entry named (an empty list, or only null references) the logic
// object that owns the action is treated instead; an entry that names an
// object that no longer exists still counts as named: the firing reports
// success, touching nothing, not even the owner.
//
// Both count as progress in the game (for the hint search and the automatic
// play-through) when a named target is of a kind whose row says so (a game
// object), or, with none named, when the owner is a game object.
//
// A list action created (not loaded) in a tool-mode hierarchy starts with
// one empty "Target" entry, a slot for the tools to fill; the show and hide
// actions do the same (GiveToolsOneEmptyTarget).
//
// Main thread only.
#include "game/services/ActivationService.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CWidget;

// Treats one widget by the first row it matches; plain widgets take input
// again (true) or let it pass (false). An empty widget: nothing.
void SetObjectActivation(const std::shared_ptr<CWidget>& widget, bool active);
// Whether a row that makes a game-play action matches the widget.
bool IsGamePlayActivationTarget(const std::shared_ptr<CWidget>& widget);

// Gives the action's own "Target" list one empty entry (through its property
// interface) when it is being created, not loaded, in a tool-mode hierarchy.
void GiveToolsOneEmptyTarget(CHierarchyObject& action, bool loading);

class CActivateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CActivateAction, CActionLogic)

public:
    CActivateAction();
    ~CActivateAction() override;

    void OnCreate(bool loading) override;
    bool IsGamePlayAction() override;
    // True when the list named something or the owner was activated.
    bool DoFireAction() override;
    static void ActivateObject(const std::shared_ptr<CWidget>& widget) { SetObjectActivation(widget, true); }

private:
    std::vector<reference_ptr<CWidget>> m_targets;
};

class CDeactivateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDeactivateAction, CActionLogic)

public:
    CDeactivateAction();
    ~CDeactivateAction() override;

    void OnCreate(bool loading) override;
    bool IsGamePlayAction() override;
    // True when the list named something or the owner was deactivated.
    bool DoFireAction() override;
    static void DeactivateObject(const std::shared_ptr<CWidget>& widget) { SetObjectActivation(widget, false); }

private:
    std::vector<reference_ptr<CWidget>> m_targets;
};
} // namespace Tarvo
