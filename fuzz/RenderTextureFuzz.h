#pragma once
// Checks shared by the texture file fuzz targets: a read image is either empty
// or consistent (levels with data of their stated rows, sides within the caps).
#include "FuzzSupport.h"
#include "render/textures/TextureFiles.h"

#include <cstring>

namespace Tarvo::Fuzz
{
inline void CheckImage(bool loaded, const STextureImage& image, const STextureCaps& caps, bool withPixels)
{
    if (!loaded)
        return;
    Check(!image.levels.empty());
    Check(image.width >= 1 && image.height >= 1);
    Check(image.width <= uint32_t(caps.maxSide) * 2 && image.height <= uint32_t(caps.maxSide) * 2);
    for (const STextureLevel& level : image.levels)
    {
        Check(level.rowBytes > 0 && level.rows > 0);
        Check((level.data != nullptr) == withPixels);
        if (level.data)
        {
            // Touch the first and last byte: ASan reports a level shorter than it claims.
            volatile uint8_t first = level.data[0];
            volatile uint8_t last = level.data[size_t(level.rowBytes) * level.rows - 1];
            (void)first;
            (void)last;
        }
    }
}
} // namespace Tarvo::Fuzz
