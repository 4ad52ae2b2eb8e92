#pragma once
// Find the pair: every widget under "Objects Root" is selectable, and
// "Pair Element 1" with "Pair Element 2" is the one right pair. A click
// selects an object ("Select Panel" moves onto it, "Select Sound" plays and
// a copy of "Select Effect Panel" named "__FANCY__SELECT__EFFECT__" is kept
// on it, its scenarios played each time); the same object again deselects
// it. A second object judges the pair: the right one plays "Proper Select
// Sound" and "Proper Match Scenario", whose end finishes the game (at once
// without one); a wrong one plays "Wrong Select Sound" and a self-deleting
// copy of "Wrong Match Scenario" on each of the two objects. Either clears
// the selection and hides the panel at (-1000, -1000). A skip finishes at
// once, without sounds or scenarios. A scenario that still plays when it is
// asked for again plays on.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CPanel;
class CScenario;
class CWidget;
struct SEventCallInfo;

class CMatchMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMatchMinigame, CBaseMinigame)

public:
    static constexpr const char* kSelectEffectName = "__FANCY__SELECT__EFFECT__";

    CMatchMinigame();
    ~CMatchMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CMatchMinigame> GetSelf();

    void ObjectSelected(const SEventCallInfo& info);
    void DelayedFinish();
    // A self-deleting copy of the scenario, its tracks aimed at the target,
    // played as a child of the minigame.
    void PlayScenarioOn(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<IHierarchyObject>& target);
    // The target's select effect (made from the template the first time) and
    // its scenarios played.
    void ShowSelectEffect(const std::shared_ptr<CPanel>& effect, const std::shared_ptr<CWidget>& target);
    std::shared_ptr<CWidget> GetSelected() { return m_selected.lock(); }

    // ---- Overrides
    void StartGame() override;
    // A game loaded in play wires its objects again.
    void OnLoad() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void HideSelectPanel();
    void ConnectObjects();

    reference_ptr<CHierarchyObject> m_objectsRoot;
    reference_ptr<CPanel> m_selectPanel;
    reference_ptr<CPanel> m_selectEffect;
    reference_ptr<CScenario> m_properScenario;
    reference_ptr<CScenario> m_wrongScenario;
    std::string m_selectSound;
    std::string m_properSound;
    std::string m_wrongSound;
    reference_ptr<CHierarchyObject2D> m_pair1;
    reference_ptr<CHierarchyObject2D> m_pair2;
    reference_ptr<CWidget> m_selected;
};

void RegisterMatchClasses();
} // namespace Tarvo
