// Fuzzes the Ogg Vorbis decoder: probe, open, whole and piecewise reads and
// seeks stay within their buffers, whatever the bytes.
#include "AudioFuzzSupport.h"
#include "audio/VorbisDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Tarvo::Fuzz::FuzzDecoder<Tarvo::cVorbisDecoder>(data, size, false);
}
