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
