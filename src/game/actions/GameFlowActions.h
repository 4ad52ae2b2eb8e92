#pragma once
// Actions that reach the game as a whole rather than one scene object.
//
// CPushGameProgressAction: one step of progress on the current profile for
// the running game content (the standard game and the bonus content count;
// the Extras do not, and still answer true). False outside a project or
// without a current game content; true without a profile.
//
// CSetDifficultyAction: the current profile's difficulty becomes
// "Difficulty" (0 "Casual", 1 "Advanced", 2 "Expert (Lagacy mode)",
// 3 "Expert"). Any other value is refused with an error and the profile
// keeps its level; false then, and without a profile manager or profile.
//
// CFastForwardAction: starts the project's automatic play-through, which
// ends before the first step at which every condition of "Stop Conditions"
// holds (an empty group holds at once). The project keeps the action weakly:
// once it is destroyed, its conditions stop nothing. False outside a project.
//
// None has a dry-run part of its own: in the hint search they change nothing.
#include "project/FastForwardStop.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <cstdint>

namespace Tarvo
{
class CPushGameProgressAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPushGameProgressAction, CActionLogic)

public:
    CPushGameProgressAction();
    ~CPushGameProgressAction() override;

    bool DoFireAction() override;
};

class CSetDifficultyAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetDifficultyAction, CActionLogic)

public:
    static constexpr int32_t kHighestDifficulty = 3;

    CSetDifficultyAction();
    ~CSetDifficultyAction() override;

    bool DoFireAction() override;

private:
    int32_t m_difficulty = 0;
};

class CFastForwardAction : public CActionLogic, public IFastForwardStopTest
{
    TARVO_DECLARE_CLASS(CFastForwardAction, CActionLogic)

public:
    CFastForwardAction();
    ~CFastForwardAction() override;

    bool DoFireAction() override;
    // Every condition of "Stop Conditions" holds, whatever "All conditions
    // must be true" says; an empty group holds.
    bool CheckStopConditions() override;

private:
    bool m_withResources = false;
};
} // namespace Tarvo
