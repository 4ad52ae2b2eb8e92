#include "audio/WaveDecoder.h"

#include "audio/AudioFileAccess.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
// Chunk headers walked to find "fmt ", then to find "data".
constexpr int kFormatChunkBudget = 256;
constexpr int kDataChunkBudget = 128;
// A "data" size meaning "to the end of the file" (written by recorders that
// cannot go back to patch the size).
constexpr uint32_t kDataToEnd = 0xFFFFFFFFu;

uint16_t LittleU16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t LittleU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// A file of this decoder's kind that is malformed is refused with an error
// naming the file and what is wrong: refused without a word, it would reach
// the author only as "Can't find decoder for file", as if of an unknown kind.
bool ReadExactly(IAudioFile& file, void* buffer, int bytes)
{
    return file.Read(buffer, bytes) == bytes;
}

// Walks chunk headers from the file's position until one of the id; on
// success the file stands at its body and size holds its declared size.
// Bodies of other chunks are skipped with their pad byte: without it, every
// chunk after an odd-sized one would be read one byte off. Logs why it fails.
bool FindChunk(IAudioFile& file, const char* id, int budget, uint32_t& size)
{
    for (int headers = 0; headers < budget; ++headers)
    {
        uint8_t header[8];
        if (!ReadExactly(file, header, 8))
        {
            TARVO_LOG_ERROR(0, "Wave file '%s' has no '%s' chunk", file.GetName(), id);
            return false;
        }
        size = LittleU32(header + 4);
        if (std::memcmp(header, id, 4) == 0)
            return true;
        const int64_t left = int64_t(file.GetSize()) - file.Tell();
        if (int64_t(size) > left)
        {
            TARVO_LOG_ERROR(0, "Wave file '%s': chunk '%.4s' of %u bytes runs past the end of the file",
                            file.GetName(), reinterpret_cast<const char*>(header), size);
            return false;
        }
        // The pad byte of an odd chunk; a file may end right before it.
        const int64_t skip = std::min<int64_t>(int64_t(size) + (size & 1), left);
        if (!file.Skip(int(skip)))
        {
            TARVO_LOG_ERROR(0, "Wave file '%s': cannot skip chunk '%.4s'", file.GetName(),
                            reinterpret_cast<const char*>(header));
            return false;
        }
    }
    TARVO_LOG_ERROR(0, "Wave file '%s': no '%s' chunk within %d chunks", file.GetName(), id, budget);
    return false;
}
} // namespace

cWaveDecoder::cWaveDecoder() = default;

cWaveDecoder::~cWaveDecoder()
{
    Close();
}

std::shared_ptr<IDecoder> cWaveDecoder::Clone()
{
    return std::make_shared<cWaveDecoder>();
}

