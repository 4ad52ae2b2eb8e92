/*
 * Answers yes-or-no questions about the player's profile, the running project and game.json for
 * conditions placed in content. RegisterFields publishes a condition's settings on its type;
 * CheckCondition then fetches the service it needs, compares and returns the plain answer, which
 * is inverted afterwards when the condition is reversed. Questions on a profile's contents go
 * through ConditionProfile, project questions through ConditionProjectOf. A missing service is met
 * in one of two ways: with a fixed answer, which reversal flips, or with IsReversed(), which ends
 * as false in both forms.
 */
#include "game/conditions/GameStateConditions.h"

#include "core/Kelm.h"
#include "io/Json.h"
#include "project/LoadingScreen.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "values/ValueText.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CIsExpertModeOn, 0)
TARVO_IMPLEMENT_CLASS(CFirstRunCondition, 0)
TARVO_IMPLEMENT_CLASS(CExtrasEnabledCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsInMainMenuCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsOpenedFromMainMenuCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsDifficultyAboveCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsDifficultyBelowCondition, 0)
TARVO_IMPLEMENT_CLASS(CGameProgressCondition, 0)
TARVO_IMPLEMENT_CLASS(CVarCondition, 0)

namespace
{
// The current player's profile; empty without a profile manager or a player.
std::shared_ptr<IProfile> ConditionProfile()
{
    // A missing manager and a missing current player both end as null, so callers need just one
    // test before they read the profile.
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}

// An integer field whose value is chosen from a list (no provider of its own).
void AddChoiceField(const std::shared_ptr<CClassTypeInfo>& type, const std::shared_ptr<CClassField>& field)
{
    SetFieldIntOption(ApplyFieldFlags(type->AddField(field), kFieldEnumerated), 0);
}

std::shared_ptr<CProject> ConditionProjectOf(const CHierarchyObject& object)
{
    // The cast gives null for an object without a project and also for a project that is not a
    // CProject, so callers treat both cases alike.
    return std::dynamic_pointer_cast<CProject>(object.GetProject());
}
} // namespace

// The first matching test wins, so the order is part of the result: a node that is a
// CProject_Location and also answers true to IsMainMenu() gives kSceneTypeLocation (0), not
// kSceneTypeMainMenu (6). Moving a test changes what CIsInMainMenuCondition reports for such
// nodes.
int32_t GetCurrentSceneType(const CProject& project)
{
    const std::shared_ptr<CProject_Hierarchy> node = project.GetCurrentNode();
    if (!node)
        return kSceneTypeOther;
    if (node->IsKindOf(CProject_Location::GetStaticTypeInfo()))
        return kSceneTypeLocation;
    if (node->IsKindOf(CProject_HOGame::GetStaticTypeInfo()))
        return kSceneTypeHOGame;
    if (node->IsKindOf(CProject_CutScene::GetStaticTypeInfo()))
        return kSceneTypeCutscene; // the loading screen's working thread is a cutscene too
    if (node->IsKindOf(CProject_MiniGame::GetStaticTypeInfo()))
        return kSceneTypeMinigame;
    if (node->IsKindOf(CProject_Diary::GetStaticTypeInfo()))
        return kSceneTypeDiary;
    if (node->IsKindOf(CProject_Zoom::GetStaticTypeInfo()))
        return kSceneTypeZoom;
    if (node->IsMainMenu())
        return kSceneTypeMainMenu;
    if (node->IsKindOf(CProject_Dialogs::GetStaticTypeInfo()))
        return kSceneTypeDialogs;
    return kSceneTypeOther;
}

// ---- Profile questions

bool CIsExpertModeOn::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CIsExpertModeOn::CIsExpertModeOn() = default;
CIsExpertModeOn::~CIsExpertModeOn() = default;

bool CIsExpertModeOn::CheckCondition()
{
    const std::shared_ptr<IProfile> profile = ConditionProfile();
    // Returning IsReversed() cancels the later inversion: plain, it gives false and stays false;
    // reversed, it gives true and is turned into false. A bare false here would make the reversed
    // condition hold without a profile.
    if (!profile)
        return IsReversed();
    const int32_t difficulty = profile->GetDifficulty();
    // With a profile the answer is decided, so reversal works normally: difficulty 1 gives false,
    // and the reversed condition holds.
    return difficulty == 2 || difficulty == 3;
}

bool CIsDifficultyAboveCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddChoiceField(type, CreateClassField("", "Difficulty Level", &CIsDifficultyAboveCondition::m_level));
    return true;
}

CIsDifficultyAboveCondition::CIsDifficultyAboveCondition() = default;
CIsDifficultyAboveCondition::~CIsDifficultyAboveCondition() = default;

bool CIsDifficultyAboveCondition::CheckCondition()
{
    const std::shared_ptr<IProfile> profile = ConditionProfile();
    // The null test must come first, as it guards the call. The comparison is strict: with level
    // 1, difficulty 2 passes and 1 does not. Reversed, the condition means "at most this level",
    // but it also holds when there is no profile.
    return profile && profile->GetDifficulty() > m_level;
}

bool CIsDifficultyBelowCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddChoiceField(type, CreateClassField("", "Difficulty Level", &CIsDifficultyBelowCondition::m_level));
    return true;
}

