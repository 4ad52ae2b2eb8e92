#pragma once
// How far each of the five stages of a long engine task has come, turned into
// one weighted percentage for a progress display. The owner writes the stage
// fractions (0 not started, 1 done) directly.
namespace Tarvo
{
struct SLoadProgress
{
    // Weights of the stages; they add up to 1.1, so a run that completes every
    // stage reports 110, and one that leaves the spare stage at 0 reports 105.
    static constexpr float kFileWeight = 0.1f;
    static constexpr float kHierarchyWeight = 0.8f;
    static constexpr float kSpareWeight = 0.05f;
    static constexpr float kFinalizeWeight = 0.05f;
    static constexpr float kSynchronizeWeight = 0.1f;

    float fileStage = 0.0f;        // gathering data from the file system
    float hierarchyStage = 0.0f;   // gathering data from the project's hierarchies
    float spareStage = 0.0f;       // not advanced by the texture information run
    float finalizeStage = 0.0f;    // finalising the texture information
    float synchronizeStage = 0.0f; // synchronising the texture resource hierarchies

    void Clear();
    // The weighted percentage, not clamped: each stage's fraction times its
    // weight (the product in double precision), summed in stage order with the
    // running sum rounded to a float after each stage, times 100.
    float GetPercent() const;
};
} // namespace Tarvo
