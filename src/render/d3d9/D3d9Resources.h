#pragma once
// The Direct3D 9 back end's textures, vertex definitions, vertex and index
// buffers and render targets (the device window, other windows and render
// textures).
//
// What they guarantee:
// - Every operation that touches the device looks up the Direct3D 9 renderer
//   (GetD3D9Renderer) first and fails (false, null) without it.
// - Textures, buffers and definitions live in the managed pool: their content
//   survives a device reset. Render-target textures and windows do not.
// - Locks, writes and uploads never reach outside the device storage: ranges
//   are checked in 64-bit arithmetic, a source larger than a texture level is
//   clamped to it.
// - Each live device buffer and texture is counted once in the renderer's
//   statistics; Release takes it out again, however often it is called.
// - No operation logs but where noted; failures answer false or null.
#include "platform/d3d9/D3d9.h"
#include "render/RendererResources.h"
#include "render/Texture.h"

#include <memory>
#include <string>

namespace Tarvo
{
class cD3D9BaseRenderer;
class CGfxStream;

// The current renderer when it is the Direct3D 9 one, else null.
cD3D9BaseRenderer* GetD3D9Renderer();

class cD3D9Texture : public cTexture
{
public:
    cD3D9Texture() = default;
    ~cD3D9Texture() override;

    // IRendererRes: takes the texture out of the statistics, unbinds it from
    // every stage and frees the device texture; the description becomes that of
    // an empty texture.
    void Release() override;
    // Level 0 of a managed texture of format 0 that is not locked yet.
    void* Lock(uint16_t& pitch) override;
    bool Unlock() override;

    // Opens the file once; its first bytes pick the container reader, else the
    // plain-image path (PNG, JPEG and the other formats the image decoder
    // reads): one level of 32-bit pixels; padded to powers of two on devices
    // that need them (the image in the top left, the statistics counting the
    // image's own width x height x 4 bytes).
    bool Load(const std::string& name) override;
    // One managed level of format 0 (A8R8G8B8) or 2 (A8); sides rounded up to
    // powers of two when the device needs them, the pixels in the top left.
    // Memory size: width x bytes per pixel x the level's height.
    bool CreateFromPixels(int width, int height, const void* pixels, int format) override;
    using cTexture::CreateFromPixels;
    // One X8R8G8B8 level in the default pool that a render texture draws into.
    bool CreateRenderTarget(int width, int height) override;
    // Level 0's surface (one reference for the caller); false without a device texture.
    virtual bool GetSurface(D3d9::IDirect3DSurface9** surface);
    // Replaces the whole of level 0 of a managed format-0 texture with tightly
    // packed pixels of exactly its size; another size logs "Wrong texture size
    // passed to UpdateData" and changes nothing.
    virtual bool UpdateData(const void* pixels, int width, int height);
    // Container loaders (D3d9TextureLoaders.cpp), each opening the file of
    // that name: the engine's container (all its levels when mipmaps are
    // wanted), DDS (all levels when mipmaps are wanted), PVR and PKM (no
    // mipmaps: asking for them logs and fails). Each fails quietly on a file
    // that is not its own and logs a damaged one. Load reads the same way from
    // the one stream it opened, with the reader the file's first bytes pick.
    virtual bool TryLoadDXT(const std::string& name, bool mipmaps);
    virtual bool TryLoadPVR(const std::string& name, bool mipmaps);
    virtual bool TryLoadETC(const std::string& name, bool mipmaps);
    virtual bool TryLoadTTEX(const std::string& name, bool mipmaps);
    // Whether the stream stands at a block-compressed DDS header; the position is kept.
    virtual bool IsCompressedDDS(const std::shared_ptr<CGfxStream>& stream);

    D3d9::IDirect3DTexture9* GetD3DTexture() const { return m_Texture; }

private:
    // Reads a texture file of the kind (render/textures/TextureFiles.h) from
    // the stream, or opens it when none is given; creates the device texture
    // and copies its levels.
    bool LoadTextureFile(int kind, const std::string& name, bool mipmaps,
                         const std::shared_ptr<CGfxStream>& stream = nullptr);

