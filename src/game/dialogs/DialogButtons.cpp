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
    if (dialog.FindFunction("OnWidgetOver"))
        widget->ConnectUniqueTriggerTo("OnMouseEnter", self, "OnWidgetOver");
}

void PlayDialogClickSound(CDialog& dialog)
{
    const std::shared_ptr<IProperty> property = dialog.FindProperty("Widget Click Sound", "");
    std::string sound;
    if (property && property->GetValue(sound) && !sound.empty())
        CHierarchyObject::PlaySound(sound);
}

std::shared_ptr<CDialog> FindDialogType(const CDialog& asker, const std::string& className)
{
    std::shared_ptr<CDialog> found;
    if (const auto project = std::dynamic_pointer_cast<CProject>(asker.GetProject()))
        found = project->FindDialog(className);
    if (!found)
        TARVO_LOG_ERROR(1, "Failed to find dialog: %s!", className.c_str());
    return found;
}

void ShowDialogOver(const std::shared_ptr<CDialog>& dialog, const CDialog& opener, float fadeTime)
{
    if (!dialog)
        return;
    if (const std::shared_ptr<CHierarchy> scene = opener.GetStackScene())
        scene->ShowDialog(dialog, fadeTime);
}
} // namespace Tarvo
