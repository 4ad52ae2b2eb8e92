/*
 * Keeps integer samples in a ring of rows and turns them into indexed triangles. Setters change
 * the state and mark ranges dirty; PreRender builds bands and series into temporary arrays and
 * copies them into the pooled ranges, and Render draws from those. Vertices, indices and the
 * triangle count come from separate methods that must agree on the band limit, on BuildsSeries and
 * on the vertex order: four for each band first, then a top and a foot for each series, row by
 * row.
 */
#include "gfx/GfxChart2D.h"

#include "render/IRenderer.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const color kBandColor{1.0f, 1.0f, 1.0f, 0.6f};
// Bands whose four vertices all have 16-bit indices.
constexpr uint64_t kMaxBands = 16383;
constexpr uint64_t kMaxVertices = 65536;
} // namespace

IGfxChart2D::~IGfxChart2D() = default;

CGfxChart2D::~CGfxChart2D()
{
    m_seriesColors.clear();
    m_samples.clear();
    // The range destructors free again afterwards, which does nothing once the buffer id is -1.
    m_vertices.Free();
    m_indices.Free();
}

bool CGfxChart2D::Setup(uint32_t series, uint32_t rows)
{
    m_seriesCount = series;
    m_rowCount = rows;
    m_seriesColors.assign(series, kWhite);
    m_samples.assign(size_t(series) * size_t(rows), 0);
    m_currentRow = 0;
    m_tooLargeLogged = false;
    m_vertices.SetDirty();
    m_indices.SetDirty();
    return true;
}

