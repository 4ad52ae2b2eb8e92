#pragma once
// What the device last sent to its OpenGL context, so that a draw sends only
// the states that differ, and the draw that was sent last but not yet issued:
// a draw that continues it (the same states, the next range of the same
// buffers) joins it, and it is issued before any other call reaches the
// context.
//
// Batched, a draw's vertices are copied into one stream with the index of
// its World x View x Projection matrix beside each vertex (the matrices go to
// a buffer texture the vertex program reads); every following draw with the
// same states joins the stream whatever its transform, its buffer or its
// range, and the whole stream is one OpenGL draw. The program computes each
// vertex as the uniform matrix would, so the pictures are the same. Code that calls OpenGL past this cache issues the waiting draw
// first (Flush) and forgets what was sent afterwards (Forget). Render thread,
// under the core's lock, with the context current. Internal to the stand-in.
#include "platform/d3d9/TestControlState.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tarvo::D3d9
{
// The bytes the batch's matrices' buffer takes for matrixBytes of matrices:
// the least power of two that holds them and is at least 64 KiB, at most
// what maxMatrices take (and never less than the matrices). A software
// rasteriser compiles its vertex program anew for each kind of buffer
// texture size it meets, a compile of some 25 ms in the frame that first
// meets it: a power of two or not, and, read from the size in bytes, whether
// its second byte is zero (it is for 64 and 128 bytes and from 64 KiB on, not
// between). With one kind it compiles once, before the first place is shown.
inline GLsizeiptr MatrixBufferBytes(GLsizeiptr matrixBytes, size_t maxMatrices)
{
    constexpr GLsizeiptr kMatrix = 16 * sizeof(float);
    constexpr GLsizeiptr kLeast = 65536;
    const GLsizeiptr limit = static_cast<GLsizeiptr>(maxMatrices) * kMatrix;
    GLsizeiptr bytes = std::min(kLeast, limit);
    while (bytes < matrixBytes && bytes < limit)
        bytes *= 2;
    return std::max(matrixBytes, std::min(bytes, limit));
}

class GlCache
{
public:
    static constexpr int Units = 8;
    static constexpr GLuint Unknown = 0xFFFFFFFFu;
    // The texture unit of the batch's matrices (past the stages' units).
    static constexpr int MatrixUnit = Units;

    // The vertex attributes: where each comes from, or its constant value.
    struct Attributes
    {
        GLuint buffer = Unknown;
        GLsizei stride = 0;
        uintptr_t offset = 0;
        int diffuse = -1;   // byte offset in the vertex, -1: the constant below
        int tex[2] = {-1, -1};
        float constantDiffuse[4] = {};
        bool batched = false; // the matrix index of each vertex comes from the batch
        bool operator==(const Attributes& o) const
        {
            return batched == o.batched && buffer == o.buffer && stride == o.stride && offset == o.offset && diffuse == o.diffuse &&
                   tex[0] == o.tex[0] && tex[1] == o.tex[1] &&
                   std::memcmp(constantDiffuse, o.constantDiffuse, sizeof constantDiffuse) == 0;
        }
    };

    GlCache() { Forget(); }

    // Everything is unknown: the next draw sends every state.
    void Forget()
    {
        m_program = Unknown;
        m_framebuffer = Unknown;
        m_viewport[0] = m_viewport[1] = m_viewport[2] = m_viewport[3] = -1;
        m_activeUnit = Unknown;
        for (int u = 0; u < Units; ++u)
        {
            m_textures[u] = Unknown;
            m_samplers[u] = Unknown;
        }
        m_blend = -1;
        m_blendEquation = Unknown;
        m_srcBlend = m_dstBlend = Unknown;
        m_blendColor = 0;
        m_blendColorKnown = false;
        m_cull = -1;
        m_cullFace = Unknown;
        m_polygonMode = Unknown;
        m_fixedSent = false;
        m_vao = Unknown;
        m_arrayBuffer = Unknown;
        m_elementBuffer = Unknown;
        m_attributesKnown = false;
        m_batch.matrixBound = false;
    }

    // ---- the waiting draw

    bool HasPending() const { return m_pending.count != 0 || m_batch.vertices != 0; }
    // Issues the waiting draw, if any.
    void Flush()
    {
        if (m_batch.vertices != 0)
            FlushBatch();
        if (m_pending.count == 0)
            return;
        ++Control::Get().glDraws;
        if (m_pending.indexed)
            glDrawElementsBaseVertex(m_pending.mode, m_pending.count, m_pending.indexType,
                                     reinterpret_cast<const void*>(m_pending.first * m_pending.indexSize),
                                     m_pending.baseVertex);
        else
            glDrawArrays(m_pending.mode, static_cast<GLint>(m_pending.first), m_pending.count);
        m_pending.count = 0;
    }
    // A draw with the states now sent: joins the waiting one when it continues
    // it, else the waiting one is issued and this one waits.
    void Draw(GLenum mode, bool indexed, GLenum indexType, uintptr_t indexSize, uintptr_t first, GLsizei count,
              GLint baseVertex)
    {
        if (m_pending.count != 0 && m_pending.mode == mode && m_pending.indexed == indexed &&
            m_pending.indexType == indexType && m_pending.baseVertex == baseVertex &&
            m_pending.first + static_cast<uintptr_t>(m_pending.count) == first &&
            m_pending.count <= INT32_MAX - count)
        {
            m_pending.count += count;
            return;
        }
        Flush();
        m_pending = {mode, indexed, indexType, indexSize, first, count, baseVertex};
    }

    // ---- the batch

    // The OpenGL objects of the batch (made by the device with its context):
    // the vertex stream, the matrix index of each vertex, the matrices' buffer
    // and the buffer texture over it; maxMatrices, how many the texture holds.
    void SetBatchObjects(GLuint stream, GLuint matrixIndices, GLuint matrices, GLuint matrixTexture,
                         size_t maxMatrices)
    {
        m_batch.stream = stream;
        m_batch.matrixIndices = matrixIndices;
        m_batch.matrices = matrices;
        m_batch.matrixTexture = matrixTexture;
        m_batch.maxMatrices = maxMatrices;
        m_batch.matrixBound = false;
    }
    bool CanBatch() const { return m_batch.stream != 0 && m_batch.maxMatrices != 0; }
    GLuint BatchStream() const { return m_batch.stream; }
    // Appends a draw with the states now sent: its vertices (count vertices
    // of stride bytes each at vertex[i]) drawn with the given matrix (16
    // floats as the uniform takes them).
    template <typename VertexAt>
    void Batch(GLenum mode, size_t stride, size_t count, const float* matrix, VertexAt vertexAt)
    {
        if (m_pending.count != 0)
            Flush();
        if (m_batch.vertices != 0 && (m_batch.mode != mode || m_batch.stride != stride))
            FlushBatch();
        const size_t matrices = m_batch.matrixFloats.size() / 16;
        const bool same = matrices != 0 &&
                          std::memcmp(m_batch.matrixFloats.data() + (matrices - 1) * 16, matrix, 16 * sizeof(float)) == 0;
        if (!same && matrices >= m_batch.maxMatrices)
            FlushBatch();
        if (!same)
            m_batch.matrixFloats.insert(m_batch.matrixFloats.end(), matrix, matrix + 16);
        const uint32_t index = static_cast<uint32_t>(m_batch.matrixFloats.size() / 16 - 1);
        m_batch.mode = mode;
        m_batch.stride = stride;
        const size_t at = m_batch.bytes.size();
        m_batch.bytes.resize(at + count * stride);
        uint8_t* out = m_batch.bytes.data() + at;
        for (size_t i = 0; i < count; ++i, out += stride)
            std::memcpy(out, vertexAt(i), stride);
        m_batch.indices.insert(m_batch.indices.end(), count, index);
        m_batch.vertices += count;
    }

    // ---- states; each issues the waiting draw before it changes anything

    void UseProgram(GLuint program)
    {
        if (program == m_program)
            return;
        Flush();
        glUseProgram(program);
        m_program = program;
    }
    // After glUseProgram past the cache (a program being made).
    void ProgramWasUsed(GLuint program) { m_program = program; }

    void BindFramebuffer(GLuint framebuffer)
    {
        if (framebuffer == m_framebuffer)
            return;
        Flush();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_framebuffer = framebuffer;
    }
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h)
    {
        if (x == m_viewport[0] && y == m_viewport[1] && w == m_viewport[2] && h == m_viewport[3])
            return;
        Flush();
        glViewport(x, y, w, h);
        m_viewport[0] = x;
        m_viewport[1] = y;
        m_viewport[2] = w;
        m_viewport[3] = h;
    }
    void BindTexture(int unit, GLuint texture)
    {
        if (m_textures[unit] == texture)
            return;
        Flush();
        ActiveUnit(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        m_textures[unit] = texture;
    }
    void BindSampler(int unit, GLuint sampler)
    {
        if (m_samplers[unit] == sampler)
            return;
        Flush();
        glBindSampler(static_cast<GLuint>(unit), sampler);
        m_samplers[unit] = sampler;
    }
    void Blend(bool on)
    {
        if (m_blend == int(on))
            return;
        Flush();
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_blend = int(on);
    }
    void BlendEquation(GLenum equation)
    {
        if (equation == m_blendEquation)
            return;
        Flush();
        glBlendEquation(equation);
        m_blendEquation = equation;
    }
    void BlendFunc(GLenum src, GLenum dst)
    {
        if (src == m_srcBlend && dst == m_dstBlend)
            return;
        Flush();
        glBlendFunc(src, dst);
        m_srcBlend = src;
        m_dstBlend = dst;
    }
    // The blend colour as packed A8R8G8B8, and its components.
    void BlendColor(uint32_t packed, const float rgba[4])
    {
        if (m_blendColorKnown && packed == m_blendColor)
            return;
        Flush();
        glBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        m_blendColor = packed;
        m_blendColorKnown = true;
    }
    // cullFace 0: no culling.
    void Cull(GLenum cullFace)
    {
        if (cullFace == 0)
        {
            if (m_cull == 0)
                return;
            Flush();
            glDisable(GL_CULL_FACE);
            m_cull = 0;
            return;
        }
        if (m_cull != 1)
        {
            Flush();
            glEnable(GL_CULL_FACE);
            m_cull = 1;
        }
        if (m_cullFace != cullFace)
        {
            Flush();
            glCullFace(cullFace);
            m_cullFace = cullFace;
        }
    }
    void PolygonMode(GLenum mode)
    {
        if (mode == m_polygonMode)
            return;
        Flush();
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        m_polygonMode = mode;
    }
    // The states every draw has the same: no scissor, no depth test, every
    // colour channel written, counter-clockwise front faces.
    void FixedStates()
    {
        if (m_fixedSent)
            return;
        Flush();
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glFrontFace(GL_CCW);
        m_fixedSent = true;
    }
    void BindVertexArray(GLuint vao)
    {
        if (vao == m_vao)
            return;
        Flush();
        glBindVertexArray(vao);
        m_vao = vao;
        // The element buffer is the vertex array's.
        m_elementBuffer = Unknown;
        m_attributesKnown = false;
    }
    void BindBuffer(GLenum target, GLuint buffer)
    {
        GLuint& bound = target == GL_ELEMENT_ARRAY_BUFFER ? m_elementBuffer : m_arrayBuffer;
        if (bound == buffer)
            return;
        Flush();
        glBindBuffer(target, buffer);
        bound = buffer;
    }
    // After glBindBuffer past the cache (a buffer being uploaded).
    void BufferWasBound(GLenum target, GLuint buffer)
    {
        (target == GL_ELEMENT_ARRAY_BUFFER ? m_elementBuffer : m_arrayBuffer) = buffer;
    }
    // Points the vertex attributes (of the bound vertex array) at the array
    // buffer as given, and sets the constant values of those without data;
    // batched, the matrix index at the batch's own buffer.
    void SetAttributes(const Attributes& a, GLuint position, GLuint diffuse, GLuint tex0, GLuint tex1, GLuint matrix)
    {
        if (m_attributesKnown && a == m_attributes)
            return;
        Flush();
        BindBuffer(GL_ARRAY_BUFFER, a.buffer);
        auto at = [&a](int offset) { return reinterpret_cast<const void*>(a.offset + static_cast<uintptr_t>(offset)); };
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, a.stride, at(0));
        if (a.diffuse >= 0)
        {
            glEnableVertexAttribArray(diffuse);
            glVertexAttribPointer(diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, a.stride, at(a.diffuse));
        }
        else
        {
            glDisableVertexAttribArray(diffuse);
            glVertexAttrib4fv(diffuse, a.constantDiffuse);
        }
        for (int set = 0; set < 2; ++set)
        {
            const GLuint location = set == 0 ? tex0 : tex1;
            if (a.tex[set] >= 0)
            {
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, a.stride, at(a.tex[set]));
            }
            else
            {
                glDisableVertexAttribArray(location);
                glVertexAttrib2f(location, 0.0f, 0.0f);
            }
        }
        if (a.batched)
        {
            BindBuffer(GL_ARRAY_BUFFER, m_batch.matrixIndices);
            glEnableVertexAttribArray(matrix);
            glVertexAttribIPointer(matrix, 1, GL_UNSIGNED_INT, 0, nullptr);
        }
        else
        {
            glDisableVertexAttribArray(matrix);
            glVertexAttribI4ui(matrix, 0, 0, 0, 0);
        }
        m_attributes = a;
        m_attributesKnown = true;
    }

