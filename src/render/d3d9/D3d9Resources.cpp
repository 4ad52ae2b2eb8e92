/*
 * Wraps Direct3D 9 textures, vertex layouts, vertex and index buffers and render targets in
 * objects that create, fill, lock and free the device resources. The methods reach the device
 * through GetD3D9Renderer() and refuse to create anything while there is no renderer. Successful
 * creation of a texture or buffer enters it in the renderer's accounting, and Release takes it out
 * again before the interface goes. Render targets follow a cycle of Release, new size, Recreate;
 * drawing sits between BeginRender and EndRender, and for a render texture with a backup EndRender
 * also copies the picture through a system memory surface into a lockable texture.
 */
#include "render/d3d9/D3d9Resources.h"

#include "render/GfxFileSystem.h"
#include "render/PlainImage.h"
#include "render/d3d9/D3d9Internal.h"
#include "render/d3d9/D3d9Renderer.h"
#include "render/textures/TextureFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Tarvo
{
using namespace D3d9;

namespace
{

// Bytes of count elements of size each, when they fit a device length.
bool DeviceBytes(int count, int size, UINT& bytes)
{
    // Both factors go through 32 bits unsigned, so the 64-bit product cannot wrap. 200,000,000
    // elements of 24 bytes give 4,800,000,000, which is above the UINT limit of 4,294,967,295 and
    // is refused instead of becoming a small buffer. A negative input turns into a huge factor
    // here, but the sign test below rejects it.
    const uint64_t total = uint64_t(uint32_t(count)) * uint64_t(uint32_t(size));
    if (count <= 0 || size <= 0 || total > std::numeric_limits<UINT>::max())
        return false;
    // Written only on success: after a false return the caller's value is as it was.
    bytes = UINT(total);
    return true;
}
} // namespace

// ---- textures --------------------------------------------------------------------------------------------

cD3D9Texture::~cD3D9Texture()
{
    cD3D9Texture::Release();
}

// Takes the object back to its empty state and may be called at any time, also on a texture that
// was never created. The object itself stays usable, so the create and load methods call this
// first.
void cD3D9Texture::Release()
{
    if (m_Texture != nullptr)
    {
        // Done while the size fields still describe the texture, since ResetDescription below
        // clears the description.
        Unaccount();
        // The renderer is told before the interface goes, so that it does not keep a released
        // texture bound. At shutdown the renderer may already be gone, hence the test.
        if (cD3D9BaseRenderer* renderer = GetD3D9Renderer())
            renderer->UnbindTexture(this);
        if (m_locked)
            m_Texture->UnlockRect(0);
        ReleaseInterface(m_Texture);
    }
    m_Pitch = 0;
    ResetDescription();
}

// Gives write access to level 0 and its row length in bytes. Only a managed A8R8G8B8 texture
// qualifies, so a render target is refused, and a second Lock before Unlock gets nullptr. On
// failure pitch is left untouched.
void* cD3D9Texture::Lock(uint16_t& pitch)
{
    if (GetD3D9Renderer() == nullptr || m_Texture == nullptr || m_locked || !m_managed ||
        m_format != TextureFormat::A8R8G8B8)
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(m_Texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr)
        return nullptr;
    // The pitch travels as 16 bits: a wider level cannot be handed out.
    if (locked.Pitch <= 0 || locked.Pitch > 0xFFFF)
    {
        // The level is already locked at this point and m_locked is still false, so it has to be
        // unlocked here. A row of 16384 four-byte pixels takes at least 65536 bytes, one more than
        // 16 bits can hold.
        m_Texture->UnlockRect(0);
        return nullptr;
    }
    m_Pitch = locked.Pitch;
    pitch = uint16_t(locked.Pitch);
    m_locked = true;
    return locked.pBits;
}

bool cD3D9Texture::Unlock()
{
    if (GetD3D9Renderer() == nullptr || !m_locked || m_Texture == nullptr)
        return false;
    m_locked = false;
    m_Texture->UnlockRect(0);
    return true;
}

// Makes a one-level managed texture and fills it from tightly packed rows, width times
// bytesPerPixel each. With null pixels the texture is created but nothing is written to it, so its
// content must be supplied later.
bool cD3D9Texture::CreateFromPixels(int width, int height, const void* pixels, int format)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || width <= 0 || height <= 0 || width > renderer->GetMaxTextureSize() ||
        height > renderer->GetMaxTextureSize())
        return false;
    D3DFORMAT deviceFormat = D3DFMT_A8R8G8B8;
    uint32_t bytesPerPixel = 4;
    if (format == TextureFormat::A8)
    {
        deviceFormat = D3DFMT_A8;
        bytesPerPixel = 1;
    }
    else if (format != TextureFormat::A8R8G8B8)
        return false;

    // The arguments are checked before this step, so a bad size or format leaves the old texture
    // in place. After it the old texture is gone, even if the device then refuses the new one.
    Release();
    int deviceWidth = width;
    int deviceHeight = height;
    // The device size can differ from the requested one when the card is limited to powers of two.
    // The copy below therefore gets both sizes, and callers must read the real one back from the
    // texture.
    DeviceTextureSize(renderer->SupportsNonPow2Textures(), width, height, deviceWidth, deviceHeight);
    if (FAILED(renderer->GetDevice()->CreateTexture(UINT(deviceWidth), UINT(deviceHeight), 1, 0, deviceFormat,
                                                    D3DPOOL_MANAGED, &m_Texture, nullptr)))
    {
        m_Texture = nullptr;
        return false;
    }
    if (pixels != nullptr)
    {
        D3DLOCKED_RECT locked{};
        if (FAILED(m_Texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr || locked.Pitch <= 0)
        {
            // The half-made texture is dropped, so a failed call leaves an empty object and not
            // one with undefined pixels.
            Release();
            return false;
        }
        m_Pitch = locked.Pitch;
        CopyPixelRows(static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch), uint32_t(deviceWidth),
                      uint32_t(deviceHeight), static_cast<const uint8_t*>(pixels), size_t(width) * bytesPerPixel,
                      uint32_t(width), uint32_t(height), bytesPerPixel);
        m_Texture->UnlockRect(0);
    }
    m_width = uint16_t(deviceWidth);
    m_height = uint16_t(deviceHeight);
    m_levelCount = 1;
    m_format = format;
    m_memorySize = int(uint32_t(width) * bytesPerPixel * uint32_t(deviceHeight));
    m_managed = true;
    m_loaded = true;
    // Comes after the description is filled in, as the counterpart of Unaccount in Release.
    Account();
    return true;
}

