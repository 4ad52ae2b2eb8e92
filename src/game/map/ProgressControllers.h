#pragma once
// Progress controllers: scene objects that turn one progress value between 0
// and 1 into a visible effect. The owner (the game map) asks how long a full
// transition takes, moves the progress over that time and hands every new
// value to the controller with a target object.
//
// CScenarioProgressControler seeks a scenario, CColorProgressControler blends
// the target's colour, CHierarchySwitchController switches scenes at the two
// ends. The controllers keep no state of their own.
//
// Main thread only.
#include "scene/HierarchyObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchySwitcher;
class CScenario;

class CProgressControler : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProgressControler, CHierarchyObject)

public:
    CProgressControler();
    ~CProgressControler() override;

    // The seconds a full transition from 0 to 1 takes: 1 here.
    virtual float GetDuration();
    // Applies one progress value; the target is the owner's "Progress target"
    // (possibly empty). Nothing here.
    virtual void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>& target);

private:
    bool m_active = true;
};

class CScenarioProgressControler : public CProgressControler
{
    TARVO_DECLARE_CLASS(CScenarioProgressControler, CProgressControler)

public:
    CScenarioProgressControler();
    ~CScenarioProgressControler() override;

    // The scenario's length, read anew each time; 0 without a scenario.
    float GetDuration() override;
    // Seeks the scenario to its length times the clamped progress and applies
    // its keys there.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>& target) override;

private:
    reference_ptr<CScenario> m_scenario;
};

class CColorProgressControler : public CProgressControler
{
    TARVO_DECLARE_CLASS(CColorProgressControler, CProgressControler)

public:
    CColorProgressControler();
    ~CColorProgressControler() override;

    float GetDuration() override { return m_time; }
    // Start + (End - Start) x the clamped progress, given to a 2D target.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>& target) override;

private:
    float m_time = 1.0f;
    color m_start{1.0f, 1.0f, 1.0f, 1.0f};
    color m_end{1.0f, 1.0f, 1.0f, 1.0f};
};

class CHierarchySwitchController : public CProgressControler
{
    TARVO_DECLARE_CLASS(CHierarchySwitchController, CProgressControler)

public:
    CHierarchySwitchController();
    ~CHierarchySwitchController() override;

    // 0: an owner applies the end value at once.
    float GetDuration() override { return 0.0f; }
    // At 0 or below switches through "Back Switcher", at 1 or above through
    // "Map Switcher"; nothing in between.
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>& target) override;

private:
    reference_ptr<CHierarchySwitcher> m_backSwitcher;
    reference_ptr<CHierarchySwitcher> m_mapSwitcher;
};

void RegisterProgressControllerClasses();
} // namespace Tarvo
