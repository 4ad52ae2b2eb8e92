// Textures, surfaces, buffers and swap chains of the stand-in: CPU copies under
// the core's lock, OpenGL objects made lazily on the render thread.
#include "platform/d3d9/DxtDecode.h"
#include "platform/d3d9/Internal.h"
#include "platform/d3d9/TestControlState.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <limits>
#include <new>

namespace Tarvo::D3d9
{
namespace
{
// Levels and buffers larger than this are refused before any allocation.
constexpr size_t MaxResourceBytes = size_t{1} << 30;

using Guard = std::lock_guard<std::recursive_mutex>;

// DXT2 and DXT3 share a block layout, so both end at the last return. Any other format would land
// there too, but LevelLayout has refused those before bytes exist to decode.
DxtKind KindOf(D3DFORMAT format)
{
    if (format == D3DFMT_DXT1)
        return DxtKind::Dxt1;
    if (format == D3DFMT_DXT5)
        return DxtKind::Dxt5;
    return DxtKind::Dxt3;
}
} // namespace

// DXT4 is not in the list. It falls through to BytesPerTexel, gets 0 there and is refused by
// LevelLayout.
bool IsDxt(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// Zero means the format has no plain texel size here. LevelLayout turns that zero into a failure,
// so an unlisted format never gets storage.
size_t BytesPerTexel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_A8:
        return 1;
    default:
        return 0;
    }
}

// Works out bytes per row and number of rows, where a row of a DXT format is a row of 4x4 blocks.
// A 10x6 DXT1 level has (10+3)/4 = 3 blocks across and (6+3)/4 = 2 rows, so with 8-byte blocks the
// pitch is 24 and the level takes 48 bytes. The outputs are written even when the result is false.
bool LevelLayout(D3DFORMAT format, UINT width, UINT height, size_t& pitch, size_t& rows)
{
    if (IsDxt(format))
    {
        pitch = (static_cast<size_t>(width) + 3) / 4 * DxtBlockBytes(KindOf(format));
        rows = (static_cast<size_t>(height) + 3) / 4;
    }
    else
    {
        pitch = static_cast<size_t>(width) * BytesPerTexel(format);
        rows = height;
    }
    // Dividing the limit avoids multiplying two unchecked sizes. The test for zero rows must come
    // first, or the division would be by zero.
    return pitch != 0 && rows != 0 && pitch <= MaxResourceBytes / rows;
}

// ------------------------------------------------------------------- Core

bool Core::OnRenderThread() const
{
    // The window is looked up again by its id because the stored pointer may outlive the window.
    // SDL gives null for an id that no longer exists, so the comparison fails once the window is
    // gone.
    return alive && std::this_thread::get_id() == renderThread && window != nullptr &&
           SDL_GetWindowFromID(windowId) == static_cast<SDL_Window*>(window);
}

void Core::MakeCurrent()
{
    // Present can leave another window current for a moment, so both the context and the window
    // are compared. The switch is skipped when nothing changed.
    if (SDL_GL_GetCurrentContext() != context || SDL_GL_GetCurrentWindow() != window)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), context);
}

// May be called from any thread: the names wait in the queue, and are deleted at once only when
// the caller is the render thread. After the core is no longer alive the names are simply dropped.
void Core::DeleteTextures(std::vector<unsigned> names)
{
    Guard lock(mutex);
    if (!alive)
        return;
    pendingTextures.insert(pendingTextures.end(), names.begin(), names.end());
    if (OnRenderThread())
        FlushDeletions();
}

void Core::DeleteBuffers(std::vector<unsigned> names)
{
    Guard lock(mutex);
    if (!alive)
        return;
    pendingBuffers.insert(pendingBuffers.end(), names.begin(), names.end());
    if (OnRenderThread())
        FlushDeletions();
}

void Core::DeleteFramebuffers(std::vector<unsigned> names)
{
    Guard lock(mutex);
    if (!alive)
        return;
    pendingFramebuffers.insert(pendingFramebuffers.end(), names.begin(), names.end());
    if (OnRenderThread())
        FlushDeletions();
}

// Off the render thread the queues stay as they are and wait for a later call. The mutex is
// recursive, so the Delete methods can call this while they hold it.
void Core::FlushDeletions()
{
    Guard lock(mutex);
    if (!OnRenderThread())
        return;
    // Leaving early keeps an empty queue from forcing out the waiting draw and emptying the
    // binding cache.
    if (pendingTextures.empty() && pendingBuffers.empty() && pendingFramebuffers.empty())
        return;
    MakeCurrent();
    // Deleting unbinds: the waiting draw goes first, and the cache forgets.
    gl.Flush();
    gl.Forget();
    // Callers may queue a name of 0 for an object that was never made. Those are taken out first,
    // so a queue of nothing but zeros ends empty and makes no OpenGL call.
    auto clean = [](std::vector<unsigned>& names)
    { names.erase(std::remove(names.begin(), names.end(), 0u), names.end()); };
    clean(pendingTextures);
    clean(pendingBuffers);
    clean(pendingFramebuffers);
    // Framebuffers go before textures, since a texture attached to a framebuffer that is not bound
    // keeps its storage until that framebuffer lets go of it.
    if (!pendingFramebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(pendingFramebuffers.size()), pendingFramebuffers.data());
    if (!pendingTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(pendingTextures.size()), pendingTextures.data());
    if (!pendingBuffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(pendingBuffers.size()), pendingBuffers.data());
    pendingTextures.clear();
    pendingBuffers.clear();
    pendingFramebuffers.clear();
}

