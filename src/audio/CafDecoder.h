#pragma once
// The CAF (Core Audio Format) decoder: Apple Lossless, decoded by libavcodec's
// ALAC decoder into packed little-endian PCM of the stored bit depth (16, 24
// or 32), and IMA4 ADPCM, decoded here into signed 16-bit PCM. Every other
// encoding (linear PCM included) is refused.
//
// Accepted files (every field big-endian): "caff", version 1, flags 0, then
// chunks (type, 64-bit size) that all lie within the file - a "data" chunk of
// size -1 runs to the end of the file. A "desc" chunk is required.
// - "alac": also "kuki" (the decoder configuration: 24 bytes, optionally
//   after a "frma" and an "alac" atom header; compatible version 0; 1 to 8
//   channels; 16, 24 or 32 bits; a frame length equal to the description's
//   frames per packet, at most 65536), "pakt" (packet sizes, each at most a
//   packet's uncompressed size + 512 bytes, together within the data chunk;
//   the count is that of the sizes the table really holds) and "data"; the
//   length is the valid frames of the table, at most the frames the packets
//   really hold (the last packet is decoded at opening to count them);
// - "ima4": 1 or 2 channels, 64 frames and 34 bytes per channel in every
//   packet; the packet count is the data size / the packet size.
// The decoded length must stay below 4 GiB; the cookie and packet table are
// capped at 64 KiB and 16 MiB. Anything else is refused with a logged line.
#include "audio/AudioDecoder.h"


namespace Tarvo
{
class cCaffDecoder final : public cDecoderBase
{
public:
    cCaffDecoder();
    ~cCaffDecoder() override;

    std::shared_ptr<IDecoder> Clone() override;
    bool CanDecode(const std::shared_ptr<IAudioFile>& file) override;
    bool Open(const std::shared_ptr<IAudioFile>& file) override;
    void Close() override;
    bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
    bool Seek(uint32_t position) override;
    uint32_t GetSize() const override;
    WAVEFORMATEX GetFormat() const override;
    const char* GetName() const override;

    // Decodes count IMA4 blocks of one channel: each block of 34 bytes (a
    // 16-bit big-endian header: predictor in the high 9 bits, step index in
    // the low 7, limited to 88; then 64 four-bit codes, low nibble first),
    // read every inputStride bytes, gives 64 samples written to every
    // outputStride-th sample of output.
    static void DecodeIma4(const uint8_t* input, uint32_t inputStride, uint32_t count, int16_t* output,
                           uint32_t outputStride);

    struct CafChunkInfo;

private:
    class cAlacDecoder;

    // Reads packet (seeking when the file stands elsewhere) and decodes it
    // into output; frames receives the frames it held. Logs a packet that
    // does not decode.
    bool DecodeAlacPacket(uint32_t packet, uint8_t* input, uint8_t* output, uint32_t& frames);
    bool ReadAlac(uint8_t* destination, uint32_t bytes, uint32_t& delivered);
    bool ReadIma4(uint8_t* destination, uint32_t bytes, uint32_t& delivered);
    // Header check, chunk walk and the format checks; false (logged) for a
    // malformed CAF file, quietly for a file of another kind.
    static bool ParseFile(IAudioFile& file, bool payload, CafChunkInfo& info);
    // "caff", version 1, flags 0.
    static bool CheckHeader(IAudioFile& file);
    // The walk over the chunks after the header into info; with payload it
    // also reads the packet table. False (logged) for a chunk that does not
    // fit the file.
    static bool ParseChunks(IAudioFile& file, bool payload, CafChunkInfo& info);
    // Reads at most count packet sizes (base-128 numbers, high bit continues,
    // at most 5 bytes each) from the table; a number cut short ends the list.
    static void ReadPacketSizes(const std::vector<uint8_t>& table, int64_t count, std::vector<uint32_t>& sizes);
    // Finds and checks the ALAC configuration in the cookie (logged when not).
    static bool CheckAlacCookie(const char* name, CafChunkInfo& info);

    std::shared_ptr<IAudioFile> m_file;
    WAVEFORMATEX m_format;
    std::unique_ptr<CafChunkInfo> m_info;
    std::unique_ptr<cAlacDecoder> m_alac;
    uint32_t m_totalLength = 0;
    // The byte of the decoded data the next Read starts at.
    uint32_t m_position = 0;
    // Frames of the current packet already delivered.
    uint32_t m_framePosition = 0;
    // The next packet to read from the file.
    uint32_t m_currentPacket = 0;
    // Packets in the file (the count the packet table really holds for ALAC).
    uint32_t m_packetCount = 0;
    bool m_opened = false;
};
} // namespace Tarvo
