#pragma once
// The null rendering back end: a device renderer with no device (type -1).
//
// Every drawing call is accepted and draws nothing, while the books are kept
// exactly as a device keeps them: vertex and index buffers own real memory
// blocks, vertex definitions have their layouts, render targets their sizes,
// textures their sizes and byte counts (no texels); resources are registered,
// counted in the statistics (live counts and bytes, per-frame usage), named
// and cached like on a device; the pending-state flush runs (into no device)
// so draw calls, primitives and state changes are counted per frame.
//
// Texture loading keeps no texels but reads the files as far as a device
// does: the engine's container, PVR, PKM and DDS files go through the same
// device-independent readers as the Direct3D 9 back end (render/textures), so
// sizes, formats and byte counts are the device's and the same damaged files
// are refused; plain images are read by their headers.
//
// Capabilities after Init: 8 stages, largest texture side 16384,
// non-power-of-two textures, hardware transform and lighting, both cursor
// kinds and vertical sync.
#include "render/RendererCommon.h"
#include "render/RendererResources.h"
#include "render/Texture.h"

#include <memory>
#include <string>

namespace Tarvo
{
class cNullRenderer;

// The current renderer when it is a null renderer, else null.
cNullRenderer* GetNullRenderer();

// What a DDS header tells the null back end: the size, the levels counted and
// their bytes (ceil(w / 4) * ceil(h / 4) * block size, halving down to 1).
struct SDdsMeasure
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint64_t bytes = 0;
    bool noDataSize = false; // the header gives neither pitch nor linear size
};

// Reads the 128-byte header at the start of data: magic "DDS ", header size
// 124, FourCC pixel format (flags exactly 4) "DXT1", "DXT3" or "DXT5", texture
// caps; sides 1 to maxSide (powers of two unless nonPow2); a given data size
// must match the top level. Levels: the header's mipmap count (capped at what
// the sides allow) when mipmaps are wanted and present, else 1. False otherwise.
bool MeasureDds(const uint8_t* data, size_t size, bool mipmaps, bool nonPow2, int maxSide, SDdsMeasure& measure);

class cNullTexture : public cTexture
{
public:
    ~cNullTexture() override;

    // IRendererRes: takes the texture out of the statistics, size 0.
    void Release() override;
    // No texels: Lock answers null, Unlock false.
    void* Lock(uint16_t& pitch) override;
    bool Unlock() override;

    // Opens the file once and lets its first bytes pick the reader, as the
    // Direct3D 9 back end does (the container and DDS with their mipmap
    // levels, PVR, PKM, else a plain image). A plain image is decoded and
    // dropped, so that both back ends refuse the same damaged pictures with
    // the same lines; the size is rounded up to powers of two when the
    // renderer needs it (memory size stays the image's width * height * 4).
    bool Load(const std::string& name) override;
    // Needs the renderer, sides of 1 to the largest texture side and format 0
    // or 2; the pixels may be null (an empty texture). Stores the size as a
    // device creates it (both sides rounded up to powers of two when the
    // renderer needs it) and the format, memory size width * bytes per pixel
    // * created height, counted.
    bool CreateFromPixels(int width, int height, const void* pixels, int format) override;
    using cTexture::CreateFromPixels;
    // Needs the renderer: not managed, render target, memory size
    // width * height * 4, counted.
    bool CreateRenderTarget(int width, int height) override;
    // No device surface: false.
    virtual bool GetSurface(void** surface);
    // Container loaders (NullTextureLoaders.cpp), each opening the file of that
    // name: the description (size, format, levels, byte count) the Direct3D 9
    // back end gives the file, no texels. PVR
    // and PKM: "We don't support mipmaps in PVR format" / "... in ECT format"
    // when mipmaps are wanted. Files not of the format fail quietly.
    virtual bool TryLoadDXT(const std::string& name, bool mipmaps);
    virtual bool TryLoadPVR(const std::string& name, bool mipmaps);
    virtual bool TryLoadETC(const std::string& name, bool mipmaps);
    virtual bool TryLoadTTEX(const std::string& name, bool mipmaps);

private:
    // Reads a texture file of the kind (render/textures/TextureFiles.h) without
    // texels, from the stream or opening it when none is given, and takes its
    // description.
    bool LoadTextureFile(int kind, const std::string& name, bool mipmaps,
                         const std::shared_ptr<CGfxStream>& stream = nullptr);
};

class cNullVertexDef : public cVertexDef
{
public:
    explicit cNullVertexDef(int format) : cVertexDef(format) {}
    bool Apply(int /*argument*/) override { return true; }
};

class cNullVertexBuffer : public IVertexBuffer
{
public:
    ~cNullVertexBuffer() override;

    // Needs a definition, the renderer and an empty buffer: keeps the
    // definition, reserves count * stride bytes, counted.
    virtual bool Create(const std::shared_ptr<IVertexDef>& definition, int count);
    virtual uint32_t GetUserValue() { return m_userValue; }

    void Release() override;
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::VertexBuffer; }
    void* Lock(int first, int count) override;
    bool Write(int first, int count, const void* source) override;
    void Unlock() override {}
    int GetCount() override { return m_Capacity; }
    int GetStride() override { return m_VertexDef ? m_VertexDef->GetStride() : 0; }
    int GetElementOffset(int selector) override
    {
        return m_VertexDef ? m_VertexDef->GetElementOffset(selector) : 0;
    }
    std::shared_ptr<IVertexDef> GetVertexDef() override { return m_VertexDef; }