// Makes a one-level texture the device can draw into. Direct3D requires the default pool for this,
// and such resources must be released before a device reset and made again afterwards, unlike the
// managed ones from CreateFromPixels.
bool cD3D9Texture::CreateRenderTarget(int width, int height)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || width <= 0 || height <= 0 || width > renderer->GetMaxTextureSize() ||
        height > renderer->GetMaxTextureSize())
        return false;
    Release();
    int deviceWidth = width;
    int deviceHeight = height;
    DeviceTextureSize(renderer->SupportsNonPow2Textures(), width, height, deviceWidth, deviceHeight);
    if (FAILED(renderer->GetDevice()->CreateTexture(UINT(deviceWidth), UINT(deviceHeight), 1, D3DUSAGE_RENDERTARGET,
                                                    D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &m_Texture, nullptr)))
    {
        m_Texture = nullptr;
        return false;
    }
    m_width = uint16_t(deviceWidth);
    m_height = uint16_t(deviceHeight);
    m_levelCount = 1;
    // Four bytes a pixel at the device size: 256 by 128 takes 131072 bytes.
    m_memorySize = deviceWidth * deviceHeight * 4;
    // This is what makes Lock and UpdateData refuse the texture, since a default-pool render
    // target cannot be locked. Its pixels are read through CopyDataToMemTexture instead.
    m_managed = false;
    m_renderTarget = true;
    m_Pitch = deviceWidth * 4;
    m_format = TextureFormat::A8R8G8B8;
    m_loaded = true;
    Account();
    return true;
}

// Hands out level 0 as a surface. GetSurfaceLevel adds a reference, so the caller owns the result
// and must release it; the surface also keeps the texture alive until then. On failure the output
// is null.
bool cD3D9Texture::GetSurface(IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return false;
    *surface = nullptr;
    if (m_Texture == nullptr || FAILED(m_Texture->GetSurfaceLevel(0, surface)))
    {
        *surface = nullptr;
        return false;
    }
    return *surface != nullptr;
}

