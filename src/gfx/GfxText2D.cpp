/*
 * Draws a string as textured quads taken from a font's pages. The setters mostly record a value
 * and mark what depends on it: the metrics are measured again by the next getter that needs them,
 * and the vertex and index ranges are rebuilt by PreRender. Render uses those ranges and the
 * batches that UpdateIB leaves behind, so PreRender has to run first. Both ranges are sized from
 * the same quad capacity, and both updates need a CGfxFont with a live instance.
 */
#include "gfx/GfxText2D.h"

#include "gfx/GfxFont.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxRenderer.h"
#include "reflection/Schema.h"
#include "render/IRenderer.h"

namespace Tarvo
{
IGfxText2D::~IGfxText2D() = default;

CGfxText2D::CGfxText2D() = default;

CGfxText2D::~CGfxText2D()
{
    m_font.reset();
    m_indices.Free();
    m_vertices.Free();
}

void CGfxText2D::MarkDirty()
{
    m_vertices.SetDirty();
    m_indices.SetDirty();
}

bool CGfxText2D::SetText(const std::string& text)
{
    if (text == m_text)
        return true;
    m_text = text;
    m_metricsDirty = true;
    MarkDirty();
    return true;
}

bool CGfxText2D::SetFontName(const std::string& name)
{
    if (name == m_fontName)
        return true;
    m_fontName = name;
    if (IsLoaded())
    {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        m_font = renderer ? renderer->GetFont(m_fontName) : nullptr;
    }
    m_metricsDirty = true;
    MarkDirty();
    return true;
}

bool CGfxText2D::SetPixelSnap(bool snap)
{
    // Nothing is marked dirty, because snapping only affects the world transform that Render
    // computes each time, not the vertices.
    m_pixelSnap = snap;
    return true;
}

std::shared_ptr<IGfxFont> CGfxText2D::GetFont()
{
    // A held font instance leads back to its font; without one the font is looked up by name, so
    // text can be measured before its resources are loaded.
    if (m_font)
        return m_font->GetOwnerAs<CGfxFont>();
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->FindFont(m_fontName) : nullptr;
}

std::shared_ptr<CGfxFont> CGfxText2D::GetGfxFont()
{
    // Null for any other kind of IGfxFont; UpdateVB and UpdateIB then give up, while plain
    // measuring still works through the interface.
    return std::dynamic_pointer_cast<CGfxFont>(GetFont());
}

void CGfxText2D::UpdateMetrics()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    // The metrics stay dirty without a font: the getters answer the previous values and try again
    // at each call.
    if (!font)
        return;
    const std::shared_ptr<CGfxFont> own = std::dynamic_pointer_cast<CGfxFont>(font);
    // Spaced measuring exists only on CGfxFont, so any other font is measured as if the factor
    // were 1.
    m_textWidth = own && m_spaceWidth != 1.0f ? own->MeasureSpacedText(m_text, m_spaceWidth, &m_textTop, &m_textBottom)
                                              : font->MeasureText(m_text, &m_textTop, &m_textBottom);
    m_metricsDirty = false;
}

bool CGfxText2D::SetSpaceWidth(float factor)
{
    const float value = factor > 0.0f ? factor : 0.0f; // below 0, or not a number, is no gap
    // The comparison uses the corrected value, so going from -1 to -2 stays at 0 and rebuilds
    // nothing.
    if (value != m_spaceWidth)
    {
        m_spaceWidth = value;
        m_metricsDirty = true;
        MarkDirty();
    }
    return true;
}

float CGfxText2D::GetTextWidth()
{
    if (m_metricsDirty)
        UpdateMetrics();
    return m_textWidth;
}

float CGfxText2D::GetTextTop()
{
    if (m_metricsDirty)
        UpdateMetrics();
    return m_textTop;
}

float CGfxText2D::GetTextBottom()
{
    if (m_metricsDirty)
        UpdateMetrics();
    return m_textBottom;
}

float CGfxText2D::GetTextHeight()
{
    if (m_metricsDirty)
        UpdateMetrics();
    // The top is the larger value: a top of 12 and a bottom of -3 give a height of 15.
    return m_textTop - m_textBottom;
}

