#pragma once
// Helpers shared by the Direct3D 9 back end's sources: the checked-call macro,
// the release of Direct3D references and the colour packing of the clear,
// blend, ambient and stage colours.
#include "platform/d3d9/D3d9.h"
#include "render/d3d9/D3d9Renderer.h"
#include "values/IntRange.h"
#include "values/MathTypes.h"

#include <limits>

namespace Tarvo
{
// Checks a Direct3D result in the calling function (logged on failure with the
// function's "Class::Operation" name).
#define TARVO_DX_CHECK(call) ::Tarvo::cD3D9BaseRenderer::CheckDXCall((call), __FILE__, __PRETTY_FUNCTION__, __LINE__)

// Drops the caller's reference on a Direct3D object and forgets it.
template <class T> void ReleaseInterface(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// Each channel (int)(value x 255), truncated toward zero, its low 8 bits kept,
// packed as alpha << 24 | red << 16 | green << 8 | blue. A channel past the
// int range is held at its end (not a number is 0): such a float has no int.
inline D3d9::D3DCOLOR PackColor(const color& value)
{
    const auto channel = [](float v)
    {
        const int whole =
            FloatToIntWithin(double(v * 255.0f), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
        return D3d9::D3DCOLOR(whole) & 0xFFu;
    };
    return (channel(value.a) << 24) | (channel(value.r) << 16) | (channel(value.g) << 8) | channel(value.b);
}
} // namespace Tarvo
