#include "values/Guid.h"

#include "kernel/Log.h"
#include "kernel/Platform.h"

namespace Tarvo
{
const KELM_GUID& KELM_GUID::GetNull()
{
    static const KELM_GUID null{};
    return null;
}

KELM_GUID KELM_GUID::Create()
{
    uint8_t bytes[16];
    if (!Platform::CreateGuid(bytes))
    {
        TARVO_LOG_ERROR(0, "Failed to create a GUID: the system's random source failed.");
        return GetNull();
    }
    uint8_t full[kBinarySize] = {};
    std::memcpy(full, bytes, sizeof(bytes));
    return FromBytes(full);
}

void KELM_GUID::ToBytes(uint8_t (&out)[kBinarySize]) const
{
    auto put = [&out](size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            out[at + i] = uint8_t(value >> (8 * i));
    };
    put(0, data1, 4);
    put(4, data2, 2);
    put(6, data3, 2);
    std::memcpy(out + 8, data4, 8);
    put(16, scope, 4);
}

KELM_GUID KELM_GUID::FromBytes(const uint8_t (&bytes)[kBinarySize])
{
    auto get = [&bytes](size_t at, size_t width) {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(bytes[at + i]) << (8 * i);
        return value;
    };
    KELM_GUID guid;
    guid.data1 = uint32_t(get(0, 4));
    guid.data2 = uint16_t(get(4, 2));
    guid.data3 = uint16_t(get(6, 2));
    std::memcpy(guid.data4, bytes + 8, 8);
    guid.scope = uint32_t(get(16, 4));
    return guid;
}

bool operator<(const KELM_GUID& a, const KELM_GUID& b)
{
    // The order of the binary forms (ToBytes), compared byte by byte: each
    // little-endian part compares as its byte-swapped value, data4 as its
    // bytes read most significant first. No forms are built (GUID maps and
    // sets compare often).
    if (a.data1 != b.data1)
        return __builtin_bswap32(a.data1) < __builtin_bswap32(b.data1);
    if (a.data2 != b.data2)
        return __builtin_bswap16(a.data2) < __builtin_bswap16(b.data2);
    if (a.data3 != b.data3)
        return __builtin_bswap16(a.data3) < __builtin_bswap16(b.data3);
    for (size_t i = 0; i < sizeof(a.data4); ++i)
        if (a.data4[i] != b.data4[i])
            return a.data4[i] < b.data4[i];
    return __builtin_bswap32(a.scope) < __builtin_bswap32(b.scope);
}

size_t KelmGuidHash::operator()(const KELM_GUID& guid) const
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    // FNV-1a over the 20 bytes.
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes)
    {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}
} // namespace Tarvo
