// The null texture's container loaders: the files are read by the same
// device-independent readers as on a device, without keeping texels.
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"
#include "render/textures/TextureFiles.h"
#include "render/textures/TextureSource.h"

#include <algorithm>
#include <climits>

namespace Tarvo
{
namespace
{
STextureCaps DeviceCaps(cNullRenderer* renderer)
{
    STextureCaps caps;
    caps.nonPow2 = renderer->SupportsNonPow2Textures();
    caps.maxSide = renderer->GetMaxTextureSize();
    return caps;
}
} // namespace

bool cNullTexture::Describe(const STextureImage& image)
{
    if (image.levels.empty())
        return false;
    Release();
    m_width = uint16_t(image.width);
    m_height = uint16_t(image.height);
    m_levelCount = uint16_t(image.levels.size());
    m_format = image.format;
    m_memorySize = int(std::min<uint64_t>(image.memorySize, INT_MAX));
    m_managed = true;
    m_loaded = true;
    Account();
    return true;
}

bool cNullTexture::TryLoadTTEX(const std::string& name, bool mipmaps)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, true);
    if (!stream || !stream->GetData())
        return false;
    STextureImage image;
    if (!ReadTtexTexture(name, stream->GetData(), stream->GetSize(), DeviceCaps(renderer), mipmaps, false, image))
        return false;
    m_auxFlag = true;
    return Describe(image);
}

bool cNullTexture::TryLoadDXT(const std::string& name, bool mipmaps)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, false);
    if (!stream)
        return false;
    CTextureStreamSource source(stream);
    STextureImage image;
    return ReadDdsTexture(name, source, DeviceCaps(renderer), mipmaps, false, image) && Describe(image);
}

bool cNullTexture::TryLoadPVR(const std::string& name, bool mipmaps)
{
    if (mipmaps)
    {
        TARVO_RENDERER_LOG(3, "We don't support mipmaps in PVR format");
        return false;
    }
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, false);
    if (!stream)
        return false;
    CTextureStreamSource source(stream);
    STextureImage image;
    return ReadPvrTexture(name, source, DeviceCaps(renderer), false, image) && Describe(image);
}

bool cNullTexture::TryLoadETC(const std::string& name, bool mipmaps)
{
    if (mipmaps)
    {
        TARVO_RENDERER_LOG(3, "We don't support mipmaps in ETC format");
        return false;
    }
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, false);
    if (!stream)
        return false;
    m_auxFlag = false;
    CTextureStreamSource source(stream);
    STextureImage image;
    return ReadPkmTexture(name, source, DeviceCaps(renderer), false, image) && Describe(image);
}
} // namespace Tarvo
