#pragma once
// What the device's files share: the size of its state tables, a compiled
// program of the fixed-function stages, vertex layouts of FVF codes, the
// validation of states and present parameters, their OpenGL counterparts, and
// small colour and matrix arithmetic. Internal to the stand-in.
#include "platform/d3d9/Internal.h"

#include <epoxy/gl.h>

#include <mutex>
#include <string>

namespace Tarvo::D3d9
{
using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int RenderStateCount = 256;
constexpr int SamplerStateCount = 8;
constexpr int StageStateCount = 33;

struct Program
{
    GLuint id = 0;
    GLint wvp = -1;
    GLint batched = -1;
    GLint pixel = -1;
    GLint mirror = -1;
    GLint light = -1;
    GLint alphaRef = -1;
    GLint constants[MaxStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The uniform values last sent (valid once sent is true).
    bool sent = false;
    float wvpSent[16] = {};
    float batchedSent = 0.0f;
    float pixelSent[2] = {};
    float mirrorSent = 0.0f;
    float lightSent[3] = {};
    float alphaRefSent = 0.0f;
    float constantsSent[MaxStages][4] = {};
};

struct VertexLayout
{
    size_t size = 0;
    int diffuse = -1;
    int tex[2] = {-1, -1};
};

bool IsPowerOfTwo(UINT v);

void Unpack(D3DCOLOR c, float out[4]);

D3DMATRIX Identity();

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

// How a draw's vertices reach the target and the texture of one stage: pixel
// centres lie at whole numbers of the viewport's pixel coordinates (as
// Direct3D puts them), texel centres at whole numbers and a half of the
// texture's texel coordinates (u x width, v x height).
struct TexelGrid
{
    D3DMATRIX wvp;          // world x view x projection, affine (w = 1)
    double viewportWidth;   // pixels
    double viewportHeight;
    double textureWidth;    // texels of the sampled level
    double textureHeight;
};

// Whether the matrix leaves w at 1 (its last column is 0, 0, 0, 1).
bool IsAffine(const D3DMATRIX& m);

// Whether a triangle (each vertex's position x, y, z and texture coordinates
// u, v) puts every pixel centre it covers on a texel centre: the texel
// coordinates follow the pixel coordinates one to one (a mirror at most, no
// scale, no rotation) at an offset of whole texels. There a linear filter
// reads each texel alone, which is what nearest sampling reads.
bool HitsTexelCentres(const TexelGrid& grid, const float* const positions[3], const float* const coords[3]);


bool ValidRenderState(D3DRENDERSTATETYPE state, DWORD value);

bool KnownRenderState(D3DRENDERSTATETYPE state);

bool KnownSamplerState(D3DSAMPLERSTATETYPE type);

bool KnownStageState(D3DTEXTURESTAGESTATETYPE type);

bool ValidSamplerState(D3DSAMPLERSTATETYPE type, DWORD value);



bool ValidStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value);

// Layout of a vertex of the flexible format; false for formats not offered.
bool Layout(DWORD fvf, VertexLayout& layout);

GLenum GlBlend(DWORD v);

GLenum GlBlendOp(DWORD v);

GLuint CompileShader(GLenum type, const std::string& source);

bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& pp, int maxSize);

// Fills zero sizes from the window's drawable area and the format; false when
// the window has no size.
bool CompletePresentParameters(D3DPRESENT_PARAMETERS& pp, void* window);

void ApplyWindowMode(void* window, const D3DPRESENT_PARAMETERS& pp);

void ApplySwapInterval(const D3DPRESENT_PARAMETERS& pp);
} // namespace Tarvo::D3d9