// On the render thread the names go as each resource queues them. The last flush also takes names
// left by other threads. DropGl must not register or unregister anything, because the list is
// being walked here.
void Core::DropAllGl()
{
    Guard lock(mutex);
    for (GlResource* r : resources)
        r->DropGl();
    FlushDeletions();
}

// Size and mayUseWindow are kept, so EnsureTarget can make the target again later. A target that
// lives in the window has no names of its own, and for it only the flag changes.
void Core::DeleteTarget(ColourTarget& target)
{
    if (target.framebuffer != 0)
        DeleteFramebuffers({target.framebuffer});
    if (target.texture != 0)
        DeleteTextures({target.texture});
    target.framebuffer = 0;
    target.texture = 0;
    target.inWindow = false;
}

namespace
{
// The window's drawable has the target's size and holds X8R8G8B8 as it is
// (eight bits of red, green and blue, no alpha, one sample), with the
// context current on it. Not on a full-screen window: its drawable may take
// its new size only after the switch.
bool WindowFits(void* window, const ColourTarget& target)
{
    UINT width = 0;
    UINT height = 0;
    if ((SDL_GetWindowFlags(static_cast<SDL_Window*>(window)) & SDL_WINDOW_FULLSCREEN) != 0 ||
        !DrawableSize(window, width, height) || width != target.width || height != target.height)
        return false;
    // The size queries below read the bound framebuffer, and GL_BACK_LEFT is a valid attachment
    // name only for the window's own framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits[4] = {};
    const GLenum channels[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                                GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    for (int c = 0; c < 4; ++c)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, channels[c], &bits[c]);
    // Starts at 1 so that a failed query counts as multisampled and refuses the window.
    GLint sampleBuffers = 1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // This error check means something only because EnsureTarget has emptied the error queue
    // before the call.
    return glGetError() == GL_NO_ERROR && bits[0] == 8 && bits[1] == 8 && bits[2] == 8 && bits[3] == 0 &&
           sampleBuffers == 0;
}
} // namespace

// Makes the storage of a target on first use, either in the window's back buffer or as a texture
// with a framebuffer. A target that exists already is accepted from any thread, but making one
// needs the render thread and a size that is not zero.
bool Core::EnsureTarget(ColourTarget& target)
{
    if (target.Made())
        return true;
    if (!OnRenderThread() || target.width == 0 || target.height == 0)
        return false;
    MakeCurrent();
    gl.Flush();
    // The bindings below are made past the cache.
    gl.Forget();
    // Old errors are read away so that WindowFits sees just its own. The count is bounded so the
    // loop ends even if glGetError keeps reporting something.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    if (target.mayUseWindow && WindowFits(window, target))
    {
        // A colour buffer that was never drawn shows loudly.
        glDrawBuffer(GL_BACK);
        // The scissor test and the colour mask both limit glClear, so they are opened to let it
        // reach all pixels.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The texture and framebuffer names stay 0 in this case. Zero is also the window's own
        // framebuffer, so the flag is what tells this target from one that was not made.
        target.inWindow = true;
        return true;
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer reserves storage without uploading. GL_RGB8 has no alpha, so sampling the
    // target gives alpha 1, as X8R8G8B8 expects.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(target.width),
                 static_cast<GLsizei>(target.height), 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Just level 0 exists. With the default maximum level a mipmapping filter would treat the
    // texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The names are deleted directly instead of queued: this is the render thread and nothing else
    // has seen them yet.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        return false;
    }
    // A colour buffer that was never drawn shows loudly.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The names are stored after the framebuffer proved complete, so a failed attempt leaves the
    // target unmade and a later call can try again.
    target.texture = texture;
    target.framebuffer = framebuffer;
    return true;
}

// Moves a target out of the window's back buffer into a texture with its picture intact. Present
// needs this when the window no longer fits or the picture goes to another window. On failure the
// target is left as it was, still in the window.
bool Core::LeaveWindow(ColourTarget& target)
{
    if (!target.inWindow)
        return true;
    MakeCurrent();
    gl.Flush();
    // Work happens on a copy with mayUseWindow cleared, which forces EnsureTarget down its texture
    // path; otherwise it could choose the window again.
    ColourTarget moved = target;
    moved.inWindow = false;
    moved.mayUseWindow = false;
    if (!EnsureTarget(moved))
        return false;
    // Rows bottom-first in the window, top-first in the texture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, moved.framebuffer);
    // Source and destination have the same size, and the swapped destination rows do the
    // mirroring. With h = 600 the window's bottom row 0 lands in texture row 599. The scissor test
    // would cut the blit too, but EnsureTarget has just disabled it.
    const GLint w = static_cast<GLint>(target.width);
    const GLint h = static_cast<GLint>(target.height);
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Forget();
    // The permission is given back, so once DeleteTarget has dropped this texture the next
    // EnsureTarget may use the window again.
    moved.mayUseWindow = target.mayUseWindow;
    target = moved;
    return true;
}

