// What the device accepts of render, sampler and stage states and of present
// parameters, how those states map to OpenGL, and the small arithmetic the
// device shares between its files.
#include "platform/d3d9/DeviceStates.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace Tarvo::D3d9
{
namespace
{
// The range works because the D3DBLEND codes from ZERO to INVDESTCOLOR are consecutive, 1 to 10.
// It leaves out 11 to 13, the alpha-saturate and "both" modes, for which GlBlend has no case and
// would return GL_ONE.
bool ValidBlend(DWORD v)
{
    return (v >= D3DBLEND_ZERO && v <= D3DBLEND_INVDESTCOLOR) || v == D3DBLEND_BLENDFACTOR ||
           v == D3DBLEND_INVBLENDFACTOR;
}

// Must stay in step with Operation in FixedFunction.cpp: an operation accepted here without a case
// there would pass the current colour through unchanged.
bool ValidOp(DWORD op)
{
    return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 ||
           op == D3DTOP_MODULATE || op == D3DTOP_ADD || op == D3DTOP_SUBTRACT;
}

// Compares whole values, so an argument combined with a modifier flag such as D3DTA_COMPLEMENT is
// refused.
bool ValidArg(DWORD arg)
{
    return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg == D3DTA_TEXTURE || arg == D3DTA_CONSTANT;
}
} // namespace

bool IsPowerOfTwo(UINT v)
{
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, while 12 & 11 leaves 8. Zero would pass
    // that test too, so it is excluded first.
    return v != 0 && (v & (v - 1)) == 0;
}

// The packed colour is A, R, G, B from the top byte down, but out is in R, G, B, A order:
// 0x80FF0000 gives 1, 0, 0 and about 0.502.
void Unpack(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// With Direct3D's row vectors the product applies a first and then b, so the order of the
// arguments matters. The sum builds up in a separate zeroed matrix, so the result may be assigned
// back to either operand.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// A state missing from the switch is refused whatever its value. KnownRenderState lists the same
// states, so a state added to one belongs in the other.
bool ValidRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_AMBIENT:
    case D3DRS_BLENDFACTOR:
        // Switches and packed colours: no value of these is refused.
        return true;
    case D3DRS_FILLMODE:
        return value >= D3DFILL_POINT && value <= D3DFILL_SOLID;
    case D3DRS_CULLMODE:
        return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRS_ALPHAREF:
        // The reference is in 8-bit steps, the scale to which the generated fragment shader rounds
        // alpha before comparing.
        return value <= 255;
    case D3DRS_ALPHAFUNC:
        // D3DCMP_NEVER is 1, which leaves 0 free for MakeProgramKey to mean that there is no alpha
        // test.
        return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return ValidBlend(value);
    case D3DRS_BLENDOP:
        return value >= D3DBLENDOP_ADD && value <= D3DBLENDOP_MAX;
    }
    return false;
}

// Asks about the state alone, for callers that have no value to check.
bool KnownRenderState(D3DRENDERSTATETYPE state)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_BLENDOP:
    case D3DRS_BLENDFACTOR:
        return true;
    }
    return false;
}

bool KnownSamplerState(D3DSAMPLERSTATETYPE type)
{
    return type == D3DSAMP_ADDRESSU || type == D3DSAMP_ADDRESSV || type == D3DSAMP_MAGFILTER ||
           type == D3DSAMP_MINFILTER || type == D3DSAMP_MIPFILTER;
}

bool KnownStageState(D3DTEXTURESTAGESTATETYPE type)
{
    return type == D3DTSS_COLOROP || type == D3DTSS_COLORARG1 || type == D3DTSS_COLORARG2 ||
           type == D3DTSS_ALPHAOP || type == D3DTSS_ALPHAARG1 || type == D3DTSS_ALPHAARG2 ||
           type == D3DTSS_TEXCOORDINDEX || type == D3DTSS_CONSTANT;
}