    D3d9::IDirect3DTexture9* m_Texture = nullptr;
    int m_Pitch = 0;
};

class cD3D9VertexDef : public cVertexDef
{
public:
    // The layout of the format and its flexible vertex format code.
    explicit cD3D9VertexDef(int format);
    // Makes the layout current on the device (SetFVF); false without the renderer.
    bool Apply(int argument) override;
    D3d9::DWORD GetFVF() const { return m_FVF; }

private:
    D3d9::DWORD m_FVF = 0;
};

// A vertex definition that also holds a vertex declaration (one reference,
// owned); nothing in the renderer makes one: it makes FVF definitions only.
class cD3D9ShaderVertexDef : public cD3D9VertexDef
{
public:
    // Takes over the caller's reference on the declaration (may be null).
    explicit cD3D9ShaderVertexDef(int format, D3d9::IDirect3DVertexDeclaration9* declaration = nullptr);
    ~cD3D9ShaderVertexDef() override;

    // Gives the declaration back; the definition then holds none.
    void Release() override;
    // Makes the declaration current on the device (SetVertexDeclaration);
    // false without the renderer or when the device refuses (no declaration).
    virtual bool ApplyDeclaration();
    D3d9::IDirect3DVertexDeclaration9* GetDeclaration() const { return m_Declaration; }

private:
    D3d9::IDirect3DVertexDeclaration9* m_Declaration = nullptr;
};

// The flexible vertex format code of a vertex format number.
D3d9::DWORD VertexFormatToFVF(int format);

class cD3D9VertexBuffer : public IVertexBuffer
{
public:
    ~cD3D9VertexBuffer() override;

    // Needs a definition, the renderer, a positive count and no buffer yet:
    // a managed device buffer of count x stride bytes, counted.
    virtual bool Create(const std::shared_ptr<IVertexDef>& definition, int count);
    virtual uint32_t GetUserValue() { return m_userValue; }

    void Release() override;
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::VertexBuffer; }
    void* Lock(int first, int count) override;
    bool Write(int first, int count, const void* source) override;
    void Unlock() override;
    int GetCount() override { return m_Capacity; }
    int GetStride() override { return m_VertexDef ? m_VertexDef->GetStride() : 0; }
    int GetElementOffset(int selector) override
    {
        return m_VertexDef ? m_VertexDef->GetElementOffset(selector) : 0;
    }
    std::shared_ptr<IVertexDef> GetVertexDef() override { return m_VertexDef; }

    D3d9::IDirect3DVertexBuffer9* GetD3DBuffer() const { return m_Buffer; }

private:
    uint32_t m_userValue = 0;
    int m_Capacity = 0;
    D3d9::IDirect3DVertexBuffer9* m_Buffer = nullptr;
    std::shared_ptr<IVertexDef> m_VertexDef;
    bool m_counted = false;
};

class cD3D9IndexBuffer : public cIndexBuffer
{
public:
    ~cD3D9IndexBuffer() override;

    // Needs the renderer, a positive count and no buffer yet: index size 4 or 2,
    // a managed device buffer of count x size bytes, counted.
    virtual bool Create(int count, bool indices32);
    virtual uint32_t GetUserValue() { return m_userValue; }

    void Release() override;
    uint16_t* Lock16(int first, int count) override;
    uint32_t* Lock32(int first, int count) override;
    bool Write16(int first, int count, const uint16_t* source) override;
    bool Write32(int first, int count, const uint32_t* source) override;
    void Unlock() override;

    D3d9::IDirect3DIndexBuffer9* GetD3DBuffer() const { return m_Buffer; }

private:
    void* LockRange(int first, int count, uint8_t indexSize);
    bool WriteRange(int first, int count, const void* source, uint8_t indexSize);

    uint32_t m_userValue = 0;
    D3d9::IDirect3DIndexBuffer9* m_Buffer = nullptr;
    bool m_counted = false;
};

// A target the device draws into: a colour surface (no depth surface is ever
// made in this system).
class cD3D9RenderTarget : public cRenderTarget
{
public:
    ~cD3D9RenderTarget() override;

