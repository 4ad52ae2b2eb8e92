// The compact keys of a track (the custom-data chunk of tag 3 of a scene or a
// save) from arbitrary bytes as its payload: a read ends at the payload's end
// or the stream's, and what reads writes a payload that reads back to the same
// keys (count, code, values and records) and the same bytes.
#include "FuzzSupport.h"

#include "io/MemoryStream.h"
#include "objects/TrackData.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
std::vector<uint8_t> Written(const CTrackData& data)
{
    std::vector<uint8_t> bytes;
    const auto writer = std::make_shared<CMemoryStreamWriter>(bytes);
    const uint32_t count = data.WriteTo(writer);
    Check(count == bytes.size());
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size < 4 || size > (1u << 24))
        return 0;
    // The first four bytes are the payload's stated size, the rest the stream.
    uint32_t payload = 0;
    std::memcpy(&payload, data, 4);
    std::vector<uint8_t> bytes(data + 4, data + size);
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "fuzz");
    const std::shared_ptr<CTrackData> read = ReadTrackData(*reader, payload, [] { return std::string("fuzz"); });
    Check(reader->GetPosition() == std::min<uint64_t>(payload, bytes.size()));
    if (!read)
        return 0;
    const std::vector<uint8_t> once = Written(*read);
    std::vector<uint8_t> copy = once;
    const auto again = std::make_shared<CMemoryStreamReader>(&copy, "again");
    const std::shared_ptr<CTrackData> second = ReadTrackData(*again, uint32_t(once.size()), [] { return std::string("again"); });
    Check(second != nullptr);
    Check(second->GetCount() == read->GetCount() && second->GetCode() == read->GetCode());
    Check(Written(*second) == once);
    return 0;
}
