/*
 * Carries decoded frames from a movie decoder into one texture and draws that texture as two
 * triangles. DoLoadResources reads the sizes and makes the texture and the vertex range; from then
 * on DoUpdate moves the decoder and marks m_FrameDirty, PrepareRender does the usual upload, and
 * Draw just binds and draws. SetFrame, RecreateDeviceObjects and the end of an unlooped movie
 * upload directly, because PrepareRender leaves a paused or stopped movie's picture alone once
 * m_FrameShown is set. The decoder is kept when the device objects go, so the picture can be
 * decoded again for m_CurrentFrame.
 */
#include "gfx/GfxMoviePanel.h"

#include "gfx/GfxImageResource.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "render/movie/AVSyncTimer.h"
#include "render/movie/MovieDecoder.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// A time in hundredths of a second, held within the int range (a damaged
// file's frame times or a time set by content may be any float); one that
// is not a number gives otherwise.
int Hundredths(float seconds, int otherwise)
{
    return FloatToIntWithin(double(seconds * 100.0f), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                            otherwise);
}

// Its memory layout has to match VertexFormat::PosColorTex, the format MakeTexture allocates the
// range with, since UpdateVB writes these structs into the buffer unchanged.
struct SMovieVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SMovieVertex) == 24, "a movie vertex is 24 bytes");

// How far behind the audio clock the picture runs, and the windows around it.
constexpr float kClockLag = 0.1f;
constexpr float kKeepPace = 0.1f;
constexpr float kHoldFrame = 0.5f;

std::shared_ptr<IRenderer> DeviceRenderer()
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetDeviceRenderer() : nullptr;
}
} // namespace

CGfxMoviePanel::CGfxMoviePanel(std::shared_ptr<CMovieDecoder> decoder) : m_Decoder(std::move(decoder)) {}

CGfxMoviePanel::~CGfxMoviePanel()
{
    m_VertexRange.Free();
}

bool CGfxMoviePanel::Load(const std::string& name)
{
    return m_Decoder && !name.empty() && m_Decoder->DoCreate(name);
}

bool CGfxMoviePanel::SetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer)
{
    m_SyncTimer = timer;
    return true;
}

std::shared_ptr<CGfxImage> CGfxMoviePanel::GetFrameImage()
{
    if (!m_Texture)
        return nullptr;
    // A remade texture no longer matches the one the image is pinned to, so a new image is made;
    // callers holding the old image keep the old texture alive with it.
    if (!m_FrameImage || m_FrameImage->GetTexture() != m_Texture)
        m_FrameImage = CreateImageFromTexture(m_Texture, uint32_t(m_Width), uint32_t(m_Height));
    return m_FrameImage;
}

// Needs a decoder: it is dereferenced unchecked, and the callers test m_Decoder first.
int CGfxMoviePanel::FrameOfDecoder() const
{
    return Hundredths(m_Decoder->GetTime(), 0);
}

int CGfxMoviePanel::GetFrameAtTime(float seconds)
{
    return Hundredths(seconds, -1);
}

bool CGfxMoviePanel::OnStop()
{
    if (m_Decoder)
    {
        // Nothing is uploaded here, so the texture keeps its picture although the frame number
        // goes back to the decoder's start.
        m_Decoder->Rewind();
        m_CurrentFrame = FrameOfDecoder();
    }
    return true;
}

bool CGfxMoviePanel::SetFrame(int frame)
{
    m_CurrentFrame = frame;
    if (m_Decoder)
    {
        // The true flag makes the time absolute: frame 250 asks for 2.5 s. The frame number is
        // read back afterwards, as the decoder's own time decides where it landed.
        m_Decoder->Update(GetFrameTime(frame), true);
        if (m_Texture)
            m_Decoder->Render(m_Texture);
        m_CurrentFrame = FrameOfDecoder();
    }
    m_VerticesDirty = true;
    return true;
}

bool CGfxMoviePanel::OnColorChanged(const color&)
{
    m_VerticesDirty = true;
    return true;
}

