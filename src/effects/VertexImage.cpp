/*
 * Turns a loose set of points into a grid of rows and draws it as textured quads through a custom
 * mesh. Build checks the input, sorts it into m_strips, fills the rows up to common columns and
 * uploads the result; SetPositions later moves the vertices by their source index and sends the
 * same quads again. When Build gives up with a warning, the strips and the drawable are dropped,
 * and the calls that follow return false or do nothing.
 */
#include "effects/VertexImage.h"

#include "gfx/GfxCustomMesh2D.h"
#include "kernel/Log.h"
#include "render/RenderTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Tarvo
{
namespace
{
// Neighbouring quads share no vertices, so each quad costs four.
constexpr size_t kMaxQuads = CVertexImage::kMaxVertices / 4;

// A stable bottom-up merge sort: every access stays inside the range even when
// the order is not a strict weak ordering (the grid order's tolerance makes it
// intransitive), where std::sort may read past its ends.
template <class T, class Before> void MergeSort(std::vector<T>& items, Before before)
{
    std::vector<T> scratch(items.size());
    for (size_t width = 1; width < items.size(); width *= 2)
    {
        for (size_t left = 0; left < items.size(); left += 2 * width)
        {
            // Clipping both ends to the size turns a last run without a partner into a plain copy.
            const size_t middle = std::min(left + width, items.size());
            const size_t right = std::min(left + 2 * width, items.size());
            size_t a = left, b = middle, out = left;
            // The right item goes first only when it is strictly before the left one, so equal
            // items keep their order.
            while (a < middle && b < right)
                scratch[out++] = before(items[b], items[a]) ? items[b++] : items[a++];
            while (a < middle)
                scratch[out++] = items[a++];
            while (b < right)
                scratch[out++] = items[b++];
        }
        items.swap(scratch);
    }
}

// Exact equality of both coordinates as the key of a map (0 and -0 are one key).
uint64_t PointKey(const vec2& point)
{
    // Adding 0 turns -0 into 0; their bit patterns differ, and the key is made of bits.
    const float x = point.x + 0.0f;
    const float y = point.y + 0.0f;
    uint32_t bx = 0, by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return (uint64_t(bx) << 32) | by;
}
} // namespace

CVertexImage::CVertexImage(std::shared_ptr<IGfxAnimatedCustom2D> drawable) : m_drawable(std::move(drawable)) {}

CVertexImage::~CVertexImage() = default;

// The borders at 0 and at edge are lines of their own: with edge 100, a value of 99.9999 does not
// match 100 however wide the tolerance is.
bool CVertexImage::IsSameGridLine(float a, float b, float edge)
{
    if (a == b)
        return true;
    if (a == 0.0f || b == 0.0f || a == edge || b == edge)
        return false;
    return std::fabs(a - b) < kGridTolerance;
}

bool CVertexImage::Build(const std::vector<vec2>& points, float width, float height)
{
    if (!m_drawable || points.empty())
        return false;
    if (points.size() > kMaxVertices)
    {
        TARVO_LOG_WARNING(2, "Vertex image: %zu points are more than a mesh can hold (%zu vertices)", points.size(),
                          kMaxVertices);
        Fail();
        return false;
    }
    const bool finite = std::isfinite(width) && std::isfinite(height) &&
                        std::all_of(points.begin(), points.end(),
                                    [](const vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (!finite)
    {
        TARVO_LOG_WARNING(2, "Vertex image: a point or the size is not a finite number");
        Fail();
        return false;
    }
    if (!BuildStrips(points, width, height))
    {
        TARVO_LOG_WARNING(2, "Vertex image: the grid needs more than %zu vertices", kMaxVertices);
        Fail();
        return false;
    }
    if (!ValidateStrips())
    {
        TARVO_LOG_WARNING(2, "Vertex image: the points do not form rows of equal length");
        Fail();
        return false;
    }
    ComputeTexCoords(width, height);
    Upload(true);
    return true;
}

// Example with a size of 100 x 100, the points (40, 0) and (0, 100) and a tolerance well below
// these distances: the added corners give rows with x = 0, 40 and x = 0, 100. Filling puts 40 into
// the second row and 100 at the end of the first, so both have three columns and form two quads.
bool CVertexImage::BuildStrips(const std::vector<vec2>& points, float width, float height)
{
    m_strips.clear();
    if (points.empty())
        return true;
    std::vector<vec2> work(points);
    work.emplace_back(0.0f, 0.0f);
    work.emplace_back(width, height);
    MergeSort(work, [height](const vec2& p, const vec2& q)
              { return IsSameGridLine(p.y, q.y, height) ? p.x < q.x : p.y < q.y; });
    work.erase(std::unique(work.begin(), work.end(),
                           [](const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }),
               work.end());

    // The first input point at each place (the corners that are not input
    // points take the number of points).
    std::unordered_map<uint64_t, int32_t> firstAt;
    firstAt.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        firstAt.emplace(PointKey(points[i]), int32_t(i));
    // This is one past the last input index, so a SetPositions list of the original length leaves
    // such a corner in place.
    const int32_t added = int32_t(points.size());
    for (size_t i = 0; i < work.size(); ++i)
    {
        if (i == 0 || !IsSameGridLine(work[i - 1].y, work[i].y, height))
            m_strips.emplace_back();
        const auto found = firstAt.find(PointKey(work[i]));
        SImageVertex vertex;
        vertex.x = work[i].x;
        vertex.y = work[i].y;
        vertex.source = found == firstAt.end() ? added : found->second;
        m_strips.back().push_back(vertex);
    }

    // Rows only grow from here; a row longer than a mesh of this many rows can
    // hold means the build cannot succeed, which also bounds the work.
    const size_t rows = m_strips.size();
    // Example: three rows and room for 100 quads allow 100 / 2 + 1 = 51 vertices in a row, which
    // is 50 quads in each of the two bands.
    const size_t rowLimit = rows >= 2 ? kMaxQuads / (rows - 1) + 1 : kMaxVertices;
    for (const std::vector<SImageVertex>& row : m_strips)
        if (row.size() > rowLimit)
            return false;
    // Each column of a row is offered to the other rows, and columns a row gained earlier are
    // visited too, so a line found in one row reaches the rest.
    for (size_t a = 0; a < rows; ++a)
        for (size_t k = 0; k < m_strips[a].size(); ++k)
        {
            const float x = m_strips[a][k].x;
            for (size_t b = 0; b < rows; ++b)
            {
                std::vector<SImageVertex>& row = m_strips[b];
                if (b == a || row.empty())
                    continue;
                for (size_t q = 0; q < row.size(); ++q)
                {
                    if (IsSameGridLine(row[q].x, x, width))
                        break;
                    SImageVertex aligned;
                    aligned.x = x;
                    aligned.y = row[q].y;
                    // Read as unsigned, -1 is larger than any usable index, so SetPositions leaves
                    // filled-in vertices where they were built.
                    aligned.source = -1;
                    // Rows are sorted by x, so the first vertex clearly to the right marks the
                    // place to insert; when there is none, the column goes at the end.
                    if (row[q].x - x > kGridTolerance)
                    {
                        row.insert(row.begin() + std::ptrdiff_t(q), aligned);
                        break;
                    }
                    if (q + 1 == row.size())
                    {
                        row.push_back(aligned);
                        break;
                    }
                }
                if (row.size() > rowLimit)
                    return false;
            }
        }
    return true;
}

bool CVertexImage::ValidateStrips() const
{
    if (m_strips.size() < 2)
        return true;
    const size_t columns = m_strips.front().size();
    for (const std::vector<SImageVertex>& row : m_strips)
        if (row.size() != columns)
            return false;
    // The test for 0 columns keeps the unsigned columns - 1 from wrapping. Example: three rows of
    // four vertices need 2 x 3 = 6 quads.
    return columns == 0 || (m_strips.size() - 1) * (columns - 1) <= kMaxQuads;
}

// These are set from the build positions and not renewed by SetPositions, so the image stretches
// with its vertices. Example: x = 50 in a width of 200 gives u = 0.25.
void CVertexImage::ComputeTexCoords(float width, float height)
{
    for (std::vector<SImageVertex>& row : m_strips)
        for (SImageVertex& vertex : row)
        {
            vertex.u = vertex.x / width;
            vertex.v = vertex.y / height;
        }
}

void CVertexImage::Upload(bool rebuild)
{
    IGfxAnimatedCustom2D& drawable = *m_drawable;
    if (rebuild)
        drawable.Begin(PrimitiveType::TriangleList);
    else
        drawable.BeginUpdate();
    uint32_t quad = 0;
    for (size_t r = 0; r + 1 < m_strips.size(); ++r)
    {
        const std::vector<SImageVertex>& top = m_strips[r];
        const std::vector<SImageVertex>& bottom = m_strips[r + 1];
        for (size_t j = 0; j + 1 < top.size(); ++j)
        {
            const SImageVertex* const corners[4] = {&top[j], &top[j + 1], &bottom[j + 1], &bottom[j]};
            for (const SImageVertex* corner : corners)
            {
                drawable.AddVertex(corner->x, corner->y);
                drawable.AddTexCoord(corner->u, corner->v);
            }
            // Quad 3 uses vertices 12 to 15, in the order the corners were added: round the quad
            // from the top left.
            const uint16_t first = uint16_t(4 * quad);
            drawable.AddQuad(first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3));
            ++quad;
        }
    }
    if (rebuild)
        drawable.End();
    else
        drawable.EndUpdate();
}

bool CVertexImage::SetPositions(const std::vector<vec2>& points)
{
    if (!m_drawable)
        return false;
    // A shorter list moves just the vertices whose index it covers.
    for (std::vector<SImageVertex>& row : m_strips)
        for (SImageVertex& vertex : row)
            if (uint32_t(vertex.source) < points.size())
            {
                vertex.x = points[size_t(vertex.source)].x;
                vertex.y = points[size_t(vertex.source)].y;
            }
    Upload(false);
    return true;
}

// Releasing the drawable also makes a later Build return false, so the image cannot be rebuilt
// after a refusal.
void CVertexImage::Fail()
{
    m_strips.clear();
    m_drawable.reset();
}

bool CVertexImage::SetTexture(const std::string& fileName)
{
    return m_drawable && m_drawable->SetAnimation(fileName);
}

bool CVertexImage::SetBlendMode(int32_t mode)
{
    return m_drawable && m_drawable->SetBlendMode(mode);
}

bool CVertexImage::SetVisible(bool visible)
{
    return m_drawable && m_drawable->SetVisible(visible);
}

bool CVertexImage::SetColor(const color& value)
{
    return m_drawable && m_drawable->SetColor(value);
}

void CVertexImage::SetDrawOrder(int32_t order)
{
    if (m_drawable)
        m_drawable->SetDrawOrder(uint32_t(order));
}
} // namespace Tarvo
