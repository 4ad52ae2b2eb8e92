#pragma once
// Compiled particle-effect files written from their layout: a header and one
// record per emitter, for the tests that load and play effects.
#include "support/Bytes.h"
#include "values/MathTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::Test
{
struct SEmitterBytes
{
    std::string texture;
    int32_t shape = 0;
    int32_t maxParticles = 100;
    float frequency = 10.0f;
    float startOffset = 0.0f;
    float duration = 1.0f;
    float life = 0.5f;
    vec2 position;
    // A y curve for "Size" (mask 2), as a whole curve record.
    Bytes sizeYCurve;
};

inline void PutFlags(Bytes& out, uint8_t a, uint8_t b, uint8_t pad)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(pad);
    out.push_back(pad);
}

// One emitter record; pad is written into every pad byte.
inline Bytes EmitterRecord(const SEmitterBytes& e, uint8_t pad)
{
    Bytes out;
    PutString(out, e.texture);
    // Fixed block, 108 bytes.
    for (float f : {1.0f, 1.0f, 1.0f}) // initial speed
        PutFloat(out, f);
    PutFlags(out, 0, 0, pad);
    for (float f : {0.0f, 0.0f, 0.0f}) // initial direction
        PutFloat(out, f);
    PutFlags(out, 0, 0, pad);
    PutFloat(out, e.position.x);
    PutFloat(out, e.position.y);
    PutFloat(out, 0.0f); // rotation
    out.insert(out.end(), {0, pad, pad, pad}); // world space
    PutS32(out, 1);                           // alpha blend mode
    PutS32(out, 0);                           // direction type
    PutS32(out, e.shape);
    PutS32(out, e.maxParticles);
    PutFloat(out, e.frequency);
    PutFloat(out, e.startOffset);
    PutFloat(out, e.duration);
    out.insert(out.end(), {1, pad, pad, pad}); // emit on edge
    PutFloat(out, 20.0f);
    PutFloat(out, 20.0f);
    for (float f : {e.life, e.life, e.life})
        PutFloat(out, f);
    PutFlags(out, 0, 0, pad);
    out.insert(out.end(), {1, pad, pad, pad}); // per axis
    EXPECT_EQ(out.size(), 4 + e.texture.size() + 108);
    // Size, gravity, dump force: six floats, three flags, a pad, the mask.
    const float vec2Values[3] = {10.0f, 0.0f, 0.0f};
    for (int record = 0; record < 3; ++record)
    {
        for (int i = 0; i < 6; ++i)
            PutFloat(out, vec2Values[record]);
        const bool curve = record == 0 && !e.sizeYCurve.empty();
        out.insert(out.end(), {uint8_t(curve ? 1 : 0), 0, 0, pad});
        PutS32(out, curve ? 2 : 0);
        if (curve)
            out.insert(out.end(), e.sizeYCurve.begin(), e.sizeYCurve.end());
    }
    // Rotation speed.
    for (int i = 0; i < 3; ++i)
        PutFloat(out, 0.0f);
    out.insert(out.end(), {0, 0, 0, pad});
    PutS32(out, 0);
    // Colour.
    for (int i = 0; i < 12; ++i)
        PutFloat(out, 1.0f);
    out.insert(out.end(), {0, 0, 0, pad});
    PutS32(out, 0);
    return out;
}

inline Bytes CompiledEffect(const std::vector<SEmitterBytes>& emitters, uint8_t pad = 0, bool olderHeader = false,
                     float offsetStart = 0.0f, const std::string& genMap = std::string(), vec2 genSize = vec2())
{
    Bytes out;
    if (olderHeader)
        PutFloat(out, offsetStart);
    else
    {
        PutS32(out, int32_t(0xFFFF3701u));
        PutFloat(out, offsetStart);
        PutFloat(out, genSize.x);
        PutFloat(out, genSize.y);
        PutString(out, genMap);
    }
    PutS32(out, int32_t(emitters.size()));
    for (const SEmitterBytes& e : emitters)
    {
        const Bytes record = EmitterRecord(e, pad);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}
} // namespace Tarvo::Test
