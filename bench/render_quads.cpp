// 2,000 alpha-blended 16x16 quads from one texture per frame, one draw call
// per quad as the drawables make them, through IRenderer on the Direct3D 9
// device (the OpenGL stand-in), under an X server of the bench's own
// (software OpenGL). The figure to watch is "ratio": IRenderer frame time /
// bare OpenGL drawing all the quads from one buffer with the same texture and
// blend in ONE batched call (the least a frame of these quads can cost),
// median of interleaved rounds of the same number of frames (BenchTiming.h);
// goal at most 1.5. "vs_per_quad_gl" compares with the bare loop making one
// draw call per quad like the drawables (no goal). The null device's frame
// time shows what the device layer costs the processor with nothing drawn.
// BM_MovingSprites draws 200 quads of one texture each with a transform of its
// own (as moving sprites are drawn) with the device's batching and without it
// (D3d9TestControl's switch), in interleaved rounds: "ratio" is the batched
// frame time over the unbatched one (goal at most 1), and "gl_draws_per_frame"
// counts the OpenGL draws of one batched frame (goal at most 10).
#include "BareGlQuads.h"
#include "BenchTiming.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "render/d3d9/D3d9Renderer.h"
#include "render/null/NullRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Bench;

namespace
{
matrix4 Ortho()
{
    return matrix4(2.0f / kWidth, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / kHeight, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f,
                   1.0f, 0.0f, 1.0f);
}

// The quads through a device renderer, as drawables draw them: each sets its
// states (unchanged ones cost a comparison) and draws its own range.
class DeviceScene
{
public:
    bool Create(IRenderer& renderer)
    {
        m_renderer = &renderer;
        m_texture = renderer.CreateTexture(kQuadSize, kQuadSize, Texels().data());
        m_vertices = renderer.CreateVertexBuffer(VertexFormat::PosColorTex, kQuads * 4);
        m_indices = renderer.CreateIndexBuffer(kQuads * 6, false);
        return m_texture && m_vertices && m_indices && m_vertices->Write(0, kQuads * 4, Quads().data()) &&
               m_indices->Write16(0, kQuads * 6, Indices().data());
    }
    bool Frame()
    {
        IRenderer& r = *m_renderer;
        if (!BeginFrame(r))
            return false;
        for (int q = 0; q < kQuads; ++q)
        {
            r.SetTexture(0, m_texture);
            r.EnableAlphaBlend(true);
            r.SetSrcBlend(BlendFactor::SrcAlpha);
            r.SetDstBlend(BlendFactor::InvSrcAlpha);
            r.SetVertexBuffer(m_vertices);
            r.SetIndexBuffer(m_indices);
            r.RenderIndexed(PrimitiveType::TriangleList, 0, kQuads * 4, q * 6, 2);
        }
        return r.EndScene();
    }
    void Destroy()
    {
        if (m_renderer != nullptr)
        {
            m_renderer->SetTexture(0, nullptr);
            m_renderer->SetVertexBuffer(nullptr);
            m_renderer->SetIndexBuffer(nullptr);
        }
        m_texture.reset();
        m_vertices.reset();
        m_indices.reset();
    }

protected:
    // The frame's scene begun on the window, cleared, with the pixel projection.
    static bool BeginFrame(IRenderer& r)
    {
        r.SetRenderTarget(nullptr);
        if (!r.BeginScene())
            return false;
        r.SetViewport(0, 0, kWidth, kHeight);
        r.SetClearColor(color(0.1f, 0.1f, 0.1f, 1.0f));
        r.Clear(true, true);
        r.SetProjTransform(Ortho());
        r.SetViewTransform(matrix4());
        r.SetHalfPixelOffset(true);
        r.SetCullMode(CullMode::None);
        return true;
    }
    const std::shared_ptr<ITexture>& Texture() const { return m_texture; }
    const std::shared_ptr<IVertexBuffer>& Vertices() const { return m_vertices; }
    const std::shared_ptr<IIndexBuffer>& IndexBuffer() const { return m_indices; }

private:
    IRenderer* m_renderer = nullptr;
    std::shared_ptr<ITexture> m_texture;
    std::shared_ptr<IVertexBuffer> m_vertices;
    std::shared_ptr<IIndexBuffer> m_indices;
};

// Frames through IRenderer against bare OpenGL (batched, and one call per
// quad) in interleaved rounds.
void BM_RatioIRendererToBareGL(benchmark::State& state)
{
    if (!Display().empty())
    {
        state.SkipWithError(Display().c_str());
        return;
    }
    D3d9::TestControl::Reset();
    // Both sides present without waiting for the display.
    D3d9::TestControl::SetNoVsync(true);
    SDL_Window* deviceWindow = MakeWindow("IRenderer");
    std::shared_ptr<IRenderer> renderer = CreateD3D9Renderer();
    const OsWinData window(deviceWindow);
    DeviceScene scene;
    BareGL bare;
    if (deviceWindow == nullptr || !renderer || !renderer->Init(&window, kWidth, kHeight) ||
        !scene.Create(*renderer) || !bare.Create())
    {
        state.SkipWithError("the device or the OpenGL reference could not start");
        return;
    }
    // Interleaved rounds of the same number of frames on each side (the first
    // frames compile programs and upload data outside the timing).
    bool drawn = true;
    SCompareOptions options;
    options.sameCalls = true;
    const SComparison batched = Compare(
        state, [&] { drawn = scene.Frame() && drawn; }, [&] { bare.BatchedFrame(); }, options);
    const SComparison perQuad = Compare(
        state, [&] { drawn = scene.Frame() && drawn; }, [&] { bare.Frame(); }, options);
    for (auto _ : state)
        drawn = scene.Frame() && drawn;
    state.counters["irenderer_ms_per_frame"] = batched.oursSeconds * 1e3;
    state.counters["batched_gl_ms_per_frame"] = batched.referenceSeconds * 1e3;
    state.counters["per_quad_gl_ms_per_frame"] = perQuad.referenceSeconds * 1e3;
    batched.Report(state, "ratio", "bare OpenGL, all quads in one batched draw call, same frames per round", 1.5);
    perQuad.Report(state, "vs_per_quad_gl", "bare OpenGL loop, one draw call per quad, same frames per round", 0.0);
    if (!drawn)
        state.SkipWithError("a device frame failed");
    scene.Destroy();
    renderer->Shutdown();
    renderer.reset();
    SDL_DestroyWindow(deviceWindow);
    D3d9::TestControl::Reset();
}
BENCHMARK(BM_RatioIRendererToBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sprites: each quad drawn with its own world transform, moved every frame.
class SpriteScene : public DeviceScene
{
public:
    static constexpr int kSprites = 200;
    bool SpriteFrame(IRenderer& r)
    {
        ++m_frame;
        if (!BeginFrame(r))
            return false;
        for (int q = 0; q < kSprites; ++q)
        {
            matrix4 world;
            world.m[3][0] = float((q * 7 + m_frame) % 64);
            world.m[3][1] = float((q * 3 + m_frame) % 32);
            r.SetWorldTransform(world);
            r.SetTexture(0, Texture());
            r.EnableAlphaBlend(true);
            r.SetSrcBlend(BlendFactor::SrcAlpha);
            r.SetDstBlend(BlendFactor::InvSrcAlpha);
            r.SetVertexBuffer(Vertices());
            r.SetIndexBuffer(IndexBuffer());
            r.RenderIndexed(PrimitiveType::TriangleList, 0, kQuads * 4, q * 6, 2);
        }
        return r.EndScene();
    }

private:
    int m_frame = 0;
};

void BM_MovingSprites(benchmark::State& state)
{
    if (!Display().empty())
    {
        state.SkipWithError(Display().c_str());
        return;
    }
    D3d9::TestControl::Reset();
    D3d9::TestControl::SetNoVsync(true);
    SDL_Window* window = MakeWindow("sprites");
    std::shared_ptr<IRenderer> renderer = CreateD3D9Renderer();
    const OsWinData data(window);
    SpriteScene scene;
    if (window == nullptr || !renderer || !renderer->Init(&data, kWidth, kHeight) || !scene.Create(*renderer))
    {
        state.SkipWithError("the device could not start");
        return;
    }
    bool drawn = true;
    SCompareOptions options;
    options.sameCalls = true;
    const SComparison batching = Compare(
        state,
        [&]
        {
            D3d9::TestControl::SetNoBatching(false);
            drawn = scene.SpriteFrame(*renderer) && drawn;
        },
        [&]
        {
            D3d9::TestControl::SetNoBatching(true);
            drawn = scene.SpriteFrame(*renderer) && drawn;
        },
        options);
    D3d9::TestControl::SetNoBatching(false);
    for (auto _ : state)
        drawn = scene.SpriteFrame(*renderer) && drawn;
    const uint64_t before = D3d9::TestControl::GetCounters().glDraws;
    drawn = scene.SpriteFrame(*renderer) && drawn;
    const double batchedDraws = double(D3d9::TestControl::GetCounters().glDraws - before);
    D3d9::TestControl::SetNoBatching(true);
    const uint64_t unbatchedBefore = D3d9::TestControl::GetCounters().glDraws;
    drawn = scene.SpriteFrame(*renderer) && drawn;
    const double unbatchedDraws = double(D3d9::TestControl::GetCounters().glDraws - unbatchedBefore);
    D3d9::TestControl::SetNoBatching(false);
    state.counters["batched_ms_per_frame"] = batching.oursSeconds * 1e3;
    state.counters["unbatched_ms_per_frame"] = batching.referenceSeconds * 1e3;
    state.counters["unbatched_gl_draws_per_frame"] = unbatchedDraws;
    // One figure, no rounds: its range is itself.
    state.counters["gl_draws_per_frame"] = batchedDraws;
    state.counters["gl_draws_per_frame_min"] = batchedDraws;
    state.counters["gl_draws_per_frame_max"] = batchedDraws;
    state.counters["gl_draws_per_frame_goal"] = 10;
    state.counters["gl_draws_per_frame_met"] = batchedDraws <= 10 ? 1 : 0;
    batching.Report(state, "ratio", "the same frames with every draw sent on its own", 1.0);
    if (!drawn)
        state.SkipWithError("a device frame failed");
    scene.Destroy();
    renderer->Shutdown();
    renderer.reset();
    SDL_DestroyWindow(window);
    D3d9::TestControl::Reset();
}
BENCHMARK(BM_MovingSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames on the null device: what the device layer costs the processor.
void BM_NullDeviceFrame(benchmark::State& state)
{
    cNullRenderer renderer;
    DeviceScene scene;
    if (!renderer.Init(nullptr, kWidth, kHeight) || !scene.Create(renderer))
    {
        state.SkipWithError("the null device could not start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Frame());
    state.counters["draw_calls"] = double(renderer.GetFrameCounters().drawCalls);
    scene.Destroy();
    renderer.Shutdown();
}
BENCHMARK(BM_NullDeviceFrame)->Unit(benchmark::kMicrosecond);
} // namespace
