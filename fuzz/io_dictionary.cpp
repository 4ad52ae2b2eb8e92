// Fuzzes the dictionary spreadsheet reader with arbitrary bytes. Whatever it
// reads must be writable (a read text never holds what the writer refuses)
// and must read back the same from what the writer makes of it.
#include "FuzzSupport.h"
#include "io/DictionaryXml.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
std::shared_ptr<IStreamReader> Reader(const void* data, size_t size)
{
    return std::make_shared<CMemoryStreamReader>(static_cast<const uint8_t*>(data), uint32_t(size),
                                                 "fuzz.xml");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > 1024 * 1024)
        return 0;

    LocaleDictionary read;
    if (!CDictionaryXml::Read(Reader(data, size), read))
        return 0;
    for (const auto& [key, text] : read)
    {
        Check(key.size() <= size && text.size() <= size + 2);
        Check(CDictionaryXml::CheckKey(key) == nullptr);
        Check(CDictionaryXml::CheckText(text) == nullptr);
    }

    std::string written;
    Check(CDictionaryXml::WriteWorkbook(read, written));
    LocaleDictionary again;
    Check(CDictionaryXml::Read(Reader(written.data(), written.size()), again));
    Check(again == read);
    return 0;
}
