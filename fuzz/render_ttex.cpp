// Fuzzes the engine's texture container reader: arbitrary bytes read as a
// container on a device with and without non-power-of-two support, with all
// levels. A read container has consistent levels; the size probe agrees with
// the reader on what is a container.
#include "FuzzSupport.h"
#include "RenderTextureFuzz.h"
#include "render/GfxFileSystem.h"
#include "render/textures/Ttex.h"

#include <limits>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    for (const bool nonPow2 : {true, false})
    {
        STextureCaps caps;
        caps.nonPow2 = nonPow2;
        caps.maxSide = 4096;
        STextureImage image;
        const bool loaded = ReadTtexTexture("fuzz.ttex", data, size, caps, true, true, image);
        Fuzz::CheckImage(loaded, image, caps, true);
        STextureImage described;
        const bool describedLoaded = ReadTtexTexture("fuzz.ttex", data, size, caps, true, false, described);
        Check(loaded == describedLoaded);
        Check(described.memorySize == image.memorySize);
        if (loaded)
        {
            int width = 0;
            int height = 0;
            Check(ProbeTtexSize(std::make_shared<CGfxStream>(data, uint32_t(size)), &width, &height));
            Check(uint32_t(width) == image.levels[0].width && uint32_t(height) == image.levels[0].height);
        }
    }
    return 0;
}
