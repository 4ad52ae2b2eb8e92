#pragma once
// CDialog: a panel that opens modally over its scene. Showing it puts it on
// top of its scene document's dialog stack (scene/Hierarchy.h), where the
// pointer is confined to it; closing it, accepted or cancelled, fades it out
// and fires "OnAccept" or "OnCancel" (the trigger, the dialog's own handler,
// then the actions listed under the property of that name). "OnOpen" lists
// the actions run when it opens. It leaves the stack when it becomes hidden:
// at the end of its fade-out, or hidden directly.
//
// Main thread only.
#include "scene/SceneDialog.h"
#include "widgets/Panel.h"

namespace Tarvo
{
class CHierarchy;

class CDialog : public CPanel, public ISceneDialog
{
    TARVO_DECLARE_CLASS(CDialog, CPanel)

public:
    CDialog();
    ~CDialog() override;

    // Opens the dialog over its scene (fading in over the seconds; at once for 0).
    void ShowDialog(float fadeTime);
    // Closes it with the dialogs above it (scene/Hierarchy.h, HideDialog).
    void HideDialog(bool cancel, float fadeTime);

    // ---- What the project's keys and in-game menu ask of an open dialog
    // Enter closes it, accepted (the information, question and options
    // dialogs say yes).
    virtual bool AcceptsEnterKey() const { return false; }
    // Escape and the device's Back key close it, cancelled.
    virtual bool AllowsBackKeyClose() const { return true; }
    // While it is open the game world gets no time (as under the in-game menu).
    virtual bool PausesGame() const { return false; }

    // ---- The reactions to a close; empty here.
    void HandleAccept() override {}
    void HandleCancel() override {}

    // ---- Overrides
    // The fade-out, finished at once for a time of at most 0.001.
    void FadeOut(float seconds) override;
    // Both hide the dialog and take it off its scene's dialog stack.
    using CPanel::Hide;
    void Hide() override;
    void SetVisible(bool visible) override;

    // ---- ISceneDialog
    void FadeDialogIn(float seconds) override { FadeIn(seconds); }
    void FadeDialogOut(float seconds) override { FadeOut(seconds); }
    bool IsDialogFading() const override { return IsFading(); }
    void SetDialogAlpha(float alpha) override { SetAlpha(alpha); }
    void ShowDialogNow() override { Show(); }
    void SetDialogStack(const std::weak_ptr<CHierarchy>& stack) override { m_stack = stack; }

    // The document whose stack holds the dialog (its own when none does).
    std::shared_ptr<CHierarchy> GetStackScene() const;

private:
    std::shared_ptr<CHierarchy> GetScene() const;
    void LeaveStack();

    std::weak_ptr<CHierarchy> m_stack;
};

void RegisterDialogClasses();
} // namespace Tarvo
