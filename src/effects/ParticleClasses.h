#pragma once
// The objects of an editable particle effect: a CParticleSystem root, one
// CEmitter2D child per emitter and, under each emitter, a CParticle2D that
// holds the parameters of the particles it creates.
//
// Some parameters can follow curves over a particle's life. Each class lists
// them (GetCurveParameterCount / GetCurveParameterName, the same list for
// every object of the class); such a parameter has the reflected bool field
// "Use Curve" under the parameter's name as key prefix (key
// "<parameter>.Use Curve", found with FindProperty("Use Curve", parameter))
// and one curve slot per component. An emitter lists no curve parameters.
#include "scene/HierarchyRoot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class ICurve;

using CurveList = std::vector<std::shared_ptr<ICurve>>;

class CParticleSystem : public CHierarchyRoot
{
    TARVO_DECLARE_CLASS(CParticleSystem, CHierarchyRoot)

public:
    // "Particle effect mode": 1 stores the curves of the effect's parameters
    // with the effect; other values store none.
    int GetEffectMode() const { return m_effectMode; }

private:
    int m_effectMode = 1;
};

class CEmitter2D : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CEmitter2D, CHierarchyObject)

public:
    virtual uint32_t GetCurveParameterCount() const;
    // The index-th name of the list; the empty text for an index not below the count.
    virtual const std::string& GetCurveParameterName(uint32_t index) const;
    // An emitter's parameters have no curves: always empty.
    virtual CurveList GetCurves(const std::string& parameter) const;
    // Does nothing.
    virtual void SetCurves(const std::string& parameter, const CurveList& curves);
};

class CParticle2D : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CParticle2D, CHierarchyObject)

public:
    // "Color" (R, G, B, A), "Size" (x, y), "Rotation Speed" (one),
    // "Gravity" (x, y), "Dump Force" (x, y), in this order.
    virtual uint32_t GetCurveParameterCount() const;
    virtual const std::string& GetCurveParameterName(uint32_t index) const;
    // One entry per component, in component order (an entry is empty where the
    // parameter has no curve); empty for a name that is not a curve parameter.
    virtual CurveList GetCurves(const std::string& parameter) const;
    // Gives the parameter the first N entries (N: its component count);
    // components without an entry get none. Other names change nothing.
    virtual void SetCurves(const std::string& parameter, const CurveList& curves);

    // The number of curves of the named parameter (0 for other names).
    static uint32_t GetComponentCount(const std::string& parameter);

    static constexpr size_t kCurveParameterCount = 5;

private:
    static int FindCurveParameter(const std::string& parameter);

    bool m_colorUseCurve = false;
    bool m_sizeUseCurve = false;
    bool m_rotationSpeedUseCurve = false;
    bool m_gravityUseCurve = false;
    bool m_dumpForceUseCurve = false;
    std::array<CurveList, kCurveParameterCount> m_curves;
};
} // namespace Tarvo
