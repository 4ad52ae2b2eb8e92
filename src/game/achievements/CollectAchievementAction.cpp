/*
 * Fires the collection of one referenced event achievement: DoFireAction resolves the reference
 * and hands over to Collect, which posts the event that later completes it.
 */
#include "game/achievements/CollectAchievementAction.h"

#include "game/achievements/BasicAchievement.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCollectAchievementAction, 0)

bool CCollectAchievementAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Achievement", &CCollectAchievementAction::m_achievement)),
                        "Select EventAchievement object which should be collected while this action is fired.");
    return true;
}

CCollectAchievementAction::CCollectAchievementAction() = default;
CCollectAchievementAction::~CCollectAchievementAction() = default;

bool CCollectAchievementAction::DoFireAction()
{
    // The locked pointer keeps the achievement alive until Collect returns.
    const std::shared_ptr<CEventAchievement> achievement = m_achievement.lock();
    if (!achievement)
    {
        TARVO_LOG_ERROR(0, "Failed to collect event achievement. Target is not set.");
        return false;
    }
    // True means the target was found, not that an event was posted: Collect does nothing for a
    // completed achievement.
    achievement->Collect();
    return true;
}
} // namespace Tarvo
