// Fuzzes the dictionary spreadsheet reader with arbitrary bytes. Every text it
// reads is writable, and what the writer makes of the entries whose keys it
// accepts reads back the same.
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
    // Keys are read as written, so some cannot be written back; every text can.
    LocaleDictionary writable;
    for (const auto& [key, text] : read)
    {
        Check(key.size() <= size && text.size() <= size);
        Check(CDictionaryXml::CheckText(text) == nullptr);
        if (CDictionaryXml::CheckKey(key) == nullptr)
            writable.emplace(key, text);
    }

    std::string written;
    Check(CDictionaryXml::WriteWorkbook(writable, written));
    LocaleDictionary again;
    Check(CDictionaryXml::Read(Reader(written.data(), written.size()), again));
    Check(again == writable);
    return 0;
}
