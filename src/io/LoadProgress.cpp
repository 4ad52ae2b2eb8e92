#include "io/LoadProgress.h"

namespace Tarvo
{
void SLoadProgress::Clear()
{
    *this = SLoadProgress();
}

float SLoadProgress::GetPercent() const
{
    // Each product is formed in double precision from the float fraction and
    // the float weight; the running sum is rounded to a float after each stage.
    float sum = float(double(fileStage) * double(kFileWeight));
    sum = float(double(sum) + double(hierarchyStage) * double(kHierarchyWeight));
    sum = float(double(sum) + double(spareStage) * double(kSpareWeight));
    sum = float(double(sum) + double(finalizeStage) * double(kFinalizeWeight));
    sum = float(double(sum) + double(synchronizeStage) * double(kSynchronizeWeight));
    return float(double(sum) * 100.0);
}
} // namespace Tarvo
