#include "io/LoadProgress.h"

namespace Tarvo
{
void SLoadProgress::Clear()
{
    *this = SLoadProgress();
}

float SLoadProgress::GetPercent() const
{
    // Single precision throughout: each product is rounded to a float before
    // it is added, and the running sum after each stage. Separate statements
    // keep the compiler from fusing a product into its sum.
    const float file = fileStage * kFileWeight;
    const float hierarchy = hierarchyStage * kHierarchyWeight;
    const float spare = spareStage * kSpareWeight;
    const float finalize = finalizeStage * kFinalizeWeight;
    const float synchronize = synchronizeStage * kSynchronizeWeight;
    float sum = file;
    sum = sum + hierarchy;
    sum = sum + spare;
    sum = sum + finalize;
    sum = sum + synchronize;
    const float percent = sum * 100.0f;
    return percent;
}
} // namespace Tarvo
