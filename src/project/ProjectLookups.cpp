#include "project/Project.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IOManager.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "io/IHierarchy.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "scene2d/CursorObject.h"

#include <algorithm>

namespace Tarvo
{
void CProject::AttachCursorObject(const std::shared_ptr<IHierarchy>& hierarchy)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<ICursor> cursor = kelm != nullptr ? kelm->GetCursor() : nullptr;
    if (!cursor)
        return;
    std::shared_ptr<CCursorObject> object;
    if (hierarchy)
        object = std::dynamic_pointer_cast<CCursorObject>(
            hierarchy->CreateObject("CCursorObject", "CCursorObject", nullptr));
    // Without an object the manager has no owner and falls back to the system arrow.
    cursor->SetCursorOwner(object);
}

void CProject::ShowBadScreenSizeDialog()
{
    TARVO_LOG_WARNING(1, "The screen is too small for the game's window");
}

std::string CProject::GetHierarchyFileName(const std::shared_ptr<IHierarchy>& /*hierarchy*/)
{
    return "Unknown HO";
}

void CProject::AddTemplatesHierarchy(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!m_templates)
        m_templates = hierarchy;
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplate(const std::string& /*name*/, int /*contentType*/)
{
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplate(const std::string& name)
{
    return FindTemplate(name, GetCurrentContentType());
}

int CProject::GetCurrentContentType() const
{
    return kNoContentType;
}

void CProject::AddDialogHierarchy(int /*contentType*/, const std::shared_ptr<IHierarchy>& /*hierarchy*/) {}

std::shared_ptr<CDialog> CProject::FindDialog(const std::string& /*className*/)
{
    return nullptr;
}

std::shared_ptr<CDialog> CProject::GetInGameMenuDialog()
{
    return FindDialog(m_inGameMenuClassName);
}

void CProject::DetachCursorObject() {}

void CProject::ApplyDebugOverlay(bool /*wanted*/) {}

void CProject::SetDebugOverlay(bool /*on*/) {}

bool CProject::GetDebugOverlay()
{
    return false;
}

bool CProject::NeedsContentSwitch(const std::shared_ptr<CProject_Hierarchy>& /*target*/)
{
    return false;
}

bool CProject::IsStrategyGuideNode(const std::shared_ptr<CProject_Hierarchy>& node)
{
    return node && node->IsStrategyGuide();
}

void CProject::MarkWorkingThreadHierarchyStale(const std::shared_ptr<CProject_Hierarchy>& /*node*/) {}

void CProject::ReloadStaleHierarchy(const std::shared_ptr<CProject_Hierarchy>& /*node*/) {}

std::shared_ptr<CProject_GameContent> CProject::FindGameContentOf(const std::shared_ptr<CHierarchyObject>& /*node*/)
{
    return nullptr;
}

bool CProject::IsInGameContent(const std::shared_ptr<CHierarchyObject>& node)
{
    return FindGameContentOf(node) != nullptr;
}

int CProject::GetContentTypeOf(const std::shared_ptr<CHierarchyObject>& /*object*/)
{
    return kNoContentType;
}

std::shared_ptr<IHierarchy> CProject::GetHierarchy(const std::shared_ptr<CProject_Hierarchy>& node)
{
    return GetLoadedHierarchy(node);
}

bool CProject::IsInHOGame() const
{
    return false;
}

} // namespace Tarvo
