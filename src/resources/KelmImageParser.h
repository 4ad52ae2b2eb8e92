#pragma once
// The reader of image descriptors (".kelmimage" files): an animated image -
// a stop-motion animation or an animated cursor - described as a sequence of
// frames cut out of one or more image files. IKelm::CreateImageParser hands
// out a new parser on every call; each parser reads one descriptor at a time.
//
// The descriptor is an XML document, opened by its bare file name through the
// engine's file system:
//   <animatedimage fps="25" blendframes="0" randomstart="0" width="200" height="100">
//     <frame source="walk.png" left="0" top="0" right="0.5" bottom="1"
//            dx="50" dy="0" width="100" height="100"/>
//     ...
//   </animatedimage>
// - The root is named "animatedimage" in any ASCII letter case. Its attributes
//   and their defaults (missing or unreadable): "fps" float 1, "blendframes"
//   and "randomstart" 0 or 1 (false), "width" and "height" integers (0).
// - Every child element is a frame, whatever its name, in document order.
//   "source" (required) is the first blank-separated word of the attribute;
//   "left", "top" (0), "right", "bottom" (1) are the part of the source image
//   the frame shows, in the source's normalised coordinates; "dx", "dy" (0)
//   and "width", "height" (the animation's width and height) place the frame
//   inside the animation, in pixels of the animation.
// - Numbers are read like a stream extraction of their type, independent of
//   the C locale: leading blanks are skipped, an optional sign, then as much
//   as fits ("12px" reads 12); nothing readable, or a value out of range or
//   not finite, counts as unreadable. A flag must read as the number 0 or 1.
// - A frame's width and dx are divided by the animation's width; without an
//   animation width the frame's dx is 0 and its width 1. The same for height
//   and dy with the animation's height.
// - Every frame lasts 1 / fps seconds. An fps that is not above 0, or so
//   small that 1 / fps is not finite, is refused with a warning and read as 1.
//
// A descriptor that cannot be read - no such file, not XML, a root of another
// name, no frame, more than kMaxImageFrames frames - is refused with a logged
// error: Parse returns false and the parser is left empty (no sources, no
// frames, both flags false, sizes and fps 0). A frame without "source" is
// refused the same way, but what was read before it stays: the root's
// settings, the sources and the frames before it, whose durations are not set
// (0).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;

// The most frames a descriptor may hold.
constexpr size_t kMaxImageFrames = 10000;

// One frame of an animated image.
struct SImageFrame
{
    // Index into the parser's list of source names.
    int32_t source = 0;
    // Seconds: 1 / fps, the same for every frame.
    float duration = 0.0f;
    // The part of the source image shown, in the source's normalised coordinates.
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    // The frame's size and offset as fractions of the animation's size.
    float width = 1.0f;
    float height = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

class IKelmImageParser
{
public:
    virtual ~IKelmImageParser() = default;
    // Reads the descriptor of that file name; true when it was read completely
    // (see the top of this file). Every call starts from an empty parser.
    virtual bool Parse(const std::string& descriptorFileName) = 0;
    // Each distinct source image name once, in order of first use.
    virtual const std::vector<std::string>& GetSources() = 0;
    // The frames in document order.
    virtual const std::vector<SImageFrame>& GetFrames() = 0;
    virtual bool IsBlendFrames() = 0;
    virtual bool IsRandomStart() = 0;
};

class CKelmImageParser final : public IKelmImageParser
{
public:
    CKelmImageParser() = default;

    bool Parse(const std::string& descriptorFileName) override;
    // Reads a descriptor from the reader the same way (the name is for messages).
    bool Parse(const std::shared_ptr<IStreamReader>& reader, const std::string& descriptorFileName);
    const std::vector<std::string>& GetSources() override { return m_sources; }
    const std::vector<SImageFrame>& GetFrames() override { return m_frames; }
    bool IsBlendFrames() override { return m_blendFrames; }
    bool IsRandomStart() override { return m_randomStart; }

    float GetFps() const { return m_fps; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    void Reset();
    bool Refuse(const std::string& fileName, const std::string& reason);

    std::vector<std::string> m_sources;
    std::vector<SImageFrame> m_frames;
    bool m_blendFrames = false;
    bool m_randomStart = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_fps = 0.0f;
};
} // namespace Tarvo
