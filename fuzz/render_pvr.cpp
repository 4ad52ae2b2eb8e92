// Fuzzes the PVR reader (raw and decoded), the device reading of PVR files and
// the PVR container converter.
#include "FuzzSupport.h"
#include "RenderTextureFuzz.h"
#include "render/GfxFileSystem.h"
#include "render/textures/PvrReader.h"
#include "render/textures/TextureSource.h"
#include "render/textures/TtexConverters.h"

#include <limits>

using namespace Tarvo;
using Fuzz::Check;

// Runs LoadPVR raw and decoded, then ReadPvrTexture and PVRToTtex, each on the untouched input and
// whatever the others returned. The first two readers are held to sides of kMaxSide; the converter
// is given no such limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    constexpr int kMaxSide = 2048;
    for (const bool decompress : {false, true})
    {
        int width = 0, height = 0, format = 0;
        std::vector<uint8_t> out;
        if (LoadPVR(data, size, width, height, format, nullptr, out, decompress, true, kMaxSide))
        {
            Check(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide);
            if (decompress)
            {
                // Only format 2 is expected to grow to four bytes per pixel, so 8 x 8 gives 256
                // bytes; other formats keep their stored level size even when decoding is asked
                // for.
                Check(out.size() == (format == 2 ? size_t(width) * size_t(height) * 4
                                                 : PvrLevelBytes(format, uint32_t(width), uint32_t(height))));
            }
            else
            {
                Check(out.size() == PvrLevelBytes(format, uint32_t(width), uint32_t(height)));
                // Holds for the raw form only, since decoded pixels can outgrow the input.
                Check(out.size() <= size);
            }
        }
    }
    STextureCaps caps;
    caps.maxSide = kMaxSide;
    STextureImage image;
    CTextureMemorySource source(data, size);
    Fuzz::CheckImage(ReadPvrTexture("fuzz.pvr", source, caps, true, image), image, caps, true);
    std::vector<uint8_t> ttex;
    // Checks a minimum length only; the container is not read back here.
    if (PVRToTtex(std::make_shared<CGfxStream>(data, uint32_t(size)), true, ttex))
        Check(ttex.size() >= 36);
    return 0;
}