// Replaces all of level 0 with tightly packed four-byte pixels, without making a new texture. The
// size must equal the stored device size exactly, which may not be the size once passed to
// CreateFromPixels.
bool cD3D9Texture::UpdateData(const void* pixels, int width, int height)
{
    if (GetD3D9Renderer() == nullptr || pixels == nullptr || m_Texture == nullptr || !m_managed ||
        m_format != TextureFormat::A8R8G8B8)
        return false;
    if (width != int(m_width) || height != int(m_height))
    {
        TARVO_RENDERER_LOG(3, "Wrong texture size passed to UpdateData");
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(m_Texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr || locked.Pitch <= 0)
        return false;
    // The locked rows may be longer than the pixels in them, so the copy takes separate row
    // lengths for the two sides: a 100 pixel source row is 400 bytes, whatever the device's pitch.
    CopyPixelRows(static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch), m_width, m_height,
                  static_cast<const uint8_t*>(pixels), size_t(width) * 4, uint32_t(width), uint32_t(height), 4);
    m_Texture->UnlockRect(0);
    return true;
}

bool cD3D9Texture::Load(const std::string& name)
{
    if (GetD3D9Renderer() == nullptr)
        return false;
    // The old texture goes before the file is opened, so a missing or unreadable file leaves this
    // object empty.
    Release();
    // One open: the first bytes pick the reader (the container and DDS with
    // all their levels, PVR and PKM with one), else the plain-image path.
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, true);
    if (!stream)
        return false;
    const ETextureFile kind = SniffTextureFile(*stream);
    if (kind == ETextureFile::Plain)
        return LoadPlainImage(name, stream);
    const bool mipmaps = kind == ETextureFile::Ttex || kind == ETextureFile::Dds;
    // The stream already opened is passed on, so the reader works on the same file whose first
    // bytes were examined.
    if (!LoadTextureFile(int(kind), name, mipmaps, stream))
        return false;
    if (kind == ETextureFile::Ttex)
        m_auxFlag = true;
    return true;
}

// ---- vertex definitions ----------------------------------------------------------------------------------

DWORD VertexFormatToFVF(int format)
{
    DWORD fvf = 0;
    if (format & VertexFormat::Position)
        fvf |= D3DFVF_XYZ;
    if (format & VertexFormat::Normal)
        fvf |= D3DFVF_NORMAL;
    if (format & VertexFormat::Diffuse)
        fvf |= D3DFVF_DIFFUSE;
    if (format & VertexFormat::Specular)
        fvf |= D3DFVF_SPECULAR;
    // The texture part is a value inside a mask and not a set of separate flags, so it is compared
    // as a whole. Any value other than Tex1 or Tex2 adds no texture coordinates.
    if ((format & VertexFormat::TexMask) == VertexFormat::Tex1)
        fvf |= D3DFVF_TEX1;
    else if ((format & VertexFormat::TexMask) == VertexFormat::Tex2)
        fvf |= D3DFVF_TEX2;
    return fvf;
}

cD3D9VertexDef::cD3D9VertexDef(int format) : cVertexDef(format), m_FVF(VertexFormatToFVF(format)) {}

// Selects the fixed vertex format on the device. SetFVF and SetVertexDeclaration replace each
// other's setting, so whichever of Apply and ApplyDeclaration ran last decides the layout for the
// next draw.
bool cD3D9VertexDef::Apply(int /*argument*/)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
        return false;
    return TARVO_DX_CHECK(renderer->GetDevice()->SetFVF(m_FVF));
}

// Takes over the caller's reference to the declaration: no reference is added here, yet Release
// gives one back. A caller that wants to keep using the pointer must hold a reference of its own.
cD3D9ShaderVertexDef::cD3D9ShaderVertexDef(int format, D3d9::IDirect3DVertexDeclaration9* declaration)
    : cD3D9VertexDef(format), m_Declaration(declaration)
{
}

cD3D9ShaderVertexDef::~cD3D9ShaderVertexDef()
{
    cD3D9ShaderVertexDef::Release();
}

void cD3D9ShaderVertexDef::Release()
{
    if (m_Declaration != nullptr)
        m_Declaration->Release();
    // Cleared so that a later Release, such as the one in the destructor, does not give the
    // reference back twice.
    m_Declaration = nullptr;
}

bool cD3D9ShaderVertexDef::ApplyDeclaration()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
        return false;
    return TARVO_DX_CHECK(renderer->GetDevice()->SetVertexDeclaration(m_Declaration));
}

