/*
 * Turns a texture file of one of four kinds into an STextureImage whose levels a device can take
 * as they are. SniffTextureFile picks the kind from the first bytes, ReadTextureFile or
 * ReadTextureStream hands over to the reader of that kind, and CopyLevelRows moves a finished
 * level into a destination with its own pitch. Each reader clears the image first and checks sizes
 * against the device caps before it allocates level pixels. With withPixels false the levels are
 * described but get no data. Level data lies in the image's own storage or, for container levels
 * used as stored, in the file itself.
 */
#include "render/textures/TextureFiles.h"

#include "kernel/Log.h"
#include "render/GfxFileSystem.h"
#include "render/RenderTypes.h"
#include "render/Texture.h"
#include "render/textures/DdsHeader.h"
#include "render/textures/PvrReader.h"
#include "render/textures/TexelCodecs.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tarvo
{
namespace
{
// None means that the stored bytes reach the device unchanged; each other value selects the step
// that ConvertLevel runs to get 32-bit pixels.
enum class EConversion
{
    None,
    Argb4444,
    SwapRedBlue,
    Intensity8,
    Pvrtc2,
    Pvrtc4,
    Etc1,
};

// How a container's kind and format reach the device.
struct STtexLayout
{
    // The defaults describe plain 32-bit pixels, so GetTtexLayout can return true for raw and ARGB
    // data without setting a field.
    int format = TextureFormat::A8R8G8B8;
    uint32_t fourCC = 0;
    uint32_t blockBytes = 0; // DXT: bytes of a 4x4 block; 0: 32-bit pixels
    EConversion conversion = EConversion::None;
    int pvrCode = -1;   // kind 3: the PVR code of the stored data
    bool etc = false;   // kind 4 format 1: ETC1 blocks
};

// Expects a freshly constructed layout, since several cases set only some of its fields or none.
// False means that the pair of kind and format is unknown, which the caller logs.
bool GetTtexLayout(uint8_t kind, uint32_t format, STtexLayout& layout)
{
    switch (kind)
    {
    case TtexKind::Raw:
        return true;
    case TtexKind::Dds:
        if (format == FourCC('A', 'R', 'G', 'B'))
            return true;
        if (format == FourCC('D', 'X', 'T', '1'))
            layout = {TextureFormat::DXT1, format, 8, EConversion::None, -1, false};
        // DXT2 (and DXT3) levels are 16-byte blocks: the texture takes the
        // DXT3 code, as the DXT1 code would tell whoever reads its format
        // that its blocks are 8 bytes.
        else if (format == FourCC('D', 'X', 'T', '2') || format == FourCC('D', 'X', 'T', '3'))
            layout = {TextureFormat::DXT3, format, 16, EConversion::None, -1, false};
        else if (format == FourCC('D', 'X', 'T', '5'))
            layout = {TextureFormat::DXT5, format, 16, EConversion::None, -1, false};
        else
            return false;
        return true;
    case TtexKind::Pvr:
        // The top bit of the code is ignored, so 0x80000009 is treated as 9. The same mask is
        // applied to pvrCode below, as TtexLevelBytes compares it with 8 and 9.
        switch (format & 0x7FFFFFFF)
        {
        case 0:
            layout.conversion = EConversion::Argb4444;
            break;
        case 2:
            layout.conversion = EConversion::SwapRedBlue;
            break;
        case 6:
            layout.conversion = EConversion::Intensity8;
            break;
        case 8:
            layout.conversion = EConversion::Pvrtc2;
            break;
        case 9:
            layout.conversion = EConversion::Pvrtc4;
            break;
        default:
            return false;
        }
        layout.pvrCode = int(format & 0x7FFFFFFF);
        return true;
    case TtexKind::Etc:
        if (format == 0)
            layout.conversion = EConversion::SwapRedBlue;
        else if (format == 1)
            layout = {TextureFormat::A8R8G8B8, 0, 0, EConversion::Etc1, -1, true};
        else
            return false;
        return true;
    default:
        return false;
    }
}

// No level can match this value: the raw size in the file has 32 bits, so comparing it with the
// 64-bit maximum always fails and the level is refused.
constexpr uint64_t kImpossible = std::numeric_limits<uint64_t>::max();

// Raw bytes of a level of the layout; kImpossible when the level cannot exist.
uint64_t TtexLevelBytes(const STtexLayout& layout, uint32_t width, uint32_t height)
{
    // Partial blocks count as whole ones: a 5 x 5 DXT1 level takes 2 * 2 * 8 = 32 bytes, and 1 x 1
    // still takes 8. The 64-bit arithmetic keeps large sides from overflowing.
    if (layout.blockBytes > 0)
        return std::max<uint64_t>(1, (uint64_t(width) + 3) / 4) * std::max<uint64_t>(1, (uint64_t(height) + 3) / 4) *
               layout.blockBytes;
    // DecompressPVRTC would turn other sides into transparent black, so such a level is refused
    // here instead.
    if (layout.pvrCode == 8 || layout.pvrCode == 9)
        return IsPowerOfTwo(width) && IsPowerOfTwo(height) ? PvrLevelBytes(layout.pvrCode, width, height) : kImpossible;
    if (layout.pvrCode >= 0)
        return PvrLevelBytes(layout.pvrCode, width, height);
    // A mipmap chain of this format has to stop at sides of 4: a 2 x 2 level after a 4 x 4 one has
    // no valid size, so a file that lists it is refused when mipmaps are read.
    if (layout.etc)
        return width % 4 == 0 && height % 4 == 0 ? EtcDataBytes(width, height) : kImpossible;
    return uint64_t(width) * height * 4;
}

// Counts the halvings of the longer side down to 1, plus the full size: 256 x 64 gives 8 + 1 = 9.
uint32_t MaxLevels(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

bool SidesFit(uint64_t width, uint64_t height, const STextureCaps& caps)
{
    return width >= 1 && height >= 1 && width <= uint64_t(caps.maxSide) && height <= uint64_t(caps.maxSide);
}

void LogPowerOfTwo(const std::string& name, uint32_t width, uint32_t height)
{
    TARVO_LOG_ERROR(0, "Can't load texture %s (%dx%d), graphic driver support only power of 2 textures",
                    name.c_str(), int(width), int(height));
}

// True when the device needs power-of-two sides and these are not. DDS, PVR
// and PKM files are refused so without a word; the container logs its own.
bool PowerOfTwoRefused(uint32_t width, uint32_t height, const STextureCaps& caps)
{
    return !caps.nonPow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height));
}

// True (logged) when one level would give the device more bytes than a
// picture of the largest decodable size holds.
bool LevelTooLarge(const std::string& name, uint32_t width, uint32_t height, uint64_t deviceBytes)
{
    if (deviceBytes <= kMaxTextureLevelBytes)
        return false;
    TARVO_LOG_ERROR(0, "Can't load texture '%s': a %ux%u level needs %llu bytes, more than %llu", name.c_str(),
                    width, height, static_cast<unsigned long long>(deviceBytes),
                    static_cast<unsigned long long>(kMaxTextureLevelBytes));
    return true;
}

void LogSize(const std::string& name, uint64_t width, uint64_t height, const STextureCaps& caps)
{
    TARVO_LOG_ERROR(0, "Can't load texture '%s': size %llux%llu is outside 1..%d", name.c_str(),
                    static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), caps.maxSide);
}

