// The null texture's container loaders: the files are read by the same
// device-independent readers as on a device, without keeping texels.
#include "render/null/NullRenderer.h"
#include "render/textures/TextureFiles.h"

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

bool cNullTexture::LoadTextureFile(int kind, const std::string& name, bool mipmaps,
                                   const std::shared_ptr<CGfxStream>& stream)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    // This back end words the refusal of mipmaps in a PKM file its own way
    // ("ECT"; the device's loader says "ETC").
    if (mipmaps && ETextureFile(kind) == ETextureFile::Pkm)
    {
        TARVO_RENDERER_LOG(3, "We don't support mipmaps in ECT format");
        return false;
    }
    STextureImage image;
    const bool read = stream ? ReadTextureStream(ETextureFile(kind), name, stream, DeviceCaps(renderer), mipmaps,
                                                 false, image)
                             : ReadTextureFile(ETextureFile(kind), name, DeviceCaps(renderer), mipmaps, false, image);
    if (!read || image.levels.empty())
        return false;
    Release();
    DescribeLoadedFile(image.width, image.height, image.levels.size(), image.format, image.memorySize);
    return true;
}

bool cNullTexture::TryLoadTTEX(const std::string& name, bool mipmaps)
{
    if (!LoadTextureFile(int(ETextureFile::Ttex), name, mipmaps))
        return false;
    m_auxFlag = true;
    return true;
}

bool cNullTexture::TryLoadDXT(const std::string& name, bool mipmaps)
{
    return LoadTextureFile(int(ETextureFile::Dds), name, mipmaps);
}

bool cNullTexture::TryLoadPVR(const std::string& name, bool mipmaps)
{
    return LoadTextureFile(int(ETextureFile::Pvr), name, mipmaps);
}

bool cNullTexture::TryLoadETC(const std::string& name, bool mipmaps)
{
    // The auxiliary flag stays as it is, as on the device: a headless run
    // uploads movie frames in the same byte order as the device would.
    return LoadTextureFile(int(ETextureFile::Pkm), name, mipmaps);
}
} // namespace Tarvo
