// Chunk blocks (header, object chunks, type table) from arbitrary bytes: the
// loader either refuses the block or loads objects until one fails; objects
// that loaded save a block that loads again.
#include "FuzzSupport.h"
#include "ReflectionFuzzClasses.h"

#include "io/MemoryStream.h"
#include "reflection/GameSerialize.h"

#include <cstdint>

using namespace Tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::StartFuzzClasses();
    CGameLoader loader;
    if (!loader.InitLoader(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz")))
        return 0;
    std::vector<std::shared_ptr<Fuzz::CFuzzObject>> loaded;
    for (int record = 0; record < 32 && loader.IsGood() && loader.GetRemaining() > 0; ++record)
    {
        const auto object = Fuzz::MakeFuzzObject();
        const bool ok = object->Load(loader, nullptr);
        Fuzz::Check(loader.GetDepth() == 0 || !loader.IsGood());
        if (!ok)
            break;
        loaded.push_back(object);
    }
    auto writer = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    Fuzz::Check(saver.Begin(writer));
    for (const auto& object : loaded)
        object->SaveToChunks(saver);
    Fuzz::Check(saver.Finish());
    CGameLoader again;
    const std::vector<uint8_t>& bytes = writer->GetBytes();
    Fuzz::Check(again.InitLoader(std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "again")));
    for (size_t i = 0; i < loaded.size(); ++i)
        Fuzz::Check(Fuzz::MakeFuzzObject()->Load(again, nullptr));
    return 0;
}