void SetPixelLevel(STextureLevel& level, uint32_t width, uint32_t height)
{
    level.width = width;
    level.height = height;
    level.rowBytes = width * 4;
    level.rows = height;
}

// One level of 32-bit pixels of the whole image; pixels (when given) become its data.
void SetSinglePixelLevel(STextureImage& image, uint32_t width, uint32_t height, uint64_t memorySize,
                         TextureBytes* pixels)
{
    STextureLevel level;
    SetPixelLevel(level, width, height);
    // The pointer is taken from the storage element after the move, so it refers to memory that
    // the image owns and not to the caller's emptied buffer.
    if (pixels)
    {
        image.storage.push_back(std::move(*pixels));
        level.data = image.storage.back().data();
    }
    image.levels.push_back(level);
    image.width = width;
    image.height = height;
    image.memorySize = memorySize;
}

// Converts count texels of stored data into 32-bit device pixels.
void ConvertLevel(EConversion conversion, const uint8_t* source, uint32_t width, uint32_t height,
                  uint8_t* destination)
{
    const size_t pixels = size_t(width) * height;
    switch (conversion)
    {
    case EConversion::Argb4444:
        ConvertArgb4444(source, destination, pixels);
        break;
    case EConversion::SwapRedBlue:
        SwapRedBlue(source, destination, pixels);
        break;
    case EConversion::Intensity8:
        ConvertIntensity8(source, destination, pixels);
        break;
    case EConversion::Pvrtc2:
    case EConversion::Pvrtc4:
        // Only 4 bpp data is decoded with neighbours wrapping around the edges; 2 bpp data is
        // clamped. The decoder writes red first, so the swap that follows runs in place to reach
        // the device order.
        DecompressPVRTC(source, conversion == EConversion::Pvrtc2, width, height, conversion == EConversion::Pvrtc4,
                        destination);
        SwapRedBlue(destination, destination, pixels);
        break;
    case EConversion::Etc1:
        DecompressETC1(source, destination, width, height);
        SwapRedBlue(destination, destination, pixels);
        break;
    case EConversion::None:
        break;
    }
}
} // namespace

