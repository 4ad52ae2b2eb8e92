#pragma once
// CDeactivateAction: takes objects out of play. Each object its "Target" list
// names is deactivated: a game object through its own Deactivate, an edit box
// by switching it off, any other widget by letting input pass through it
// ("No Input"). With no target named, the logic object that owns the action
// is deactivated instead.
//
// It counts as progress in the game (for the hint search and the automatic
// play-through) when a named target is a game object, or, with none named,
// when its owner is one.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CLogicObject;
class CWidget;

class CDeactivateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDeactivateAction, CActionLogic)

public:
    CDeactivateAction();
    ~CDeactivateAction() override;

    // True when the list named something (even when nothing of it still
    // exists) or the owner was deactivated.
    bool DoFireAction() override;
    bool IsGamePlayAction() override;

    static void DeactivateObject(const std::shared_ptr<CWidget>& widget);

private:
    std::vector<reference_ptr<CWidget>> m_targets;
};
} // namespace Tarvo
