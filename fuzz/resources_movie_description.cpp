// Fuzzes the reading of movie descriptions (".tarvomovie") with arbitrary
// bytes, for every selector (and ones out of range) without a device and with
// one of an empty name or a name: a document reads for every selector or for
// none, a failed choice leaves the output alone, and a choice is the same on
// every call.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "resources/MovieDescription.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
bool Choose(const uint8_t* data, size_t size, const char* device, int selector, std::string& out)
{
    return ChooseMovieFile(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.tarvomovie"), device,
                           selector, out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > UINT32_MAX)
        return 0;
    std::string plain = "unchanged";
    const bool read = Choose(data, size, nullptr, kMovieSelectDevice, plain);
    for (const char* device : {static_cast<const char*>(nullptr), "", "iphone4"})
        for (int selector : {0, 1, 2, 3, 4, kMovieSelectDevice, 99, -1})
        {
            std::string chosen = "unchanged";
            const bool ok = Choose(data, size, device, selector, chosen);
            Check(ok == read);
            if (!ok)
            {
                Check(chosen == "unchanged");
                continue;
            }
            // The same document chooses the same file on every call.
            std::string twice;
            Check(Choose(data, size, device, selector, twice) && twice == chosen);
        }
    return 0;
}
