// The command-line argument list on arbitrary entries: the input is cut into
// entries at every line feed; every entry is also asked for as an option.
#include "FuzzSupport.h"
#include "core/ArgumentList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> storage = Fuzz::SplitLines(data, size, 64);
    std::vector<const char*> entries;
    // These pointers borrow from storage, which is const and outlives args, so they stay valid
    // throughout.
    for (const std::string& entry : storage)
        entries.push_back(entry.c_str());
    const CCommandLineArgs args(entries);

    for (const std::string& name : storage)
    {
        std::string value = "\x01unset";
        const bool found = args.GetOption(name.c_str(), value);
        Check(found || value == "\x01unset");
        // Checked in one direction only: an option may be present without GetOption succeeding.
        Check(!found || args.HasOption(name.c_str()));
        int number = 0;
        // The typed getters must report exactly what GetOption reported, even when the text is no
        // number.
        Check(args.GetOptionInt(name.c_str(), number) == found);
        bool flag = false;
        Check(args.GetOptionBool(name.c_str(), flag) == found);
        std::vector<std::string> list;
        Check(args.GetOptionList(name.c_str(), list) == found);
        Check(args.HasOption(name.c_str()) || !found);
    }
    // Entry 0 is skipped, as with argv. Going through c_str() cuts the expected text at an
    // embedded NUL, just as the entry was cut when passed in.
    Check(args.GetFirstArgument() == (storage.size() > 1 ? std::string(storage[1].c_str()) : std::string()));
    // Runs one step past both ends: with three entries, -1 and 3 must give an empty string.
    for (int i = -1; i <= int(storage.size()); ++i)
        Check(
            args.GetArgument(i) ==
            (i >= 0 && size_t(i) < storage.size() ? std::string(storage[size_t(i)].c_str()) : std::string()));
    Check(!args.HasOption(nullptr));
    return 0;
}
