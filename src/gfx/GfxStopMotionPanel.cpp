/*
 * Plays a list of image frames as one or two textured quads. Load fills the frames and image
 * names, and DoLoadResources fetches the images and the vertex range. DoUpdate then moves the
 * current frame and the blend factor and marks the vertices dirty. PrepareRender rebuilds them
 * through UpdateVB, which also decides m_Hidden and m_DrawNext. Draw relies on those two flags and
 * on the written vertices, so it must follow PrepareRender with no frame change in between.
 */
#include "gfx/GfxStopMotionPanel.h"

#include "core/Kelm.h"
#include "gfx/GfxDrawableStates.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Random.h"
#include "render/IRenderer.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// Copied as raw bytes into a range allocated as PosColorTex, so the order and size of the fields
// must match that format: 12 bytes of position, 4 of packed colour, 8 of texture coordinates.
struct SFrameVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SFrameVertex) == 24, "a frame vertex is 24 bytes");

// One frame's quad: corners x0..x1, y0..y1 and the texture coordinates of
// its top-left, top-right, bottom-left and bottom-right corners.
struct SFrameQuad
{
    float x0, y0, x1, y1;
    vec2 uv[4];
};

vec2 Toward(const vec2& from, const vec2& to, float t)
{
    return vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

// Moves one side of a quad (edge, the opposite side at other) to the bound,
// its two texture coordinates moving toward the opposite side's by the same
// fraction; true when the whole quad lies beyond the bound.
bool ClipSide(float& edge, float other, float bound, vec2& uvA, const vec2& towardA, vec2& uvB,
              const vec2& towardB)
{
    // t is the part of the quad cut off, measured from the moving edge. An edge at -0.25 with the
    // other side at 0.75 and the bound at 0 gives -0.25 / -1 = 0.25, so the texture coordinates
    // move a quarter of the way across. Above 1 the bound lies past the opposite side.
    const float t = (edge - bound) / (edge - other);
    uvA = Toward(uvA, towardA, t);
    uvB = Toward(uvB, towardB, t);
    edge = bound;
    return t > 1.0f;
}

// Maps the quad into the window and clips it to the unit square, left, right,
// top, then bottom; true when the window or the clipping leaves nothing to show.
bool PlaceInWindow(SFrameQuad& q, const SGfxTexRect& window)
{
    const float w = window.right - window.left;
    const float h = window.bottom - window.top;
    // Returns before the divisions below, which a zero extent would break; the quad is left
    // unmapped.
    if (w == 0.0f || h == 0.0f)
        return true;
    bool hidden = w < 0.0f || h < 0.0f;
    // Example: a window from 0.25 to 0.75 maps a quad from 0..1 to -0.5..1.5. The left clip has t
    // = 0.5 / 2 = 0.25 and moves u from 0 to 0.25. The right clip then measures from the new left
    // side, t = 0.5 / 1.5, and moves u from 1 to 0.75, so exactly the window's part of the texture
    // remains.
    q.x0 = (q.x0 - window.left) / w;
    q.x1 = (q.x1 - window.left) / w;
    q.y0 = (q.y0 - window.top) / h;
    q.y1 = (q.y1 - window.top) / h;
    vec2& tl = q.uv[0];
    vec2& tr = q.uv[1];
    vec2& bl = q.uv[2];
    vec2& br = q.uv[3];
    // ClipSide stands left of the || so that it still runs, and still moves the edge, when hidden
    // is already true.
    if (q.x0 < 0.0f)
        hidden = ClipSide(q.x0, q.x1, 0.0f, tl, tr, bl, br) || hidden;
    if (q.x1 > 1.0f)
        hidden = ClipSide(q.x1, q.x0, 1.0f, tr, tl, br, bl) || hidden;
    if (q.y0 < 0.0f)
        hidden = ClipSide(q.y0, q.y1, 0.0f, tl, bl, tr, br) || hidden;
    if (q.y1 > 1.0f)
        hidden = ClipSide(q.y1, q.y0, 1.0f, bl, tl, br, tr) || hidden;
    return hidden;
}

// With an image, the frame's own edges are used after the image has mapped them; without one, the
// quad gets the plain 0..1 square, as there is no texture to address.
SFrameQuad QuadOf(const SImageFrame& frame, const CGfxImage* image)
{
    SFrameQuad q{frame.dx, frame.dy, frame.dx + frame.width, frame.dy + frame.height, {}};
    if (image)
    {
        q.uv[0] = vec2(frame.left, frame.top);
        q.uv[1] = vec2(frame.right, frame.top);
        q.uv[2] = vec2(frame.left, frame.bottom);
        q.uv[3] = vec2(frame.right, frame.bottom);
        image->MapTexCoords(q.uv, 4);
    }
    else
    {
        q.uv[0] = vec2(0.0f, 0.0f);
        q.uv[1] = vec2(1.0f, 0.0f);
        q.uv[2] = vec2(0.0f, 1.0f);
        q.uv[3] = vec2(1.0f, 1.0f);
    }
    return q;
}

// Two triangles: top-left, top-right, bottom-left, then top-right,
// bottom-right, bottom-left.
void WriteQuad(const SFrameQuad& q, uint32_t packed, SFrameVertex* out)
{
    const SFrameVertex tl{q.x0, q.y0, 0, packed, q.uv[0].x, q.uv[0].y};
    const SFrameVertex tr{q.x1, q.y0, 0, packed, q.uv[1].x, q.uv[1].y};
    const SFrameVertex bl{q.x0, q.y1, 0, packed, q.uv[2].x, q.uv[2].y};
    const SFrameVertex br{q.x1, q.y1, 0, packed, q.uv[3].x, q.uv[3].y};
    out[0] = tl;
    out[1] = tr;
    out[2] = bl;
    out[3] = tr;
    out[4] = br;
    out[5] = bl;
}

color WithAlpha(color c, float factor)
{
    c.a *= factor;
    return c;
}
} // namespace

