#pragma once
// What the cipher fields share: the cyclic symbol index, the symbol pictures
// they own, the cursor layer of their zones, the question whether their
// hierarchy is played (an editor hierarchy only shows content) and whether
// the board they stand in plays.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject;
class CHierarchyObject2D;
class IGfxImage2D;

// The cursor layer of the cipher fields' zone cursors.
inline constexpr int32_t kCipherCursorLayer = 8;

// The index wrapped into 0 .. count - 1 (0 for a count below 1).
int32_t WrapCipherSymbol(int32_t index, int32_t count);

// An empty name removes the picture from its owner; an existing picture takes
// the name. Otherwise a new picture of the owner is made with the name and
// true is returned: the caller sets it up.
bool PlaceCipherPicture(CHierarchyObject2D& owner, std::shared_ptr<IGfxImage2D>& image, const std::string& name);

// Puts the named cursor on the cipher layer (an empty name clears the layer).
void SetCipherCursor(const std::string& name);

// The object's hierarchy is played (not only read for its content).
bool IsInPlayedHierarchy(const CHierarchyObject& object);

// The minigame the object stands in does not play: it is finished, or not
// in front (never started, or put aside). Its fields take no clicks then (a
// field outside any minigame takes them all).
bool IsOutOfPlay(const CHierarchyObject& object);
// The minigame the object stands in waits for its start (never started, or
// put aside): neither playing nor finished. False outside any minigame.
bool IsInWaitingMinigame(const CHierarchyObject& object);
// The minigame the object stands in plays. False outside any minigame.
bool IsInPlayingMinigame(const CHierarchyObject& object);
} // namespace Tarvo
