// Fuzzes both atlas description readers with arbitrary bytes: the binary
// chunk reader and the XML reader. Every entry they keep lies in bytes of the
// input, so the entry count is bounded by the input size, and the lookups on
// the filled table answer within their bounds.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "resources/KelmAtlasManager.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    // The smallest binary image record: header 6, name length 4, four edges 16, flag 1.
    constexpr size_t kSmallestImageChunk = 27;
    {
        CKelmAtlasManager atlases;
        atlases.LoadDescriptorsFromStream(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz"));
        Check(atlases.GetEntryCount() <= size / kSmallestImageChunk);
    }
    {
        CKelmAtlasManager atlases;
        atlases.ReadAtlasXml(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.xml"));
        Check(atlases.GetEntryCount() <= size / 16);
        // Lookups with a name taken from the input.
        const std::string name(reinterpret_cast<const char*>(data), size < 32 ? size : 32);
        std::vector<std::string> names;
        std::vector<SAtlasRect> rects;
        int32_t width = 0;
        int32_t height = 0;
        for (int count : {1, 3})
        {
            if (atlases.GetWideTextureInfo(name, count, names, rects, width, height))
                Check(names.size() == size_t(count) && rects.size() == size_t(count));
        }
        const SAtlasRect rect = atlases.GetImageRect(name, SAtlasRect());
        Check(atlases.HasImage(name) || (rect.left == 0.0f && rect.right == 1.0f));
        Check(atlases.GetTextureCount(name) >= 0 && atlases.GetTextureCount(name) <= 3);
    }
    return 0;
}
