#pragma once
// The actions that open and close dialogs from content's action chains.
//
// CShowDialogAction: shows "Dialog" over the action's own scene document
// (moving it there from the project's dialog scenes) with a 0.125 s fade.
// CHideDialogAction: closes "Dialog", cancelled when "Is Cancel" is set, else
// accepted, with a 0.125 s fade. CShowInGameMenuAction: shows the project's
// in-game menu over the action's document.
//
// Each answers false, doing nothing, when its dialog does not resolve (or,
// for the menu, when there is no project or no menu dialog), and true as soon
// as it has called the dialog, whatever the dialog made of the call. None is
// a game-play action.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CDialog;

class CShowDialogAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowDialogAction, CActionLogic)

public:
    CShowDialogAction();
    ~CShowDialogAction() override;

    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;
    void SetDialog(const std::shared_ptr<CDialog>& dialog);

private:
    reference_ptr<CDialog> m_dialog;
};

class CHideDialogAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHideDialogAction, CActionLogic)

public:
    CHideDialogAction();
    ~CHideDialogAction() override;

    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;
    void SetDialog(const std::shared_ptr<CDialog>& dialog);
    void SetCancel(bool cancel) { m_cancel = cancel; }

private:
    reference_ptr<CDialog> m_dialog;
    bool m_cancel = false;
};

class CShowInGameMenuAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowInGameMenuAction, CActionLogic)

public:
    CShowInGameMenuAction();
    ~CShowInGameMenuAction() override;

    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;
};
} // namespace Tarvo