// ---- vertex buffers --------------------------------------------------------------------------------------

cD3D9VertexBuffer::~cD3D9VertexBuffer()
{
    cD3D9VertexBuffer::Release();
    m_VertexDef.reset();
}

// Makes the device buffer for count vertices of the given layout. The object must be empty: an
// existing buffer is not replaced, so Release has to come first. A null definition, or one of
// another class, fails the cast and is refused.
bool cD3D9VertexBuffer::Create(const std::shared_ptr<IVertexDef>& definition, int count)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    auto* layout = dynamic_cast<cD3D9VertexDef*>(definition.get());
    UINT bytes = 0;
    if (layout == nullptr || renderer == nullptr || renderer->GetDevice() == nullptr || m_Buffer != nullptr ||
        !DeviceBytes(count, definition->GetStride(), bytes))
        return false;
    // Write-only lets the driver choose faster memory, but it means that pointers from Lock must
    // not be read from.
    DWORD usage = D3DUSAGE_WRITEONLY;
    // Without hardware transform the processor handles the vertices, and the buffer has to be
    // created with that in mind.
    if (!renderer->SupportsHardwareTnL())
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (FAILED(renderer->GetDevice()->CreateVertexBuffer(bytes, usage, layout->GetFVF(), D3DPOOL_MANAGED, &m_Buffer,
                                                         nullptr)))
    {
        m_Buffer = nullptr;
        return false;
    }
    // Kept for the life of the buffer, because Lock and Write take the stride from it. Release
    // leaves it set; the destructor drops it.
    m_VertexDef = definition;
    m_Capacity = count;
    renderer->AccountVertexBuffer(this, false);
    // Remembers that the buffer was counted in, so that Release counts it out once only.
    m_counted = true;
    return true;
}

void cD3D9VertexBuffer::Release()
{
    if (m_Buffer != nullptr)
    {
        if (m_counted)
        {
            // Comes before the interface is released and m_Capacity is cleared, so the renderer
            // sees the buffer as it was when it was counted in.
            if (cD3D9BaseRenderer* renderer = GetD3D9Renderer())
                renderer->AccountVertexBuffer(this, true);
            m_counted = false;
        }
        ReleaseInterface(m_Buffer);
    }
    m_Capacity = 0;
}

// Gives a pointer to count vertices beginning at first; a successful call must be followed by
// Unlock. With a stride of 24, first 10 and count 5 lock 120 bytes at offset 240.
void* cD3D9VertexBuffer::Lock(int first, int count)
{
    const int stride = GetStride();
    // A lock of size 0 would take all the rest of the buffer (and mark it for
    // upload): an empty range gives no pointer.
    if (m_Buffer == nullptr || count <= 0 || !RangeWithin(first, count, m_Capacity))
        return nullptr;
    void* data = nullptr;
    // Create only accepts a capacity whose byte size fits a UINT, so for a range inside that
    // capacity these products do not overflow.
    if (FAILED(m_Buffer->Lock(UINT(first) * UINT(stride), UINT(count) * UINT(stride), &data, 0)))
        return nullptr;
    return data;
}

// Copies count vertices in one lock, copy and unlock. A range that does not fit is refused as a
// whole, so no part of it is written.
bool cD3D9VertexBuffer::Write(int first, int count, const void* source)
{
    if (source == nullptr)
        return false;
    // Nothing to copy: done at once, since a device lock of size 0 would take
    // all the rest of the buffer.
    if (count == 0 && m_Buffer != nullptr)
        return RangeWithin(first, 0, m_Capacity);
    void* data = Lock(first, count);
    if (data == nullptr)
        return false;
    std::memcpy(data, source, size_t(count) * size_t(GetStride()));
    m_Buffer->Unlock();
    return true;
}

void cD3D9VertexBuffer::Unlock()
{
    if (m_Buffer != nullptr)
        m_Buffer->Unlock();
}

// ---- index buffers ---------------------------------------------------------------------------------------

cD3D9IndexBuffer::~cD3D9IndexBuffer()
{
    cD3D9IndexBuffer::Release();
}

