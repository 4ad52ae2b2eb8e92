/*
 * Joins the game map to the hint search, the fast forward and the back key. The outside services
 * handle the map as a general scene object, so the code here casts it back to CGameMap before use
 * and treats a failed cast as no map. CMapHintSource holds no state; each question is answered
 * from the scene or map passed in.
 */
#include "game/map/MapClasses.h"

#include "game/map/GameMap.h"
#include "game/map/MapActions.h"
#include "game/map/ProgressControllers.h"
#include "game/services/HintSources.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/HintSearch.h"
#include "project/BackKeyChain.h"

namespace Tarvo
{
namespace
{
// The hint search asks whether the scene's map names a place to travel to.
class CMapHintSource final : public IHintMapSource
{
public:
    std::shared_ptr<CHierarchyObject> FindTravelHintMap(const std::shared_ptr<IHierarchy>& scene) override
    {
        const std::shared_ptr<CGameMap> map = FindGameMap(scene);
        // An empty result covers both a scene without a map and a map that has no hint to give.
        return map && map->HasHint() ? map : nullptr;
    }
    void ProvideTravelHint(const std::shared_ptr<CHierarchyObject>& map,
                           const std::function<void(const std::shared_ptr<CHierarchyObject>&)>& pointAt) override
    {
        if (const auto gameMap = std::dynamic_pointer_cast<CGameMap>(map))
            gameMap->ProvideHint(pointAt);
    }
};

EMapHintResult PlayMapHint(const SHintData& hint)
{
    const auto map = std::dynamic_pointer_cast<CGameMap>(hint.GameMap);
    if (!map)
        return kMapHintNoMap;
    // Asked before the step, so kMapHintPlayed is reported only when the map expected to act;
    // otherwise the caller gets kMapHintIdle and no step is taken.
    if (!map->FastForwardWouldAct())
    {
        TARVO_LOG_WARNING(1, "Fast forward: the game map %s neither shows itself nor travels",
                          map->GetFullName().c_str());
        return kMapHintIdle;
    }
    map->FastForwardStep();
    return kMapHintPlayed;
}
} // namespace

void RegisterMapClasses()
{
    // The classes are registered before the hooks that work with them are installed.
    RegisterGameMapClasses();
    RegisterProgressControllerClasses();
    RegisterMapActionClasses();
    SetHintMapSource(std::make_shared<CMapHintSource>());
    SetMapHintPlayer(&PlayMapHint);
    // Escape and Device Back close a shown map.
    InstallBackKeyStep("map", kBackKeyStepMap, [](bool deviceBack) { return CloseShownGameMap(deviceBack); });
}
} // namespace Tarvo
