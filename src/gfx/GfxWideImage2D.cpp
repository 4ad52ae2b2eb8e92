/*
 * Draws a picture from one or three atlas images, each a quad in a shared pooled vertex range.
 * UpdateResources is the centre: a new name, loading, unloading and device restore all run through
 * it, and it takes or drops the images, piece rectangles and vertex range. It only marks the
 * vertices dirty; PreRender fills them before Render draws. The drawn size enters through the
 * world matrix alone, so resizing rewrites no vertices.
 */
#include "gfx/GfxWideImage2D.h"

#include "gfx/GfxDrawableStates.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "resources/KelmAtlasManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using GfxInternal::SQuadVertex;

using GfxInternal::kFormat21;
} // namespace

IGfxWideImage2D::~IGfxWideImage2D() = default;

CGfxWideImage2D::~CGfxWideImage2D()
{
    for (auto& image : m_images)
        image.reset();
    m_vertices.Free();
}

bool CGfxWideImage2D::SetTextureName(const std::string& name)
{
    // The name is stored first because UpdateResources reads it. Before loading, that call takes
    // no images, and OnLoadResources picks the name up later.
    m_textureName = name;
    UpdateResources();
    m_vertices.SetDirty();
    return false;
}

bool CGfxWideImage2D::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    return true;
}

void CGfxWideImage2D::UpdateResources()
{
    if (!IsLoaded())
    {
        m_vertices.Free();
        for (auto& image : m_images)
            image.reset();
        // Zero totals also make Render refuse to draw until pieces are taken again.
        m_totalWidth = m_totalHeight = 0;
        m_threePieces = false;
        return;
    }
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (!renderer)
        return;
    std::shared_ptr<IKelmAtlasManager> atlas = renderer->GetAtlasManager();
    // Without an atlas manager the count is 0, and any count other than 1 or 3 is likewise treated
    // as an ordinary single image.
    const int answer = atlas ? atlas->GetTextureCount(m_textureName) : 0;
    if (answer == 1 || answer == 3)
    {
        // The atlas gives the pieces' names and their layout (two-pixel
        // overlaps); without all of them nothing changes, the piece count
        // included: a count above the held block's would draw past its end.
        std::vector<std::string> names;
        std::vector<SAtlasRect> rects;
        int32_t width = 0;
        int32_t height = 0;
        if (!atlas->GetWideTextureInfo(m_textureName, answer, names, rects, width, height) ||
            names.size() != size_t(answer) || rects.size() != size_t(answer))
        {
            TARVO_RENDERER_LOG(3, "Something went really wrong in gathering WideTexture info... %s",
                               m_textureName.c_str());
            return;
        }
        m_threePieces = answer == 3;
        // All three slots are visited, so going from three pieces to one releases the two spare
        // images. Their old rectangles stay, but PieceCount keeps them from being drawn.
        for (int i = 0; i < 3; ++i)
        {
            m_images[i] = i < answer ? renderer->GetImage(names[size_t(i)]) : nullptr;
            if (i < answer)
                m_rects[i] = {rects[size_t(i)].left, rects[size_t(i)].top, rects[size_t(i)].right,
                              rects[size_t(i)].bottom};
        }
        // Clamped before the cast: a width of -1 would become 4294967295 and pass Render's test
        // for zero.
        m_totalWidth = uint32_t(std::max(0, width));
        m_totalHeight = uint32_t(std::max(0, height));
    }
    else
    {
        m_threePieces = false;
        m_images[1].reset();
        m_images[2].reset();
        m_images[0] = renderer->GetImage(m_textureName);
        if (m_images[0])
        {
            m_totalWidth = m_images[0]->GetWidth();
            m_totalHeight = m_images[0]->GetHeight();
            m_rects[0] = {0.0f, 0.0f, float(m_totalWidth), float(m_totalHeight)};
        }
    }
    // The range needs a device; RestoreDeviceResources comes back here to allocate it. One piece
    // takes 6 vertices, three take 18.
    if (renderer->GetDeviceRenderer())
    {
        m_vertices.Alloc(kFormat21, 6 * PieceCount());
        m_vertices.SetDirty();
    }
}

