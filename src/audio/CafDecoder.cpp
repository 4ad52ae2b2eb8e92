/*
 * Decodes Apple Lossless and IMA4 sound in CAF files into interleaved little-endian PCM. ParseFile
 * checks the header, walks the chunks and fills one CafChunkInfo; CanDecode makes that walk
 * without the packet sizes and puts the file position back, while Open reads them and sets up the
 * playing state. Read turns a byte position in the decoded sound into a packet and an offset
 * inside it, then hands over to ReadAlac or ReadIma4. m_currentPacket names the packet the file
 * position stands at, so sequential reads need no seek, and Seek merely invalidates it.
 */
#include "audio/CafDecoder.h"

#include "audio/AudioFileAccess.h"
#include "kernel/Log.h"
#include "platform/Process.h"

// The library headers declare C functions without linkage guards of their own; without this block
// their names would be mangled as C++.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Tarvo
{
// Convert copies 16-bit samples and DecodeIma4 stores int16_t values as they lie in memory, which
// is right only where that order is the PCM order.
static_assert(std::endian::native == std::endian::little, "decoded samples are written in the host's byte order");

namespace
{
// A "caff" file this decoder refuses gets an error naming the file and what
// is wrong: refused without a word, it would reach the author only as "Can't
// find decoder for file", as if of an unknown kind.
// Fixed caps of what a file may declare.
constexpr uint32_t kMaxCookieBytes = 0x10000;
constexpr uint32_t kMaxPacketTableBytes = 0x1000000;
// Together with the channel cap this bounds the scratch blocks: 8 channels of 4 bytes times 65536
// frames is 2 MiB per decoded packet.
constexpr uint32_t kMaxAlacFrameLength = 0x10000;
constexpr uint32_t kMaxAlacChannels = 8;
constexpr double kMaxSampleRate = 1000000.0;
// An ALAC packet may exceed the uncompressed size of its frames by this much.
constexpr uint32_t kAlacPacketSlack = 512;
// IMA4 geometry: frames per packet, bytes per channel of a packet, scratch
// bytes per decoding step.
constexpr uint32_t kIma4Frames = 64;
// A block is a 2-byte header and 64 codes of 4 bits: 2 + 32 = 34.
constexpr uint32_t kIma4BlockBytes = 34;
constexpr uint32_t kIma4StepBytes = 0x8000;

// Packs the letters in file order, first one highest, so the result compares directly with BigU32
// of the bytes read: "data" gives 0x64617461. The array parameter takes four letters plus the
// terminator, so a literal of another length does not compile.
constexpr uint32_t FourCc(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

uint16_t BigU16(const uint8_t* bytes)
{
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

uint32_t BigU32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

uint64_t BigU64(const uint8_t* bytes)
{
    return (uint64_t(BigU32(bytes)) << 32) | BigU32(bytes + 4);
}

// A four-character code as text (non-printable characters as '?').
struct SCodeText
{
    // Codes come straight from the file and end up in log lines, hence the replacement of
    // unprintable bytes. The fifth element stays 0 from its initializer and ends the string.
    explicit SCodeText(uint32_t code)
    {
        for (int i = 0; i < 4; ++i)
        {
            const char c = char((code >> (24 - 8 * i)) & 0xFF);
            text[i] = c >= 32 && c < 127 ? c : '?';
        }
    }
    char text[5] = {};
};

bool ReadExactly(IAudioFile& file, void* buffer, uint32_t bytes)
{
    // A short read counts as failure. A count of 0 succeeds, as Read answers 0 for it, so an empty
    // cookie or packet table passes here and is judged by later checks.
    return file.Read(buffer, int(bytes)) == int(bytes);
}

// The IMA ADPCM tables.
constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole 4-bit code. The halves are equal because bit 3 is the sign, which does not
// affect the step: magnitudes 0 to 3 lower the index by one, 4 to 7 raise it by 2 to 8.
constexpr int8_t kImaIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
} // namespace

// What the chunk walk found.
struct cCaffDecoder::CafChunkInfo
{
    // ParseFile reads these flags to see which chunks occurred. A later chunk of the same type
    // replaces what an earlier one stored.
    bool hasDescription = false;
    bool hasCookie = false;
    bool hasPacketTable = false;
    bool hasData = false;
    double sampleRate = 0.0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    int64_t numberPackets = 0;
    int64_t validFrames = 0;
    int32_t primingFrames = 0;
    int32_t remainderFrames = 0;
    uint32_t packetTableOffset = 0;
    uint32_t packetTableSize = 0;
    // One entry per packet the table really holds (with a payload walk).
    std::vector<uint32_t> packetSizes;
    // Running sums of packetSizes, counted from dataOffset: sizes 100, 120, 90 give offsets 0,
    // 100, 220.
    std::vector<uint32_t> packetOffsets;
    uint32_t cookieOffset = 0;
    uint32_t cookieSize = 0;
    std::vector<uint8_t> cookie;
    // The first byte of packet data, past the 4 bytes that open the data chunk's body; dataSize
    // leaves those out as well.
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    // From the cookie (ALAC).
    uint32_t alacFrameLength = 0;
    uint32_t alacBitDepth = 0;
    uint32_t alacChannels = 0;
    // The 24 configuration bytes inside the cookie.
    uint32_t alacConfigOffset = 0;
};

// Finds the ALAC configuration in a cookie: after an optional "frma" atom and
// an optional "alac" atom header, 24 bytes with compatible version 0; 16, 24
// or 32 bits; 1 to 8 channels; a frame length of 1 to 65536. Logs why not.
bool cCaffDecoder::CheckAlacCookie(const char* name, CafChunkInfo& info)
{
    const std::vector<uint8_t>& cookie = info.cookie;
    uint32_t offset = 0;
    // Each wrapper is 12 bytes with its name at byte 4, and each is tested with its full length in
    // bounds. A bare cookie keeps offset 0; one with both wrappers has its configuration at 24 and
    // so needs at least 48 bytes.
    if (cookie.size() >= offset + 12 && std::memcmp(cookie.data() + offset + 4, "frma", 4) == 0)
        offset += 12;
    if (cookie.size() >= offset + 12 && std::memcmp(cookie.data() + offset + 4, "alac", 4) == 0)
        offset += 12;
    if (cookie.size() < offset + 24)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': the ALAC configuration is too short (%zu bytes)", name, cookie.size());
        return false;
    }
    const uint8_t* config = cookie.data() + offset;
    // Within the 24 bytes the frame length fills bytes 0 to 3, the compatible version is byte 4,
    // the bit depth byte 5 and the channel count byte 9.
    const uint32_t frameLength = BigU32(config);
    const uint32_t version = config[4];
    const uint32_t bitDepth = config[5];
    const uint32_t channels = config[9];
    if (version != 0)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': ALAC compatible version %u is not supported", name, version);
        return false;
    }
    if (bitDepth != 16 && bitDepth != 24 && bitDepth != 32)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': ALAC bit depth %u is not supported", name, bitDepth);
        return false;
    }
    if (channels < 1 || channels > kMaxAlacChannels)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': ALAC with %u channels is not supported", name, channels);
        return false;
    }
    if (frameLength < 1 || frameLength > kMaxAlacFrameLength)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': ALAC frame length %u is not supported", name, frameLength);
        return false;
    }
    // Stored after every check has passed, so later code can size buffers from these values
    // without testing them again.
    info.alacFrameLength = frameLength;
    info.alacBitDepth = bitDepth;
    info.alacChannels = channels;
    info.alacConfigOffset = offset;
    return true;
}

