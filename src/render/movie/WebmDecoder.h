#pragma once
// Plays the first video track (VP8) of a WebM file, with an optional "_alpha"
// companion of the same picture size whose luma becomes alpha.
//
// - DoCreate keeps the files open and accepts them only when each starts with a
//   valid EBML header.
// - DoLoad parses the container once and indexes every block of the video
//   track with its time in seconds, taken from the file's time-code scale, and
//   the clip's end: the last frame's time plus its duration (its block's or the
//   track's default), else the container's duration, else the last frame lasts
//   as long as the one before it. A file cut short indexes the frames it holds
//   whole and logs that it ends early. A container damaged before its end, no
//   frame, another codec, a track side outside 1..kMaxMovieSide, or a first
//   frame that is not a key frame of the track's size fails the load with a
//   log line.
// - Update decodes the blocks from the last decoded one up to the last block
//   whose time is at or before the time (compared as floats, so the time n/10
//   reaches the block at n/10); a time at or past the clip's end decodes the
//   last block and answers false.
//   A block that yields no picture (an alternate-reference frame) keeps the
//   previous image. A key frame whose header declares another size than its
//   track's is refused with a log line before libvpx sees it.
// - Render uploads the decoded picture at its own size (clamped to the
//   texture); an alpha picture of another size than the colour picture is
//   ignored (alpha 255).
// - GetTime is the requested time, not the shown frame's.
#include "render/movie/MovieDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct vpx_codec_ctx;

namespace Tarvo
{
class CGfxStream;

class CWebmDecoder : public CMovieDecoder
{
public:
    // Random access to one file through the renderer's file access.
    class MkvReader
    {
    public:
        // Opens the path (not preloaded), replacing any open stream.
        bool Open(const std::string& path);
        bool Close();
        // Reads exactly length bytes at position: 0, or -1 without a stream, for a
        // negative argument, a position at or past the end, or a short read. A
        // zero length answers 0.
        int Read(int64_t position, long length, unsigned char* buffer);
        // The stream size into each non-null pointer: 0, or -1 without a stream.
        int Length(int64_t* total, int64_t* available);
        const std::shared_ptr<CGfxStream>& GetStream() const { return m_stream; }

    private:
        std::shared_ptr<CGfxStream> m_stream;
    };

    CWebmDecoder();
    ~CWebmDecoder() override;
    CWebmDecoder(const CWebmDecoder&) = delete;
    CWebmDecoder& operator=(const CWebmDecoder&) = delete;

    bool DoLoad() override;
    bool Unload() override;
    bool GetSize(int& width, int& height) override;
    bool DoCreate(const std::string& path) override;
    bool Update(float time, bool absolute) override;
    bool Render(const std::shared_ptr<ITexture>& texture) override;
    bool Rewind() override;
    bool GetTextureSize(int& width, int& height) override;
    bool GetFrameCount(int& count) override;
    float GetTime() override;

    // Whether a usable companion supplies alpha.
    bool HasAlpha() const { return m_hasAlpha; }

    // Decode the block of one entry of the colour index, or of the
    // companion's (its picture becomes the one Render uploads); false for an
    // entry past the index, before a load or without a companion, for a block
    // that cannot be read or a decode error (logged).
    bool DecodeFrame(size_t entry);
    bool DecodeAlphaFrame(size_t entry);

    struct SBlock
    {
        double time = 0.0;     // absolute time of the block, in seconds
        uint64_t position = 0; // first byte of its first frame
        uint64_t size = 0;     // bytes of that frame
        double duration = 0.0; // seconds its block group says it lasts; 0 when unstated
    };
    struct SSide; // one file: reader, index, codec, picture

private:
    bool LoadSide(SSide& side, const std::string& path, bool colour);
    void UnloadSide(SSide& side);
    bool DecodeUpTo(SSide& side, size_t target);
    // Decodes the side up to its entry on screen at the time (its last entry
    // past its end); false when a decode fails.
    bool Advance(SSide& side, float time);
    bool DecodeSideFrame(SSide& side, size_t entry);
    // Logs a libvpx error of the codec with the message.
    static void CodecError(vpx_codec_ctx& codec, const char* message);

    std::unique_ptr<SSide> m_colour;
    std::unique_ptr<SSide> m_alpha;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_hasAlpha = false;
    float m_time = 0.0f;
    std::string m_path;
    std::string m_alphaPath;
};
} // namespace Tarvo