float CGfxText2D::GetFontHeight()
{
    return GetCellHeight();
}

float CGfxText2D::GetCellHeight()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    return font ? float(font->GetCellHeight()) : 0.0f;
}

float CGfxText2D::GetAscender()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    return font ? float(font->GetAscender()) : 0.0f;
}

float CGfxText2D::GetDescender()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    return font ? float(font->GetDescender()) : 0.0f;
}

float CGfxText2D::GetLineHeight()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    return font ? float(font->GetLineHeight()) : 0.0f;
}

uint32_t CGfxText2D::GetQuadCapacity()
{
    std::shared_ptr<IGfxFont> font = GetFont();
    // Counts UTF-8 characters, not bytes, so a two-byte letter takes the room of one. The shadow
    // matters because it can need quads of its own.
    return font ? GetTextQuadCapacity(CountUtf8(m_text), font->HasShadow()) : 0;
}

bool CGfxText2D::OnLoadResources()
{
    CGfxObject2D::OnLoadResources();
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (renderer && !m_font)
        m_font = renderer->GetFont(m_fontName);
    MarkDirty();
    return true;
}

bool CGfxText2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    m_indices.Free();
    m_vertices.Free();
    return true;
}

bool CGfxText2D::ReloadBuffers()
{
    // Unloading frees both ranges and loading marks them dirty; the new ranges are allocated by
    // the next PreRender, not here.
    OnUnloadResources();
    OnLoadResources();
    return CGfxObject2D::ReloadBuffers();
}

bool CGfxText2D::DoSetColor(const color& value)
{
    const color& current = GetColor();
    if (value.r == current.r && value.g == current.g && value.b == current.b && value.a == current.a)
        return true;
    // The colour is written into each vertex, and the shadow colour is derived from it, so a
    // change means new vertices. The check above spares that work when the same colour is set
    // repeatedly.
    CGfxObject2D::DoSetColor(value);
    MarkDirty();
    return true;
}

bool CGfxText2D::UpdateVB()
{
    std::shared_ptr<CGfxFont> font = GetGfxFont();
    if (!font || !font->GetInstance())
        return false;
    const int current = m_vertices.IsAllocated() ? m_vertices.GetCount() : 0;
    // Four vertices per quad here and six indices per quad in UpdateIB: a capacity of 10 means 40
    // and 60. The range is replaced only when that number changes, so a new text of equal length
    // reuses it.
    const int wanted = int(GetQuadCapacity() * 4);
    if (current != wanted)
        m_vertices.Alloc(VertexFormat::Position | VertexFormat::Diffuse | VertexFormat::Tex1, wanted);
    if (!m_vertices.IsAllocated())
    {
        TARVO_RENDERER_LOG(3, "Faile to create VB for Text2D!");
        return false;
    }
    STextStyle style;
    style.color = ToARGB(GetColor());
    style.shadow = font->HasShadow();
    style.shadowColor = font->GetShadowColorARGB(GetColor());
    const vec2 offset = font->GetShadowOffset();
    style.shadowX = offset.x;
    style.shadowY = offset.y;
    style.spaceWidth = m_spaceWidth;
    std::vector<STextVertex> vertices;
    // A text cut for its length names the object that shows it.
    const std::shared_ptr<IHierarchyObject> owner = GetParent();
    BuildTextVertices(*font->GetInstance(), m_text, style, vertices,
                      owner ? std::string_view(owner->GetName()) : std::string_view());
    if (!m_vertices.Write(0, int(vertices.size()), vertices.data()))
    {
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
        return false;
    }
    // Reached only after a successful write; the failure returns above leave the flag alone, so a
    // later PreRender can try again.
    m_vertices.ClearDirty();
    return true;
}