// ---------------------------------------------------------------- Texture

Texture::Texture(std::shared_ptr<Core> core, D3DFORMAT format, D3DPOOL pool, DWORD usage)
    : m_core(std::move(core)), m_format(format), m_pool(pool), m_usage(usage)
{
    // Render targets alone take part in defaultPoolRefs. Other textures keep a copy in memory and
    // can be uploaded again after DropGl.
    if (IsRenderTarget())
        CountOnReset(&m_core->defaultPoolRefs);
    ++Control::Get().liveTextures;
}

Texture::~Texture()
{
    {
        // Unregistering comes first, so that DropAllGl on another thread cannot reach an object
        // that is being destroyed.
        Guard lock(m_core->mutex);
        m_core->Unregister(this);
    }
    DropGl();
    --Control::Get().liveTextures;
}

// A failed allocation is never registered, yet the destructor unregisters in either case.
HRESULT Texture::Allocate(UINT width, UINT height, UINT levels)
{
    const HRESULT hr = AllocateLevels(width, height, levels);
    if (SUCCEEDED(hr))
    {
        // From now on a Reset may drop its OpenGL objects.
        Guard lock(m_core->mutex);
        m_core->Register(this);
    }
    return hr;
}

// Works in two passes: the first sizes all levels and checks the sum, the second takes the memory.
// A request that is too large therefore fails before any level has bytes.
HRESULT Texture::AllocateLevels(UINT width, UINT height, UINT levels)
{
    m_width = width;
    m_height = height;
    // A render target has no copy in memory and one level, whatever number was asked for. Its
    // OpenGL storage comes later from EnsureTarget, which reads the size set here.
    if (IsRenderTarget())
    {
        m_levelCount = 1;
        m_target.width = width;
        m_target.height = height;
        return D3D_OK;
    }
    try
    {
        size_t total = 0;
        m_levels.resize(levels);
        for (UINT i = 0; i < levels; ++i)
        {
            Level& level = m_levels[i];
            // A side that has shrunk to nothing stays at 1. For a 256x16 texture, level 5 is 8x1,
            // since 16 >> 5 is 0.
            level.width = std::max(1u, width >> i);
            level.height = std::max(1u, height >> i);
            if (!LevelLayout(m_format, level.width, level.height, level.pitch, level.rows))
                return E_OUTOFMEMORY;
            // The sum cannot wrap: a single level is at most MaxResourceBytes, and the total is
            // checked after every addition.
            total += level.pitch * level.rows;
            if (total > MaxResourceBytes)
                return E_OUTOFMEMORY;
        }
        for (Level& level : m_levels)
            level.bytes.assign(level.pitch * level.rows, 0);
    }
    catch (const std::bad_alloc&)
    {
        // Memory can run out halfway through the loop, so the levels already filled are released
        // as well.
        m_levels.clear();
        return E_OUTOFMEMORY;
    }
    m_levelCount = levels;
    return D3D_OK;
}

// Hands out a pointer into the copy in memory. The mutex is released on return, so during the
// caller's writing it is the locked flag that holds back an upload and a second lock of the same
// level.
HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    Guard lock(m_core->mutex);
    if (locked == nullptr || IsRenderTarget() || level >= m_levels.size() || m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    size_t offset = 0;
    if (rect != nullptr)
    {
        // DXT data can be addressed by whole blocks only, so left and top must be multiples of 4.
        // Right and bottom are checked just against the level's edges.
        const bool dxt = IsDxt(m_format);
        const LONG align = dxt ? 4 : 1;
        // The signs are tested before the casts to UINT, which would turn negative values into
        // huge ones. An empty rectangle is refused as well.
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<UINT>(rect->right) > l.width || static_cast<UINT>(rect->bottom) > l.height ||
            rect->left % align != 0 || rect->top % align != 0)
            return D3DERR_INVALIDCALL;
        // The offset counts blocks for DXT and texels otherwise. In a DXT5 level 64 wide the pitch
        // is 16 * 16 = 256, so left 8 and top 4 give 1 * 256 + 2 * 16 = 288.
        const size_t column = dxt ? DxtBlockBytes(KindOf(m_format)) : BytesPerTexel(m_format);
        offset = static_cast<size_t>(rect->top / align) * l.pitch +
                 static_cast<size_t>(rect->left / align) * column;
    }
    l.locked = true;
    // One flag covers all levels, so writing to one of them uploads the whole texture again. It
    // can be set before the caller writes, because GlTexture waits until no level is locked.
    if ((flags & D3DLOCK_READONLY) == 0)
        m_dirty = true;
    locked->Pitch = static_cast<INT>(l.pitch);
    locked->pBits = l.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    Guard lock(m_core->mutex);
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    m_levels[level].locked = false;
    return D3D_OK;
}

