// The device's drawing: stream and index sources, the fixed-function program
// of the current states, samplers, and draws checked against their buffers.
#include "platform/d3d9/DeviceImpl.h"

#include <algorithm>
#include <cstring>

namespace Tarvo::D3d9
{
// ------------------------------------------------------------ drawing

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // Only stream 0 is served. The refusal comes before any member is touched, so the current
    // binding stays.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    VertexBuffer* b = nullptr;
    if (buffer != nullptr)
    {
        // The interface pointer must be one of this implementation's own VertexBuffer objects, as
        // drawing reads the bytes through that class. Another class casts to null and is refused,
        // as is a stride of zero. A null buffer skips both checks and unbinds the stream.
        b = dynamic_cast<VertexBuffer*>(buffer);
        if (b == nullptr || stride == 0)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    m_stream.Reset(b);
    // Unbinding clears the offset and stride too, so the values of the last buffer do not outlive
    // it.
    m_streamOffset = b != nullptr ? offset : 0;
    m_streamStride = b != nullptr ? stride : 0;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    IndexBuffer* b = nullptr;
    if (buffer != nullptr)
    {
        // Checked before the lock and the assignment, so a refused buffer leaves the old indices
        // bound. A null buffer is accepted and unbinds them.
        b = dynamic_cast<IndexBuffer*>(buffer);
        if (b == nullptr)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    m_indices.Reset(b);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count)
{
    // For a draw without indices, Draw's last argument counts vertices, and the base vertex is 0.
    return Draw(type, count, false, 0, startVertex);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT count)
{
    // The caller's vertex range is ignored, as Draw finds the lowest and highest index itself.
    // Here the last argument counts indices, not vertices or bytes.
    return Draw(type, count, true, baseVertex, startIndex);
}

// Finds the program for a key or builds it on first use, which needs the context current. A
// failure gives null and stores nothing, so the next draw with that key tries again. The pointer
// leads into a std::map, where later insertions do not move it.
Program* Device::GetProgram(const ProgramKey& key)
{
    auto found = m_programs.find(key);
    if (found != m_programs.end())
        return &found->second;
    // Making a program changes the current one: the waiting draw goes first.
    m_core->gl.Flush();
    // Only the fragment shader depends on the key. The vertex shader is shared by the programs
    // built here and so must outlive this call.
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    if (fragment == 0)
        return nullptr;
    Program program;
    program.id = glCreateProgram();
    glAttachShader(program.id, m_vertexShader);
    glAttachShader(program.id, fragment);
    glLinkProgram(program.id);
    // A linked program no longer needs its shaders. Detaching first lets the fragment shader be
    // freed at once, as OpenGL puts off deleting a shader that is still attached.
    glDetachShader(program.id, m_vertexShader);
    glDetachShader(program.id, fragment);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9 stand-in: program link failed: %s\n", log);
        glDeleteProgram(program.id);
        return nullptr;
    }
    // glUniform1i writes to the program in use, so it has to be current before the sampler units
    // below are set. This bypasses the cache, which is therefore told on the next line.
    glUseProgram(program.id);
    m_core->gl.ProgramWasUsed(program.id);
    program.wvp = glGetUniformLocation(program.id, "u_wvp");
    program.batched = glGetUniformLocation(program.id, "u_batched");
    glUniform1i(glGetUniformLocation(program.id, "u_matrices"), GlCache::MatrixUnit);
    program.pixel = glGetUniformLocation(program.id, "u_pixel");
    program.mirror = glGetUniformLocation(program.id, "u_mirror");
    program.light = glGetUniformLocation(program.id, "u_light");
    program.alphaRef = glGetUniformLocation(program.id, "u_alphaRef");
    // Stage s reads texture unit s, the unit Draw binds its texture and sampler to. The unit never
    // changes, so it is set once here, while the constant's location is kept for later draws.
    // Stage 1, for example, uses u_tex1 and u_const1.
    for (int s = 0; s < key.stageCount; ++s)
    {
        const std::string n = std::to_string(s);
        glUniform1i(glGetUniformLocation(program.id, ("u_tex" + n).c_str()), s);
        program.constants[s] = glGetUniformLocation(program.id, ("u_const" + n).c_str());
    }
    ++Control::Get().programsBuilt;
    // The map holds a copy, and the caller gets that copy, so the record of sent uniforms that
    // Draw keeps in it lasts from draw to draw.
    return &m_programs.emplace(key, program).first->second;
}

// Sends a stage's sampler states to its sampler object, but only when marked dirty. Whoever
// changes m_samplerNearest must mark the stage as well, as Draw does, or the old filter stays in
// force.
void Device::ApplySamplers(int stage)
{
    if (!m_samplerDirty[stage])
        return;
    // The waiting draw samples with the parameters it was given.
    m_core->gl.Flush();
    const DWORD* s = m_samplerStates[stage];
    const GLuint sampler = m_samplers[stage];
    // Only clamping is told apart; every other address mode is sent as repeat.
    auto wrap = [](DWORD v) { return v == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(s[D3DSAMP_ADDRESSV]));
    // The override changes only what is sent. The states the caller set stay in m_samplerStates,
    // so linear filtering comes back once the flag is cleared.
    const bool nearest = m_samplerNearest[stage];
    const bool linearMag = s[D3DSAMP_MAGFILTER] != D3DTEXF_POINT && !nearest;
    const bool linearMin = s[D3DSAMP_MINFILTER] != D3DTEXF_POINT && !nearest;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    // OpenGL joins the minifying and mip filters in one value. Without a mip filter this plain
    // value stays and only the base level is read. Linear minifying with a point mip filter, for
    // example, becomes GL_LINEAR_MIPMAP_NEAREST.
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    switch (s[D3DSAMP_MIPFILTER])
    {
    case D3DTEXF_POINT:
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        break;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        break;
    default:
        break;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    m_samplerDirty[stage] = false;
}

// Each value is xored in and multiplied, so the order of the calls counts. The key only steers a
// choice between two filters that give the same pixels, so two combinations sharing a hash could
// cost time but not change the picture.
uint64_t Device::SamplingKey(GLuint program, const bool nearest[], int stages) const
{
    // What the rasteriser's code depends on beyond the program: the blend,
    // and per stage the texture's format, whether each side is a power of two
    // and whether it has levels, the sampler's states and the filter sent.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value)
    {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(program);
    for (const D3DRENDERSTATETYPE state :
         {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP})
        mix(m_renderStates[state]);
    // A power of two has a single bit set: 256 & 255 is 0, while 96 & 95 is 64. Zero would pass
    // that test and is excluded first.
    const auto powerOfTwo = [](UINT side) { return side != 0 && (side & (side - 1)) == 0; };
    for (int s = 0; s < stages; ++s)
    {
        Texture* const texture = m_textures[s].Get();
        mix(texture ? static_cast<uint64_t>(texture->Format()) : 0u);
        // A 256 by 96 texture with several levels gives 1 | 0 | 4 = 5. The bits of a texture reach
        // 7 at most, so 8 stands for no texture alone.
        mix(texture ? (powerOfTwo(texture->Width()) ? 1u : 0u) | (powerOfTwo(texture->Height()) ? 2u : 0u) |
                          (texture->GetLevelCount() > 1 ? 4u : 0u)
                    : 8u);
        for (const D3DSAMPLERSTATETYPE state : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
            mix(m_samplerStates[s][state]);
        // The states above still say linear when nearest is sent instead, so this value is what
        // separates the two variants of one draw.
        mix(nearest[s] ? 1u : 0u);
    }
    return hash;
}

// Reads m_wvp as it stands, so a stale matrix must be rebuilt before the call. The vertices come
// through vertexAt, which lets indexed and plain draws share the test.
template <typename VertexAt>
bool Device::TexelCentresOnly(int stage, const VertexLayout& layout, int texCoord, size_t elements,
                              VertexAt vertexAt)
{
    const DWORD* s = m_samplerStates[stage];
    Texture* const texture = m_textures[stage].Get();
    // These cases keep the filter as set: no texture or coordinates, vertices that do not form
    // whole triangles, both filters already point, mip levels in use, a transform that is not
    // affine, or an empty viewport. The last also keeps a zero size out of the grid.
    if (texture == nullptr || texCoord >= 2 || layout.tex[texCoord] < 0 || elements % 3 != 0 ||
        (s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT && s[D3DSAMP_MINFILTER] == D3DTEXF_POINT) ||
        (s[D3DSAMP_MIPFILTER] != D3DTEXF_NONE && texture->GetLevelCount() > 1) ||
        !IsAffine(m_wvp) || m_viewport.Width == 0 || m_viewport.Height == 0)
        return false;
    const TexelGrid grid{m_wvp, static_cast<double>(m_viewport.Width), static_cast<double>(m_viewport.Height),
                         static_cast<double>(texture->Width()), static_cast<double>(texture->Height())};
    const size_t coordsAt = static_cast<size_t>(layout.tex[texCoord]);
    for (size_t first = 0; first < elements; first += 3)
    {
        float position[3][3];
        float coords[3][2];
        for (int v = 0; v < 3; ++v)
        {
            const uint8_t* vertex = vertexAt(first + static_cast<size_t>(v));
            // The position is read from the vertex's first bytes. Copying avoids float reads at
            // addresses that may not be aligned, since offset and stride are the caller's.
            std::memcpy(position[v], vertex, sizeof position[v]);
            std::memcpy(coords[v], vertex + coordsAt, sizeof coords[v]);
        }
        const float* const positions[3] = {position[0], position[1], position[2]};
        const float* const texels[3] = {coords[0], coords[1], coords[2]};
        // The filter applies to the whole draw, so one triangle off the grid rules nearest
        // sampling out.
        if (!HitsTexelCentres(grid, positions, texels))
            return false;
    }
    return true;
}

// Checks the arguments and ranges before any OpenGL work, then prepares objects, uniforms,
// samplers, target and states in that order, and last hands the vertices to the batch or the draw
// to the cache. The lock is held throughout, so the bindings cannot change halfway through.
HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT count, bool indexed, INT baseVertex, UINT first)
{
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread() || !m_inScene)
        return D3DERR_INVALIDCALL;
    GLenum mode = GL_TRIANGLES;
    size_t perPrimitive = 3;
    if (type == D3DPT_LINELIST)
    {
        mode = GL_LINES;
        perPrimitive = 2;
    }
    else if (type != D3DPT_TRIANGLELIST)
    {
        return D3DERR_INVALIDCALL;
    }
    VertexLayout layout;
    // A stride above the layout's size is fine, as the extra bytes are skipped; a smaller one
    // would make vertices overlap.
    if (!m_stream || !Layout(m_fvf, layout) || m_streamStride < layout.size)
        return D3DERR_INVALIDCALL;
    // An empty draw, or one while a reset is due, succeeds without drawing or counting. It comes
    // after the checks above, so a bad type or layout still fails.
    if (count == 0 || Control::Get().needsReset)
        return D3D_OK;
    const size_t elements = static_cast<size_t>(count) * perPrimitive;
    const size_t vertexBytes = m_stream->Data().Size();
    // The last vertex needs only its layout, not a full stride. With offset 0, stride 24, a layout
    // of 20 and 100 bytes, vertex 3 ends at 92 and fits, while vertex 4 ends at 116 and does not.
    auto vertexFits = [&](int64_t vertex)
    {
        if (vertex < 0)
            return false;
        const uint64_t end = static_cast<uint64_t>(m_streamOffset) +
                             static_cast<uint64_t>(vertex) * m_streamStride + layout.size;
        return end <= vertexBytes;
    };
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t indexSize = 2;
    if (indexed)
    {
        if (!m_indices)
            return D3DERR_INVALIDCALL;
        if (m_indices->Format() == D3DFMT_INDEX32)
        {
            indexType = GL_UNSIGNED_INT;
            indexSize = 4;
        }
        const std::vector<uint8_t>& bytes = m_indices->Data().Bytes();
        // Starting at index 6, four triangles of 16-bit indices need (6 + 12) * 2 = 36 bytes.
        if ((static_cast<size_t>(first) + elements) * indexSize > bytes.size())
            return D3DERR_INVALIDCALL;
        // Every vertex the indices reach must lie in the bound buffer.
        int64_t low = INT64_MAX;
        int64_t high = INT64_MIN;
        for (size_t i = 0; i < elements; ++i)
        {
            const size_t at = (first + i) * indexSize;
            uint32_t index = 0;
            if (indexSize == 2)
            {
                uint16_t v;
                std::memcpy(&v, bytes.data() + at, 2);
                index = v;
            }
            else
            {
                std::memcpy(&index, bytes.data() + at, 4);
            }
            low = std::min<int64_t>(low, index);
            high = std::max<int64_t>(high, index);
        }
        // The two extremes are enough, since the indices between them reach vertices between them.
        // The base may be negative: lowest index 3 with base -5 gives vertex -2, which is refused.
        if (!vertexFits(low + baseVertex) || !vertexFits(high + baseVertex))
            return D3DERR_INVALIDCALL;
    }
    else if (!vertexFits(static_cast<int64_t>(first) + static_cast<int64_t>(elements) - 1))
    {
        // Only the last vertex needs testing: start 4 with two triangles ends at vertex 4 + 6 - 1
        // = 9.
        return D3DERR_INVALIDCALL;
    }

    // The steps below create and change OpenGL objects, so the context must be current first.
    m_core->MakeCurrent();
    m_core->FlushDeletions();
    const bool lighting = m_renderStates[D3DRS_LIGHTING] != FALSE;
    // Only what shapes the shader's code goes into the key. The alpha reference, light and stage
    // constants are uniforms, so changing them builds no new program.
    const ProgramKey key =
        MakeProgramKey(m_stageStates, lighting, m_renderStates[D3DRS_ALPHATESTENABLE] != FALSE,
                       m_renderStates[D3DRS_ALPHAFUNC]);
    Program* program = GetProgram(key);
    if (program == nullptr)
        return D3DERR_INVALIDCALL;
    // First what may make or upload OpenGL objects (binding them past the
    // cache): the target, the textures, the buffers; then the states.
    ColourTarget* target = m_target ? m_target->Target() : nullptr;
    if (target == nullptr || !m_core->EnsureTarget(*target))
        return D3DERR_INVALIDCALL;
    GLuint textures[MaxStages] = {};
    for (int s = 0; s < key.stageCount; ++s)
    {
        // A stage without a usable texture gets m_white, so no stage of the program samples
        // texture name 0.
        const GLuint name = m_textures[s] ? m_textures[s]->GlTexture() : 0;
        textures[s] = name != 0 ? name : m_white;
    }
    GlCache& gl = m_core->gl;
    // The index buffer's binding belongs to the vertex array.
    gl.BindVertexArray(m_vao);
    // Batched, the vertices are copied into the batch's stream: the draw's
    // own buffers are not needed in OpenGL.
    const bool batched = gl.CanBatch() && !Control::Get().noBatching;
    const GLuint vertexBuffer = batched ? gl.BatchStream() : m_stream->Data().GlBuffer(GL_ARRAY_BUFFER);
    const GLuint indexBuffer = indexed && !batched ? m_indices->Data().GlBuffer(GL_ELEMENT_ARRAY_BUFFER) : 0;

    gl.UseProgram(program->id);
    // Uniforms are the program's: each is sent when it differs from what
    // this program was last sent.
    const bool known = program->sent;
    // Records the value and returns true when the caller must send it. The flush comes before the
    // caller's glUniform, or the waiting draw would be drawn with the new value.
    auto changed = [&](float* sent, const float* value, size_t count)
    {
        if (known && std::memcmp(sent, value, count * sizeof(float)) == 0)
            return false;
        std::memcpy(sent, value, count * sizeof(float));
        gl.Flush();
        return true;
    };
    // Must come before the uniforms, the texel test and the batch, which all read m_wvp. World is
    // applied first, as Direct3D multiplies row vectors from the left.
    if (m_wvpStale)
    {
        m_wvp = Multiply(Multiply(m_world, m_view), m_projection);
        m_wvpStale = false;
    }
    const float batchedFlag = batched ? 1.0f : 0.0f;
    if (changed(&program->batchedSent, &batchedFlag, 1))
        glUniform1i(program->batched, batched ? 1 : 0);
    // No transpose is asked for: Direct3D's row-vector matrix stored by rows has the same memory
    // layout as OpenGL's column-vector matrix stored by columns. A batched draw hands its matrix
    // to the batch instead.
    if (!batched && changed(program->wvpSent, &m_wvp.m[0][0], 16))
        glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &m_wvp.m[0][0]);
    // The size of one pixel as a fraction of the viewport: 800 by 600 gives 0.00125 and about
    // 0.00167.
    const float pixel[2] = {1.0f / static_cast<float>(m_viewport.Width),
                            1.0f / static_cast<float>(m_viewport.Height)};
    if (changed(program->pixelSent, pixel, 2))
        glUniform2f(program->pixel, pixel[0], pixel[1]);
    // The sign follows the target's row order, and the cull faces below depend on the same flag;
    // the two must change together.
    const float mirror = target->inWindow ? 1.0f : -1.0f;
    if (changed(&program->mirrorSent, &mirror, 1))
        glUniform1f(program->mirror, mirror);
    float ambient[4];
    Unpack(m_renderStates[D3DRS_AMBIENT], ambient);
    // Ambient light 0.5 on a material ambient of 0.8 with emissive 0.1 gives 0.5 * 0.8 + 0.1 =
    // 0.5. The sum is not clamped here.
    const float light[3] = {ambient[0] * m_material.Ambient.r + m_material.Emissive.r,
                            ambient[1] * m_material.Ambient.g + m_material.Emissive.g,
                            ambient[2] * m_material.Ambient.b + m_material.Emissive.b};
    if (changed(program->lightSent, light, 3))
        glUniform3f(program->light, light[0], light[1], light[2]);
    // Sent on the render state's own scale: 128 goes out as 128.0, not as a fraction.
    const float alphaRef = static_cast<float>(m_renderStates[D3DRS_ALPHAREF]);
    if (changed(&program->alphaRefSent, &alphaRef, 1))
        glUniform1f(program->alphaRef, alphaRef);
    for (int s = 0; s < key.stageCount; ++s)
    {
        float constant[4];
        Unpack(m_stageStates[s][D3DTSS_CONSTANT], constant);
        if (changed(program->constantsSent[s], constant, 4))
            glUniform4fv(program->constants[s], 1, constant);
    }
    program->sent = true;
    // The vertices of the draw, in the order drawn.
    const uint8_t* const vertices = m_stream->Data().Bytes().data() + m_streamOffset;
    const size_t stride = m_streamStride;
    // The start index is already added here, so vertexAt adds only i. Without indices it adds
    // first itself.
    const uint8_t* const indices =
        indexed ? m_indices->Data().Bytes().data() + static_cast<size_t>(first) * indexSize : nullptr;
    auto vertexAt = [&](size_t i) -> const uint8_t*
    {
        if (!indexed)
            return vertices + (static_cast<size_t>(first) + i) * stride;
        uint32_t index = 0;
        if (indexSize == 2)
        {
            uint16_t v;
            std::memcpy(&v, indices + i * 2, 2);
            index = v;
        }
        else
        {
            std::memcpy(&index, indices + i * 4, 4);
        }
        // Signed arithmetic lets a negative base work: index 10 with base -4 reads vertex 6. The
        // range check above keeps the result inside the buffer.
        return vertices + (static_cast<int64_t>(index) + baseVertex) * static_cast<int64_t>(stride);
    };
    bool nearest[MaxStages] = {};
    bool anyNearest = false;
    for (int s = 0; s < key.stageCount; ++s)
    {
        // Lines keep their filter, as the test is made for triangles.
        nearest[s] = mode == GL_TRIANGLES && TexelCentresOnly(s, layout, key.stages[s].texCoord, elements, vertexAt);
        anyNearest = anyNearest || nearest[s];
    }
    // Where the draw reads texel centres only, both filters give its pixels:
    // the one the rasteriser has built its code for already is taken, as
    // building it for a new combination stalls the draw (tens of
    // milliseconds in a software rasteriser).
    uint64_t sampling = SamplingKey(program->id, nearest, key.stageCount);
    if (anyNearest && m_drawnSamplings.count(sampling) == 0)
    {
        // The same draw's key with every stage left at its set filter. If only that variant was
        // drawn before, the draw switches to it; if neither was, it stays nearest and that key is
        // recorded.
        const bool linear[MaxStages] = {};
        const uint64_t linearSampling = SamplingKey(program->id, linear, key.stageCount);
        if (m_drawnSamplings.count(linearSampling) != 0)
        {
            std::fill(std::begin(nearest), std::end(nearest), false);
            anyNearest = false;
            sampling = linearSampling;
            ++Control::Get().linearTwinDraws;
        }
    }
    m_drawnSamplings.insert(sampling);
    for (int s = 0; s < key.stageCount; ++s)
    {
        // Neighbouring draws may differ in this choice alone, so a change has to mark the sampler
        // for ApplySamplers below.
        if (nearest[s] != m_samplerNearest[s])
        {
            m_samplerNearest[s] = nearest[s];
            m_samplerDirty[s] = true;
        }
        gl.BindTexture(s, textures[s]);
        ApplySamplers(s);
        // A bound sampler object overrides the texture's own parameters, so one texture can be
        // filtered differently on two stages.
        gl.BindSampler(s, m_samplers[s]);
    }
    if (!BindTarget())
        return D3DERR_INVALIDCALL;

    // With blending off, the equation, factors and colour are left as they were, since OpenGL
    // ignores them until it is enabled again.
    if (m_renderStates[D3DRS_ALPHABLENDENABLE] != FALSE)
    {
        gl.Blend(true);
        gl.BlendEquation(GlBlendOp(m_renderStates[D3DRS_BLENDOP]));
        gl.BlendFunc(GlBlend(m_renderStates[D3DRS_SRCBLEND]), GlBlend(m_renderStates[D3DRS_DESTBLEND]));
        float factor[4];
        Unpack(m_renderStates[D3DRS_BLENDFACTOR], factor);
        gl.BlendColor(m_renderStates[D3DRS_BLENDFACTOR], factor);
    }
    else
    {
        gl.Blend(false);
    }
    // Targets hold rows top-first, so a triangle clockwise on screen is
    // counter-clockwise in OpenGL's window coordinates (the front faces are
    // counter-clockwise); in the window's back buffer (rows bottom-first) it
    // stays clockwise.
    const DWORD cull = m_renderStates[D3DRS_CULLMODE];
    // Culling clockwise triangles thus removes GL_FRONT in a texture target but GL_BACK in the
    // window.
    const GLenum clockwise = target->inWindow ? GL_BACK : GL_FRONT;
    const GLenum counterClockwise = target->inWindow ? GL_FRONT : GL_BACK;
    gl.Cull(cull == D3DCULL_NONE ? 0 : cull == D3DCULL_CW ? clockwise : counterClockwise);
    const DWORD fill = m_renderStates[D3DRS_FILLMODE];
    gl.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    gl.FixedStates();

    GlCache::Attributes attributes;
    attributes.buffer = vertexBuffer;
    attributes.stride = static_cast<GLsizei>(m_streamStride);
    // The batch's stream receives copies of the vertices, and vertexAt has already applied the
    // stream offset, so adding it again would read the wrong place.
    attributes.offset = batched ? 0 : m_streamOffset;
    attributes.batched = batched;
    // Without lighting, vertex colours are used whenever the layout has them; with it,
    // D3DRS_COLORVERTEX must be on too.
    const bool vertexColour =
        layout.diffuse >= 0 && (!lighting || m_renderStates[D3DRS_COLORVERTEX] != FALSE);
    if (vertexColour)
    {
        attributes.diffuse = layout.diffuse;
    }
    else
    {
        // Without vertex colours: white, or under lighting the material's alpha.
        const float white[4] = {1.0f, 1.0f, 1.0f, lighting ? m_material.Diffuse.a : 1.0f};
        std::memcpy(attributes.constantDiffuse, white, sizeof white);
    }
    // A negative offset marks a coordinate set the layout lacks.
    attributes.tex[0] = layout.tex[0];
    attributes.tex[1] = layout.tex[1];
    gl.SetAttributes(attributes, AttribPosition, AttribDiffuse, AttribTex0, AttribTex1, AttribMatrix);
    if (batched)
    {
        // Joins the batch; drawn when a state changes or another call needs
        // the context.
        gl.Batch(mode, stride, elements, &m_wvp.m[0][0], vertexAt);
    }
    else
    {
        if (indexed)
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        // Issued when the next call is not a draw that continues this one.
        gl.Draw(mode, indexed, indexType, indexSize, static_cast<uintptr_t>(first),
                static_cast<GLsizei>(elements), indexed ? baseVertex : 0);
    }
    // Reached only by draws that were handed on, so refused and empty ones are not counted.
    Control::State& control = Control::Get();
    ++control.drawCalls;
    if (anyNearest)
        ++control.nearestSampledDraws;
    control.primitives += count;
    return D3D_OK;
}
} // namespace Tarvo::D3d9
