#pragma once
// The RIFF/WAVE decoder: uncompressed integer PCM, delivered as stored.
//
// Accepted: "RIFF" size "WAVE", then chunks (id, 32-bit little-endian size,
// body padded to an even length); a "fmt " chunk of 16 bytes or more with
// format tag 1, 1 or more channels, a rate above 0, 8, 16, 24 or 32 bits and a
// block alignment of channels x bits / 8; then a "data" chunk. At most 256
// chunk headers are walked to find "fmt " and 128 more to find "data". Every
// chunk must lie within the file, except that a "data" size of 0xFFFFFFFF
// means "to the end of the file". The average byte rate is recomputed from
// rate and alignment; a data length that is not a whole number of frames
// loses its partial last frame. Anything else is refused with a logged line.
#include "audio/AudioDecoder.h"

namespace Tarvo
{
class cWaveDecoder final : public cDecoderBase
{
public:
    cWaveDecoder();
    ~cWaveDecoder() override;

    std::shared_ptr<IDecoder> Clone() override;
    bool CanDecode(const std::shared_ptr<IAudioFile>& file) override;
    bool Open(const std::shared_ptr<IAudioFile>& file) override;
    void Close() override;
    bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
    bool Seek(uint32_t position) override;
    uint32_t GetSize() const override;
    WAVEFORMATEX GetFormat() const override;
    const char* GetName() const override;

private:
    // What a walk of the file's chunks found.
    struct SLayout
    {
        WAVEFORMATEX format;
        uint32_t dataStart = 0;
        uint32_t dataLength = 0;
    };
    // False (quietly) unless the file starts "RIFF" .... "WAVE".
    static bool CheckHeader(IAudioFile& file);
    // Header, "fmt " and "data" from the file's position 0; false (logged)
    // for a malformed file of this kind, quietly for another kind.
    static bool ReadLayout(IAudioFile& file, SLayout& layout);

    std::shared_ptr<IAudioFile> m_file;
    WAVEFORMATEX m_format;
    uint32_t m_dataLength = 0;
    uint32_t m_dataStart = 0;
    // The byte of the data the next Read starts at.
    uint32_t m_readBase = 0;
};
} // namespace Tarvo