// Makes a buffer of 16-bit or 32-bit indices; 6 indices take 12 or 24 bytes. As with vertex
// buffers, one that already exists must be released first, and a count of zero or less is refused
// by DeviceBytes.
bool cD3D9IndexBuffer::Create(int count, bool indices32)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr || m_Buffer != nullptr || m_count != 0)
        return false;
    m_indexSize = indices32 ? 4 : 2;
    UINT bytes = 0;
    if (!DeviceBytes(count, m_indexSize, bytes))
        return false;
    if (FAILED(renderer->GetDevice()->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY,
                                                        indices32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                        D3DPOOL_MANAGED, &m_Buffer, nullptr)))
    {
        m_Buffer = nullptr;
        return false;
    }
    m_count = count;
    renderer->AccountIndexBuffer(this, false);
    m_counted = true;
    return true;
}

void cD3D9IndexBuffer::Release()
{
    if (m_Buffer != nullptr)
    {
        if (m_counted)
        {
            if (cD3D9BaseRenderer* renderer = GetD3D9Renderer())
                renderer->AccountIndexBuffer(this, true);
            m_counted = false;
        }
        ReleaseInterface(m_Buffer);
    }
    m_count = 0;
}

// Common to the 16-bit and 32-bit calls. Offset and length come from the caller's indexSize, which
// is why it is part of the range check: first 3 and count 6 at 2 bytes lock 12 bytes at offset 6.
// A pointer given out needs a matching Unlock.
void* cD3D9IndexBuffer::LockRange(int first, int count, uint8_t indexSize)
{
    // An empty range gives no pointer (a lock of size 0 takes the rest of the buffer).
    if (m_Buffer == nullptr || count <= 0 || !RangeFits(first, count, indexSize))
        return nullptr;
    void* data = nullptr;
    if (FAILED(m_Buffer->Lock(UINT(first) * indexSize, UINT(count) * indexSize, &data, 0)))
        return nullptr;
    return data;
}

bool cD3D9IndexBuffer::WriteRange(int first, int count, const void* source, uint8_t indexSize)
{
    if (source == nullptr)
        return false;
    // Nothing to copy: done, without the device lock (see Lock).
    if (count == 0 && m_Buffer != nullptr)
        return RangeFits(first, 0, indexSize);
    void* data = LockRange(first, count, indexSize);
    if (data == nullptr)
        return false;
    std::memcpy(data, source, size_t(count) * indexSize);
    m_Buffer->Unlock();
    return true;
}

// The typed calls differ only in the element size they pass on; 2 here must stay in step with the
// pointer type returned.
uint16_t* cD3D9IndexBuffer::Lock16(int first, int count)
{
    return static_cast<uint16_t*>(LockRange(first, count, 2));
}

uint32_t* cD3D9IndexBuffer::Lock32(int first, int count)
{
    return static_cast<uint32_t*>(LockRange(first, count, 4));
}

bool cD3D9IndexBuffer::Write16(int first, int count, const uint16_t* source)
{
    return WriteRange(first, count, source, 2);
}

bool cD3D9IndexBuffer::Write32(int first, int count, const uint32_t* source)
{
    return WriteRange(first, count, source, 4);
}

void cD3D9IndexBuffer::Unlock()
{
    if (m_Buffer != nullptr)
        m_Buffer->Unlock();
}

// ---- render targets --------------------------------------------------------------------------------------

cD3D9RenderTarget::~cD3D9RenderTarget()
{
    ReleaseInterface(m_depthSurface);
    ReleaseInterface(m_colorSurface);
}

void cD3D9RenderTarget::Release()
{
    ReleaseInterface(m_depthSurface);
    ReleaseInterface(m_colorSurface);
}

bool cD3D9RenderTarget::EnableBackup(bool)
{
    // Only a render texture keeps a backup: a window refuses either way.
    return false;
}

// Opens a scene on the device, provided this target has a colour surface. It does not select the
// surface as the device's target. Each successful call needs an EndRender, as Direct3D does not
// allow nested scenes.
bool cD3D9RenderTarget::BeginRender()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    return renderer != nullptr && m_colorSurface != nullptr && renderer->GetDevice() != nullptr &&
           TARVO_DX_CHECK(renderer->GetDevice()->BeginScene());
}

bool cD3D9RenderTarget::EndRender()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    return renderer != nullptr && m_colorSurface != nullptr && renderer->GetDevice() != nullptr &&
           TARVO_DX_CHECK(renderer->GetDevice()->EndScene());
}