bool CGfxChart2D::SetValue(uint32_t series, int32_t value)
{
    if (series >= m_seriesCount || m_rowCount == 0)
        return false;
    // Samples lie row by row: with 3 series, series 1 of row 2 is element 2 * 3 + 1 = 7.
    m_samples[size_t(m_currentRow) * m_seriesCount + series] = value;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::Advance(uint32_t rows)
{
    if (m_rowCount == 0)
        return true; // no ring to move in
    const size_t s = m_seriesCount;
    // With 4 rows, current row 1 and an advance of 3, row 1 is copied into rows 2 and 3 and row 0
    // becomes current, still holding its old samples until SetValue replaces them. The second
    // bound stops a longer advance after every other row has been filled once.
    for (uint32_t i = 1; i < rows && i < m_rowCount; ++i)
    {
        const size_t target = (size_t(m_currentRow) + i) % m_rowCount;
        std::copy_n(m_samples.begin() + ptrdiff_t(size_t(m_currentRow) * s), s,
                    m_samples.begin() + ptrdiff_t(target * s));
    }
    // The sum is made in 64 bits so that a large advance cannot wrap before the modulo.
    m_currentRow = uint32_t((uint64_t(m_currentRow) + rows) % m_rowCount);
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetStacked(bool stacked)
{
    m_stacked = stacked;
    m_vertices.SetDirty();
    return true;
}

// The reference points into the colour list, so it must not be kept across a Setup, which refills
// that list.
const color& CGfxChart2D::GetSeriesColor(uint32_t series)
{
    return series < m_seriesColors.size() ? m_seriesColors[series] : kWhite;
}

bool CGfxChart2D::SetSeriesColor(uint32_t series, const color& value)
{
    if (series >= m_seriesColors.size())
        return false;
    m_seriesColors[series] = value;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetMinValue(int value)
{
    m_minValue = value;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetMaxValue(int value)
{
    m_maxValue = value;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetBandCount(uint32_t count)
{
    m_bandCount = count;
    // Bands share the 16-bit index space with the series, so another count can change whether the
    // series fit; the message may then appear again.
    m_tooLargeLogged = false;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetWidth(float width)
{
    m_width = width;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::SetHeight(float height)
{
    m_height = height;
    m_vertices.SetDirty();
    return true;
}

bool CGfxChart2D::BuildsSeries() const
{
    if (m_rowCount < 2 || m_seriesCount == 0)
        return false;
    const uint64_t bands = std::min<uint64_t>(m_bandCount, kMaxBands);
    // Four vertices for each band and two for each sample: 6 bands, 60 rows and 4 series need 24 +
    // 480 = 504.
    const uint64_t vertices = 4 * bands + 2 * uint64_t(m_rowCount) * m_seriesCount;
    if (vertices <= kMaxVertices)
        return true;
    if (!m_tooLargeLogged)
    {
        TARVO_RENDERER_LOG(2, "Chart of %u rows and %u series is beyond 16-bit indices; drawing its bands only",
                           m_rowCount, m_seriesCount);
        m_tooLargeLogged = true;
    }
    return false;
}

void CGfxChart2D::BuildVertices(std::vector<SChartVertex>& out) const
{
    out.clear();
    const uint32_t bands = uint32_t(std::min<uint64_t>(m_bandCount, kMaxBands));
    const uint32_t bandColor = ToARGB(kBandColor);
    for (uint32_t b = 0; b < bands; ++b)
    {
        const float y0 = m_height * float(b) / float(bands);
        // The extra unit makes each band reach slightly into the next: at height 200 with 6 bands,
        // the first ends at about 34.3 and the second starts at about 33.3.
        const float y1 = m_height * float(b + 1) / float(bands) + 1.0f;
        out.push_back({0.0f, y0, 0.0f, bandColor});
        out.push_back({m_width, y0, 0.0f, bandColor});
        out.push_back({0.0f, y1, 0.0f, bandColor});
        out.push_back({m_width, y1, 0.0f, bandColor});
    }
    if (!BuildsSeries())
        return;
    // Taken in 64 bits, since the difference of two extreme int values would overflow.
    const int64_t span = int64_t(m_maxValue) - int64_t(m_minValue);
    const uint32_t rows = m_rowCount;
    const uint32_t series = m_seriesCount;
    std::vector<uint32_t> colors(series);
    for (uint32_t s = 0; s < series; ++s)
        colors[s] = ToARGB(m_seriesColors[s]);
    for (uint32_t i = 0; i < rows; ++i)
    {
        // BuildsSeries has ensured at least two rows, so the divisor is not zero.
        const float x = m_width * float(i) / float(rows - 1);
        float foot = m_height;
        // Drawing starts at the current row and wraps: with 4 rows and current row 1 the order is
        // 1, 2, 3, 0, which puts the row before the current one at the right edge.
        const size_t row = (size_t(m_currentRow) + i) % rows;
        for (uint32_t s = 0; s < series; ++s)
        {
            const int32_t value = m_samples[row * series + s];
            // With the default range 0 to 60 and height 200, a value of 30 rises 100 units above
            // its foot.
            const float rise = span != 0 ? m_height * float(value) / float(span) : 0.0f;
            const float top = foot - rise;
            out.push_back({x, top, 0.0f, colors[s]});
            out.push_back({x, foot, 0.0f, colors[s]});
            // The next series stands on this one's top; unstacked, each starts from the bottom
            // edge and later series cover earlier ones.
            if (m_stacked)
                foot = top;
        }
    }
}

void CGfxChart2D::BuildIndices(std::vector<uint16_t>& out) const
{
    out.clear();
    const uint32_t bands = uint32_t(std::min<uint64_t>(m_bandCount, kMaxBands));
    for (uint32_t b = 0; b < bands; ++b)
    {
        const uint16_t v = uint16_t(4 * b);
        for (uint16_t offset : {0, 1, 2, 2, 1, 3})
            out.push_back(uint16_t(v + offset));
    }
    if (!BuildsSeries())
        return;
    const uint32_t series = m_seriesCount;
    for (uint32_t i = 0; i + 1 < m_rowCount; ++i)
        for (uint32_t s = 0; s < series; ++s)
        {
            // f is the top vertex of this sample and g the top of the same series one row on; each
            // foot follows its top. With 6 bands and 2 series, row 1 of series 0 gives f = 24 + 4
            // = 28 and g = 32, so the triangles are 29, 33, 28 and 28, 33, 32.
            const uint32_t f = 4 * bands + 2 * (i * series + s);
            const uint32_t g = f + 2 * series;
            for (uint32_t index : {f + 1, g + 1, f, f, g + 1, g})
                out.push_back(uint16_t(index));
        }
}

uint32_t CGfxChart2D::GetTriangleCount() const
{
    const uint32_t bands = uint32_t(std::min<uint64_t>(m_bandCount, kMaxBands));
    return 2 * bands + (BuildsSeries() ? 2 * (m_rowCount - 1) * m_seriesCount : 0);
}

void CGfxChart2D::UpdateVB()
{
    std::vector<SChartVertex> vertices;
    BuildVertices(vertices);
    const int count = int(vertices.size());
    // An unchanged count rewrites the range in place. If Alloc fails, the old range is already
    // gone, so Render answers false until a later PreRender gets one.
    if (!m_vertices.IsAllocated() || m_vertices.GetCount() != count)
        if (!m_vertices.Alloc(VertexFormat::Position | VertexFormat::Diffuse, count))
            return;
    m_vertices.Write(0, count, vertices.data());
}

void CGfxChart2D::UpdateIB()
{
    std::vector<uint16_t> indices;
    BuildIndices(indices);
    const int count = int(indices.size());
    if (!m_indices.IsAllocated() || m_indices.GetCount() != count)
        if (!m_indices.Alloc(count, false))
            return;
    m_indices.Write16(0, count, indices.data());
}

bool CGfxChart2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    // The flags are never cleared: once dirty, the chart is rebuilt every frame.
    if (m_vertices.IsDirty())
        UpdateVB();
    if (m_indices.IsDirty())
        UpdateIB();
    return true;
}

bool CGfxChart2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (!device || !m_vertices.IsAllocated() || !m_indices.IsAllocated())
        return false;
    const bool zBuffer = device->IsZBufferEnabled();
    device->SetWorldTransform(*GetGlobalTransform());
    // All vertices have z 0, so the drawing order alone decides what lies on top: bands first,
    // then the series. The earlier setting is put back after the draw.
    device->EnableZBuffer(false);
    device->SetTexture(0, nullptr);
    device->SetVertexBuffer(m_vertices.GetBuffer());
    device->SetIndexBuffer(m_indices.GetBuffer());
    // Indices count from 0 within the vertex range, whose start is passed separately. The triangle
    // count is worked out from the present state, so the layout must not change between PreRender
    // and Render.
    device->RenderIndexed(PrimitiveType::TriangleList, m_vertices.GetStart(), m_vertices.GetCount(),
                          m_indices.GetStart(), int(GetTriangleCount()));
    device->EnableZBuffer(zBuffer);
    return true;
}

bool CGfxChart2D::IsRenderable()
{
    return CGfxObject::IsRenderable();
}

bool CGfxChart2D::OnLoadResources()
{
    CGfxObject2D::OnLoadResources();
    m_vertices.SetDirty();
    m_indices.SetDirty();
    return true;
}

bool CGfxChart2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    m_vertices.Free();
    m_indices.Free();
    return true;
}

bool CGfxChart2D::ReloadBuffers()
{
    // Only the vertex range is given up here; the next PreRender finds it unallocated and dirty,
    // and takes and fills a new one.
    m_vertices.Free();
    m_vertices.SetDirty();
    return CGfxObject2D::ReloadBuffers();
}
} // namespace Tarvo