// Each successful call makes a new Surface over the same texture level, so two calls give two
// objects. The caller receives one reference and must release it; on failure the output is null.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    Surface* s = new (std::nothrow) Surface(m_core, this, level);
    if (s == nullptr)
        return E_OUTOFMEMORY;
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (desc == nullptr || level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    // Computed from the texture's size and not from m_levels, which stays empty for a render
    // target.
    desc->Width = std::max(1u, m_width >> level);
    desc->Height = std::max(1u, m_height >> level);
    return D3D_OK;
}

// Serves both kinds of texture, as the names of the kind not in use are 0. Setting m_dirty makes
// the next GlTexture upload everything again from the copy in memory.
void Texture::DropGl()
{
    Guard lock(m_core->mutex);
    if (m_glTexture != 0)
        m_core->DeleteTextures({m_glTexture});
    m_glTexture = 0;
    m_dirty = true;
    m_core->DeleteTarget(m_target);
}

// Gives the OpenGL name for drawing and brings it up to date first. It must run on the render
// thread, since Upload calls OpenGL directly. The result is 0 when a render target cannot be made
// or when nothing has been uploaded yet.
unsigned Texture::GlTexture()
{
    if (IsRenderTarget())
    {
        if (!m_core->EnsureTarget(m_target))
            return 0;
        return m_target.texture;
    }
    // While a level is locked its bytes may be half written, so the draw gets the previous upload
    // and m_dirty stays set for a later call.
    const bool anyLocked =
        std::any_of(m_levels.begin(), m_levels.end(), [](const Level& l) { return l.locked; });
    if (m_dirty && !anyLocked)
        Upload();
    return m_glTexture;
}

// Specifies all levels anew from the copies in memory. Formats OpenGL takes directly are passed
// on, and DXT is either handed over compressed or decoded first.
void Texture::Upload()
{
    // Binds on the active unit past the cache.
    m_core->gl.Flush();
    m_core->gl.Forget();
    if (m_glTexture == 0)
        glGenTextures(1, &m_glTexture);
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    // Rows are packed without padding. With the default alignment of 4, an A8 level 5 texels wide
    // would be read as 8 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    Control::State& control = Control::Get();
    // Blocks go up as they are only if the driver supports S3TC and the test control does not
    // force decoding in memory.
    const bool compressed = IsDxt(m_format) && m_core->s3tc && !control.forceCpuDxt;
    std::vector<uint8_t> decoded;
    for (size_t i = 0; i < m_levels.size(); ++i)
    {
        const Level& l = m_levels[i];
        const GLint level = static_cast<GLint>(i);
        const GLsizei w = static_cast<GLsizei>(l.width);
        const GLsizei h = static_cast<GLsizei>(l.height);
        switch (m_format)
        {
        case D3DFMT_A8R8G8B8:
            // A8R8G8B8 lies in memory as blue, green, red, alpha on a little-endian machine, which
            // is GL_BGRA with unsigned bytes.
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, l.bytes.data());
            break;
        case D3DFMT_X8R8G8B8:
            // Storing without alpha discards the undefined fourth byte, so the shader reads alpha
            // 1.
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGB8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, l.bytes.data());
            break;
        case D3DFMT_A8:
            // The single channel is stored as red and moved to alpha by the swizzle set after the
            // loop.
            glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, l.bytes.data());
            break;
        default:
            if (compressed)
            {
                // DXT2 takes the DXT3 format here, matching KindOf. The two differ in whether
                // colour is premultiplied, not in the layout of the blocks.
                const GLenum format = m_format == D3DFMT_DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                                      : m_format == D3DFMT_DXT5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
                                                                : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
                glCompressedTexImage2D(GL_TEXTURE_2D, level, format, w, h, 0,
                                       static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
                ++control.compressedUploads;
            }
            else
            {
                // One buffer serves all levels. The cast comes before the multiplication so that
                // the product is formed in size_t.
                decoded.resize(static_cast<size_t>(l.width) * l.height * 4);
                DecodeDxtLevel(KindOf(m_format), l.bytes.data(), l.width, l.height, decoded.data());
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                             decoded.data());
            }
            break;
        }
        ++control.textureUploads;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The texture counts as complete with exactly the levels given. A single level gives a maximum
    // of 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size()) - 1);
    if (m_format == D3DFMT_A8)
    {
        // Direct3D reads an A8 texture as black with the stored value in alpha, and this mapping
        // gives the same result.
        const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    m_dirty = false;
}

// ---------------------------------------------------------------- Surface

Surface::Surface(std::shared_ptr<Core> core, D3DFORMAT format) : m_core(std::move(core)), m_format(format)
{
    ++Control::Get().liveSurfaces;
}

