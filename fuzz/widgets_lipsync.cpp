// Fuzzes the binary lip-sync forms: the input is read as a track and as a
// character file. Whatever is accepted holds no more entries than the bytes
// could carry, writes back to a form that reads back equal, and a character
// map names only images the input held.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "widgets/LipsyncFiles.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
std::shared_ptr<IStreamReader> Reader(const uint8_t* data, size_t size)
{
    return std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz");
}

template <typename Map>
void CheckRoundTrip(const Map& map, bool (*write)(const std::shared_ptr<IStreamWriter>&, const Map&),
                    bool (*parse)(const std::shared_ptr<IStreamReader>&, Map&))
{
    if (map.empty())
        return;
    auto writer = std::make_shared<CMemoryStreamWriter>();
    Check(write(writer, map));
    Map back;
    Check(parse(Reader(writer->GetBytes().data(), writer->GetBytes().size()), back));
    Check(back == map);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > (1u << 20))
        return 0;
    LipsyncTrack track;
    if (ParseLipsyncBinary(Reader(data, size), track))
    {
        Check(8 + track.size() * 8 <= size);
        CheckRoundTrip(track, WriteLipsyncBinary, ParseLipsyncBinary);
    }
    LipsyncCharacterMap map;
    if (ParseCharacterBinary(Reader(data, size), map))
    {
        Check(12 + map.size() * 4 <= size);
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        for (const auto& entry : map)
            Check(bytes.find(entry.second) != std::string::npos);
        CheckRoundTrip(map, WriteCharacterBinary, ParseCharacterBinary);
    }
    LipsyncTrack textTrack;
    ParseLipsyncText(Reader(data, size), textTrack);
    LipsyncCharacterMap textMap;
    ParseCharacterText(Reader(data, size), textMap);
    return 0;
}
