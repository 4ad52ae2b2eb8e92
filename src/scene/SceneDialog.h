#pragma once
// ISceneDialog: what a scene document's dialog stack asks of a dialog. The
// stack holds scene objects; the dialogs (widgets/Dialog.h) implement this
// beside their scene-object base, and the document reaches them through it.
//
// A dialog leaves the stack by itself: when it becomes hidden (at the end of
// a fade-out, or hidden directly) it calls CHierarchy::RemoveDialog on the
// document whose stack holds it, which may be another document than its own
// (the project shows dialogs kept in dialog scenes over the location).
#include <memory>

namespace Tarvo
{
class CHierarchy;

class ISceneDialog
{
public:
    virtual ~ISceneDialog() = default;
    // Shows the dialog and brings it to full opacity over the seconds.
    virtual void FadeDialogIn(float seconds) = 0;
    // Brings it to alpha 0 over the seconds and hides it at the end; a time
    // of at most 0.001 hides it at once.
    virtual void FadeDialogOut(float seconds) = 0;
    // True while a fade (in or out) runs.
    virtual bool IsDialogFading() const = 0;
    virtual void SetDialogAlpha(float alpha) = 0;
    // Shows the dialog at once (its own visible flag).
    virtual void ShowDialogNow() = 0;
    // The dialog's own reaction to an accepted or a cancelled close.
    virtual void HandleAccept() = 0;
    virtual void HandleCancel() = 0;
    // The document whose stack the dialog was just put on.
    virtual void SetDialogStack(const std::weak_ptr<CHierarchy>& /*stack*/) {}
};
} // namespace Tarvo
