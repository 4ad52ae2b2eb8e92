#pragma once
// SWaveMotion: the sway that both wavers compute. Its values are reflected
// by the waver that holds it (RegisterWaveFields); the rest is run-time
// state that is neither saved nor shown.
//
// The wave of time t and amplitude A, in 32-bit floats, with x = 2 pi
// ("Phase shift" + t) and R = "Randomize":
//     "Amplitude Offset" + A x "Ampl Multipler" x
//         (sin x + R sin(phase1 + 0.5 x) + R^2 sin(phase2 + 0.33333 x)).
// Each frame the wave time moves by "Frequency" x dt, the queued changes
// move "Amplitude" and "Frequency" linearly toward their targets, and after
// an amplitude change the output blends from the old curve into the new one
// so that it never jumps. The two phases are drawn from the engine's random
// source at load, (NextRandom() mod 10000) / 10000 of a turn each.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
// A queued change of a waver's values. Only the values whose bit is set in
// mask change: kFrequency for the frequency, kAmplitude for the amplitude.
struct SWaveChange
{
    static constexpr uint32_t kFrequency = 1;
    static constexpr uint32_t kAmplitude = 2;

    // Seconds the change lasts; once started, the seconds that remain.
    float duration = 0.0f;
    float frequency = 0.0f;
    float amplitude = 0.0f;
    uint32_t mask = 0;
    // Seconds before it starts; once started, the whole duration.
    float delay = 0.0f;
    float startFrequency = 0.0f;
    float startAmplitude = 0.0f;
    bool started = false;
};

struct SWaveMotion
{
    // The affect word's bits: the properties the value is added to.
    static constexpr uint32_t kAffectX = 1;
    static constexpr uint32_t kAffectY = 2;
    static constexpr uint32_t kAffectRotation = 4;
    static constexpr uint32_t kAffectWidth = 8;
    static constexpr uint32_t kAffectHeight = 16;
    static constexpr uint32_t kAffectScaleX = 32;
    static constexpr uint32_t kAffectScaleY = 64;
    static constexpr uint32_t kAffectAlpha = 128;
    static constexpr uint32_t kAffectBits = 0xFF;
    // The eight affect switches are the object-flag bits 14 to 21.
    static constexpr int kAffectFlagShift = 14;
    // A wave value counts as degrees on a rotation, turned into radians so.
    static constexpr float kDegreesToRadians = 0.017444445f;

    // ---- Reflected
    float amplitude = 0.0f;
    float randomize = 0.0f;
    float frequency = 0.0f;
    float phaseShift = 0.0f;
    float multiplier = 0.0f;
    float autoChangeTime = 0.0f;
    float newFrequency = 0.0f;
    float newAmplitude = 0.0f;
    float offset = 0.0f;
    uint32_t affect = 0;

    // ---- Run-time
    float currentAmplitude = 0.0f;
    float lastOutput = 0.0f;
    float blend = 0.0f;
    float time = 0.0f;
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    bool initialised = false;
    std::vector<SWaveChange> changes;

    float ComputeWave(float t, float a) const;
    // Works the queue off by dt seconds (see SWaveChange).
    void ProcessScheduledChanges(float dt);
    // Appends a change that waits delay seconds, then lasts duration seconds.
    void AddChange(float duration, float toFrequency, float toAmplitude, uint32_t mask, float delay);
    // The load step: the automatic change on the first load (when "Auto
    // Change Time" is not 0), new phases, initialised, the current amplitude.
    void AfterLoad();
    // Entering the location: the current amplitude jumps, blending stops.
    void EnterLocation();
    // One frame of an active waver outside the editor: the time moves; with
    // targets the queue is worked off and the value written to y (true);
    // false when there is nothing to apply.
    bool Step(float dt, bool hasTargets, float& y);
    // The editor's reactions to a changed field: "Amplitude" and "Randomize"
    // (kept within 0..1) recompute "Ampl Multipler".
    void OnFieldChanged(const std::string& name);
    // The affect word's eight bits from the object flags; the other bits are kept.
    void TakeAffectFrom(uint32_t objectFlags);
};
} // namespace Tarvo
