#pragma once
// Device-independent bases of the device resources other than textures:
// cVertexDef (the layout of a vertex format), cIndexBuffer (index size and
// count) and cRenderTarget (width and height). Devices derive their own classes
// from them and implement the device parts.
//
// Vertex layouts: the components present are laid out in the order position
// (12 bytes), normal (12), diffuse (4), specular (4), texture coordinates (8
// for bits 0xF0 = 0x10, 16 for 0x20; any other value of those bits adds none);
// format 5 has stride 16, 21 stride 24, 37 stride 32.
#include "render/IRenderer.h"

namespace Tarvo
{
// The layout of one vertex format, computed once.
struct SVertexLayout
{
    int format = 0;
    int stride = 0;
    int position = 0;
    int normal = 0;
    int diffuse = 0;
    int specular = 0;
    int texCoords = 0;
    // Two reserved offsets; 0 for every format.
    int reserved1 = 0;
    int reserved2 = 0;
};

// The layout of the format: offsets of the components present, 0 for the others.
SVertexLayout ComputeVertexLayout(int format);

class cVertexDef : public IVertexDef
{
public:
    cVertexDef() = default;
    // Fills the layout of the format.
    explicit cVertexDef(int format) : m_layout(ComputeVertexLayout(format)) {}

    void Release() override {}
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::VertexDef; }
    int GetStride() override { return m_layout.stride; }
    int GetFormat() override { return m_layout.format; }
    int GetElementOffset(int selector) override;

protected:
    SVertexLayout m_layout;
};

class cIndexBuffer : public IIndexBuffer
{
public:
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::IndexBuffer; }
    int GetCount() override { return m_count; }
    uint8_t GetIndexSize() override { return m_indexSize; }

protected:
    // True when indices of that width are held and first .. first + count - 1
    // lies within the count (checked without overflow).
    bool RangeFits(int first, int count, uint8_t indexSize) const;

    uint8_t m_indexSize = 2;
    int m_count = 0;
};

class cRenderTarget : public IRenderTarget
{
public:
    bool IsManaged() override { return false; }
    uint16_t GetWidth() override { return m_width; }
    uint16_t GetHeight() override { return m_height; }

protected:
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};

// True when first >= 0, count >= 0 and first + count <= capacity (no overflow).
inline bool RangeWithin(int first, int count, int capacity)
{
    return first >= 0 && count >= 0 && capacity >= 0 && int64_t(first) + int64_t(count) <= int64_t(capacity);
}
} // namespace Tarvo
