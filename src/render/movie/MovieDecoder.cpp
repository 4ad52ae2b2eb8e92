/*
 * Chooses the decoder for a path and turns decoded planes into texture pixels. UploadMovieFrame
 * checks the format, clamps the picture and locks the texture; one route then packs the planes as
 * they are, the other converts them to colour and lays the alpha over the result in a second pass.
 * Both routes expand alpha through one shared table and fill the padding while the texture is
 * still locked.
 */
#include "render/movie/MovieDecoder.h"

#include "render/IRenderer.h"
#include "render/RendererCommon.h"
#include "render/movie/OggDecoder.h"
#include "render/movie/WebmDecoder.h"
#include "render/movie/YuvConvert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Tarvo
{
namespace
{
// Integer division rounds down: a sample of 125 gives 109 * 255 / 218 = 127, and 233 gives 253.
// The two clamped ends keep the remaining samples inside a byte.
struct SAlphaTable
{
    uint8_t values[256];
    SAlphaTable()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = i <= 16 ? 0 : i >= 234 ? 255 : static_cast<uint8_t>((i - 16) * 255 / 218);
    }
};

void UploadYCbCrA(uint8_t* texels, int pitch, const SMoviePlane& y, const SMoviePlane& cb, const SMoviePlane& cr,
                  int width, int height, const SMoviePlane& alpha, bool padRight, bool padBelow)
{
    const uint8_t* expand = GetAlphaExpansionTable();
    for (int row = 0; row < height; ++row)
    {
        uint8_t* out = texels + static_cast<ptrdiff_t>(row) * pitch;
        const uint8_t* ys = y.data + static_cast<ptrdiff_t>(row) * y.stride;
        // One chroma sample serves two rows and two columns: the texel at column 5, row 3 takes Y'
        // from there but Cb and Cr from column 2, row 1.
        const uint8_t* cbs = cb.data + static_cast<ptrdiff_t>(row / 2) * cb.stride;
        const uint8_t* crs = cr.data + static_cast<ptrdiff_t>(row / 2) * cr.stride;
        const uint8_t* as = alpha.data ? alpha.data + static_cast<ptrdiff_t>(row) * alpha.stride : nullptr;
        for (int x = 0; x < width; ++x)
        {
            out[4 * x] = ys[x];
            out[4 * x + 1] = cbs[x / 2];
            out[4 * x + 2] = crs[x / 2];
            out[4 * x + 3] = as ? expand[as[x]] : 255;
        }
        // Copies the finished last texel, alpha included, so it must follow the column loop; the
        // bottom padding takes its corner from here.
        if (padRight)
            std::memcpy(out + 4 * width, out + 4 * (width - 1), 4);
    }
    if (padBelow)
    {
        // The repeated row (and corner) carries the last row's alpha, which the
        // copy brings along.
        uint8_t* last = texels + static_cast<ptrdiff_t>(height - 1) * pitch;
        std::memcpy(last + pitch, last, static_cast<size_t>(width + (padRight ? 1 : 0)) * 4);
    }
}

// Overwrites only the fourth byte of a texel, so it has to run after the colour converter, which
// is given no alpha plane.
void ApplyAlpha(uint8_t* texels, int pitch, int width, int height, const SMoviePlane& alpha, bool padRight,
                bool padBelow)
{
    const uint8_t* expand = GetAlphaExpansionTable();
    for (int row = 0; row < height; ++row)
    {
        uint8_t* out = texels + static_cast<ptrdiff_t>(row) * pitch;
        const uint8_t* as = alpha.data + static_cast<ptrdiff_t>(row) * alpha.stride;
        for (int x = 0; x < width; ++x)
            out[4 * x + 3] = expand[as[x]];
        if (padRight)
            out[4 * width + 3] = expand[as[width - 1]];
    }
    if (padBelow)
    {
        uint8_t* out = texels + static_cast<ptrdiff_t>(height) * pitch;
        // The padding row lies at index height, but its alpha comes from height - 1, the last row
        // of the picture.
        const uint8_t* as = alpha.data + static_cast<ptrdiff_t>(height - 1) * alpha.stride;
        for (int x = 0; x < width; ++x)
            out[4 * x + 3] = expand[as[x]];
    }
}
} // namespace

std::string MakeAlphaCompanionPath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path + "_alpha";
    return path.substr(0, dot) + "_alpha" + path.substr(dot);
}

const uint8_t* GetAlphaExpansionTable()
{
    static const SAlphaTable table;
    return table.values;
}

bool UploadMovieFrame(ITexture& texture, const SMoviePlane& y, const SMoviePlane& cb, const SMoviePlane& cr,
                      int width, int height, const SMoviePlane& alpha)
{
    const int format = texture.GetFormat();
    if (format != kMovieTextureColour && format != kMovieTextureYCbCrA)
        return false;
    const int textureWidth = texture.GetWidth();
    const int textureHeight = texture.GetHeight();
    width = std::min(width, textureWidth);
    height = std::min(height, textureHeight);
    if (width < 1 || height < 1 || !y.data || !cb.data || !cr.data)
        return true;
    uint16_t pitch = 0;
    auto* texels = static_cast<uint8_t*>(texture.Lock(pitch));
    if (!texels)
        return true;
    // A pitch too small for a texture row would make rows overlap; skip the frame.
    if (pitch < textureWidth * 4)
    {
        texture.Unlock();
        return true;
    }
    // Taken after the clamp, so padding is requested only where the texture has a spare column or
    // row; otherwise the extra texels would land outside it.
    const bool padRight = width < textureWidth;
    const bool padBelow = height < textureHeight;
    {
        // The conversion is the renderer's profiled section; unlocking is not part of it.
        const RenderProfileScope scope("yuv420_2_rgb8888");
        if (format == kMovieTextureYCbCrA)
        {
            UploadYCbCrA(texels, pitch, y, cb, cr, width, height, alpha, padRight, padBelow);
        }
        else
        {
            if (texture.GetAuxFlag())
                yuv420_2_rgb8888(texels, y.data, cb.data, cr.data, width, height, y.stride, cb.stride, pitch,
                                 GetYuvConversionTable(), padRight, padBelow);
            else
                yuv420_2_rgba8888(texels, y.data, cb.data, cr.data, width, height, y.stride, cb.stride, pitch,
                                  GetYuvConversionTable(), padRight, padBelow);
            if (alpha.data)
                ApplyAlpha(texels, pitch, width, height, alpha, padRight, padBelow);
        }
    }
    texture.Unlock();
    return true;
}

// The order matters: COggDecoder::DoCreate never looks into the movie file, so asked first it
// would accept a WebM path too. For the same reason, getting a decoder here does not prove that
// the movie can be loaded.
std::shared_ptr<CMovieDecoder> CreateMovieDecoder(const std::string& path)
{
    auto webm = std::make_shared<CWebmDecoder>();
    if (webm->DoCreate(path))
        return webm;
    webm.reset();
    auto ogg = std::make_shared<COggDecoder>();
    if (ogg->DoCreate(path))
        return ogg;
    return nullptr;
}
} // namespace Tarvo
