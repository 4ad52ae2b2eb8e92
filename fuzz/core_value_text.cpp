// The lenient value-text readers (numbers, colon lists, GUIDs) on arbitrary
// text. The string and character-string readers must agree, and what a
// writer produces from a read value must read back to the same text.
#include "FuzzSupport.h"
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "values/ValueText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// Reads one input through paired string and C-string readers and compares the results, then writes
// values out and reads them back. Floats and colours are compared by their bits, because == would
// reject two equal NaNs and accept 0.0 against -0.0.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool SameColor(const color& a, const color& b)
{
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Input may hold a zero byte, where a C string ends. For the bytes '1', 0, '2' the string has
    // size 3, but both kinds of reader must still agree.
    const char* characters = text.c_str();

    const int32_t number = StringToInt(text);
    Check(number == ParseInt(characters));
    Check(StringToInt(IntToString(number)) == number);

    const double real = StringToDouble(text);
    Check(!std::isnan(real));
    Check(SameBits(StringToFloat(text), ParseFloat(characters)));
    // Zero, subnormal and infinite values skip the round trip; fabs lets negative numbers take
    // part.
    if (std::fabs(real) >= std::numeric_limits<double>::min() && std::isfinite(real))
    {
        const std::string written = DoubleToString(real);
        // Comparing texts rather than doubles tolerates digits lost in the first write, but
        // requires the second write to repeat the first.
        Check(DoubleToString(StringToDouble(written)) == written);
    }

    const bool flag = StringToBool(text);
    Check(StringToBool(BoolToString(flag)) == flag);
    ParseBool(characters);

    Check(StringToVec2(text) == ParseVec2(characters));
    const vec3 v3 = StringToVec3(text);
    Check(v3 == ParseVec3(characters));
    const color c = StringToColor(text);
    Check(SameColor(c, ParseColor(characters)));
    Vec3ToString(v3);
    ColorToString(c);

    const KELM_GUID guid = StringToGuid(text);
    Check(guid == ParseGuid(characters));
    // No text may set the scope, whatever it holds.
    Check(guid.scope == 0);
    const std::string guidText = GuidToString(guid);
    Check(StringToGuid(guidText) == guid);
    Check(GuidToString(StringToGuid(guidText)) == guidText);
    return 0;
}