// Copies the colour surface from video to system memory. Direct3D needs the destination to be a
// system memory surface of the same size and format, and the call waits until the card has
// finished drawing, so it is costly when done every frame.
bool cD3D9RenderTarget::CopyDataToMemTexture(IDirect3DSurface9* surface)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr || m_colorSurface == nullptr || surface == nullptr)
        return false;
    return TARVO_DX_CHECK(renderer->GetDevice()->GetRenderTargetData(m_colorSurface, surface));
}

// Writes the picture as tightly packed rows of four bytes a pixel. A 640 by 480 target needs a
// destination of at least 1,228,800 bytes; a shorter one is refused before anything is copied.
bool cD3D9RenderTarget::ReadPixels(uint8_t* destination, uint32_t length)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    // Worked out in 64 bits: 40000 by 40000 pixels would need 6,400,000,000 bytes, which a 32-bit
    // product could not hold.
    const uint64_t needed = uint64_t(m_width) * uint64_t(m_height) * 4u;
    if (renderer == nullptr || m_colorSurface == nullptr || destination == nullptr || uint64_t(length) < needed ||
        needed == 0)
        return false;
    IDirect3DSurface9* memory = renderer->GetMemorySurface(D3DFMT_X8R8G8B8, m_width, m_height);
    if (memory == nullptr || !CopyDataToMemTexture(memory))
        return false;
    D3DLOCKED_RECT locked{};
    if (!TARVO_DX_CHECK(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr ||
        locked.Pitch < int(m_width) * 4)
        return false;
    CopyPixelRows(destination, size_t(m_width) * 4, m_width, m_height, static_cast<const uint8_t*>(locked.pBits),
                  size_t(locked.Pitch), m_width, m_height, 4);
    memory->UnlockRect();
    return true;
}

cD3D9RenderWindow::~cD3D9RenderWindow()
{
    ReleaseInterface(m_swapChain);
}

void cD3D9RenderWindow::Release()
{
    // The surfaces are let go before the swap chain they came from. The renderer is told only if a
    // chain was held, so releasing an empty window reports nothing.
    cD3D9RenderTarget::Release();
    if (m_swapChain != nullptr)
    {
        ReleaseInterface(m_swapChain);
        if (cD3D9BaseRenderer* renderer = GetD3D9Renderer())
            renderer->OnRenderTargetReleased(this);
    }
}

bool cD3D9RenderWindow::Resize(uint16_t width, uint16_t height)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || width < 1 || height < 1)
        return false;
    // In full screen the window keeps the screen's size: sizing a full-screen
    // window here switches the display to a mode of that size.
    if (!renderer->IsFullScreen())
        SetWindowClientSize(m_window, width, height);
    if (width == m_width && height == m_height)
        return true;
    // The device cannot resize a swap chain in place, so the old one is released and a new one
    // made. The new size is stored in between, ready for Recreate.
    Release();
    m_width = width;
    m_height = height;
    return Recreate();
}

