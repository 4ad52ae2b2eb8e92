#pragma once
// The effect manager: one per process, made by the engine core's start-up and
// released by its shutdown. It hands out the effect data of an effect by name,
// loading the effect's editable file the first time and keeping the result.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// One emitter of an effect, headed by its name.
struct SEmitterDefinition
{
    std::string heading;
};

// What the manager knows of one effect: its emitters in order.
struct SEffectData
{
    std::string name;
    std::vector<SEmitterDefinition> emitters;
};

class CEffectManager
{
public:
    // Makes the manager when none exists.
    static void CreateInstance();
    // Empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CEffectManager> GetInstance();
    // Drops the process's reference; holders of the manager keep it alive.
    static void ReleaseInstance();

    // The effect data of the name: the cached data, or the effect file of that
    // name read through the engine core (its CEmitter2D children, in child
    // order, headed by their names) and cached. Empty for an empty name and
    // for a file that cannot be read (not cached: a later call tries again).
    std::shared_ptr<const SEffectData> GetEffectData(const std::string& name);

    size_t GetCachedCount() const { return m_effects.size(); }

private:
    std::map<std::string, std::shared_ptr<const SEffectData>> m_effects;
};
} // namespace Tarvo
