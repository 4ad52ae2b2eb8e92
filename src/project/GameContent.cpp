#include "project/GameContent.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProject_GameContent, 0)

bool CProject_GameContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type", &CProject_GameContent::m_contentType)),
                    kFieldEnumerated);
    return true;
}

CProject_GameContent::~CProject_GameContent() = default;

const char* CProject_GameContent::GetContentTypeName(int contentType)
{
    switch (contentType)
    {
    case 0: return "Standard";
    case 1: return "CE";
    case 2: return "Extras";
    default: return "UNKNOWN";
    }
}

void CProject_GameContent::CacheMaps()
{
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        stack.push_back(GetChildObject(i));
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core != nullptr ? core->GetFileSystem() : nullptr;
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        if (!node || std::dynamic_pointer_cast<CProject_Zoom>(node) || std::dynamic_pointer_cast<CProject_Diary>(node))
            continue;
        const std::string& fileName = node->GetFileName();
        if (fileName.empty())
            continue;
        if (std::dynamic_pointer_cast<CProject_HUD>(node))
        {
            const std::string twin = CHierarchy::GetBinaryFileName(fileName);
            if (files && ((!twin.empty() && files->FileExists(twin)) || files->FileExists(fileName)))
                m_hudFile = fileName;
            continue;
        }
        SLoadedHierarchy& record = m_maps[node.get()];
        record.contentMap = true;
        record.fileName = fileName;
    }
    TARVO_LOG_INFO(1, "Cached maps: %d", int(m_maps.size()));
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::LoadGame(bool fromSave)
{
    if (m_loaded)
        return m_startNode.lock();
    Profiler::Scope section("DoLoadGame");
    if (fromSave)
        TARVO_LOG_WARNING(1, "Game content %s: no save can be read yet; the maps load as a new game",
                          GetContentTypeName(m_contentType));
    CKelm* const core = CKelm::GetCurrent();
    // The maps answer to the project the content belongs to.
    std::shared_ptr<IHierarchyProject> project;
    for (std::shared_ptr<CHierarchyObject> parent = GetParentObject(); parent && !project;
         parent = parent->GetParentObject())
        if (auto root = std::dynamic_pointer_cast<CProject>(parent))
            project = root;
    bool hudSearch = true;
    std::shared_ptr<CProject_Hierarchy> start;
    for (auto& [key, record] : m_maps)
    {
        if (record.hierarchy)
            continue;
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(
            std::const_pointer_cast<CRttiClass>(key->GetSelf()));
        // A custom map is made when it is used.
        if (!node || node->GetClassName() == "CProject_CustomMap")
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core != nullptr ? core->CreateHierarchy(false) : nullptr;
        if (!hierarchy)
            continue;
        hierarchy->SetProject(project);
        TARVO_LOG_INFO(1, "Loading map: %s", record.fileName.c_str());
        record.loadPending = false;
        record.loaded = hierarchy->Load(record.fileName, true);
        if (!record.loaded)
        {
            // No half-read scene is kept: the map has none until it loads.
            TARVO_LOG_ERROR(1, "Game content %s: the map %s did not load", GetContentTypeName(m_contentType),
                            record.fileName.c_str());
            hierarchy->Finalize();
            continue;
        }
        record.hierarchy = hierarchy;
        if (hudSearch && hierarchy->FindObjectByPath("HUDScene"))
        {
            hudSearch = false;
            start = node;
        }
    }
    m_startNode = start;
    m_loaded = true;
    return start;
}

std::shared_ptr<IHierarchy> CProject_GameContent::GetLoadedHierarchy(
    const std::shared_ptr<CProject_Hierarchy>& node) const
{
    const auto it = m_maps.find(node.get());
    return it == m_maps.end() ? nullptr : it->second.hierarchy;
}

void CProject_GameContent::GameFinished()
{
    m_gameCompleted = true;
    TARVO_LOG_INFO(2, "GameContent: GameFinished");
}

void CProject_GameContent::UnloadGame()
{
    for (auto& [node, record] : m_maps)
    {
        if (record.hierarchy)
            record.hierarchy->Finalize();
        record.hierarchy.reset();
        record.loaded = false;
        record.loadPending = true;
        record.zoomFiles.clear();
    }
    m_startNode.reset();
    m_loaded = false;
}

void RegisterGameContentClasses()
{
    CProject_GameContent::GetStaticTypeInfo();
}
} // namespace Tarvo
