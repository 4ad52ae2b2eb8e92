#include "io/LoadProgress.h"

#include <gtest/gtest.h>

using namespace Tarvo;

namespace
{
SLoadProgress Stages(float file, float hierarchy, float spare, float finalize, float synchronize)
{
    SLoadProgress progress;
    progress.fileStage = file;
    progress.hierarchyStage = hierarchy;
    progress.spareStage = spare;
    progress.finalizeStage = finalize;
    progress.synchronizeStage = synchronize;
    return progress;
}

TEST(LoadProgress, WeightedPercentage)
{
    struct Case
    {
        SLoadProgress progress;
        float expected;
    };
    // The expected values are exact: each product is formed in double
    // precision from the float fraction and the float weight, and the running
    // sum is rounded to single precision after each stage. The last three rows
    // come out one step of the float higher when a product is rounded to a
    // float before it is added.
    const Case cases[] = {
        {SLoadProgress(), 0.0f},
        {Stages(0.5f, 0, 0, 0, 0), 5.0f},
        {Stages(1, 0, 0, 0, 0), 10.0f},
        {Stages(1, 1, 0, 0, 0), 90.0f},
        {Stages(1, 1, 0, 1, 0), 95.0000076f},
        // A texture information run leaves the spare stage at 0 and ends above 100.
        {Stages(1, 1, 0, 1, 1), 105.000008f},
        {Stages(1, 1, 1, 1, 1), 110.0f},
        {Stages(0, 0.5f, 0, 0, 0), 40.0f},
        {Stages(1, 0.75f, 0, 0, 0), 70.0f},
        {Stages(1, 0.75f, 0, 0.75f, 0), 73.75f},
        {Stages(0, 0, 0, 0.25f, 0.75f), 8.75f},
    };
    for (const Case& c : cases)
    {
        const SLoadProgress& p = c.progress;
        EXPECT_EQ(p.GetPercent(), c.expected) << p.fileStage << " " << p.hierarchyStage << " " << p.spareStage << " "
                                              << p.finalizeStage << " " << p.synchronizeStage;
    }
}

TEST(LoadProgress, ClearStartsOver)
{
    SLoadProgress progress = Stages(0.25f, 0.75f, 1, 0.5f, 1);
    EXPECT_GT(progress.GetPercent(), 0.0f);
    progress.Clear();
    EXPECT_EQ(progress.fileStage, 0.0f);
    EXPECT_EQ(progress.hierarchyStage, 0.0f);
    EXPECT_EQ(progress.spareStage, 0.0f);
    EXPECT_EQ(progress.finalizeStage, 0.0f);
    EXPECT_EQ(progress.synchronizeStage, 0.0f);
    EXPECT_EQ(progress.GetPercent(), 0.0f);
}
} // namespace
