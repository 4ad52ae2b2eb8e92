// Fuzzes the DDS reading of the device loaders and of the container
// converter. A DDS the converter accepts gives a container that reads back
// with the same top level as the DDS read directly.
#include "FuzzSupport.h"
#include "RenderTextureFuzz.h"
#include "render/GfxFileSystem.h"
#include "render/textures/TextureSource.h"
#include "render/textures/TtexConverters.h"

#include <limits>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    STextureCaps caps;
    caps.maxSide = 4096;
    STextureImage image;
    CTextureMemorySource source(data, size);
    const bool loaded = ReadDdsTexture("fuzz.dds", source, caps, true, true, image);
    Fuzz::CheckImage(loaded, image, caps, true);

    std::vector<uint8_t> ttex;
    if (!DDSToTtex(std::make_shared<CGfxStream>(data, uint32_t(size)), size % 2 == 0, ttex))
        return 0;
    STextureImage viaTtex;
    STextureImage direct;
    CTextureMemorySource again(data, size);
    const STextureCaps wide;
    // Every container the converter writes reads back; the direct read may
    // still refuse a header whose data size field disagrees with the sides.
    Check(ReadTtexTexture("fuzz.ttex", ttex.data(), ttex.size(), wide, false, true, viaTtex));
    if (ReadDdsTexture("fuzz.dds", again, wide, false, true, direct))
    {
        const STextureLevel& a = viaTtex.levels[0];
        const STextureLevel& b = direct.levels[0];
        Check(a.rowBytes == b.rowBytes && a.rows == b.rows);
        Check(std::memcmp(a.data, b.data, size_t(a.rowBytes) * a.rows) == 0);
    }
    return 0;
}
