/*
 * Carries out the steps of entering and leaving the HUD modes. The managers keep nothing but their
 * type and work on the HUD passed in, so the skip time and restored progress must be stored there
 * before the minigame mode is entered. Later steps run when a scenario ends, through "OnEnd"
 * triggers that call HUD functions by name.
 */
#include "game/hud/HUDModes.h"

#include "game/hud/HUD.h"
#include "game/services/InteractiveSceneService.h"
#include "game/services/InventoryService.h"
#include "objects/Scenario.h"

#include <algorithm>

namespace Tarvo
{
void cInventoryHudModeManager::OnEnterMode(CHUD& /*hud*/, bool /*flag*/)
{
    GetInventoryService().RevertFullHide();
}

void cInventoryHudModeManager::OnLeaveMode(CHUD& /*hud*/, bool /*flag*/)
{
    GetInventoryService().FullHide();
}

void cMinigameHudModeManager::OnEnterMode(CHUD& hud, bool /*flag*/)
{
    hud.SetMgButtonsVisible(true);
    hud.DisableSkipMinigameButton();
    const std::shared_ptr<IHierarchyObject> self = hud.GetSharedSelf();
    if (const std::shared_ptr<CScenario> bar = hud.GetMgProgressBarScenario())
    {
        bar->SetDuration(hud.GetSkipTime());
        bar->Play();
        // The cap leaves half a second to play, so the end that enables the button is still ahead:
        // with skip time 60 and progress 59.8 the bar resumes at 59.5.
        if (hud.IsRestoreSkipTime() && hud.GetRestoredSkipProgress() > 0.0f)
            bar->SetTime(std::min(hud.GetRestoredSkipProgress(), hud.GetSkipTime() - 0.5f));
        bar->ConnectUniqueTriggerTo("OnEnd", self, "EnableSkipMinigameButton");
    }
    if (const std::shared_ptr<CScenario> showSkip = hud.GetShowSkipScenario())
    {
        showSkip->SetForwardDirection(true);
        showSkip->Play();
        // Drops the "HideMgButtons" connection an earlier leave made; otherwise the end of this
        // forward run would hide the buttons just shown.
        showSkip->RemoveTrigger("OnEnd");
    }
}

void cMinigameHudModeManager::OnLeaveMode(CHUD& hud, bool flag)
{
    hud.ForgetAttachedMinigame();
    hud.DisableSkipMinigameButton();
    if (const std::shared_ptr<CScenario> bar = hud.GetMgProgressBarScenario())
        bar->Stop();
    if (const std::shared_ptr<CScenario> showSkip = hud.GetShowSkipScenario())
    {
        if (showSkip->IsPlaying())
            showSkip->FastForward();
        showSkip->SetForwardDirection(false);
        showSkip->Play();
        showSkip->ConnectUniqueTriggerTo("OnEnd", hud.GetSharedSelf(), "HideMgButtons");
        // In a backward run the start is the finish, so rewinding completes it at once. The hide
        // is connected before this.
        if (flag)
            showSkip->Rewind();
    }
    else
        hud.HideMgButtons();
    hud.HideMinigameHelp();
}

void cIHOSHudModeManager::OnLeaveMode(CHUD& hud, bool /*flag*/)
{
    GetInteractiveSceneService().HideSearchInventory(hud.GetHierarchy());
}
} // namespace Tarvo
