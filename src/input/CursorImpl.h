#pragma once
// The platform cursor: turns a cursor request into a real system cursor. It
// loads the request's image (or every frame of an animated cursor described by
// a ".kelmimage" descriptor), cuts and tints each frame, builds a colour
// cursor from the pixels through the cursor device, caches the result by
// (image text, rounded hot spot), shows it and animates it. It also shows the
// system arrow and hides the pointer on request.
//
// Refusals: an image that is empty or not 3 or 4 bytes per pixel, a frame
// rectangle reaching outside its image, a frame larger than the system cursor
// size, a handle the device cannot build. A failed build frees the handles it
// made; the cache frees every handle when the platform cursor goes. Tint
// colours are clamped to 0..1. Main thread only.
#include "platform/win32/CursorDevice.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Tarvo
{
struct SCursorDescriptor;
struct SImageData;

// One frame of cursor pixels: rows from the top, each pixel 0xAABBGGRR; the
// hot spot in pixels from the top-left corner.
struct SCursorImage
{
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
};

// Cuts the frame (left, top, right, bottom as fractions of the image) out of
// the image (3 bytes per pixel red, green, blue, or 4 bytes alpha, red, green,
// blue) and tints it with the colour (skipped for exact white; each component
// clamped to 0..1 first). False for an empty or inconsistent image, an empty
// frame or one reaching outside the image.
bool ExtractCursorFrame(const SImageData& image, float left, float top, float right, float bottom,
                        const color& tint, SCursorImage& out);

class ICursorImpl
{
public:
    ICursorImpl();
    virtual ~ICursorImpl();
    ICursorImpl(const ICursorImpl&) = delete;
    ICursorImpl& operator=(const ICursorImpl&) = delete;

    // Builds (or takes from the cache) and shows the cursor of the request;
    // false when it cannot be shown as a system cursor.
    virtual bool SetCursor(const SCursorDescriptor& descriptor);
    // Re-applies the current system cursor.
    virtual void RefreshPlatformCursor() {}
    virtual void ShowPlatformCursor() {}
    virtual int32_t GetPlatformCursorState() { return 0; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t GetMaxCursorWidth() = 0;
    virtual int32_t GetMaxCursorHeight() = 0;
    // Shows the system arrow.
    virtual void SetDefaultCursor() = 0;
    virtual void SetCursorHandle(Os::CursorHandle handle) = 0;
    // 0 on failure.
    virtual Os::CursorHandle CreateCursorFromImage(const SCursorImage& image) = 0;
    // Gives a handle made by CreateCursorFromImage back.
    virtual void DestroyCursor(Os::CursorHandle /*handle*/) {}

    void SetShown(bool shown);
    void UseSystemDefault();
    bool IsSystemDefault() const { return m_systemDefault; }
    // The system cursor size while the arrow is shown, else the loaded cursor's.
    int32_t GetCursorWidth();
    int32_t GetCursorHeight();
    // Steps the frames of an animated cursor.
    void UpdateAnimation(float dt);
    int32_t GetCurrentFrame() const { return m_frame; }
    // The number of (image, hot spot) entries built so far.
    size_t GetCacheSize() const { return m_cache.size(); }

    // The image of a cursor file by its extension ("bmp", "dds", "png", "jpg",
    // case-sensitive); empty when the file is missing, unreadable or of
    // another kind.
    static std::shared_ptr<SImageData> LoadImageData(const std::string& path);

protected:
    // Frees every cached handle (a subclass calls it from its destructor,
    // while DestroyCursor still reaches it).
    void ReleaseCache();

private:
    struct SEntry
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Os::CursorHandle> handles;
        std::vector<float> durations;
    };
    using Key = std::tuple<int32_t, int32_t, std::string>;
    void ApplyEntry(const SEntry& entry);
    void FreeHandles(const std::vector<Os::CursorHandle>& handles);

    std::map<Key, SEntry> m_cache;
    bool m_systemDefault = true;
    SEntry m_applied;
    int32_t m_frame = 0;
    float m_elapsed = 0.0f;
};

// The desktop platform cursor over a cursor device. Hidden, it installs an
// almost transparent 4 x 4 cursor; the current cursor is installed again by
// Show. Its destructor puts the system arrow back.
class WindowsCursorImpl final : public ICursorImpl
{
public:
    explicit WindowsCursorImpl(std::shared_ptr<Os::ICursorDevice> device);
    ~WindowsCursorImpl() override;

    void RefreshPlatformCursor() override;
    void Show() override;
    void Hide() override;
    bool IsVisible() override { return !m_hidden; }
    int32_t GetMaxCursorWidth() override;
    int32_t GetMaxCursorHeight() override;
    void SetDefaultCursor() override;
    void SetCursorHandle(Os::CursorHandle handle) override;
    Os::CursorHandle CreateCursorFromImage(const SCursorImage& image) override;
    void DestroyCursor(Os::CursorHandle handle) override;

private:
    void Install();

    std::shared_ptr<Os::ICursorDevice> m_device;
    Os::CursorHandle m_current = 0;
    Os::CursorHandle m_blank = 0;
    bool m_hidden = false;
};

// The platform cursor while touch is emulated: shows the system hand once and
// never changes it; every readable image "succeeds" without a real cursor.
class iPhoneSimulatorCursorImpl final : public ICursorImpl
{
public:
    explicit iPhoneSimulatorCursorImpl(const std::shared_ptr<Os::ICursorDevice>& device);
    void Show() override {}
    void Hide() override {}
    bool IsVisible() override { return true; }
    int32_t GetMaxCursorWidth() override { return 999; }
    int32_t GetMaxCursorHeight() override { return 999; }
    void SetDefaultCursor() override {}
    void SetCursorHandle(Os::CursorHandle) override {}
    Os::CursorHandle CreateCursorFromImage(const SCursorImage&) override { return 0xDEADBEEF; }
};

// The platform cursor of a mobile device itself, which has no pointer: only
// requests on layers 8 to 12 and 15 go through the pipeline (and fail, as no
// cursor can be built); every other request succeeds without any effect. The
// manager never makes it.
class iPhoneCursorImpl final : public ICursorImpl
{
public:
    bool SetCursor(const SCursorDescriptor& descriptor) override;
    void Show() override {}
    void Hide() override {}
    bool IsVisible() override { return false; }
    int32_t GetMaxCursorWidth() override { return 1000; }
    int32_t GetMaxCursorHeight() override { return 1000; }
    void SetDefaultCursor() override {}
    void SetCursorHandle(Os::CursorHandle) override {}
    Os::CursorHandle CreateCursorFromImage(const SCursorImage&) override { return 0; }
};
} // namespace Tarvo