// Reads the packet sizes (base-128 numbers, high bit continues, at most 5
// bytes each) for at most count packets from the table; a number cut short
// by the end of the table ends the list.
void cCaffDecoder::ReadPacketSizes(const std::vector<uint8_t>& table, int64_t count, std::vector<uint32_t>& sizes)
{
    size_t at = 0;
    // The declared count merely limits the loop; the list grows with bytes really present, so a
    // huge count in a small file allocates nothing extra. The caller clears the list first,
    // because entries already there count towards the limit.
    while (int64_t(sizes.size()) < count && at < table.size())
    {
        uint64_t value = 0;
        bool ended = false;
        for (int i = 0; i < 5 && at < table.size(); ++i)
        {
            const uint8_t byte = table[at++];
            // Seven bits per byte, highest group first: 0x82 0x10 gives 2 * 128 + 16 = 272. Five
            // bytes carry 35 bits, more than a packet size may have, hence the 64-bit value and
            // the range test below.
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
            {
                ended = true;
                break;
            }
        }
        // An unfinished or oversized number ends the list and keeps the sizes before it. Going on
        // would misplace the packets that follow, since each offset is the sum of the earlier
        // sizes.
        if (!ended || value > 0xFFFFFFFFu)
            return;
        sizes.push_back(uint32_t(value));
    }
}

namespace
{
// A sample rate of the description as whole hertz; 0 when it is not a
// positive finite number of at most 1 MHz.
uint32_t WholeRate(double rate)
{
    // The range is tested before rounding, so 0.7 is refused although it would round to 1. NaN and
    // infinities fall to the first test.
    if (!std::isfinite(rate) || rate < 1.0 || rate > kMaxSampleRate)
        return 0;
    return uint32_t(std::lround(rate));
}
} // namespace

namespace
{
// The functions of libavcodec and libavutil the ALAC decoder calls. The two
// libraries (and the hundred others they bring) are loaded with the first
// Apple Lossless file, not with the game: most games play none, and loading
// them at start took a sixth of the start-up. Loaded once, kept to the end.
struct SAvCodecApi
{
    // decltype takes the exact signature from the library headers without evaluating the name, so
    // these members need no link against the libraries.
    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&avcodec_flush_buffers) flushBuffers = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_frame_unref) frameUnref = nullptr;
    decltype(&av_mallocz) mallocz = nullptr;
    decltype(&av_channel_layout_default) defaultLayout = nullptr;
    decltype(&av_get_packed_sample_fmt) packedFormat = nullptr;
    decltype(&av_sample_fmt_is_planar) isPlanar = nullptr;
    std::string error; // why the libraries could not be used; empty when they can
};

template <typename F>
bool TakeAvFunction(void* library, const char* name, F& function, std::string& error)
{
    function = reinterpret_cast<F>(Os::FindSymbol(library, name));
    // The first missing name is kept; later failures do not overwrite it.
    if (function == nullptr && error.empty())
        error = std::string("no function ") + name;
    return function != nullptr;
}

