#pragma once
// The audio decoders: each turns one audio file into little-endian PCM bytes
// that can be copied straight into a sound buffer.
//
// - cWaveDecoder: RIFF/WAVE files of uncompressed integer PCM (8, 16, 24 or 32
//   bits), delivered as stored;
// - cVorbisDecoder: Ogg Vorbis files, delivered as signed 16-bit PCM;
// - cCaffDecoder: CAF files holding Apple Lossless (16, 24 or 32 bits, as
//   stored) or IMA4 ADPCM (1 or 2 channels, delivered as signed 16-bit PCM).
//
// How the audio layer uses them: it keeps one prototype of each kind, in the
// order of CreateDecoderPrototypes (WAVE, Vorbis, CAF); to load a file it asks
// the prototypes in that order (FindDecoderFor: IDecoder::CanDecode, which
// looks at the file's content, never at its name) and opens a fresh instance
// (IDecoder::Clone, then IDecoder::Open) of the first that accepts.
//
// Positions and sizes at this interface are byte counts of the decoded PCM,
// 0 to GetSize(). A decoder reads on from where the previous Read stopped, so
// reading a sound in pieces of any size gives the same bytes as reading it
// whole; Seek moves to any byte (Seek(0) rewinds, which loops use).
// Multi-channel samples are interleaved; GetFormat().nBlockAlign bytes make
// one frame.
//
// Bad input: a file that is not of a decoder's kind is refused quietly by its
// CanDecode (the next decoder tries). A file of the decoder's kind that is
// malformed - sizes beyond the file or beyond fixed caps, zero or inconsistent
// channels, rates, alignments or bit depths, unsupported encodings - is
// refused by CanDecode and by Open, each refusal with one logged line naming
// the file and the fault (a few faults only Open can see); it never makes the
// decoder read or write outside its buffers. Damaged data met while reading
// fails that Read with a logged line.
//
// Threads: one decoder is used by one thread at a time. The process-wide
// scratch pool (cDecoderBase) has a lock of its own, the innermost lock of the
// audio layer.
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class IAudioFile;

// The decoded format, laid out as the Windows record of that name. Every
// decoder sets wFormatTag 1 (PCM), nBlockAlign = nChannels x wBitsPerSample /
// 8 and nAvgBytesPerSec = nSamplesPerSec x nBlockAlign; cbSize is 0.
struct WAVEFORMATEX
{
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

class IDecoder
{
public:
    virtual ~IDecoder();
    // A new, unopened decoder of the same kind.
    virtual std::shared_ptr<IDecoder> Clone() = 0;
    // True when this decoder can open the file. Leaves the file at the
    // position it had. A null or unopened file is refused.
    virtual bool CanDecode(const std::shared_ptr<IAudioFile>& file) = 0;
    // Opens the file for decoding and keeps it; the position is 0 afterwards.
    // False when the decoder is already open, the file is null or empty, or
    // the file is refused; a failed open leaves the decoder closed and the
    // file at the position it had.
    virtual bool Open(const std::shared_ptr<IAudioFile>& file) = 0;
    // Drops the file and all decoding state; GetSize() is 0 afterwards.
    virtual void Close() = 0;
    // Decodes up to bytes bytes from the position into destination and moves
    // past them. Delivers min(bytes, GetSize() - position) bytes unless the
    // file fails; delivered (may be null) receives the count delivered.
    // True when all of those were delivered (also for a request of 0 bytes);
    // false without an open file, with a null destination, on a read or
    // decode error, and for a request at the end (nothing left). Bytes past
    // the count delivered are left untouched.
    virtual bool Read(void* destination, uint32_t bytes, uint32_t* delivered) = 0;
    // Moves the position to a byte of the decoded data, 0 to GetSize()
    // inclusive (GetSize() is the end: a Read there delivers nothing). Any
    // byte is accepted, also one inside a frame: reading on from there
    // delivers the bytes a whole read has at that offset. False, the
    // position unchanged, beyond the end or when not open.
    virtual bool Seek(uint32_t position) = 0;
    // The decoded length in bytes, a whole number of frames; 0 when not open.
    virtual uint32_t GetSize() const = 0;
    // The format of the decoded data; all zero when not open.
    virtual WAVEFORMATEX GetFormat() const = 0;
    // "Wave Decoder", "OGG Vorbis Decoder" or "CAFF Decoder".
    virtual const char* GetName() const = 0;
};

// The base of every decoder: counts the live decoders and owns the scratch
// pool, a process-wide list of reusable heap blocks that decoders take for
// their work areas during a read and give back afterwards. At most 512 KiB of
// blocks stay listed; the pool is emptied when the last decoder goes.
class cDecoderBase : public IDecoder
{
public:
    cDecoderBase();
    ~cDecoderBase() override;
    cDecoderBase(const cDecoderBase&) = delete;
    cDecoderBase& operator=(const cDecoderBase&) = delete;

    // A block of at least bytes bytes (a listed one when one is large enough,
    // else a new one); never null.
    static void* AllocScratch(uint32_t bytes);
    // Gives a block from AllocScratch back (null does nothing): listed while
    // the listed blocks stay within 512 KiB, else freed at once.
    static void FreeScratch(void* block);
    // Frees every listed block.
    static void FreeAllScratch();

    // What the pool holds now, for diagnostics and tests.
    struct SScratchStats
    {
        uint32_t listedBlocks = 0;
        uint64_t listedBytes = 0;   // sizes last requested of the listed blocks
        uint64_t handedOutBytes = 0;
        uint32_t aliveBlocks = 0; // listed and handed out
    };
    static SScratchStats GetScratchStats();
    // The number of decoders alive.
    static uint32_t GetLiveDecoders();
};

// A scratch block taken for one scope.
class cScratchBlock
{
public:
    explicit cScratchBlock(uint32_t bytes) : m_data(static_cast<uint8_t*>(cDecoderBase::AllocScratch(bytes))) {}
    ~cScratchBlock() { cDecoderBase::FreeScratch(m_data); }
    cScratchBlock(const cScratchBlock&) = delete;
    cScratchBlock& operator=(const cScratchBlock&) = delete;
    uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_data;
};

// One prototype of each decoder, in the order files are offered to them:
// cWaveDecoder, cVorbisDecoder, cCaffDecoder.
std::vector<std::shared_ptr<IDecoder>> CreateDecoderPrototypes();
// The first prototype whose CanDecode accepts the file; empty when none does
// (not logged: the caller reports the file it could not load).
std::shared_ptr<IDecoder> FindDecoderFor(const std::vector<std::shared_ptr<IDecoder>>& prototypes,
                                         const std::shared_ptr<IAudioFile>& file);
// FindDecoderFor, then a fresh instance of the found decoder (Clone) opened on
// the file; empty when no decoder accepts the file or the open fails.
std::shared_ptr<IDecoder> OpenDecoderFor(const std::vector<std::shared_ptr<IDecoder>>& prototypes,
                                         const std::shared_ptr<IAudioFile>& file);
} // namespace Tarvo
