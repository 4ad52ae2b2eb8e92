#pragma once
// An image a piece lays over its own rectangle (a picture cut in parts, a
// picture rolling in): made on the first name, renamed on the next ones,
// removed on an empty name.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class IGfxImage2D;

// With a name and an image: the image takes the name. With a name and none:
// a new image of the owner with the name, the blend mode and the tint, the
// owner's size, drawn just above the owner and shown as the owner is. With
// an empty name: the image is removed from the owner and released.
void SetOverlayImage(CHierarchyObject2D& owner, std::shared_ptr<IGfxImage2D>& image, const std::string& name,
                     int blendMode, const color& tint);
} // namespace Tarvo
