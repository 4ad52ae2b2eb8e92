#pragma once
// Plays the first Theora stream of an Ogg file, with an optional "_alpha"
// companion read the same way in lock step, whose luma becomes alpha.
//
// - The file is read forward in 4096-byte chunks; pages are split by serial
//   number into streams, and only the chosen Theora stream (the lowest serial)
//   gets the pages after the headers. Going back in time re-reads the file
//   from its first byte.
// - DoCreate opens nothing: every non-empty path is accepted.
// - DoLoad fails when the file cannot be opened (the file system tells of
//   it), and with a log line when a Theora header is damaged, no decoder can
//   be made for it, a frame side is outside 1..kMaxMovieSide (checked before
//   the decoder is made), or the pixel format is not 4:2:0. A file without any
//   Theora stream loads, but GetSize, Update and Render answer false. A
//   companion that is damaged, has no Theora stream or another picture size is
//   logged and ignored (alpha 255).
// - Update decodes packets while the last decoded frame ends at or before the
//   time, so frame n of a clip at 10 frames a second shows during
//   [n/10, (n+1)/10) (the first frame from the start); a packet that carries
//   its granule position sets the frame count, so frames after lost ones keep
//   their times. At the end of the file the pages still held are drained, so
//   the last frames are shown. False at the end of the movie.
// - A stream that loses packets, or a file that stops before its stream's last
//   page, is logged once per load (the frames it holds play); headers cut
//   short fail the load.
// - Render uploads the picture region (pic_x, pic_y, pic_width, pic_height)
//   cut to the decoded planes and to the texture; the texture is the encoded
//   frame size (GetTextureSize), the picture size is GetSize.
// - GetTime is the end time of the last decoded frame.
#include "render/movie/MovieDecoder.h"

#include <memory>
#include <string>

namespace Tarvo
{
class COggDecoder : public CMovieDecoder
{
public:
    COggDecoder();
    ~COggDecoder() override;
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;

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

    struct SSide; // one file: synchroniser, streams, chosen video stream

private:
    enum class EChoice
    {
        kVideo,   // a Theora stream with a decoder
        kNone,    // no Theora stream
        kDamaged, // a damaged header, no decoder, or an unsupported format
    };
    bool OpenSide(SSide& side);
    EChoice ReadHeadersAndChoose(SSide& side);
    void ResetSide(SSide& side);
    bool DecodeTo(SSide& side);
    bool SameSize(const SSide& a, const SSide& b) const;

    std::unique_ptr<SSide> m_colour;
    std::unique_ptr<SSide> m_alpha;
    float m_time = 0.0f;
    bool m_hasAlpha = false;
};
} // namespace Tarvo
