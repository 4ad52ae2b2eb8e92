#include "effects/ParticleClasses.h"

#include "effects/Curve.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
namespace
{
const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

struct SCurveParameter
{
    const char* name;
    uint32_t components;
};

// The order of the list is the order in which effect files store the parameters.
constexpr SCurveParameter kParticleCurveParameters[CParticle2D::kCurveParameterCount] = {
    {"Color", 4}, {"Size", 2}, {"Rotation Speed", 1}, {"Gravity", 2}, {"Dump Force", 2}};

const std::vector<std::string>& ParticleCurveParameterNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list;
        for (const SCurveParameter& parameter : kParticleCurveParameters)
            list.emplace_back(parameter.name);
        return list;
    }();
    return names;
}

constexpr const char* kUseCurveDescription = "Use curves to determine the value for each particle over time.";
} // namespace

// ---- CParticleSystem

TARVO_IMPLEMENT_CLASS(CParticleSystem, 0)

bool CParticleSystem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Particle effect mode", &CParticleSystem::m_effectMode)),
                        "1: the curves of the effect's parameters are stored with the effect.");
    return true;
}

// ---- CEmitter2D

TARVO_IMPLEMENT_CLASS(CEmitter2D, 0)

bool CEmitter2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

uint32_t CEmitter2D::GetCurveParameterCount() const
{
    return 0;
}

const std::string& CEmitter2D::GetCurveParameterName(uint32_t) const
{
    return EmptyName();
}

CurveList CEmitter2D::GetCurves(const std::string&) const
{
    return {};
}

void CEmitter2D::SetCurves(const std::string&, const CurveList&) {}

// ---- CParticle2D

TARVO_IMPLEMENT_CLASS(CParticle2D, 0)

bool CParticle2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    bool CParticle2D::*const useCurve[kCurveParameterCount] = {
        &CParticle2D::m_colorUseCurve, &CParticle2D::m_sizeUseCurve, &CParticle2D::m_rotationSpeedUseCurve,
        &CParticle2D::m_gravityUseCurve, &CParticle2D::m_dumpForceUseCurve};
    for (size_t i = 0; i < kCurveParameterCount; ++i)
        SetFieldDescription(
            type->AddField(CreateClassField(kParticleCurveParameters[i].name, "Use Curve", useCurve[i])),
            kUseCurveDescription);
    return true;
}

int CParticle2D::FindCurveParameter(const std::string& parameter)
{
    for (size_t i = 0; i < kCurveParameterCount; ++i)
        if (parameter == kParticleCurveParameters[i].name)
            return int(i);
    return -1;
}

uint32_t CParticle2D::GetComponentCount(const std::string& parameter)
{
    const int index = FindCurveParameter(parameter);
    return index < 0 ? 0 : kParticleCurveParameters[index].components;
}

uint32_t CParticle2D::GetCurveParameterCount() const
{
    return uint32_t(ParticleCurveParameterNames().size());
}

const std::string& CParticle2D::GetCurveParameterName(uint32_t index) const
{
    const std::vector<std::string>& names = ParticleCurveParameterNames();
    return index < names.size() ? names[index] : EmptyName();
}

CurveList CParticle2D::GetCurves(const std::string& parameter) const
{
    const int index = FindCurveParameter(parameter);
    if (index < 0)
        return {};
    CurveList curves = m_curves[size_t(index)];
    curves.resize(kParticleCurveParameters[index].components);
    return curves;
}

void CParticle2D::SetCurves(const std::string& parameter, const CurveList& curves)
{
    const int index = FindCurveParameter(parameter);
    if (index < 0)
        return;
    const size_t components = kParticleCurveParameters[index].components;
    CurveList& slot = m_curves[size_t(index)];
    slot.assign(components, nullptr);
    for (size_t i = 0; i < components && i < curves.size(); ++i)
        slot[i] = curves[i];
}
} // namespace Tarvo
