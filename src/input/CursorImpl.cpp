/*
 * Carries a cursor request from its text to an installed system cursor. SetCursor looks the
 * request up in m_cache; on a miss it loads the source images, cuts and tints the frames and asks
 * the derived class for a handle per frame. ApplyEntry then copies the entry into m_applied, which
 * UpdateAnimation steps through, passing handles to SetCursorHandle. The cache owns these handles
 * and m_applied only borrows them, so the two must be emptied together. The derived classes at the
 * end decide whether a handle is installed, ignored or never made.
 */
#include "input/CursorImpl.h"

#include "core/ImageData.h"
#include "core/Kelm.h"
#include "input/Cursor.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"
#include "resources/ImageDecoders.h"
#include "resources/KelmImageParser.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int kHotSpotBound = 1 << 20;

// trunc(v + 0.5) as the frame arithmetic rounds, held within the int range:
// a descriptor's edges may be any float, and such a frame is refused as one
// past the image.
int32_t RoundHalfUp(double value)
{
    return FloatToIntWithin(value + 0.5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0);
}

// The tint factor of a colour component: 0..255 after clamping to 0..1 (taken
// to its low 8 bits unclamped, a component a little above 1 would wrap and
// tint the cursor almost black).
uint32_t TintFactor(float component)
{
    // NaN has to be replaced first, because std::clamp hands it back and converting it to uint32_t
    // is undefined. A component of 0.5 gives trunc(127.5) = 127.
    const float clamped = std::clamp(std::isnan(component) ? 0.0f : component, 0.0f, 1.0f);
    return uint32_t(std::trunc(clamped * 255.0f));
}

// The defaults describe a plain image file: the whole of image 0 as one frame. SetCursor fills the
// members by position, so their order matters.
struct SFrameSource
{
    int32_t image = 0;
    float duration = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};
} // namespace

bool ExtractCursorFrame(const SImageData& image, float left, float top, float right, float bottom,
                        const color& tint, SCursorImage& out)
{
    if ((image.bytesPerPixel != 3 && image.bytesPerPixel != 4) || !IsConsistentImage(image))
        return false;
    const int32_t w = image.width;
    const int32_t h = image.height;
    const int32_t frameWidth = RoundHalfUp((double(right) - double(left)) * w);
    const int32_t frameHeight = RoundHalfUp((double(bottom) - double(top)) * h);
    const int32_t x0 = RoundHalfUp(double(left) * w);
    const int32_t y0 = RoundHalfUp(double(top) * h);
    // Comparing x0 with w - frameWidth avoids the sum x0 + frameWidth, which could overflow
    // int32_t for extreme fractions.
    if (frameWidth <= 0 || frameHeight <= 0 || x0 < 0 || y0 < 0 || x0 > w - frameWidth || y0 > h - frameHeight)
        return false;
    // Exact white skips the multiply, since the shift by 8 divides by 256 and would darken even a
    // full component: (255 * 255) >> 8 is 254.
    const bool white = tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && tint.a == 1.0f;
    const uint32_t fr = TintFactor(tint.r), fg = TintFactor(tint.g), fb = TintFactor(tint.b),
                   fa = TintFactor(tint.a);
    out = SCursorImage();
    out.width = frameWidth;
    out.height = frameHeight;
    out.pixels.resize(size_t(frameWidth) * size_t(frameHeight));
    const size_t bpp = size_t(image.bytesPerPixel);
    for (int32_t i = 0; i < frameHeight; ++i)
    {
        for (int32_t j = 0; j < frameWidth; ++j)
        {
            const uint8_t* p = &image.data[(size_t(y0 + i) * size_t(w) + size_t(x0 + j)) * bpp];
            uint32_t a = 255, r = 0, g = 0, b = 0;
            if (bpp == 4)
                a = p[0], r = p[1], g = p[2], b = p[3];
            else
                r = p[0], g = p[1], b = p[2];
            if (!white)
            {
                r = (r * fr) >> 8;
                g = (g * fg) >> 8;
                b = (b * fb) >> 8;
                a = (a * fa) >> 8;
            }
            out.pixels[size_t(i) * size_t(frameWidth) + size_t(j)] = (a << 24) | (b << 16) | (g << 8) | r;
        }
    }
    return true;
}

ICursorImpl::ICursorImpl() = default;

std::shared_ptr<SImageData> ICursorImpl::LoadImageData(const std::string& path)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> files = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    if (!files || !files->FileExists(path))
        return nullptr;
    const std::shared_ptr<IStreamReader> stream = files->ReadStreamEx(path, false);
    if (!stream)
        return nullptr;
    // A path without a dot is taken whole as the extension, so a file named just "png" is decoded
    // as PNG.
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    if (extension == "bmp")
        return Bitmap::Load(stream);
    if (extension == "dds")
        return DDS::Load(stream);
    if (extension == "png")
        return PNG::Load(stream);
    if (extension == "jpg")
        return JPG::Load(stream);
    return nullptr;
}

