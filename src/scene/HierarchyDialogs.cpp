// The scene document's locations and its dialog stack: entering and leaving
// the location it holds, and the dialogs open over it (shown on top, closed
// from the top down, each leaving the stack when it hides).
#include "scene/Hierarchy.h"

#include "kernel/Log.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/HierarchyRoot.h"
#include "scene/SceneDialog.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
ISceneDialog* AsDialog(const std::shared_ptr<CHierarchyObject>& object)
{
    return dynamic_cast<ISceneDialog*>(object.get());
}
} // namespace

// ---- Locations

void CHierarchy::EnterLocation()
{
    if (m_inLocation)
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CHierarchy::EnterLocation", 3,
                   "EnterLocation, second call without LeaveLocation");
        return;
    }
    m_inLocation = true;
    // The root comes first: its location events fire before any other object hears of the entry.
    for (CHierarchyIterator walk(GetRootObject()); walk.Current(); walk.Advance())
        walk.Current()->EnterLocation();
}

void CHierarchy::LeaveLocation()
{
    if (!m_inLocation)
        return;
    // Every open dialog closes, accepted and at once.
    HideDialog(nullptr, false, 0.0f);
    for (CHierarchyIterator walk(GetRootObject()); walk.Current(); walk.Advance())
        walk.Current()->LeaveLocation();
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->StopCurrentVoiceover(true);
    m_inLocation = false;
}

// ---- The dialog stack

void CHierarchy::ShowDialog(const std::shared_ptr<CHierarchyObject>& dialog, float fadeTime)
{
    if (!dialog)
        return;
    ISceneDialog* const control = AsDialog(dialog);
    if (control == nullptr)
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CHierarchy::ShowDialog", 2, "Not a dialog: %s",
                   dialog->GetFullName().c_str());
        return;
    }
    PurgeDialogs();
    const bool first = m_dialogs.empty();
    if (!PushDialog(dialog))
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CHierarchy::ShowDialog", 2, "Dialog is already opened!");
        return;
    }
    control->SetDialogStack(std::static_pointer_cast<CHierarchy>(m_self));
    if (fadeTime == 0.0f)
    {
        control->SetDialogAlpha(1.0f);
        control->ShowDialogNow();
    }
    else
    {
        control->FadeDialogIn(fadeTime);
    }
    dialog->FireActionsOfProperty("OnOpen");
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->OnDialogStackOpened(first);
}

void CHierarchy::HideDialog(const std::shared_ptr<CHierarchyObject>& target, bool cancel, float fadeTime)
{
    if (m_dialogs.empty())
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CHierarchy::HideDialog", 1, "No dialog to close");
        return;
    }
    PurgeDialogs();
    // A target that is not on the stack (or none) is never met on the walk:
    // every open dialog closes, at once.
    const char* const event = cancel ? "OnCancel" : "OnAccept";
    // From the top down; event handlers may close (or open) dialogs meanwhile,
    // so the size is read again before each entry.
    for (size_t index = m_dialogs.size(); index-- > 0;)
    {
        if (index >= m_dialogs.size())
            continue;
        const std::shared_ptr<CHierarchyObject> dialog = m_dialogs[index].lock();
        const bool isTarget = dialog && dialog == target;
        ISceneDialog* const control = AsDialog(dialog);
        if (dialog && !(control != nullptr && control->IsDialogFading()))
        {
            if (control != nullptr)
                control->FadeDialogOut(isTarget ? fadeTime : 0.0f);
            dialog->FireTrigger(event);
            if (control != nullptr)
            {
                if (cancel)
                    control->HandleCancel();
                else
                    control->HandleAccept();
            }
            dialog->FireActionsOfProperty(event);
            // An object that is no dialog never hides itself off the stack.
            if (control == nullptr)
                RemoveDialog(dialog);
        }
        if (isTarget)
            break;
        // Every dialog below the first one closed goes at once.
        fadeTime = 0.0f;
    }
}

bool CHierarchy::PushDialog(const std::shared_ptr<CHierarchyObject>& dialog)
{
    if (!dialog)
        return false;
    for (const std::weak_ptr<CHierarchyObject>& entry : m_dialogs)
        if (entry.lock() == dialog)
            return false;
    m_dialogs.push_back(dialog);
    return true;
}

void CHierarchy::RemoveDialog(const std::shared_ptr<CHierarchyObject>& dialog)
{
    if (!dialog)
        return;
    for (size_t i = m_dialogs.size(); i-- > 0;)
    {
        if (m_dialogs[i].lock() != dialog)
            continue;
        m_dialogs.erase(m_dialogs.begin() + std::ptrdiff_t(i));
        if (const std::shared_ptr<IHierarchyProject> project = GetProject())
            project->OnDialogStackClosed(m_dialogs.empty());
        return;
    }
}

bool CHierarchy::PurgeDialogs()
{
    const size_t before = m_dialogs.size();
    std::erase_if(m_dialogs, [](const std::weak_ptr<CHierarchyObject>& entry) { return entry.expired(); });
    if (m_dialogs.size() == before)
        return false;
    // The pause the project took for those dialogs must end like any other.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->OnDialogStackClosed(m_dialogs.empty());
    return true;
}

std::shared_ptr<CHierarchyObject> CHierarchy::GetTopDialog()
{
    if (m_dialogs.empty())
        return nullptr;
    if (m_dialogs.back().expired())
        PurgeDialogs();
    return m_dialogs.empty() ? nullptr : m_dialogs.back().lock();
}

void CHierarchy::GetDialogsFrom(const std::string& className, bool exact,
                                std::vector<std::shared_ptr<CHierarchyObject>>& out) const
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    if (!type)
        return;
    bool found = false;
    for (const std::weak_ptr<CHierarchyObject>& entry : m_dialogs)
    {
        const std::shared_ptr<CHierarchyObject> dialog = entry.lock();
        if (!dialog)
            continue;
        if (!found)
            found = exact ? dialog->IsExactlyOfType(type) : dialog->IsKindOf(type);
        if (found)
            out.push_back(dialog);
    }
}
} // namespace Tarvo
