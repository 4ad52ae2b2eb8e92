/*
 * Turns a list of particles into rotated, tinted quads in a pooled vertex range and a pooled index
 * range. Setters and loading store state and mark ranges dirty; PreRender rebuilds what is dirty
 * and Render issues the draw, so PreRender has to run first in a frame. Tint, rotation and the
 * image's coordinate mapping are computed on the CPU and stored in the vertices, so a change to
 * any of them must dirty the vertex range. The index data depends on the capacity alone.
 */
#include "gfx/GfxParticleEmitter2D.h"

#include "gfx/GfxDrawableStates.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// Vertex format 21: position, colour, one texture coordinate set.
struct SParticleVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SParticleVertex) == 24, "a particle vertex is 24 bytes");

constexpr int kVertexFormat = VertexFormat::Position | VertexFormat::Diffuse | VertexFormat::Tex1;
} // namespace

uint32_t GetParticleCapacity(size_t count)
{
    // 0 and 29 particles give 30 quads, 30 give 60. An empty list still gets one step, so a freed
    // range, which UpdateVB counts as 0 quads, never matches a capacity. Counts from 16380 up give
    // 16380; the minimum is taken in 64 bits, before the narrowing cast.
    const uint64_t capacity = (uint64_t(count) / kParticleQuadStep + 1) * kParticleQuadStep;
    return uint32_t(std::min<uint64_t>(capacity, kMaxParticleQuads));
}

IGfxParticleEmitter2D::~IGfxParticleEmitter2D() = default;

CGfxParticleEmitter2D::~CGfxParticleEmitter2D()
{
    m_indices.Free();
    m_vertices.Free();
    m_image.reset();
}

uint32_t CGfxParticleEmitter2D::GetDrawnCount() const
{
    return uint32_t(std::min<size_t>(m_particles.size(), kMaxParticleQuads));
}

void CGfxParticleEmitter2D::LookUpImage()
{
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    // Without a renderer the previous handle is dropped as well.
    m_image = renderer ? renderer->GetImage(m_textureName) : nullptr;
}

bool CGfxParticleEmitter2D::SetTextureName(const std::string& name)
{
    m_textureName = name;
    // The stored texture coordinates were mapped through the old image, so they have to be written
    // again.
    m_vertices.SetDirty();
    if (IsLoaded())
        LookUpImage();
    return true;
}

bool CGfxParticleEmitter2D::SetParticles(const std::vector<SGfxParticle2D>& particles)
{
    m_particles = particles;
    // Lets a new list log its cut again.
    m_cutLogged = false;
    m_vertices.SetDirty();
    return true;
}

bool CGfxParticleEmitter2D::DoSetColor(const color& value)
{
    CGfxObject2D::DoSetColor(value);
    // The colour is multiplied into each vertex, so storing it alone would not change the picture.
    m_vertices.SetDirty();
    return true;
}

bool CGfxParticleEmitter2D::OnLoadResources()
{
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (renderer)
        renderer->BeginProfile("CGfxParticleEmitter::OnLoadResources");
    CGfxObject2D::OnLoadResources();
    if (renderer && renderer->GetDeviceRenderer())
    {
        const uint32_t capacity = GetParticleCapacity(m_particles.size());
        m_vertices.Alloc(kVertexFormat, int(capacity * 4));
        m_indices.Alloc(int(capacity * 6), false);
    }
    if (renderer)
        LookUpImage();
    m_vertices.SetDirty();
    m_indices.SetDirty();
    if (renderer)
        renderer->EndProfile("");
    return true;
}

bool CGfxParticleEmitter2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    m_vertices.Free();
    m_indices.Free();
    m_image.reset();
    return true;
}

bool CGfxParticleEmitter2D::ReloadBuffers()
{
    // Freeing the vertex range is enough: UpdateVB then counts 0 quads and takes both ranges
    // again.
    m_vertices.Free();
    m_vertices.SetDirty();
    return CGfxObject2D::ReloadBuffers();
}

