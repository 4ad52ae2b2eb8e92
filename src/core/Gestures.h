#pragma once
// Names of the input's gesture kinds and gesture-recognizer states, as the input
// debug output prints them and the editor offers them.
#include "core/KelmEnums.h"

#include <memory>
#include <span>
#include <string>

namespace Tarvo
{
struct EGestureType
{
    enum Value : int
    {
        Tap = 0,
        Drag = 1,
        Grab = 2,
        Pinch = 3,
        Rotation = 4,
        FirstTouch = 5,
        Flick = 6,
        LongPress = 7,
        Press = 8,
        SimpleTouch = 9,
        FourTap = 10,
        // Ten gestures that a game defines itself: UserGesture0 + n for n in 0..9.
        UserGesture0 = 11,
        UserGesture9 = 20,
    };
};

struct EGestureState
{
    enum Value : int
    {
        Possible = 0,
        Waiting = 1,
        Recognized = 2,
        Began = 3,
        Updated = 4,
        Ended = 5,
        Cancelled = 6,
        Failed = 7,
    };
};

// "Tap" ... "FourTap", "UserGesture0" ... "UserGesture9" for 11 to 20; "Unknown"
// for any other kind.
std::string GestureTypeToString(unsigned int kind);
// "Possible" ... "Failed"; "Unknown" for any other state.
std::string GestureStateToString(unsigned int state);

// The gesture kinds the editor offers, in list order: Tap to SimpleTouch (not
// FourTap), then the ten user gestures with their kind values 11 to 20.
std::span<const SEnumListItem> GetGestureTypeListItems();
// Makes the editor's integer-valued list of those kinds through the engine core
// into out (see FillEnumList).
void FillGestureTypeList(std::shared_ptr<CDropDownList>& out);
} // namespace Tarvo
