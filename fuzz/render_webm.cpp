// Fuzzes the WebM (VP8) movie decoder: container parsing, the block index,
// decoding, seeking and uploads stay within their buffers, whatever the bytes.
#include "MovieFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Tarvo::Fuzz::FuzzMovie(data, size, "movie.webm");
}