SAvCodecApi LoadAvCodec()
{
    SAvCodecApi api;
    // libavutil comes first because libavcodec depends on it. When it fails the second library is
    // not tried, and error keeps the reason from the first.
    void* const util = Os::OpenLibrary(TARVO_AVUTIL_LIBRARY, &api.error);
    void* const codec = util ? Os::OpenLibrary(TARVO_AVCODEC_LIBRARY, &api.error) : nullptr;
    if (codec == nullptr)
        return api;
    std::string& e = api.error;
    // The && chain stops at the first missing function, leaving the later pointers null. AvCodec
    // therefore hands out the whole set or nothing.
    const bool all = TakeAvFunction(codec, "avcodec_find_decoder", api.findDecoder, e) &&
                     TakeAvFunction(codec, "avcodec_alloc_context3", api.allocContext, e) &&
                     TakeAvFunction(codec, "avcodec_free_context", api.freeContext, e) &&
                     TakeAvFunction(codec, "avcodec_open2", api.open, e) &&
                     TakeAvFunction(codec, "avcodec_send_packet", api.sendPacket, e) &&
                     TakeAvFunction(codec, "avcodec_receive_frame", api.receiveFrame, e) &&
                     TakeAvFunction(codec, "avcodec_flush_buffers", api.flushBuffers, e) &&
                     TakeAvFunction(codec, "av_packet_alloc", api.packetAlloc, e) &&
                     TakeAvFunction(codec, "av_packet_free", api.packetFree, e) &&
                     TakeAvFunction(codec, "av_packet_unref", api.packetUnref, e) &&
                     TakeAvFunction(util, "av_frame_alloc", api.frameAlloc, e) &&
                     TakeAvFunction(util, "av_frame_free", api.frameFree, e) &&
                     TakeAvFunction(util, "av_frame_unref", api.frameUnref, e) &&
                     TakeAvFunction(util, "av_mallocz", api.mallocz, e) &&
                     TakeAvFunction(util, "av_channel_layout_default", api.defaultLayout, e) &&
                     TakeAvFunction(util, "av_get_packed_sample_fmt", api.packedFormat, e) &&
                     TakeAvFunction(util, "av_sample_fmt_is_planar", api.isPlanar, e);
    // AvCodec treats any text in error as failure, so a complete set must leave it empty.
    if (all)
        api.error.clear();
    return api;
}

// The loaded functions, or null (with the reason logged once) when the
// libraries are missing or lack one of them.
const SAvCodecApi* AvCodec()
{
    // A function-local static is initialized once, even with several threads arriving together. A
    // failure is remembered too: later Apple Lossless files get null without another load attempt
    // or a second message about the libraries.
    static const SAvCodecApi api = []
    {
        SAvCodecApi loaded = LoadAvCodec();
        if (!loaded.error.empty())
            TARVO_LOG_ERROR(0, "Apple Lossless sound needs %s and %s: %s", TARVO_AVCODEC_LIBRARY, TARVO_AVUTIL_LIBRARY,
                            loaded.error.c_str());
        return loaded;
    }();
    return api.error.empty() ? &api : nullptr;
}
} // namespace

// libavcodec's ALAC decoder, configured from the file's cookie.
class cCaffDecoder::cAlacDecoder
{
public:
    // Also cleans up after an Initialize that stopped halfway: the library's free functions accept
    // pointers to null. Freeing the context frees its extradata too. Without the function table
    // nothing was allocated.
    ~cAlacDecoder()
    {
        if (m_api == nullptr)
            return;
        m_api->frameFree(&m_frame);
        m_api->packetFree(&m_packet);
        m_api->freeContext(&m_context);
    }

    // The configuration is wrapped into the 36-byte "alac" atom the decoder
    // expects.
    bool Initialize(const char* name, const uint8_t* config, uint32_t channels)
    {
        m_api = AvCodec();
        if (m_api == nullptr)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': no ALAC decoder is available", name);
            return false;
        }
        const AVCodec* codec = m_api->findDecoder(AV_CODEC_ID_ALAC);
        if (codec == nullptr)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': no ALAC decoder is available", name);
            return false;
        }
        m_context = m_api->allocContext(codec);
        m_frame = m_api->frameAlloc();
        m_packet = m_api->packetAlloc();
        if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr)
            return false;
        // 36 bytes: a 4-byte size, the 4-byte name, 4 bytes left at zero and the 24 configuration
        // bytes.
        constexpr int kAtomBytes = 36;
        // Allocated with the library's own allocator because the context takes ownership and frees
        // it. The zeroed padding past the atom is required by libavcodec, whose readers may run
        // over the end.
        m_context->extradata = static_cast<uint8_t*>(m_api->mallocz(kAtomBytes + AV_INPUT_BUFFER_PADDING_SIZE));
        if (m_context->extradata == nullptr)
            return false;
        m_context->extradata_size = kAtomBytes;
        uint8_t* atom = m_context->extradata;
        // The size is big-endian, so 36 belongs in the fourth byte; the first three are zero from
        // the allocation.
        atom[3] = kAtomBytes;
        std::memcpy(atom + 4, "alac", 4);
        std::memcpy(atom + 12, config, 24);
        // Must be set before the codec is opened.
        m_api->defaultLayout(&m_context->ch_layout, int(channels));
        const int result = m_api->open(m_context, codec, nullptr);
        if (result < 0)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': the ALAC decoder refuses the configuration (%d)", name, result);
            return false;
        }
        return true;
    }

    // Decodes one packet (input padded by AV_INPUT_BUFFER_PADDING_SIZE zero
    // bytes) into packed little-endian samples of the given bytes per sample;
    // frames receives the frames decoded (at most maxFrames). False on error.
    bool Decode(const uint8_t* input, uint32_t bytes, uint8_t* output, uint32_t channels, uint32_t sampleBytes,
                uint32_t maxFrames, uint32_t& frames)
    {
        frames = 0;
        m_api->packetUnref(m_packet);
        // The packet borrows the caller's buffer without a reference, so the library copies the
        // data if it needs it longer. The fields are cleared after the send so that no pointer
        // into a scratch block outlives the call.
        m_packet->data = const_cast<uint8_t*>(input);
        m_packet->size = int(bytes);
        const int sent = m_api->sendPacket(m_context, m_packet);
        m_packet->data = nullptr;
        m_packet->size = 0;
        // One packet is expected to give one frame at once; a decoder that asks for more input
        // counts as failed.
        if (sent < 0 || m_api->receiveFrame(m_context, m_frame) < 0)
            return false;
        const bool ok = Convert(output, channels, sampleBytes, maxFrames, frames);
        // Released whether or not the conversion worked, so the frame is empty for the next
        // packet.
        m_api->frameUnref(m_frame);
        return ok;
    }

    // Drops what the codec still buffers, so that a packet decoded after a jump does not follow on
    // from the one before it.
    void Flush()
    {
        if (m_context != nullptr)
            m_api->flushBuffers(m_context);
    }