// Returns null both when there is no file system and when the stream is not valid, so callers need
// a single test. ReadTextureFile sets preload for the container, whose reader needs the whole file
// in memory.
std::shared_ptr<CGfxStream> OpenTextureStream(const std::string& name, bool preload)
{
    const std::shared_ptr<CGfxFileSystem> files = CGfxFileSystem::GetInstance();
    if (!files)
        return nullptr;
    auto stream = std::make_shared<CGfxStream>(name, preload, files->GetFileSystem());
    if (!stream->IsValid())
        return nullptr;
    return stream;
}

// After the header, each level is an 8-byte prefix, stored size then raw size, followed by the
// stored bytes. Each failure inside the loop clears the image, so a caller never sees half a
// chain. Uncompressed levels that need no conversion point into data, which must then outlive the
// image.
bool ReadTtexTexture(const std::string& name, const uint8_t* data, size_t size, const STextureCaps& caps,
                     bool mipmaps, bool withPixels, STextureImage& image)
{
    image = STextureImage();
    STtexHeader header;
    // These failures are silent. A header larger than the known one is accepted, as the levels
    // start at headerSize, but totalSize must equal the real size, so a truncated file stops here.
    if (!ParseTtexHeader(data, size, header) || header.headerSize < kTtexHeaderBytes || header.totalSize != size ||
        header.headerSize > size)
        return false;
    if (header.version > kTtexVersion)
    {
        TARVO_LOG_ERROR(0, "Can't load texture '%s', only versions up to %d are supported, file version is %d",
                        name.c_str(), int(kTtexVersion), int(header.version));
        return false;
    }
    STtexLayout layout;
    if (!GetTtexLayout(header.kind, header.format, layout))
    {
        TARVO_LOG_ERROR(0, "Can't load texture '%s': kind %d with format 0x%08x is not supported", name.c_str(),
                        int(header.kind), header.format);
        return false;
    }
    const uint32_t width = header.width;
    const uint32_t height = header.height;
    if (!SidesFit(width, height, caps))
    {
        LogSize(name, width, height, caps);
        return false;
    }
    // Without mipmaps one level is read, yet the count in the header must still be valid: a 64 x
    // 16 texture may list 1 to 7 levels.
    const uint32_t levels = mipmaps ? header.levelCount : 1;
    if (header.levelCount < 1 || header.levelCount > MaxLevels(width, height))
    {
        TARVO_LOG_ERROR(0, "Can't load texture '%s': %d levels do not fit a %ux%u texture", name.c_str(),
                        int(header.levelCount), width, height);
        return false;
    }
    // A device that needs power-of-two sides takes no other: the kinds of
    // stored formats say so; raw pixels are refused by the device without a
    // word (they are not padded as a plain image is).
    if (!caps.nonPow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    {
        if (header.kind != TtexKind::Raw)
            LogPowerOfTwo(name, width, height);
        return false;
    }

    const bool compressed = (header.compression & kTtexLz4) != 0;
    // position never passes size: it starts at a headerSize checked above and grows by amounts
    // checked in the loop. The bounds tests subtract from size on that ground, since an unsigned
    // difference would otherwise wrap.
    size_t position = header.headerSize;
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    TextureBytes unpacked;
    for (uint32_t i = 0; i < levels; ++i)
    {
        if (size - position < 8)
        {
            TARVO_LOG_ERROR(0, "Can't load texture '%s': level %u runs past the end of the file", name.c_str(), i);
            image = STextureImage();
            return false;
        }
        const uint32_t stored = ReadLE32(data + position);
        const uint32_t raw = ReadLE32(data + position + 4);
        const uint64_t expected = TtexLevelBytes(layout, levelWidth, levelHeight);
        if (stored > size - position - 8)
        {
            TARVO_LOG_ERROR(0, "Can't load texture '%s': level %u runs past the end of the file", name.c_str(), i);
            image = STextureImage();
            return false;
        }
        // Bytes the device level takes: converted levels become 32-bit texels.
        const uint64_t deviceBytes =
            layout.conversion != EConversion::None ? uint64_t(levelWidth) * levelHeight * 4 : uint64_t(raw);
        // Tested only when raw has the expected value, so a level with a wrong size gets the
        // message below instead. Both tests come before a buffer is allocated for the level.
        if (raw == expected && LevelTooLarge(name, levelWidth, levelHeight, deviceBytes))
        {
            image = STextureImage();
            return false;
        }
        // An uncompressed level must store exactly its raw size. A compressed one may not claim
        // more than kLz4MaxExpansion times its stored bytes, so an empty block that claims data is
        // refused too.
        if (raw != expected || (!compressed && stored != raw) ||
            (compressed && uint64_t(raw) > uint64_t(stored) * kLz4MaxExpansion))
        {
            TARVO_LOG_ERROR(0, "Can't load texture '%s': level %u (%ux%u) stores %u bytes of %u, its size needs %llu",
                            name.c_str(), i, levelWidth, levelHeight, stored, raw,
                            static_cast<unsigned long long>(expected == kImpossible ? 0 : expected));
            image = STextureImage();
            return false;
        }
        const uint8_t* levelData = data + position + 8;
        if (compressed)
        {
            // Decompressed even without pixels, so that every device refuses the
            // same damaged files. A block claiming a large expansion is walked
            // first, so that memory many times the file's size is taken only
            // for a block that expands to exactly the level.
            if (uint64_t(raw) > uint64_t(stored) * kLz4WalkedExpansion &&
                LZ4BlockOutputBytes(levelData, stored, raw) != raw)
            {
                TARVO_LOG_ERROR(0, "Can't load texture '%s': level %u holds damaged LZ4 data", name.c_str(), i);
                image = STextureImage();
                return false;
            }
            // Left uninitialised: a block that passes the walk and decompresses
            // to exactly raw bytes writes every one of them.
            unpacked.resize(raw);
            if (!LZ4DecompressBlock(levelData, stored, unpacked.data(), raw))
            {
                TARVO_LOG_ERROR(0, "Can't load texture '%s': level %u holds damaged LZ4 data", name.c_str(), i);
                image = STextureImage();
                return false;
            }
            levelData = unpacked.data();
        }
        STextureLevel level;
        if (layout.blockBytes > 0)
        {
            level.width = levelWidth;
            level.height = levelHeight;
            // A row here is a row of 4 x 4 blocks: a 10 x 6 DXT5 level has 3 blocks across, so 48
            // bytes per row, and 2 rows.
            level.rowBytes = uint32_t(std::max(1u, (levelWidth + 3) / 4) * layout.blockBytes);
            level.rows = std::max(1u, (levelHeight + 3) / 4);
        }
        else
        {
            SetPixelLevel(level, levelWidth, levelHeight);
        }
        if (withPixels)
        {
            if (layout.conversion != EConversion::None)
            {
                TextureBytes pixels(size_t(levelWidth) * levelHeight * 4, 0);
                ConvertLevel(layout.conversion, levelData, levelWidth, levelHeight, pixels.data());
                image.storage.push_back(std::move(pixels));
                level.data = image.storage.back().data();
            }
            else if (compressed)
            {
                image.storage.push_back(std::move(unpacked));
                unpacked = TextureBytes();
                level.data = image.storage.back().data();
            }
            else
            {
                level.data = levelData;
            }
        }
        image.levels.push_back(level);
        // Counts the container's raw bytes, not the converted pixels: an 8 x 8 ETC1 level adds 32,
        // though it becomes 256 bytes.
        image.memorySize += raw;
        position += 8 + size_t(stored);
        // Sides are halved rounding down but stay at least 1, so 5 x 2 goes to 2 x 1 and then to 1
        // x 1.
        levelWidth = std::max(1u, levelWidth / 2);
        levelHeight = std::max(1u, levelHeight / 2);
    }
    image.format = layout.format;
    image.fourCC = layout.fourCC;
    image.width = width;
    image.height = height;
    // Requested only when a single level was read; a stored chain is used as it is.
    image.generateMipmaps = mipmaps && levels < 2;
    return true;
}

// Takes the source in strict order: the header, then the levels from largest to smallest with
// nothing between them. The size checks finish before the first level is read, so a file they
// refuse costs no pixel buffers.
bool ReadDdsTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool mipmaps,
                    bool withPixels, STextureImage& image)
{
    image = STextureImage();
    uint8_t bytes[kDdsHeaderBytes];
    SDdsHeader header;
    if (!source.ReadExact(bytes, kDdsHeaderBytes) || !ParseDdsHeader(bytes, kDdsHeaderBytes, header))
        return false;
    const EDdsData kind = GetDdsData(header);
    if (kind == EDdsData::Unsupported)
        return false;
    if (!SidesFit(header.width, header.height, caps))
    {
        LogSize(name, header.width, header.height, caps);
        return false;
    }
    if (PowerOfTwoRefused(header.width, header.height, caps))
        return false;
    if (LevelTooLarge(name, header.width, header.height, DdsLevelBytes(kind, header.width, header.height)))
        return false;
    uint32_t levels = 1;
    // The count matters only when its flag is set. It is clamped, not refused: 0 becomes 1, and 20
    // for a 256 x 256 texture becomes 9.
    if (mipmaps && (header.flags & kDdsFlagMipMapCount) != 0)
        levels = std::clamp(header.mipMapCount, 1u, MaxLevels(header.width, header.height));

    // Without ddsDataSizeMustMatch the value serves only the test for 0 below, which logs and goes
    // on. With it, the pitch flag wins over the linear size flag, neither flag leaves 0, and a
    // size other than 0 must equal the bytes of the top level.
    uint64_t dataSize = 0;
    if (!caps.ddsDataSizeMustMatch)
        dataSize = kind == EDdsData::Argb ? uint64_t(header.width) * 4
                                          : uint64_t(header.pitchOrLinearSize) * header.height;
    else if (header.flags & kDdsFlagPitch)
        dataSize = uint64_t(header.pitchOrLinearSize) * header.height;
    else if (header.flags & kDdsFlagLinearSize)
        dataSize = header.pitchOrLinearSize;
    const uint64_t topBytes = DdsLevelBytes(kind, header.width, header.height);
    if (dataSize == 0)
        TARVO_RENDERER_LOG(2, "There is no data size specified in '%s' dds file", name.c_str());
    else if (caps.ddsDataSizeMustMatch && dataSize != topBytes)
    {
        TARVO_LOG_ERROR(0, "Can't load texture '%s': the DDS header gives %llu bytes of data, its size needs %llu",
                        name.c_str(), static_cast<unsigned long long>(dataSize),
                        static_cast<unsigned long long>(topBytes));
        return false;
    }

    // Adds up the levels that will be read, with the same halving as the loop after it, so a short
    // file is refused before any level is allocated, and also when no pixels are wanted.
    uint64_t total = 0;
    for (uint32_t i = 0, w = header.width, h = header.height; i < levels; ++i)
    {
        total += DdsLevelBytes(kind, w, h);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (source.Remaining() < total)
    {
        TARVO_LOG_ERROR(0, "Can't load texture '%s': the DDS file is shorter than its %llu bytes of data",
                        name.c_str(), static_cast<unsigned long long>(total));
        return false;
    }
    for (uint32_t i = 0, w = header.width, h = header.height; i < levels; ++i)
    {
        STextureLevel level;
        level.width = w;
        level.height = h;
        level.rowBytes = uint32_t(DdsRowBytes(kind, w));
        level.rows = DdsRows(kind, h);
        if (withPixels)
        {
            // Uninitialised: a short read refuses the file.
            TextureBytes bytesOfLevel(size_t(level.rowBytes) * level.rows);
            if (!source.ReadExact(bytesOfLevel.data(), bytesOfLevel.size()))
            {
                TARVO_LOG_ERROR(0, "Can't load texture '%s': the DDS file is shorter than its data", name.c_str());
                image = STextureImage();
                return false;
            }
            image.storage.push_back(std::move(bytesOfLevel));
            level.data = image.storage.back().data();
        }
        image.levels.push_back(level);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    switch (kind)
    {
    case EDdsData::Dxt1:
        image.format = TextureFormat::DXT1;
        break;
    case EDdsData::Dxt3:
        image.format = TextureFormat::DXT3;
        break;
    case EDdsData::Dxt5:
        image.format = TextureFormat::DXT5;
        break;
    default:
        image.format = TextureFormat::A8R8G8B8;
        break;
    }
    image.fourCC = kind == EDdsData::Argb ? 0 : header.fourCC;
    image.width = header.width;
    image.height = header.height;
    image.memorySize = total;
    image.generateMipmaps = mipmaps && levels < 2;
    return true;
}

// Loading, checks and conversion run in that order, so the width * height * 4 output is allocated
// only for an accepted size. Without withPixels the texels are still loaded, as their count can
// give the memory size, but nothing is converted.
bool ReadPvrTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool withPixels,
                    STextureImage& image)
{
    image = STextureImage();
    int width = 0;
    int height = 0;
    int format = 0;
    std::vector<uint8_t> texels;
    // The stored texels only (as many as the file holds); PVRTC is decoded
    // below, once the size is known to be one the device takes.
    if (!LoadPVRImpl(source, width, height, format, nullptr, texels, false, true, caps.maxSide))
        return false;
    const bool pvrtc = format == 8 || format == 9;
    // These are the codes that GetTtexLayout knows for its PVR kind; a new one has to be added
    // there, here and in the choice of conversion below.
    if (format != 0 && format != 2 && format != 6 && !pvrtc)
    {
        TARVO_LOG_ERROR(0, "Unsuported pvr file format %d", format);
        return false;
    }
    if (PowerOfTwoRefused(uint32_t(width), uint32_t(height), caps))
        return false;
    if (LevelTooLarge(name, uint32_t(width), uint32_t(height), uint64_t(width) * uint64_t(height) * 4))
        return false;
    // The device counts the texels it was given: PVRTC arrives decoded.
    const uint64_t memorySize = pvrtc ? uint64_t(width) * height * 4 : texels.size();
    TextureBytes pixels;
    if (withPixels)
    {
        pixels.resize(size_t(width) * height * 4, 0);
        // The last branch stands for format 2, the one accepted code that is not tested by name.
        const EConversion conversion = format == 0   ? EConversion::Argb4444
                                       : format == 6 ? EConversion::Intensity8
                                       : format == 8 ? EConversion::Pvrtc2
                                       : format == 9 ? EConversion::Pvrtc4
                                                     : EConversion::SwapRedBlue;
        ConvertLevel(conversion, texels.data(), uint32_t(width), uint32_t(height), pixels.data());
    }
    SetSinglePixelLevel(image, uint32_t(width), uint32_t(height), memorySize, withPixels ? &pixels : nullptr);
    return true;
}

// Works like ReadPvrTexture with a single format. The memory size is that of the decoded pixels,
// not of the blocks: a 64 x 64 image counts 16384 bytes, though its blocks take 2048.
bool ReadPkmTexture(const std::string& name, ITextureSource& source, const STextureCaps& caps, bool withPixels,
                    STextureImage& image)
{
    image = STextureImage();
    int width = 0;
    int height = 0;
    int format = 0;
    std::vector<uint8_t> texels;
    // The ETC1 blocks only; decoded below, once the size is known to be one
    // the device takes.
    if (!LoadETCImpl(source, width, height, format, nullptr, texels, false, true, caps.maxSide))
        return false;
    if (PowerOfTwoRefused(uint32_t(width), uint32_t(height), caps))
        return false;
    if (LevelTooLarge(name, uint32_t(width), uint32_t(height), uint64_t(width) * uint64_t(height) * 4))
        return false;
    TextureBytes pixels;
    if (withPixels)
    {
        pixels.resize(size_t(width) * height * 4, 0);
        ConvertLevel(EConversion::Etc1, texels.data(), uint32_t(width), uint32_t(height), pixels.data());
    }
    SetSinglePixelLevel(image, uint32_t(width), uint32_t(height), uint64_t(width) * height * 4,
                        withPixels ? &pixels : nullptr);
    return true;
}

namespace
{
// PVR and PKM files have one level: asking for mipmaps logs and fails.
bool MipmapsRefused(ETextureFile kind, bool mipmaps)
{
    if (!mipmaps || (kind != ETextureFile::Pvr && kind != ETextureFile::Pkm))
        return false;
    TARVO_RENDERER_LOG(3, "We don't support mipmaps in %s format", kind == ETextureFile::Pvr ? "PVR" : "ETC");
    return true;
}
} // namespace

// Leaves the stream ready for the reader that follows: data in memory is copied without moving the
// position, and otherwise the position is put back after the read. If that fails the file counts
// as Plain, which ReadTextureStream refuses.
ETextureFile SniffTextureFile(CGfxStream& stream)
{
    uint8_t head[kTtexHeaderBytes] = {};
    size_t got = 0;
    const uint64_t fileSize = stream.GetSize();
    if (const uint8_t* data = stream.GetData())
    {
        got = std::min<size_t>(sizeof(head), fileSize);
        std::memcpy(head, data, got);
    }
    else
    {
        const uint32_t position = stream.GetPosition();
        got = stream.Read(head, sizeof(head));
        if (!stream.Seek(position))
            return ETextureFile::Plain;
    }
    STtexHeader header;
    // The container is tested first and by more than its opening bytes: the header must parse and
    // its totalSize must equal the file size. A truncated container therefore falls through to the
    // tests below.
    if (ParseTtexHeader(head, got, header) && header.headerSize >= kTtexHeaderBytes && header.totalSize == fileSize)
        return ETextureFile::Ttex;
    if (got >= 4 && std::memcmp(head, "DDS ", 4) == 0)
        return ETextureFile::Dds;
    if (got >= 4 && std::memcmp(head, "PKM ", 4) == 0)
        return ETextureFile::Pkm;
    // PVR is told by a number, not a text tag: the first little-endian word must be 52 or 44. The
    // test of got keeps a one-byte file holding 52 from matching, as the rest of head is zero.
    if (got >= 4 && (ReadLE32(head) == 52 || ReadLE32(head) == 44))
        return ETextureFile::Pvr;
    return ETextureFile::Plain;
}

bool ReadTextureFile(ETextureFile kind, const std::string& name, const STextureCaps& caps, bool mipmaps,
                     bool withPixels, STextureImage& image)
{
    image = STextureImage();
    // Refused before the file is opened. ReadTextureStream repeats the test because it can be
    // called on its own; a refusal here returns at once, so it is logged a single time.
    if (kind == ETextureFile::Plain || MipmapsRefused(kind, mipmaps))
        return false;
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, kind == ETextureFile::Ttex);
    if (!stream)
        return false;
    return ReadTextureStream(kind, name, stream, caps, mipmaps, withPixels, image);
}

