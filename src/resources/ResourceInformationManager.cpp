#include "resources/ResourceInformationManager.h"

#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Utilities.h"
#include "resources/resourceinfo/ResourceReports.h"

#include <mutex>

namespace Tarvo
{
namespace
{
std::mutex g_instanceMutex;
std::weak_ptr<CResourceInformationManager> g_instance;
} // namespace

bool ReadUsedTextureList(const std::string& path, std::vector<std::string>& names)
{
    auto reader = std::make_shared<CStreamReader>(path);
    if (!reader->Initialize(true))
        return false;
    bool ok = false;
    const auto document = LoadXML(reader, 0, &ok);
    if (!ok || !document)
    {
        TARVO_LOG_ERROR(1, "Used-texture list %s is not a readable XML document", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < document->GetChildCount(); ++i)
    {
        const auto child = document->GetChild(i);
        if (!child)
            continue;
        const char* name = child->GetAttribute("name");
        names.emplace_back(name != nullptr ? name : "");
    }
    return true;
}

std::shared_ptr<IResourceInformationManager> CResourceInformationManager::Create()
{
    auto manager = std::make_shared<CResourceInformationManager>();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance = manager;
    return manager;
}

std::shared_ptr<IResourceInformationManager> CResourceInformationManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance.lock();
}

CResourceInformationManager::~CResourceInformationManager()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance.expired())
        g_instance.reset();
}

int CResourceInformationManager::GetResourceState(const std::string& name)
{
    return m_resources.count(name) != 0 ? kResourceUsed : kResourceMissing;
}

bool CResourceInformationManager::IsResourceListed(const std::string& name)
{
    return GetResourceState(name) == kResourceUsed;
}

bool CResourceInformationManager::AddResource(const std::string& name)
{
    if (name.empty())
        return false;
    return m_resources.insert(name).second;
}

std::string CResourceInformationManager::ResolveFilename(const std::string& name) const
{
    if (name.find(".tarvomovie") == std::string::npos)
        return name;
    std::string resolved;
    if (!m_movieResolver || !m_movieResolver(name, resolved))
        resolved = name;
    TARVO_LOG_INFO(1, "ResolveFilename %s %s", name.c_str(), resolved.c_str());
    return resolved;
}

void CResourceInformationManager::LoadUsedTextures(const std::string& resourcesFileName,
                                                   const std::string& dumpPath)
{
    if (GetDefaultDurableFileOps().Exists(Platform::ResolvePath(dumpPath)))
    {
        std::vector<std::string> names;
        if (!ReadUsedTextureList(dumpPath, names))
            return;
        for (const auto& name : names)
        {
            m_resources.insert(ResolveFilename(name));
            m_resources.insert(name);
        }
        return;
    }
    CResourcesSettings settings;
    if (resourcesFileName.empty() || !settings.Load(resourcesFileName))
        return;
    const auto textures = settings.GetRoot()->FindChildByName("textures");
    const auto used = textures ? textures->FindChildByName("used") : nullptr;
    if (!used)
        return;
    for (const auto& child : used->GetChildren())
    {
        const std::string name = Util::ToLower(child->GetName());
        m_resources.insert(ResolveFilename(name));
        m_resources.insert(name);
    }
}

bool CResourceInformationManager::GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                                                        const std::string& dumpsFolder)
{
    for (const auto& name : records.GetUsedSoundNames())
    {
        m_sounds.insert(name);
        m_resources.insert(name);
    }
    std::string report = "<h3>Used sounds and music</h3>";
    for (const auto& name : m_sounds)
        report += name + "</br>";
    return WriteReportFile(dumpsFolder, "usedSoundsAndMusic.html", report);
}
} // namespace Tarvo
