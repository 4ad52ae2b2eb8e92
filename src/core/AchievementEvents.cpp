/*
 * Builds achievement event records in two stages: the first four constructors describe what
 * happened and leave the time unset, and the last one copies such a record and stamps it.
 */
#include "core/AchievementEvents.h"

namespace Tarvo
{
SAchievementEvent::SAchievementEvent(int event_, int attribute_, int category_)
    : category(category_), event(event_), attribute(attribute_)
{
}

// With two ints the second is the category; with three ints the second is the attribute and the
// category moves to third place.
SAchievementEvent::SAchievementEvent(int event_, int category_) : category(category_), event(event_) {}

SAchievementEvent::SAchievementEvent(int event_, int category_,
                                     const std::shared_ptr<CHierarchyObject>& object_)
    : category(category_), object(object_), event(event_)
{
}

SAchievementEvent::SAchievementEvent(int event_, int attribute_, int category_,
                                     const std::shared_ptr<CHierarchyObject>& object_)
    : category(category_), object(object_), event(event_), attribute(attribute_)
{
}

SAchievementEvent::SAchievementEvent(const SAchievementEvent& source, float time_)
    : category(source.category), object(source.object), time(time_), timeGiven(true), event(source.event),
      attribute(source.attribute)
{
}
} // namespace Tarvo
