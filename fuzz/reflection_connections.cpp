// Stored triggers and connections from arbitrary bytes: stream-form trigger
// records, chunk-form trigger chunks and function identifier texts.
#include "FuzzSupport.h"
#include "ReflectionFuzzClasses.h"

#include "io/MemoryStream.h"
#include "reflection/GameSerialize.h"
#include "reflection/StoredTriggers.h"
#include "reflection/Trigger.h"

#include <cstdint>
#include <string>

using namespace Tarvo;

// Feeds one input to three parsers in turn: the stream-form trigger load, the chunk-form load and
// the function id parser. The first two share one trigger, so the chunk load starts from whatever
// the stream load left on it. A refusal by one does not stop the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const auto object = Fuzz::MakeFuzzObject();
    const std::shared_ptr<CTrigger> trigger = object->GetOrCreateTrigger("OnFire");
    Fuzz::Check(trigger != nullptr);

    const auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz");
    int bytes = 0;
    if (trigger->Load(*reader, 1, uint32_t(size), bytes))
    {
        Fuzz::Check(bytes > 0 && size_t(bytes) <= size);
        for (unsigned i = 0; i < trigger->GetConnectionCount(); ++i)
        {
            CConnection* connection = trigger->GetTypedConnection(i);
            Fuzz::Check(connection != nullptr);
            // The scope expected is the 1 passed to Load above; a connection without a caller is
            // not held to it.
            if (connection->GetCaller(false))
                Fuzz::Check(connection->GetTargetGuid().scope == 1);
        }
    }
    Fuzz::Check(reader->GetPosition() <= size);

    // The same bytes inside a block: header, then the trigger chunk, then an empty table.
    std::vector<uint8_t> block = {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0};
    block.insert(block.end(), data, data + size);
    const uint32_t table = uint32_t(block.size());
    // Stores the table's offset little-endian in bytes 4 to 7: 300 input bytes give 312 (0x138),
    // stored as 38 01 00 00.
    for (int i = 0; i < 4; ++i)
        block[4 + size_t(i)] = uint8_t(table >> (8 * i));
    block.resize(block.size() + 32, 0);
    CGameLoader loader;
    if (loader.InitLoader(std::make_shared<CMemoryStreamReader>(block.data(), uint32_t(block.size()), "block")))
    {
        trigger->LoadFromChunks(loader);
        // Chunks may stay open only on a loader that has gone bad.
        Fuzz::Check(loader.GetDepth() == 0 || !loader.IsGood());
    }

    std::string className;
    std::string functionName;
    if (ParseFunctionId(std::string(reinterpret_cast<const char*>(data), size), className, functionName))
        Fuzz::Check(!functionName.empty());
    return 0;
}
