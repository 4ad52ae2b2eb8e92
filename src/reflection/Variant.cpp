/*
 * Conversion rules between source and output types, one function per supported pair. Each writes
 * its output and returns true, mostly through Put; refusal is left to the generic template in the
 * header, which takes over for pairs that have no function here. Floating-point sources reach the
 * integer outputs through two truncation helpers that check the range before casting. The
 * functions share no state, so call order does not matter. The end of the code instantiates the
 * variant classes for a fixed list of types, matching the extern declarations in the header.
 */
#include "reflection/VariantImpl.h"

#include "values/ValueText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tarvo
{
namespace VariantCasts
{
namespace
{
// Cut toward zero; outside the signed 32-bit range (and NaN) -2147483648.
int TruncateToInt(double v)
{
    // The range test has to come before the cast, because casting an out-of-range double to int is
    // undefined behaviour. The bounds allow for the fraction that is cut off: -2147483648.5 passes
    // and becomes -2147483648, and 2147483647.9 becomes 2147483647.
    if (std::isnan(v) || v <= -2147483649.0 || v >= 2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Cut toward zero to 64 bits and keep the low 32; outside the 64-bit range 0.
unsigned int TruncateToUInt(double v)
{
    // The lowest 64-bit value may be rejected together with the values below it: its low 32 bits
    // are zero, so the result is 0 either way.
    if (std::isnan(v) || v <= -9223372036854775808.0 || v >= 9223372036854775808.0)
        return 0u;
    // Going through the signed 64-bit type makes negatives wrap instead of being undefined: -1.0
    // gives 4294967295, and 4294967298.0 gives 2.
    return static_cast<unsigned int>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// Always returns true, so a supported pair can be written as one return statement.
template <class D, class S> bool Put(D& out, const S& value)
{
    out = value;
    return true;
}
} // namespace

bool CastValue(const bool& v, std::string& out)
{
    return Put(out, BoolToString(v));
}
bool CastValue(const bool& v, bool& out)
{
    return Put(out, v);
}

bool CastValue(const int& v, unsigned char& out)
{
    // Keeps the low eight bits without clamping: 300 gives 44 and -1 gives 255.
    return Put(out, static_cast<unsigned char>(static_cast<unsigned int>(v) & 0xFFu));
}
bool CastValue(const int& v, std::string& out)
{
    return Put(out, IntToString(v));
}
bool CastValue(const int& v, bool& out)
{
    return Put(out, v != 0);
}
bool CastValue(const int& v, double& out)
{
    return Put(out, static_cast<double>(v));
}
bool CastValue(const int& v, float& out)
{
    // A float holds 24 significant bits, so large integers are rounded: 16777217 becomes 16777216.
    return Put(out, static_cast<float>(v));
}
bool CastValue(const int& v, unsigned int& out)
{
    // Negatives wrap modulo 2^32, so -1 becomes 4294967295.
    return Put(out, static_cast<unsigned int>(v));
}
bool CastValue(const int& v, int& out)
{
    return Put(out, v);
}

bool CastValue(const unsigned int& v, unsigned char& out)
{
    return Put(out, static_cast<unsigned char>(v & 0xFFu));
}
bool CastValue(const unsigned int& v, std::string& out)
{
    // The bits are read as signed before formatting, so 4294967295 reaches IntToString as -1.
    return Put(out, IntToString(static_cast<int32_t>(v)));
}
bool CastValue(const unsigned int& v, bool& out)
{
    return Put(out, v != 0);
}
bool CastValue(const unsigned int& v, double& out)
{
    return Put(out, static_cast<double>(v));
}
bool CastValue(const unsigned int& v, float& out)
{
    return Put(out, static_cast<float>(v));
}
bool CastValue(const unsigned int& v, unsigned int& out)
{
    return Put(out, v);
}
bool CastValue(const unsigned int& v, int& out)
{
    return Put(out, static_cast<int>(v));
}

bool CastValue(const double& v, unsigned char& out)
{
    // Uses the signed helper, so the byte comes from a 32-bit result: 300.7 gives 300 and then 44.
    // Values outside the int range become -2147483648, whose low byte is 0.
    return Put(out, static_cast<unsigned char>(static_cast<unsigned int>(TruncateToInt(v)) & 0xFFu));
}
bool CastValue(const double& v, std::string& out)
{
    return Put(out, DoubleToString(v));
}
bool CastValue(const double& v, bool& out)
{
    // NaN compares unequal to zero and so gives true; negative zero gives false.
    return Put(out, v != 0.0);
}
bool CastValue(const double& v, double& out)
{
    return Put(out, v);
}
bool CastValue(const double& v, float& out)
{
    return Put(out, static_cast<float>(v));
}
bool CastValue(const double& v, unsigned int& out)
{
    // The upper half of the unsigned range survives here: 3000000000.0 stays 3000000000, while the
    // int conversion below turns it into -2147483648.
    return Put(out, TruncateToUInt(v));
}
bool CastValue(const double& v, int& out)
{
    return Put(out, TruncateToInt(v));
}

bool CastValue(const float& v, unsigned char& out)
{
    // Widening float to double is exact, so the double rules, with their range checks, apply
    // unchanged.
    return CastValue(static_cast<double>(v), out);
}
bool CastValue(const float& v, std::string& out)
{
    return Put(out, FloatToString(v));
}
bool CastValue(const float& v, bool& out)
{
    return Put(out, v != 0.0f);
}
bool CastValue(const float& v, double& out)
{
    return Put(out, static_cast<double>(v));
}
bool CastValue(const float& v, float& out)
{
    return Put(out, v);
}
bool CastValue(const float& v, unsigned int& out)
{
    return CastValue(static_cast<double>(v), out);
}
bool CastValue(const float& v, int& out)
{
    return CastValue(static_cast<double>(v), out);
}

bool CastValue(const std::string& v, base_reference_ptr& out)
{
    // Only the GUID inside the reference is assigned, which is why Put is not used on the whole
    // object.
    out.GuidRef() = StringToGuid(v);
    return true;
}
bool CastValue(const std::string& v, KELM_GUID& out)
{
    // As with the other text sources, true means that the pair is supported; it does not report
    // whether the text was well formed.
    return Put(out, StringToGuid(v));
}
bool CastValue(const std::string& v, color& out)
{
    return Put(out, StringToColor(v));
}
bool CastValue(const std::string& v, vec3& out)
{
    return Put(out, StringToVec3(v));
}
bool CastValue(const std::string& v, vec2& out)
{
    return Put(out, StringToVec2(v));
}
bool CastValue(const std::string& v, std::string& out)
{
    return Put(out, v);
}
bool CastValue(const std::string& v, bool& out)
{
    return Put(out, StringToBool(v));
}
bool CastValue(const std::string& v, double& out)
{
    return Put(out, StringToDouble(v));
}
bool CastValue(const std::string& v, float& out)
{
    return Put(out, StringToFloat(v));
}
bool CastValue(const std::string& v, unsigned int& out)
{
    // The parsed number is cast, so a parsed -1 becomes 4294967295.
    return Put(out, static_cast<unsigned int>(StringToInt(v)));
}
bool CastValue(const std::string& v, int& out)
{
    return Put(out, static_cast<int>(StringToInt(v)));
}

bool CastValue(const vec2& v, vec2& out)
{
    return Put(out, v);
}
bool CastValue(const vec2& v, std::string& out)
{
    return Put(out, Vec2ToString(v));
}
bool CastValue(const vec3& v, vec3& out)
{
    return Put(out, v);
}
bool CastValue(const vec3& v, std::string& out)
{
    return Put(out, Vec3ToString(v));
}
bool CastValue(const color& v, color& out)
{
    return Put(out, v);
}
bool CastValue(const color& v, std::string& out)
{
    return Put(out, ColorToString(v));
}
bool CastValue(const quaternion& v, quaternion& out)
{
    // Identity is the only conversion for a quaternion; it has no text form in either direction.
    return Put(out, v);
}

bool CastValue(const KELM_GUID& v, base_reference_ptr& out)
{
    out.GuidRef() = v;
    return true;
}
bool CastValue(const KELM_GUID& v, KELM_GUID& out)
{
    return Put(out, v);
}
bool CastValue(const KELM_GUID& v, std::string& out)
{
    return Put(out, GuidToString(v));
}

bool CastValue(const base_reference_ptr& v, base_reference_ptr& out)
{
    // Just the GUID carries over from one reference to the other.
    out.GuidRef() = v.GetGuid();
    return true;
}
bool CastValue(const base_reference_ptr& v, KELM_GUID& out)
{
    return Put(out, v.GetGuid());
}
bool CastValue(const base_reference_ptr& v, std::string& out)
{
    return Put(out, GuidToString(v.GetGuid()));
}
} // namespace VariantCasts

// Explicit instantiation emits the members of both the view and the owning class in this
// translation unit, where users of the extern declarations find them at link time. Repeating a
// type in the list would be an error.
#define TARVO_INSTANTIATE_VARIANT(T)                                                                         \
    template class CVariantImpl<T>;                                                                          \
    template class CVariantValImpl<T>;
TARVO_INSTANTIATE_VARIANT(bool)
TARVO_INSTANTIATE_VARIANT(int)
TARVO_INSTANTIATE_VARIANT(unsigned int)
TARVO_INSTANTIATE_VARIANT(float)
TARVO_INSTANTIATE_VARIANT(double)
TARVO_INSTANTIATE_VARIANT(std::string)
TARVO_INSTANTIATE_VARIANT(vec2)
TARVO_INSTANTIATE_VARIANT(vec3)
TARVO_INSTANTIATE_VARIANT(color)
TARVO_INSTANTIATE_VARIANT(quaternion)
TARVO_INSTANTIATE_VARIANT(KELM_GUID)
#undef TARVO_INSTANTIATE_VARIANT
template class CFlagVariantImpl<unsigned int>;
// The narrow words need instantiating too, although their conversions all refuse, because Clone
// and IsSet still work on them.
template class CFlagVariantImpl<unsigned short>;
template class CFlagVariantImpl<unsigned char>;
} // namespace Tarvo
