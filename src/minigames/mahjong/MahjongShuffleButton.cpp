/*
 * Turns a click into a shuffle of the board and then blocks the button while its scenarios run.
 * Click starts the work and raises the no-input flag; Update polls both scenarios each tick and
 * lowers the flag once neither plays. The flag is the only state the two methods share, and the
 * shuffle itself does not wait for the scenarios.
 */
#include "minigames/mahjong/MahjongShuffleButton.h"

#include "io/IHierarchy.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMahjongShuffleButton, 0)

bool CMahjongShuffleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMahjongShuffleButton;
    type->AddField(CreateClassField("", "Recharge time", &C::m_rechargeTime));
    type->AddField(CreateClassField("", "Recharge scenario", &C::m_rechargeScenario));
    type->AddField(CreateClassField("", "Use scenario", &C::m_useScenario));
    return true;
}

CMahjongShuffleButton::CMahjongShuffleButton() = default;
CMahjongShuffleButton::~CMahjongShuffleButton() = default;

std::shared_ptr<CMahjongMinigame> CMahjongShuffleButton::GetMinigame()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CMahjongMinigame::GetStaticTypeInfo()) : nullptr;
    // With two boards the choice would be arbitrary, so anything but exactly one result counts as
    // no board.
    if (!found || found->GetCount() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<CMahjongMinigame>(found->GetObject(0));
}

void CMahjongShuffleButton::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    if (kind != 0 && kind != 3)
        return;
    // The scenarios below play even when no board was found and nothing was shuffled.
    if (const std::shared_ptr<CMahjongMinigame> board = GetMinigame())
        board->DoShuffle(0, false);
    const std::shared_ptr<CScenario> use = m_useScenario.lock();
    const std::shared_ptr<CScenario> recharge = m_rechargeScenario.lock();
    if (use)
    {
        use->Play();
        SetNoInput(true);
        if (recharge)
        {
            // The length is set before the trigger can start the scenario, and again on each
            // click, so a changed "Recharge time" counts from the next click on.
            recharge->SetDuration(m_rechargeTime);
            // The recharge is chained to the end of the use scenario instead of being started
            // here, so the two run one after the other.
            use->ConnectUniqueTriggerTo("OnEnd", recharge, "Play");
        }
    }
    else if (recharge)
    {
        recharge->SetDuration(m_rechargeTime);
        recharge->Play();
        SetNoInput(true);
    }
}

void CMahjongShuffleButton::Update(float timeStep)
{
    CButton::Update(timeStep);
    if (!GetNoInput())
        return;
    // A scenario that has been deleted locks to empty and counts as not playing, so it cannot keep
    // the button blocked.
    if (const std::shared_ptr<CScenario> use = m_useScenario.lock(); use && use->IsPlaying())
        return;
    if (const std::shared_ptr<CScenario> recharge = m_rechargeScenario.lock(); recharge && recharge->IsPlaying())
        return;
    SetNoInput(false);
}
} // namespace Tarvo
