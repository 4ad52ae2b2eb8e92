/*
 * Turns DDS, PVR and ETC1 files into one-level containers held in memory. Each format has a
 * converter that reads the source from its current position, checks the format code and hands the
 * raw level to BuildTtex, which fills the output only on success. ConvertToTtex tries them in turn
 * on one stream, and the reader and file entry points only supply that stream.
 */
#include "render/textures/TtexConverters.h"

#include "kernel/Log.h"
#include "render/GfxFileSystem.h"
#include "render/RenderTypes.h"
#include "render/textures/DdsHeader.h"
#include "render/textures/PvrReader.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"

namespace Tarvo
{
bool DDSToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out)
{
    if (!source)
        return false;
    CTextureStreamSource input(source);
    uint8_t bytes[kDdsHeaderBytes];
    SDdsHeader header;
    // A file that is not a DDS leaves here without a message of its own, as ConvertToTtex tries
    // this converter first on every file.
    if (!input.ReadExact(bytes, kDdsHeaderBytes) || !ParseDdsHeader(bytes, kDdsHeaderBytes, header))
        return false;
    const EDdsData kind = GetDdsData(header);
    if (kind == EDdsData::Unsupported)
    {
        TARVO_LOG_ERROR(0, "Unsupported DDS format");
        return false;
    }
    // Tested on the full 32-bit values, before they are cut to uint16_t for the container and
    // before the level size is worked out from them.
    if (header.width < 1 || header.height < 1 || header.width > uint32_t(kMaxTextureFileSide) ||
        header.height > uint32_t(kMaxTextureFileSide))
    {
        TARVO_LOG_ERROR(0, "DDS size %ux%u is outside 1..%d", header.width, header.height, kMaxTextureFileSide);
        return false;
    }
    // Only the top level is converted; mipmaps behind it stay unread in the stream.
    const uint64_t rawSize = DdsLevelBytes(kind, header.width, header.height);
    // A file cut short fails: filling the rest would hand out a container of
    // blank texels as a good conversion.
    if (input.Remaining() < rawSize)
    {
        TARVO_LOG_ERROR(0, "DDS data is shorter than its level of %llu bytes", static_cast<unsigned long long>(rawSize));
        return false;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(rawSize));
    // The stream can still fail while reading, even though its size promised enough bytes.
    if (!input.ReadExact(raw.data(), raw.size()))
    {
        TARVO_LOG_ERROR(0, "DDS data is shorter than its level of %llu bytes", static_cast<unsigned long long>(rawSize));
        return false;
    }
    // Uncompressed pixels get a code of their own; block formats keep the code from the DDS
    // header.
    const uint32_t format = kind == EDdsData::Argb ? FourCC('A', 'R', 'G', 'B') : header.fourCC;
    return BuildTtex(TtexKind::Dds, format, uint16_t(header.width), uint16_t(header.height), raw.data(), raw.size(),
                     compress, out, __PRETTY_FUNCTION__);
}

bool PVRToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out)
{
    int width = 0;
    int height = 0;
    int format = 0;
    bool alpha = false;
    std::vector<uint8_t> raw;
    if (!source || !LoadPVR(source, width, height, format, &alpha, raw, false, true))
        return false;
    // Keeps the code within the container's range and clear of bit 31, which holds the alpha flag.
    if (format < 0 || format > 9)
    {
        TARVO_RENDERER_LOG(3, "Unsupported PVR format");
        return false;
    }
    // Code 2 with an alpha mask is stored as 0x80000002.
    const uint32_t stored = uint32_t(format) | (alpha ? 0x80000000u : 0u);
    return BuildTtex(TtexKind::Pvr, stored, uint16_t(width), uint16_t(height), raw.data(), raw.size(), compress, out,
                     __PRETTY_FUNCTION__);
}

bool ETCToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out)
{
    int width = 0;
    int height = 0;
    int format = 0;
    std::vector<uint8_t> raw;
    if (!source || !LoadETC(source, width, height, format, nullptr, raw, false, true))
        return false;
    // The value is stored as it is and tells a later reader whether the level holds ETC1 blocks
    // (1) or decoded pixels (0).
    if (format != 0 && format != 1)
    {
        TARVO_RENDERER_LOG(3, "Unsupported ETC format");
        return false;
    }
    return BuildTtex(TtexKind::Etc, uint32_t(format), uint16_t(width), uint16_t(height), raw.data(), raw.size(),
                     compress, out, __PRETTY_FUNCTION__);
}

bool ConvertToTtex(const std::shared_ptr<CGfxStream>& source, bool compress, std::vector<uint8_t>& out)
{
    if (!source || !source->IsValid() || source->GetSize() == 0)
        return false;
    // A failed attempt has already consumed bytes, so each following one must start again from
    // here. After a failure of all three the caller gets the stream back at this position; after a
    // success it stays where the converter stopped reading.
    const uint32_t position = source->GetPosition();
    // Any failure moves on to the next format, including a real DDS refused for its size or for
    // short data, so messages from several converters can appear for one file.
    if (DDSToTtex(source, compress, out))
        return true;
    source->Seek(position);
    if (PVRToTtex(source, compress, out))
        return true;
    source->Seek(position);
    if (ETCToTtex(source, compress, out))
        return true;
    source->Seek(position);
    return false;
}

bool ConvertReaderToTtex(const std::shared_ptr<IStreamReader>& reader, bool compress, std::vector<uint8_t>& out)
{
    // Refused before wrapping, since the stream object made below would itself not be null.
    if (!reader)
        return false;
    return ConvertToTtex(std::make_shared<CGfxStream>(reader, false), compress, out);
}

bool ConvertFileToTtex(const std::string& name, bool compress, std::vector<uint8_t>& out)
{
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, true);
    // A file that cannot be opened fails here with out untouched.
    if (!stream)
        return false;
    return ConvertToTtex(stream, compress, out);
}
} // namespace Tarvo