ICursorImpl::~ICursorImpl() = default;

// m_applied is reset as well because it holds copies of the handles just destroyed.
// UpdateAnimation then sees fewer than two handles and does nothing.
void ICursorImpl::ReleaseCache()
{
    for (auto& [key, entry] : m_cache)
        FreeHandles(entry.handles);
    m_cache.clear();
    m_applied = SEntry();
}

void ICursorImpl::FreeHandles(const std::vector<Os::CursorHandle>& handles)
{
    for (const Os::CursorHandle handle : handles)
        DestroyCursor(handle);
}

// A failure returns before ApplyEntry, so the cursor on show and its animation stay as they were.
// Failures are not cached: the same request is loaded and built again next time.
bool ICursorImpl::SetCursor(const SCursorDescriptor& descriptor)
{
    const std::string& keyText = descriptor.file.empty() ? descriptor.name : descriptor.file;
    if (keyText.empty())
        return false;
    // A hot spot comes from content as any float; one far off the image is held
    // at a bound past any cursor (the platform keeps it to the image) and one
    // that is not a number is the centre.
    const int32_t hx = FloatToIntWithin(double(descriptor.hotSpot.x) + 0.5, -kHotSpotBound, kHotSpotBound, 0);
    const int32_t hy = FloatToIntWithin(double(descriptor.hotSpot.y) + 0.5, -kHotSpotBound, kHotSpotBound, 0);
    const Key key(hx, hy, keyText);
    const auto cached = m_cache.find(key);
    if (cached != m_cache.end())
    {
        if (cached->second.handles.empty())
            return false;
        ApplyEntry(cached->second);
        return true;
    }

    std::vector<std::string> files;
    std::vector<SFrameSource> frames;
    std::shared_ptr<IKelmImageParser> parser;
    if (keyText.find(".kelmimage") != std::string::npos)
        if (IKelm* const kelm = CKelm::Kelm())
            parser = kelm->CreateImageParser();
    // Without a parser, or when the parse fails, the text is treated as a single image file.
    // LoadImageData then refuses a path that ends in ".kelmimage".
    if (parser && parser->Parse(keyText))
    {
        files = parser->GetSources();
        for (const SImageFrame& frame : parser->GetFrames())
            frames.push_back({frame.source, frame.duration, frame.left, frame.top, frame.right, frame.bottom});
    }
    else
    {
        files.push_back(keyText);
        frames.push_back(SFrameSource());
    }

    std::vector<std::shared_ptr<SImageData>> images;
    for (const std::string& file : files)
    {
        std::shared_ptr<SImageData> image = LoadImageData(file);
        if (!image)
            return false;
        images.push_back(std::move(image));
    }

    SEntry entry;
    for (const SFrameSource& frame : frames)
    {
        SCursorImage pixels;
        const bool extracted = frame.image >= 0 && size_t(frame.image) < images.size() &&
                               ExtractCursorFrame(*images[size_t(frame.image)], frame.left, frame.top, frame.right,
                                                  frame.bottom, descriptor.colour, pixels);
        // Handles made for earlier frames are not in the cache yet, so a refusal in this loop must
        // free them here or they leak.
        if (!extracted || pixels.width > GetMaxCursorWidth() || pixels.height > GetMaxCursorHeight())
        {
            FreeHandles(entry.handles);
            return false;
        }
        // The hot spot arrives as an offset from the image centre. For a 32 pixel wide frame, an
        // offset of -16 was rounded to hx = -15 and lands on pixel 0, an offset of 0 lands on 15,
        // and 16 lands on 31, the last column.
        pixels.hotSpotX = hx + pixels.width / 2 - 1;
        pixels.hotSpotY = hy + pixels.height / 2 - 1;
        const Os::CursorHandle handle = CreateCursorFromImage(pixels);
        if (handle == 0)
        {
            FreeHandles(entry.handles);
            return false;
        }
        entry.handles.push_back(handle);
        entry.durations.push_back(frame.duration);
        // The last frame's size stands for the whole entry in GetCursorWidth and GetCursorHeight.
        entry.width = pixels.width;
        entry.height = pixels.height;
    }
    if (entry.handles.empty())
        return false;
    TARVO_LOG_INFO(5, "System cursor loaded from file %s", keyText.c_str());
    ApplyEntry(m_cache.emplace(key, std::move(entry)).first->second);
    return true;
}

// The entry needs at least one handle, since front() on an empty vector is undefined; SetCursor
// stores no entry without one. Applying an entry restarts its animation at frame 0, even if it is
// already the one on show.
void ICursorImpl::ApplyEntry(const SEntry& entry)
{
    m_systemDefault = false;
    m_applied = entry;
    m_frame = 0;
    m_elapsed = 0.0f;
    SetCursorHandle(m_applied.handles.front());
}