// Has two paths. The device window borrows the chain that the device itself owns, after resizing
// the back buffer if a size is given; any other window gets an additional chain of its own. An
// object that still holds a chain or colour surface is refused.
bool cD3D9RenderWindow::Create(int width, int height)
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr || m_window == nullptr || m_swapChain != nullptr ||
        m_colorSurface != nullptr)
        return false;
    IDirect3DDevice9* device = renderer->GetDevice();
    if (m_deviceWindow)
    {
        // Told, not reported as an error: this runs at every start and reset,
        // and a clean run's log holds no error.
        TARVO_RENDERER_LOG(1, "Recreating of default window");
        if (width > 0 && height > 0)
        {
            // A changed size resets the device, whose reload may already have
            // made this window's surfaces.
            if (!renderer->ResizeBackBuffer(width, height))
                return true;
            if (m_colorSurface != nullptr && m_swapChain != nullptr)
                return true;
            if (m_colorSurface != nullptr || m_swapChain != nullptr || m_depthSurface != nullptr)
            {
                TARVO_RENDERER_LOG(3,
                                   "cD3D9RenderWindow::Create() : Unreleased data after back buffer resize");
                Release();
                return false;
            }
        }
        // Chain 0 is the one created together with the device. The call adds a reference, which
        // Release gives back like that of a chain made here.
        if (!TARVO_DX_CHECK(device->GetSwapChain(0, &m_swapChain)))
        {
            m_swapChain = nullptr;
            TARVO_RENDERER_LOG(3, "Can't acquire default swap chain");
            return false;
        }
        if (!TARVO_DX_CHECK(m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_colorSurface)))
        {
            m_colorSurface = nullptr;
            // Chain and colour surface are kept together or not at all; a chain left behind would
            // make the next Create refuse.
            ReleaseInterface(m_swapChain);
            return false;
        }
        const D3DPRESENT_PARAMETERS& parameters = renderer->GetPresentParameters();
        // A size that was not given is taken from the device's present parameters.
        m_width = uint16_t(width > 0 ? width : int(parameters.BackBufferWidth));
        m_height = uint16_t(height > 0 ? height : int(parameters.BackBufferHeight));
        return true;
    }
    // Direct3D cannot create additional chains while the device is full screen. The window counts
    // as created but has no surface, so BeginRender and FlipBuffer return false for it.
    if (renderer->IsFullScreen())
        return true;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = m_window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    // Width and height stay 0: the back buffer takes the window's client
    // area as it is now (a window resized since the last creation, or by
    // Resize just before, gets its present size).
    if (!TARVO_DX_CHECK(device->CreateAdditionalSwapChain(&parameters, &m_swapChain)))
    {
        m_swapChain = nullptr;
        return false;
    }
    // The call above writes the size it chose back into parameters, so the zeros have become the
    // real back buffer size here.
    m_width = uint16_t(parameters.BackBufferWidth);
    m_height = uint16_t(parameters.BackBufferHeight);
    if (!TARVO_DX_CHECK(m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_colorSurface)))
        m_colorSurface = nullptr;
    return true;
}

bool cD3D9RenderWindow::FlipBuffer()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr || m_swapChain == nullptr)
        return false;
    // The device's own chain is shown through the device, an additional one through its own
    // Present, with the window named as the destination.
    if (m_deviceWindow)
        return TARVO_DX_CHECK(renderer->GetDevice()->Present(nullptr, nullptr, nullptr, nullptr));
    return TARVO_DX_CHECK(m_swapChain->Present(nullptr, nullptr, m_window, nullptr, 0));
}

cD3D9RenderTexture::~cD3D9RenderTexture()
{
    cD3D9RenderTarget::Release();
    m_texture.reset();
    m_backup.reset();
}

// With the backup on, users get the ordinary texture and not the render target. Its picture is
// that of the last successful CopyToBackup. The result can change after EnableBackup or Recreate,
// so it should be asked for again and not stored.
std::shared_ptr<ITexture> cD3D9RenderTexture::GetTexture()
{
    if (m_useBackup && m_backup)
        return m_backup;
    return m_texture;
}

std::shared_ptr<cD3D9Texture> cD3D9RenderTexture::MakeBackup()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || m_width == 0 || m_height == 0)
        return nullptr;
    return renderer->CreateEmptyTexture(m_width, m_height, "");
}

// Switches between handing out the render target and handing out a copy. The name is registered
// for whichever texture is now in use. If no backup can be made, m_useBackup stays false and the
// target goes on as before.
bool cD3D9RenderTexture::EnableBackup(bool enable)
{
    if (enable == m_useBackup)
        return true;
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (enable)
    {
        if (renderer == nullptr)
            return false;
        m_backup = MakeBackup();
        if (!m_backup)
            return false;
        // Fills the new backup with the present picture. If there is no colour surface yet, the
        // switch still goes ahead, and a later EndRender brings the picture in.
        CopyToBackup();
        if (m_texture)
            renderer->RegisterTextureName(m_backup, m_texture->GetName());
    }
    else
    {
        if (renderer != nullptr && m_texture)
            renderer->RegisterTextureName(m_texture, m_texture->GetName());
        m_backup.reset();
    }
    m_useBackup = enable;
    return true;
}

// The copy has to wait until the scene has ended, so that it holds all that was drawn. Its result
// does not affect the return value, which reports on the scene alone.
bool cD3D9RenderTexture::EndRender()
{
    if (!cD3D9RenderTarget::EndRender())
        return false;
    if (m_backup)
        CopyToBackup();
    return true;
}

