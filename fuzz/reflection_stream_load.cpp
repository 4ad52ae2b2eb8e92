// Stream-form object records from arbitrary bytes: every load ends, moves
// forward, stays inside the data, and an object that loaded saves a record
// that loads again.
#include "FuzzSupport.h"
#include "ReflectionFuzzClasses.h"

#include "io/MemoryStream.h"

#include <cstdint>

using namespace Tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz");
    for (int record = 0; record < 32 && !reader->IsEOF(); ++record)
    {
        const uint32_t before = reader->GetPosition();
        const auto object = Fuzz::MakeFuzzObject();
        uint32_t bytes = 0;
        const bool ok = object->Load(reader, nullptr, bytes);
        Fuzz::Check(reader->GetPosition() <= size);
        if (!ok)
            break;
        Fuzz::Check(reader->GetPosition() > before);
        auto writer = std::make_shared<CMemoryStreamWriter>();
        uint32_t written = 0;
        object->SaveToStream(writer, written);
        const auto again = Fuzz::MakeFuzzObject();
        uint32_t read = 0;
        Fuzz::Check(again->Load(std::make_shared<CMemoryStreamReader>(writer->GetBytes().data(),
                                                                       uint32_t(writer->GetBytes().size()), "again"),
                                nullptr, read));
        Fuzz::Check(read == written);
    }
    return 0;
}