private:
    uint32_t m_userValue = 0;
    int m_Capacity = 0;
    uint32_t m_byteSize = 0;
    std::shared_ptr<IVertexDef> m_VertexDef;
    std::unique_ptr<uint8_t[]> m_Buffer;
    bool m_counted = false;
};

class cNullIndexBuffer : public cIndexBuffer
{
public:
    ~cNullIndexBuffer() override;

    // Needs the renderer, no block and count 0: index size 4 or 2, reserves
    // count * size bytes, counted.
    virtual bool Create(int count, bool indices32);
    virtual uint32_t GetUserValue() { return m_userValue; }

    void Release() override;
    uint16_t* Lock16(int first, int count) override;
    uint32_t* Lock32(int first, int count) override;
    bool Write16(int first, int count, const uint16_t* source) override;
    bool Write32(int first, int count, const uint32_t* source) override;
    void Unlock() override {}

private:
    uint32_t m_userValue = 0;
    std::unique_ptr<uint8_t[]> m_Buffer;
    bool m_counted = false;
};

// Targets: ReadPixels false; BeginRender, EndRender, EnableBackup and
// FlipBuffer true, doing nothing.
class cNullRenderTarget : public cRenderTarget
{
public:
    bool ReadPixels(uint8_t* destination, uint32_t length) override;
    bool EnableBackup(bool enable) override;
    bool BeginRender() override { return true; }
    bool EndRender() override { return true; }
    bool FlipBuffer() override { return true; }
    // Sets the size without recreating anything.
    void SetSize(uint16_t width, uint16_t height)
    {
        m_width = width;
        m_height = height;
    }
};

class cNullRenderWindow : public cNullRenderTarget
{
public:
    void Release() override {}
    int GetType() override { return ResourceType::RenderWindow; }
    std::shared_ptr<ITexture> GetTexture() override { return nullptr; }
    bool Resize(uint16_t width, uint16_t height) override;
    // True when the renderer exists.
    virtual bool Recreate();
};

class cNullRenderTexture : public cNullRenderTarget
{
public:
    void Release() override;
    int GetType() override { return ResourceType::RenderTexture; }
    std::shared_ptr<ITexture> GetTexture() override { return m_texture; }
    bool Resize(uint16_t width, uint16_t height) override;
    // Needs the renderer and a texture: stores both, then Recreate.
    virtual bool Init(uint16_t width, uint16_t height, const std::shared_ptr<cNullTexture>& texture);
    // Makes the texture a render target of the stored size and takes its size.
    virtual bool Recreate();

private:
    std::shared_ptr<cNullTexture> m_texture;
};

class cNullRenderer : public cRendererCommon
{
public:
    cNullRenderer() = default;
    // Shuts down.
    ~cNullRenderer() override;

    // Fills the capabilities, sets the first transforms, makes the main render
    // window at the size (ResizeBackBuffer), logs "Null renderer initialized",
    // becomes the current renderer; true. The window is not used.
    bool Init(const OsData* window, int width, int height) override;
    // Its textures read the headers of plain images only.
    bool DecodesPlainImages() const override { return false; }
    bool EnumDisplayModes(std::vector<SDisplayMode>& modes) override;
    bool SetHalfPixelOffset(bool enable) override;
    bool SetFullScreen(bool full, int width, int height) override;
    bool SwitchFullScreen(bool full) override;
    bool SetVSync(bool enable) override;
    int GetRendererType() override { return -1; }
    bool IsFullScreen() override { return false; }
    // Counts, sends nothing.
    void Clear(bool color, bool depth) override;
    // Opens the frame (frame counter, per-frame statistics and counters zeroed);
    // always true (a second call inside an open frame changes nothing).
    bool BeginScene() override;
    // Closes the frame; true.
    bool EndScene() override;
    void RenderIndexed(int kind, int baseVertex, int vertexCount, int startIndex, int primitiveCount) override;
    void RenderIndexed(int kind, int baseVertex, int vertexCount) override;
    void Render(int kind, int startVertex, int primitiveCount) override;
    void Render(int kind) override;
    std::shared_ptr<IVertexDef> CreateVertexDef(int format) override;
    std::shared_ptr<IVertexBuffer> CreateVertexBuffer(int format, int count) override;
    std::shared_ptr<IVertexBuffer> CreateVertexBuffer(const std::shared_ptr<IVertexDef>& definition,
                                                      int count) override;
    std::shared_ptr<IIndexBuffer> CreateIndexBuffer(int count, bool indices32) override;
    std::shared_ptr<IRenderTarget> CreateRenderWindow(const OsData* window) override;
    std::shared_ptr<IRenderTarget> CreateRenderTexture(int width, int height, const char* name) override;
    void Lock() override {}
    void Unlock() override {}

    // Makes the main render window at the size when there is no current target;
    // otherwise nothing changes.
    virtual void ResizeBackBuffer(int width, int height);

protected:
    cTexture* MakeDeviceTexture() override;
};
} // namespace Tarvo
