#pragma once
// CHintSystem: the scene object behind the hint button. Content places one
// in a scene and points it at the button; from its OnLoad on it is the
// process-wide hint system (GetInstance) and the hint search the project's
// fast forward asks (installed with SetHintSearch). Destroying it clears
// both handles when they still name it, and drops its search logic, after
// which it finds nothing.
//
// A hint request ("ShowHint": the button's "OnClick"; "ForceShowHint"; the
// H key) searches from GetHintRoot: the zoom content shown at the front,
// else the root object of the scene the project plays, else the root
// object of the hint system's own scene. The hint found is presented (its
// base, CHintPresenter), the compass turns toward it and, for most kinds,
// the button recharges for a time set by the profile's difficulty ("Hint
// load time" Casual, "Hint advanced load time" Advanced, "Hint expert load
// time" Expert; a cheat profile, or a time below 0.1 s, none). A hint the
// player would not see (a close-up to close that has no close control to
// point at) is not given and costs nothing. The recharge
// scenario, stretched to that time, enables the button when it ends;
// without one the button is enabled again when the time has passed. While
// the HUD hides the button the recharge waits. A scene loaded in the middle
// of a recharge has it over at once.
//
// On the easiest difficulty, every "Glimmering delta time" seconds one
// object that may glimmer (of the scene the player is in, or of the hint
// system's own scene) plays the glimmer scenario: each once, in a random
// order, until all had their turn; inside an open close-up only its
// objects; never during a cutscene.
//
// Main thread only.
#include "game/hints/HintPresenter.h"
#include "objects/HintSearch.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;
class CHintCompass;
class CPAHintLogic;
class CScenario;
class CWidget;
class IHierarchy;

// One object that may glimmer, held weakly: a game object, or another kind
// of widget that answers the same questions (an item owner of the second
// item system).
class CGlimmerableWrapper
{
public:
    virtual ~CGlimmerableWrapper() = default;
    virtual std::shared_ptr<CHierarchyObject2D> GetObject() const = 0;
    virtual bool CanGlimmer() const = 0;
    virtual bool IsInActiveZoom() const = 0;
};

class CHintSystem : public CHierarchyObject, public IHintSearch, public CHintPresenter
{
    TARVO_DECLARE_CLASS(CHintSystem, CHierarchyObject)

public:
    static constexpr int kHintKey = 43; // the H key's engine code

    CHintSystem();
    ~CHintSystem() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CHintSystem> GetSelf();

    // The loaded hint system, or empty.
    static std::shared_ptr<CHintSystem> GetInstance();

    // ---- Requests
    // Served only while enabled and no recharge scenario plays.
    void ShowHint();
    // Regardless of the switch and of the recharge.
    void ForceShowHint();
    // Search, presentation, recharge, compass; true when a hint was found.
    bool InvokeHint();
    void LoadHintScenarioFinished() { SetHintButtonEnabled(true); }
    // The HUD shows or hides the button; a recharge waits while it is hidden.
    void ShowHintButton(bool show);
    void SetHintButtonEnabled(bool enabled);
    // A recharge runs (the button takes no input because of it).
    bool IsRecharging() const { return m_recharging; }
    // The recharge time of the current profile (at least 0.001 s).
    float GetRechargeDuration() const;
    const HintList& GetLastHints() const { return m_lastHints; }

    // ---- Searches (none of them presents anything)
    // The search root (see above); empty only without any scene.
    std::shared_ptr<CHierarchyObject> GetHintRoot();
    // Empties results, then the whole search from root; true when found.
    bool SearchHint(const std::shared_ptr<CHierarchyObject>& root, HintList& results, bool allowLocationChange,
                    bool randomise);
    // Whether the scene holds something to do without leaving its location;
    // logs no hint, never closes a close-up; false for no scene.
    bool HasHintIn(const std::shared_ptr<IHierarchy>& scene);
    bool HasUseOrCollectHintIn(const std::shared_ptr<CHierarchyObject>& root);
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
    // Ends the hint effects on screen (the glimmer cues go on).
    void CancelHint() { CHintPresenter::CancelHint(); }

    // ---- Glimmering
    void InvokeGlimmering();
    // Builds the candidates when none is left, else drops those that may no
    // longer glimmer (and builds again when that empties the list).
    void RefreshGlimmerCandidates();
    size_t GetGlimmerCandidateCount() const { return m_glimmerCandidates.size(); }

    const std::shared_ptr<CPAHintLogic>& GetLogic() const { return m_logic; }

    // ---- Overrides
    void Update(float timeStep) override;
    bool IsBusy() const override;
    using CHierarchyObject::IsBusy;
    void FastForward() override;
    void LeaveLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Destroy() override;

private:
    void StartRecharge();
    void UpdateGlimmering(float timeStep);

    bool m_hintSystemEnabled = true;
    bool m_glimmeringEnabled = true;
    float m_glimmeringDeltaTime = 5.0f;
    float m_glimmerTimer = 0.0f;
    float m_hintLoadTime = 0.0f;
    float m_hintAdvancedLoadTime = 2.5f;
    float m_hintExpertLoadTime = 5.0f;
    reference_ptr<CScenario> m_rechargeScenario;
    reference_ptr<CWidget> m_hintButton;
    reference_ptr<CHierarchyObject2D> m_startMarker;
    reference_ptr<CHintCompass> m_compass;
    std::vector<std::shared_ptr<CGlimmerableWrapper>> m_glimmerCandidates;
    HintList m_lastHints;
    std::shared_ptr<CPAHintLogic> m_logic;
    // A recharge runs; without a recharge scenario the time left counts down
    // here, and not while the HUD hides the button.
    bool m_recharging = false;
    bool m_buttonHidden = false;
    float m_rechargeLeft = 0.0f;
};

void RegisterHintSystemClasses();
} // namespace Tarvo