bool ValidSamplerState(D3DSAMPLERSTATETYPE type, DWORD value)
{
    switch (type)
    {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
        return value == D3DTADDRESS_WRAP || value == D3DTADDRESS_CLAMP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
        // D3DTEXF_NONE (0) is refused for these two filters but accepted for the mip filter below,
        // where it turns mipmapping off.
        return value >= D3DTEXF_POINT && value <= D3DTEXF_ANISOTROPIC;
    case D3DSAMP_MIPFILTER:
        return value <= D3DTEXF_ANISOTROPIC;
    }
    return false;
}

bool ValidStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    switch (type)
    {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        return ValidOp(value);
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
        return ValidArg(value);
    case D3DTSS_TEXCOORDINDEX:
        // Generated coordinates are refused, since their flags sit in the high bits and make the
        // value large. Indices from 2 up pass although VertexLayout records two sets;
        // MakeProgramKey folds them to 2, which the shader reads as (0, 0).
        return value < MaxStages;
    case D3DTSS_CONSTANT:
        return true;
    }
    return false;
}

// Layout of a vertex of the flexible format; false for formats not offered.
bool Layout(DWORD fvf, VertexLayout& layout)
{
    // Transformed (XYZRHW) and blended positions carry bits outside this mask and are refused. So
    // are the bits that change a coordinate set's size, which is why each set below can count as
    // two floats.
    const DWORD known = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    if ((fvf & ~known) != 0 || (fvf & D3DFVF_XYZ) == 0)
        return false;
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    // Offsets follow the fixed FVF order: position, normal, diffuse, specular, coordinate sets.
    // Position, normal, diffuse and one set give diffuse at 24, tex[0] at 28 and a size of 36.
    size_t offset = 12;
    if ((fvf & D3DFVF_NORMAL) != 0)
        offset += 12;
    if ((fvf & D3DFVF_DIFFUSE) != 0)
    {
        // Offsets are written just for the parts present, so the caller passes a fresh layout,
        // whose -1 then marks a missing part.
        layout.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0)
        offset += 4;
    for (DWORD i = 0; i < sets; ++i)
    {
        // Later sets add to the vertex size, to keep the stride right, but their offsets are not
        // kept.
        if (i < 2)
            layout.tex[i] = static_cast<int>(offset);
        offset += 8;
    }
    layout.size = offset;
    return true;
}