private:
    // Uploads the batch and draws it in one call; the batch is then empty.
    void FlushBatch()
    {
        if (m_batch.vertices == 0)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, m_batch.stream);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_batch.bytes.size()), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_batch.bytes.size()), m_batch.bytes.data());
        glBindBuffer(GL_ARRAY_BUFFER, m_batch.matrixIndices);
        const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(m_batch.indices.size() * sizeof(uint32_t));
        glBufferData(GL_ARRAY_BUFFER, indexBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, indexBytes, m_batch.indices.data());
        m_arrayBuffer = m_batch.matrixIndices;
        glBindBuffer(GL_TEXTURE_BUFFER, m_batch.matrices);
        const GLsizeiptr matrixBytes = static_cast<GLsizeiptr>(m_batch.matrixFloats.size() * sizeof(float));
        glBufferData(GL_TEXTURE_BUFFER, MatrixBufferBytes(matrixBytes, m_batch.maxMatrices), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_TEXTURE_BUFFER, 0, matrixBytes, m_batch.matrixFloats.data());
        if (!m_batch.matrixBound)
        {
            ActiveUnit(MatrixUnit);
            glBindTexture(GL_TEXTURE_BUFFER, m_batch.matrixTexture);
            m_batch.matrixBound = true;
        }
        glDrawArrays(m_batch.mode, 0, static_cast<GLsizei>(m_batch.vertices));
        ++Control::Get().glDraws;
        Control::Get().bufferBytesUploaded += static_cast<uint64_t>(m_batch.bytes.size()) +
                                              static_cast<uint64_t>(indexBytes) + static_cast<uint64_t>(matrixBytes);
        m_batch.bytes.clear();
        m_batch.indices.clear();
        m_batch.matrixFloats.clear();
        m_batch.vertices = 0;
    }

    void ActiveUnit(int unit)
    {
        if (m_activeUnit == static_cast<GLuint>(unit))
            return;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        m_activeUnit = static_cast<GLuint>(unit);
    }

    struct Pending
    {
        GLenum mode = GL_TRIANGLES;
        bool indexed = false;
        GLenum indexType = GL_UNSIGNED_SHORT;
        uintptr_t indexSize = 2;
        uintptr_t first = 0; // index or vertex
        GLsizei count = 0;   // 0: none waits
        GLint baseVertex = 0;
    };
    Pending m_pending;

    struct BatchState
    {
        GLuint stream = 0;
        GLuint matrixIndices = 0;
        GLuint matrices = 0;
        GLuint matrixTexture = 0;
        size_t maxMatrices = 0;
        bool matrixBound = false; // the buffer texture is bound on its unit
        GLenum mode = GL_TRIANGLES;
        size_t stride = 0;
        size_t vertices = 0; // 0: the batch is empty
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> indices;
        std::vector<float> matrixFloats;
    };
    BatchState m_batch;

    GLuint m_program = Unknown;
    GLuint m_framebuffer = Unknown;
    GLint m_viewport[4] = {-1, -1, -1, -1};
    GLuint m_activeUnit = Unknown;
    GLuint m_textures[Units] = {};
    GLuint m_samplers[Units] = {};
    int m_blend = -1; // -1 unknown, 0 off, 1 on
    GLenum m_blendEquation = Unknown;
    GLenum m_srcBlend = Unknown;
    GLenum m_dstBlend = Unknown;
    uint32_t m_blendColor = 0;
    bool m_blendColorKnown = false;
    int m_cull = -1;
    GLenum m_cullFace = Unknown;
    GLenum m_polygonMode = Unknown;
    bool m_fixedSent = false;
    GLuint m_vao = Unknown;
    GLuint m_arrayBuffer = Unknown;
    GLuint m_elementBuffer = Unknown;
    Attributes m_attributes;
    bool m_attributesKnown = false;
};
} // namespace Tarvo::D3d9