bool CGfxParticleEmitter2D::UpdateVB()
{
    const uint32_t capacity = GetParticleCapacity(m_particles.size());
    const uint32_t current = m_vertices.IsAllocated() ? uint32_t(m_vertices.GetCount()) / 4 : 0;
    // A shrinking list reallocates too: going from 65 particles to 20 moves from 90 quads to 30.
    if (current != capacity)
    {
        m_vertices.Alloc(kVertexFormat, int(capacity * 4));
        m_indices.Alloc(int(capacity * 6), false);
        // PreRender tests this mark right after UpdateVB and fills the new range.
        m_indices.SetDirty();
    }
    if (!m_vertices.IsAllocated())
    {
        TARVO_RENDERER_LOG(3, "Cannot create VB for particle emitter!");
        return false;
    }
    const uint32_t drawn = GetDrawnCount();
    if (drawn < m_particles.size() && !m_cutLogged)
    {
        TARVO_RENDERER_LOG(2, "Particle emitter draws %u of its %zu particles: 16-bit indices address no more",
                           drawn, m_particles.size());
        m_cutLogged = true;
    }
    const color& tint = GetColor();
    std::vector<SParticleVertex> vertices;
    vertices.reserve(size_t(drawn) * 4);
    for (uint32_t i = 0; i < drawn; ++i)
    {
        const SGfxParticle2D& p = m_particles[i];
        const float c = std::cos(p.angle);
        const float s = std::sin(p.angle);
        const float hw = p.width * 0.5f;
        const float hh = p.height * 0.5f;
        // Corners run top left, top right, bottom left, bottom right. The offsets below and the
        // index pattern in UpdateIB rely on the same order.
        vec2 uv[4] = {{p.left, p.top}, {p.right, p.top}, {p.left, p.bottom}, {p.right, p.bottom}};
        if (m_image)
            m_image->MapTexCoords(uv, 4);
        const uint32_t packed = ToARGB(color{p.r * tint.r, p.g * tint.g, p.b * tint.b, p.a * tint.a});
        const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        for (int corner = 0; corner < 4; ++corner)
        {
            const float lx = offsets[corner][0];
            const float ly = offsets[corner][1];
            // Rotates the corner about the particle's centre, then moves it there. For a 10 x 4
            // particle at a quarter turn, the corner (-5, -2) lands at (2, -5) from the centre.
            vertices.push_back(
                {p.x + lx * c - ly * s, p.y + lx * s + ly * c, 0.0f, packed, uv[corner].x, uv[corner].y});
        }
    }
    if (!m_vertices.Write(0, int(vertices.size()), vertices.data()))
    {
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
        return false;
    }
    m_vertices.ClearDirty();
    return true;
}

bool CGfxParticleEmitter2D::UpdateIB()
{
    if (!m_indices.IsAllocated())
        return false;
    // Fills the whole range, not only the drawn quads, so a count moving within its step needs no
    // new indices. Quad 1 becomes 4, 5, 6, 5, 7, 6. Numbering starts at 0 wherever the vertex
    // range begins, since Render passes that start separately.
    const uint32_t quads = uint32_t(m_indices.GetCount()) / 6;
    std::vector<uint16_t> indices;
    indices.reserve(size_t(quads) * 6);
    for (uint32_t i = 0; i < quads; ++i)
        for (uint32_t offset : {0u, 1u, 2u, 1u, 3u, 2u})
            indices.push_back(uint16_t(4 * i + offset));
    if (!m_indices.Write16(0, int(indices.size()), indices.data()))
    {
        TARVO_RENDERER_LOG(3, "Loading indices to buffer failed!");
        return false;
    }
    m_indices.ClearDirty();
    return true;
}

bool CGfxParticleEmitter2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    if (m_particles.empty())
        return true;
    // Vertices go first, because UpdateVB may replace the index range and mark it dirty.
    if (m_vertices.IsDirty())
        UpdateVB();
    if (m_indices.IsDirty())
        UpdateIB();
    return true;
}

bool CGfxParticleEmitter2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (m_particles.empty())
        return true;
    if (!device || !m_vertices.IsAllocated() || !m_indices.IsAllocated())
        return false;
    SGfxSavedStates saved;
    saved.Save(*device);

    device->SetWorldTransform(*GetGlobalTransform());
    device->EnableZBuffer(false);
    ApplyBlendMode(*device, GetBlendMode(), GetColor());
    std::shared_ptr<ITexture> mask = m_image ? m_image->GetAlphaTexture() : nullptr;
    if (mask)
        SetAlphaMaskStage(*device, 1, mask);
    device->SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
    device->SetVertexBuffer(m_vertices.GetBuffer());
    device->SetIndexBuffer(m_indices.GetBuffer());
    // Two triangles for each drawn quad. The count comes from the list, as the quads behind it in
    // the range hold no current particles.
    device->RenderIndexed(PrimitiveType::TriangleList, m_vertices.GetStart(), m_vertices.GetCount(),
                          m_indices.GetStart(), int(2 * GetDrawnCount()));

    saved.Restore(*device);
    return true;
}
} // namespace Tarvo