CGfxStopMotionPanel::~CGfxStopMotionPanel()
{
    m_VertexRange.Free();
}

bool CGfxStopMotionPanel::Load(const std::string& name)
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    const std::shared_ptr<IKelmImageParser> parser = renderer ? renderer->CreateImageParser() : nullptr;
    if (!parser || !parser->Parse(name))
        return false;
    m_Blend = parser->IsBlendFrames();
    m_Frames = parser->GetFrames();
    m_ImageNames = parser->GetSources();
    if (m_Frames.empty() || m_ImageNames.empty())
        return false;
    // The element's size comes from the first frame as listed, before any rotation, so a random
    // start does not change it. Edges 0 to 0.25 of an image 256 wide give 64.
    const std::shared_ptr<IGfxImage> first = renderer->FindImage(m_ImageNames.front());
    if (!first)
        return false;
    const SImageFrame& f = m_Frames.front();
    // The edges come from the descriptor as any float: a size past the int
    // range is held at its end.
    const auto side = [](float extent)
    {
        return FloatToIntWithin(double(extent + 0.5f), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                0);
    };
    m_Width = side((f.right - f.left) * float(first->GetWidth()));
    m_Height = side((f.bottom - f.top) * float(first->GetHeight()));
    m_FrameCount = int(m_Frames.size());
    if (parser->IsRandomStart())
    {
        // The engine's random range over [0, count): ten thousand steps of
        // the draw (the same draw as the scenario timers' RandomRange).
        const double fraction = double(NextRandom() % 10000u) / 10000.0;
        const float draw = float(fraction * double(m_FrameCount));
        // Rounding can reach the count itself: with 4 frames the draw goes up to 3.9996, which
        // becomes 4 and is clamped to 3.
        const int start = std::clamp(int(draw + 0.5f), 0, m_FrameCount - 1);
        // The frames keep their cyclic order and the chosen one becomes index 0, so the playing
        // code needs no start offset. A sequence that does not loop then ends on the frame listed
        // just before the chosen one.
        std::rotate(m_Frames.begin(), m_Frames.begin() + start, m_Frames.end());
    }
    return true;
}

float CGfxStopMotionPanel::GetFrameTime(int frame)
{
    if (frame < 0 || frame >= int(m_Frames.size()))
        return 0.0f;
    float time = 0.0f;
    for (int i = 0; i < frame; ++i)
        time += m_Frames[size_t(i)].duration;
    return time;
}

int CGfxStopMotionPanel::GetFrameAtTime(float seconds)
{
    // With durations 1 and 2, a time of 2.5 leaves 1.5, then -0.5, and answers frame 1. A time of
    // exactly 1 still answers frame 0, while DoUpdate moves on at that same moment.
    for (size_t i = 0; i < m_Frames.size(); ++i)
    {
        seconds -= m_Frames[i].duration;
        if (seconds <= 0.0f)
            return int(i);
    }
    return 0;
}

