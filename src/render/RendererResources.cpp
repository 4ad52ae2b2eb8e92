/*
 * Works out where each component of a vertex format lies and answers questions about it, plus a
 * range test for index buffers. ComputeVertexLayout runs once per definition; GetElementOffset
 * then reads the stored result, so a lookup costs no further work.
 */
#include "render/RendererResources.h"

namespace Tarvo
{
SVertexLayout ComputeVertexLayout(int format)
{
    SVertexLayout layout;
    layout.format = format;
    int stride = 0;
    if (format & VertexFormat::Position)
    {
        // The running stride is the component's offset, so the order of these tests fixes the
        // vertex layout. Position, normal and diffuse, for example, land at 0, 12 and 24 with
        // stride 28.
        layout.position = stride;
        stride += 12;
    }
    if (format & VertexFormat::Normal)
    {
        layout.normal = stride;
        stride += 12;
    }
    if (format & VertexFormat::Diffuse)
    {
        layout.diffuse = stride;
        stride += 4;
    }
    if (format & VertexFormat::Specular)
    {
        layout.specular = stride;
        stride += 4;
    }
    const int texBits = format & VertexFormat::TexMask;
    if (texBits == VertexFormat::Tex1 || texBits == VertexFormat::Tex2)
    {
        layout.texCoords = stride;
        stride += texBits == VertexFormat::Tex1 ? 8 : 16;
    }
    layout.stride = stride;
    return layout;
}

int cVertexDef::GetElementOffset(int selector)
{
    switch (selector)
    {
    case VertexElement::Position:
        return m_layout.position;
    case VertexElement::Normal:
        return m_layout.normal;
    case VertexElement::Diffuse:
        return m_layout.diffuse;
    case VertexElement::Specular:
        return m_layout.specular;
    case VertexElement::TexCoords:
        return m_layout.texCoords;
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400:
        return m_layout.reserved1;
    case 0x1000:
    case 0x2000:
    case 0x3000:
    case 0x4000:
        return m_layout.reserved2;
    default:
        // An unknown selector gets 0, the same answer as an absent component or one that lies
        // first.
        return 0;
    }
}

bool cIndexBuffer::RangeFits(int first, int count, uint8_t indexSize) const
{
    return m_indexSize == indexSize && RangeWithin(first, count, m_count);
}
} // namespace Tarvo
