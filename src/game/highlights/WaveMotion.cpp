/*
 * Turns a frame's time step into one wave value: Step advances the wave time, works off the queued
 * amplitude and frequency changes, then evaluates the curve. AfterLoad has to come first, since it
 * draws the phases and marks the state initialised; until then an altered amplitude makes Step
 * yield nothing. The blend weight and the last output carry over between frames, which keeps the
 * curve continuous when the amplitude changes.
 */
#include "game/highlights/WaveMotion.h"

#include "kernel/Random.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr float kWavePi = 3.1415927f;
constexpr float kWaveTwoPi = 2.0f * kWavePi;

float DrawWavePhase()
{
    return float(NextRandom() % 10000u) / 10000.0f * kWaveTwoPi;
}
} // namespace

float SWaveMotion::ComputeWave(float t, float a) const
{
    const float x = kWaveTwoPi * (phaseShift + t);
    const float r = randomize;
    const float s = std::sin(x) + r * std::sin(phase1 + 0.5f * x) + r * r * std::sin(phase2 + 0.33333f * x);
    return offset + a * multiplier * s;
}

void SWaveMotion::AddChange(float duration, float toFrequency, float toAmplitude, uint32_t mask, float delay)
{
    SWaveChange change;
    change.duration = duration;
    change.frequency = toFrequency;
    change.amplitude = toAmplitude;
    change.mask = mask;
    change.delay = delay;
    changes.push_back(change);
}

void SWaveMotion::ProcessScheduledChanges(float dt)
{
    for (size_t i = 0; i < changes.size();)
    {
        SWaveChange& change = changes[i];
        if (!change.started)
        {
            change.delay -= dt;
            if (change.delay <= 0.0f)
            {
                change.startAmplitude = amplitude;
                change.startFrequency = frequency;
                change.started = true;
                change.delay = change.duration;
            }
        }
        if (!change.started)
        {
            ++i;
            continue;
        }
        // The frame that starts a change also counts toward its duration. With delay 1, duration 2
        // and steps of 0.5, the second call starts it, leaves 1.5 and gives p = 0.25, so an
        // amplitude going from 10 to 20 reads 12.5.
        change.duration -= dt;
        const float total = change.delay;
        const float p = total == 0.0f ? 1.0f : std::min(1.0f, 1.0f - change.duration / total);
        if (change.mask & SWaveChange::kAmplitude)
            amplitude = (1.0f - p) * change.startAmplitude + p * change.amplitude;
        if (change.mask & SWaveChange::kFrequency)
            frequency = (1.0f - p) * change.startFrequency + p * change.frequency;
        if (change.duration <= 0.0f)
            changes.erase(changes.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void SWaveMotion::AfterLoad()
{
    if (!initialised && autoChangeTime != 0.0f)
        AddChange(autoChangeTime, newFrequency, newAmplitude, SWaveChange::kFrequency | SWaveChange::kAmplitude,
                  autoChangeTime);
    phase1 = DrawWavePhase();
    phase2 = DrawWavePhase();
    initialised = true;
    currentAmplitude = amplitude;
}

void SWaveMotion::EnterLocation()
{
    currentAmplitude = amplitude;
    blend = 0.0f;
}

bool SWaveMotion::Step(float dt, bool hasTargets, float& y)
{
    const float before = time;
    time += frequency * dt;
    if (!hasTargets)
        return false;
    ProcessScheduledChanges(dt);
    if (amplitude != currentAmplitude && initialised)
    {
        currentAmplitude = amplitude;
        if (blend == 0.0f)
            blend = 1.0f;
    }
    if (amplitude != currentAmplitude)
        return false;
    const float w1 = ComputeWave(time, amplitude);
    if (blend == 0.0f)
        y = w1;
    else
    {
        // The distance to the new curve becomes blend times what it was: with lastOutput 10, w0
        // 19, w1 20 and blend 1, y is 11 and the gap stays 9.
        const float w0 = ComputeWave(before, amplitude);
        y = (1.0f - blend) * w1 + blend * (lastOutput + (w1 - w0));
        if (blend <= 0.01f || std::fabs(y - w1) < 0.01f)
            blend = 0.0f;
        else if ((lastOutput < y && y < w1) || (w1 < y && y < lastOutput))
            blend *= 0.9995f;
    }
    lastOutput = y;
    return true;
}

void SWaveMotion::OnFieldChanged(const std::string& name)
{
    // Clamped before the multiplier is derived, which is the inverse of the largest sum the three
    // sines can reach: 0.5 gives 1 / 1.75, about 0.571. NaN is tested apart because clamp would
    // pass it through.
    if (name == "Randomize")
        randomize = std::isnan(randomize) ? 0.0f : std::clamp(randomize, 0.0f, 1.0f);
    if (name == "Amplitude" || name == "Randomize")
        multiplier = 1.0f / (randomize * randomize + randomize + 1.0f);
}

void SWaveMotion::TakeAffectFrom(uint32_t objectFlags)
{
    // The bits above the low eight survive, among them CWaver2's displaced bit. The rotation
    // switch, flag bit 16, lands on value 4.
    affect = (affect & ~kAffectBits) | ((objectFlags >> kAffectFlagShift) & kAffectBits);
}
} // namespace Tarvo
