/*
 * Shared helpers that wire a button to its dialog by function name and open one dialog over
 * another's scene.
 */
#include "game/dialogs/DialogButtons.h"

#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
void ConnectDialogButton(CDialog& dialog, reference_ptr<CWidget>& button, const char* function)
{
    if (IsDataOnlyObject(dialog))
        return;
    const std::shared_ptr<CWidget> widget = button.lock();
    const std::shared_ptr<IHierarchyObject> self = dialog.GetSharedSelf();
    if (!widget || !self)
        return;
    widget->ConnectUniqueTriggerTo("OnClick", self, function);
    // The hover connection is optional, so it is made only if the dialog registers that function;
    // the click function is not checked, so its name must match a registered one.
    if (dialog.FindFunction("OnWidgetOver"))
        widget->ConnectUniqueTriggerTo("OnMouseEnter", self, "OnWidgetOver");
}

void ShowDialogOver(const std::shared_ptr<CDialog>& dialog, const CDialog& opener, float fadeTime)
{
    if (!dialog)
        return;
    // An opener without a scene leaves the dialog unopened.
    if (const std::shared_ptr<CHierarchy> scene = opener.GetStackScene())
        dialog->ShowDialog(scene, fadeTime);
}
} // namespace Tarvo
