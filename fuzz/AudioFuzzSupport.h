#pragma once
// The shared body of the audio decoder fuzz targets: probe and open a
// decoder on the input, then read it whole, in pieces and after seeks, and
// check what every decoder promises whatever the input.
#include "FuzzSupport.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioFileAccess.h"
#include "io/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Tarvo::Fuzz
{
// At most this much decoded sound is read per input.
constexpr uint32_t kMaxDecoded = 256 * 1024;

// exact: the decoder's output must not depend on how it is read and its
// seeks must succeed (the WAVE and CAF decoders); vorbisfile may fail to seek
// or resynchronise differently inside a damaged stream, so Vorbis is only
// held to the bounds.
template <class TDecoder>
int FuzzDecoder(const uint8_t* data, size_t size, bool exact)
{
    QuietLog();
    std::shared_ptr<IAudioFile> file =
        std::make_shared<CAudio2File>(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz"));

    TDecoder probe;
    probe.CanDecode(file);
    Check(file->Tell() == 0);

    TDecoder decoder;
    if (!decoder.Open(file))
    {
        Check(decoder.GetSize() == 0);
        Check(file->Tell() == 0);
        return 0;
    }
    const WAVEFORMATEX format = decoder.GetFormat();
    Check(format.wFormatTag == 1 && format.nChannels >= 1 && format.nSamplesPerSec >= 1);
    Check(format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8);
    Check(format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign);
    Check(decoder.GetSize() % format.nBlockAlign == 0);

    const uint32_t limit = std::min(decoder.GetSize(), kMaxDecoded);
    std::vector<uint8_t> whole(limit);
    uint32_t wholeDelivered = 0;
    const bool wholeOk = decoder.Read(whole.data(), limit, &wholeDelivered);
    Check(wholeDelivered <= limit && (!wholeOk || wholeDelivered == limit));

    // The same bytes in pieces of a size the input chooses.
    const uint32_t piece = 1 + (size > 0 ? data[size - 1] * 13u : 0u);
    // vorbisfile may fail to seek inside a damaged stream; ours never do.
    if (!decoder.Seek(0))
    {
        Check(!exact);
        return 0;
    }
    std::vector<uint8_t> pieces(limit + piece);
    uint32_t at = 0;
    while (at < limit)
    {
        uint32_t delivered = 0;
        const bool ok = decoder.Read(pieces.data() + at, std::min(piece, limit - at), &delivered);
        Check(delivered <= std::min(piece, limit - at));
        at += delivered;
        if (!ok || delivered == 0)
            break;
    }
    if (exact)
        Check(std::memcmp(pieces.data(), whole.data(), std::min(at, wholeDelivered)) == 0);

    // A seek to a byte the input chooses, then a short read.
    const uint32_t target = size >= 4 ? (uint32_t(data[size - 2]) << 8 | data[size - 3]) * 7 % (limit + 1) : 0;
    if (!decoder.Seek(target))
    {
        Check(!exact);
        return 0;
    }
    uint8_t tail[600];
    uint32_t delivered = 0;
    decoder.Read(tail, sizeof(tail), &delivered);
    Check(delivered <= sizeof(tail));
    if (exact && target < wholeDelivered)
        Check(std::memcmp(tail, whole.data() + target, std::min(delivered, wholeDelivered - target)) == 0);
    Check(!decoder.Seek(decoder.GetSize() + 1) || decoder.GetSize() == UINT32_MAX);
    return 0;
}
} // namespace Tarvo::Fuzz
