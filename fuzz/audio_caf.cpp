// Fuzzes the CAF (ALAC and IMA4) decoder: probe, open, whole and piecewise reads and seeks
// stay within their buffers and agree, whatever the bytes.
#include "AudioFuzzSupport.h"
#include "audio/CafDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Tarvo::Fuzz::FuzzDecoder<Tarvo::cCaffDecoder>(data, size, true);
}
