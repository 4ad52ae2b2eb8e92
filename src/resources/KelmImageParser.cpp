/*
 * Turns an XML description of an animation into a list of distinct source names and a list of
 * frames that index into it. Parsing by file name opens a stream and hands it to the stream
 * overload, which checks the root, reads its settings and then walks the children. Results are
 * gathered in local variables and moved into the members by one lambda, so both the complete and
 * the cut-short outcome store the same set of fields. Numeric attributes and flags pass through
 * one reader that substitutes a fallback for unusable text.
 */
#include "resources/KelmImageParser.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "values/TextUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace Tarvo
{
namespace
{
bool IsBlank(char c)
{
    // Comparing with fixed characters keeps the result independent of the C locale and also works
    // for a negative char, which std::isspace does not accept.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text after leading blanks and an optional '+' (a '-' stays for
// from_chars); false when a '+' is followed by another sign.
bool SkipToNumber(const char*& first, const char* last)
{
    while (first != last && IsBlank(*first))
        ++first;
    if (first != last && *first == '+')
    {
        ++first;
        // from_chars takes a '-' itself, so without this test "+-5" would read as -5.
        if (first != last && (*first == '+' || *first == '-'))
            return false;
    }
    return true;
}

// out is written only on success; text after the number is ignored because result.ptr is not
// examined.
template <typename T> bool ReadNumber(const char* text, T& out)
{
    if (text == nullptr)
        return false;
    const char* first = text;
    const char* last = text + std::strlen(text);
    if (!SkipToNumber(first, last))
        return false;
    T value{};
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc())
        return false;
    // from_chars reads "inf" and "nan" as successful floating-point values, so they have to be
    // rejected separately; integers have no such values.
    if constexpr (std::is_floating_point_v<T>)
    {
        if (!std::isfinite(value))
            return false;
    }
    out = value;
    return true;
}

// The attribute's value as T, or the fallback when it is missing or unreadable.
template <typename T> T ReadAttribute(const IXMLNode& node, const char* name, T fallback)
{
    if (!node.HasAttribute(name))
        return fallback;
    T value{};
    return ReadNumber(node.GetAttribute(name), value) ? value : fallback;
}

// A flag reads as the number 0 or 1; anything else is unreadable.
bool ReadFlagAttribute(const IXMLNode& node, const char* name)
{
    // The integer read stops at the first character that does not fit: "1.5" reads as 1 and gives
    // true, while "2" and "true" give false.
    const int32_t value = ReadAttribute<int32_t>(node, name, 0);
    return value == 1;
}

// The first blank-separated word of the attribute (empty when there is none).
std::string ReadWordAttribute(const IXMLNode& node, const char* name)
{
    if (!node.HasAttribute(name))
        return std::string();
    const char* text = node.GetAttribute(name);
    if (text == nullptr)
        return std::string();
    // " walk.png x" gives "walk.png", so a name containing a blank is cut there. Text of blanks
    // alone leaves end equal to text and gives an empty word.
    while (*text != '\0' && IsBlank(*text))
        ++text;
    const char* end = text;
    while (*end != '\0' && !IsBlank(*end))
        ++end;
    return std::string(text, end);
}
} // namespace

void CKelmImageParser::Reset()
{
    // GetSources and GetFrames return references to these vectors, so a caller still holding one
    // sees it emptied by the next Parse.
    m_sources.clear();
    m_frames.clear();
    m_blendFrames = false;
    m_randomStart = false;
    m_width = 0;
    m_height = 0;
    m_fps = 0.0f;
}

// A refused descriptor is logged with its file and the reason, so that an
// author learns why an image shows nothing.
bool CKelmImageParser::Refuse(const std::string& fileName, const std::string& reason)
{
    // The result is always false, which lets a caller log, empty the parser and fail in a single
    // return statement.
    TARVO_LOG_ERROR(1, "Image descriptor '%s' refused: %s", fileName.c_str(), reason.c_str());
    Reset();
    return false;
}

bool CKelmImageParser::Parse(const std::string& descriptorFileName)
{
    Reset();
    IKelm* const kelm = CKelm::Kelm();
    // A missing engine object gives a null pointer here, so it shares the refusal for a missing
    // file system.
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    if (!fileSystem)
        return Refuse(descriptorFileName, "there is no file system");
    const std::shared_ptr<IStreamReader> reader = fileSystem->ReadStreamEx(descriptorFileName, false);
    if (!reader)
        return Refuse(descriptorFileName, "the file can't be opened");
    return Parse(reader, descriptorFileName);
}

bool CKelmImageParser::Parse(const std::shared_ptr<IStreamReader>& reader,
                             const std::string& descriptorFileName)
{
    // This overload is public and can be called directly, so it empties the parser itself instead
    // of relying on the file-name version.
    Reset();
    if (!reader)
        return Refuse(descriptorFileName, "the file can't be opened");
    bool loaded = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(reader, 0, &loaded);
    if (!loaded || !root)
        return Refuse(descriptorFileName, "it is not an XML document");
    if (!Util::EqualsNoCase(root->GetName(), "animatedimage"))
        return Refuse(descriptorFileName, "the root element is not \"animatedimage\"");
    const uint32_t frameCount = root->GetChildCount();
    if (frameCount == 0)
        return Refuse(descriptorFileName, "it has no frame");
    // Checked before the loop so that the count also bounds the reserve below.
    if (frameCount > kMaxImageFrames)
        return Refuse(descriptorFileName, "it has too many frames");

    float fps = ReadAttribute<float>(*root, "fps", 1.0f);
    // Being above 0 is not enough: the reciprocal of 1e-39 exceeds the largest float and becomes
    // infinite.
    if (!(fps > 0.0f) || !std::isfinite(1.0f / fps))
    {
        // A missing or unreadable fps became 1 and passed the test, so the attribute is present
        // whenever this message is built.
        TARVO_LOG_WARNING(1, "Image descriptor '%s': fps %s gives no frame duration; 1 is used",
                          descriptorFileName.c_str(), root->GetAttribute("fps"));
        fps = 1.0f;
    }
    const bool blendFrames = ReadFlagAttribute(*root, "blendframes");
    const bool randomStart = ReadFlagAttribute(*root, "randomstart");
    const int32_t width = ReadAttribute<int32_t>(*root, "width", 0);
    const int32_t height = ReadAttribute<int32_t>(*root, "height", 0);

    std::vector<std::string> sources;
    std::vector<SImageFrame> frames;
    std::unordered_map<std::string, int32_t> sourceIndex;
    // Takes what was read (all of it, or the frames before a refused one).
    const auto keep = [&]
    {
        m_sources = std::move(sources);
        m_frames = std::move(frames);
        m_blendFrames = blendFrames;
        m_randomStart = randomStart;
        m_width = width;
        m_height = height;
        m_fps = fps;
    };
    frames.reserve(frameCount);
    for (uint32_t i = 0; i < frameCount; ++i)
    {
        const std::shared_ptr<IXMLNode> element = root->GetChild(i);
        // A null child counts as a frame without a source, so the code after the check can
        // dereference element.
        const std::string source = element ? ReadWordAttribute(*element, "source") : std::string();
        if (source.empty())
        {
            // The frames before it stay, without their durations, with the
            // animation's settings read from the root.
            TARVO_LOG_ERROR(1, "Image descriptor '%s' refused: frame %u has no \"source\"",
                            descriptorFileName.c_str(), i + 1);
            // Refuse would call Reset and drop the earlier frames, so this path logs and stores
            // them itself. The locals are moved from afterwards, hence the immediate return.
            keep();
            return false;
        }
        SImageFrame frame;
        // The candidate index is the list's size before the push, which is the place a new name
        // will take. Sources a, b, a give indices 0, 1, 0 and two stored names.
        const auto known = sourceIndex.try_emplace(source, int32_t(sources.size()));
        if (known.second)
            sources.push_back(source);
        frame.source = known.first->second;
        frame.left = ReadAttribute<float>(*element, "left", 0.0f);
        frame.top = ReadAttribute<float>(*element, "top", 0.0f);
        frame.right = ReadAttribute<float>(*element, "right", 1.0f);
        frame.bottom = ReadAttribute<float>(*element, "bottom", 1.0f);
        frame.dx = ReadAttribute<float>(*element, "dx", 0.0f);
        frame.dy = ReadAttribute<float>(*element, "dy", 0.0f);
        // Defaulting to the animation's own size makes the division below yield 1 when the frame
        // gives none.
        frame.width = ReadAttribute<float>(*element, "width", float(width));
        frame.height = ReadAttribute<float>(*element, "height", float(height));
        // With an animation width of 200, a frame width of 100 becomes 0.5 and a dx of 50 becomes
        // 0.25. A zero width cannot be divided by, so the pixel values just read are replaced.
        if (width != 0)
        {
            frame.width /= float(width);
            frame.dx /= float(width);
        }
        else
        {
            frame.width = 1.0f;
            frame.dx = 0.0f;
        }
        if (height != 0)
        {
            frame.height /= float(height);
            frame.dy /= float(height);
        }
        else
        {
            frame.height = 1.0f;
            frame.dy = 0.0f;
        }
        frames.push_back(frame);
    }
    // Durations are filled in only once every frame was accepted, and before keep moves the vector
    // away. An fps of 25 gives 0.04 seconds.
    for (SImageFrame& frame : frames)
        frame.duration = 1.0f / fps;

    keep();
    return true;
}
} // namespace Tarvo
