#pragma once
// CCollectAchievementAction: collects the event achievement "Achievement"
// (CEventAchievement::Collect); false with an error line when the reference
// does not resolve.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CEventAchievement;

class CCollectAchievementAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCollectAchievementAction, CActionLogic)

public:
    CCollectAchievementAction();
    ~CCollectAchievementAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CEventAchievement> m_achievement;
};
} // namespace Tarvo
