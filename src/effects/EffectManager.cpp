#include "effects/EffectManager.h"

#include "effects/ParticleEffectFiles.h"
#include "effects/ParticleClasses.h"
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
    std::shared_ptr<CEffectManager> released;
    {
        std::lock_guard<std::mutex> lock(InstanceMutex());
        released.swap(Instance());
    }
}

std::shared_ptr<const SEffectData> CEffectManager::GetEffectData(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const auto found = m_effects.find(name);
    if (found != m_effects.end())
        return found->second;

    const std::shared_ptr<IHierarchy> hierarchy = ParticleEffectFiles::Load(name, false, false);
    if (!hierarchy)
    {
        TARVO_LOG_ERROR(1, "Failed to load particle effect: %s", name.c_str());
        return nullptr;
    }
    auto data = std::make_shared<SEffectData>();
    data->name = name;
    if (hierarchy->HasRoot())
        if (const std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot())
            for (int i = 0; i < root->GetChildCount(); ++i)
            {
                const std::shared_ptr<IHierarchyObject> child = root->GetChild(i);
                if (child && child->IsKindOf(CEmitter2D::GetStaticTypeInfo()))
                    data->emitters.push_back(SEmitterDefinition{child->GetName()});
            }
    hierarchy->Finalize();
    m_effects[name] = data;
    return data;
}
} // namespace Tarvo