std::shared_ptr<CGfxImage> CGfxStopMotionPanel::ImageOf(const SImageFrame& frame) const
{
    if (frame.source < 0 || size_t(frame.source) >= m_Images.size())
        return nullptr;
    return m_Images[size_t(frame.source)];
}

std::shared_ptr<CGfxImage> CGfxStopMotionPanel::GetFrameImage()
{
    if (m_CurrentFrame < 0 || m_CurrentFrame >= int(m_Frames.size()))
        return nullptr;
    return ImageOf(m_Frames[size_t(m_CurrentFrame)]);
}

const SGfxTexRect* CGfxStopMotionPanel::GetFrameTextureCoords()
{
    if (m_CurrentFrame < 0 || m_CurrentFrame >= int(m_Frames.size()))
        return CGfxAnimatedElement::GetFrameTextureCoords();
    const SImageFrame& f = m_Frames[size_t(m_CurrentFrame)];
    // The answer points into this object and the next call overwrites it, so a caller comparing
    // two frames has to copy the rectangle.
    m_FrameRect = SGfxTexRect{f.left, f.top, f.right, f.bottom};
    return &m_FrameRect;
}

bool CGfxStopMotionPanel::SetFrame(int frame)
{
    // The time and the blend restart on every call, even for the frame already shown or one out of
    // range.
    m_BlendFactor = 0.0f;
    m_FrameTime = 0.0f;
    m_VerticesDirty = true;
    if (frame >= 0 && frame < m_FrameCount)
    {
        m_CurrentFrame = frame;
        return true;
    }
    m_CurrentFrame = 0;
    return false;
}

bool CGfxStopMotionPanel::OnTextureCoordsChanged(const SGfxTexRect&)
{
    m_VerticesDirty = true;
    return true;
}

bool CGfxStopMotionPanel::OnColorChanged(const color&)
{
    m_VerticesDirty = true;
    return true;
}

