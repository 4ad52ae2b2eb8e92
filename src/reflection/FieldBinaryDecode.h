/*
 * Lets typed field code read values straight from a buffer, without a stream call per value. A
 * caller advances its pointer by each positive result, lowers size by the same amount and stops at
 * -1. Each overload tests size before it touches the data or the value, and the helpers in Detail
 * trust that test. The layout must stay the same as that of Read and Write in FieldBinary.cpp,
 * since both describe the same bytes.
 */
#pragma once
// The binary payloads of field values (reflection/FieldBinary.h) decoded from
// bytes in memory [data, data + size): each Decode returns the number of bytes
// used, or -1 when the value does not fit in size (the value is unchanged; a
// string length that does not fit is logged). For the typed field templates.
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "kernel/Log.h"
#include "reflection/FieldBinary.h"
#include "reflection/Reference.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Tarvo::FieldBinary
{
namespace Detail
{
// Needs four readable bytes at p. Built byte by byte, it works at any alignment and on any host
// byte order: 01 02 00 00 gives 1 + 2 * 256 = 513. The casts come before the shifts because a
// plain byte would be promoted to signed int, which << 24 can overflow.
inline uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline float FloatAt(const uint8_t* p)
{
    const uint32_t bits = U32At(p);
    float value;
    // Copies the bit pattern, as reading it through a float pointer would break the aliasing
    // rules. The bytes 00 00 80 3F become 0x3F800000, which is 1.0.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace Detail

inline int Decode(const uint8_t* data, uint32_t size, bool& value, int)
{
    if (size < 1)
        return -1;
    value = data[0] != 0;
    return 1;
}
inline int Decode(const uint8_t* data, uint32_t size, int& value, int)
{
    if (size < 4)
        return -1;
    // The bits are reinterpreted as signed, so FF FF FF FF gives -1.
    value = int32_t(Detail::U32At(data));
    return 4;
}
inline int Decode(const uint8_t* data, uint32_t size, unsigned int& value, int)
{
    if (size < 4)
        return -1;
    value = Detail::U32At(data);
    return 4;
}
inline int Decode(const uint8_t* data, uint32_t size, float& value, int)
{
    if (size < 4)
        return -1;
    value = Detail::FloatAt(data);
    return 4;
}
inline int Decode(const uint8_t* data, uint32_t size, std::string& value, int)
{
    if (size < 4)
        return -1;
    const uint32_t length = Detail::U32At(data);
    // size - 4 cannot wrap after the test above, whereas length + 4 could. With size 10, a length
    // of 6 fits and 10 is returned; a length of 7 is refused.
    if (length > kMaxStringBytes || length > size - 4)
    {
        TARVO_LOG_ERROR(0, "String of %u bytes does not fit in the %u bytes left", length, size - 4);
        return -1;
    }
    // The length is passed along, so zero bytes inside the text are kept.
    value.assign(reinterpret_cast<const char*>(data + 4), length);
    return int(4 + length);
}
inline int Decode(const uint8_t* data, uint32_t size, vec2& value, int)
{
    if (size < 8)
        return -1;
    value = vec2(Detail::FloatAt(data), Detail::FloatAt(data + 4));
    return 8;
}
inline int Decode(const uint8_t* data, uint32_t size, vec3& value, int)
{
    if (size < 12)
        return -1;
    value = vec3(Detail::FloatAt(data), Detail::FloatAt(data + 4), Detail::FloatAt(data + 8));
    return 12;
}
inline int Decode(const uint8_t* data, uint32_t size, color& value, int)
{
    if (size < 16)
        return -1;
    // The size test covers all four components, so a colour is never left half assigned.
    value.r = Detail::FloatAt(data);
    value.g = Detail::FloatAt(data + 4);
    value.b = Detail::FloatAt(data + 8);
    value.a = Detail::FloatAt(data + 12);
    return 16;
}
inline int Decode(const uint8_t* data, uint32_t size, quaternion& value, int)
{
    if (size < 16)
        return -1;
    value = quaternion(Detail::FloatAt(data), Detail::FloatAt(data + 4), Detail::FloatAt(data + 8), Detail::FloatAt(data + 12));
    return 16;
}
inline int Decode(const uint8_t* data, uint32_t size, base_reference_ptr& value, int scope)
{
    if (size < KELM_GUID::kBinarySize)
        return -1;
    uint8_t bytes[KELM_GUID::kBinarySize];
    std::memcpy(bytes, data, sizeof(bytes));
    KELM_GUID guid = KELM_GUID::FromBytes(bytes);
    // Same rule as in Read: a scope of 0 or more overrides the stored word, and the full binary
    // size is still reported as used.
    if (scope >= 0)
        guid.scope = uint32_t(scope);
    value.GuidRef() = guid;
    return int(KELM_GUID::kBinarySize);
}

} // namespace Tarvo::FieldBinary
