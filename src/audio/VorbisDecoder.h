#pragma once
// The Ogg Vorbis decoder: decodes through vorbisfile into signed 16-bit
// little-endian PCM, interleaved in Vorbis channel order.
//
// Accepted: a seekable Ogg Vorbis stream whose length is known and below
// 4 GiB of decoded PCM; a chained stream only when every link has the first
// link's channels and rate. Files that are not Ogg are refused quietly; an Ogg
// file that vorbisfile cannot open as Vorbis is refused with a logged line.
#include "audio/AudioDecoder.h"

namespace Tarvo
{
class cVorbisDecoder final : public cDecoderBase
{
public:
    cVorbisDecoder();
    ~cVorbisDecoder() override;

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
    struct SState; // the vorbisfile stream state

    // Decodes whole frames into out + done until done reaches bytes or the
    // stream ends; false on a decoding error.
    bool DecodeFrames(char* out, uint32_t bytes, uint32_t& done);
    // Decodes the frame at the stream's position into m_frame.
    bool DecodeHeldFrame();

    std::shared_ptr<IAudioFile> m_file;
    std::unique_ptr<SState> m_state;
    WAVEFORMATEX m_format;
    uint32_t m_totalLength = 0;
    // The byte of the decoded data the next Read starts at.
    uint32_t m_position = 0;
    // The frame the position lies inside, already taken from the stream (a
    // read ended inside it); up to 255 channels of 2 bytes.
    uint8_t m_frame[510] = {};
    bool m_frameHeld = false;
    bool m_opened = false;
};
} // namespace Tarvo
