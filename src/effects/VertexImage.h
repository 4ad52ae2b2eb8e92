#pragma once
// CVertexImage: a texture drawn over a deformable quad mesh. The image takes
// 2D points lying in the rectangle (0, 0) .. (width, height) of its owner,
// sorts them into rows (top to bottom, each left to right), gives every row
// the same columns and hands the quads to an animated custom mesh drawable
// (gfx/GfxCustomMesh2D.h). Texture coordinates are fixed at build time
// (u = x / width, v = y / height); afterwards SetPositions moves the vertices
// every frame without changing the topology, so the texture stretches and
// bends with them (the cloth widgets' sway).
//
// Grid lines: two coordinates lie on the same row (column) when they are
// equal, or when neither lies on the rectangle's border (0 or the edge) and
// they are less than 10 pixels apart. Every row is walked against every
// other one and receives the columns it lacks (fixed vertices that never
// move); the two corners (0, 0) and (width, height) are added when they are
// not among the points. Rows that still differ in length make the build fail:
// the rows are emptied and the drawable is let go for good.
//
// Limits: the drawable stores 16-bit indices (0 .. 65535) and each quad has
// four vertices of its own, so a mesh may hold at most 65,536 vertices
// (16,384 quads). More
// input points, or a grid that would need more, make the build fail the same
// way (with a logged warning). The sort is a merge sort, which stays within
// its range whatever the grid order's tolerance does to the ordering.
//
// Plain class (not reflected); main thread only.
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxAnimatedCustom2D;

struct SImageVertex
{
    float x = 0.0f; // current position in the owner's pixels
    float y = 0.0f;
    float u = 0.0f; // texture coordinates, fixed at build time
    float v = 0.0f;
    // The input point that drives the vertex: -1 for a vertex added to align
    // the columns, the number of input points for an added corner; vertices
    // with either value never move.
    int32_t source = -1;
};

class CVertexImage
{
public:
    // Vertices one mesh may hold (16-bit indices reach 65535).
    static constexpr size_t kMaxVertices = 65536;
    // Interior coordinates closer than this are one grid line.
    static constexpr float kGridTolerance = 10.0f;

    explicit CVertexImage(std::shared_ptr<IGfxAnimatedCustom2D> drawable);
    virtual ~CVertexImage();
    CVertexImage(const CVertexImage&) = delete;
    CVertexImage& operator=(const CVertexImage&) = delete;

    // Builds rows and mesh from scratch. False without a drawable or points
    // (nothing changes then), and when the rows cannot form one grid or the
    // mesh would be too large (rows emptied, drawable released).
    bool Build(const std::vector<vec2>& points, float width, float height);
    // Moves every driven vertex to its point (the list given to Build, in the
    // same order; points past the list's end leave their vertices alone) and
    // rewrites the drawable's vertices in place. False without a drawable.
    bool SetPositions(const std::vector<vec2>& points);

    // Forward to the drawable; false (nothing happens) without one.
    bool SetTexture(const std::string& fileName);
    bool SetBlendMode(int32_t mode);
    bool SetVisible(bool visible);
    bool SetColor(const color& value);
    void SetDrawOrder(int32_t order);

    const std::vector<std::vector<SImageVertex>>& GetStrips() const { return m_strips; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_drawable; }

    // The grid-line test (see the file comment); edge is the width or height.
    static bool IsSameGridLine(float a, float b, float edge);

private:
    // Sorts the points into aligned rows; false when the grid grows past the limit.
    bool BuildStrips(const std::vector<vec2>& points, float width, float height);
    // Every row holds as many vertices as the first and the quads fit.
    bool ValidateStrips() const;
    void ComputeTexCoords(float width, float height);
    void Upload(bool rebuild);
    // Empties the rows and lets the drawable go.
    void Fail();

    std::vector<std::vector<SImageVertex>> m_strips;
    std::shared_ptr<IGfxAnimatedCustom2D> m_drawable;
};
} // namespace Tarvo
