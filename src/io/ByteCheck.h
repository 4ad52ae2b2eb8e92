#pragma once
// SByteCheck: a fast 64-bit check value of a byte stream, the same however
// the stream is cut into pieces. It detects damage (a changed, lost or added
// byte), not tampering: a writer that keeps the check of what it wrote can
// verify its file by reading it back and comparing checks, without keeping
// the bytes or recomputing a slower format digest.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tarvo
{
struct SByteCheck
{
    void Update(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_total += count;
        if (m_pending > 0)
        {
            const size_t take = count < kBlock - m_pending ? count : kBlock - m_pending;
            std::memcpy(m_buffer + m_pending, bytes, take);
            m_pending += take;
            bytes += take;
            count -= take;
            if (m_pending < kBlock)
                return;
            Block(m_buffer);
            m_pending = 0;
        }
        for (; count >= kBlock; bytes += kBlock, count -= kBlock)
            Block(bytes);
        std::memcpy(m_buffer, bytes, count);
        m_pending = count;
    }

    uint64_t GetValue() const
    {
        uint64_t lanes[4] = {m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]};
        uint8_t tail[kBlock] = {};
        std::memcpy(tail, m_buffer, m_pending);
        for (int i = 0; i < 4; ++i)
            lanes[i] = Round(lanes[i], Load(tail + 8 * i));
        uint64_t value = m_total * kPrime1;
        for (const uint64_t lane : lanes)
            value = Mix((value ^ lane) * kPrime2 + kPrime3);
        return Mix(value);
    }

    uint64_t GetSize() const { return m_total; }

private:
    static constexpr size_t kBlock = 32;
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
    static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
    static constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

    static uint64_t Load(const uint8_t* at)
    {
        uint64_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    static uint64_t Round(uint64_t lane, uint64_t word)
    {
        lane += word * kPrime2;
        lane = (lane << 31) | (lane >> 33);
        return lane * kPrime1;
    }
    static uint64_t Mix(uint64_t value)
    {
        value ^= value >> 33;
        value *= kPrime2;
        value ^= value >> 29;
        value *= kPrime3;
        return value ^ (value >> 32);
    }
    void Block(const uint8_t* at)
    {
        for (int i = 0; i < 4; ++i)
            m_lanes[i] = Round(m_lanes[i], Load(at + 8 * i));
    }

    uint64_t m_lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    uint8_t m_buffer[kBlock] = {};
    size_t m_pending = 0;
    uint64_t m_total = 0;
};
} // namespace Tarvo
