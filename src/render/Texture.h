#pragma once
// cTexture: the device-independent base of every device texture. It keeps the
// description every device shares (format, flags, size, memory size, name, the
// texture-cache links) and the accounting with the renderer's statistics; the
// device class owns the device object, implements Release, Lock and Unlock,
// and the creation and load operations.
//
// Life: created empty -> loaded (device object, counted) -> released (empty
// again, not counted; may be loaded again) -> destroyed. Device classes call
// Release from their destructor.
//
// Every creation and load starts with Release and ends, on success, with
// Account(): count + 1 and memory size added to the renderer's live texture
// figures (when a current renderer exists). Release calls Unaccount() and
// ResetDescription(). Counting is guarded by a flag, so the figures change
// once however often a texture is released.
#include "render/IRenderer.h"

#include <memory>
#include <string>

namespace Tarvo
{
class cRendererCommon;
class CGfxStream;

class cTexture : public ITexture
{
public:
    cTexture() = default;
    ~cTexture() override;
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // IRendererRes
    bool IsManaged() override { return m_managed; }
    int GetType() override { return ResourceType::Texture; }

    // ITexture (Lock and Unlock are the device's)
    int GetFormat() override { return m_format; }
    uint16_t GetWidth() override { return m_width; }
    uint16_t GetHeight() override { return m_height; }
    int GetMemorySize() override { return m_memorySize; }
    bool IsLoaded() override { return m_loaded; }
    const std::string& GetName() override { return m_name; }
    bool GetAuxFlag() override { return m_auxFlag; }

    // Always 0.
    virtual int GetAuxValue() { return 0; }

    // Device creation and load operations, in this order.
    // Releases, then loads the file of that name: the file is opened once
    // (read whole), its first bytes pick the reader (SniffTextureFile: the
    // engine's container, DDS, PVR, PKM, else the plain-image path), and a
    // file that reader refuses stays refused (the texture stays released). A
    // missing file logs "Error opening stream %s"; bytes that are no image
    // log "Texture file %s is not an image that can be read" on every device.
    virtual bool Load(const std::string& name) = 0;
    // Releases, then creates one managed level from tightly packed pixels of the
    // format (TextureFormat::A8R8G8B8, 4 bytes per pixel, or TextureFormat::A8,
    // 1 byte per pixel); rounds the size up to powers of two when the device
    // needs it (the pixels go to the top left). Fails for another format, a side
    // below 1 or above the device's maximum, or without a current renderer.
    virtual bool CreateFromPixels(int width, int height, const void* pixels, int format) = 0;
    // The same with format 0 (a device class that overrides the form above
    // brings this one back with `using cTexture::CreateFromPixels;`).
    virtual bool CreateFromPixels(int width, int height, const void* pixels)
    {
        return CreateFromPixels(width, height, pixels, TextureFormat::A8R8G8B8);
    }
    // Releases, then creates a render-target texture (no pixels, not managed,
    // render target, format 0, memory size width * height * 4).
    virtual bool CreateRenderTarget(int width, int height) = 0;

    // Renderer-side state.
    void SetName(const std::string& name) { m_name = name; }
    bool IsCacheable() const { return m_cacheable; }
    void SetCacheable(bool cacheable) { m_cacheable = cacheable; }
    bool IsRenderTarget() const { return m_renderTarget; }
    bool IsCounted() const { return m_counted; }
    uint16_t GetLevelCount() const { return m_levelCount; }

protected:
    // The plain-image path for a device that keeps pixels, on the file the
    // load opened (read whole): decodes it (pictures larger than the
    // renderer's largest texture side are refused before decoding), creates
    // the texture from the decoded pixels with CreateFromPixels (which pads to
    // powers of two when the device needs it) and counts the image's own bytes
    // (width * height * 4).
    bool LoadPlainImage(const std::string& name, const std::shared_ptr<CGfxStream>& stream);
    // Adds the texture to the renderer's live texture figures (once).
    void Account();
    // Takes it out again (once).
    void Unaccount();
    // The description of a texture a container file filled: its size, level
    // count, format and bytes; managed and loaded; then counted (Account).
    void DescribeLoadedFile(uint32_t width, uint32_t height, size_t levelCount, int format, uint64_t memorySize);
    // The description of a released texture: format 0, memory size 0, render
    // target false, managed true, loaded false, locked false (the size stays).
    void ResetDescription();

    int m_format = TextureFormat::A8R8G8B8;
    bool m_managed = true;
    bool m_loaded = false;
    bool m_cacheable = false;
    bool m_renderTarget = false;
    bool m_auxFlag = true;
    bool m_locked = false;
    bool m_counted = false;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint16_t m_levelCount = 0;
    int m_memorySize = 0;
    std::string m_name;

private:
    friend class cRendererCommon;
    // Texture cache links, owned by the renderer's texture cache.
    cTexture* m_cacheNext = nullptr;
    cTexture* m_cachePrev = nullptr;
};

// Power-of-two helpers: n is a power of two when non-zero and n & (n - 1) is 0;
// rounding up gives the smallest power of two not below n (1 for 0).
bool IsPowerOfTwo(uint32_t n);
uint32_t NextPowerOfTwo(uint32_t n);
} // namespace Tarvo