void CGfxMoviePanel::MakeTexture()
{
    const std::shared_ptr<IRenderer> renderer = DeviceRenderer();
    // Without a device or a known texture size no range is allocated either; UpdateVB and Draw
    // both test for that and do nothing.
    if (!renderer || m_TextureWidth <= 0 || m_TextureHeight <= 0)
        return;
    m_VertexRange.Alloc(VertexFormat::PosColorTex, 6);
    m_Texture = renderer->CreateTexture(m_TextureWidth, m_TextureHeight, nullptr, kMovieTextureYCbCrA);
    if (!m_Texture)
        m_Texture = renderer->CreateTexture(m_TextureWidth, m_TextureHeight, nullptr, kMovieTextureColour);
}

bool CGfxMoviePanel::DoLoadResources()
{
    // Sizes a decoder does not give are 0, not those of an earlier load: a
    // movie that no longer opens would otherwise get a texture of the old size.
    m_Width = m_Height = m_TextureWidth = m_TextureHeight = 0;
    m_FrameCount = 0;
    if (m_Decoder)
    {
        m_Decoder->DoLoad();
        if (!m_Decoder->GetSize(m_Width, m_Height))
            m_Width = m_Height = 0;
        if (!m_Decoder->GetTextureSize(m_TextureWidth, m_TextureHeight))
            m_TextureWidth = m_TextureHeight = 0;
        if (!m_Decoder->GetFrameCount(m_FrameCount))
            m_FrameCount = -1;
    }
    MakeTexture();
    m_VerticesDirty = true;
    // Clearing m_Started and m_FrameShown makes the next PrepareRender decode and upload a first
    // picture, even for a movie that is not playing.
    m_FrameDirty = true;
    m_Started = false;
    m_FrameShown = false;
    return true;
}

bool CGfxMoviePanel::DoUnloadResources()
{
    m_VertexRange.Free();
    // The image holds its own reference to the texture, so both have to be dropped before the
    // texture can go.
    m_FrameImage.reset();
    m_Texture.reset();
    if (m_Decoder)
        m_Decoder->Unload();
    return true;
}

void CGfxMoviePanel::ReleaseDeviceObjects()
{
    m_FrameImage.reset();
    m_Texture.reset();
}

void CGfxMoviePanel::RecreateDeviceObjects()
{
    // An element whose resources are not loaded has nothing to remake.
    if (!m_ResourcesLoaded)
        return;
    MakeTexture();
    m_FrameDirty = true;
    m_VerticesDirty = true;
    if (m_Texture && m_Decoder)
    {
        // The new texture is empty, and PrepareRender would not fill it for a paused movie that
        // has already shown a frame, so the current frame is decoded and uploaded here.
        m_Decoder->Update(GetFrameTime(m_CurrentFrame), true);
        m_Decoder->Render(m_Texture);
    }
}

// With the clock at 5.0 the target is 4.9. From 4.85 a step of 0.02 gives 4.87, which is close
// enough and is returned. From 5.2 the estimate 5.22 leads by 0.32, so 5.2 is held. From 4.0 the
// movie jumps forward to 4.9, and from 6.0 it jumps back to 4.9.
float CGfxMoviePanel::FollowClock(float clock, float previous, float step)
{
    if (clock <= kClockLag)
        return 0.0f;
    const float target = clock - kClockLag;
    const float estimate = previous + step;
    const float lead = estimate - target;
    if (std::fabs(lead) <= kKeepPace)
        return estimate;
    if (lead < 0.0f || lead > kHoldFrame)
        return target;
    // The larger value matters after a long step: from 4.8 with a step of 0.3 the estimate leads a
    // target of 4.9 by 0.2, and the movie moves on to 4.9 instead of holding at 4.8.
    return std::max(previous, target);
}

