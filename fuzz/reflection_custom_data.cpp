// Custom data blocks (stream and chunk form) and the tagged pieces inside
// them, from arbitrary bytes: nothing is read beyond the block.
#include "FuzzSupport.h"
#include "ReflectionFuzzClasses.h"

#include "io/MemoryStream.h"

#include <cstdint>

using namespace Tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const auto object = Fuzz::MakeFuzzObject();
    const auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz");
    uint32_t bytes = 0;
    const bool ok = object->ReadCustomDataBlock(reader, nullptr, uint32_t(size), bytes);
    Fuzz::Check(reader->GetPosition() <= size);
    if (ok)
    {
        Fuzz::Check(bytes == reader->GetPosition());
        auto writer = std::make_shared<CMemoryStreamWriter>();
        uint32_t written = 0;
        object->WriteCustomDataBlock(writer, written);
        Fuzz::Check(written == writer->GetBytes().size());
    }
    // The same bytes as a class's own data.
    const auto inner = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "inner");
    object->LoadCustomData(inner, nullptr);
    Fuzz::Check(inner->GetPosition() <= size);
    return 0;
}