void ICursorImpl::SetShown(bool shown)
{
    if (shown)
        Show();
    else
        Hide();
}

void ICursorImpl::UseSystemDefault()
{
    m_systemDefault = true;
    SetDefaultCursor();
}

int32_t ICursorImpl::GetCursorWidth()
{
    return m_systemDefault ? GetMaxCursorWidth() : m_applied.width;
}

int32_t ICursorImpl::GetCursorHeight()
{
    return m_systemDefault ? GetMaxCursorHeight() : m_applied.height;
}

void ICursorImpl::UpdateAnimation(float dt)
{
    // Testing the handle count before the duration keeps m_frame from indexing empty lists. A
    // frame shorter than 0.0001 is held until another cursor is applied.
    if (m_systemDefault || m_applied.handles.size() < 2 || m_applied.durations[size_t(m_frame)] < 0.0001f)
        return;
    m_elapsed += dt;
    const int32_t before = m_frame;
    const int32_t count = int32_t(m_applied.handles.size());
    // Frames of (nearly) no duration are stepped over without spinning forever.
    for (int32_t steps = 0; m_applied.durations[size_t(m_frame)] <= m_elapsed && steps < count * 64; ++steps)
    {
        m_elapsed -= m_applied.durations[size_t(m_frame)];
        m_frame = (m_frame + 1) % count;
        if (m_applied.durations[size_t(m_frame)] < 0.0001f)
            break;
    }
    if (m_frame != before)
        SetCursorHandle(m_applied.handles[size_t(m_frame)]);
}

// ---- The desktop platform cursor

WindowsCursorImpl::WindowsCursorImpl(std::shared_ptr<Os::ICursorDevice> device) : m_device(std::move(device))
{
    // The override called below can already be used here, as the initialiser list has set
    // m_device. Without a device m_blank becomes 0, which Install checks for.
    SCursorImage blank;
    blank.width = blank.height = 4;
    blank.pixels.assign(16, 0x01808080u);
    m_blank = CreateCursorFromImage(blank);
}

WindowsCursorImpl::~WindowsCursorImpl()
{
    // The arrow is installed and the pointer unhidden first, so that neither a cached cursor nor
    // the blank one is still installed when it is freed.
    UseSystemDefault();
    SetShown(true);
    ReleaseCache();
    DestroyCursor(m_blank);
}

// Without a blank cursor (the system could not build one) the pointer cannot
// be hidden: it then shows the current cursor rather than a stale one.
void WindowsCursorImpl::Install()
{
    if (m_device)
        m_device->InstallCursor(m_hidden && m_blank != 0 ? m_blank : m_current);
}

void WindowsCursorImpl::RefreshPlatformCursor()
{
    Install();
}

void WindowsCursorImpl::Show()
{
    m_hidden = false;
    Install();
}

void WindowsCursorImpl::Hide()
{
    m_hidden = true;
    Install();
}

int32_t WindowsCursorImpl::GetMaxCursorWidth()
{
    // Without a device the limit is 0, so SetCursor refuses each extracted frame as too large.
    return m_device ? m_device->GetMaxCursorWidth() : 0;
}

int32_t WindowsCursorImpl::GetMaxCursorHeight()
{
    return m_device ? m_device->GetMaxCursorHeight() : 0;
}

void WindowsCursorImpl::SetDefaultCursor()
{
    m_current = m_device ? m_device->GetSystemCursor(Os::SystemCursor::Arrow) : 0;
    Install();
}

// While the pointer is hidden this only records the handle, and Install puts the blank cursor in
// again; the next Show brings the new one up.
void WindowsCursorImpl::SetCursorHandle(Os::CursorHandle handle)
{
    m_current = handle;
    Install();
}

Os::CursorHandle WindowsCursorImpl::CreateCursorFromImage(const SCursorImage& image)
{
    if (!m_device || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        return 0;
    return m_device->CreateColorCursor(image.pixels.data(), image.width, image.height, image.hotSpotX,
                                       image.hotSpotY);
}

void WindowsCursorImpl::DestroyCursor(Os::CursorHandle handle)
{
    if (m_device && handle != 0)
        m_device->FreeCursor(handle);
}

// ---- The touch-simulator platform cursor

iPhoneSimulatorCursorImpl::iPhoneSimulatorCursorImpl(const std::shared_ptr<Os::ICursorDevice>& device)
{
    if (device)
        device->InstallCursor(device->GetSystemCursor(Os::SystemCursor::Hand));
}

// ---- The mobile device's own platform cursor

bool iPhoneCursorImpl::SetCursor(const SCursorDescriptor& descriptor)
{
    // Layers 13 and 14 take the default branch. The qualified call runs the base version instead
    // of entering this override again.
    switch (descriptor.layer)
    {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
        return ICursorImpl::SetCursor(descriptor);
    default:
        return true;
    }
}
} // namespace Tarvo
