/*
 * Unlocks content on the current profile, then finishes the current game content and deletes its
 * save files. Control runs from the profile manager to the profile, then through the hierarchy's
 * project to the content. A missing link ends the action with false and leaves the steps already
 * taken in place.
 */
#include "project/PlayerFinishedGameAction.h"

#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlayerFinishedGameAction, 0)

bool CPlayerFinishedGameAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlayerFinishedGameAction;
    type->AddField(CreateClassField("", "Enable CE Content", &C::m_enableCEContent));
    type->AddField(CreateClassField("", "Enable Extras", &C::m_enableExtras));
    return true;
}

CPlayerFinishedGameAction::~CPlayerFinishedGameAction() = default;

bool CPlayerFinishedGameAction::DoFireAction()
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    if (!profiles)
        return false;
    const std::shared_ptr<IProfile> profile = profiles->GetCurrentProfile();
    if (!profile)
        return false;
    // An option that is off leaves an earlier unlock as it was; nothing here takes one away.
    if (m_enableCEContent)
        profile->EnableCEContent();
    if (m_enableExtras)
        profile->EnableExtras();

    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The cast of a null pointer gives null, so the single test of content covers a missing
    // hierarchy, project or content.
    const auto project = std::dynamic_pointer_cast<CProject>(hierarchy ? hierarchy->GetProject() : nullptr);
    const std::shared_ptr<CProject_GameContent> content = project ? project->GetCurrentGameContent() : nullptr;
    if (!content)
        return false;
    // Read while the content is still current, so the deletion does not depend on what finishing
    // does to it.
    const int contentType = content->GetContentType();
    project->FinishCurrentGameContent();
    return profiles->DeleteSaveFile(profile, contentType);
}

void CProject::FinishCurrentGameContent()
{
    if (const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent())
        content->GameFinished();
}

void RegisterPlayerFinishedGameActionClasses()
{
    CPlayerFinishedGameAction::GetStaticTypeInfo();
}
} // namespace Tarvo