private:
    bool Convert(uint8_t* output, uint32_t channels, uint32_t sampleBytes, uint32_t maxFrames, uint32_t& frames)
    {
        const auto format = AVSampleFormat(m_frame->format);
        // Mapping a planar format to its packed twin lets one test cover both layouts of 16- and
        // 32-bit samples.
        const AVSampleFormat packed = m_api->packedFormat(format);
        // The frame limit protects the output block, which callers size for exactly maxFrames. The
        // sign is tested first because the cast would turn a negative count into a large one.
        if (m_frame->nb_samples < 0 || uint32_t(m_frame->nb_samples) > maxFrames ||
            m_frame->ch_layout.nb_channels != int(channels) ||
            (packed != AV_SAMPLE_FMT_S16 && packed != AV_SAMPLE_FMT_S32))
            return false;
        const bool planar = m_api->isPlanar(format) != 0;
        const uint32_t count = uint32_t(m_frame->nb_samples);
        for (uint32_t channel = 0; channel < channels; ++channel)
        {
            // Planar frames keep each channel in a plane of its own, read with step 1; packed ones
            // interleave the channels in plane 0, so channel 1 of a stereo frame starts at sample
            // 1 and steps by 2.
            const uint8_t* plane = planar ? m_frame->extended_data[channel] : m_frame->extended_data[0];
            const uint32_t step = planar ? 1 : channels;
            const uint32_t first = planar ? 0 : channel;
            // The output is always interleaved. In 16-bit stereo, channel 1 starts at byte 2 and
            // advances 4 bytes per frame.
            uint8_t* out = output + channel * sampleBytes;
            for (uint32_t i = 0; i < count; ++i, out += channels * sampleBytes)
            {
                const size_t index = first + size_t(i) * step;
                if (packed == AV_SAMPLE_FMT_S16)
                {
                    int16_t sample;
                    std::memcpy(&sample, plane + index * 2, 2);
                    // Two bytes per sample are all this format holds, so a cookie announcing 24 or
                    // 32 bits contradicts it and the packet fails.
                    if (sampleBytes != 2)
                        return false;
                    std::memcpy(out, &sample, 2);
                    continue;
                }
                int32_t sample;
                std::memcpy(&sample, plane + index * 4, 4);
                // Samples narrower than 32 bits arrive in the high bits.
                const uint32_t value = uint32_t(sample) >> (32 - 8 * sampleBytes);
                // Writes the lowest byte first. For 24 bits a sample 0x12345600 is shifted by 8 to
                // 0x123456 and stored as 56 34 12; for 32 bits the shift is 0.
                for (uint32_t b = 0; b < sampleBytes; ++b)
                    out[b] = uint8_t(value >> (8 * b));
            }
        }
        frames = count;
        return true;
    }

    const SAvCodecApi* m_api = nullptr;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};

cCaffDecoder::cCaffDecoder() = default;

cCaffDecoder::~cCaffDecoder()
{
    Close();
}

// Returns a fresh, closed decoder that shares no state with this one.
std::shared_ptr<IDecoder> cCaffDecoder::Clone()
{
    return std::make_shared<cCaffDecoder>();
}

bool cCaffDecoder::CheckHeader(IAudioFile& file)
{
    uint8_t header[8];
    // Starts from byte 0 whatever the current position. A file without the "caff" mark is turned
    // down silently, as it may belong to another decoder; one with the mark but another version is
    // logged.
    if (file.SeekTo(0) == -1 || !ReadExactly(file, header, 8) || std::memcmp(header, "caff", 4) != 0)
        return false;
    const uint16_t version = BigU16(header + 4);
    const uint16_t flags = BigU16(header + 6);
    if (version != 1 || flags != 0)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': version %u with flags %u is not supported", file.GetName(), version,
                        flags);
        return false;
    }
    return true;
}