// A view of one texture level. It has no bytes of its own, and LockRect, UnlockRect and GetDesc
// pass through to the texture.
Surface::Surface(std::shared_ptr<Core> core, Texture* texture, UINT level)
    : m_core(std::move(core)), m_format(texture->Format()), m_texture(texture), m_level(level)
{
    if (texture->IsRenderTarget())
        CountOnReset(&m_core->defaultPoolRefs);
    ++Control::Get().liveSurfaces;
}

// A view of a swap chain's back buffer. Its size is not copied but read from the chain when asked
// for, so it stays right after Recreate.
Surface::Surface(std::shared_ptr<Core> core, SwapChain* chain)
    : m_core(std::move(core)), m_format(D3DFMT_X8R8G8B8), m_chain(chain)
{
    CountOnReset(&m_core->defaultPoolRefs);
    ++Control::Get().liveSurfaces;
}

Surface::~Surface()
{
    --Control::Get().liveSurfaces;
}

// For surfaces that hold their own memory, belonging to neither a texture nor a chain. The bytes
// start at zero.
HRESULT Surface::Allocate(UINT width, UINT height)
{
    m_memory.width = width;
    m_memory.height = height;
    if (!LevelLayout(m_format, width, height, m_memory.pitch, m_memory.rows))
        return E_OUTOFMEMORY;
    try
    {
        m_memory.bytes.assign(m_memory.pitch * m_memory.rows, 0);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// The three kinds of surface part here: a texture level forwards the call, a back buffer cannot be
// locked, and the rest use their own memory. The flags do not matter for that last kind, since it
// has no OpenGL copy to mark as out of date.
HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (m_texture)
        return m_texture->LockRect(m_level, locked, rect, flags);
    if (m_chain || locked == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (m_memory.locked)
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect != nullptr)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<UINT>(rect->right) > m_memory.width ||
            static_cast<UINT>(rect->bottom) > m_memory.height)
            return D3DERR_INVALIDCALL;
        // In an X8R8G8B8 surface 100 wide the pitch is 400, so left 10 and top 2 give 2 * 400 + 10
        // * 4 = 840.
        offset = static_cast<size_t>(rect->top) * m_memory.pitch +
                 static_cast<size_t>(rect->left) * BytesPerTexel(m_format);
    }
    m_memory.locked = true;
    locked->Pitch = static_cast<INT>(m_memory.pitch);
    locked->pBits = m_memory.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_texture)
        return m_texture->UnlockRect(m_level);
    if (m_chain)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (!m_memory.locked)
        return D3DERR_INVALIDCALL;
    m_memory.locked = false;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_texture)
        return m_texture->GetLevelDesc(m_level, desc);
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    if (m_chain)
    {
        // Recreate changes the size under this mutex, so width and height are read under it to get
        // a matching pair.
        Guard lock(m_core->mutex);
        desc->Usage = D3DUSAGE_RENDERTARGET;
        desc->Pool = D3DPOOL_DEFAULT;
        desc->Width = m_chain->Target().width;
        desc->Height = m_chain->Target().height;
        return D3D_OK;
    }
    desc->Usage = 0;
    desc->Pool = D3DPOOL_SYSTEMMEM;
    desc->Width = m_memory.width;
    desc->Height = m_memory.height;
    return D3D_OK;
}

// Gives the place to draw into, or null when the surface is plain memory or a level of an ordinary
// texture. The pointer leads into the chain or the texture and must not be kept beyond its life.
ColourTarget* Surface::Target()
{
    if (m_chain)
        return &m_chain->Target();
    if (m_texture && m_texture->IsRenderTarget())
        return &m_texture->Target();
    return nullptr;
}

// ---------------------------------------------------------------- buffers

BufferData::~BufferData()
{
    {
        // As with textures, the buffer leaves the core's list before its OpenGL object goes.
        Guard lock(m_core->mutex);
        m_core->Unregister(this);
    }
    DropGl();
}

HRESULT BufferData::Allocate(UINT length)
{
    if (length == 0 || length > MaxResourceBytes)
        return D3DERR_INVALIDCALL;
    try
    {
        m_bytes.assign(length, 0);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    // Registered once the bytes exist. The full range is marked dirty because nothing has reached
    // OpenGL yet.
    Guard lock(m_core->mutex);
    m_core->Register(this);
    m_dirtyBegin = 0;
    m_dirtyEnd = m_bytes.size();
    return D3D_OK;
}

// Several ranges may be locked at once, also from different threads, and each is remembered until
// its Unlock. The pointer leads straight into m_bytes, which is not resized after Allocate.
HRESULT BufferData::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    Guard lock(m_core->mutex);
    const size_t begin = offset;
    // A size of 0 means up to the end: in a buffer of 100 bytes, offset 40 with size 0 locks 60.
    // An offset past the end gives 0 and is refused below, since the subtraction would wrap.
    const size_t length = size == 0 ? (begin <= m_bytes.size() ? m_bytes.size() - begin : 0) : size;
    // The length is compared with what is left after begin, because begin + length is never formed
    // from unchecked values that way. A lock at the very end is refused as empty.
    if (begin >= m_bytes.size() || length == 0 || length > m_bytes.size() - begin)
        return D3DERR_INVALIDCALL;
    // The range becomes dirty when it is unlocked, once the caller has written it.
    m_locks.push_back(
        {std::this_thread::get_id(), begin, (flags & D3DLOCK_READONLY) != 0 ? begin : begin + length});
    *data = m_bytes.data() + begin;
    return D3D_OK;
}