bool cWaveDecoder::CheckHeader(IAudioFile& file)
{
    uint8_t header[12];
    if (file.SeekTo(0) == -1 || !ReadExactly(file, header, 12))
        return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

bool cWaveDecoder::ReadLayout(IAudioFile& file, SLayout& layout)
{
    if (!CheckHeader(file))
        return false;
    const char* name = file.GetName();

    uint32_t size = 0;
    if (!FindChunk(file, "fmt ", kFormatChunkBudget, size))
        return false;
    if (int64_t(size) > int64_t(file.GetSize()) - file.Tell())
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': format chunk of %u bytes runs past the end of the file", name, size);
        return false;
    }
    if (size < 16)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': format chunk of %u bytes is too short", name, size);
        return false;
    }
    uint8_t fmt[16];
    if (!ReadExactly(file, fmt, 16))
    {
        TARVO_LOG_ERROR(0, "Wave file '%s' ends inside its format chunk", name);
        return false;
    }
    WAVEFORMATEX& format = layout.format;
    format.wFormatTag = LittleU16(fmt);
    format.nChannels = LittleU16(fmt + 2);
    format.nSamplesPerSec = LittleU32(fmt + 4);
    format.nBlockAlign = LittleU16(fmt + 12);
    format.wBitsPerSample = LittleU16(fmt + 14);
    format.cbSize = 0;
    if (format.wFormatTag != 1)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': format tag %u is not integer PCM", name, format.wFormatTag);
        return false;
    }
    if (format.nChannels == 0)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s' has no channels", name);
        return false;
    }
    if (format.nSamplesPerSec == 0)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s' has a sample rate of 0", name);
        return false;
    }
    const uint16_t bits = format.wBitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': %u bits per sample are not supported", name, bits);
        return false;
    }
    const uint32_t align = uint32_t(format.nChannels) * bits / 8;
    if (format.nBlockAlign != align)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': block alignment %u does not match %u channels of %u bits", name,
                        format.nBlockAlign, format.nChannels, bits);
        return false;
    }
    const uint64_t average = uint64_t(format.nSamplesPerSec) * align;
    if (average > 0xFFFFFFFFu)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': %u frames per second of %u bytes are too many", name,
                        format.nSamplesPerSec, align);
        return false;
    }
    format.nAvgBytesPerSec = uint32_t(average);
    // The rest of the format chunk and its pad byte (clamped: the data chunk
    // search reports a file that ends here).
    const int64_t rest = int64_t(size - 16) + (size & 1);
    const int64_t left = int64_t(file.GetSize()) - file.Tell();
    if (!file.Skip(int(std::min(rest, left))))
        return false;

    if (!FindChunk(file, "data", kDataChunkBudget, size))
        return false;
    const uint32_t start = uint32_t(file.Tell());
    const uint32_t available = uint32_t(file.GetSize()) - start;
    if (size == kDataToEnd)
        size = available;
    else if (size > available)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s': data chunk of %u bytes, but the file holds %u", name, size, available);
        return false;
    }
    size -= size % align;
    if (size == 0)
    {
        TARVO_LOG_ERROR(0, "Wave file '%s' holds no sample frames", name);
        return false;
    }
    layout.dataStart = start;
    layout.dataLength = size;
    return true;
}

bool cWaveDecoder::CanDecode(const std::shared_ptr<IAudioFile>& file)
{
    if (!file || !file->IsOpen())
        return false;
    const int position = file->Tell();
    SLayout layout;
    const bool accepted = ReadLayout(*file, layout);
    file->SeekTo(position);
    return accepted;
}

bool cWaveDecoder::Open(const std::shared_ptr<IAudioFile>& file)
{
    if (m_file || !file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    const int position = file->Tell();
    SLayout layout;
    if (!ReadLayout(*file, layout) || file->SeekTo(int(layout.dataStart)) == -1)
    {
        file->SeekTo(position);
        return false;
    }
    m_file = file;
    m_format = layout.format;
    m_dataStart = layout.dataStart;
    m_dataLength = layout.dataLength;
    m_readBase = 0;
    return true;
}

void cWaveDecoder::Close()
{
    m_file.reset();
    m_format = WAVEFORMATEX();
    m_dataLength = 0;
    m_dataStart = 0;
    m_readBase = 0;
}

bool cWaveDecoder::Read(void* destination, uint32_t bytes, uint32_t* delivered)
{
    if (delivered != nullptr)
        *delivered = 0;
    if (!m_file || destination == nullptr)
        return false;
    if (bytes == 0)
        return true;
    if (m_readBase >= m_dataLength)
        return false;
    const uint32_t wanted = std::min(bytes, m_dataLength - m_readBase);
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < wanted)
    {
        const int got = m_file->Read(out + done, int(wanted - done));
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    // The base follows the bytes read: left behind, the end test would let a
    // reader that does not seek before each read run on past the data chunk
    // into the chunks after it.
    m_readBase += done;
    if (delivered != nullptr)
        *delivered = done;
    return done == wanted;
}

bool cWaveDecoder::Seek(uint32_t position)
{
    // The end itself is a valid position: a stream that has played to its
    // end is reopened there, and refusing it would fail that reopening.
    if (!m_file || position > m_dataLength)
        return false;
    if (m_file->SeekTo(int(m_dataStart + position)) == -1)
        return false;
    m_readBase = position;
    return true;
}

uint32_t cWaveDecoder::GetSize() const
{
    return m_file ? m_dataLength : 0;
}

WAVEFORMATEX cWaveDecoder::GetFormat() const
{
    return m_format;
}

const char* cWaveDecoder::GetName() const
{
    return "Wave Decoder";
}
} // namespace Tarvo
