#pragma once
// The device factory: which device renderer a renderer type number gets.
//
// Type numbers (the "RendererType" setting): -1 "Null", 0 "Direct3D9",
// 1 "OpenGL", 2 "Direct3D8", 3 (no value matched), 5 "OpenGLSL",
// 6 "Direct3D10", 7 "Direct3D11". Only the Direct3D 9 and the null devices
// exist: normalised 0, 6 and 7 run on Direct3D 9, everything else on the null
// device.
#include <memory>

namespace Tarvo
{
class IRenderer;

// -1, 1 and 5 stay; 6 and 7 stay; every other number (2, 3, 4 and the unknown
// ones) becomes 0.
int NormalizeRendererType(int type);

// A Direct3D 9 device renderer for normalised 0, 6 and 7 (empty when its
// module cannot be loaded), the null device renderer for every other number.
// Neither is initialised yet.
std::shared_ptr<IRenderer> CreateDeviceRenderer(int normalisedType);
} // namespace Tarvo
