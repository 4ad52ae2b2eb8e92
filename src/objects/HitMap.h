#pragma once
// CHitMap: the shared handle on one hit-map image (a one-bit mask of which
// pixels of a picture count as hits). The hit-map cache and the widgets and
// emitters that test against a mask hold it by shared pointer. The mask
// itself (CHitmapImage) comes with the hit-map reader.
#include <memory>

namespace Tarvo
{
class CHitmapImage;

class CHitMap
{
public:
    CHitMap() = default;
    explicit CHitMap(std::shared_ptr<CHitmapImage> image) : m_image(std::move(image)) {}

    // The image; empty when none.
    const std::shared_ptr<CHitmapImage>& GetImage() const { return m_image; }

private:
    std::shared_ptr<CHitmapImage> m_image;
};
} // namespace Tarvo
