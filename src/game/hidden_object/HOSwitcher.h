#pragma once
// CHOSwitcher: the hot spot that leads into a hidden-object scene. It has no
// conditions of its own: it takes input exactly while one of the runs of its
// target scene is active (running, or due to start when the scene is
// entered), and meanwhile plays its "Particle" (not at difficulty 3). The
// runs are gathered from the target's loaded scene on the first refresh;
// while the target is not loaded they are gathered again on each refresh.
// A run may live in a close-up beside the location ("Mini Ho Zoom"): its runs
// are gathered with the target's, and any click on the switcher, also a
// right click, asks that close-up to open.
// The cheat "ho" starts every unfinished run of an inactive switcher in the
// HUD's scene (with the developer setting only, as every cheat command).
//
// Main thread only.
#include "objects/HierarchySwitcher.h"
#include "reflection/Reference.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CHOInstance;
class CParticleEffect2D;
class cHoInstanceWrapper;
class IHierarchyObjectCollection;

class CHOSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CHOSwitcher, CHierarchySwitcher)

public:
    CHOSwitcher();
    ~CHOSwitcher() override;

    void AddHoInstance(const std::shared_ptr<CHOInstance>& instance);
    void GatherInstances();
    void RefreshState();
    void SetParticleActive(bool active);
    // Asks the "Mini Ho Zoom" close-up to open, the switcher as its source.
    void ShowMiniHoZoom();
    size_t GetInstanceCount() const { return m_instances.size(); }

    bool IsActive() override;
    bool CheckConditions() override { return true; }
    void Update(float timeStep) override;
    void OnCheat(const std::string& command) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Click(int kind, const vec2& position) override;

private:
    // Appends the current content's runs among the objects.
    void CollectInstances(const std::shared_ptr<IHierarchyObjectCollection>& found);
    void WarnMiniHoZoomKind(const CHierarchyObject& zoom) const;

    reference_ptr<CParticleEffect2D> m_particle;
    // A close-up ("CZoomContent"; another object leads nowhere: its runs are
    // not gathered and it opens nothing, with a warning).
    reference_ptr<CHierarchyObject> m_miniHoZoom;
    std::vector<std::weak_ptr<CHOInstance>> m_instances;
    // The interactive searches of the target scene.
    std::vector<std::shared_ptr<cHoInstanceWrapper>> m_searches;
    bool m_gathered = false;
};

void RegisterHOSwitcherClasses();
} // namespace Tarvo
