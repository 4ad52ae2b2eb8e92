#pragma once
// The effect manager: one per process, made by the engine core's start-up and
// released by its shutdown. It owns one effect instance per effect key, so
// that every scene object playing the same effect shares it. The key of a path
// is the path up to its last "." (fx/smoke.kelm_effect and fx/smoke.tarvoeffect
// share the key fx/smoke). An instance, once made, stays until the manager goes.
//
// Main thread only; no locks (the singleton pointer itself is guarded).
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class CEffectInstance2D;

class CEffectManager
{
public:
    // Makes the manager when none exists.
    static void CreateInstance();
    // Empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CEffectManager> GetInstance();
    // Drops the process's reference; holders of the manager keep it alive.
    static void ReleaseInstance();

    // The path up to its last "." (the whole path without one).
    static std::string GetEffectKey(const std::string& path);

    // The instance of the path's key: the held one, or a new one stored under
    // the key and, with load, filled from "<key>.tarvoeffect" when that file
    // opens, else from the editable file the path names. Empty for an empty
    // key. A failed load leaves an instance without emitters (logged); it is
    // not retried.
    std::shared_ptr<CEffectInstance2D> GetEffectInstance(const std::string& path, bool load);

    // While the editable form of an effect is read, the instance it fills:
    // the root of the effect tree binds to it whatever its own name.
    std::shared_ptr<CEffectInstance2D> GetLoadingInstance() const { return m_loading.lock(); }

    size_t GetInstanceCount() const { return m_instances.size(); }

private:
    std::map<std::string, std::shared_ptr<CEffectInstance2D>> m_instances;
    std::weak_ptr<CEffectInstance2D> m_loading;
};
} // namespace Tarvo
