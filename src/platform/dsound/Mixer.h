#pragma once
// The mixing arithmetic of the sound device, without locks, objects or SDL:
// one voice is a playing buffer (its bytes, format, gains, step and a
// fixed-point position); MixVoice adds a run of its output to a float stereo
// accumulator and moves its position, wrapping or ending. The caller holds
// whatever lock guards the voice.
#include <cstddef>
#include <cstdint>

namespace Tarvo::DSound::Mix
{
// Positions and steps are frames in 32.32 fixed point.
constexpr int kFractionBits = 32;
constexpr uint64_t kUnityStep = uint64_t(1) << kFractionBits;

// The step that reads `frequency` frames per second at `outputRate` output frames per second.
constexpr uint64_t StepFor(uint32_t frequency, uint32_t outputRate)
{
    return (uint64_t(frequency) << kFractionBits) / outputRate;
}

// Linear gain of hundredths of a decibel (0 at -10000 or below).
float GainOf(int32_t hundredthsDb);
// Left and right gains of a volume and a pan in hundredths of a decibel.
void PanGains(int32_t volume, int32_t pan, float& left, float& right);

struct Voice
{
    const uint8_t* bytes = nullptr;
    uint32_t frameCount = 0;     // whole sample frames in the bytes (>= 1)
    uint16_t channels = 1;       // 1 or 2
    uint16_t bitsPerSample = 16; // 8, 16, 24 or 32
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    uint64_t step = kUnityStep;
    uint64_t position = 0; // < frameCount << kFractionBits while playing
    bool looping = false;
    bool playing = false;
};

// Adds `frames` output frames of the voice to acc (interleaved stereo) and
// advances it. A one-shot that reaches its end stops (playing false,
// position 0) and adds nothing after its last frame; a looping voice wraps.
// A voice whose gains are both 0 only advances.
void MixVoice(Voice& voice, float* acc, size_t frames);

// Writes acc (2 x frames values) saturated to [-1, 1], or to 16-bit samples.
void StoreFloat(const float* acc, float* out, size_t frames);
void StoreS16(const float* acc, int16_t* out, size_t frames);
} // namespace Tarvo::DSound::Mix
