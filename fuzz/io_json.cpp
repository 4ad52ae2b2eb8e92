// Fuzzes the game.json parser with arbitrary bytes and checks the look-ups on
// whatever it read: a found text reads the same through both getters, array
// items exist exactly below the array's size, and empty keys are never stored.
#include "FuzzSupport.h"
#include "io/Json.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

// Parses the input, gives the root to an empty manager and queries each top-level key under three
// languages. The result of GetValue is the reference for GetString, and the node from FindArray is
// the reference for the array size and items.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    CJSONParser parser;
    const std::shared_ptr<CJSONNode> root = parser.ParseDocument(reinterpret_cast<const char*>(data), size);
    if (!root)
        return 0;
    auto manager = CJSONManager::CreateEmpty();
    manager->AddDocument(root);
    std::string language;
    // The lambda captures language by reference, so assigning it in the loop below switches the
    // language of later look-ups without a new manager.
    manager->SetLanguageSource([&language] { return language; });

    // Values and children share one list, so text getters also meet keys of child nodes and array
    // getters meet keys of plain values.
    std::vector<std::string> keys;
    for (const auto& entry : root->GetValues())
        keys.push_back(entry.first);
    for (const auto& entry : root->GetChildren())
        keys.push_back(entry.first);
    for (const std::string& key : keys)
    {
        Check(!key.empty());
        for (const char* lang : {"", "en", "de"})
        {
            language = lang;
            // The marker shows whether a failed look-up left the caller's string untouched.
            std::string value = "\x01unset";
            const bool found = manager->GetValue(key, value);
            Check(found || value == "\x01unset");
            Check(manager->GetString(key) == (found ? value : std::string()));
            const int count = manager->GetArraySize(key);
            Check(count >= 0);
            const std::shared_ptr<CJSONNode> array = manager->FindArray(key, language);
            Check(count == (array ? int(array->GetElementCount()) : 0));
            // Only the first 8 items are compared, which bounds the time on long arrays.
            for (int i = 0; i < count && i < 8; ++i)
            {
                const std::shared_ptr<CJSONNode> element = array->GetElement(size_t(i));
                Check(element != nullptr);
                for (const auto& field : element->GetValues())
                    Check(manager->GetArrayItem(key, i, field.first) == field.second);
            }
            // These are the nearest indices outside the array: with 3 items, 3 and -1 must both
            // give an empty text. For a key without an array, count is 0 and index 0 is tried.
            Check(manager->GetArrayItem(key, count, "x").empty());
            Check(manager->GetArrayItem(key, -1, "x").empty());
        }
    }
    return 0;
}
