/*
 * Packs and unpacks the header fields of the container, wraps the LZ4 block calls and builds
 * one-level containers in memory. BuildTtex sizes its buffer with LZ4Bound, compresses straight
 * into it and fills in the sizes once the packed length is known. LZ4BlockOutputBytes works apart
 * from the LZ4 library, measuring a block's output from its sequence headers alone. No state is
 * kept between calls.
 */
#include "render/textures/Ttex.h"

#include "kernel/Log.h"
#include "render/GfxFileSystem.h"
#include "render/textures/TextureSource.h"

#include <lz4.h>

#include <cstring>

namespace Tarvo
{
bool ParseTtexHeader(const uint8_t* bytes, size_t size, STtexHeader& header)
{
    // On failure the header keeps whatever it held before.
    if (bytes == nullptr || size < kTtexHeaderBytes)
        return false;
    header.magic = ReadLE32(bytes);
    header.version = ReadLE16(bytes + 4);
    header.secondWord = ReadLE16(bytes + 6);
    header.totalSize = ReadLE32(bytes + 8);
    header.headerSize = ReadLE32(bytes + 12);
    header.width = ReadLE16(bytes + 16);
    header.height = ReadLE16(bytes + 18);
    header.compression = bytes[20];
    header.kind = bytes[21];
    header.levelCount = bytes[22];
    header.reserved = bytes[23];
    header.format = ReadLE32(bytes + 24);
    return true;
}

uint32_t LZ4Bound(uint32_t size)
{
    // Incompressible data grows a little when packed: 1000 bytes need room for 1000 + 3 + 16 =
    // 1019.
    return size + size / 255 + 16;
}

int LZ4CompressBlock(const uint8_t* source, uint8_t* destination, uint32_t size, uint32_t capacity)
{
    // Both sizes are passed on as int, so they are bounded before the casts.
    if (source == nullptr || destination == nullptr || size >= kLz4MaxBlockBytes || capacity >= kLz4MaxBlockBytes)
        return 0;
    return LZ4_compress_default(reinterpret_cast<const char*>(source), reinterpret_cast<char*>(destination),
                                int(size), int(capacity));
}

bool LZ4DecompressBlock(const uint8_t* source, uint32_t stored, uint8_t* destination, uint32_t raw)
{
    if (source == nullptr || destination == nullptr || stored >= kLz4MaxBlockBytes || raw >= kLz4MaxBlockBytes)
        return false;
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(source),
                                             reinterpret_cast<char*>(destination), int(stored), int(raw));
    // A block that decodes cleanly but to fewer bytes fails too, since the rest of the level would
    // stay unwritten.
    return produced >= 0 && uint32_t(produced) == raw;
}

uint64_t LZ4BlockOutputBytes(const uint8_t* source, uint32_t stored, uint64_t limit)
{
    if (source == nullptr || stored == 0)
        return kLz4Damaged;
    const uint8_t* p = source;
    const uint8_t* const end = source + stored;
    // The output only grows and each stored byte adds at most 255 to it, so
    // comparing it with the limit once at the end refuses the same blocks.
    uint64_t out = 0;
    // Gathered without branching in the fast loop and tested once after it; a bad offset only
    // spoils the result, as nothing is read through it.
    bool bad = false;
    for (;;)
    {
        // Sequences without extra length bytes, far enough from the end that
        // none of their bytes can lie past it: no bounds checks needed.
        while (end - p >= 18)
        {
            // Such a sequence takes at most 1 + 14 + 2 = 17 bytes, so one byte is left for the
            // token read after the loop. Token 0x52 means 5 literals and a match of 2 + 4 = 6
            // bytes: out grows by 11 and p moves on by 8.
            const unsigned token = *p;
            if (token >= 0xF0u || (token & 15u) == 15u)
                break;
            const uint8_t* const m = p + 1 + (token >> 4);
            out += token >> 4;
            const unsigned offset = unsigned(m[0]) | (unsigned(m[1]) << 8);
            // The literals are already counted here, because a match may reach back into them:
            // after 5 bytes of output, offset 5 is fine and 6 is not.
            bad |= (offset == 0) | (offset > out);
            out += (token & 15u) + 4u;
            p = m + 2;
        }
        if (bad)
            return kLz4Damaged;
        // A length of 15 in the token goes on in bytes: each 255 adds 255 and
        // another byte, the first one below 255 ends it.
        const unsigned token = *p++;
        size_t literals = token >> 4;
        if (literals == 15)
        {
            unsigned more;
            do
            {
                if (p == end)
                    return kLz4Damaged;
                more = *p++;
                literals += more;
            } while (more == 255);
        }
        if (literals > size_t(end - p))
            return kLz4Damaged;
        p += literals;
        out += literals;
        // A lone zero byte ends here with no output, which is a valid empty block.
        if (p == end)
            break; // the last sequence holds literals only
        if (end - p < 2)
            return kLz4Damaged;
        const unsigned offset = unsigned(p[0]) | (unsigned(p[1]) << 8);
        p += 2;
        if (offset == 0 || offset > out)
            return kLz4Damaged;
        // Matches are stored less their minimum length of 4. A low nibble of 15 followed by bytes
        // 255 and 10 gives 15 + 4 + 255 + 10 = 284.
        out += (token & 15u) + 4u;
        if ((token & 15u) == 15u)
        {
            unsigned more;
            do
            {
                if (p == end)
                    return kLz4Damaged;
                more = *p++;
                out += more;
            } while (more == 255);
        }
        // Input ending right after a match breaks the rule that literals come last; this also
        // keeps the next token read inside the block.
        if (p == end)
            return kLz4Damaged;
    }
    return out <= limit ? out : kLz4Damaged;
}

