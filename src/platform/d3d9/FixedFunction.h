#pragma once
// The fixed-function texture stages, alpha test and lighting (in the form with
// no lights) as generated GLSL: one program per distinct state tuple. Pure text
// generation; the device compiles and caches the programs.
#include "platform/d3d9/D3d9.h"

#include <array>
#include <cstdint>
#include <string>

namespace Tarvo::D3d9
{
constexpr int MaxStages = 8;

// What the generated program depends on. Stages from the first disabled one
// on, and the values they would have, are left out so that equal behaviour
// gives equal keys.
struct ProgramKey
{
    struct Stage
    {
        uint8_t colorOp = 0; // D3DTEXTUREOP
        uint8_t colorArg1 = 0;
        uint8_t colorArg2 = 0;
        uint8_t alphaOp = 0;
        uint8_t alphaArg1 = 0;
        uint8_t alphaArg2 = 0;
        uint8_t texCoord = 0; // 0 or 1; 2 for a set the vertices never have
        auto operator<=>(const Stage&) const = default;
    };
    std::array<Stage, MaxStages> stages{};
    uint8_t stageCount = 0; // enabled stages
    bool lighting = false;
    uint8_t alphaFunc = 0; // D3DCMPFUNC, 0 with the alpha test off
    auto operator<=>(const ProgramKey&) const = default;
};

// The key for the given stage states (stageStates[stage][D3DTSS_*], values
// already validated), lighting and alpha test.
ProgramKey MakeProgramKey(const DWORD (*stageStates)[33], bool lighting, bool alphaTest, DWORD alphaFunc);

// Attribute locations of the vertex shader.
constexpr int AttribPosition = 0;
constexpr int AttribDiffuse = 1; // normalised BGRA bytes read as rgba
constexpr int AttribTex0 = 2;
constexpr int AttribTex1 = 3;
constexpr int AttribMatrix = 4; // unsigned: the matrix of the vertex in a batch

// Uniforms: u_wvp (mat4, the row-major World x View x Projection as stored),
// u_batched (bool: the matrix comes from u_matrices, a samplerBuffer of
// RGBA32F texels, four per matrix, at 4 x the vertex's AttribMatrix),
// u_pixel (vec2: 1 / viewport width, 1 / viewport height), u_tex<N> (sampler2D
// on unit N), u_const<N> (vec4), u_light (vec3: ambient x material ambient +
// material emissive), u_alphaRef (float, 0..255).
std::string VertexShaderSource();
std::string FragmentShaderSource(const ProgramKey& key);
} // namespace Tarvo::D3d9
