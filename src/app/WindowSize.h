#pragma once
// The window size the game starts with: the size asked for on the command
// line, or else the device's display mode whose aspect ratio lies nearest the
// project's.
#include <vector>

namespace Tarvo
{
// A mode of the screen the window opens on: its size and its scale (the
// desktop's pixels per point).
struct SScreenMode
{
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};

struct SWindowSize
{
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};

// Size used when the device lists no display mode at all.
constexpr SWindowSize kFallbackWindowSize{1024, 768, 1.0f};

// With a requested width and height both above 0: that size at scale 1.
// Otherwise the mode whose width / height (0 when the height is not above 0)
// lies nearest aspectRatio, the one listed first among equally near ones, its
// width and height multiplied by its scale and truncated toward zero. An empty
// list gives kFallbackWindowSize.
SWindowSize ChooseWindowSize(float aspectRatio, int requestedWidth, int requestedHeight,
                             const std::vector<SScreenMode>& modes);
} // namespace Tarvo