// Expects the position CheckHeader leaves, just after the 8-byte file header. Each round reads a
// 12-byte chunk header, takes what it needs from the body and skips the rest, so unknown chunk
// types pass unharmed. With payload false the packet sizes are left unread.
bool cCaffDecoder::ParseChunks(IAudioFile& file, bool payload, CafChunkInfo& info)
{
    const char* name = file.GetName();
    const int64_t fileSize = file.GetSize();
    // The walk over the chunks; it ends one byte short of the end, so a single
    // stray byte after the last chunk is no chunk.
    while (file.Tell() < fileSize - 1)
    {
        uint8_t header[12];
        if (!ReadExactly(file, header, 12))
        {
            TARVO_LOG_ERROR(0, "CAF file '%s' ends inside a chunk header", name);
            return false;
        }
        const uint32_t type = BigU32(header);
        const SCodeText typeText(type);
        int64_t size = int64_t(BigU64(header + 4));
        const uint32_t bodyStart = uint32_t(file.Tell());
        const int64_t left = fileSize - bodyStart;
        // A data chunk may give its size as -1, meaning it runs to the end of the file. For any
        // other type -1 stays negative and fails the next test.
        if (size == -1 && type == FourCc("data"))
            size = left;
        // After this test the size lies between 0 and the bytes left, below 2 GiB, so the
        // narrowing to 32 bits and to int further down loses nothing.
        if (size < 0 || size > left)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': chunk '%s' of %lld bytes runs past the end of the file", name,
                            typeText.text, static_cast<long long>(size));
            return false;
        }
        const uint32_t body = uint32_t(size);
        uint32_t consumed = 0;
        if (type == FourCc("desc"))
        {
            if (body < 32)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': description chunk of %u bytes is too short", name, body);
                return false;
            }
            uint8_t desc[32];
            if (!ReadExactly(file, desc, 32))
                return false;
            // consumed counts the body bytes already read, so a description of 40 bytes has its
            // last 8 skipped at the end of the round.
            consumed = 32;
            // The rate is a big-endian 64-bit float: the bytes are first put into host order as an
            // integer, then copied bit for bit, since a cast would convert the value.
            uint64_t rateBits = BigU64(desc);
            std::memcpy(&info.sampleRate, &rateBits, 8);
            info.formatId = BigU32(desc + 8);
            info.formatFlags = BigU32(desc + 12);
            info.bytesPerPacket = BigU32(desc + 16);
            info.framesPerPacket = BigU32(desc + 20);
            info.channelsPerFrame = BigU32(desc + 24);
            info.bitsPerChannel = BigU32(desc + 28);
            info.hasDescription = true;
        }
        else if (type == FourCc("data"))
        {
            if (body < 4)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': data chunk of %u bytes is too short", name, body);
                return false;
            }
            info.hasData = true;
            // The first 4 bytes are the edit count, not sound. consumed stays 0, so the whole body
            // is skipped and read later through this offset.
            info.dataOffset = bodyStart + 4;
            info.dataSize = body - 4;
        }
        else if (type == FourCc("kuki"))
        {
            if (body > kMaxCookieBytes)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': magic cookie of %u bytes is too large", name, body);
                return false;
            }
            info.hasCookie = true;
            info.cookieOffset = bodyStart;
            info.cookieSize = body;
            info.cookie.resize(body);
            if (!ReadExactly(file, info.cookie.data(), body))
                return false;
            consumed = body;
        }
        else if (type == FourCc("pakt"))
        {
            if (body < 24)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': packet table chunk of %u bytes is too short", name, body);
                return false;
            }
            if (body - 24 > kMaxPacketTableBytes)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': packet table of %u bytes is too large", name, body - 24);
                return false;
            }
            uint8_t head[24];
            if (!ReadExactly(file, head, 24))
                return false;
            consumed = 24;
            info.hasPacketTable = true;
            // The fixed head is 24 bytes: packet count and valid frames of 8 bytes each, then
            // priming and remainder frames of 4 each. The packet sizes fill the rest of the body.
            info.numberPackets = int64_t(BigU64(head));
            info.validFrames = int64_t(BigU64(head + 8));
            info.primingFrames = int32_t(BigU32(head + 16));
            info.remainderFrames = int32_t(BigU32(head + 20));
            info.packetTableOffset = bodyStart + 24;
            info.packetTableSize = body - 24;
            if (info.numberPackets < 0 || info.validFrames < 0)
            {
                TARVO_LOG_ERROR(0, "CAF file '%s': packet table with negative counts", name);
                return false;
            }
            // Cleared so that a second packet table starts its own list instead of adding to the
            // first.
            info.packetSizes.clear();
            info.packetOffsets.clear();
            if (payload)
            {
                std::vector<uint8_t> table(info.packetTableSize);
                if (!ReadExactly(file, table.data(), info.packetTableSize))
                    return false;
                consumed += info.packetTableSize;
                ReadPacketSizes(table, info.numberPackets, info.packetSizes);
                info.packetOffsets.resize(info.packetSizes.size());
                uint64_t offset = 0;
                for (size_t i = 0; i < info.packetSizes.size(); ++i)
                {
                    // The sum is kept in 64 bits and the stored offset saturates. A saturated one
                    // never gets used, because the total would then exceed the file size and fail
                    // below.
                    info.packetOffsets[i] = uint32_t(std::min<uint64_t>(offset, 0xFFFFFFFFu));
                    offset += info.packetSizes[i];
                }
                // A coarse limit against the whole file, as the data chunk may come later in the
                // walk; Open compares each packet with the data chunk itself.
                if (offset > uint64_t(fileSize))
                {
                    TARVO_LOG_ERROR(0, "CAF file '%s': the packets add up to %llu bytes, more than the file holds",
                                    name, static_cast<unsigned long long>(offset));
                    return false;
                }
            }
        }
        if (!file.Skip(int(body - consumed)))
            return false;
    }
    return true;
}

