#include "core/AchievementEvents.h"
#include "core/KelmEnums.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tarvo;

namespace
{
// The record shares a scene object; only its ownership matters here, so a
// pointer that owns a plain block stands in for the object.
std::shared_ptr<CHierarchyObject> MakeObject()
{
    return std::shared_ptr<CHierarchyObject>(std::make_shared<int>(0), nullptr);
}

bool SameObject(const std::shared_ptr<CHierarchyObject>& a, const std::shared_ptr<CHierarchyObject>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

TEST(AchievementEvent, FormsWithoutAnObject)
{
    const SAchievementEvent hint(EAchievementEvent::Use, EAchievementCategory::Hint);
    EXPECT_EQ(hint.event, 6);
    EXPECT_EQ(hint.category, 6);
    EXPECT_EQ(hint.attribute, 0);
    EXPECT_EQ(hint.object.use_count(), 0);
    EXPECT_EQ(hint.time, 0.0f);
    EXPECT_FALSE(hint.timeGiven);

    const SAchievementEvent skip(EAchievementEvent::Finish, EAchievementEventAttribute::Skip,
                                 EAchievementCategory::HiddenObject);
    EXPECT_EQ(skip.event, 4);
    EXPECT_EQ(skip.attribute, 512);
    EXPECT_EQ(skip.category, 5);
    EXPECT_EQ(skip.object.use_count(), 0);
    EXPECT_FALSE(skip.timeGiven);
}

TEST(AchievementEvent, FormsWithAnObjectShareIt)
{
    const auto object = MakeObject();
    ASSERT_EQ(object.use_count(), 1);
    {
        const SAchievementEvent record(EAchievementEvent::Finish, EAchievementEventAttribute::Skip,
                                       EAchievementCategory::HiddenObject, object);
        EXPECT_EQ(object.use_count(), 2);
        EXPECT_TRUE(SameObject(record.object, object));
        EXPECT_EQ(record.event, 4);
        EXPECT_EQ(record.attribute, 512);
        EXPECT_EQ(record.category, 5);
        EXPECT_FALSE(record.timeGiven);

        const SAchievementEvent enter(EAchievementEvent::Enter, EAchievementCategory::Minigame, object);
        EXPECT_EQ(object.use_count(), 3);
        EXPECT_EQ(enter.event, 1);
        EXPECT_EQ(enter.category, 9);
        EXPECT_EQ(enter.attribute, 0);
        EXPECT_EQ(enter.time, 0.0f);
    }
    EXPECT_EQ(object.use_count(), 1);
}

TEST(AchievementEvent, CopyWithATimeMarksTheTimeAsGiven)
{
    const auto object = MakeObject();
    const SAchievementEvent source(EAchievementEvent::Collect, EAchievementEventAttribute::Good,
                                   EAchievementCategory::Item, object);
    for (float time : {0.0f, 0.5f, 1234.25f})
    {
        const SAchievementEvent copy(source, time);
        EXPECT_TRUE(copy.timeGiven) << time;
        EXPECT_EQ(copy.time, time);
        EXPECT_EQ(copy.event, source.event);
        EXPECT_EQ(copy.attribute, source.attribute);
        EXPECT_EQ(copy.category, source.category);
        EXPECT_TRUE(SameObject(copy.object, object));
    }
    // The source is unchanged.
    EXPECT_FALSE(source.timeGiven);
    EXPECT_EQ(source.time, 0.0f);
    EXPECT_EQ(source.attribute, 1024);
}
} // namespace
