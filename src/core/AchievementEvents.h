#pragma once
// The record of a game event that achievements may count: what happened (the
// event), to what kind of thing (the category), how (the attribute), which
// object it concerns, and when. Values come from EAchievementEvent,
// EAchievementCategory and EAchievementEventAttribute (core/KelmEnums.h).
#include <memory>

namespace Tarvo
{
class CHierarchyObject;

struct SAchievementEvent
{
    int category = 0;
    // The object that raised or concerns the event (shared with the record), or empty.
    std::shared_ptr<CHierarchyObject> object;
    // Game time of the event in seconds; meaningful only when timeGiven is set.
    float time = 0.0f;
    // True only in a record made as a copy with a time.
    bool timeGiven = false;
    int event = 0;
    int attribute = 0;

    SAchievementEvent(int event, int attribute, int category);
    // Attribute None.
    SAchievementEvent(int event, int category);
    // Attribute None.
    SAchievementEvent(int event, int category, const std::shared_ptr<CHierarchyObject>& object);
    SAchievementEvent(int event, int attribute, int category,
                      const std::shared_ptr<CHierarchyObject>& object);
    // A copy of the record with the time set and marked as given (0.0 included).
    SAchievementEvent(const SAchievementEvent& source, float time);

    SAchievementEvent(const SAchievementEvent&) = default;
    SAchievementEvent& operator=(const SAchievementEvent&) = default;
};
} // namespace Tarvo