bool CGfxText2D::UpdateIB()
{
    // Cleared before anything can fail, so that a failed update leaves no batches pointing at the
    // indices of an earlier text.
    m_batches.clear();
    std::shared_ptr<CGfxFont> font = GetGfxFont();
    if (!font || !font->GetInstance())
        return false;
    const int current = m_indices.IsAllocated() ? m_indices.GetCount() : 0;
    const int wanted = int(GetQuadCapacity() * 6);
    if (current != wanted)
        m_indices.Alloc(wanted, false);
    if (!m_indices.IsAllocated())
    {
        TARVO_RENDERER_LOG(3, "Failed to create IB for Text2D!");
        return false;
    }
    std::vector<uint16_t> indices;
    // Fills the indices and the batches together: each batch names a font page and its part of
    // these indices.
    BuildTextIndices(*font->GetInstance(), m_text, font->HasShadow(), indices, m_batches);
    if (!m_indices.Write16(0, int(indices.size()), indices.data()))
    {
        TARVO_RENDERER_LOG(3, "Loading indices to buffer failed!");
        return false;
    }
    m_indices.ClearDirty();
    return true;
}

bool CGfxText2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    // An empty text builds nothing and keeps its dirty flags, so the ranges are made when a text
    // arrives.
    if (m_text.empty())
        return true;
    if (m_vertices.IsDirty())
        UpdateVB();
    if (m_indices.IsDirty())
        UpdateIB();
    return true;
}

bool CGfxText2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (m_text.empty())
        return true;
    if (!device || !m_vertices.IsAllocated() || !m_font || !m_indices.IsAllocated())
        return false;
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    const bool tint = renderer && renderer->HasRenderFlags(RenderFlags::TintSnapping);

    // These settings are shared with whatever draws next, so they are saved here and put back at
    // the end. The alpha and blend calls return the previous setting as they change it.
    const int colorArg = device->GetColorArg(0, 0);
    const color constColor = device->GetStageConstColor(0);
    const int colorOp = device->GetColorOp(0);
    const bool alphaTest = device->EnableAlphaTest(false);
    const bool alphaBlend = device->EnableAlphaBlend(true);
    const int srcBlend = device->SetSrcBlend(BlendFactor::SrcAlpha);
    const int dstBlend = device->SetDstBlend(BlendFactor::InvSrcAlpha);

    matrix4 world;
    const matrix4 global = *GetGlobalTransform();
    // Depends on the device's current view transform, which must therefore be set before Render.
    // The result says how the text was snapped and picks the tint below.
    m_lastSnap = ComputeTextTransform(m_font->GetGenSize(), m_font->GetSize(), global, device->GetViewTransform(),
                                      m_pixelSnap, tint, world);
    device->SetWorldTransform(world);
    if (tint && m_lastSnap != TextSnap::NotSnapped)
    {
        // Indexed directly by the snap result, so the order must follow TextSnap, and a new value
        // there needs an entry here.
        static const color kTints[] = {{1, 1, 1, 1},    {1, 0, 0.8f, 1}, {0, 0, 1, 1},    {1, 0, 0, 1},
                                       {1, 0.5f, 0, 1}, {1, 1, 1, 1},    {0.55f, 1, 0, 1}};
        device->SetColorArg(0, 0, 2);
        device->SetColorOp(0, 3);
        device->SetStageConstColor(0, kTints[m_lastSnap]);
    }
    device->SetIndexBuffer(m_indices.GetBuffer());
    device->SetVertexBuffer(m_vertices.GetBuffer());
    for (const TextBatch& batch : m_batches)
    {
        // Each batch draws from one page texture, hence one draw call per batch. Its first index
        // counts from the start of this text's own range, so the range's place in the buffer is
        // added.
        device->SetTexture(0, m_font->GetPageTexture(batch.page));
        device->RenderIndexed(PrimitiveType::TriangleList, m_vertices.GetStart(), m_vertices.GetCount(),
                              m_indices.GetStart() + batch.firstIndex, batch.triangleCount);
    }

    // The colour settings are restored whether or not a tint was applied. The world transform,
    // buffers and texture stay as this text set them.
    device->EnableAlphaTest(alphaTest);
    device->EnableAlphaBlend(alphaBlend);
    device->SetSrcBlend(srcBlend);
    device->SetDstBlend(dstBlend);
    device->SetColorArg(0, 0, colorArg);
    device->SetStageConstColor(0, constColor);
    device->SetColorOp(0, colorOp);
    return true;
}
} // namespace Tarvo
