#pragma once
// CHitMap: the shared handle on one hit-map image (CHitmapImage, a one-bit
// mask of which pixels of a picture count as hits). The hit-map cache and the
// widgets and emitters that test against a mask hold it by shared pointer;
// widgets see it as their IWidgetHitmap.
//
// Every query answers 0 or false when the handle holds no image or its image
// is not loaded; otherwise it forwards to the image.
#include "objects/HitmapImage.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class IStreamReader;

class CHitMap : public IWidgetHitmap
{
public:
    CHitMap() = default;
    explicit CHitMap(std::shared_ptr<CHitmapImage> image) : m_image(std::move(image)) {}
    // Reads a one-bit BMP from the stream into a new image.
    explicit CHitMap(const std::shared_ptr<IStreamReader>& stream);

    // The image; empty when none.
    const std::shared_ptr<CHitmapImage>& GetImage() const { return m_image; }

    bool IsLoaded() const { return m_image && m_image->IsLoaded(); }
    int32_t GetHitmapWidth() const { return IsLoaded() ? m_image->GetWidth() : 0; }
    int32_t GetHitmapHeight() const { return IsLoaded() ? m_image->GetHeight() : 0; }
    bool IsPixelSet(uint32_t x, uint32_t y) const { return m_image && m_image->IsPixelSet(x, y); }
    bool IsPixelSetAt(float u, float v) const { return m_image && m_image->IsPixelSetAt(u, v); }
    uint32_t GetSetPixelCount() const { return m_image ? m_image->GetSetPixelCount() : 0; }
    bool GetSetPixel(uint32_t index, int32_t& x, int32_t& y) const;

    // The widget's hit test: the pixel at the fractions (u, v) of the mask.
    bool Test(float u, float v) const override { return IsPixelSetAt(u, v); }

private:
    std::shared_ptr<CHitmapImage> m_image;
};
} // namespace Tarvo