bool cCaffDecoder::ParseFile(IAudioFile& file, bool payload, CafChunkInfo& info)
{
    if (!CheckHeader(file) || !ParseChunks(file, payload, info))
        return false;
    const char* name = file.GetName();
    if (!info.hasDescription)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s' has no description chunk", name);
        return false;
    }

    const SCodeText format(info.formatId);
    if (info.formatId == FourCc("alac"))
    {
        if (!info.hasCookie || !info.hasPacketTable || !info.hasData)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': ALAC needs magic cookie, packet table and data chunks", name);
            return false;
        }
        if (!CheckAlacCookie(name, info))
            return false;
        // The cookie configures the codec while the description supplies framesPerPacket for
        // buffers and position arithmetic. If they differed, a decoded frame could exceed its
        // buffer. Agreement also puts framesPerPacket within 1 to 65536, so dividing by it is
        // valid.
        if (info.alacChannels != info.channelsPerFrame || info.alacFrameLength != info.framesPerPacket)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': the ALAC configuration (%u channels, %u frames) contradicts the "
                            "description (%u channels, %u frames per packet)",
                            name, info.alacChannels, info.alacFrameLength, info.channelsPerFrame,
                            info.framesPerPacket);
            return false;
        }
    }
    else if (info.formatId == FourCc("ima4"))
    {
        // A packet holds one 34-byte block per channel: 34 bytes for mono, 68 for stereo. Open
        // relies on this when it divides by bytesPerPacket.
        if (info.channelsPerFrame < 1 || info.channelsPerFrame > 2 || info.framesPerPacket != kIma4Frames ||
            info.bytesPerPacket != kIma4BlockBytes * info.channelsPerFrame)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s': IMA4 with %u channels, %u frames and %u bytes per packet is not "
                            "supported",
                            name, info.channelsPerFrame, info.framesPerPacket, info.bytesPerPacket);
            return false;
        }
        if (!info.hasData)
        {
            TARVO_LOG_ERROR(0, "CAF file '%s' has no data chunk", name);
            return false;
        }
    }
    else
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': encoding '%s' is not supported", name, format.text);
        return false;
    }
    if (WholeRate(info.sampleRate) == 0)
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': sample rate %g is not supported", name, info.sampleRate);
        return false;
    }
    return true;
}

// Acceptance covers header, chunks and format alone. Packet sizes and the codec libraries are
// examined in Open, which can still refuse the file.
bool cCaffDecoder::CanDecode(const std::shared_ptr<IAudioFile>& file)
{
    if (!file || !file->IsOpen())
        return false;
    const int position = file->Tell();
    CafChunkInfo info;
    const bool accepted = ParseFile(*file, false, info);
    // Restored on refusal too, so the next decoder asked finds the file where it was.
    file->SeekTo(position);
    return accepted;
}

