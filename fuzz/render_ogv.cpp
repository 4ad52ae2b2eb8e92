// Fuzzes the Ogg (Theora) movie decoder: page and header reading, the picture
// region, decoding to the end, rewinding and uploads stay within their
// buffers, whatever the bytes.
#include "MovieFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Tarvo::Fuzz::FuzzMovie(data, size, "movie.ogv");
}
