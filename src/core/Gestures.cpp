/*
 * Maps gesture kinds and recognizer states to display names and supplies the editor's list of
 * selectable kinds. The name functions index constant tables by enum value, so table order must
 * follow the enums. The editor list pairs kind values with names explicitly, and both list
 * functions read that one table.
 */
#include "core/Gestures.h"

#include <array>

namespace Tarvo
{
namespace
{
// Indexed by kind value, so a new built-in gesture needs its name at the same position as its enum
// value.
constexpr const char* kGestureTypes[] = {"Tap",      "Drag",        "Grab",   "Pinch",
                                         "Rotation", "FirstTouch",  "Flick",  "LongPress",
                                         "Press",    "SimpleTouch", "FourTap"};
constexpr unsigned int kGestureTypeCount = sizeof(kGestureTypes) / sizeof(kGestureTypes[0]);
constexpr unsigned int kUserGestureCount = 10;
// Ties the table to the enum: 11 names put the first user gesture at 11, and 11 + 10 - 1 gives 20
// for the last.
static_assert(kGestureTypeCount == EGestureType::UserGesture0);
static_assert(kGestureTypeCount + kUserGestureCount - 1 == EGestureType::UserGesture9);

// Indexed by EGestureState value; no assertion checks this order, so change both together.
constexpr const char* kGestureStates[] = {"Possible", "Waiting", "Recognized", "Began",
                                          "Updated",  "Ended",   "Cancelled",  "Failed"};

constexpr std::array<SEnumListItem, 20> kGestureTypeList = {{
    {EGestureType::Tap, "Tap"},
    {EGestureType::Drag, "Drag"},
    {EGestureType::Grab, "Grab"},
    {EGestureType::Pinch, "Pinch"},
    {EGestureType::Rotation, "Rotation"},
    {EGestureType::FirstTouch, "FirstTouch"},
    {EGestureType::Flick, "Flick"},
    {EGestureType::LongPress, "LongPress"},
    {EGestureType::Press, "Press"},
    {EGestureType::SimpleTouch, "SimpleTouch"},
    {EGestureType::UserGesture0 + 0, "UserGesture0"},
    {EGestureType::UserGesture0 + 1, "UserGesture1"},
    {EGestureType::UserGesture0 + 2, "UserGesture2"},
    {EGestureType::UserGesture0 + 3, "UserGesture3"},
    {EGestureType::UserGesture0 + 4, "UserGesture4"},
    {EGestureType::UserGesture0 + 5, "UserGesture5"},
    {EGestureType::UserGesture0 + 6, "UserGesture6"},
    {EGestureType::UserGesture0 + 7, "UserGesture7"},
    {EGestureType::UserGesture0 + 8, "UserGesture8"},
    {EGestureType::UserGesture0 + 9, "UserGesture9"},
}};
} // namespace

std::string GestureTypeToString(unsigned int kind)
{
    if (kind < kGestureTypeCount)
        return kGestureTypes[kind];
    // Kind 14 gives 14 - 11 = 3, hence "UserGesture3"; a negative value converted to unsigned is
    // huge and falls through to "Unknown".
    if (kind < kGestureTypeCount + kUserGestureCount)
        return "UserGesture" + std::to_string(kind - kGestureTypeCount);
    return "Unknown";
}

std::string GestureStateToString(unsigned int state)
{
    if (state < sizeof(kGestureStates) / sizeof(kGestureStates[0]))
        return kGestureStates[state];
    return "Unknown";
}

std::span<const SEnumListItem> GetGestureTypeListItems()
{
    // The span views a constant with static lifetime, so callers may keep it.
    return kGestureTypeList;
}

void FillGestureTypeList(std::shared_ptr<CDropDownList>& out)
{
    FillDropDownList(kGestureTypeList, out);
}
} // namespace Tarvo