bool BuildTtex(uint8_t kind, uint32_t format, uint16_t width, uint16_t height, const uint8_t* raw, size_t rawSize,
               bool compress, std::vector<uint8_t>& out, const char* function)
{
    // Checked while still size_t, so the narrowing below loses nothing and the total size fits 32
    // bits.
    if (rawSize >= kLz4MaxBlockBytes || (raw == nullptr && rawSize > 0))
        return false;
    const uint32_t rawBytes = uint32_t(rawSize);
    const uint32_t capacity = compress ? LZ4Bound(rawBytes) : rawBytes;
    // Built apart from out, which is swapped in only at the end, so a failure leaves the caller's
    // bytes alone.
    std::vector<uint8_t> buffer(size_t(kTtexHeaderBytes) + 8 + capacity);
    uint8_t* h = buffer.data();
    std::memcpy(h, "TTEX", 4);
    WriteLE16(h + 4, kTtexVersion);
    WriteLE16(h + 6, 1);
    WriteLE32(h + 12, kTtexHeaderBytes);
    WriteLE16(h + 16, width);
    WriteLE16(h + 18, height);
    h[20] = compress ? kTtexLz4 : 0;
    h[21] = kind;
    h[22] = 1;
    h[23] = 0;
    WriteLE32(h + 24, format);
    uint8_t* record = h + kTtexHeaderBytes;
    uint32_t stored = rawBytes;
    if (compress)
    {
        // The bound itself must stay below kLz4MaxBlockBytes, so a raw size just under that limit
        // can be stored plain but not compressed.
        const int packed = LZ4CompressBlock(raw, record + 8, rawBytes, capacity);
        if (packed < 1)
        {
            LogError(__FILE__, __LINE__, function, 0, "LZ4 Compression fail");
            return false;
        }
        stored = uint32_t(packed);
    }
    else if (rawBytes > 0)
    {
        std::memcpy(record + 8, raw, rawBytes);
    }
    WriteLE32(record, stored);
    WriteLE32(record + 4, rawBytes);
    // 64 raw bytes stored plain give 28 + 8 + 64 = 100. ProbeTtexSize compares this field with the
    // stream's size, so the spare capacity must be cut off below.
    const uint32_t total = kTtexHeaderBytes + 8 + stored;
    WriteLE32(h + 8, total);
    buffer.resize(total);
    out.swap(buffer);
    return true;
}

bool ProbeTtexSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height)
{
    if (!stream)
        return false;
    const uint32_t position = stream->GetPosition();
    uint8_t bytes[kTtexHeaderBytes];
    const uint32_t got = stream->Read(bytes, kTtexHeaderBytes);
    // Sought back before any check, so a refusal leaves the position as it was too.
    stream->Seek(position);
    STtexHeader header;
    if (got != kTtexHeaderBytes || !ParseTtexHeader(bytes, got, header) || header.headerSize < kTtexHeaderBytes ||
        header.totalSize != stream->GetSize() || header.kind < TtexKind::Raw || header.kind > TtexKind::Etc)
        return false;
    if (width)
        *width = header.width;
    if (height)
        *height = header.height;
    return true;
}
} // namespace Tarvo