// D3DBLEND_ONE has no case of its own and takes the default, as would a value that ValidBlend
// refuses.
GLenum GlBlend(DWORD v)
{
    switch (v)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// D3DBLENDOP_ADD is served by the default.
GLenum GlBlendOp(DWORD v)
{
    switch (v)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Needs a current OpenGL context. Returns 0 on failure, after printing the log and deleting the
// shader; otherwise the caller owns the shader.
GLuint CompileShader(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9 stand-in: shader compilation failed: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& pp, int maxSize)
{
    // An unknown format is allowed in windowed mode alone; CompletePresentParameters then replaces
    // it.
    if (pp.BackBufferFormat != D3DFMT_X8R8G8B8 && !(pp.Windowed && pp.BackBufferFormat == D3DFMT_UNKNOWN))
        return false;
    if (pp.BackBufferCount > 1 || pp.EnableAutoDepthStencil || pp.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY)
        return false;
    // Full screen needs explicit sizes because ApplyWindowMode makes them the display mode. In a
    // window, zero means the size of its drawable area.
    if (!pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
        return false;
    return pp.BackBufferWidth <= static_cast<UINT>(maxSize) &&
           pp.BackBufferHeight <= static_cast<UINT>(maxSize);
}

// Fills zero sizes from the window's drawable area and the format; false when
// the window has no size.
bool CompletePresentParameters(D3DPRESENT_PARAMETERS& pp, void* window)
{
    // Each side is filled separately: 640 x 0 in an 800 x 600 window becomes 640 x 600. If the
    // window has no size, pp is left unchanged.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0)
    {
        UINT w = 0;
        UINT h = 0;
        if (!DrawableSize(window, w, h))
            return false;
        if (pp.BackBufferWidth == 0)
            pp.BackBufferWidth = w;
        if (pp.BackBufferHeight == 0)
            pp.BackBufferHeight = h;
    }
    // Overwrites any format, so ValidPresentParameters has to run first or a wrong format would go
    // unnoticed.
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (pp.BackBufferCount == 0)
        pp.BackBufferCount = 1;
    return true;
}

void ApplyWindowMode(void* window, const D3DPRESENT_PARAMETERS& pp)
{
    SDL_Window* w = static_cast<SDL_Window*>(window);
    const bool fullscreen = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!pp.Windowed)
    {
        SDL_DisplayMode mode{};
        mode.format = SDL_PIXELFORMAT_RGB888;
        mode.w = static_cast<int>(pp.BackBufferWidth);
        mode.h = static_cast<int>(pp.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(pp.FullScreen_RefreshRateInHz);
        // The mode is set before the switch so that the window enters full screen at this size; if
        // it is already there, just the mode changes. A refresh rate of 0 leaves the choice to
        // SDL.
        SDL_SetWindowDisplayMode(w, &mode);
        if (!fullscreen)
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
    }
    else if (fullscreen)
    {
        // Desktop full screen contains the tested flag bit too, so either kind ends here.
        SDL_SetWindowFullscreen(w, 0);
    }
}

void ApplySwapInterval(const D3DPRESENT_PARAMETERS& pp)
{
    // Acts on the current OpenGL context. Every interval other than IMMEDIATE, the default
    // included, waits for one vertical blank.
    SDL_GL_SetSwapInterval(pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}
// The comparison is exact, since HitsTexelCentres uses clip coordinates without dividing by w and
// relies on w being exactly 1.
bool IsAffine(const D3DMATRIX& m)
{
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

namespace
{
// Whether texel = sign x pixel + offset holds at the three vertices for a
// sign of 1 or -1 and an offset of whole texels and a half (texel centres on
// pixel centres). The tolerance is far below what moves a filter's weight.
bool FollowsOneToOne(const double pixel[3], const double texel[3])
{
    constexpr double kTolerance = 1.0 / 4096.0;
    for (const double sign : {1.0, -1.0})
    {
        // The first vertex fixes the offset and the other two must agree with it. Pixels 0, 10, 0
        // with texels 10.5, 0.5, 10.5 fail for sign 1 but give 10.5 throughout for sign -1.
        const double offset = texel[0] - sign * pixel[0];
        if (std::fabs(texel[1] - sign * pixel[1] - offset) > kTolerance ||
            std::fabs(texel[2] - sign * pixel[2] - offset) > kTolerance)
            continue;
        // An offset of 10.5 leaves 10 and passes; an offset of 10 leaves 9.5, half a texel from a
        // whole number, and fails.
        const double half = offset - 0.5;
        if (std::fabs(half - std::round(half)) <= kTolerance)
            return true;
    }
    return false;
}
} // namespace

// The grid's matrix must pass IsAffine first.
bool HitsTexelCentres(const TexelGrid& grid, const float* const positions[3], const float* const coords[3])
{
    const D3DMATRIX& m = grid.wvp;
    // Doubles, because floats from 2048 up lie at least 1/4096 apart, as coarse as the tolerance
    // they are tested against.
    double px[3];
    double py[3];
    double tu[3];
    double tv[3];
    for (int i = 0; i < 3; ++i)
    {
        const double x = positions[i][0];
        const double y = positions[i][1];
        const double z = positions[i][2];
        // Row vector times matrix, so the translation comes from the last row. In a viewport 640
        // wide, clip x of -1 becomes pixel 0 and 1 becomes 640.
        const double clipX = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
        const double clipY = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
        // Whole numbers at pixel centres, in the window's back buffer (rows
        // bottom-first) as in targets (rows top-first, y mirrored).
        px[i] = (clipX + 1.0) * 0.5 * grid.viewportWidth;
        py[i] = (clipY + 1.0) * 0.5 * grid.viewportHeight;
        tu[i] = static_cast<double>(coords[i][0]) * grid.textureWidth;
        tv[i] = static_cast<double>(coords[i][1]) * grid.textureHeight;
    }
    // x is tested against u alone and y against v alone, so a quarter turn fails even at the right
    // scale.
    return FollowsOneToOne(px, tu) && FollowsOneToOne(py, tv);
}
} // namespace Tarvo::D3d9
