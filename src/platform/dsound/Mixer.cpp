#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Tarvo::DSound::Mix
{
namespace
{
constexpr uint64_t kFractionMask = kUnityStep - 1;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// One sample as an integer-valued float; the format's scale is folded into the gains.
template <int Bits> inline float ReadSample(const uint8_t* p)
{
    if constexpr (Bits == 8)
        return float(int(p[0]) - 128);
    else if constexpr (Bits == 16)
        return float(int16_t(uint16_t(p[0] | (p[1] << 8))));
    else if constexpr (Bits == 24)
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8);
    else
        return float(
            int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
}

template <int Bits>
constexpr float kScale = Bits == 8    ? 1.0f / 128.0f
                         : Bits == 16 ? 1.0f / 32768.0f
                         : Bits == 24 ? 1.0f / 8388608.0f
                                      : 1.0f / 2147483648.0f;

// The voice reads a frame as (left, right): a mono frame gives the same value twice.
template <int Bits, int Channels> inline void ReadFrame(const uint8_t* p, float& left, float& right)
{
    left = ReadSample<Bits>(p);
    if constexpr (Channels == 2)
        right = ReadSample<Bits>(p + Bits / 8);
    else
        right = left;
}

template <int Bits, int Channels> void MixVoiceAs(Voice& voice, float* acc, size_t frames)
{
    constexpr size_t kFrameBytes = size_t(Bits / 8) * Channels;
    const float gainLeft = voice.gainLeft * kScale<Bits>;
    const float gainRight = voice.gainRight * kScale<Bits>;
    const uint8_t* const bytes = voice.bytes;
    const uint64_t end = uint64_t(voice.frameCount) << kFractionBits;
    const uint64_t step = voice.step;
    uint64_t position = voice.position;
    size_t done = 0;
    while (done < frames)
    {
        float* out = acc + 2 * done;
        if (step == kUnityStep && (position & kFractionMask) == 0)
        {
            // Whole frames at their own rate: samples pass through unchanged.
            const size_t first = size_t(position >> kFractionBits);
            const size_t run = std::min(frames - done, size_t(voice.frameCount) - first);
            const uint8_t* p = bytes + first * kFrameBytes;
            for (size_t k = 0; k < run; ++k)
            {
                float left, right;
                ReadFrame<Bits, Channels>(p + k * kFrameBytes, left, right);
                out[2 * k] += left * gainLeft;
                out[2 * k + 1] += right * gainRight;
            }
            position += uint64_t(run) << kFractionBits;
            done += run;
        }
        else if (position + kUnityStep < end)
        {
            // Positions before the last frame interpolate towards a next frame inside the buffer.
            const uint64_t limit = end - kUnityStep;
            const size_t run = size_t(std::min<uint64_t>(frames - done, (limit - position - 1) / step + 1));
            for (size_t k = 0; k < run; ++k)
            {
                const uint8_t* p = bytes + size_t(position >> kFractionBits) * kFrameBytes;
                const float fraction = float(uint32_t(position & kFractionMask)) * kFractionScale;
                float left0, right0, left1, right1;
                ReadFrame<Bits, Channels>(p, left0, right0);
                ReadFrame<Bits, Channels>(p + kFrameBytes, left1, right1);
                out[2 * k] += (left0 + (left1 - left0) * fraction) * gainLeft;
                out[2 * k + 1] += (right0 + (right1 - right0) * fraction) * gainRight;
                position += step;
            }
            done += run;
        }
        else
        {
            // Within the last frame: the next frame is the first one when looping, silence otherwise.
            float left1 = 0.0f, right1 = 0.0f;
            if (voice.looping)
                ReadFrame<Bits, Channels>(bytes, left1, right1);
            const uint8_t* p = bytes + size_t(voice.frameCount - 1) * kFrameBytes;
            float left0, right0;
            ReadFrame<Bits, Channels>(p, left0, right0);
            while (done < frames && position < end)
            {
                const float fraction = float(uint32_t(position & kFractionMask)) * kFractionScale;
                acc[2 * done] += (left0 + (left1 - left0) * fraction) * gainLeft;
                acc[2 * done + 1] += (right0 + (right1 - right0) * fraction) * gainRight;
                position += step;
                ++done;
            }
        }
        if (position >= end)
        {
            if (!voice.looping)
            {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            position %= end;
        }
    }
    voice.position = position;
}

// A voice nobody hears still moves, wraps and ends.
void AdvanceVoice(Voice& voice, size_t frames)
{
    const uint64_t end = uint64_t(voice.frameCount) << kFractionBits;
    // A one-shot ends at the first output frame whose position reaches the end.
    const uint64_t remaining = (end - voice.position + voice.step - 1) / voice.step;
    if (!voice.looping && remaining <= frames)
    {
        voice.playing = false;
        voice.position = 0;
        return;
    }
    // frames x step stays far below 2^64 for the chunk sizes the device mixes, but wrap safely anyway.
    const unsigned __int128 moved = (unsigned __int128)voice.step * frames + voice.position;
    voice.position = uint64_t(moved % end);
}
} // namespace

float GainOf(int32_t hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

void PanGains(int32_t volume, int32_t pan, float& left, float& right)
{
    left = GainOf(volume - std::max(0, pan));
    right = GainOf(volume + std::min(0, pan));
}

void MixVoice(Voice& voice, float* acc, size_t frames)
{
    if (!voice.playing || voice.frameCount == 0 || voice.step == 0 || voice.bytes == nullptr)
        return;
    if (voice.gainLeft == 0.0f && voice.gainRight == 0.0f)
        return AdvanceVoice(voice, frames);
    const int kind = voice.bitsPerSample * 4 + voice.channels;
    switch (kind)
    {
    case 8 * 4 + 1:
        return MixVoiceAs<8, 1>(voice, acc, frames);
    case 8 * 4 + 2:
        return MixVoiceAs<8, 2>(voice, acc, frames);
    case 16 * 4 + 1:
        return MixVoiceAs<16, 1>(voice, acc, frames);
    case 16 * 4 + 2:
        return MixVoiceAs<16, 2>(voice, acc, frames);
    case 24 * 4 + 1:
        return MixVoiceAs<24, 1>(voice, acc, frames);
    case 24 * 4 + 2:
        return MixVoiceAs<24, 2>(voice, acc, frames);
    case 32 * 4 + 1:
        return MixVoiceAs<32, 1>(voice, acc, frames);
    case 32 * 4 + 2:
        return MixVoiceAs<32, 2>(voice, acc, frames);
    default:
        voice.playing = false; // formats are checked when buffers are made; never mix an unknown one
        return;
    }
}

void StoreFloat(const float* acc, float* out, size_t frames)
{
    for (size_t i = 0; i < 2 * frames; ++i)
        out[i] = std::min(1.0f, std::max(-1.0f, acc[i]));
}

void StoreS16(const float* acc, int16_t* out, size_t frames)
{
    for (size_t i = 0; i < 2 * frames; ++i)
    {
        const float x = std::min(32767.0f, std::max(-32768.0f, acc[i] * 32768.0f));
        // Rounds to nearest; the offset keeps the value positive so the truncation is a floor.
        out[i] = int16_t(int32_t(x + 32768.5f) - 32768);
    }
}
} // namespace Tarvo::DSound::Mix