// Goes by way of system memory, since the render target itself cannot be locked: video memory to
// memory surface, then row by row into the backup. From the two locks on, every way out must undo
// the locks that succeeded.
bool cD3D9RenderTexture::CopyToBackup()
{
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    if (renderer == nullptr || m_colorSurface == nullptr || !m_texture || !m_backup)
        return false;
    IDirect3DSurface9* memory = renderer->GetMemorySurface(D3DFMT_X8R8G8B8, m_width, m_height);
    if (memory == nullptr || !CopyDataToMemTexture(memory))
        return false;
    D3DLOCKED_RECT source{};
    if (!TARVO_DX_CHECK(memory->LockRect(&source, nullptr, D3DLOCK_READONLY)) || source.pBits == nullptr)
        return false;
    uint16_t pitch = 0;
    auto* destination = static_cast<uint8_t*>(m_backup->Lock(pitch));
    if (destination == nullptr)
    {
        memory->UnlockRect();
        return false;
    }
    // The backup's device size may differ from the target's, so only the area common to both is
    // copied.
    const uint32_t width = std::min<uint32_t>(m_width, m_backup->GetWidth());
    const uint32_t height = std::min<uint32_t>(m_height, m_backup->GetHeight());
    for (uint32_t y = 0; y < height; ++y)
    {
        // Rows are stepped by each side's own pitch, which may be more than four times the width.
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source.pBits) +
                                                             size_t(y) * size_t(source.Pitch));
        auto* to = reinterpret_cast<uint32_t*>(destination + size_t(y) * pitch);
        // The fourth byte of an X8R8G8B8 pixel has no defined value, but the backup's format reads
        // it as alpha. Setting it makes the copy opaque: 0x00336699 becomes 0xFF336699.
        for (uint32_t x = 0; x < width; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    m_backup->Unlock();
    memory->UnlockRect();
    return true;
}

// Frees the device resources but keeps the m_texture object, so those who share it see the new
// target after Recreate. The backup is not touched and keeps its picture meanwhile.
void cD3D9RenderTexture::Release()
{
    // The colour surface holds a reference to its texture, so it goes first; otherwise the
    // default-pool memory would outlive the texture's own Release.
    cD3D9RenderTarget::Release();
    if (m_texture)
    {
        m_texture->Release();
        if (cD3D9BaseRenderer* renderer = GetD3D9Renderer())
            renderer->OnRenderTargetReleased(this);
    }
}

bool cD3D9RenderTexture::Resize(uint16_t width, uint16_t height)
{
    if (GetD3D9Renderer() == nullptr || !m_texture || width < 1 || height < 1)
        return false;
    if (width == m_width && height == m_height)
        return true;
    Release();
    m_width = width;
    m_height = height;
    return Recreate();
}

// Attaches the texture object that will hold the render target and builds it. The upper limit
// matters because sizes are stored in 16 bits: 65537 would be cut to 1.
bool cD3D9RenderTexture::Init(int width, int height, const std::shared_ptr<cD3D9Texture>& texture)
{
    if (GetD3D9Renderer() == nullptr || !texture || m_colorSurface != nullptr || width < 1 || height < 1 ||
        width > 0xFFFF || height > 0xFFFF)
        return false;
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_texture = texture;
    return Recreate();
}

// Builds the device side again from the stored size and the kept texture object, for a first Init,
// a Resize or a renewal after loss. On failure it releases what it had made, leaving no colour
// surface.
bool cD3D9RenderTexture::Recreate()
{
    if (GetD3D9Renderer() == nullptr || !m_texture)
        return false;
    Release();
    if (!m_texture->CreateRenderTarget(m_width, m_height))
    {
        Release();
        return false;
    }
    // The device may have been given another size than the one asked for. The real size is taken
    // over, because the memory surface used for copying must match the target exactly.
    m_width = m_texture->GetWidth();
    m_height = m_texture->GetHeight();
    if (!m_texture->GetSurface(&m_colorSurface))
    {
        m_colorSurface = nullptr;
        Release();
        return false;
    }
    if (!m_useBackup)
        return true;
    // A loaded backup of the right size is kept, and with it the last picture, while the new
    // render target starts with undefined content. Otherwise a new one is made and the name
    // registered for it.
    if (m_backup && m_backup->GetWidth() == m_width && m_backup->GetHeight() == m_height && m_backup->IsLoaded())
        return true;
    cD3D9BaseRenderer* renderer = GetD3D9Renderer();
    m_backup = MakeBackup();
    if (!m_backup)
    {
        Release();
        return false;
    }
    renderer->RegisterTextureName(m_backup, m_texture->GetName());
    return true;
}
} // namespace Tarvo