    // Frees the surfaces.
    void Release() override;
    bool ReadPixels(uint8_t* destination, uint32_t length) override;
    // A window keeps no backup: false either way.
    bool EnableBackup(bool enable) override;
    // The device's BeginScene / EndScene; false without a colour surface.
    bool BeginRender() override;
    bool EndRender() override;
    bool FlipBuffer() override { return true; }

    // Copies the colour surface into a system-memory surface of its size.
    bool CopyDataToMemTexture(D3d9::IDirect3DSurface9* surface);
    D3d9::IDirect3DSurface9* GetColorSurface() const { return m_colorSurface; }

protected:
    D3d9::IDirect3DSurface9* m_colorSurface = nullptr;
    D3d9::IDirect3DSurface9* m_depthSurface = nullptr;
};

class cD3D9RenderWindow : public cD3D9RenderTarget
{
public:
    // deviceWindow: the device's own back buffer (its implicit swap chain);
    // otherwise an additional swap chain presenting into the window.
    cD3D9RenderWindow(void* window, bool deviceWindow) : m_deviceWindow(deviceWindow), m_window(window) {}
    ~cD3D9RenderWindow() override;

    void Release() override;
    int GetType() override { return ResourceType::RenderWindow; }
    std::shared_ptr<ITexture> GetTexture() override { return nullptr; }
    // Resizes the window's drawing area to the size (always, even when the
    // size is unchanged); a changed size frees the surfaces and makes them
    // again (the device window through a back-buffer reset).
    bool Resize(uint16_t width, uint16_t height) override;
    // Presents: the device window through the device, another window through its chain.
    bool FlipBuffer() override;

    // Takes the surfaces. The device window first resizes the back buffer
    // (a reset when the size differs; a refused or failed reset answers true
    // without surfaces, which the next successful reset supplies), then takes
    // the back buffer. Another window gets a new swap chain sized by the
    // window's client area as it is then (the size given is not used); in
    // full screen it gets none (true, and FlipBuffer fails).
    virtual bool Create(int width, int height);
    virtual bool Recreate() { return Create(m_width, m_height); }
    bool IsDeviceWindow() const { return m_deviceWindow; }

private:
    bool m_deviceWindow = false;
    D3d9::IDirect3DSwapChain9* m_swapChain = nullptr;
    void* m_window = nullptr;
};

class cD3D9RenderTexture : public cD3D9RenderTarget
{
public:
    ~cD3D9RenderTexture() override;

    // Frees the surfaces and the texture's device object.
    void Release() override;
    int GetType() override { return ResourceType::RenderTexture; }
    // The backup copy while backup is on, else the render texture.
    std::shared_ptr<ITexture> GetTexture() override;
    // Frees the surfaces, stores the size and makes them again.
    bool Resize(uint16_t width, uint16_t height) override;
    // On: a managed copy of the picture (made now, filled at once and after
    // every finished scene) is registered under the render texture's name, so
    // it survives a device reset. Off: the name goes back to the render
    // texture and the copy is dropped. True unless the copy cannot be made.
    bool EnableBackup(bool enable) override;
    // The device's EndScene, then the copy into the backup.
    bool EndRender() override;

    // Needs the renderer, a texture and no surfaces: stores both, then Recreate.
    virtual bool Init(int width, int height, const std::shared_ptr<cD3D9Texture>& texture);
    // Makes the texture a render target of the stored size (which becomes the
    // texture's actual size) and takes its level-0 surface; with backup on,
    // keeps a backup of the same size or makes a new one.
    virtual bool Recreate();
    // Copies the picture into the backup, every pixel made opaque.
    virtual bool CopyToBackup();
    bool IsBackupOn() const { return m_useBackup; }

private:
    // A managed texture of the size under a new name, or empty.
    std::shared_ptr<cD3D9Texture> MakeBackup();

    std::shared_ptr<cD3D9Texture> m_texture;
    std::shared_ptr<cD3D9Texture> m_backup;
    bool m_useBackup = false;
};
} // namespace Tarvo
