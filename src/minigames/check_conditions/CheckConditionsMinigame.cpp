/*
 * Polls a content-written group of conditions on each update and finishes the minigame once the
 * group holds while the game is active and unfinished. The object flag registered here chooses
 * between the two ways of combining the conditions, and Update hands it on with the group's name.
 * A subclass that animates its pieces overrides IsAnimating, which both IsBusy and FastForward
 * call.
 */
#include "minigames/check_conditions/CheckConditionsMinigame.h"

#include "minigames/check_conditions/SwitchableField.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCheckConditionsMinigame, 0)

namespace
{
constexpr const char* kConditions = "Conditions";
}

bool CCheckConditionsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "All conditions must be true", &CCheckConditionsMinigame::m_objectFlags,
                                            kAllConditionsFlag)),
        "Indicates that all of the conditions must be true to finish the Minigame.");
    SetFieldDescription(type->AddField(CreateTriggerField("", kConditions)),
                        "When those Conditions are fulfilled, the minigame is solved.");
    return true;
}

CCheckConditionsMinigame::CCheckConditionsMinigame() = default;
CCheckConditionsMinigame::~CCheckConditionsMinigame() = default;

bool CCheckConditionsMinigame::IsBusy(float* time) const
{
    // A running animation settles the answer: the base is then not asked, and time holds whatever
    // IsAnimating wrote.
    return IsAnimating(time) || CBaseMinigame::IsBusy(time);
}

void CCheckConditionsMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // The result is dropped, so an override of IsAnimating has to accept a null time.
    IsAnimating(nullptr);
}

void CCheckConditionsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (IsActive() && !IsFinished() && CheckConditionsOfProperty(kConditions, AllConditionsMustBeTrue()))
        FinishGame();
}

void CCheckConditionsMinigame::FinishGame()
{
    if (IsActive())
        CBaseMinigame::FinishGame();
}

void RegisterCheckConditionsClasses()
{
    CCheckConditionsMinigame::GetStaticTypeInfo();
    RegisterSwitchableFieldClasses();
}
} // namespace Tarvo