// The call does not say which range it ends. The newest lock of the calling thread is taken, and
// if that thread has none, the newest of all.
HRESULT BufferData::Unlock()
{
    Guard lock(m_core->mutex);
    if (m_locks.empty())
        return D3DERR_INVALIDCALL;
    auto it = std::find_if(m_locks.rbegin(), m_locks.rend(),
                           [](const LockedRange& r) { return r.thread == std::this_thread::get_id(); });
    if (it == m_locks.rend())
        it = m_locks.rbegin();
    const LockedRange range = *it;
    // The base of a reverse iterator points one element further on, so it is moved by one first to
    // erase the element it stands for.
    m_locks.erase(std::next(it).base());
    // Read-only locks were recorded with end equal to begin. They need an entry so that their
    // Unlock succeeds, but they make nothing dirty.
    if (range.end > range.begin)
    {
        // An end of 0 stands for nothing dirty, which no real range can have. Later ranges widen a
        // single span: 0 to 16 and 100 to 120 become 0 to 120, including the untouched bytes
        // between.
        if (m_dirtyEnd == 0)
        {
            m_dirtyBegin = range.begin;
            m_dirtyEnd = range.end;
        }
        else
        {
            m_dirtyBegin = std::min(m_dirtyBegin, range.begin);
            m_dirtyEnd = std::max(m_dirtyEnd, range.end);
        }
    }
    return D3D_OK;
}

// The bytes in memory remain, and the full range becomes dirty so that the next GlBuffer fills a
// new object with them.
void BufferData::DropGl()
{
    Guard lock(m_core->mutex);
    if (m_glBuffer != 0)
        m_core->DeleteBuffers({m_glBuffer});
    m_glBuffer = 0;
    m_dirtyBegin = 0;
    m_dirtyEnd = m_bytes.size();
}

// Gives the OpenGL buffer for a draw, on the render thread. The first call uploads everything,
// later ones just the dirty span. Unlike textures, an open lock does not delay this, because its
// range becomes dirty at Unlock.
unsigned BufferData::GlBuffer(unsigned target)
{
    if (m_glBuffer == 0)
    {
        // The waiting draw reads the buffers as they were.
        m_core->gl.Flush();
        glGenBuffers(1, &m_glBuffer);
        glBindBuffer(target, m_glBuffer);
        // This one binding is reported to the cache, so the rest of what it knows stays valid and
        // no Forget is needed.
        m_core->gl.BufferWasBound(target, m_glBuffer);
        glBufferData(target, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(), GL_DYNAMIC_DRAW);
        Control::Get().bufferBytesUploaded += m_bytes.size();
        m_dirtyBegin = m_dirtyEnd = 0;
        return m_glBuffer;
    }
    if (m_dirtyEnd > m_dirtyBegin)
    {
        // The waiting draw was issued against the old contents, so it must go out before they are
        // overwritten.
        m_core->gl.Flush();
        glBindBuffer(target, m_glBuffer);
        m_core->gl.BufferWasBound(target, m_glBuffer);
        // A dirty span from 64 to 96 sends 32 bytes, read from and written to offset 64.
        glBufferSubData(target, static_cast<GLintptr>(m_dirtyBegin),
                        static_cast<GLsizeiptr>(m_dirtyEnd - m_dirtyBegin), m_bytes.data() + m_dirtyBegin);
        Control::Get().bufferBytesUploaded += m_dirtyEnd - m_dirtyBegin;
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return m_glBuffer;
}

// ------------------------------------------------------------ vertex declarations

bool DeclarationFvf(const D3DVERTEXELEMENT9* elements, DWORD& fvf, size_t& count)
{
    // The components in the order and sizes a flexible vertex format stores
    // them; a declaration names them in that order, each where the ones
    // before it end.
    fvf = 0;
    // The offset the next element must have. Position, normal and one texture set must lie at 0,
    // 12 and 24; together with the end marker that gives a count of 4 and a vertex of 32 bytes.
    WORD offset = 0;
    BYTE texSets = 0;
    int stage = 0; // 0 position, 1 normal, 2 colour 0, 3 colour 1, 4 texture coordinates
    for (count = 0; count < 64; ++count)
    {
        const D3DVERTEXELEMENT9& e = elements[count];
        // Stream 0xFF is the end marker of a Direct3D declaration. The number of texture sets is
        // known here, so it is written into the format now.
        if (e.Stream == 0xFF)
        {
            ++count; // the end marker is one of the elements
            fvf |= static_cast<DWORD>(texSets) << D3DFVF_TEXCOUNT_SHIFT;
            // A flexible vertex format needs a position, so a list without one is refused even
            // when it is otherwise well formed.
            return (fvf & D3DFVF_XYZ) != 0 && e.Type == D3DDECLTYPE_UNUSED;
        }
        // Gaps, overlaps and further streams cannot be expressed in such a format, so the first
        // mismatch ends the search. In that case fvf and count hold partial values.
        if (e.Stream != 0 || e.Offset != offset || e.Method != D3DDECLMETHOD_DEFAULT)
            return false;
        // The stage only moves forward, which enforces the order and keeps a component from
        // appearing twice.
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3 && stage == 0)
        {
            fvf |= D3DFVF_XYZ;
            offset += 12;
            stage = 1;
        }
        else if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3 && stage == 1)
        {
            fvf |= D3DFVF_NORMAL;
            offset += 12;
            stage = 2;
        }
        else if (e.Usage == D3DDECLUSAGE_COLOR && e.Type == D3DDECLTYPE_D3DCOLOR && stage >= 1 &&
                 ((e.UsageIndex == 0 && stage <= 2) || (e.UsageIndex == 1 && stage <= 3)))
        {
            // Either colour may be missing. Colour 1 may follow the position directly, but colour
            // 0 after colour 1 is refused because the stage is already 4.
            fvf |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
            offset += 4;
            stage = e.UsageIndex == 0 ? 3 : 4;
        }
        else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.Type == D3DDECLTYPE_FLOAT2 && e.UsageIndex == texSets &&
                 stage >= 1 && texSets < 8)
        {
            // The index had to equal the sets counted so far, so they run 0, 1, 2 without gaps, up
            // to eight. Two floats are the default size of a set, which needs no extra bits in the
            // format.
            ++texSets;
            offset += 8;
            stage = 4;
        }
        else
            return false;
    }
    return false; // no end marker within the elements a vertex can have
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (count == nullptr)
        return D3DERR_INVALIDCALL;
    // A caller can pass null first to learn the count and then call again with room for that many
    // elements, the end marker among them if the list holds it.
    if (elements != nullptr)
        std::copy(m_elements.begin(), m_elements.end(), elements);
    *count = static_cast<UINT>(m_elements.size());
    return D3D_OK;
}

