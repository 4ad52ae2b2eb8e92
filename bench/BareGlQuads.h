#pragma once
// The bare OpenGL loops the rendering benchmarks measure against: 2,000
// alpha-blended 16x16 quads from one texture, one draw call per quad or all
// of them in one batched call, with OpenGL alone, on an SDL window under an X server of the benchmark's own
// (software OpenGL); and the quads, indices and texels both sides draw.
#include "BenchDisplay.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Bench
{
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kQuads = 2000;
inline constexpr int kQuadSize = 16;

struct Vertex
{
    float x, y, z;
    uint32_t diffuse; // A8R8G8B8
    float u, v;
};

// The same quads for both sides: fixed places, colours and alphas.
inline const std::vector<Vertex>& Quads()
{
    static const std::vector<Vertex> vertices = []
    {
        std::vector<Vertex> out;
        std::mt19937 random(17);
        std::uniform_int_distribution<int> xs(0, kWidth - kQuadSize), ys(0, kHeight - kQuadSize),
            bytes(64, 255);
        for (int q = 0; q < kQuads; ++q)
        {
            const float x = float(xs(random)), y = float(ys(random));
            const uint32_t diffuse = (uint32_t(bytes(random)) << 24) | (uint32_t(bytes(random)) << 16) |
                                     (uint32_t(bytes(random)) << 8) | uint32_t(bytes(random));
            out.push_back({x, y, 0.5f, diffuse, 0.0f, 0.0f});
            out.push_back({x + kQuadSize, y, 0.5f, diffuse, 1.0f, 0.0f});
            out.push_back({x, y + kQuadSize, 0.5f, diffuse, 0.0f, 1.0f});
            out.push_back({x + kQuadSize, y + kQuadSize, 0.5f, diffuse, 1.0f, 1.0f});
        }
        return out;
    }();
    return vertices;
}

inline const std::vector<uint16_t>& Indices()
{
    static const std::vector<uint16_t> indices = []
    {
        std::vector<uint16_t> out;
        for (int q = 0; q < kQuads; ++q)
            for (int corner : {0, 1, 2, 1, 3, 2})
                out.push_back(uint16_t(q * 4 + corner));
        return out;
    }();
    return indices;
}

// A 16x16 texture with soft alpha, A8R8G8B8 (bytes B, G, R, A).
inline const std::vector<uint32_t>& Texels()
{
    static const std::vector<uint32_t> texels = []
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < kQuadSize; ++y)
            for (int x = 0; x < kQuadSize; ++x)
                out.push_back((uint32_t(16 * (x + y) / 2 + 15) << 24) | 0x00FFC080u);
        return out;
    }();
    return texels;
}

inline SDL_Window* MakeWindow(const char* title, int width = kWidth, int height = kHeight)
{
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
}

// The same quads with OpenGL alone: one buffer, one texture, one program, the
// same blend, one draw call per quad, on a window of the given size (the
// quads lie in its top-left kWidth x kHeight).
class BareGL
{
public:
    bool Create(int width = kWidth, int height = kHeight)
    {
        m_width = width;
        m_height = height;
        m_window = MakeWindow("bare OpenGL", width, height);
        if (m_window == nullptr)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr)
            return false;
        SDL_GL_MakeCurrent(m_window, m_context);
        SDL_GL_SetSwapInterval(0);

        const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 uv;
uniform vec2 size;
out vec4 colour;
out vec2 coordinates;
void main()
{
    gl_Position = vec4(position.x * 2.0 / size.x - 1.0, 1.0 - position.y * 2.0 / size.y, 0.0, 1.0);
    colour = diffuse;
    coordinates = uv;
})";
        const char* fragmentSource = R"(#version 330 core
in vec4 colour;
in vec2 coordinates;
uniform sampler2D image;
out vec4 result;
void main()
{
    result = texture(image, coordinates) * colour;
})";
        m_program = glCreateProgram();
        for (auto [kind, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vertexSource},
                                    std::pair{GLenum(GL_FRAGMENT_SHADER), fragmentSource}})
        {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(m_program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(m_program);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked)
            return false;

        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Quads().size() * sizeof(Vertex)), Quads().data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m_ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(Indices().size() * 2), Indices().data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));

        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kQuadSize, kQuadSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     Texels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return glGetError() == GL_NO_ERROR;
    }
    // Every `every`-th quad from `frame` on takes its colour with green
    // inverted on odd frames (its own colour on even ones): written into the
    // copy of the vertices and uploaded as one range, from the first changed
    // quad to the last, before the frame is drawn.
    void ChangeColours(int frame, int every)
    {
        if (m_vertices.empty())
            m_vertices = Quads();
        SDL_GL_MakeCurrent(m_window, m_context);
        const int first = frame % every;
        int last = first;
        for (int q = first; q < kQuads; q += every)
        {
            uint32_t diffuse = Quads()[size_t(q) * 4].diffuse;
            if (frame % 2 != 0)
                diffuse = (diffuse & 0xFFFF00FFu) | ((255u - ((diffuse >> 8) & 0xFFu)) << 8);
            for (int corner = 0; corner < 4; ++corner)
                m_vertices[size_t(q) * 4 + size_t(corner)].diffuse = diffuse;
            last = q;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(size_t(first) * 4 * sizeof(Vertex)),
                        GLsizeiptr(size_t(last - first + 1) * 4 * sizeof(Vertex)),
                        &m_vertices[size_t(first) * 4]);
    }
    // One draw call per quad.
    void Frame()
    {
        Begin();
        for (int q = 0; q < kQuads; ++q)
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(uintptr_t(q) * 12));
        SDL_GL_SwapWindow(m_window);
    }
    // Every quad in ONE draw call (the same states, the same pixels): the
    // least a frame of these quads can cost.
    void BatchedFrame()
    {
        Begin();
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(m_window);
    }
    ~BareGL()
    {
        if (m_context != nullptr)
        {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(1, &m_texture);
            glDeleteBuffers(1, &m_vbo);
            glDeleteBuffers(1, &m_ibo);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteProgram(m_program);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
    }

private:
    // The frame's clear and the states every draw uses.
    void Begin()
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        glViewport(0, 0, m_width, m_height);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_program);
        glUniform2f(glGetUniformLocation(m_program, "size"), float(m_width), float(m_height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindVertexArray(m_vao);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_width = kWidth;
    int m_height = kHeight;
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_texture = 0;
    std::vector<Vertex> m_vertices; // the copy ChangeColours writes
};

} // namespace Tarvo::Bench
