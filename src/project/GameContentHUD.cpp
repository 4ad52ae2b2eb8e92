// The game content's HUD: loaded from the HUD file when no map holds it, and
// released once the HUD object has moved into a location.
#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "io/PackageLoader.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

namespace Tarvo
{
namespace
{
bool SceneFileExists(IFileSystem& files, const std::string& fileName)
{
    const std::string twin = CHierarchy::GetBinaryFileName(fileName);
    return (!twin.empty() && files.FileExists(twin)) || files.FileExists(fileName);
}

bool SceneEntryExists(const CDetachedPackage& package, const std::string& fileName)
{
    const std::string twin = CHierarchy::GetBinaryFileName(fileName);
    return (!twin.empty() && package.Contains(twin)) || package.Contains(fileName);
}

// The content's HUD node: the cached HUD node that names the HUD file.
std::shared_ptr<CProject_HUD> FindHUDNode(const std::vector<std::weak_ptr<CProject_HUD>>& nodes,
                                          const std::string& hudFile)
{
    for (const std::weak_ptr<CProject_HUD>& known : nodes)
        if (std::shared_ptr<CProject_HUD> node = known.lock(); node && node->GetFileName() == hudFile)
            return node;
    return nullptr;
}

// Loads the scenes of the project nodes below the HUD node into the HUD: under
// its root, or under the object the node's "Target" names. A
// node without a file, or whose file does not exist, is skipped.
void LoadHUDParts(CProject_HUD& hudNode, IHierarchy& hud, IFileSystem& files)
{
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = hudNode.GetChildCount() - 1; i >= 0; --i)
        stack.push_back(hudNode.GetChildObject(i));
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        if (!node || node->GetFileName().empty() || !SceneFileExists(files, node->GetFileName()))
            continue;
        // Without a target the part goes under the HUD's root (an empty
        // parent would make the part's root the HUD's).
        std::shared_ptr<IHierarchyObject> target = node->GetTarget();
        if (!target)
            target = hud.GetRoot();
        if (!target || !hud.Load(node->GetFileName(), target))
            TARVO_LOG_ERROR(1, "The HUD part %s did not load", node->GetFileName().c_str());
    }
}
} // namespace

void CProject_GameContent::DoLoadHUD(const std::shared_ptr<CDetachedPackage>& save)
{
    if (m_hudFile.empty())
        return;
    Profiler::Scope section("DoLoadHUD");
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core != nullptr ? core->GetFileSystem() : nullptr;
    if (!files)
        return;
    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    // A HUD loaded before and never placed ends here.
    ReleaseHUD();

    // The HUD the player's save holds, when the game was read from a save:
    // its entry is named after the main save, whichever file was read. The
    // package is read on its own, never through the file system.
    std::string savedHUD;
    std::shared_ptr<CDetachedPackage> package = save;
    if (!m_loadedSave.empty() && project)
    {
        const std::string saveName = project->GetSaveFileName(m_contentType, false);
        if (!saveName.empty())
        {
            savedHUD = saveName + "_" + m_hudFile;
            if (!package)
                package = CDetachedPackage::Open(m_loadedSave, true);
            if (!package || !SceneEntryExists(*package, savedHUD))
                savedHUD.clear();
        }
    }

    const std::shared_ptr<IHierarchy> hud = core->CreateHierarchy(false);
    if (!hud)
        return;
    hud->SetProject(project);
    bool fromSave = false;
    bool loaded = false;
    if (!savedHUD.empty())
    {
        TARVO_LOG_INFO(1, "Loading HUD: %s from %s.kls", savedHUD.c_str(), m_loadedSave.c_str());
        const CHierarchy::SSceneFileData data = CHierarchy::ReadSceneEntry(savedHUD, *package);
        CHierarchy::SSceneMeasure measure;
        std::string reason;
        const std::string twin = CHierarchy::GetBinaryFileName(savedHUD);
        const uint32_t size = package->GetEntrySize(!twin.empty() && package->Contains(twin) ? twin : savedHUD);
        const auto scene = std::dynamic_pointer_cast<CHierarchy>(hud);
        if (data.IsRead() && CHierarchy::MeasureSceneFile(data, measure) &&
            !CHierarchy::CheckSavedScene(measure, size, false, reason))
            TARVO_LOG_ERROR(1, "The saved HUD %s in %s.kls is refused: %s; it loads from its own file",
                            savedHUD.c_str(), m_loadedSave.c_str(), reason.c_str());
        else
        {
            loaded = scene && scene->LoadSceneFile(data, true);
            fromSave = loaded;
            if (!loaded)
                TARVO_LOG_ERROR(1, "The saved HUD %s did not load; it loads from its own file", savedHUD.c_str());
        }
    }
    if (!loaded)
    {
        TARVO_LOG_INFO(1, "Loading HUD: %s", m_hudFile.c_str());
        loaded = hud->Load(m_hudFile, true);
    }
    if (!loaded)
    {
        TARVO_LOG_ERROR(1, "Game content %s: the HUD %s did not load", GetContentTypeName(m_contentType),
                        m_hudFile.c_str());
        hud->Finalize();
        return;
    }
    m_hudHierarchy = hud;
    // A saved HUD already holds every part that was loaded into it.
    if (!fromSave)
        if (const std::shared_ptr<CProject_HUD> hudNode = FindHUDNode(m_hudNodes, m_hudFile))
            LoadHUDParts(*hudNode, *hud, *files);
    // The top scene is drawn last: it comes last among its siblings (after
    // the parts loaded at the top level too).
    if (const std::shared_ptr<IHierarchyObject> top = hud->FindObjectByPath("TopScene2D"))
        while (top->MoveDown())
        {
        }
    m_hudObject = hud->FindObjectByPath("HUDScene");
    if (m_hudObject.expired())
        TARVO_LOG_WARNING(1, "The HUD %s holds no HUDScene", m_hudFile.c_str());
}

void CProject_GameContent::ReleaseHUD()
{
    if (!m_hudHierarchy)
        return;
    const std::shared_ptr<IHierarchy> hud = std::move(m_hudHierarchy);
    m_hudHierarchy.reset();
    hud->Finalize();
}
} // namespace Tarvo
