// Fuzzes the PKM (ETC1) reader (raw and decoded), the device reading of PKM
// files and the ETC container converter.
#include "FuzzSupport.h"
#include "RenderTextureFuzz.h"
#include "render/GfxFileSystem.h"
#include "render/textures/PvrReader.h"
#include "render/textures/TextureSource.h"
#include "render/textures/TtexConverters.h"

#include <limits>

using namespace Tarvo;
using Fuzz::Check;

// Hands the same bytes to LoadETC twice, then to ReadPkmTexture and ETCToTtex, each starting
// afresh, so a refusal by one does not stop the next. Inputs too long for the 32-bit length of the
// stream are dropped first.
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
        if (LoadETC(data, size, width, height, format, nullptr, out, decompress, true, kMaxSide))
        {
            Check(width >= 4 && height >= 4 && width % 4 == 0 && height % 4 == 0);
            // Raw ETC1 takes half a byte per pixel, decoded pixels take four: 8 x 4 gives 16 or
            // 128 bytes.
            Check(out.size() == (decompress ? size_t(width) * size_t(height) * 4 : size_t(width) * size_t(height) / 2));
            // Decoding grows the data eightfold, so output beyond this bound would mean blocks the
            // input never held.
            Check(out.size() <= size * 8);
        }
    }
    STextureCaps caps;
    caps.maxSide = kMaxSide;
    STextureImage image;
    CTextureMemorySource source(data, size);
    Fuzz::CheckImage(ReadPkmTexture("fuzz.pkm", source, caps, true, image), image, caps, true);
    std::vector<uint8_t> ttex;
    if (ETCToTtex(std::make_shared<CGfxStream>(data, uint32_t(size)), false, ttex))
    {
        STextureImage viaTtex;
        Check(ReadTtexTexture("fuzz.ttex", ttex.data(), ttex.size(), STextureCaps(), false, true, viaTtex));
    }
    return 0;
}
