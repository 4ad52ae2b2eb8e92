#pragma once
// The scene object of the scene benchmarks: a plain scene object with ten
// fields of the common kinds (numbers, a flag, two texts, a point, a colour).
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/SceneClasses.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Tarvo::Bench
{
class CSceneBenchNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSceneBenchNode, CHierarchyObject)

public:
    int count = 0;
    int layer = 0;
    unsigned int mask = 0;
    float speed = 0;
    float weight = 0;
    bool active = false;
    std::string label;
    std::string sound;
    vec2 position;
    color tint;
};

// Each benchmark program includes this header once.
TARVO_IMPLEMENT_CLASS(CSceneBenchNode, 0)

inline bool CSceneBenchNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSceneBenchNode;
    type->AddField(CreateClassField("", "Count", &C::count));
    type->AddField(CreateClassField("", "Layer", &C::layer));
    type->AddField(CreateClassField("", "Mask", &C::mask));
    type->AddField(CreateClassField("", "Speed", &C::speed));
    type->AddField(CreateClassField("", "Weight", &C::weight));
    type->AddField(CreateClassField("", "Active", &C::active));
    type->AddField(CreateClassField("Text", "Label", &C::label));
    type->AddField(CreateClassField("Sound", "Name", &C::sound));
    type->AddField(CreateClassField("", "Position", &C::position));
    type->AddField(CreateClassField("", "Tint", &C::tint));
    return true;
}
// The field values of the n-th object of a benchmark scene.
inline void FillBenchNode(CSceneBenchNode& o, int n)
{
    o.count = n;
    o.layer = n % 17;
    o.mask = 0x55u + unsigned(n);
    o.speed = 0.5f * float(n);
    o.weight = float(n) / 7.0f;
    o.active = (n & 1) != 0;
    o.label = "object label";
    o.sound = "sfx_step";
    o.position = vec2(1.0f, float(n));
    o.tint = color(0.5f, 0.25f, 1.0f, 1.0f);
}

// The registered class of the benchmark object (registering the classes once).
inline const std::shared_ptr<CClassTypeInfo>& BenchNodeType()
{
    static const std::shared_ptr<CClassTypeInfo>& type = []() -> const std::shared_ptr<CClassTypeInfo>&
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        CSceneBenchNode::GetStaticTypeInfo();
        if (!CRTTISystem::Get()._RegisterStaticTypes())
            std::abort();
        return CSceneBenchNode::GetStaticTypeInfo();
    }();
    return type;
}
} // namespace Tarvo::Bench
