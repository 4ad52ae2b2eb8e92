/*
 * Settles everything in the constructor: the settings file's name is derived from the configured
 * project, then the file is either loaded or created with an empty skeleton. Later calls work on
 * the hierarchy this leaves behind. The two definition nodes are held weakly and locked at each
 * use, so an incomplete set-up shows as empty lookups. FindBuild adds to the same hierarchy when
 * it makes a default build, and such a build reaches the disk only through SaveBuildSettings.
 */
#include "resources/BuildSystem.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/FileSystemNames.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "resources/buildsettings/BuildSettings.h"

namespace Tarvo
{
namespace
{
// The length of the project extensions "kelmproject" and "kelmbinproj".
constexpr size_t kProjectExtensionLength = 11;
// A start-up project value this short counts as not set.
constexpr size_t kShortestProjectValue = 8;
const char* const kRootName = "BuildSystemConfiguration";
// These names serve both to create the nodes and to find them again, so correcting the spelling
// would leave the definitions in existing files unfound.
const char* const kResourcesSetsDefinitions = "ResourcesSetsDefinitons";
const char* const kBuildDefinitions = "BuildsDefinitons";
} // namespace

CBuildSystem::CBuildSystem()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    std::string project;
    // A null kelm leaves config empty and returns here, which is why kelm is used unchecked
    // further down.
    if (!config || !config->GetString("STARTUP_PROJECT", project) || project.size() < kShortestProjectValue)
    {
        TARVO_LOG_ERROR(1, "%s", "STARTUP_PROJECT not set");
        return;
    }
    // Values of 8 to 10 characters would wrap the unsigned subtraction below, and 11 would leave
    // an empty stem; "a.kelmproject" (13) passes and leaves "a.".
    if (project.size() <= kProjectExtensionLength)
    {
        TARVO_LOG_ERROR(1, "STARTUP_PROJECT \"%s\" names no project file", project.c_str());
        return;
    }
    // The extension length excludes the dot, so the dot stays in the stem and is not added again.
    const std::string fileName = project.substr(0, project.size() - kProjectExtensionLength) + "tarvobuilds";
    if (!FileSystemNames::IsWritableName(fileName))
    {
        TARVO_LOG_ERROR(1, "STARTUP_PROJECT \"%s\" names a place outside the data folders", project.c_str());
        return;
    }
    const std::shared_ptr<IFileSystem> fileSystem = kelm->GetFileSystem();
    // Made to inspect content, as the resource scans make theirs.
    m_hierarchy = kelm->CreateHierarchy(true);
    if (!m_hierarchy)
        return;
    // Assigned only once a hierarchy exists, so a file name that is not empty implies one.
    m_fileName = fileName;

    if (fileSystem && fileSystem->FileExists(m_fileName))
    {
        if (!m_hierarchy->Load(m_fileName, true))
            TARVO_LOG_ERROR(1, "The build settings %s could not be read", m_fileName.c_str());
        if (const std::shared_ptr<IHierarchyObject> root = m_hierarchy->GetRoot())
        {
            m_resourcesSetsDefinitions = root->FindChildByName(kResourcesSetsDefinitions);
            m_buildDefinitions = root->FindChildByName(kBuildDefinitions);
        }
        // Returning even after a failed load keeps an unreadable file from being overwritten by
        // the new skeleton below.
        return;
    }

    const std::shared_ptr<IHierarchyObject> root = m_hierarchy->CreateObject(kRootName, "CHierarchyRoot", nullptr);
    if (!root)
        return;
    root->Rename(kRootName);
    m_hierarchy->SetName(kRootName);
    m_resourcesSetsDefinitions = root->CreateChild(kResourcesSetsDefinitions, "CBuildSettings_ResSetDefinitions");
    m_buildDefinitions = root->CreateChild(kBuildDefinitions, "CBuildSettings_BuildDefinitions");
    // The folder is looked up from the project file because the settings file does not exist yet.
    const std::string folder = fileSystem ? fileSystem->GetRootOfFile(project) : std::string();
    if (!m_hierarchy->Save(m_fileName, folder))
        TARVO_LOG_ERROR(1, "The build settings %s could not be written", m_fileName.c_str());
}

CBuildSystem::~CBuildSystem()
{
    // GetBuildSettings shares the pointer, so another holder may have ended the hierarchy already;
    // only a live one is finalized.
    if (m_hierarchy && m_hierarchy->IsAlive())
        m_hierarchy->Finalize();
}

void CBuildSystem::SaveBuildSettings()
{
    if (m_hierarchy && !m_hierarchy->Save(m_fileName, ""))
        TARVO_LOG_ERROR(1, "The build settings %s could not be written", m_fileName.c_str());
}

std::shared_ptr<CBuildSettings_Build> CBuildSystem::FindBuild(const std::string& name)
{
    const std::shared_ptr<IHierarchyObject> builds = m_buildDefinitions.lock();
    if (!builds || !m_hierarchy)
        return nullptr;
    if (const std::shared_ptr<IHierarchyObject> found = builds->FindChildByName(name))
    {
        if (found->IsKindOf(CBuildSettings_Build::GetStaticTypeInfo()))
            return std::dynamic_pointer_cast<CBuildSettings_Build>(found);
        TARVO_LOG_ERROR(1, "Build settings object %s is no build", name.c_str());
        return nullptr;
    }
    // Matches "default", "default_mac" or "defaults"; a name shorter than 7 characters compares
    // unequal.
    if (name.compare(0, 7, "default") == 0)
        return CreateDefaultBuild(name);
    return nullptr;
}

// Expects FindBuild to have found no build of that name. The new build stays among the
// definitions, so the next FindBuild returns it instead of coming here.
std::shared_ptr<CBuildSettings_Build> CBuildSystem::CreateDefaultBuild(const std::string& name)
{
    const std::shared_ptr<IHierarchyObject> groups = m_resourcesSetsDefinitions.lock();
    const std::shared_ptr<IHierarchyObject> builds = m_buildDefinitions.lock();
    if (!groups || !builds)
        return nullptr;
    // A group of that name made by hand is not taken over.
    if (groups->FindChildByName(name))
    {
        TARVO_LOG_ERROR(1, "No default build %s: a resources sets group of that name exists", name.c_str());
        return nullptr;
    }
    const auto build =
        std::dynamic_pointer_cast<CBuildSettings_Build>(builds->CreateChild(name, "CBuildSettings_Build"));
    if (!build)
        return nullptr;
    // The platform goes in before ApplyPlatformDefaults, which is given none as an argument.
    build->SetPlatform(name == "default_mac" ? BuildPlatform::MacOSX : BuildPlatform::Windows);
    build->SetMultivalueGroups({});
    build->ApplyPlatformDefaults();
    const auto group =
        std::dynamic_pointer_cast<CBuildSettings_ResSetGroup>(groups->CreateChild(name, "CBuildSettings_ResSetGroup"));
    // The build is already in the hierarchy at this point, so it is returned without a group
    // rather than withdrawn.
    if (!group)
        return build;
    group->SetTargetPlatform(build->GetPlatform());
    group->CreateChild("all", "CBuildSettings_ResourcesSet");
    // The set is looked up through the build, so the group must hold "all" and be attached first.
    build->SetResourcesSetsGroup(group);
    if (const std::shared_ptr<CBuildSettings_ResourcesSet> set = build->GetResourcesSet("all"))
        set->ApplyPlatformDefaults();
    return build;
}
} // namespace Tarvo