bool CGfxMoviePanel::DoUpdate(float seconds)
{
    // Tested before the pause check, so a clock that has turned invalid is dropped even while the
    // movie stands still; later updates then use the plain time step.
    if (m_SyncTimer && !m_SyncTimer->IsValid())
        m_SyncTimer.reset();
    if (!m_Decoder || !m_Playing || m_Paused)
        return true;
    bool reached = false;
    if (m_SyncTimer)
    {
        m_SyncTime = FollowClock(m_SyncTimer->GetTime(), m_SyncTime, seconds);
        // Absolute time with a clock, a relative step without one. In both cases a false result is
        // taken as the end of the movie.
        reached = m_Decoder->Update(m_SyncTime, true);
    }
    else
        reached = m_Decoder->Update(seconds, false);

    if (reached)
    {
        m_FrameDirty = true;
        m_CurrentFrame = FrameOfDecoder();
    }
    else if (m_Looped)
    {
        m_Decoder->Rewind();
        m_HasLooped = true;
        m_Decoder->Update(0.0f, false);
        m_CurrentFrame = FrameOfDecoder();
        // The first frame goes up at once: the texture would otherwise show
        // the last frame while the element reports frame 0.
        m_FrameDirty = true;
    }
    else
    {
        // The decoder stays at its end: the last frame it reached is shown
        // (an update that passes several frames at the end would skip it).
        m_Playing = false;
        m_Paused = false;
        m_HasEnded = true;
        m_CurrentFrame = FrameOfDecoder();
        // Uploaded here because m_Playing is now false and PrepareRender would skip the frame.
        if (m_Texture)
            m_Decoder->Render(m_Texture);
    }
    return true;
}

bool CGfxMoviePanel::PrepareRender(const std::shared_ptr<IRenderer>&)
{
    if (m_VerticesDirty || m_VertexRange.IsDirty())
        UpdateVB();
    // A step of zero fetches the first frame without moving the movie on; m_Started keeps this to
    // one attempt per resource load, whether or not a frame came.
    if (!m_Started)
    {
        if (m_Decoder && m_Decoder->Update(0.0f, false))
        {
            m_CurrentFrame = FrameOfDecoder();
            m_FrameDirty = true;
        }
        m_Started = true;
    }
    // Without a texture the flag stays set, so the upload waits until there is one. With a texture
    // it is cleared even when a paused movie skips the upload.
    if (m_FrameDirty && m_Texture)
    {
        if (m_Decoder && ((m_Playing && !m_Paused) || !m_FrameShown))
        {
            m_Decoder->Render(m_Texture);
            m_FrameShown = true;
        }
        m_FrameDirty = false;
    }
    return true;
}

void CGfxMoviePanel::UpdateVB()
{
    // Returning before the dirty flags are cleared makes PrepareRender try again on the next
    // frame.
    if (!m_VertexRange.IsAllocated() || !m_Texture)
        return;
    // The picture may fill only part of the texture: a 640 pixel wide picture in a 1024 pixel wide
    // texture gives u = 0.625, which keeps the unused part out of the quad. A zero texture size
    // gives 0 instead of a division by zero.
    const float u = m_Texture->GetWidth() ? float(m_Width) / float(m_Texture->GetWidth()) : 0.0f;
    const float v = m_Texture->GetHeight() ? float(m_Height) / float(m_Texture->GetHeight()) : 0.0f;
    const uint32_t packed = ToARGB(m_Color);
    const SMovieVertex vertices[6] = {
        {0, 0, 0, packed, 0, 0}, {1, 0, 0, packed, u, 0}, {0, 1, 0, packed, 0, v},
        {1, 0, 0, packed, u, 0}, {1, 1, 0, packed, u, v}, {0, 1, 0, packed, 0, v},
    };
    if (!m_VertexRange.Write(0, 6, vertices))
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
    m_VerticesDirty = false;
    m_VertexRange.ClearDirty();
}

bool CGfxMoviePanel::Draw(const std::shared_ptr<IRenderer>& renderer)
{
    if (!renderer || !m_VertexRange.IsAllocated() || !m_Texture)
        return false;
    renderer->SetTexture(0, m_Texture);
    renderer->SetVertexBuffer(m_VertexRange.GetBuffer());
    // The start is the range's offset within the pooled buffer, and the 2 counts triangles, which
    // use up the six vertices.
    renderer->Render(PrimitiveType::TriangleList, m_VertexRange.GetStart(), 2);
    return true;
}
} // namespace Tarvo
