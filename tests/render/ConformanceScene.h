#pragma once
// A small scene that drives a device renderer through IRenderer only, for
// every back end: the null back end checks its books against the hand counts
// below; a drawing back end also reads the frame back and compares pixels with
// an evaluator of its own built from the description the scene gives
// (clear colours, vertices, texels, the state recipe of every grid cell).
//
// Use on a freshly initialised renderer of kWidth x kHeight:
//   ConformanceScene scene(renderer);
//   scene.Create();                       // resources
//   scene.DrawRenderTexturePass();        // frame 1: into the render texture
//   scene.DrawMainPass(readBack);         // frame 2: into the window; readBack runs before EndScene
//
// Frame 1 (render texture, kTargetSize square): clear to kTargetClear, then a
// vertex-coloured quad (kTargetQuadColor) over its left half.
// Frame 2 (main target): the left half cleared to kLeftClear and the right
// half to kRightClear through two viewports; a triangle with red, green and
// blue corners; the 4x4 checker drawn 1:1 at kCheckerX, kCheckerY (integer
// coordinates, half-pixel offset on); the render texture drawn 1:1 at
// kTargetX, kTargetY (sampled without a flip: its row 0 at the top); then one
// 16x16 quad per grid cell (Cells()): each sets the listed states, draws with
// white opaque vertices, and restores what it changed from the values the
// setters returned, like a drawable does.
//
// The expected figures (Expected*) are hand counts of the calls below; each
// comment says where a number comes from. Do not replace them with measured
// values: the point of the scene is that they are independent.
#include "render/IRenderer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tarvo::Test
{
class ConformanceScene
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr int kTargetSize = 64;
    static constexpr int kCheckerX = 8;
    static constexpr int kCheckerY = 8;
    static constexpr int kTargetX = 24;
    static constexpr int kTargetY = 8;
    static constexpr int kCellSize = 16;
    static constexpr int kQuadCount = 16; // target quad, checker, render texture, 13 cells
    static constexpr int kQuadFormat = VertexFormat::PosColorTex; // 24 bytes
    static constexpr int kTriangleFormat = VertexFormat::PosColor; // 16 bytes

    static constexpr color kTargetClear{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr uint32_t kTargetQuadColor = 0xFF00FF00; // A8R8G8B8
    static constexpr color kLeftClear{0.2f, 0.4f, 0.6f, 1.0f};
    static constexpr color kRightClear{0.8f, 0.6f, 0.2f, 1.0f};
    // Triangle corners (pixels) and colours (A8R8G8B8).
    static constexpr float kTriangle[3][2] = {{40.0f, 100.0f}, {100.0f, 100.0f}, {40.0f, 160.0f}};
    static constexpr uint32_t kTriangleColors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

    // The 4x4 textures, texels A8R8G8B8 (memory bytes B, G, R, A), rows top first.
    enum TextureId : int
    {
        NoTexture = -1,
        Checker = 0,    // red and blue alternating, opaque; texel (0,0) red
        Mask = 1,       // white, alpha 0x80
        Second = 2,     // 0xFF20C040, opaque
        TargetTexture = 3 // the render texture's texture
    };
    static uint32_t Texel(TextureId id, int x, int y)
    {
        switch (id)
        {
        case Checker:
            return ((x + y) & 1) ? 0xFF0000FF : 0xFFFF0000;
        case Mask:
            return 0x80FFFFFF;
        case Second:
            return 0xFF20C040;
        default:
            return 0;
        }
    }

    // One grid cell: the states it sets (the others keep their defaults:
    // blend SrcAlpha / InvSrcAlpha / Add, no alpha test, stage 0 Modulate of
    // Texture and Current for colour and alpha, stage 1 disabled).
    struct Cell
    {
        const char* name;
        int x, y; // top-left pixel; the quad is kCellSize square
        color background;
        int srcBlend = BlendFactor::SrcAlpha;
        int dstBlend = BlendFactor::InvSrcAlpha;
        int blendOp = BlendOp::Add;
        bool alphaTest = false;
        int alphaCmp = CmpFunc::Always;
        TextureId texture0 = Mask;
        int colorArg0 = StageArg::Texture; // stage 0, argument index 0
        color constColor0{1.0f, 1.0f, 1.0f, 1.0f};
        bool stage1 = false;
        TextureId texture1 = NoTexture;
        int colorOp1 = StageOp::Modulate;
        int alphaOp1 = StageOp::Modulate;
        bool layerDarkening = false;
    };

    static std::vector<Cell> Cells()
    {
        std::vector<Cell> cells;
        auto left = [](int i) { return 8 + i * 24; };
        auto right = [](int i) { return 164 + i * 22; };
        Cell c{};
        c = Cell{"None", left(0), 176, kLeftClear};
        c.srcBlend = BlendFactor::One;
        c.dstBlend = BlendFactor::Zero;
        c.texture0 = Second;
        cells.push_back(c);
        c = Cell{"Transparent", left(1), 176, kLeftClear};
        cells.push_back(c);
        c = Cell{"Additive", left(2), 176, kLeftClear};
        c.dstBlend = BlendFactor::One;
        c.alphaTest = true;
        c.alphaCmp = CmpFunc::GreaterEqual;
        cells.push_back(c);
        c = Cell{"Subtract", left(3), 176, kLeftClear};
        c.dstBlend = BlendFactor::One;
        c.blendOp = BlendOp::RevSubtract;
        c.alphaTest = true;
        c.alphaCmp = CmpFunc::GreaterEqual;
        cells.push_back(c);
        c = Cell{"ReplaceColor", left(4), 176, kLeftClear};
        c.colorArg0 = StageArg::Constant;
        c.constColor0 = color(1.0f, 0.5f, 0.0f, 1.0f);
        cells.push_back(c);
        c = Cell{"MaskOnStage1", left(5), 176, kLeftClear};
        c.texture0 = Second;
        c.stage1 = true;
        c.texture1 = Mask;
        c.colorOp1 = StageOp::SelectArg2;
        c.alphaOp1 = StageOp::Modulate;
        cells.push_back(c);
        const int ops[5] = {StageOp::Modulate, StageOp::Add, StageOp::Subtract, StageOp::SelectArg1,
                            StageOp::SelectArg2};
        const char* opNames[5] = {"Stage1Modulate", "Stage1Add", "Stage1Subtract", "Stage1SelectArg1",
                                  "Stage1SelectArg2"};
        for (int i = 0; i < 5; ++i)
        {
            c = Cell{opNames[i], right(i), 208, kRightClear};
            c.stage1 = true;
            c.texture1 = Second;
            c.colorOp1 = ops[i];
            c.alphaOp1 = StageOp::SelectArg2;
            cells.push_back(c);
        }
        c = Cell{"ConstantColor", right(5), 208, kRightClear};
        c.colorArg0 = StageArg::Constant;
        c.constColor0 = color(0.5f, 1.0f, 0.25f, 1.0f);
        cells.push_back(c);
        c = Cell{"LayerDarkening", right(6), 208, kRightClear};
        c.layerDarkening = true;
        cells.push_back(c);
        return cells;
    }

    // Live resources and bytes, as the statistics block and the registry give them.
    struct Books
    {
        int vertexBuffers = 0;
        int indexBuffers = 0;
        int textures = 0;
        int renderTextures = 0;
        int vertexDefs = 0;
        uint32_t vertexBufferBytes = 0;
        uint32_t indexBufferBytes = 0;
        uint32_t textureBytes = 0;
    };
    static Books ReadBooks(IRenderer& renderer)
    {
        Books books;
        const SRendererStats& stats = renderer.GetStats();
        books.vertexBuffers = int(stats.liveVertexBuffers);
        books.indexBuffers = int(stats.liveIndexBuffers);
        books.textures = int(stats.liveTextures);
        books.vertexBufferBytes = stats.liveVertexBufferBytes;
        books.indexBufferBytes = stats.liveIndexBufferBytes;
        books.textureBytes = stats.liveTextureBytes;
        books.renderTextures = renderer.CountResources(ResourceType::RenderTexture);
        books.vertexDefs = renderer.CountResources(ResourceType::VertexDef);
        return books;
    }

    // What Create adds to the books of a renderer that has made no vertex
    // definitions yet.
    static Books ExpectedCreated()
    {
        Books books;
        books.vertexBuffers = 2;                                // triangle, quads
        books.vertexBufferBytes = 3 * 16 + kQuadCount * 4 * 24; // 48 + 1536
        books.indexBuffers = 1;
        books.indexBufferBytes = kQuadCount * 6 * 2; // 192
        books.textures = 4;                          // checker, mask, second, the render texture's
        books.textureBytes = 3 * (4 * 4 * 4) + kTargetSize * kTargetSize * 4; // 192 + 16384
        books.renderTextures = 1;
        books.vertexDefs = 2; // formats 5 and 21
        return books;
    }

    // Frame 1: clear (clear colour and viewport sent: 2 state changes); the
    // quad: colour and alpha operation, vertex and index buffer, projection and
    // view transforms (6).
    static SFrameCounters ExpectedRenderTexturePass()
    {
        SFrameCounters counters;
        counters.clears = 1;
        counters.drawCalls = 1;
        counters.primitives = 2;
        counters.stateChanges = 2 + 6;
        return counters;
    }

    // Frame 2, state changes draw by draw (what differs from what the draw
    // before left applied):
    //   two clears: clear colour and viewport each             2 + 2
    //   triangle: vertex buffer, viewport, projection (its
    //     stage operations equal what frame 1 left applied)    3
    //   checker: colour and alpha operation, texture, vertex
    //     buffer                                               4
    //   render texture: texture                                1
    //   None: texture, source and destination blend            3
    //   Transparent: texture, source and destination blend     3
    //   Additive: destination blend, alpha test, alpha function 3
    //   Subtract: blend operation                              1
    //   ReplaceColor: colour argument, constant colour,
    //     destination blend, blend operation, alpha test,
    //     alpha function                                       6
    //   MaskOnStage1: stage 0 colour argument, constant colour
    //     and texture; stage 1 enabled, colour and alpha
    //     operation (both re-sent on enabling), texture        7
    //   Stage1Modulate: stage 0 texture; stage 1 colour and
    //     alpha operation, texture                             4
    //   Stage1Add .. Stage1SelectArg2: stage 1 colour operation 1 x 4
    //   ConstantColor: stage 1 disabled (its other states are
    //     not sent), colour argument, constant colour          3
    //   LayerDarkening: colour argument, constant colour,
    //     lighting, ambient, blend colour, source and
    //     destination blend                                    7
    //   = 4 + 3 + 4 + 1 + 41 = 53
    static SFrameCounters ExpectedMainPass()
    {
        SFrameCounters counters;
        counters.clears = 2;
        counters.drawCalls = 3 + 13;        // triangle, checker, render texture, 13 cells
        counters.primitives = 1 + 2 * 15;   // one triangle, 15 quads
        counters.stateChanges = 4 + 3 + 4 + 1 + (3 + 3 + 3 + 1 + 6 + 7 + 4 + 1 + 1 + 1 + 1 + 3 + 7);
        return counters;
    }

    // Per-frame usage of frame 2: textures drawn on stage 0 (checker, render
    // texture, second, mask), both vertex buffers, the index buffer.
    static SRendererStats ExpectedMainPassUsage()
    {
        SRendererStats usage;
        usage.texturesUsed = 4;
        usage.textureBytesUsed = 3 * 64 + kTargetSize * kTargetSize * 4;
        usage.vertexBuffersUsed = 2;
        usage.vertexBufferBytesUsed = 3 * 16 + kQuadCount * 4 * 24;
        usage.indexBuffersUsed = 1;
        usage.indexBufferBytesUsed = kQuadCount * 6 * 2;
        return usage;
    }

    explicit ConformanceScene(IRenderer& renderer) : m_renderer(renderer) {}

    // Makes the buffers, the three textures and the render texture; false when
    // any creation fails.
    bool Create()
    {
        IRenderer& r = m_renderer;
        r.SetHalfPixelOffset(true);
        m_triangle = r.CreateVertexBuffer(kTriangleFormat, 3);
        m_quads = r.CreateVertexBuffer(kQuadFormat, kQuadCount * 4);
        m_indices = r.CreateIndexBuffer(kQuadCount * 6, false);
        for (int id = Checker; id <= Second; ++id)
        {
            uint32_t texels[16];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    texels[y * 4 + x] = Texel(TextureId(id), x, y);
            m_textures[size_t(id)] = r.CreateTexture(4, 4, texels, TextureFormat::A8R8G8B8);
        }
        m_target = r.CreateRenderTexture(kTargetSize, kTargetSize, nullptr);
        if (!m_triangle || !m_quads || !m_indices || !m_target || !m_target->GetTexture())
            return false;
        for (const auto& texture : m_textures)
        {
            if (!texture)
                return false;
        }

        struct TriangleVertex
        {
            float x, y, z;
            uint32_t diffuse;
        };
        TriangleVertex triangle[3];
        for (int i = 0; i < 3; ++i)
            triangle[i] = {kTriangle[i][0], kTriangle[i][1], 0.5f, kTriangleColors[i]};
        if (!m_triangle->Write(0, 3, triangle))
            return false;

        // Quad 0: the target pass; 1: checker; 2: render texture; 3..: cells.
        std::vector<QuadVertex> quads;
        AddQuad(quads, 0, 0, kTargetSize / 2, kTargetSize, kTargetQuadColor);
        AddQuad(quads, kCheckerX, kCheckerY, 4, 4, 0xFFFFFFFF);
        AddQuad(quads, kTargetX, kTargetY, kTargetSize, kTargetSize, 0xFFFFFFFF);
        for (const Cell& cell : Cells())
            AddQuad(quads, cell.x, cell.y, kCellSize, kCellSize, 0xFFFFFFFF);
        if (int(quads.size()) != kQuadCount * 4 || !m_quads->Write(0, kQuadCount * 4, quads.data()))
            return false;
        std::vector<uint16_t> indices;
        for (int q = 0; q < kQuadCount; ++q)
        {
            const uint16_t base = uint16_t(q * 4);
            for (uint16_t corner : {0, 1, 2, 1, 3, 2})
                indices.push_back(uint16_t(base + corner));
        }
        return m_indices->Write16(0, kQuadCount * 6, indices.data());
    }

    // Frame 1. False when the scene cannot begin or end.
    bool DrawRenderTexturePass()
    {
        IRenderer& r = m_renderer;
        r.SetRenderTarget(m_target);
        if (!r.BeginScene())
            return false;
        r.SetViewport(0, 0, kTargetSize, kTargetSize);
        r.SetProjTransform(Ortho(kTargetSize, kTargetSize));
        r.SetViewTransform(matrix4());
        r.SetClearColor(kTargetClear);
        r.Clear(true, false);
        const int colorOp = r.SetColorOp(0, StageOp::SelectArg2);
        const int alphaOp = r.SetAlphaOp(0, StageOp::SelectArg2);
        r.SetVertexBuffer(m_quads);
        r.SetIndexBuffer(m_indices);
        DrawQuad(0);
        r.SetAlphaOp(0, alphaOp);
        r.SetColorOp(0, colorOp);
        return r.EndScene();
    }

    // Frame 2; beforeEnd (when given) runs before EndScene, with everything drawn.
    bool DrawMainPass(const std::function<void()>& beforeEnd = {})
    {
        IRenderer& r = m_renderer;
        r.SetRenderTarget(nullptr);
        if (!r.BeginScene())
            return false;
        r.SetProjTransform(Ortho(kWidth, kHeight));
        r.SetViewport(0, 0, kWidth / 2, kHeight);
        r.SetClearColor(kLeftClear);
        r.Clear(true, false);
        r.SetViewport(kWidth / 2, 0, kWidth / 2, kHeight);
        r.SetClearColor(kRightClear);
        r.Clear(true, false);
        r.SetViewport(0, 0, kWidth, kHeight);

        // The triangle shows its vertex colours only.
        int colorOp = r.SetColorOp(0, StageOp::SelectArg2);
        int alphaOp = r.SetAlphaOp(0, StageOp::SelectArg2);
        r.SetVertexBuffer(m_triangle);
        r.Render(PrimitiveType::TriangleList);
        r.SetAlphaOp(0, alphaOp);
        r.SetColorOp(0, colorOp);

        r.SetTexture(0, m_textures[Checker]);
        r.SetVertexBuffer(m_quads);
        DrawQuad(1);
        r.SetTexture(0, m_target->GetTexture());
        DrawQuad(2);

        int quad = 3;
        for (const Cell& cell : Cells())
            DrawCell(cell, quad++);

        if (beforeEnd)
            beforeEnd();
        return r.EndScene();
    }

    // Drops every resource of the scene.
    void Destroy()
    {
        m_renderer.SetTexture(0, nullptr);
        m_renderer.SetTexture(1, nullptr);
        m_renderer.SetVertexBuffer(nullptr);
        m_renderer.SetIndexBuffer(nullptr);
        m_triangle.reset();
        m_quads.reset();
        m_indices.reset();
        for (auto& texture : m_textures)
            texture.reset();
        m_target.reset();
    }

    std::shared_ptr<IRenderTarget> GetTarget() const { return m_target; }
    std::shared_ptr<ITexture> GetTexture(TextureId id) const
    {
        if (id == TargetTexture)
            return m_target ? m_target->GetTexture() : nullptr;
        return id >= Checker && id <= Second ? m_textures[size_t(id)] : nullptr;
    }

    // Pixels to clip space, row vectors: x' = 2x / w - 1, y' = 1 - 2y / h.
    static matrix4 Ortho(int width, int height)
    {
        return matrix4(2.0f / float(width), 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / float(height), 0.0f, 0.0f, 0.0f, 0.0f,
                       1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f);
    }

private:
    struct QuadVertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };

    // Corners top-left, top-right, bottom-left, bottom-right, covering the
    // whole texture.
    static void AddQuad(std::vector<QuadVertex>& quads, int x, int y, int width, int height, uint32_t diffuse)
    {
        const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
        quads.push_back({x0, y0, 0.5f, diffuse, 0.0f, 0.0f});
        quads.push_back({x1, y0, 0.5f, diffuse, 1.0f, 0.0f});
        quads.push_back({x0, y1, 0.5f, diffuse, 0.0f, 1.0f});
        quads.push_back({x1, y1, 0.5f, diffuse, 1.0f, 1.0f});
    }

    void DrawQuad(int quad)
    {
        m_renderer.RenderIndexed(PrimitiveType::TriangleList, 0, kQuadCount * 4, quad * 6, 2);
    }

    std::shared_ptr<ITexture> TextureOf(TextureId id) const { return GetTexture(id); }

    // Sets the cell's states, draws, restores them from the returned values.
    void DrawCell(const Cell& cell, int quad)
    {
        IRenderer& r = m_renderer;
        const int src = r.SetSrcBlend(cell.srcBlend);
        const int dst = r.SetDstBlend(cell.dstBlend);
        const int op = r.SetBlendOp(cell.blendOp);
        const bool alphaTest = r.EnableAlphaTest(cell.alphaTest);
        const int cmp = r.SetAlphaCmpFunc(cell.alphaCmp);
        const float ref = r.SetAlphaRefVal(0.0f);
        r.SetTexture(0, TextureOf(cell.texture0));
        const color constColor = r.SetStageConstColor(0, cell.constColor0);
        const int arg = r.SetColorArg(0, 0, cell.colorArg0);
        bool stage1 = false;
        int colorOp1 = 0;
        int alphaOp1 = 0;
        if (cell.stage1)
        {
            stage1 = r.EnableStage(1, true);
            r.SetTexture(1, TextureOf(cell.texture1));
            colorOp1 = r.SetColorOp(1, cell.colorOp1);
            alphaOp1 = r.SetAlphaOp(1, cell.alphaOp1);
        }
        if (cell.layerDarkening)
            r.EnableLayerDarkening(true);

        DrawQuad(quad);

        if (cell.layerDarkening)
            r.EnableLayerDarkening(false);
        if (cell.stage1)
        {
            r.SetAlphaOp(1, alphaOp1);
            r.SetColorOp(1, colorOp1);
            r.SetTexture(1, nullptr);
            r.EnableStage(1, stage1);
        }
        r.SetColorArg(0, 0, arg);
        r.SetStageConstColor(0, constColor);
        r.SetAlphaRefVal(ref);
        r.SetAlphaCmpFunc(cmp);
        r.EnableAlphaTest(alphaTest);
        r.SetBlendOp(op);
        r.SetDstBlend(dst);
        r.SetSrcBlend(src);
    }

    IRenderer& m_renderer;
    std::shared_ptr<IVertexBuffer> m_triangle;
    std::shared_ptr<IVertexBuffer> m_quads;
    std::shared_ptr<IIndexBuffer> m_indices;
    std::array<std::shared_ptr<ITexture>, 3> m_textures;
    std::shared_ptr<IRenderTarget> m_target;
};
} // namespace Tarvo::Test
