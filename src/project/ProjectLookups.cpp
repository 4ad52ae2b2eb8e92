// The project's lookups over the hierarchies it keeps (file names, templates
// with edition suffixes, dialogs by class with fallback to lower contents)
// and the small services a location entry needs (cursor object, debug
// overlay, content and stale-scene checks).
#include "project/Project.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/InputDebugOverlay.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/ProjectInternal.h"
#include "project/GameContent.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/CursorObject.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"

namespace Tarvo
{
namespace
{
// The edition suffixes of template names, by lookup index.
const char* const kTemplateSuffixes[] = {"", "_SE", "_CE", "_Extras"};

// Helper display kinds: a widget's bounding rectangle, the cursor object's marker.
constexpr int kWidgetHelpers = 1;
constexpr int kCursorHelpers = 3;

using ProjectInternal::GetCursorService;

// The top 2D scene of a hierarchy: the last child of its root that is one.
std::shared_ptr<CBaseScene2D> FindTopScene(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!hierarchy || !hierarchy->HasRoot())
        return nullptr;
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot());
    if (!root)
        return nullptr;
    for (int i = root->GetChildCount() - 1; i >= 0; --i)
        if (auto scene = std::dynamic_pointer_cast<CBaseScene2D>(root->GetChildObject(i)))
            return scene;
    return nullptr;
}

std::vector<std::shared_ptr<CWidget>> CollectWidgets(const std::shared_ptr<IHierarchy>& hierarchy)
{
    std::vector<std::shared_ptr<CWidget>> widgets;
    if (!hierarchy)
        return widgets;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy->FindObjectsOfType(CWidget::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto widget = std::dynamic_pointer_cast<CWidget>(found->GetObject(i)))
            widgets.push_back(widget);
    return widgets;
}
} // namespace

// ---- Hierarchy files

std::string CProject::GetHierarchyFileName(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (hierarchy)
    {
        for (const auto& [node, record] : m_loaded)
            if (record.hierarchy == hierarchy)
                return record.fileName;
        for (const std::weak_ptr<CProject_GameContent>& slot : m_contents)
        {
            const std::shared_ptr<CProject_GameContent> content = slot.lock();
            if (!content)
                continue;
            for (const auto& [node, record] : content->GetMaps())
                if (record.hierarchy == hierarchy && !record.fileName.empty())
                    return record.fileName;
        }
    }
    TARVO_LOG_INFO(1, "Instance not found!");
    return "Unknown HO";
}

// ---- Templates

void CProject::AddTemplatesHierarchy(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (m_templates)
    {
        TARVO_LOG_ERROR(1, "Trying to add another instance of templates hierarchy! Skipping!");
        return;
    }
    m_templates = hierarchy;
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplate(const std::string& name, int contentType)
{
    if (!m_templates)
    {
        TARVO_LOG_ERROR(1, "No templates hierarchy registered!");
        return nullptr;
    }
    // Standard tries "_SE" first, CE "_CE", Extras "_Extras"; each falls
    // back through the lower suffixes to the plain name. Any other kind (no
    // content, or 5, which a scene's copy turns into the current content
    // before it asks) looks up the plain name only.
    int index = contentType >= 0 && contentType < kContentTypeCount ? contentType + 1 : 0;
    for (; index >= 0; --index)
        if (std::shared_ptr<IHierarchyObject> found = m_templates->FindObjectByPath(name + kTemplateSuffixes[index]))
            return found;
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplate(const std::string& name)
{
    return FindTemplate(name, GetCurrentContentType());
}

int CProject::GetCurrentContentType() const
{
    const std::shared_ptr<CProject_GameContent> content = m_currentContent.lock();
    return content ? content->GetContentType() : kNoContentType;
}

// ---- Dialogs

void CProject::AddDialogHierarchy(int contentType, const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!hierarchy)
        return;
    std::shared_ptr<IHierarchy>& slot = m_dialogs[contentType];
    if (slot)
    {
        TARVO_LOG_ERROR(1, "Dialogs hierarchy for this game content(%d) already exists!", contentType);
        return;
    }
    slot = hierarchy;
}

std::shared_ptr<CDialog> CProject::FindDialog(const std::string& className)
{
    const std::shared_ptr<CProject_GameContent> content = m_currentContent.lock();
    int index = content ? content->GetContentType() : 0;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<CClassTypeInfo> type = kelm != nullptr ? kelm->GetClassTypeInfo(className) : nullptr;
    if (!type)
        return nullptr;
    for (; index >= 0; --index)
    {
        const auto it = m_dialogs.find(index);
        if (it == m_dialogs.end() || !it->second)
            continue;
        const std::shared_ptr<IHierarchyObjectCollection> found = it->second->FindObjectsOfType(type);
        // An object of the class that is no dialog (a class name of a base
        // such as CPanel) is passed over: taking the first object of the
        // class as a dialog would find nothing, or the wrong kind of object,
        // while a dialog of that class waits further on.
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto dialog = std::dynamic_pointer_cast<CDialog>(found->GetObject(i)))
                return dialog;
    }
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::FindDialogObject(const std::string& className)
{
    return FindDialog(className);
}

std::shared_ptr<CDialog> CProject::GetInGameMenuDialog()
{
    return FindDialog(m_inGameMenuClassName);
}

void CProject::ShowBadScreenSizeDialog()
{
    const std::shared_ptr<CDialog> dialog = FindDialog("CInfoBadScreenSizeDialog");
    if (!dialog)
        return;
    if (const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene))
        dialog->ShowDialog(scene, 0.125f);
}

// ---- Cursor object