bool cCaffDecoder::Open(const std::shared_ptr<IAudioFile>& file)
{
    // A decoder in use must be closed before it can open another file.
    if (m_opened || !file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    const int position = file->Tell();
    const char* name = file->GetName();
    auto info = std::make_unique<CafChunkInfo>();
    // The common way out: Close clears members that were set early, and the file returns to where
    // the caller had it. A null reason means the cause was dealt with further down and adds no
    // message.
    auto fail = [&](const char* why) {
        if (why != nullptr)
            TARVO_LOG_ERROR(0, "CAF file '%s': %s", name, why);
        Close();
        file->SeekTo(position);
        return false;
    };
    if (!ParseFile(*file, true, *info))
        return fail(nullptr);

    // Whole hertz: Apple Lossless cuts the description's rate, IMA4 rounds it
    // (both checked to lie within 1 Hz to 1 MHz).
    const uint32_t rate =
        info->formatId == FourCc("alac") ? uint32_t(std::trunc(info->sampleRate)) : WholeRate(info->sampleRate);
    WAVEFORMATEX format;
    // Tag 1 is plain PCM, which is what Read delivers for either encoding.
    format.wFormatTag = 1;
    uint64_t total = 0;
    uint32_t packets = 0;
    std::unique_ptr<cAlacDecoder> alac;
    if (info->formatId == FourCc("alac"))
    {
        const uint32_t channels = info->alacChannels;
        const uint32_t align = channels * info->alacBitDepth / 8;
        const uint32_t fpp = info->framesPerPacket;
        // Counts the sizes actually read, which may be fewer than the chunk declares.
        packets = uint32_t(info->packetSizes.size());
        if (packets == 0)
            return fail("the packet table lists no packets");
        // Every packet within the input block and within the data chunk.
        const uint64_t maxPacket = uint64_t(align) * fpp + kAlacPacketSlack;
        // DecodeAlacPacket trusts these two limits: it reads a packet into a scratch block of
        // fixed size and seeks to its offset without testing either. For 16-bit stereo with 4096
        // frames the size limit is 4 * 4096 + 512 = 16896 bytes.
        for (uint32_t i = 0; i < packets; ++i)
        {
            if (info->packetSizes[i] > maxPacket)
                return fail("a packet is larger than its frames could need");
            if (uint64_t(info->packetOffsets[i]) + info->packetSizes[i] > info->dataSize)
                return fail("the packet table describes more bytes than the data chunk holds");
        }
        alac = std::make_unique<cAlacDecoder>();
        if (!alac->Initialize(name, info->cookie.data() + info->alacConfigOffset, channels))
            return fail(nullptr);
        format.nChannels = uint16_t(channels);
        format.wBitsPerSample = uint16_t(info->alacBitDepth);
        format.nBlockAlign = uint16_t(align);
        // The frames the packets really hold: the last packet may be short
        // (and encoders may count it as full).
        m_file = file;
        // DecodeAlacPacket works on the members, so they are lent for the trial decode of the last
        // packet and taken back below. From here info is empty and m_info has to be used until
        // then.
        m_format = format;
        m_info = std::move(info);
        m_alac = std::move(alac);
        m_packetCount = packets;
        // Matches no packet, which forces a seek to the one wanted.
        m_currentPacket = UINT32_MAX;
        uint32_t lastFrames = 0;
        {
            const cScratchBlock input(align * fpp + kAlacPacketSlack + AV_INPUT_BUFFER_PADDING_SIZE);
            const cScratchBlock output(align * fpp);
            if (!DecodeAlacPacket(packets - 1, input.Data(), output.Data(), lastFrames))
                return fail(nullptr);
        }
        // With 10 packets of 4096 frames and 1000 in the last, held is 9 * 4096 + 1000 = 37864. A
        // declared 38000 is cut to that; a smaller declared count stands and ends the sound
        // earlier.
        const uint64_t held = uint64_t(packets - 1) * fpp + lastFrames;
        uint64_t frames = uint64_t(m_info->validFrames);
        if (frames > held)
        {
            TARVO_LOG_WARNING(0, "CAF file '%s': %llu valid frames, but the packets hold %llu; playing those", name,
                              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(held));
            frames = held;
        }
        total = frames * align;
        // Moved back so that both encodings share the final assignments.
        info = std::move(m_info);
        alac = std::move(m_alac);
    }
    else
    {
        const uint32_t channels = info->channelsPerFrame;
        // Whole packets count and a cut-off rest is dropped: 1000 bytes of stereo give 14 packets
        // of 68 bytes, or 14 * 64 * 4 = 3584 decoded bytes.
        packets = info->dataSize / info->bytesPerPacket;
        format.nChannels = uint16_t(channels);
        format.wBitsPerSample = 16;
        format.nBlockAlign = uint16_t(channels * 2);
        total = uint64_t(packets) * kIma4Frames * format.nBlockAlign;
    }
    if (total == 0)
        return fail("no sample frames");
    // Lengths and positions are 32-bit byte counts of decoded sound, so a compressed file of
    // modest size can still be too long.
    if (total > 0xFFFFFFFFu)
        return fail("the decoded sound would be 4 GiB or larger");
    format.nSamplesPerSec = rate;
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    // Leaves the file at packet 0, in step with m_currentPacket = 0 below, so the first read needs
    // no seek. For ALAC it also undoes the move made by the trial decode.
    if (file->SeekTo(int(info->dataOffset)) == -1)
        return fail("cannot reach the data chunk");

    m_file = file;
    m_format = format;
    m_info = std::move(info);
    m_alac = std::move(alac);
    m_totalLength = uint32_t(total);
    m_position = 0;
    m_framePosition = 0;
    m_currentPacket = 0;
    m_packetCount = packets;
    m_opened = true;
    return true;
}

// Serves the destructor, failed opens and callers alike. It may run repeatedly and leaves the
// object ready for another Open.
void cCaffDecoder::Close()
{
    m_file.reset();
    m_alac.reset();
    m_info.reset();
    m_format = WAVEFORMATEX();
    m_totalLength = 0;
    m_position = 0;
    m_framePosition = 0;
    m_currentPacket = 0;
    m_packetCount = 0;
    m_opened = false;
}

bool cCaffDecoder::Read(void* destination, uint32_t bytes, uint32_t* delivered)
{
    if (delivered != nullptr)
        *delivered = 0;
    if (!m_opened || destination == nullptr)
        return false;
    // Tested before the end of the sound, so a request for 0 bytes succeeds even there.
    if (bytes == 0)
        return true;
    if (m_position >= m_totalLength)
        return false;
    // At the end a request is shortened, not refused: with 100 bytes left, asking for 4096
    // delivers 100 and returns true, and the next call returns false. Callers must therefore go by
    // delivered.
    const uint32_t wanted = std::min(bytes, m_totalLength - m_position);
    uint32_t done = 0;
    auto* out = static_cast<uint8_t*>(destination);
    const bool ok = m_alac ? ReadAlac(out, wanted, done) : ReadIma4(out, wanted, done);
    // Advances by what was really written, even when decoding failed midway, so position and
    // delivered bytes stay in agreement.
    m_position += done;
    const uint32_t frame = m_position / m_format.nBlockAlign;
    m_framePosition = frame % m_info->framesPerPacket;
    if (delivered != nullptr)
        *delivered = done;
    return ok && done == wanted;
}

bool cCaffDecoder::ReadAlac(uint8_t* destination, uint32_t bytes, uint32_t& delivered)
{
    const uint32_t align = m_format.nBlockAlign;
    const uint32_t fpp = m_info->framesPerPacket;
    const uint32_t packetBytes = align * fpp;
    // Rests on each packet before the last holding framesPerPacket frames. With 16384 decoded
    // bytes per packet, position 20000 falls in packet 1 at byte 3616.
    uint32_t packet = m_position / packetBytes;
    uint32_t skip = m_position % packetBytes;
    const cScratchBlock input(packetBytes + kAlacPacketSlack + AV_INPUT_BUFFER_PADDING_SIZE);
    const cScratchBlock output(packetBytes);
    while (delivered < bytes)
    {
        uint32_t frames = 0;
        // Packets are decoded whole into scratch. A read that stops inside one makes the next read
        // seek back and decode it again, so requests that end on packet boundaries cost least.
        if (packet >= m_packetCount || !DecodeAlacPacket(packet, input.Data(), output.Data(), frames))
            return false;
        // A short packet may end before the skipped part does; the subtraction would then wrap
        // around, so 0 is taken.
        const uint32_t available = frames * align > skip ? frames * align - skip : 0;
        const uint32_t copy = std::min(available, bytes - delivered);
        std::memcpy(destination + delivered, output.Data() + skip, copy);
        delivered += copy;
        // Just the first packet is entered in the middle.
        skip = 0;
        ++packet;
    }
    return true;
}

bool cCaffDecoder::DecodeAlacPacket(uint32_t packet, uint8_t* input, uint8_t* output, uint32_t& frames)
{
    // The seek is left out when the file already stands at this packet. The sum fits an int
    // because Open checked that the packet lies inside the data chunk.
    if (packet != m_currentPacket &&
        m_file->SeekTo(int(m_info->dataOffset + m_info->packetOffsets[packet])) == -1)
        return false;
    const uint32_t size = m_info->packetSizes[packet];
    m_currentPacket = packet + 1;
    if (!ReadExactly(*m_file, input, size))
        return false;
    // The block is reused from packet to packet, so the padding has to be zeroed behind each one;
    // the callers allocate room for it.
    std::memset(input + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    if (!m_alac->Decode(input, size, output, m_format.nChannels, m_format.wBitsPerSample / 8,
                        m_info->framesPerPacket, frames))
    {
        TARVO_LOG_ERROR(0, "CAF file '%s': ALAC packet %u does not decode", m_file->GetName(), packet);
        return false;
    }
    return true;
}

bool cCaffDecoder::ReadIma4(uint8_t* destination, uint32_t bytes, uint32_t& delivered)
{
    const uint32_t channels = m_format.nChannels;
    const uint32_t packetIn = m_info->bytesPerPacket;
    const uint32_t packetOut = kIma4Frames * m_format.nBlockAlign;
    // Packets per round, limited by the decoded side: stereo gives 32768 / 256 = 128 and mono
    // 32768 / 128 = 256. Their input is 8704 bytes either way, well within the input block.
    const uint32_t perStep = kIma4StepBytes / packetOut;
    uint32_t packet = m_position / packetOut;
    uint32_t skip = m_position % packetOut;
    const cScratchBlock input(kIma4StepBytes);
    const cScratchBlock output(kIma4StepBytes);
    auto* samples = reinterpret_cast<int16_t*>(output.Data());
    while (delivered < bytes)
    {
        if (packet >= m_packetCount)
            return false;
        // Rounds up to whole packets: in stereo, 1000 bytes wanted after skipping 100 need (1100 +
        // 255) / 256 = 5.
        const uint32_t needed = (skip + (bytes - delivered) + packetOut - 1) / packetOut;
        const uint32_t count = std::min({perStep, needed, m_packetCount - packet});
        if (packet != m_currentPacket && m_file->SeekTo(int(m_info->dataOffset + packet * packetIn)) == -1)
            return false;
        m_currentPacket = packet + count;
        if (!ReadExactly(*m_file, input.Data(), count * packetIn))
            return false;
        // The blocks of a stereo packet lie one after the other, so each channel is decoded by
        // itself across all packets of the round. Starting at samples + channel with a stride of
        // channels interleaves the results.
        for (uint32_t channel = 0; channel < channels; ++channel)
            DecodeIma4(input.Data() + channel * kIma4BlockBytes, packetIn, count, samples + channel, channels);
        const uint32_t copy = std::min(count * packetOut - skip, bytes - delivered);
        std::memcpy(destination + delivered, output.Data() + skip, copy);
        delivered += copy;
        skip = 0;
        packet += count;
    }
    return true;
}

void cCaffDecoder::DecodeIma4(const uint8_t* input, uint32_t inputStride, uint32_t count, int16_t* output,
                              uint32_t outputStride)
{
    for (uint32_t block = 0; block < count; ++block, input += inputStride)
    {
        const uint16_t header = BigU16(input);
        // The header holds a coarse start value in its upper 9 bits and the step index in the
        // lower 7: 0x1234 gives 0x1200 and 52. Because each block carries both, decoding can begin
        // at any packet.
        int predictor = int16_t(header & 0xFF80);
        // Seven bits reach 127, but the step table ends at 88.
        int index = std::min(header & 0x7F, 88);
        for (uint32_t i = 0; i < kIma4Frames; ++i)
        {
            const uint8_t byte = input[2 + i / 2];
            // The low half of each byte comes first.
            const int code = (i & 1) != 0 ? byte >> 4 : byte & 0x0F;
            const int step = kImaSteps[index];
            // Adds up an eighth of the step plus the parts chosen by the low three bits. With step
            // 16, code 13 (binary 1101) gives 2 + 16 + 4 = 22, and its sign bit makes the
            // predictor fall by 22.
            int difference = step >> 3;
            if ((code & 4) != 0)
                difference += step;
            if ((code & 2) != 0)
                difference += step >> 1;
            if ((code & 1) != 0)
                difference += step >> 2;
            predictor += (code & 8) != 0 ? -difference : difference;
            predictor = std::clamp(predictor, -32768, 32767);
            // Changed after the difference is computed, so the new step applies to the next
            // sample: index 8 with code 13 moves to 12, whose step is 23.
            index = std::clamp(index + kImaIndexSteps[code], 0, 88);
            *output = int16_t(predictor);
            // Runs on through all blocks without a reset, so consecutive packets join up in the
            // output.
            output += outputStride;
        }
    }
}

bool cCaffDecoder::Seek(uint32_t position)
{
    // Positions count decoded bytes. The exact end is allowed, and the next read of any bytes
    // there returns false.
    if (!m_opened || position > m_totalLength)
        return false;
    m_position = position;
    const uint32_t frame = position / m_format.nBlockAlign;
    m_framePosition = frame % m_info->framesPerPacket;
    // The next read finds its packet in the file itself.
    m_currentPacket = UINT32_MAX;
    if (m_alac)
        m_alac->Flush();
    return true;
}

uint32_t cCaffDecoder::GetSize() const
{
    // The decoded size in bytes, not that of the file; 0 while closed.
    return m_totalLength;
}

WAVEFORMATEX cCaffDecoder::GetFormat() const
{
    return m_format;
}

const char* cCaffDecoder::GetName() const
{
    return "CAFF Decoder";
}
} // namespace Tarvo
