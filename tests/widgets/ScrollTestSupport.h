#pragma once
// What the scroll widget tests share: reading back the texture rectangle a
// widget gave one of its image drawables.
#include "gfx/GfxImage2D.h"

#include <array>
#include <cmath>
#include <memory>

namespace Tarvo::Test
{
// The image's texture coordinates as (left, top, right, bottom); not-a-number
// for a drawable that is not an engine image.
inline std::array<float, 4> TextureRect(const std::shared_ptr<IGfxImage2D>& image)
{
    const auto* gfx = dynamic_cast<const CGfxImage2D*>(image.get());
    if (!gfx)
        return {NAN, NAN, NAN, NAN};
    const vec2* c = gfx->GetTextureCoords();
    return {c[0].x, c[0].y, c[3].x, c[3].y};
}
} // namespace Tarvo::Test
