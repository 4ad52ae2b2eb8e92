/*
 * Maps a renderer type number to a device in two steps; normalising comes first, since a raw 2
 * handed to CreateDeviceRenderer would get the null device, not Direct3D 9.
 */
#include "render/d3d9/RendererFactory.h"

#include "render/d3d9/D3d9Renderer.h"
#include "render/null/NullRenderer.h"

namespace Tarvo
{
int NormalizeRendererType(int type)
{
    switch (type)
    {
    case -1:
    case 1:
    case 5:
    case 6:
    case 7:
        return type;
    default:
        return 0;
    }
}

std::shared_ptr<IRenderer> CreateDeviceRenderer(int normalisedType)
{
    if (normalisedType == 0 || normalisedType == 6 || normalisedType == 7)
        return CreateD3D9Renderer();
    return std::make_shared<cNullRenderer>();
}
} // namespace Tarvo
