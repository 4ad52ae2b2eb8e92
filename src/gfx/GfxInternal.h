#pragma once
// What the front end's drawing files share: the device of the current
// renderer and the vertex layout of a textured quad.
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <cstdint>
#include <memory>

namespace Tarvo::GfxInternal
{
// The device renderer of the current front end; null without one.
inline std::shared_ptr<IRenderer> Device()
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetDeviceRenderer() : nullptr;
}

// A vertex of position, colour and one texture coordinate (format 21).
struct SQuadVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SQuadVertex) == 24, "a quad vertex is 24 bytes");

inline constexpr int kFormat21 = VertexFormat::Position | VertexFormat::Diffuse | VertexFormat::Tex1;
} // namespace Tarvo::GfxInternal
