/*
 * Lets scene actions act on the running project or on the current profile. ProjectOf goes from the
 * action through its hierarchy to the project, CurrentProfile goes through the profile manager,
 * and both give an empty pointer when a link is absent. The actions look these up at each firing
 * and keep neither. The fast-forward action also passes itself to the project, and
 * CheckStopConditions then answers for its stop group.
 */
#include "game/actions/GameFlowActions.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPushGameProgressAction, 0)
TARVO_IMPLEMENT_CLASS(CSetDifficultyAction, 0)
TARVO_IMPLEMENT_CLASS(CFastForwardAction, 0)

namespace
{
// Used both to register the field and to check the group, so the two sides agree on the name.
const std::string kStopConditions = "Stop Conditions";

// The project of the hierarchy that holds the object; empty outside one.
std::shared_ptr<CProject> ProjectOf(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    // Casting an empty pointer gives an empty one, so no hierarchy, no project and a project of
    // another type all end in the same result.
    return std::dynamic_pointer_cast<CProject>(hierarchy ? hierarchy->GetProject() : nullptr);
}

std::shared_ptr<IProfile> CurrentProfile()
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}
} // namespace

// ---- CPushGameProgressAction

bool CPushGameProgressAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CPushGameProgressAction::CPushGameProgressAction() = default;
CPushGameProgressAction::~CPushGameProgressAction() = default;

bool CPushGameProgressAction::DoFireAction()
{
    const std::shared_ptr<CProject> project = ProjectOf(*this);
    const std::shared_ptr<CProject_GameContent> content =
        project ? project->GetCurrentGameContent() : nullptr;
    if (!content)
        return false;
    // The profile counts the standard game and the bonus content only.
    if (const std::shared_ptr<IProfile> profile = CurrentProfile())
        profile->PushProgress(content->GetContentType());
    return true;
}

// ---- CSetDifficultyAction

bool CSetDifficultyAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The flag does not replace the range check in DoFireAction, which still tests the number
    // before using it.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Difficulty", &CSetDifficultyAction::m_difficulty)),
                    kFieldEnumerated);
    return true;
}

CSetDifficultyAction::CSetDifficultyAction() = default;
CSetDifficultyAction::~CSetDifficultyAction() = default;

bool CSetDifficultyAction::DoFireAction()
{
    // Fetched before the range check because the error text reads the profile's present level.
    // Without a profile, even a bad value returns false with no log entry.
    const std::shared_ptr<IProfile> profile = CurrentProfile();
    if (!profile)
        return false;
    // A level outside the list is refused: the player's file would hold a
    // value its loader throws away (the player would come back as Casual),
    // and the game's own checks would read no known level meanwhile.
    if (m_difficulty < 0 || m_difficulty > kHighestDifficulty)
    {
        // With m_difficulty 4 and a profile at 1, the text reports 4, the range 0 to 3 and the
        // kept 1, and SetDifficulty is not reached. The casts match the int that %d expects.
        TARVO_LOG_ERROR(1, "%s: Difficulty %d is not a difficulty level (0 to %d); the profile keeps %d",
                        GetFullName().c_str(), int(m_difficulty), int(kHighestDifficulty),
                        int(profile->GetDifficulty()));
        return false;
    }
    profile->SetDifficulty(m_difficulty);
    return true;
}

// ---- CFastForwardAction

bool CFastForwardAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "With Resources", &CFastForwardAction::m_withResources)),
        "When selected, the game will load resources in fast forward mode.");
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField("", kStopConditions)), kFieldDropDown),
        &ListConditionClasses);
    return true;
}

CFastForwardAction::CFastForwardAction() = default;
CFastForwardAction::~CFastForwardAction() = default;

bool CFastForwardAction::DoFireAction()
{
    const std::shared_ptr<CProject> project = ProjectOf(*this);
    if (!project)
        return false;
    // The result is the project's own answer, so a project that declines makes the firing false.
    return project->FastForward(std::static_pointer_cast<CHierarchyObject>(GetSelf()), m_withResources);
}

bool CFastForwardAction::CheckStopConditions()
{
    // The fixed true asks for all conditions: with two in the group and one holding, the answer is
    // false.
    return CheckConditionGroup(*this, kStopConditions, true);
}
} // namespace Tarvo