bool CGfxStopMotionPanel::DoLoadResources()
{
    // A quad takes 6 vertices; a blending sequence needs room for the current and the next frame.
    m_VertexRange.Alloc(VertexFormat::PosColorTex, m_Blend ? 12 : 6);
    m_Images.clear();
    if (const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        for (const std::string& name : m_ImageNames)
            m_Images.push_back(renderer->GetImage(name));
    m_VerticesDirty = true;
    return true;
}

bool CGfxStopMotionPanel::DoUnloadResources()
{
    m_VertexRange.Free();
    m_Images.clear();
    return true;
}

int CGfxStopMotionPanel::NextFrame() const
{
    return m_Frames.empty() ? 0 : (m_CurrentFrame + 1) % int(m_Frames.size());
}

bool CGfxStopMotionPanel::DoUpdate(float seconds)
{
    if (!m_Playing || m_Paused || m_Frames.empty())
        return true;
    m_FrameTime += seconds;
    const int count = int(m_Frames.size());
    if (m_CurrentFrame < 0 || m_CurrentFrame >= count)
        m_CurrentFrame = 0;
    // A looped sequence skips whole passes at once; what is left takes at
    // most one more pass.
    if (m_Looped)
    {
        float pass = 0.0f;
        for (const SImageFrame& f : m_Frames)
            pass += f.duration;
        if (pass > 0.0f && m_FrameTime >= pass)
        {
            // Whole passes end on the frame they started from, so only the time changes. With
            // durations 1 and 2 at frame 0, a time of 7.5 becomes 1.5; the loop below then moves
            // to frame 1 with 0.5 left, and the blend factor is 0.5 / 2 = 0.25.
            m_FrameTime = std::fmod(m_FrameTime, pass);
            m_HasLooped = true;
            m_FrameChanged = true;
        }
    }
    for (int advanced = 0; m_Playing && advanced < count; ++advanced)
    {
        const float duration = m_Frames[size_t(m_CurrentFrame)].duration;
        if (duration > m_FrameTime)
            break;
        m_FrameChanged = true;
        m_FrameTime -= duration;
        if (m_CurrentFrame + 1 < count)
            ++m_CurrentFrame;
        else if (m_Looped)
        {
            m_CurrentFrame = 0;
            m_HasLooped = true;
        }
        else
        {
            // Dropping the leftover time gives the last frame a blend factor of 0.
            m_FrameTime = 0.0f;
            m_Playing = false;
            m_HasEnded = true;
        }
    }
    const float duration = m_Frames[size_t(m_CurrentFrame)].duration;
    // A duration of 0 must not be divided by, and the clamp covers time left over when the loop
    // stopped at its limit.
    m_BlendFactor = duration > 0.0f ? std::clamp(m_FrameTime / duration, 0.0f, 1.0f) : 0.0f;
    // The blend factor is baked into the vertex colours, so they change even while the frame stays
    // the same.
    m_VerticesDirty = true;
    return true;
}

bool CGfxStopMotionPanel::PrepareRender(const std::shared_ptr<IRenderer>&)
{
    if (m_VerticesDirty || m_VertexRange.IsDirty())
        UpdateVB();
    return true;
}

void CGfxStopMotionPanel::UpdateVB()
{
    // The dirty flag stays set here, so the vertices are built once there is a range and a frame.
    if (!m_VertexRange.IsAllocated() || m_Frames.empty())
        return;
    const int count = int(m_Frames.size());
    const int current = std::clamp(m_CurrentFrame, 0, count - 1);
    m_DrawNext = false;
    m_Hidden = false;
    const SImageFrame& a = m_Frames[size_t(current)];
    // The raw image pointer is used only during the call, while the returned shared pointer is
    // still alive.
    SFrameQuad quads[2] = {QuadOf(a, ImageOf(a).get()), {}};
    if (m_Blend && m_VertexRange.GetCount() >= 12 && (m_Looped || current + 1 != count))
    {
        const SImageFrame& b = m_Frames[size_t(NextFrame())];
        quads[1] = QuadOf(b, ImageOf(b).get());
        m_DrawNext = true;
    }
    for (int q = 0; q < (m_DrawNext ? 2 : 1); ++q)
        if (PlaceInWindow(quads[q], m_TextureCoords))
            m_Hidden = true;

    SFrameVertex vertices[12];
    const float f = m_BlendFactor;
    if (m_DrawNext)
    {
        // At f = 0 the factors are 1 and 0, at f = 0.5 both are 0.75, and at f = 1 they are 0 and
        // 1. Both scale the alpha of the element's own colour.
        WriteQuad(quads[0], ToARGB(WithAlpha(m_Color, 1.0f - f * f)), vertices);
        WriteQuad(quads[1], ToARGB(WithAlpha(m_Color, 1.0f - (1.0f - f) * (1.0f - f))), vertices + 6);
    }
    else
        WriteQuad(quads[0], ToARGB(m_Color), vertices);
    const int written = m_DrawNext ? 12 : 6;
    if (!m_VertexRange.Write(0, written, vertices))
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
    m_VerticesDirty = false;
    m_VertexRange.ClearDirty();
}

bool CGfxStopMotionPanel::Draw(const std::shared_ptr<IRenderer>& renderer)
{
    if (!renderer || !m_VertexRange.IsAllocated())
        return false;
    // Having nothing to show counts as success; only a lacking renderer or vertex range is a
    // failure.
    if (m_Hidden || m_Frames.empty())
        return true;
    const int count = int(m_Frames.size());
    const int current = std::clamp(m_CurrentFrame, 0, count - 1);
    // Uses the same clamping and the same next frame as UpdateVB, so each quad gets the image its
    // texture coordinates were made for.
    const int frames[2] = {current, NextFrame()};
    for (int q = 0; q < (m_DrawNext ? 2 : 1); ++q)
    {
        const std::shared_ptr<CGfxImage> image = ImageOf(m_Frames[size_t(frames[q])]);
        renderer->SetTexture(0, image ? image->GetTexture() : nullptr);
        const std::shared_ptr<ITexture> mask = image ? image->GetAlphaTexture() : nullptr;
        if (mask)
            SetAlphaMaskStage(*renderer, 1, mask);
        renderer->SetVertexBuffer(m_VertexRange.GetBuffer());
        // The second quad starts 6 vertices after the first, inside this element's part of the
        // buffer.
        renderer->Render(PrimitiveType::TriangleList, m_VertexRange.GetStart() + 6 * q, 2);
        // Switched off after each quad so that the mask does not carry over to the next frame or
        // to whatever is drawn afterwards.
        renderer->EnableStage(1, false);
    }
    return true;
}
} // namespace Tarvo