// The core is copied for m_core and moved into m_data. Members are initialised in the order the
// class declares them, so m_core has to be declared before m_data or it would receive an empty
// pointer.
VertexBuffer::VertexBuffer(std::shared_ptr<Core> core, DWORD usage, DWORD fvf)
    : m_core(core), m_usage(usage), m_fvf(fvf), m_data(std::move(core))
{
    ++Control::Get().liveVertexBuffers;
}

VertexBuffer::~VertexBuffer()
{
    --Control::Get().liveVertexBuffers;
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_data.Lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    return m_data.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_UNKNOWN;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_usage;
    // The pool is reported as managed whatever the usage, in line with BufferData, which refills
    // its OpenGL object from memory.
    desc->Pool = D3DPOOL_MANAGED;
    desc->Size = static_cast<UINT>(m_data.Size());
    desc->FVF = m_fvf;
    return D3D_OK;
}

// The same copy and move of the core as in VertexBuffer, with the same demand on the order of the
// members.
IndexBuffer::IndexBuffer(std::shared_ptr<Core> core, DWORD usage, D3DFORMAT format)
    : m_core(core), m_usage(usage), m_format(format), m_data(std::move(core))
{
    ++Control::Get().liveIndexBuffers;
}

IndexBuffer::~IndexBuffer()
{
    --Control::Get().liveIndexBuffers;
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_data.Lock(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock()
{
    return m_data.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = D3DPOOL_MANAGED;
    desc->Size = static_cast<UINT>(m_data.Size());
    return D3D_OK;
}

// -------------------------------------------------------------- swap chain

SwapChain::SwapChain(std::shared_ptr<Core> core, const D3DPRESENT_PARAMETERS& params, bool implicit)
    : m_core(std::move(core)), m_params(params)
{
    CountOnReset(&m_core->defaultPoolRefs);
    m_target.width = params.BackBufferWidth;
    m_target.height = params.BackBufferHeight;
    // The flag is passed as an argument because m_implicit is not assigned until further down.
    m_target.mayUseWindow = MayUseWindow(params, implicit);
    Guard lock(m_core->mutex);
    m_core->Register(this);
    m_implicit = implicit;
    // The implicit chain is left out of the count, and the destructor makes the same distinction
    // so that the two balance.
    if (!implicit)
        ++Control::Get().liveSwapChains;
}

SwapChain::~SwapChain()
{
    {
        Guard lock(m_core->mutex);
        m_core->Unregister(this);
    }
    DropGl();
    if (!m_implicit)
        --Control::Get().liveSwapChains;
}

// Drops the old storage and notes the new size. The new storage is made by the next EnsureTarget,
// so this may run off the render thread; the old names then wait in the queue.
void SwapChain::Recreate(const D3DPRESENT_PARAMETERS& params)
{
    Guard lock(m_core->mutex);
    m_core->DeleteTarget(m_target);
    m_params = params;
    m_target.width = params.BackBufferWidth;
    m_target.height = params.BackBufferHeight;
    m_target.mayUseWindow = MayUseWindow(params, m_implicit);
}

// Additional chains, and chains that show in a window other than the core's, get a texture of
// their own.
bool SwapChain::MayUseWindow(const D3DPRESENT_PARAMETERS& params, bool implicit) const
{
    // Only where the back buffer's content may be lost at a Present, as in
    // the window's own back buffer after a swap.
    return implicit && params.SwapEffect == D3DSWAPEFFECT_DISCARD &&
           (params.hDeviceWindow == nullptr || params.hDeviceWindow == m_core->window);
}

void SwapChain::DropGl()
{
    Guard lock(m_core->mutex);
    m_core->DeleteTarget(m_target);
}

// There is a single back buffer, so any index but 0 fails. The caller owns one reference to the
// new surface.
HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    Surface* s = new (std::nothrow) Surface(m_core, this);
    if (s == nullptr)
        return E_OUTOFMEMORY;
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params)
{
    if (params == nullptr)
        return D3DERR_INVALIDCALL;
    *params = m_params;
    return D3D_OK;
}

// Shows the back buffer either by swapping the window it was drawn in or by copying its texture
// onto the destination window. Partial presents are refused, as are calls from other threads than
// the render thread.
HRESULT SwapChain::Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty, DWORD)
{
    if (source != nullptr || dest != nullptr || dirty != nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    Control::State& control = Control::Get();
    // Reported before any OpenGL work, so nothing is drawn or swapped while a reset is due.
    if (control.needsReset)
        return D3DERR_DEVICELOST;
    // The window given in the call comes first, then the one from the parameters, then the core's
    // own.
    SDL_Window* destination = static_cast<SDL_Window*>(window != nullptr ? window : m_params.hDeviceWindow);
    if (destination == nullptr)
        destination = static_cast<SDL_Window*>(m_core->window);
    // Waiting draws must reach the target before it is shown. A target that nobody has drawn to is
    // made just below and shows its clear colour.
    m_core->FlushDraws();
    m_core->FlushDeletions();
    if (!m_core->EnsureTarget(m_target))
        return D3DERR_INVALIDCALL;
    if (m_target.inWindow)
    {
        // Drawn in the window's back buffer: shown without a copy while the
        // window still fits it, else it moves to a texture of its own.
        UINT drawableWidth = 0;
        UINT drawableHeight = 0;
        // Swapping works only for the window that holds the picture, and only while its size is
        // still that of the target.
        if (destination == m_core->window && DrawableSize(destination, drawableWidth, drawableHeight) &&
            drawableWidth == m_target.width && drawableHeight == m_target.height)
        {
            SDL_GL_SwapWindow(destination);
            ++control.presents;
            return D3D_OK;
        }
        // From here on the target has a framebuffer of its own, so the copy below works for it as
        // for any other.
        if (!m_core->LeaveWindow(m_target))
            return D3DERR_INVALIDCALL;
    }
    // The same context is made current on the other window, so its framebuffer 0 is now that
    // window. If this fails, the core's window is made current again before returning.
    if (destination != m_core->window && SDL_GL_MakeCurrent(destination, m_core->context) != 0)
    {
        m_core->MakeCurrent();
        return D3DERR_INVALIDCALL;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(destination, &width, &height);
    // The scissor test also cuts blits, so a rectangle left by an earlier draw would clip the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    // The copy stretches when the sizes differ: an 800x600 target fills a 1600x1200 window with
    // linear filtering, while equal sizes copy the pixels exactly.
    const GLint w = static_cast<GLint>(m_target.width);
    const GLint h = static_cast<GLint>(m_target.height);
    // Rows are stored top-first: the blit mirrors them onto the window.
    glBlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(destination);
    // Later drawing expects the core's window to be current, so it is restored once the swap is
    // done.
    m_core->MakeCurrent();
    // The bindings above were made past the cache.
    m_core->gl.Forget();
    ++control.presents;
    ++control.presentCopies;
    return D3D_OK;
}

// Sizes below 1 are refused before SDL sees them. The back buffer is not resized here; Present
// compares or scales to the new size.
BOOL SetWindowClientSize(HWND window, int width, int height)
{
    if (window == nullptr || width < 1 || height < 1)
        return FALSE;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window), width, height);
    return TRUE;
}

// Gives the size in pixels, which can exceed the window size on a high-density display. On failure
// the outputs are left untouched.
bool DrawableSize(void* window, UINT& width, UINT& height)
{
    int w = 0;
    int h = 0;
    if (window == nullptr)
        return false;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
    // When SDL reports no drawable size, the window size stands in for it.
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
    if (w <= 0 || h <= 0)
        return false;
    width = static_cast<UINT>(w);
    height = static_cast<UINT>(h);
    return true;
}
} // namespace Tarvo::D3d9