bool ReadTextureStream(ETextureFile kind, const std::string& name, const std::shared_ptr<CGfxStream>& stream,
                       const STextureCaps& caps, bool mipmaps, bool withPixels, STextureImage& image)
{
    image = STextureImage();
    if (!stream || kind == ETextureFile::Plain || MipmapsRefused(kind, mipmaps))
        return false;
    if (kind == ETextureFile::Ttex)
    {
        // The container reader needs the file as one block of memory, so a stream without such
        // data is refused even if it could be read piece by piece.
        if (stream->GetData() == nullptr ||
            !ReadTtexTexture(name, stream->GetData(), stream->GetSize(), caps, mipmaps, withPixels, image))
            return false;
        // Uncompressed levels point into the file.
        image.keepAlive = stream;
        return true;
    }
    CTextureStreamSource source(stream);
    if (kind == ETextureFile::Dds)
        return ReadDdsTexture(name, source, caps, mipmaps, withPixels, image);
    if (kind == ETextureFile::Pvr)
        return ReadPvrTexture(name, source, caps, withPixels, image);
    return ReadPkmTexture(name, source, caps, withPixels, image);
}

// Copies no more rows than both sides have, so a shorter destination gets the top of the level.
// For block formats the rows are block rows, and destinationRows must count them the same way.
void CopyLevelRows(const STextureLevel& level, uint8_t* destination, size_t pitch, uint32_t destinationRows)
{
    if (level.data == nullptr || destination == nullptr)
        return;
    const uint32_t rows = std::min(level.rows, destinationRows);
    if (pitch == level.rowBytes)
    {
        std::memcpy(destination, level.data, size_t(rows) * pitch);
        return;
    }
    // The smaller of the two widths is copied: 40-byte rows into a pitch of 64 leave the last 24
    // bytes of each row as they were, and a narrower pitch cuts the rows instead of running into
    // the next.
    const size_t rowBytes = std::min<size_t>(level.rowBytes, pitch);
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(destination + size_t(row) * pitch, level.data + size_t(row) * level.rowBytes, rowBytes);
}
} // namespace Tarvo
