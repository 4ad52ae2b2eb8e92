// Fuzzes the settings reader with arbitrary documents and checks the store's
// promises: every stored key and value is non-empty, every key reads back its
// value through the getters, and keys differing only in ASCII case are one.
#include "FuzzSupport.h"
#include "io/Config.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
std::string Upper(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.kelm");
    CConfig config(LoadXML(reader));
    for (const auto& [key, value] : config.GetOptions())
    {
        Check(!key.empty());
        Check(!value.empty());
        std::string text;
        Check(config.GetString(key, text) && text == value);
        Check(config.GetString(Upper(key), text) && text == value);
        int number = 0;
        Check(config.GetInt(key, number));
        float real = 0.0f;
        Check(config.GetFloat(key, real));
    }
    const size_t count = config.GetOptions().size();
    config.SetString("", "x");
    config.SetString("fuzz.key", "");
    Check(config.GetOptions().size() == count);
    return 0;
}
