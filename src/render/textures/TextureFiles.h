#pragma once
// Reading texture files into device-ready levels, the same for every back end:
// the engine's container (TTEX), DDS, PVR and PKM (ETC1). A device creates a
// texture of the image's format, size and level count and copies each level's
// rows into it; the null device takes only the description (withPixels
// false), so both report the same size, format and byte count and refuse the
// same files.
//
// Every size is checked before use: sides 1..the device's largest side, level
// counts within what the sides allow, each level record inside the file and of
// exactly its level's size, LZ4 data expanding to exactly the raw size, file
// data at least as long as its header promises, no level above
// kMaxTextureLevelBytes, LZ4 blocks walked (LZ4BlockOutputBytes) before any
// memory is taken for their output. A refused file is logged once (except
// where it is plainly not of the format, and DDS, PVR and PKM sides that are
// not powers of two on a device that needs them, which fail quietly) and
// leaves the image empty.
#include "kernel/UninitialisedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tarvo
{
class CGfxStream;
class ITextureSource;

struct STextureCaps
{
    bool nonPow2 = true; // the device takes sides that are not powers of two
    int maxSide = 16384; // largest texture side
    // A DDS header's data size, when given, must match the top level's
    // bytes (the null device). Without it (the Direct3D 9 device) the size
    // only decides the missing-size warning: the linear size times the height
    // for compressed data, never for 32-bit pixels.
    bool ddsDataSizeMustMatch = true;
};

// The bytes of one level made while reading. resize() leaves new bytes
// uninitialised; give a value (resize(n, 0)) where not every byte is written.
using TextureBytes = std::vector<uint8_t, SUninitialisedAllocator<uint8_t>>;

struct STextureLevel
{
    uint32_t width = 0; // texels of the level
    uint32_t height = 0;
    uint32_t rowBytes = 0; // one source row (a row of 4x4 blocks for DXT), tightly packed
    uint32_t rows = 0;
    const uint8_t* data = nullptr; // rowBytes * rows bytes; null without pixels
};

struct STextureImage
{
    int format = 0;       // texture format code (TextureFormat)
    uint32_t fourCC = 0;  // device block format for DXT formats ("DXT1", "DXT2", "DXT3", "DXT5"), else 0
    uint32_t width = 0;   // size of the device texture's level 0
    uint32_t height = 0;
    uint64_t memorySize = 0;      // bytes the texture accounts for
    bool generateMipmaps = false; // mipmaps were wanted and fewer than 2 levels came
    std::vector<STextureLevel> levels;
    std::vector<TextureBytes> storage;    // level bytes made while reading
    std::shared_ptr<const void> keepAlive;     // the file that in-place level data point into
};

// Opens the file through the registered renderer file access without logging
// (the plain-image path that ends every load reports a missing file); empty
// when it cannot be opened.
std::shared_ptr<CGfxStream> OpenTextureStream(const std::string& name, bool preload);

// The container in memory (the whole file). Not a container (short, header
// size below 28, total size other than the size): false, nothing logged.
bool ReadTtexTexture(const std::string& name, const uint8_t* data, size_t size, const STextureCaps& caps,
                     bool mipmaps, bool withPixels, STextureImage& image);
// A DDS file from the source's position: DXT1, DXT3, DXT5 blocks or A8R8G8B8
// pixels; all mipmap levels when mipmaps are wanted and the header counts them.
bool ReadDdsTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool mipmaps,
                    bool withPixels, STextureImage& image);
// A PVR file (codes 0, 2, 6 and PVRTC 2/4 bpp) as one A8R8G8B8 level.
bool ReadPvrTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool withPixels,
                    STextureImage& image);
// A PKM file (ETC1, decoded) as one A8R8G8B8 level.
bool ReadPkmTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool withPixels,
                    STextureImage& image);

enum class ETextureFile
{
    Ttex,
    Dds,
    Pvr,
    Pkm,
    Plain, // none of the above: a plain image, if anything
};

// The most bytes one device level may take: those of a picture of
// kMaxImagePixels 32-bit pixels (256 MiB). A larger level (DXT levels count
// their blocks, converted PVR, PKM and container levels 4 bytes a texel) is
// refused, logged, before memory is taken for it.
constexpr uint64_t kMaxTextureLevelBytes = uint64_t(8192) * 8192 * 4;

// What the file at the stream's position is, from its first bytes (the
// position is kept): the container (its total-size field equals the stream's
// size and its header size is at least 28; the magic is not looked at), "DDS ",
// "PKM ", a PVR header (first word 52 or 44), otherwise Plain. The readers
// still check everything; this only picks the one to ask.
ETextureFile SniffTextureFile(CGfxStream& stream);

// Opens the file and reads it as the kind (the container read whole, the
// others streamed). PVR and PKM with mipmaps wanted log "We don't support
// mipmaps in PVR format" (or "... in ETC format") and fail before opening.
bool ReadTextureFile(ETextureFile kind, const std::string& name, const STextureCaps& caps, bool mipmaps,
                     bool withPixels, STextureImage& image);
// The same from a stream already open at the file's start (the container
// needs it read whole into memory).
bool ReadTextureStream(ETextureFile kind, const std::string& name, const std::shared_ptr<CGfxStream>& stream,
                       const STextureCaps& caps, bool mipmaps, bool withPixels, STextureImage& image);

// Copies a level's rows into a locked device level of rows x pitch bytes:
// min(level rows, device rows) rows of min(row bytes, pitch) bytes; one block
// when the pitch equals the row size.
void CopyLevelRows(const STextureLevel& level, uint8_t* destination, size_t pitch, uint32_t destinationRows);
} // namespace Tarvo
