// Fuzzes the RIFF/WAVE decoder: probe, open, whole and piecewise reads and seeks
// stay within their buffers and agree, whatever the bytes.
#include "AudioFuzzSupport.h"
#include "audio/WaveDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Tarvo::Fuzz::FuzzDecoder<Tarvo::cWaveDecoder>(data, size, true);
}
