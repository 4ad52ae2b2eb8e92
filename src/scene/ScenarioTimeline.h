#pragma once
// IScenarioTimeline: what objects below the scenarios (progress displays,
// movie panels) ask of a scenario they refer to. Scenarios implement it; a
// caller finds it on the referenced object with a dynamic cast.
namespace Tarvo
{
class IScenarioTimeline
{
public:
    virtual ~IScenarioTimeline() = default;
    // Recomputes the length (the longest track), stores and answers it.
    virtual float CalculateDuration() = 0;
    // The stored length.
    virtual float GetDuration() const = 0;
    // The scenario's clock.
    virtual float GetTime() const = 0;
    // Every track shows its value at the time; the scenario is neither
    // started nor stopped.
    virtual void ApplyTime(float time) = 0;
    // Seeks: reaching an end stops the run and fires its end events.
    virtual void SetTime(float time) = 0;
};
} // namespace Tarvo
