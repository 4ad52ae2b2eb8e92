#pragma once
// The tutorial's action and conditions.
//
//  - CHideTutorialAction (also read under its old name
//    "CShowHideTutorialAction") shows "Tutorial" with "Show" set, otherwise
//    closes it, as finished with "Finish". "Show" is true for a loaded action
//    that does not store it, false for one created new. Without a tutorial:
//    the error "%s: CShowHideTutorialAction has no target!" and false. It
//    does nothing in a dry run.
//  - CIsTutorialActiveCondition holds while "Tutorial" is visible (with its
//    ancestors), CIsTutorialFinishedCondition once it is finished (also when
//    it declined to show). A "Tutorial" that is empty or names a tutorial
//    that cannot be found answers false (so the reversed condition holds).
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CTutorialObject;

class CHideTutorialAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHideTutorialAction, CActionLogic)

public:
    CHideTutorialAction();
    ~CHideTutorialAction() override;

    void OnCreate(bool loading) override;
    bool DoFireAction() override;

private:
    reference_ptr<CTutorialObject> m_tutorial;
    bool m_show = true;
    bool m_finish = true;
};

class CIsTutorialActiveCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsTutorialActiveCondition, CCondition)

public:
    CIsTutorialActiveCondition();
    ~CIsTutorialActiveCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CTutorialObject> m_tutorial;
};

class CIsTutorialFinishedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsTutorialFinishedCondition, CCondition)

public:
    CIsTutorialFinishedCondition();
    ~CIsTutorialFinishedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CTutorialObject> m_tutorial;
};
} // namespace Tarvo
