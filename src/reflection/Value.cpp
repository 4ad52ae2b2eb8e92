/*
 * Supplies the text conversions behind the typed values and the one compiled copy of the common
 * value classes. The templates in ValueImpl.h pick an overload here by the held type, and each
 * overload hands the work to the matching ValueText function. Writers replace the whole output and
 * return true; readers return nothing, since malformed text is not reported.
 */
#include "reflection/ValueImpl.h"

#include "values/ValueText.h"

namespace Tarvo
{
namespace ValueTexts
{
bool WriteText(const bool& value, std::string& out)
{
    out = BoolToString(value);
    return true;
}
bool WriteText(const int& value, std::string& out)
{
    out = IntToString(value);
    return true;
}
bool WriteText(const unsigned int& value, std::string& out)
{
    // Written through the signed form: 3000000000 becomes -1294967296. The unsigned ReadText casts
    // back the same way, which restores the original bits.
    out = IntToString(static_cast<int32_t>(value));
    return true;
}
bool WriteText(const float& value, std::string& out)
{
    out = FloatToString(value);
    return true;
}
bool WriteText(const double& value, std::string& out)
{
    out = DoubleToString(value);
    return true;
}
bool WriteText(const std::string& value, std::string& out)
{
    out = value;
    return true;
}
bool WriteText(const vec2& value, std::string& out)
{
    out = Vec2ToString(value);
    return true;
}
bool WriteText(const vec3& value, std::string& out)
{
    out = Vec3ToString(value);
    return true;
}
bool WriteText(const color& value, std::string& out)
{
    out = ColorToString(value);
    return true;
}
bool WriteText(const KELM_GUID& value, std::string& out)
{
    out = GuidToString(value);
    return true;
}
bool WriteText(const base_reference_ptr& value, std::string& out)
{
    // Only the GUID is written, so a reference goes into text without its object being needed.
    out = GuidToString(value.GetGuid());
    return true;
}

void ReadText(const std::string& text, bool& out)
{
    out = StringToBool(text);
}
void ReadText(const std::string& text, int& out)
{
    out = StringToInt(text);
}
void ReadText(const std::string& text, unsigned int& out)
{
    out = static_cast<unsigned int>(StringToInt(text));
}
void ReadText(const std::string& text, float& out)
{
    out = StringToFloat(text);
}
void ReadText(const std::string& text, double& out)
{
    out = StringToDouble(text);
}
void ReadText(const std::string& text, std::string& out)
{
    out = text;
}
void ReadText(const std::string& text, vec2& out)
{
    out = StringToVec2(text);
}
void ReadText(const std::string& text, vec3& out)
{
    out = StringToVec3(text);
}
void ReadText(const std::string& text, color& out)
{
    out = StringToColor(text);
}
void ReadText(const std::string& text, KELM_GUID& out)
{
    out = StringToGuid(text);
}
// Returns the GUID instead of filling a handle, because FromText builds the typed reference from
// it, and the type is known only there.
KELM_GUID ReadGuidText(const std::string& text)
{
    return StringToGuid(text);
}
} // namespace ValueTexts

// Each type here pairs with an extern declaration in ValueImpl.h. A type declared there but not
// instantiated here can fail at link time.
#define TARVO_INSTANTIATE_VALUE(T) template class CSimpleValue<T>;
TARVO_INSTANTIATE_VALUE(bool)
TARVO_INSTANTIATE_VALUE(int)
TARVO_INSTANTIATE_VALUE(unsigned int)
TARVO_INSTANTIATE_VALUE(float)
TARVO_INSTANTIATE_VALUE(std::string)
TARVO_INSTANTIATE_VALUE(vec2)
TARVO_INSTANTIATE_VALUE(vec3)
TARVO_INSTANTIATE_VALUE(color)
TARVO_INSTANTIATE_VALUE(quaternion)
#undef TARVO_INSTANTIATE_VALUE
#define TARVO_INSTANTIATE_VECTOR_VALUE(T) template class CVectorValue<T>;
TARVO_INSTANTIATE_VECTOR_VALUE(int)
TARVO_INSTANTIATE_VECTOR_VALUE(unsigned int)
TARVO_INSTANTIATE_VECTOR_VALUE(float)
TARVO_INSTANTIATE_VECTOR_VALUE(std::string)
TARVO_INSTANTIATE_VECTOR_VALUE(vec2)
TARVO_INSTANTIATE_VECTOR_VALUE(color)
#undef TARVO_INSTANTIATE_VECTOR_VALUE
} // namespace Tarvo
