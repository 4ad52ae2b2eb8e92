// Fuzzes reference expansion. The input is a small dictionary, one entry per
// line as key '=' text, whose last line is an outside text to expand; the
// first byte chooses the display modes. Every lookup must end, stay within
// the expansion bounds, and give valid code points as used characters.
#include "FuzzSupport.h"
#include "io/Config.h"
#include "io/Json.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// Splits the input into a dictionary and a final text, then runs both through a locale system that
// also has a fixed JSON document and, if chosen, the FAKE_DE setting. Size limits use the larger
// of the source length and kMaxExpandedTextBytes, since a source text can already be longer than
// that constant.
std::shared_ptr<IConfig> FakeDeSettings()
{
    const std::string text = "<Config><OPTION NAME=\"FAKE_DE\">1</OPTION></Config>";
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "settings");
    return std::make_shared<CConfig>(LoadXML(reader));
}

std::shared_ptr<IJSONManager> Json()
{
    // "self" refers to itself, and "key" refers to A, which the input may define as $(json:key) to
    // close a loop through both sources. The raw string needs its json delimiter because the text
    // contains a parenthesis followed by a quote, which would end a plain raw literal.
    const std::string text = R"json({"name": "Tarvo", "self": "$(json:self)", "key": "$(A)"})json";
    auto manager = CJSONManager::CreateEmpty();
    manager->AddDocument(CJSONParser().ParseDocument(text.data(), text.size()));
    return manager;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    // An empty input has no mode byte, and size - 1 below would wrap.
    if (size < 1 || size > 64 * 1024)
        return 0;
    // Bit 0 goes to SetFlag and bit 1 turns on FAKE_DE, so 3 sets both; the other bits are
    // ignored.
    const uint8_t modes = data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    LocaleDictionary dictionary;
    std::string outside;
    size_t start = 0;
    // The <= lets an input that ends in a line feed reach the branch below with an empty outside
    // text. For "A=x\nhi" the first round stores A, then start is 4 and "hi" becomes the outside
    // text.
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
        {
            outside = input.substr(start);
            break;
        }
        const std::string line = input.substr(start, end - start);
        // The first '=' divides the line, so "k=a=b" stores "a=b" under k. Lines without one are
        // dropped, and emplace keeps the first of two equal keys.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            dictionary.emplace(line.substr(0, equals), line.substr(equals + 1));
        start = end + 1;
    }

    SLocaleServices services;
    services.json = Json();
    if (modes & 2)
        services.config = FakeDeSettings();
    const std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(services);
    Check(locale != nullptr);
    locale->GetLocaleEditor()->SetDictionary(dictionary);
    locale->SetFlag((modes & 1) != 0);
    // Fake localisation at most doubles a text.
    const size_t growth = (modes & 2) ? 2 : 1;

    for (const auto& [key, raw] : dictionary)
    {
        std::string text;
        locale->TryGetText(key.c_str(), text);
        Check(text.size() <= growth * std::max(std::max(raw.size(), key.size()), kMaxExpandedTextBytes));
    }
    const std::string expanded = locale->ExpandString(outside);
    // The growth factor is not applied here: an outside text has to keep to the plain limit even
    // with FAKE_DE on.
    Check(expanded.size() <= std::max(outside.size(), kMaxExpandedTextBytes));

    std::set<uint32_t> used;
    locale->GetUsedCharacters(used);
    for (uint32_t code : used)
        Check(code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF));
    LocaleDictionary copy;
    locale->GetLocaleEditor()->GetDictionary(copy);
    Check(copy.size() == dictionary.size());
    // The copy may hold expanded texts, so sizes are compared instead of contents; at() throws if
    // a key was not in the input.
    for (const auto& [key, text] : copy)
        Check(text.size() <= std::max(dictionary.at(key).size(), kMaxExpandedTextBytes));
    return 0;
}
