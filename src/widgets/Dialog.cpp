#include "widgets/Dialog.h"

#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDialog, 0)

bool CDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionListField(type, "OnOpen");
    AddActionListField(type, "OnAccept");
    AddActionListField(type, "OnCancel");
    for (const char* trigger : {"OnAccept", "OnCancel"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}

CDialog::CDialog() = default;

CDialog::~CDialog() = default;

std::shared_ptr<CHierarchy> CDialog::GetScene() const
{
    return std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
}

std::shared_ptr<CHierarchy> CDialog::GetStackScene() const
{
    if (std::shared_ptr<CHierarchy> stack = m_stack.lock())
        return stack;
    return GetScene();
}

void CDialog::ShowDialog(float fadeTime)
{
    if (const std::shared_ptr<CHierarchy> scene = GetScene())
        scene->ShowDialog(std::static_pointer_cast<CHierarchyObject>(GetSelf()), fadeTime);
}

void CDialog::HideDialog(bool cancel, float fadeTime)
{
    if (const std::shared_ptr<CHierarchy> scene = GetStackScene())
        scene->HideDialog(std::static_pointer_cast<CHierarchyObject>(GetSelf()), cancel, fadeTime);
}

void CDialog::FadeOut(float seconds)
{
    CPanel::FadeOut(seconds);
    if (seconds <= 0.001f && IsFading())
        StopFade();
}

void CDialog::Hide()
{
    CPanel::Hide();
    LeaveStack();
}

void CDialog::SetVisible(bool visible)
{
    CPanel::SetVisible(visible);
    if (!visible)
        LeaveStack();
}

void CDialog::LeaveStack()
{
    const std::shared_ptr<CHierarchy> scene = GetStackScene();
    m_stack.reset();
    const std::shared_ptr<CRttiClass> self = GetSelf();
    if (scene && self)
        scene->RemoveDialog(std::static_pointer_cast<CHierarchyObject>(self));
}

void RegisterDialogClasses()
{
    CDialog::GetStaticTypeInfo();
}
} // namespace Tarvo