void CProject::AttachCursorObject(const std::shared_ptr<IHierarchy>& hierarchy)
{
    const std::shared_ptr<ICursor> cursor = GetCursorService();
    const std::shared_ptr<CBaseScene2D> top = FindTopScene(hierarchy);
    if (!top)
    {
        // Without a 2D scene the cursor falls back to the system arrow.
        m_cursorObject.reset();
        if (cursor)
            cursor->SetCursorOwner(nullptr);
        return;
    }
    const auto object =
        std::dynamic_pointer_cast<CCursorObject>(hierarchy->CreateObject("CCursorObject", "CCursorObject", top));
    m_cursorObject = object;
    if (cursor)
        cursor->SetCursorOwner(object);
}

void CProject::DetachCursorObject()
{
    if (const std::shared_ptr<ICursor> cursor = GetCursorService())
        cursor->SetCursorOwner(nullptr);
    if (const std::shared_ptr<IHierarchyObject> object = m_cursorObject.lock())
        if (const std::shared_ptr<IHierarchy> hierarchy = object->GetHierarchy())
            hierarchy->DestroyObject(object);
    m_cursorObject.reset();
}

// ---- Debug overlay

// One switch for the widgets' hit areas, the input overlay and the cursor's
// layers: the input's debug switch.
void CProject::SetDebugOverlay(bool on)
{
    InputDebugEnabled = on;
}

bool CProject::GetDebugOverlay()
{
    return InputDebugEnabled;
}

void CProject::UpdateDebugDisplay(bool wanted)
{
    const bool effective = wanted && InputDebugEnabled;
    if (effective == m_debugOverlayApplied)
        return;
    const auto cursorObject = std::dynamic_pointer_cast<CHierarchyObject2D>(m_cursorObject.lock());
    if (effective)
    {
        // Nothing to show it on yet: applied once a location exists.
        if (!m_activeScene)
            return;
        m_debugOverlayApplied = true;
        for (const auto& widget : CollectWidgets(m_activeScene))
            widget->SetHelpersState(kWidgetHelpers, widget->IsVisible() && widget->AcceptsInput() ? 1 : 0);
        if (cursorObject)
            cursorObject->SetHelpersState(kCursorHelpers, 1);
        return;
    }
    m_debugOverlayApplied = false;
    for (const auto& widget : CollectWidgets(m_activeScene))
        widget->SetHelpersState(kWidgetHelpers, 0);
    if (cursorObject)
        cursorObject->SetHelpersState(kCursorHelpers, 0);
}

// ---- Contents and nodes

bool CProject::IsGameContentChange(const std::shared_ptr<CProject_Hierarchy>& target)
{
    if (FindGameContentOf(target) == m_currentContent.lock())
        return false;
    return !IsStrategyGuideNode(target);
}

bool CProject::IsStrategyGuideNode(const std::shared_ptr<CProject_Hierarchy>& node)
{
    return node && node->IsStrategyGuide();
}

void CProject::MarkWorkingThreadSceneForReload(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node)
        return;
    // The loading-screen node kind comes with the background jobs of the game
    // contents; looked up by name, so that nothing qualifies until it exists.
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<CClassTypeInfo> workingThread =
        kelm != nullptr ? kelm->GetClassTypeInfo("CProject_CutSceneWorkingThread") : nullptr;
    if (!workingThread || !node->IsKindOf(workingThread))
        return;
    const auto it = m_loaded.find(node.get());
    if (it != m_loaded.end())
        it->second.reloadOnEnter = true;
}

void CProject::RenewWorkingThreadScene(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node)
        return;
    const auto it = m_loaded.find(node.get());
    if (it == m_loaded.end() || !it->second.reloadOnEnter)
        return;
    SLoadedHierarchy& record = it->second;
    if (record.hierarchy)
        record.hierarchy->Finalize();
    record.hierarchy.reset();
    record.loaded = false;
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<IHierarchy> fresh = kelm != nullptr ? kelm->CreateHierarchy(false) : nullptr)
    {
        fresh->SetProject(GetSelfProject());
        fresh->SetName(node->GetFileName());
        record.hierarchy = fresh;
        // Read again from its file: a reloaded scene is never entered empty.
        if (!node->GetFileName().empty())
            record.loaded = fresh->Load(node->GetFileName(), true);
    }
    record.loadPending = false;
    record.reloadOnEnter = false;
}

std::shared_ptr<CProject_GameContent> CProject::FindGameContentOf(const std::shared_ptr<CHierarchyObject>& node)
{
    if (!node)
        return nullptr;
    for (std::shared_ptr<CHierarchyObject> parent = node->GetParentObject(); parent;
         parent = parent->GetParentObject())
        if (parent->GetClassName() == "CProject_GameContent")
            return std::dynamic_pointer_cast<CProject_GameContent>(parent);
    return nullptr;
}

bool CProject::IsInGameContent(const std::shared_ptr<CHierarchyObject>& node)
{
    return FindGameContentOf(node) != nullptr;
}

int CProject::GetContentTypeOf(const std::shared_ptr<CHierarchyObject>& object)
{
    if (!std::dynamic_pointer_cast<CProject_Hierarchy>(object))
        return kNoContentType;
    const std::shared_ptr<CProject_GameContent> content = FindGameContentOf(object);
    return content ? content->GetContentType() : kNoContentType;
}

std::shared_ptr<IHierarchy> CProject::GetHierarchy(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node)
        return nullptr;
    if (const SLoadedHierarchy* record = FindLoadedRecord(node))
        return record->hierarchy;
    const std::shared_ptr<CProject_GameContent> content = FindGameContentOf(node);
    return content ? content->GetLoadedHierarchy(node) : nullptr;
}

bool CProject::IsInHOGame() const
{
    return std::dynamic_pointer_cast<CProject_HOGame>(m_currentNode) != nullptr;
}

} // namespace Tarvo
