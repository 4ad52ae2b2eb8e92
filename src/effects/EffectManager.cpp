/*
 * Hands out one shared effect instance per key and fills it on the first request, from the
 * compiled file when that opens, else by loading the editable tree. On the second path m_loading
 * names the instance being filled, and CParticleSystem::OnLoad picks it up through
 * GetLoadingInstance. One mutex guards the singleton pointer, not the map.
 */
#include "effects/EffectManager.h"

#include "effects/ParticleEffectFiles.h"
#include "core/Kelm.h"
#include "effects/EffectInstance.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "io/IHierarchy.h"

#include <mutex>

namespace Tarvo
{
namespace
{
std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<CEffectManager>& Instance()
{
    static std::shared_ptr<CEffectManager> instance;
    return instance;
}
} // namespace

void CEffectManager::CreateInstance()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    if (!Instance())
        Instance() = std::make_shared<CEffectManager>();
}

std::shared_ptr<CEffectManager> CEffectManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    return Instance();
}

void CEffectManager::ReleaseInstance()
{
    // The swap takes the reference out under the lock, but a last reference dies only after the
    // inner scope has unlocked. Destruction code that asks for the manager then does not lock the
    // same mutex twice.
    std::shared_ptr<CEffectManager> released;
    {
        std::lock_guard<std::mutex> lock(InstanceMutex());
        released.swap(Instance());
    }
}

std::string CEffectManager::GetEffectKey(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::shared_ptr<CEffectInstance2D> CEffectManager::GetEffectInstance(const std::string& path, bool load)
{
    const std::string key = GetEffectKey(path);
    if (key.empty())
        return nullptr;
    // A held instance is returned as it is: load counts only for the request that creates the key.
    const auto found = m_instances.find(key);
    if (found != m_instances.end())
        return found->second;
    auto instance = std::make_shared<CEffectInstance2D>(key);
    // Stored before loading, so that objects made while the editable form
    // loads find it.
    m_instances[key] = instance;
    if (!load)
        return instance;

    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    const std::string compiled = key + ".tarvoeffect";
    const std::shared_ptr<IStreamReader> reader =
        fileSystem && fileSystem->FileExists(compiled) ? fileSystem->ReadStreamEx(compiled, true) : nullptr;
    if (reader)
    {
        instance->LoadFromStream(reader);
        return instance;
    }
    // The editable form: the loaded root and emitters fill the instance.
    const std::weak_ptr<CEffectInstance2D> previous = m_loading;
    // The earlier value is put back afterwards, not cleared, because one load may start inside
    // another whose tree still needs its own instance.
    m_loading = instance;
    const std::shared_ptr<IHierarchy> hierarchy = ParticleEffectFiles::Load(path, false, false);
    m_loading = previous;
    if (!hierarchy)
    {
        TARVO_LOG_ERROR(1, "Failed to load particle effect: %s", path.c_str());
        return instance;
    }
    hierarchy->Finalize();
    return instance;
}
} // namespace Tarvo
