#pragma once
// Helpers of the decoder tests: audio files over bytes in memory, the audio
// fixtures, byte builders for RIFF and CAF files, and whole and piecewise
// reads through the decoder interface.
#include "audio/AudioDecoder.h"
#include "audio/AudioFileAccess.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
using Bytes = std::vector<uint8_t>;

inline std::string AudioFixture(const std::string& name)
{
    return std::string(TARVO_TEST_FIXTURES).append("/audio/").append(name);
}

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An audio file over a copy of the bytes.
inline std::shared_ptr<IAudioFile> MemoryAudioFile(const Bytes& bytes, const char* name = "memory")
{
    return std::make_shared<CAudio2File>(
        std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), name));
}

// Appenders of little- and big-endian fields.
inline void PutLe(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutBe(Bytes& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutText(Bytes& out, const char* text)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(text[i]));
}
inline void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// The bytes of a RIFF chunk: id, little-endian size, body (and a pad byte
// for an odd body when pad is set). declared replaces the size field.
inline Bytes RiffChunk(const char* id, const Bytes& body, bool pad = true, int64_t declared = -1)
{
    Bytes out;
    PutText(out, id);
    PutLe(out, declared >= 0 ? uint64_t(declared) : body.size(), 4);
    Append(out, body);
    if (pad && body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// A "fmt " body: tag, channels, rate, average bytes per second, alignment, bits.
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits)
{
    Bytes out;
    PutLe(out, tag, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, uint64_t(rate) * align, 4);
    PutLe(out, align, 2);
    PutLe(out, bits, 2);
    return out;
}

// "RIFF" size "WAVE" followed by the chunks.
inline Bytes RiffWave(const std::vector<Bytes>& chunks)
{
    Bytes body;
    PutText(body, "WAVE");
    for (const Bytes& chunk : chunks)
        Append(body, chunk);
    Bytes out;
    PutText(out, "RIFF");
    PutLe(out, body.size(), 4);
    Append(out, body);
    return out;
}

// A CAF chunk: type, 64-bit big-endian size (declared replaces it), body.
inline Bytes CafChunk(const char* type, const Bytes& body, int64_t declared = -2)
{
    Bytes out;
    PutText(out, type);
    PutBe(out, declared != -2 ? uint64_t(declared) : body.size(), 8);
    Append(out, body);
    return out;
}

inline Bytes CafDescription(double rate, const char* format, uint32_t bytesPerPacket, uint32_t framesPerPacket,
                            uint32_t channels, uint32_t bits)
{
    Bytes out;
    uint64_t rateBits;
    static_assert(sizeof(rateBits) == sizeof(rate));
    std::memcpy(&rateBits, &rate, 8);
    PutBe(out, rateBits, 8);
    PutText(out, format);
    PutBe(out, 0, 4);
    PutBe(out, bytesPerPacket, 4);
    PutBe(out, framesPerPacket, 4);
    PutBe(out, channels, 4);
    PutBe(out, bits, 4);
    return out;
}

// "caff", version, flags, then the chunks.
inline Bytes CafFile(const std::vector<Bytes>& chunks, uint16_t version = 1, uint16_t flags = 0)
{
    Bytes out;
    PutText(out, "caff");
    PutBe(out, version, 2);
    PutBe(out, flags, 2);
    for (const Bytes& chunk : chunks)
        Append(out, chunk);
    return out;
}

// Reads the whole decoded sound in one request.
inline Bytes ReadWhole(IDecoder& decoder)
{
    Bytes out(decoder.GetSize());
    uint32_t delivered = 0;
    EXPECT_TRUE(decoder.Read(out.data(), uint32_t(out.size()), &delivered));
    EXPECT_EQ(delivered, out.size());
    out.resize(delivered);
    return out;
}

// Reads the decoded sound from the current position to the end in requests
// of piece bytes.
inline Bytes ReadInPieces(IDecoder& decoder, uint32_t piece)
{
    Bytes out;
    Bytes buffer(piece);
    for (;;)
    {
        uint32_t delivered = 0;
        const bool ok = decoder.Read(buffer.data(), piece, &delivered);
        out.insert(out.end(), buffer.begin(), buffer.begin() + delivered);
        if (!ok || delivered < piece)
            break;
    }
    return out;
}

// The body of the first chunk of that id in a RIFF file (for sources made by
// other tools); empty when there is none.
inline Bytes RiffChunkBody(const Bytes& file, const char* id)
{
    size_t at = 12;
    while (at + 8 <= file.size())
    {
        const uint32_t size = uint32_t(file[at + 4]) | (uint32_t(file[at + 5]) << 8) |
                              (uint32_t(file[at + 6]) << 16) | (uint32_t(file[at + 7]) << 24);
        if (std::memcmp(file.data() + at, id, 4) == 0)
            return Bytes(file.begin() + long(at + 8), file.begin() + long(std::min<size_t>(at + 8 + size, file.size())));
        at += 8 + size + (size & 1);
    }
    return {};
}
} // namespace Tarvo::Test
