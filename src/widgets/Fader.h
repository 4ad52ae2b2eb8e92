#pragma once
// CFader: a panel whose alpha pulses by itself between "Min Fade" and
// "Max Fade": a sine of "Frequency" cycles per second, roughened by two
// slower waves of random phase weighted by "Randomize", optionally dying
// away over "Damping time" (widgets/WidgetGeometry.h has the arithmetic).
// Editor changes keep the three ranges within 0..1; the setters scripts call
// store their values as given.
//
// Main thread only.
#include "widgets/Panel.h"
#include "widgets/WidgetGeometry.h"

namespace Tarvo
{
class CFader : public CPanel
{
    TARVO_DECLARE_CLASS(CFader, CPanel)

public:
    static constexpr uint32_t kActiveFlag = 0x2000;

    CFader();
    virtual void SetActive(bool active);
    virtual void SetDampingTime(float seconds) { m_dampingTime = seconds; }
    virtual void SetMinFade(float value) { m_minFade = value; }
    virtual void SetMaxFade(float value) { m_maxFade = value; }
    bool IsActive() const { return (m_objectFlags & kActiveFlag) != 0; }
    float GetElapsed() const { return m_elapsed; }
    // The wave's settings from the fields.
    SFaderSettings GetSettings() const;

    bool ApplyCreationDefaults() override;
    void OnLoad() override;
    void Update(float timeStep) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    float m_minFade = 0.0f;
    float m_maxFade = 1.0f;
    float m_randomize = 0.0f;
    float m_phaseShift = 0.0f;
    float m_frequency = 1.0f;
    float m_phaseA = 0.0f;
    float m_phaseB = 0.0f;
    float m_elapsed = 0.0f;
    float m_amplitude = 0.0f;
    float m_dampingTime = 0.0f;
};

void RegisterFaderClasses();
} // namespace Tarvo
