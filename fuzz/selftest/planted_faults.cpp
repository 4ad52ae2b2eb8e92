// A throw-away fuzz target with three planted faults, for scripts/fuzz-selftest:
// an input "UB" and one more byte overflows a signed integer (a report of
// UndefinedBehaviorSanitizer), an input "AS" and one more byte reads past a
// heap block (a report of AddressSanitizer), an input "HG" and one more byte
// never returns (a hang). Each report must end the run and leave the input
// behind.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
volatile int g_sink = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    if (data[0] == 'U' && data[1] == 'B')
    {
        volatile int largest = INT_MAX;
        g_sink = largest + int(data[2] | 1);
    }
    if (data[0] == 'A' && data[1] == 'S')
    {
        const std::vector<uint8_t> copy(data, data + 2);
        g_sink = copy.data()[2 + data[2] % 4];
    }
    if (data[0] == 'H' && data[1] == 'G')
    {
        for (;;) // each pass touches the volatile sink, so the loop stays
            g_sink = g_sink ^ int(data[2]);
    }
    return 0;
}
