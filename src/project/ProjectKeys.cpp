#include "project/Project.h"

#include "kernel/Log.h"
#include "objects/Voiceover.h"
#include "widgets/Dialog.h"

// The project's keys: Enter, Escape and the device's Back key over dialogs,
// cutscenes and the in-game menu; the console and developer keys; the
// in-game menu itself, focus changes and the dialog-stack hooks.
namespace Tarvo
{
void CProject::GlobalInputOnKeyDown(int /*key*/, int /*modifiers*/)
{
}

void CProject::GlobalInputOnChar(uint32_t /*character*/)
{
}

void CProject::OnSystemKey(int /*key*/, int /*modifiers*/)
{
}

void CProject::HideInGameMenuDialog()
{
    m_inGameMenuRequested = false;
    m_inGameMenuActive = false;
}

void CProject::OnInGameMenuDialogHide(const SEventCallInfo& /*info*/)
{
}

void CProject::EnterForeground(bool /*showMenu*/)
{
}

int CProject::GetCurrentHierarchyKind() const
{
    return 8;
}

void CProject::OnDialogShown(bool /*first*/)
{
}

void CProject::StopCurrentVoiceover(bool immediately)
{
    Tarvo::StopCurrentVoiceover(immediately);
}

void CProject::OnDialogHidden(bool last)
{
    if (last)
        FireTrigger("OnHideDialog");
}

void CProject::OnApplicationFocus(bool gained)
{
    // The menu opened by a focus loss stays open when the focus returns; the
    // input starts afresh at the next update (nothing held from before).
    m_focused = gained;
    if (gained)
        RequestInputReset();
}

void CProject::ShowInGameMenuDialog(bool show)
{
    m_inGameMenuRequested = show;
    m_inGameMenuActive = show;
    if (show)
        TARVO_LOG_INFO(2, "In-game menu requested");
}

bool CProject::UpdateInGameMenu(float /*dt*/)
{
    // The in-game menu dialog comes with the dialogs; until then the menu's
    // state is the request (ShowInGameMenuDialog).
    return m_inGameMenuRequested;
}

void CProject::UpdateCursorVisibility()
{
    // The cursor's layer 18 follows the pointer leaving the game area once the
    // letterbox cursor rules are built.
}

} // namespace Tarvo
