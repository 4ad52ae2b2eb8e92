#pragma once
// The scene object of the scene benchmarks: a plain scene object with ten
// fields of the common kinds (numbers, a flag, two texts, a point, a colour).
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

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
} // namespace Tarvo::Bench