void CGfxWideImage2D::UpdateVB()
{
    // Returning here leaves the dirty mark as it was, so the vertices are still filled once a
    // range exists.
    if (!m_vertices.IsAllocated())
        return;
    const uint32_t packed = ToARGB(GetColor());
    SQuadVertex vertices[18];
    for (int i = 0; i < PieceCount(); ++i)
    {
        // Corners run top-left, top-right, bottom-left, bottom-right. MapTexCoords turns them into
        // the piece's own coordinates; without an image they stay 0 to 1.
        vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        if (m_images[i])
            m_images[i]->MapTexCoords(uv, 4);
        const SRect& r = m_rects[i];
        SQuadVertex* q = &vertices[6 * i];
        // The range is drawn without indices, so the top-right and bottom-left corners are written
        // twice, once for each triangle.
        q[0] = {r.left, r.top, 0, packed, uv[0].x, uv[0].y};
        q[1] = {r.right, r.top, 0, packed, uv[1].x, uv[1].y};
        q[2] = {r.left, r.bottom, 0, packed, uv[2].x, uv[2].y};
        q[3] = {r.right, r.top, 0, packed, uv[1].x, uv[1].y};
        q[4] = {r.right, r.bottom, 0, packed, uv[3].x, uv[3].y};
        q[5] = {r.left, r.bottom, 0, packed, uv[2].x, uv[2].y};
    }
    if (!m_vertices.Write(0, 6 * PieceCount(), vertices))
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
    m_vertices.ClearDirty();
}

bool CGfxWideImage2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    // Changes only set the mark, so several of them between two frames cost one rebuild.
    if (m_vertices.IsDirty())
        UpdateVB();
    return true;
}

bool CGfxWideImage2D::Render(const std::shared_ptr<IRenderer>& device)
{
    // This test comes before the states are saved, so leaving here needs no restore, and it keeps
    // the divisions below from meeting a zero.
    if (!device || !m_vertices.IsAllocated() || m_totalWidth == 0 || m_totalHeight == 0)
        return false;
    SGfxSavedStates saved;
    saved.Save(*device);

    // A picture of 1000 x 200 drawn at 500 x 100 is scaled by 0.5 both ways. The scale stands left
    // of the global transform, so it acts on picture pixels before the object is placed.
    const matrix4 scale(m_width / float(m_totalWidth), 0, 0, 0, 0, m_height / float(m_totalHeight), 0, 0, 0, 0, 1,
                        0, 0, 0, 0, 1);
    device->SetWorldTransform(scale * *GetGlobalTransform());
    device->EnableZBuffer(false);
    ApplyBlendMode(*device, GetBlendMode(), GetColor());
    device->SetVertexBuffer(m_vertices.GetBuffer());
    for (int i = 0; i < PieceCount(); ++i)
    {
        std::shared_ptr<ITexture> mask = m_images[i] ? m_images[i]->GetAlphaTexture() : nullptr;
        if (mask)
            SetAlphaMaskStage(*device, 1, mask);
        else
            device->EnableStage(1, false); // an earlier piece's mask does not carry over
        device->SetTexture(0, m_images[i] ? m_images[i]->GetTexture() : nullptr);
        // The range may start anywhere in a shared buffer, so each piece's offset of 6 vertices is
        // added to the range's start.
        device->Render(PrimitiveType::TriangleList, m_vertices.GetStart() + 6 * i, 2);
    }

    saved.Restore(*device);
    return true;
}

bool CGfxWideImage2D::OnLoadResources()
{
    CGfxObject2D::OnLoadResources();
    UpdateResources();
    return true;
}

bool CGfxWideImage2D::OnUnloadResources()
{
    // UpdateResources asks IsLoaded() whether to take or drop everything, so the base class goes
    // first, as in OnLoadResources.
    CGfxObject2D::OnUnloadResources();
    UpdateResources();
    return true;
}

void CGfxWideImage2D::ReleaseDeviceResources()
{
    // Only the vertex range goes; images, rectangles and totals stay. Render answers false until a
    // range is allocated again.
    m_vertices.Free();
}

void CGfxWideImage2D::RestoreDeviceResources()
{
    UpdateResources();
}

bool CGfxWideImage2D::ReloadBuffers()
{
    // Writes at once, whether or not the vertices are marked dirty.
    UpdateVB();
    return true;
}

bool CGfxWideImage2D::DoSetColor(const color& value)
{
    // The colour is stored in every vertex, so a new one needs a rewrite. UpdateVB reads it back
    // through GetColor at the next PreRender, after the base class has handled the value.
    m_vertices.SetDirty();
    return CGfxObject2D::DoSetColor(value);
}
} // namespace Tarvo
