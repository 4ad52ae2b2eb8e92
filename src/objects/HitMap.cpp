/*
 * Builds a hit map by handing the stream to a new CHitmapImage, and forwards set-pixel lookups,
 * zeroing the coordinates without an image.
 */
#include "objects/HitMap.h"

#include "io/Stream.h"

namespace Tarvo
{
CHitMap::CHitMap(const std::shared_ptr<IStreamReader>& stream) : m_image(std::make_shared<CHitmapImage>(stream)) {}

bool CHitMap::GetSetPixel(uint32_t index, int32_t& x, int32_t& y) const
{
    if (!m_image)
    {
        x = 0;
        y = 0;
        return false;
    }
    return m_image->GetSetPixel(index, x, y);
}
} // namespace Tarvo