CIsDifficultyBelowCondition::CIsDifficultyBelowCondition() = default;
CIsDifficultyBelowCondition::~CIsDifficultyBelowCondition() = default;

bool CIsDifficultyBelowCondition::CheckCondition()
{
    const std::shared_ptr<IProfile> profile = ConditionProfile();
    // Equality fails here just as in CIsDifficultyAboveCondition, so with difficulty 1 and level 1
    // neither condition holds; one is not the reverse of the other.
    return profile && profile->GetDifficulty() < m_level;
}

bool CGameProgressCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameProgressCondition;
    AddChoiceField(type, CreateClassField("", "Compare Method", &C::m_compareMethod));
    AddChoiceField(type, CreateClassField("", "Content Type", &C::m_contentType));
    type->AddField(CreateClassField("", "Reference Value", &C::m_referenceValue));
    return true;
}

CGameProgressCondition::CGameProgressCondition() = default;
CGameProgressCondition::~CGameProgressCondition() = default;

bool CGameProgressCondition::CheckCondition()
{
    const std::shared_ptr<IProfile> profile = ConditionProfile();
    if (!profile)
        return false;
    const int32_t progress = profile->GetProgress(m_contentType);
    // The case numbers are the values that CreateCompareMethodList pairs with its names, so the
    // two must change together. With progress 50 and reference 50, methods 1, 2 and 3 give true, 0
    // and 4 give false.
    switch (m_compareMethod)
    {
    case 0:
        return progress < m_referenceValue;
    case 1:
        return progress <= m_referenceValue;
    case 2:
        return progress == m_referenceValue;
    case 3:
        return progress >= m_referenceValue;
    case 4:
        return progress > m_referenceValue;
    default:
        // An unknown method is a fixed false, so the reversed condition holds, as it does without
        // a profile.
        return false;
    }
}

std::shared_ptr<CDropDownList> CGameProgressCondition::CreateCompareMethodList()
{
    // The current core makes the list when there is one; otherwise it is created directly, so the
    // names are available without a core too.
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    const char* const names[] = {"Progress < Ref", "Progress <= Ref", "Progress == Ref", "Progress >= Ref",
                                 "Progress > Ref"};
    // The index serves as both the stored value and the position in names. The bound must equal
    // the number of names: a larger one reads past the array, a smaller one drops the last
    // methods.
    for (int method = 0; method < 5; ++method)
        list->AddItem(method, names[method]);
    return list;
}

bool CExtrasEnabledCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CExtrasEnabledCondition::CExtrasEnabledCondition() = default;
CExtrasEnabledCondition::~CExtrasEnabledCondition() = default;

bool CExtrasEnabledCondition::CheckCondition()
{
    const std::shared_ptr<IProfile> profile = ConditionProfile();
    return profile && profile->IsExtrasEnabled();
}

bool CFirstRunCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CFirstRunCondition::CFirstRunCondition() = default;
CFirstRunCondition::~CFirstRunCondition() = default;

bool CFirstRunCondition::CheckCondition()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    // This asks the manager itself, so no current profile is needed. Without a manager the answer
    // is a fixed true, which makes the reversed condition false.
    return !manager || manager->IsFirstRun();
}

// ---- Project questions

bool CIsInMainMenuCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CIsInMainMenuCondition::CIsInMainMenuCondition() = default;
CIsInMainMenuCondition::~CIsInMainMenuCondition() = default;

bool CIsInMainMenuCondition::CheckCondition()
{
    const std::shared_ptr<CProject> project = ConditionProjectOf(*this);
    if (!project)
        return IsReversed();
    // A "no" is undecided too: reversed, the condition does not hold either.
    return GetCurrentSceneType(*project) == kSceneTypeMainMenu || IsReversed();
}

bool CIsOpenedFromMainMenuCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CIsOpenedFromMainMenuCondition::CIsOpenedFromMainMenuCondition() = default;
CIsOpenedFromMainMenuCondition::~CIsOpenedFromMainMenuCondition() = default;

// Unlike CIsInMainMenuCondition, this does not go through GetCurrentSceneType, so the kind of the
// current node plays no part in the answer.
bool CIsOpenedFromMainMenuCondition::CheckCondition()
{
    const std::shared_ptr<CProject> project = ConditionProjectOf(*this);
    if (!project)
        return IsReversed();
    // The project keeps the "Is Main Menu" flag of the node that the last
    // switch request held, set before the switch loads its scene.
    return project->IsInMainMenu() || IsReversed();
}

// ---- game.json

bool CVarCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Var name", &CVarCondition::m_varName)),
                        "Provide a name for the var in game.json to be checked.");
    SetFieldDescription(type->AddField(CreateClassField("", "Value", &CVarCondition::m_value)),
                        "Variable value is compared with it.");
    return true;
}

CVarCondition::CVarCondition() = default;
CVarCondition::~CVarCondition() = default;

bool CVarCondition::CheckCondition()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IJSONManager> json = core ? core->GetJSONManager() : nullptr;
    // Without the settings file's manager every name counts as missing.
    const bool value = json && StringToBool(json->GetString(m_varName));
    // A missing name reads as false and therefore matches the default "Value" of false, so a
    // condition with a misspelt name holds. With "Value" true, the text "1" passes and a missing
    // name does not.
    return value == m_value;
}
} // namespace Tarvo
