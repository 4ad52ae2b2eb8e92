#pragma once
// Movie decoding: the decoder interface both movie decoders implement, the
// factory that picks one for a path, the companion-name rule, the alpha
// expansion table and the upload of one decoded Y'CbCr 4:2:0 frame into a
// locked texture.
//
// Contract of every decoder (all calls on one thread; decoding happens in
// Update, conversion in Render):
// - DoCreate(path) binds the decoder to a movie and records whether its alpha
//   companion ("<name>_alpha.<ext>") exists; it decodes nothing.
// - DoLoad() reads the headers and prepares the codecs; Unload() releases that
//   state but keeps the binding, so DoLoad may run again.
// - Update(time, absolute) moves the current time (to time, or by time) and
//   decodes forward, frame by frame, up to the frame on screen at that time:
//   the last frame whose time is at or before it (the first frame before the
//   first frame's time); the first frame at or after it would show each frame
//   before its time and the last one for no time at all. A time earlier than
//   the current one rewinds first.
//   False means the end of the movie - the time has reached the end of the last
//   frame (its time plus its duration), so a clip of 20 frames at 10 frames a
//   second ends at 2.0 s - or a decode that cannot go on.
// - A clip cut short plays the whole frames it holds, then ends; its loader
//   logs that it ends early.
// - A movie whose picture is wider or taller than kMaxMovieSide fails its load
//   with a log line before any frame is decoded.
// - Render(texture) writes the current frame into a texture of format 0
//   (32-bit colour; blue-first when the texture's aux flag is set) or 11
//   (packed Y', Cb, Cr, A); false without a frame, a texture or for any other
//   format. A texture that cannot be locked is skipped (still true).
// - The picture (GetSize) occupies the top-left corner of a texture of
//   GetTextureSize; one padding column and row repeat its edge when the
//   texture is larger.
// - GetFrameCount writes -1 (unknown).
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class ITexture;

// The largest picture side a movie may have, in pixels: larger claims are
// refused before a decoder reserves memory for them.
constexpr int kMaxMovieSide = 4096;

// Texture format codes a frame upload accepts.
enum EMovieTextureFormat : int
{
    kMovieTextureColour = 0,
    kMovieTextureYCbCrA = 11,
};

class IMovieDecoder
{
public:
    virtual ~IMovieDecoder() = default;
    virtual bool DoLoad() = 0;
    virtual bool Unload() = 0;
    virtual bool GetSize(int& width, int& height) = 0;
};

class CMovieDecoder : public IMovieDecoder
{
public:
    virtual bool DoCreate(const std::string& path) = 0;
    virtual bool Update(float time, bool absolute) = 0;
    virtual bool Render(const std::shared_ptr<ITexture>& texture) = 0;
    virtual bool Rewind() = 0;
    virtual bool GetTextureSize(int& width, int& height) = 0;
    virtual bool GetFrameCount(int& count) = 0;
    virtual float GetTime() = 0;
};

// A WebM decoder when the file (and its companion) starts with a valid EBML
// header, otherwise an Ogg decoder; empty for an empty path.
std::shared_ptr<CMovieDecoder> CreateMovieDecoder(const std::string& path);

// "_alpha" inserted before the last "." of the path (appended without one):
// "video/intro.webm" -> "video/intro_alpha.webm".
std::string MakeAlphaCompanionPath(const std::string& path);

// 256 entries mapping the companion's limited-range luma to alpha: 0 up to 16,
// floor((i - 16) * 255 / 218) from 17 to 233, 255 from 234.
const uint8_t* GetAlphaExpansionTable();

// One plane of 8-bit samples: the first picture sample and the row stride.
struct SMoviePlane
{
    const uint8_t* data = nullptr;
    int stride = 0;
};

// Writes a width x height picture into the texture's top-left corner (format 0
// through the table-driven converter, format 11 as Y', Cb, Cr, A), repeating
// its last column and row into the texel column and row next to it when the
// texture is larger. The picture is clamped to the texture. With an alpha
// plane (data not null) alpha is its expanded luma, otherwise 255; the format-0
// corner texel (width, height) stays opaque. False, nothing locked, for other
// formats or a null texture; true (nothing written) when the lock gives no
// pixels. The conversion runs inside the render profiling section
// "yuv420_2_rgb8888" (RenderProfileScope: the live renderer's callback).
bool UploadMovieFrame(ITexture& texture, const SMoviePlane& y, const SMoviePlane& cb, const SMoviePlane& cr,
                      int width, int height, const SMoviePlane& alpha);
} // namespace Tarvo
