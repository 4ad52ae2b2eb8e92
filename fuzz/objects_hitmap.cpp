// Fuzzes the hit-map reader with arbitrary bytes as a one-bit BMP file. A map
// that loads has its stated sides within the limit, answers every pixel (the
// corners and past them), numbers its set pixels as it counts them, and
// writes a BMP that reads back into the same mask.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "objects/HitmapImage.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > UINT32_MAX)
        return 0;
    const std::shared_ptr<IStreamReader> file = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.bmp");
    const CHitmapImage image(file);
    if (!image.IsLoaded())
        return 0;
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    Check(width >= 1 && width <= kMaxHitmapSide && height >= 1 && height <= kMaxHitmapSide);
    Check(image.GetStride() * 8 >= uint32_t(width));
    Check(image.GetMask().size() >= size_t(image.GetStride()) * size_t(height));
    // Coordinates past the map read its last column or row.
    Check(image.IsPixelSet(uint32_t(width - 1), uint32_t(height - 1)) == image.IsPixelSet(UINT32_MAX, UINT32_MAX));
    Check(image.IsPixelSet(0, 0) == image.IsPixelSetAt(0.0f, 0.0f));

    const uint32_t count = image.GetSetPixelCount();
    Check(count <= uint64_t(width) * uint64_t(height));
    int32_t x = -1;
    int32_t y = -1;
    Check(!image.GetSetPixel(count, x, y));
    if (count > 0)
    {
        for (const uint32_t index : {0u, count / 2, count - 1})
        {
            Check(image.GetSetPixel(index, x, y));
            Check(x >= 0 && x < width && y >= 0 && y < height);
            Check(image.IsPixelSet(uint32_t(x), uint32_t(y)));
        }
    }

    std::vector<uint8_t> written;
    Check(image.SaveToBitmap(std::make_shared<CMemoryStreamWriter>(written)));
    const std::shared_ptr<IStreamReader> copy = std::make_shared<CMemoryStreamReader>(&written, "again.bmp");
    const CHitmapImage again(copy);
    Check(again.IsLoaded());
    Check(again.GetWidth() == width && again.GetHeight() == height && again.GetSetPixelCount() == count);
    for (int32_t row = 0; row < height; row += 1 + height / 8)
        for (int32_t column = 0; column < width; column += 1 + width / 8)
            Check(again.IsPixelSet(uint32_t(column), uint32_t(row)) == image.IsPixelSet(uint32_t(column), uint32_t(row)));
    return 0;
}
