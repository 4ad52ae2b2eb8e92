#pragma once
// The chart drawable: a stacked area chart of a rolling history of integer
// samples (rows x series) over translucent white background bands, drawn in
// one indexed call from two pooled ranges (vertex format 5). Every vertex
// carries its own colour; the drawable's colour and blend mode are ignored.
// Once dirty, both ranges are rebuilt at every PreRender.
//
// Defined results where the arithmetic has none: with fewer than two rows
// only the bands are built; a value scale whose maximum equals its minimum
// draws every value at height 0; a layout beyond 16-bit indices builds the
// bands only (logged once per layout). Positions are never NaN.
//
// Main thread only; nothing is locked.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxObject.h"

#include <cstdint>
#include <vector>

namespace Tarvo
{
class IGfxChart2D : public virtual IGfxObject2D
{
public:
    ~IGfxChart2D() override;
    // Series colours white, samples zero, current row 0; true.
    virtual bool Setup(uint32_t series, uint32_t rows) = 0;
    // Into the current row; false for a series past the count.
    virtual bool SetValue(uint32_t series, int32_t value) = 0;
    // Copies the current row into the next rows - 1 rows and moves on by rows.
    virtual bool Advance(uint32_t rows) = 0;
    virtual bool IsStacked() = 0;
    virtual bool SetStacked(bool stacked) = 0;
    // White for an index past the series.
    virtual const color& GetSeriesColor(uint32_t series) = 0;
    virtual bool SetSeriesColor(uint32_t series, const color& value) = 0;
    virtual int GetMinValue() = 0;
    virtual bool SetMinValue(int value) = 0;
    virtual int GetMaxValue() = 0;
    virtual bool SetMaxValue(int value) = 0;
    virtual uint32_t GetBandCount() = 0;
    virtual bool SetBandCount(uint32_t count) = 0;
    virtual float GetWidth() = 0;
    virtual bool SetWidth(float width) = 0;
    virtual float GetHeight() = 0;
    virtual bool SetHeight(float height) = 0;
};

// Vertex format 5: position and A8R8G8B8 colour.
struct SChartVertex
{
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(SChartVertex) == 16, "a chart vertex is 16 bytes");

class CGfxChart2D : public CGfxObject2D, public IGfxChart2D
{
public:
    CGfxChart2D() = default;
    ~CGfxChart2D() override;

    // IGfxChart2D
    bool Setup(uint32_t series, uint32_t rows) override;
    bool SetValue(uint32_t series, int32_t value) override;
    bool Advance(uint32_t rows) override;
    bool IsStacked() override { return m_stacked; }
    bool SetStacked(bool stacked) override;
    const color& GetSeriesColor(uint32_t series) override;
    bool SetSeriesColor(uint32_t series, const color& value) override;
    int GetMinValue() override { return m_minValue; }
    bool SetMinValue(int value) override;
    int GetMaxValue() override { return m_maxValue; }
    bool SetMaxValue(int value) override;
    uint32_t GetBandCount() override { return m_bandCount; }
    bool SetBandCount(uint32_t count) override;
    float GetWidth() override { return m_width; }
    bool SetWidth(float width) override;
    float GetHeight() override { return m_height; }
    bool SetHeight(float height) override;

    // CGfxObject
    bool PreRender(const std::shared_ptr<IRenderer>& device) override;
    bool Render(const std::shared_ptr<IRenderer>& device) override;
    // Loaded and visible (no transparency rule).
    bool IsRenderable() override;
    bool OnLoadResources() override;
    bool OnUnloadResources() override;
    bool ReloadBuffers() override;

    // The geometry of the current state (what PreRender writes).
    void BuildVertices(std::vector<SChartVertex>& out) const;
    void BuildIndices(std::vector<uint16_t>& out) const;
    // Triangles of one draw.
    uint32_t GetTriangleCount() const;
    uint32_t GetCurrentRow() const { return m_currentRow; }
    const SGfxVertexRange& GetVertexRange() const { return m_vertices; }
    const SGfxIndexRange& GetIndexRange() const { return m_indices; }

private:
    // Whether the series are built: at least two rows, within 16-bit indices.
    bool BuildsSeries() const;
    void UpdateVB();
    void UpdateIB();

    SGfxVertexRange m_vertices;
    SGfxIndexRange m_indices;
    bool m_stacked = true;
    int32_t m_minValue = 0;
    int32_t m_maxValue = 60;
    uint32_t m_bandCount = 6;
    uint32_t m_rowCount = 0;
    uint32_t m_seriesCount = 0;
    uint32_t m_currentRow = 0;
    float m_width = 300.0f;
    float m_height = 200.0f;
    std::vector<color> m_seriesColors;
    std::vector<int32_t> m_samples;
    mutable bool m_tooLargeLogged = false;
};
} // namespace Tarvo
