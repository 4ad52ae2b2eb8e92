#include "game/highlights/TutorialActions.h"

#include "game/highlights/TutorialObject.h"
#include "kernel/Log.h"
#include "project/BackKeyChain.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHideTutorialAction, 0)
TARVO_IMPLEMENT_CLASS(CIsTutorialActiveCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsTutorialFinishedCondition, 0)

bool CHideTutorialAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHideTutorialAction;
    type->AddField(CreateClassField("", "Tutorial", &C::m_tutorial));
    type->AddField(CreateClassField("", "Finish", &C::m_finish));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Show", &C::m_show)), kFieldReadOnly);
    return true;
}

CHideTutorialAction::CHideTutorialAction() = default;
CHideTutorialAction::~CHideTutorialAction() = default;

void CHideTutorialAction::OnCreate(bool loading)
{
    CActionLogic::OnCreate(loading);
    if (!loading)
        m_show = false;
}

bool CHideTutorialAction::DoFireAction()
{
    const std::shared_ptr<CTutorialObject> tutorial = m_tutorial.lock();
    if (!tutorial)
    {
        TARVO_LOG_ERROR(1, "%s: CShowHideTutorialAction has no target!", GetFullName().c_str());
        return false;
    }
    if (m_show)
        tutorial->ShowTutorial();
    else
        tutorial->CloseTutorial(m_finish);
    return true;
}

bool CIsTutorialActiveCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Tutorial", &CIsTutorialActiveCondition::m_tutorial));
    return true;
}

CIsTutorialActiveCondition::CIsTutorialActiveCondition() = default;
CIsTutorialActiveCondition::~CIsTutorialActiveCondition() = default;

bool CIsTutorialActiveCondition::CheckCondition()
{
    // A tutorial that is not to be found (never named, gone, or in another
    // scene) is plain false, so that the reversed form holds without it.
    const std::shared_ptr<CTutorialObject> tutorial = m_tutorial.lock();
    return tutorial && tutorial->IsVisible();
}

bool CIsTutorialFinishedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Tutorial", &CIsTutorialFinishedCondition::m_tutorial));
    return true;
}

CIsTutorialFinishedCondition::CIsTutorialFinishedCondition() = default;
CIsTutorialFinishedCondition::~CIsTutorialFinishedCondition() = default;

bool CIsTutorialFinishedCondition::CheckCondition()
{
    // A tutorial that is not to be found (never named, gone, or in another
    // scene) is plain false, so that the reversed form holds without it.
    const std::shared_ptr<CTutorialObject> tutorial = m_tutorial.lock();
    return tutorial && tutorial->IsTutorialFinished();
}

void RegisterTutorialClasses()
{
    CTutorialObject::GetStaticTypeInfo();
    CGestureTutorialObject::GetStaticTypeInfo();
    CLocationSwitcherTutorialObject::GetStaticTypeInfo();
    CHideTutorialAction::GetStaticTypeInfo();
    CIsTutorialActiveCondition::GetStaticTypeInfo();
    CIsTutorialFinishedCondition::GetStaticTypeInfo();
    // A current tutorial takes the back key: no menu opens over it.
    InstallBackKeyStep("tutorial", kBackKeyStepTutorial,
                       [](bool /*deviceBack*/) { return CTutorialObject::HasCurrentTutorial(); });
    SetCurrentTutorialQuery(&CTutorialObject::HasCurrentTutorial);
}
} // namespace Tarvo
