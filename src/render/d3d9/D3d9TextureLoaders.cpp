// The Direct3D 9 texture's container loaders: the engine's container, DDS,
// PVR and PKM files, read through the device-independent readers
// (render/textures) and copied level by level into a managed device texture.
#include "render/d3d9/D3d9Internal.h"
#include "render/d3d9/D3d9Renderer.h"
#include "render/GfxFileSystem.h"
#include "render/d3d9/D3d9Resources.h"
#include "render/textures/DdsHeader.h"
#include "render/textures/TextureFiles.h"

#include <algorithm>
#include <climits>

namespace Tarvo
{
using namespace D3d9;

namespace
{
// The readers know nothing of the device, so its limits are handed to them as plain values, looked
// up again for each load.
STextureCaps DeviceCaps(cD3D9BaseRenderer* renderer)
{
    STextureCaps caps;
    caps.nonPow2 = renderer->SupportsNonPow2Textures();
    caps.maxSide = renderer->GetMaxTextureSize();
    caps.ddsDataSizeMustMatch = false;
    return caps;
}
} // namespace

bool cD3D9Texture::LoadTextureFile(int kind, const std::string& name, bool mipmaps,
                                   const std::shared_ptr<CGfxStream>& stream)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
        return false;
    STextureImage image;
    const bool read = stream ? ReadTextureStream(ETextureFile(kind), name, stream, DeviceCaps(renderer), mipmaps,
                                                 true, image)
                             : ReadTextureFile(ETextureFile(kind), name, DeviceCaps(renderer), mipmaps, true, image);
    if (!read || image.levels.empty())
        return false;
    // The file is read in full before the old texture goes, so an unreadable one leaves the
    // present content alone. From here on a failure leaves the texture empty.
    Release();
    // Direct3D's block-compressed formats have their four-character code as their enum value, so
    // the cast is the whole translation; 0 stands for plain 32-bit pixels.
    const D3DFORMAT format = image.fourCC != 0 ? D3DFORMAT(image.fourCC) : D3DFMT_A8R8G8B8;
    // The level count is at least 1 thanks to the test above. A count of 0 would ask Direct3D for
    // a full mipmap chain, with levels the file has no data for.
    if (FAILED(renderer->GetDevice()->CreateTexture(UINT(image.width), UINT(image.height), UINT(image.levels.size()),
                                                    0, format, D3DPOOL_MANAGED, &m_Texture, nullptr)))
    {
        m_Texture = nullptr;
        return false;
    }
    for (size_t i = 0; i < image.levels.size(); ++i)
    {
        D3DLOCKED_RECT locked{};
        // The pitch must be positive because it is cast to size_t for the copy, where a negative
        // one would become enormous.
        if (FAILED(m_Texture->LockRect(UINT(i), &locked, nullptr, 0)) || locked.pBits == nullptr || locked.Pitch <= 0)
        {
            Release();
            return false;
        }
        m_Pitch = locked.Pitch;
        // Rows the device level holds: texel rows, or rows of 4x4 blocks.
        const uint32_t levelHeight = std::max(1u, image.height >> i);
        // Rounded up, since a partly filled block still takes a whole row: a level 10 texels high
        // has 3 block rows, and one of 2 or 1 texels still has 1.
        const uint32_t rows = image.fourCC != 0 ? (levelHeight + 3) / 4 : levelHeight;
        CopyLevelRows(image.levels[i], static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch), rows);
        m_Texture->UnlockRect(UINT(i));
    }
    if (image.generateMipmaps)
        m_Texture->GenerateMipSubLevels();
    // Comes last, so the description and memory size are set only once every level has been
    // copied.
    DescribeLoadedFile(image.width, image.height, image.levels.size(), image.format, image.memorySize);
    return true;
}

bool cD3D9Texture::TryLoadTTEX(const std::string& name, bool mipmaps)
{
    if (!LoadTextureFile(int(ETextureFile::Ttex), name, mipmaps))
        return false;
    // Set only after a successful load; the other three container loaders leave the flag alone.
    m_auxFlag = true;
    return true;
}

bool cD3D9Texture::TryLoadDXT(const std::string& name, bool mipmaps)
{
    return LoadTextureFile(int(ETextureFile::Dds), name, mipmaps);
}

bool cD3D9Texture::TryLoadPVR(const std::string& name, bool mipmaps)
{
    return LoadTextureFile(int(ETextureFile::Pvr), name, mipmaps);
}

bool cD3D9Texture::TryLoadETC(const std::string& name, bool mipmaps)
{
    return LoadTextureFile(int(ETextureFile::Pkm), name, mipmaps);
}

bool cD3D9Texture::IsCompressedDDS(const std::shared_ptr<CGfxStream>& stream)
{
    if (!stream)
        return false;
    const uint32_t position = stream->GetPosition();
    uint8_t bytes[kDdsHeaderBytes];
    const uint32_t got = stream->Read(bytes, kDdsHeaderBytes);
    // Done before the result is judged, so a short read or a foreign header also leaves the stream
    // where it was and another reader can start there.
    stream->Seek(position);
    SDdsHeader header;
    // The length test comes first so that a partly filled buffer is not parsed. A valid DDS header
    // of uncompressed pixels still answers false, by its pixel flags.
    return got == kDdsHeaderBytes && ParseDdsHeader(bytes, got, header) && header.pixelFlags == kDdsPixelFourCC;
}
} // namespace Tarvo
