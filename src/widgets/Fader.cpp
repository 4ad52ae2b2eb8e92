/*
 * Drives a panel's alpha from a wave: each update hands the gathered settings and the elapsed time
 * to StepFader and applies the alpha it yields. Loading picks the two random phases and derives
 * the amplitude from the randomize value; a change to a ranged property clamps it and derives the
 * amplitude again. The active state is a bit of the shared object flags and gates the stepping.
 */
#include "widgets/Fader.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"


namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFader, 0)

bool CFader::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Min Fade", &CFader::m_minFade));
    type->AddField(CreateClassField("", "Max Fade", &CFader::m_maxFade));
    type->AddField(CreateClassField("", "Randomize", &CFader::m_randomize));
    type->AddField(CreateClassField("", "Frequency", &CFader::m_frequency));
    type->AddField(CreateClassField("", "Phase shift", &CFader::m_phaseShift));
    type->AddField(CreateClassField("", "Damping time", &CFader::m_dampingTime));
    type->AddField(CreateClassFlagField("", "Active", &CFader::m_objectFlags, kActiveFlag));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ampl Multipler", &CFader::m_amplitude)), kFieldReadOnly);
    return true;
}

CFader::CFader()
{
    m_objectFlags |= kActiveFlag;
}

SFaderSettings CFader::GetSettings() const
{
    SFaderSettings s;
    s.minFade = m_minFade;
    s.maxFade = m_maxFade;
    s.randomize = m_randomize;
    s.phaseShift = m_phaseShift;
    s.frequency = m_frequency;
    s.dampingTime = m_dampingTime;
    s.amplitude = m_amplitude;
    s.phaseA = m_phaseA;
    s.phaseB = m_phaseB;
    return s;
}

void CFader::SetActive(bool active)
{
    if (active)
        m_objectFlags |= kActiveFlag;
    else
        m_objectFlags &= ~kActiveFlag;
}

bool CFader::ApplyCreationDefaults()
{
    // The exact class name is compared, so a derived class gets false and its "No Input" stays as
    // it is.
    if (GetClassName() != "CFader")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}

void CFader::OnLoad()
{
    CPanel::OnLoad();
    m_phaseA = FaderRandomPhase();
    m_phaseB = FaderRandomPhase();
    m_amplitude = FaderAmplitude(m_randomize);
}

void CFader::Update(float timeStep)
{
    CPanel::Update(timeStep);
    // The panel part has been updated already. An inactive fader keeps its last alpha and its
    // elapsed time, so it resumes from the same point of the wave.
    if (IsDataOnlyObject(*this) || !IsActive())
        return;
    float alpha = 0.0f;
    if (StepFader(GetSettings(), timeStep, m_elapsed, alpha))
        SetAlpha(alpha);
}

void CFader::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!field)
        return;
    // The pairs carry pointers to the members, so the clamp writes the field itself: a "Max Fade"
    // of 1.7 becomes 1.
    for (auto [name, value] :
         {std::pair{"Min Fade", &m_minFade}, std::pair{"Max Fade", &m_maxFade}, std::pair{"Randomize", &m_randomize}})
    {
        if (field->GetName() != name)
            continue;
        // A value that is not a number counts as 0.
        *value = ClampToUnit(*value);
        m_amplitude = FaderAmplitude(m_randomize);
    }
}

void RegisterFaderClasses()
{
    CFader::GetStaticTypeInfo();
}
} // namespace Tarvo
