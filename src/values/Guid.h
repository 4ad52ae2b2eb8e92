#pragma once
// The identity of every reflectable object: a 128-bit GUID plus a 32-bit scope
// word, 20 bytes in all. Equality and order cover all 20 bytes.
#include <cstdint>
#include <cstring>

namespace Tarvo
{
struct KELM_GUID
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    uint32_t scope = 0;

    static constexpr size_t kBinarySize = 20;

    // The constant null GUID (all bytes zero).
    static const KELM_GUID& GetNull();
    // A new GUID from the process's generator (seeded once from the system's
    // random source; unique across threads), scope word 0. On the (logged)
    // failure of the random source the null GUID comes back.
    static KELM_GUID Create();

    // All 20 bytes zero (read in place: references ask it every frame).
    bool IsNull() const
    {
        uint64_t tail = 0;
        std::memcpy(&tail, data4, sizeof(tail));
        return (data1 | data2 | data3 | scope) == 0 && tail == 0;
    }

    // The binary form: the five parts in order, each little-endian.
    void ToBytes(uint8_t (&out)[kBinarySize]) const;
    static KELM_GUID FromBytes(const uint8_t (&bytes)[kBinarySize]);

    friend bool operator==(const KELM_GUID& a, const KELM_GUID& b)
    {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
               std::memcmp(a.data4, b.data4, sizeof(a.data4)) == 0 && a.scope == b.scope;
    }
    friend bool operator!=(const KELM_GUID& a, const KELM_GUID& b) { return !(a == b); }
    // Byte-wise unsigned comparison of the binary forms, first byte first.
    friend bool operator<(const KELM_GUID& a, const KELM_GUID& b);
};

// A fast hash for the open-addressed GUID tables: every bit of the GUID
// reaches the result (hand-written GUIDs may differ in a few bits only).
inline size_t GuidSlotHash(const KELM_GUID& guid)
{
    uint64_t tail = 0;
    std::memcpy(&tail, guid.data4, sizeof(tail));
    uint64_t h = uint64_t(guid.data1) << 32 | uint64_t(guid.data2) << 16 | guid.data3;
    h = (h ^ (uint64_t(guid.scope) << 7)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ tail) * 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 32));
}

// Hash for unordered containers keyed by GUID.
struct KelmGuidHash
{
    size_t operator()(const KELM_GUID& guid) const;
};
} // namespace Tarvo
