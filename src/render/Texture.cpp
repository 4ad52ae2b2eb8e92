/*
 * Keeps a texture's description in step with the renderer's live figures and loads plain images.
 * Loading goes from prefetched or freshly decoded pixels to the device's CreateFromPixels, then to
 * the count.
 */
#include "render/Texture.h"

#include <algorithm>
#include <climits>

#include "render/GfxFileSystem.h"
#include "render/PlainImage.h"
#include "render/RendererCommon.h"

namespace Tarvo
{
cTexture::~cTexture()
{
    m_name.clear();
}

void cTexture::Account()
{
    if (m_counted)
        return;
    if (cRendererCommon* renderer = GetCurrentRenderer())
    {
        // The flag is set only when a renderer took the figure, so Unaccount does not subtract
        // what was not added.
        renderer->AccountTexture(this, false);
        m_counted = true;
    }
}

void cTexture::Unaccount()
{
    if (!m_counted)
        return;
    m_counted = false;
    if (cRendererCommon* renderer = GetCurrentRenderer())
        renderer->AccountTexture(this, true);
}

bool cTexture::LoadPlainImage(const std::string& name, const std::shared_ptr<CGfxStream>& stream)
{
    cRendererCommon* renderer = GetCurrentRenderer();
    if (!renderer || !stream)
        return false;
    SPlainImage image;
    bool decoded = false;
    // A prefetched image saves decoding here; its own success flag comes back in decoded.
    if (!renderer->TakePrefetchedImage(name, stream->GetSize(), decoded, image))
        decoded = DecodePlainImage(stream->GetData(), stream->GetSize(), renderer->GetMaxTextureSize(), name, image);
    if (!decoded)
        return false;
    if (!CreateFromPixels(image.width, image.height, image.pixels.data(), TextureFormat::A8R8G8B8))
        return false;
    // CreateFromPixels has already counted its own size, so that is taken out before the size
    // changes; otherwise a later Unaccount would subtract a different number.
    Unaccount();
    m_memorySize = image.width * image.height * 4;
    Account();
    return true;
}

void cTexture::DescribeLoadedFile(uint32_t width, uint32_t height, size_t levelCount, int format,
                                  uint64_t memorySize)
{
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_levelCount = uint16_t(levelCount);
    m_format = format;
    // Held at INT_MAX, as the field is an int.
    m_memorySize = int(std::min<uint64_t>(memorySize, INT_MAX));
    m_managed = true;
    m_loaded = true;
    Account();
}

void cTexture::ResetDescription()
{
    m_format = TextureFormat::A8R8G8B8;
    m_memorySize = 0;
    m_renderTarget = false;
    m_managed = true;
    m_loaded = false;
    m_locked = false;
}

bool IsPowerOfTwo(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    // For 5, p runs 1, 2, 4, 8. Above 0x80000000 no 32-bit power is large enough, and n itself
    // comes back.
    return p < n ? n : p;
}
} // namespace Tarvo
