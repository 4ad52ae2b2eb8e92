#pragma once
// The meter puzzle: sliders scroll a scale to a list of proper values.
//
// CMeter: a UV panel whose texture window is shifted to the right by "Scroll
// Position" hundredths of the texture width. Its steps 0 .. "Number of Steps"
// run evenly from "Start Scroll Position" to "End Scroll Position". A scroll
// (Scroll) takes one second whatever its length; one at a time. When a scroll
// ends on the next entry of "Proper Steps Values" (strictly in list order)
// "Proper Step Sound" and the entry's scenario of "Proper Steps Scenarios"
// play; the last entry solves the meter. "Number of Steps" 0 is logged at load
// and gives a step size of 0. All scroll state is saved, so a scroll saved
// half way goes on after loading.
//
// CMeterSlider: "SlideLeft" / "SlideRight" (content-wired) move the slider by
// "Distance Between Steps" pixels in one second and scroll its "Connected
// Meter" by "Connected Meter Steps"; refused while it flies, at its ends and
// whenever the meter refuses.
//
// CMeterMinigame: finds the first meter of the scene at its set-up (an error
// when there is none) and finishes in the update after the meter is solved;
// a skip plays the proper-step scenarios not yet played, in list order, and
// finishes (at once also without a meter).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CScenario;

class CMeter : public CUVPanel
{
    TARVO_DECLARE_CLASS(CMeter, CUVPanel)

public:
    CMeter();
    ~CMeter() override;

    // Starts a scroll of steps; false (nothing changes) while one runs, or
    // when it would pass step 0 or "Number of Steps".
    bool Scroll(unsigned steps, bool left);
    // Plays every proper-step scenario after the last proper value reached.
    void PlayRemainingScenarios();
    bool IsSolved() const { return m_solved; }
    bool IsScrolling() const { return m_toScroll > 0.0f; }
    unsigned GetCurrentStep() const { return m_currentStep; }
    float GetScrollPosition() const { return m_scrollPosition; }
    float GetStepSize() const { return m_stepSize; }
    int GetLastProperStep() const { return m_lastProperStep; }

    // ---- Overrides
    const std::array<float, 4>& GetTextureCoords() const override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ComputeStepSize();
    void ApplyScrolledRect();
    void OnScrollEnded();

    float m_scrollPosition = 0.0f;
    float m_startScrollPosition = 0.0f;
    float m_endScrollPosition = 100.0f;
    unsigned m_numberOfSteps = 100;
    float m_stepSize = 1.0f;
    unsigned m_currentStep = 0;
    float m_toScroll = 0.0f;
    float m_toScrollTotal = 0.0f;
    bool m_toScrollLeft = false;
    std::vector<int> m_properValues;
    std::vector<reference_ptr<CScenario>> m_properScenarios;
    int m_lastProperStep = -1;
    unsigned m_nextStep = 0;
    bool m_solved = false;
    std::string m_properStepSound;
    mutable std::array<float, 4> m_scrolledCoords{};
};

class CMeterSlider : public CPanel
{
    TARVO_DECLARE_CLASS(CMeterSlider, CPanel)

public:
    CMeterSlider();
    ~CMeterSlider() override;

    void Slide(bool left);
    void SlideLeft() { Slide(true); }
    void SlideRight() { Slide(false); }
    unsigned GetCurrentStep() const { return m_currentStep; }

private:
    unsigned m_numberOfSteps = 0;
    unsigned m_currentStep = 0;
    unsigned m_distanceBetweenSteps = 20;
    reference_ptr<CMeter> m_connectedMeter;
    unsigned m_connectedMeterSteps = 5;
};

class CMeterMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMeterMinigame, CBaseMinigame)

public:
    CMeterMinigame();
    ~CMeterMinigame() override;

    std::shared_ptr<CMeter> GetMeter() const { return m_meter.lock(); }

    // ---- Overrides
    void InitializeGame() override;
    void Update(float timeStep) override;
    void AutoSolve() override;

private:
    std::weak_ptr<CMeter> m_meter;
};

void RegisterMeterClasses();
} // namespace Tarvo
