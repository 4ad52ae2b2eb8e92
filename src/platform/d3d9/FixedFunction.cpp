#include "platform/d3d9/FixedFunction.h"

namespace Tarvo::D3d9
{
ProgramKey MakeProgramKey(const DWORD (*stageStates)[33], bool lighting, bool alphaTest, DWORD alphaFunc)
{
    ProgramKey key;
    for (int s = 0; s < MaxStages; ++s)
    {
        const DWORD* state = stageStates[s];
        if (state[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        ProgramKey::Stage& stage = key.stages[s];
        stage.colorOp = static_cast<uint8_t>(state[D3DTSS_COLOROP]);
        stage.colorArg1 = static_cast<uint8_t>(state[D3DTSS_COLORARG1]);
        stage.colorArg2 = static_cast<uint8_t>(state[D3DTSS_COLORARG2]);
        stage.alphaOp = static_cast<uint8_t>(state[D3DTSS_ALPHAOP]);
        stage.alphaArg1 = static_cast<uint8_t>(state[D3DTSS_ALPHAARG1]);
        stage.alphaArg2 = static_cast<uint8_t>(state[D3DTSS_ALPHAARG2]);
        stage.texCoord =
            static_cast<uint8_t>(state[D3DTSS_TEXCOORDINDEX] < 2 ? state[D3DTSS_TEXCOORDINDEX] : 2);
        key.stageCount = static_cast<uint8_t>(s + 1);
    }
    key.lighting = lighting;
    key.alphaFunc = alphaTest ? static_cast<uint8_t>(alphaFunc) : 0;
    return key;
}

std::string VertexShaderSource()
{
    // Direct3D puts pixel centres at integer coordinates, OpenGL at +0.5: half a
    // pixel is added in Direct3D's normalised coordinates. Targets hold their
    // rows top-first, so y is then mirrored (u_mirror -1); the window's back
    // buffer holds them bottom-first (u_mirror 1). Direct3D clips z to 0..w.
    // A batched draw takes each vertex's matrix from the batch's buffer
    // texture (four texels of one matrix, as the uniform holds it).
    return R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_diffuse;
layout(location = 2) in vec2 a_tex0;
layout(location = 3) in vec2 a_tex1;
layout(location = 4) in uint a_matrix;
uniform mat4 u_wvp;
uniform bool u_batched;
uniform samplerBuffer u_matrices;
uniform vec2 u_pixel;
uniform float u_mirror;
out vec4 v_diffuse;
out vec2 v_tex0;
out vec2 v_tex1;
void main()
{
    mat4 wvp = u_wvp;
    if (u_batched)
    {
        int m = int(a_matrix) * 4;
        wvp = mat4(texelFetch(u_matrices, m), texelFetch(u_matrices, m + 1), texelFetch(u_matrices, m + 2),
                   texelFetch(u_matrices, m + 3));
    }
    vec4 p = wvp * vec4(a_position, 1.0);
    p.x += p.w * u_pixel.x;
    p.y -= p.w * u_pixel.y;
    p.y *= u_mirror;
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    v_diffuse = a_diffuse;
    v_tex0 = a_tex0;
    v_tex1 = a_tex1;
}
)";
}

namespace
{
std::string Argument(DWORD arg, int stage, const char* swizzle)
{
    std::string value;
    switch (arg)
    {
    case D3DTA_DIFFUSE:
        value = "diffuse";
        break;
    case D3DTA_TEXTURE:
        value = std::string("t").append(std::to_string(stage));
        break;
    case D3DTA_CONSTANT:
        value = "u_const" + std::to_string(stage);
        break;
    default: // D3DTA_CURRENT
        value = "current";
        break;
    }
    return value + swizzle;
}

std::string Operation(DWORD op, const std::string& a1, const std::string& a2, const std::string& current)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_ADD:
        return "(" + a1 + " + " + a2 + ")";
    case D3DTOP_SUBTRACT:
        return "(" + a1 + " - " + a2 + ")";
    case D3DTOP_MODULATE:
        return "(" + a1 + " * " + a2 + ")";
    default: // D3DTOP_DISABLE on the alpha side: alpha passes through
        return current;
    }
}

const char* Comparison(int func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a8 < u_alphaRef";
    case D3DCMP_EQUAL:
        return "a8 == u_alphaRef";
    case D3DCMP_LESSEQUAL:
        return "a8 <= u_alphaRef";
    case D3DCMP_GREATER:
        return "a8 > u_alphaRef";
    case D3DCMP_NOTEQUAL:
        return "a8 != u_alphaRef";
    case D3DCMP_GREATEREQUAL:
        return "a8 >= u_alphaRef";
    default:
        return "true";
    }
}
} // namespace

std::string FragmentShaderSource(const ProgramKey& key)
{
    std::string s = "#version 330 core\nin vec4 v_diffuse;\nin vec2 v_tex0;\nin vec2 v_tex1;\n"
                    "uniform vec3 u_light;\nuniform float u_alphaRef;\nout vec4 o_colour;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = std::to_string(i);
        s += "uniform sampler2D u_tex" + n + ";\nuniform vec4 u_const" + n + ";\n";
    }
    s += "void main()\n{\n";
    // Every argument lies in 0..1 (the diffuse colour, unsigned-normalised
    // textures, constants of a colour): a product or a selection of them
    // stays there, and only sums and differences are clamped.
    if (key.lighting)
        s += "    vec4 diffuse = clamp(vec4(u_light, v_diffuse.a), 0.0, 1.0);\n";
    else
        s += "    vec4 diffuse = v_diffuse;\n";
    s += "    vec4 current = diffuse;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const ProgramKey::Stage& st = key.stages[i];
        const std::string n = std::to_string(i);
        // A coordinate set the vertices do not have reads (0, 0).
        const std::string coords = st.texCoord < 2 ? "v_tex" + std::to_string(st.texCoord) : "vec2(0.0)";
        s += "    vec4 t" + n + " = texture(u_tex" + n + ", " + coords + ");\n";
        const std::string colour = Operation(st.colorOp, Argument(st.colorArg1, i, ".rgb"),
                                             Argument(st.colorArg2, i, ".rgb"), "current.rgb");
        const std::string alpha = Operation(st.alphaOp, Argument(st.alphaArg1, i, ".a"),
                                            Argument(st.alphaArg2, i, ".a"), "current.a");
        const bool sums = st.colorOp == D3DTOP_ADD || st.colorOp == D3DTOP_SUBTRACT ||
                          st.alphaOp == D3DTOP_ADD || st.alphaOp == D3DTOP_SUBTRACT;
        if (sums)
            s += "    current = clamp(vec4(" + colour + ", " + alpha + "), 0.0, 1.0);\n";
        else
            s += "    current = vec4(" + colour + ", " + alpha + ");\n";
    }
    if (key.alphaFunc != 0)
    {
        s += "    float a8 = floor(current.a * 255.0 + 0.5);\n";
        s += std::string("    if (!(") + Comparison(key.alphaFunc) + "))\n        discard;\n";
    }
    s += "    o_colour = current;\n}\n";
    return s;
}
} // namespace Tarvo::D3d9
