/*
 * Reads PVR and PKM images from memory, a reader, a stream or a named file. Each LoadPVR and
 * LoadETC overload wraps its input in an ITextureSource and hands it to LoadPVRImpl or
 * LoadETCImpl, so the format rules exist once per container. Both check the header, then the
 * sides, then the amount of data, and only then fill the output, either with the stored bytes or
 * with decoded pixels. The probes apply header checks to a stream and put its position back, so a
 * load can follow from the same place.
 */
#include "render/textures/PvrReader.h"

#include "render/GfxFileSystem.h"
#include "render/RendererCommon.h"
#include "render/RenderTypes.h"
#include "render/textures/TexelCodecs.h"
#include "render/textures/TextureFiles.h"
#include "render/textures/TextureSource.h"

#include <cstring>
#include <new>

namespace Tarvo
{
namespace
{
constexpr uint32_t kPvrHeaderBytes = 52;
constexpr uint32_t kPvrTwiddled = 0x200;
constexpr uint32_t kPvrCubeMap = 0x1000;

// The header words the reader uses, in host byte order; the other words of the header are skipped.
struct SPvrHeader
{
    uint32_t headerSize = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t flags = 0;
    uint32_t alphaMask = 0;
    uint32_t surfaces = 0;
};

// The caller must supply 52 bytes, as the last word read starts at offset 48. Height comes before
// width in the file.
SPvrHeader ParsePvr(const uint8_t* h)
{
    SPvrHeader header;
    header.headerSize = ReadLE32(h);
    header.height = ReadLE32(h + 4);
    header.width = ReadLE32(h + 8);
    header.flags = ReadLE32(h + 16);
    header.alphaMask = ReadLE32(h + 40);
    header.surfaces = ReadLE32(h + 48);
    return header;
}

// Rules of the header; the failure message or null.
const char* CheckPvr(const SPvrHeader& header)
{
    // A plain texture may state 0 or 1 surfaces in the 52-byte header, but a cube map must state
    // exactly 1. The 44-byte header has its surface count ignored, and cube maps are refused
    // outright.
    const bool cube = (header.flags & kPvrCubeMap) != 0;
    if (header.headerSize == 52)
    {
        if (!(header.surfaces == 1 || (header.surfaces == 0 && !cube)))
            return "PVR: Unsupported number of surfaces.";
    }
    else if (header.headerSize == 44)
    {
        if (cube)
            return "PVR: Unsupported number of surfaces.";
    }
    else
    {
        return "Not a valid PVR.";
    }
    // The low byte of the flags is the pixel type. Only 0x18 and 0x19, the PVRTC kinds, may carry
    // the twiddle bit; this is tested before the range, so a twiddled file of unknown type gets
    // the twiddle message.
    const uint32_t type = header.flags & 0xff;
    if ((header.flags & kPvrTwiddled) != 0 && type != 0x18 && type != 0x19)
        return "Texture should be untwiddled.";
    // This range is what lets LoadPVRImpl subtract 0x10 and get a code from 0 to 9 without
    // wrapping.
    if (type < 0x10 || type > 0x19)
        return "Unknown pixel format.";
    return nullptr;
}

// The sides are compared unsigned, as read from the file, so a value too big for int counts as too
// large and not as negative.
bool SidesFit(uint32_t width, uint32_t height, int maxSide)
{
    return width >= 1 && height >= 1 && width <= uint32_t(maxSide) && height <= uint32_t(maxSide);
}

// Reads count bytes into a fresh buffer; false when the source has fewer.
bool ReadData(ITextureSource& source, uint64_t count, std::vector<uint8_t>& data)
{
    if (source.Remaining() < count)
        return false;
    data.resize(size_t(count));
    // An empty read succeeds without touching the source, because data() of an empty vector may be
    // null.
    return count == 0 || source.ReadExact(data.data(), size_t(count));
}

// Quiet silences the format's own messages. The refusals of a damaged file
// (sizes out of range, data cut short) are logged even when quiet: a quiet
// caller such as the conversion to TTEX would otherwise refuse the file
// without a word.
#define TARVO_TEXTURE_FAIL(quiet, ...)                                                                         \
    do                                                                                                         \
    {                                                                                                          \
        if (!(quiet))                                                                                          \
            TARVO_RENDERER_LOG(3, __VA_ARGS__);                                                                \
        return false;                                                                                          \
    } while (0)
} // namespace

uint32_t PvrBytesPerPixel(int format)
{
    static constexpr uint32_t kBytes[8] = {2, 2, 4, 2, 2, 3, 1, 2};
    // Codes outside the table, PVRTC included, give 0 and never index it.
    return format >= 0 && format < 8 ? kBytes[format] : 0;
}

uint64_t PvrLevelBytes(int format, uint32_t width, uint32_t height)
{
    if (format == 8 || format == 9)
        return PvrtcDataBytes(format == 8, width, height);
    // Widening the width first makes the whole product 64-bit. A 16 x 16 image of code 3 takes 16
    // * 16 * 2 = 512 bytes.
    return uint64_t(width) * height * PvrBytesPerPixel(format);
}

// The size, format and alpha outputs are set once the header passes, before the sides are checked,
// so they can change on a failed load. The pixel buffer is replaced only when the load succeeds.
bool LoadPVRImpl(ITextureSource& source, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    uint8_t bytes[kPvrHeaderBytes];
    if (!source.ReadExact(bytes, 4) || !source.ReadExact(bytes + 4, 48))
        TARVO_TEXTURE_FAIL(quiet, "Not a valid PVR.");
    const SPvrHeader header = ParsePvr(bytes);
    if (header.headerSize == 44)
        TARVO_RENDERER_LOG(2, "This is an old PVR - you can use PVRTexTool to update its header.");
    if (const char* failure = CheckPvr(header))
        TARVO_TEXTURE_FAIL(quiet, "%s", failure);
    const uint32_t type = header.flags & 0xff;
    // Type 0x12, for example, becomes code 2.
    format = int(type - 0x10);
    width = int(header.width);
    height = int(header.height);
    if (hasAlpha)
        *hasAlpha = header.alphaMask != 0;
    if (!SidesFit(header.width, header.height, maxSide))
    {
        TARVO_RENDERER_LOG(3, "PVR: texture size %ux%u is outside 1..%d", header.width, header.height, maxSide);
        return false;
    }
    const bool pvrtc = format == 8 || format == 9;
    // A power of two shares no bits with the number below it: 64 & 63 is 0, while 48 & 47 is 32
    // and is refused.
    if (pvrtc && ((header.width & (header.width - 1)) != 0 || (header.height & (header.height - 1)) != 0))
    {
        TARVO_RENDERER_LOG(3, "PVR: PVRTC texture size %ux%u is not a power of two", header.width, header.height);
        return false;
    }
    const uint64_t bytesNeeded = PvrLevelBytes(format, header.width, header.height);
    std::vector<uint8_t> data;
    if (!ReadData(source, bytesNeeded, data))
    {
        TARVO_RENDERER_LOG(3, "PVR: the file is shorter than its %llu bytes of pixel data",
                           static_cast<unsigned long long>(bytesNeeded));
        return false;
    }
    // Uncompressed kinds come back as stored even when decoding was asked for, so the caller must
    // look at format to know the layout.
    if (!decompress || !pvrtc)
    {
        out.swap(data);
        return true;
    }
    // The data check above bounds only the compressed size. Decoding takes 4 bytes per pixel,
    // eight times the 4 bpp data and sixteen times the 2 bpp data, so it needs a limit of its own.
    if (uint64_t(header.width) * header.height * 4 > kMaxTextureLevelBytes)
    {
        TARVO_RENDERER_LOG(3, "PVR: texture size %ux%u is too large to decode", header.width, header.height);
        return false;
    }
    out.assign(size_t(header.width) * header.height * 4, 0);
    // The decoder is chosen from format, so the code may be changed to 2 only after this call.
    DecompressPVRTC(data.data(), format == 8, header.width, header.height, format == 9, out.data());
    format = 2;
    return true;
}

// PKM fields are big-endian, unlike those of PVR. The size outputs are set before the size rules
// run, while format, hasAlpha and the pixel buffer change only on success.
bool LoadETCImpl(ITextureSource& source, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    uint8_t h[16];
    if (!source.ReadExact(h, 16) || std::memcmp(h, "PKM ", 4) != 0)
        TARVO_TEXTURE_FAIL(quiet, "The file is not a .pkm file.");
    if (h[4] != '1' || h[5] != '0')
        TARVO_TEXTURE_FAIL(quiet, "The PKM file is not of version 1.0 but of version %c.%c.", h[4], h[5]);
    if (ReadBE16(h + 6) != 0)
        TARVO_TEXTURE_FAIL(quiet, "The file does not contain a ETC1_RGB_NO_MIPMAPS texture.");
    const uint32_t extendedWidth = ReadBE16(h + 8);
    const uint32_t extendedHeight = ReadBE16(h + 10);
    const uint32_t originalWidth = ReadBE16(h + 12);
    const uint32_t originalHeight = ReadBE16(h + 14);
    width = int(extendedWidth);
    height = int(extendedHeight);
    // The extended size is the original rounded up to whole 4 x 4 blocks. Only images without
    // padding pass: a 6 x 6 image stored as 8 x 8 is refused.
    if (originalWidth != extendedWidth || originalHeight != extendedHeight)
        TARVO_TEXTURE_FAIL(quiet, "ETC1 texture size different from image size: img(%d x %d), tex(%d x %d)",
                           int(extendedWidth), int(extendedHeight), int(originalWidth), int(originalHeight));
    // Zero is a multiple of 4, so it is SidesFit that rejects an empty image.
    if (!SidesFit(extendedWidth, extendedHeight, maxSide) || extendedWidth % 4 != 0 || extendedHeight % 4 != 0)
    {
        TARVO_RENDERER_LOG(3, "PKM: texture size %ux%u is not a multiple of 4 within 4..%d", extendedWidth,
                           extendedHeight, maxSide);
        return false;
    }
    const uint64_t bytesNeeded = EtcDataBytes(extendedWidth, extendedHeight);
    std::vector<uint8_t> blocks;
    if (!ReadData(source, bytesNeeded, blocks))
    {
        TARVO_RENDERER_LOG(3, "PKM: the file is shorter than its %llu bytes of ETC1 blocks",
                           static_cast<unsigned long long>(bytesNeeded));
        return false;
    }
    // Code 1 tells the caller that the buffer holds ETC1 blocks; the decoded path below reports 0.
    if (!decompress)
    {
        format = 1;
        out.swap(blocks);
        if (hasAlpha)
            *hasAlpha = false;
        return true;
    }
    // Each 8-byte block grows to 64 bytes of pixels, so the decoded size is checked before the
    // buffer is allocated.
    if (uint64_t(extendedWidth) * extendedHeight * 4 > kMaxTextureLevelBytes)
    {
        TARVO_RENDERER_LOG(3, "PKM: texture size %ux%u is too large to decode", extendedWidth, extendedHeight);
        return false;
    }
    out.assign(size_t(extendedWidth) * extendedHeight * 4, 0);
    {
        // The inner braces end the profiling scope right after the decode, keeping the rest of the
        // load out of the measurement.
        const RenderProfileScope scope("ETC::LoadETCImpl::Decompress");
        DecompressETC1(blocks.data(), out.data(), extendedWidth, extendedHeight);
    }
    format = 0;
    if (hasAlpha)
        *hasAlpha = false;
    return true;
}

bool LoadPVR(const void* data, size_t size, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    // The source lives only for this call, so the bytes have to stay valid just until it returns.
    CTextureMemorySource source(data, size);
    return LoadPVRImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadPVR(const std::shared_ptr<IStreamReader>& reader, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    CTextureReaderSource source(reader);
    return LoadPVRImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadPVR(const std::shared_ptr<CGfxStream>& stream, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    CTextureStreamSource source(stream);
    return LoadPVRImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadPVR(const std::string& name, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    // A file that cannot be opened leaves all outputs untouched. The local pointer holds the
    // stream until the load is done.
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, false);
    if (!stream)
        return false;
    return LoadPVR(stream, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadETC(const void* data, size_t size, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    CTextureMemorySource source(data, size);
    return LoadETCImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadETC(const std::shared_ptr<IStreamReader>& reader, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    CTextureReaderSource source(reader);
    return LoadETCImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadETC(const std::shared_ptr<CGfxStream>& stream, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    CTextureStreamSource source(stream);
    return LoadETCImpl(source, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool LoadETC(const std::string& name, int& width, int& height, int& format, bool* hasAlpha,
             std::vector<uint8_t>& out, bool decompress, bool quiet, int maxSide)
{
    // The stream overload does the parsing, as for a PVR opened by name.
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, false);
    if (!stream)
        return false;
    return LoadETC(stream, width, height, format, hasAlpha, out, decompress, quiet, maxSide);
}

bool ProbePvrSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height)
{
    if (!stream)
        return false;
    const uint32_t position = stream->GetPosition();
    uint8_t bytes[kPvrHeaderBytes];
    const uint32_t got = stream->Read(bytes, kPvrHeaderBytes);
    // Seeking back before the result is judged restores the position on the failing paths too,
    // including a short read.
    stream->Seek(position);
    if (got != kPvrHeaderBytes)
        return false;
    const SPvrHeader header = ParsePvr(bytes);
    // The limit here is the general one, so a file that passes may still be refused by a load
    // given a smaller maxSide.
    if (CheckPvr(header) != nullptr || !SidesFit(header.width, header.height, kMaxTextureFileSide))
        return false;
    // The outputs are written only once the header has passed, so a failed probe leaves the
    // caller's values alone.
    if (width)
        *width = int(header.width);
    if (height)
        *height = int(header.height);
    return true;
}

bool ProbePkmSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height)
{
    if (!stream)
        return false;
    const uint32_t position = stream->GetPosition();
    uint8_t h[16];
    const uint32_t got = stream->Read(h, 16);
    stream->Seek(position);
    // The byte count is tested first, so a short read never gets as far as comparing bytes that
    // were not filled. The rest asks for version 1.0, type 0, equal extended and original sizes,
    // and sides that are not zero.
    if (got != 16 || std::memcmp(h, "PKM ", 4) != 0 || h[4] != '1' || h[5] != '0' || ReadBE16(h + 6) != 0 ||
        ReadBE16(h + 8) != ReadBE16(h + 12) || ReadBE16(h + 10) != ReadBE16(h + 14) || ReadBE16(h + 8) == 0 ||
        ReadBE16(h + 10) == 0)
        return false;
    if (width)
        *width = ReadBE16(h + 8);
    if (height)
        *height = ReadBE16(h + 10);
    return true;
}
} // namespace Tarvo
