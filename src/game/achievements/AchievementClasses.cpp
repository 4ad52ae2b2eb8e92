/*
 * Requests the type information of the achievement classes, the item panel and the collect action,
 * so that their registration happens at a known moment.
 */
#include "game/achievements/AchievementClasses.h"

#include "game/achievements/AchievementContainer.h"
#include "game/achievements/AchievementItemPanel.h"
#include "game/achievements/BasicAchievement.h"
#include "game/achievements/CollectAchievementAction.h"
#include "game/achievements/FinishAchievements.h"
#include "game/achievements/FinishGameAchievement.h"

namespace Tarvo
{
void RegisterAchievementClasses()
{
    // The returned type information is not used; the calls matter for what they set off. A class
    // added to this group gets its own call here.
    CAchievement::GetStaticTypeInfo();
    CAchievementContainer::GetStaticTypeInfo();
    CBasicAchievement::GetStaticTypeInfo();
    CEventAchievement::GetStaticTypeInfo();
    CFinishGameAchievement::GetStaticTypeInfo();
    CFinishHiddenObjectAchievement::GetStaticTypeInfo();
    CFinishMiniGameAchievement::GetStaticTypeInfo();
    CFinishHOMiniGameAchievement::GetStaticTypeInfo();
    CAchievementItemPanel::GetStaticTypeInfo();
    CCollectAchievementAction::GetStaticTypeInfo();
}
} // namespace Tarvo
