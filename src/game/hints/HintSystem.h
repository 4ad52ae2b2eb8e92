#pragma once
// CHintSystem: the scene object behind the hint button. Content places one
// in a scene; from its OnLoad on it is the process-wide hint system
// (GetInstance) and the hint search the project's fast forward asks
// (installed with SetHintSearch). Destroying it clears both handles when they
// still name it, and drops its search logic, after which it finds nothing.
//
// The searches start at GetHintRoot: the zoom content shown at the front,
// else the root object of the scene the project plays, else the root object
// of the hint system's own scene. The presentation of hints, the recharge of
// the button and the glimmer cues are not part of this form: CancelHint has
// nothing to end yet.
//
// Main thread only.
#include "objects/HintSearch.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class CPAHintLogic;

class CHintSystem : public CHierarchyObject, public IHintSearch
{
    TARVO_DECLARE_CLASS(CHintSystem, CHierarchyObject)

public:
    CHintSystem();
    ~CHintSystem() override;

    // The loaded hint system, or empty.
    static std::shared_ptr<CHintSystem> GetInstance();

    // ---- Searches (none of them presents anything)
    // The search root (see above); empty only without any scene.
    std::shared_ptr<CHierarchyObject> GetHintRoot();
    // Empties results, then the whole search from root; true when found.
    bool SearchHint(const std::shared_ptr<CHierarchyObject>& root, HintList& results, bool allowLocationChange,
                    bool randomise);
    // IHintSearch: the unseeded search of the fast forward (no shuffles) and
    // the seeded one (logs the seed, draws from the hint seed, shuffles).
    bool SearchHintForFastForward(HintList& results) override;
    bool SearchHintWithCustomSeed(HintList& results) override;
    // Sets the state of the hint search's own random numbers.
    static void SetSearchSeed(int32_t seed);

    // ---- Switches
    void Enable() { m_hintSystemEnabled = true; }
    void Disable() { m_hintSystemEnabled = false; }
    bool IsHintSystemEnabled() const { return m_hintSystemEnabled; }
    void SetGlimmeringEnabled(bool enabled) { m_glimmeringEnabled = enabled; }
    bool IsGlimmeringEnabled() const { return m_glimmeringEnabled; }
    // Ends the hint effects on screen (none are shown in this form).
    void CancelHint() {}

    const std::shared_ptr<CPAHintLogic>& GetLogic() const { return m_logic; }

    // ---- Overrides
    void OnLoad() override;
    void Destroy() override;

private:
    bool m_hintSystemEnabled = true;
    bool m_glimmeringEnabled = true;
    std::shared_ptr<CPAHintLogic> m_logic;
};

void RegisterHintSystemClasses();
} // namespace Tarvo
