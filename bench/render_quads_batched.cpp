// The 2,000 alpha-blended quads of render_quads through IRenderer on the
// Direct3D 9 device (the OpenGL stand-in), one draw call per quad, against
// bare OpenGL drawing them all with ONE draw call: the least a frame of these
// quads can cost. Alternating batches, the median ratio of several rounds.
// The bare side is BareGL's context after its first frame (program, vertex
// array, texture and uniform stay bound there); its frames clear, set the same
// blend and draw every quad in one call.
#include "BareGlQuads.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "render/d3d9/D3d9Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Bench;

namespace
{
// Each timed batch holds ten frames on one side, so a single slow frame weighs less in that
// round's ratio.
constexpr int kFramesPerBatch = 10;
// Kept odd so that the sorted ratios have a true middle element, and above zero because the
// figures at the end read front() and back().
constexpr int kRounds = 9;

// Maps pixels to clip space with y pointing down: x = 0 gives -1 and x = kWidth gives 1, while y =
// 0 gives 1 and y = kHeight gives -1. The translation sits in the last row.
matrix4 Ortho()
{
    return matrix4(2.0f / kWidth, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / kHeight, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f,
                   1.0f, 0.0f, 1.0f);
}

// As in render_quads: each quad sets its states and draws its own range.
class DeviceScene
{
public:
    bool Create(IRenderer& renderer)
    {
        m_renderer = &renderer;
        m_texture = renderer.CreateTexture(kQuadSize, kQuadSize, Texels().data());
        m_vertices = renderer.CreateVertexBuffer(VertexFormat::PosColorTex, kQuads * 4);
        m_indices = renderer.CreateIndexBuffer(kQuads * 6, false);
        // The && chain writes only once all three resources exist. Sixteen-bit indices suffice, as
        // 2,000 quads use vertices 0 to 7,999.
        return m_texture && m_vertices && m_indices && m_vertices->Write(0, kQuads * 4, Quads().data()) &&
               m_indices->Write16(0, kQuads * 6, Indices().data());
    }
    // Needs a successful Create first, since m_renderer is dereferenced unchecked. A failed
    // BeginScene returns before anything is drawn and without calling EndScene.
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
            // The vertex range stays the whole buffer and only the start index moves: quad 3
            // starts at index 18 and its two triangles read 18 to 23.
            r.RenderIndexed(PrimitiveType::TriangleList, 0, kQuads * 4, q * 6, 2);
        }
        return r.EndScene();
    }
    void Destroy()
    {
        // Unbinds through the renderer before dropping the references, so it must run while the
        // renderer is alive. Before Create the pointer is null and this part is skipped.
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
    // Not owned: the caller keeps the renderer alive for as long as the scene uses it.
    IRenderer* m_renderer = nullptr;
    std::shared_ptr<ITexture> m_texture;
    std::shared_ptr<IVertexBuffer> m_vertices;
    std::shared_ptr<IIndexBuffer> m_indices;
};

void BM_RatioIRendererToBatchedGL(benchmark::State& state)
{
    if (!Display().empty())
    {
        state.SkipWithError(Display().c_str());
        return;
    }
    D3d9::TestControl::Reset();
    // A wait for the display in each swap would be timed as if it were drawing work.
    D3d9::TestControl::SetNoVsync(true);
    SDL_Window* deviceWindow = MakeWindow("IRenderer");
    std::shared_ptr<IRenderer> renderer = CreateD3D9Renderer();
    const OsWinData window(deviceWindow);
    // Declared after the renderer, so an early return destroys the scene's resources first.
    DeviceScene scene;
    BareGL bare;
    if (deviceWindow == nullptr || !renderer || !renderer->Init(&window, kWidth, kHeight) ||
        !scene.Create(*renderer) || !bare.Create())
    {
        state.SkipWithError("the device or the OpenGL reference could not start");
        return;
    }
    // Warm-up outside the timing. The bare frame comes second because the lines below capture
    // whichever window and context are current.
    scene.Frame();
    bare.Frame();
    // BareGL's context is current now, with its program, arrays and texture bound.
    SDL_Window* bareWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext bareContext = SDL_GL_GetCurrentContext();
    auto batchedFrame = [&]
    {
        // Device batches run between the bare ones, so the context is made current again in every
        // frame.
        SDL_GL_MakeCurrent(bareWindow, bareContext);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // With an index buffer bound, the null pointer means byte offset 0.
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(bareWindow);
    };
    batchedFrame();

    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    double deviceMs = 0.0;
    double bareMs = 0.0;
    bool drawn = true;
    for (auto _ : state)
    {
        // Emptied per iteration, so the ratio figures describe the last iteration's rounds, while
        // the millisecond sums run over all iterations.
        ratios.clear();
        for (int round = 0; round < kRounds; ++round)
        {
            const auto start = Clock::now();
            // Frame() stands left of && so that it still runs after a failure, and one failure
            // keeps drawn false.
            for (int i = 0; i < kFramesPerBatch; ++i)
                drawn = scene.Frame() && drawn;
            // One reading ends the device batch and starts the bare one.
            const auto middle = Clock::now();
            for (int i = 0; i < kFramesPerBatch; ++i)
                batchedFrame();
            const auto end = Clock::now();
            const double device = std::chrono::duration<double, std::milli>(middle - start).count();
            const double reference = std::chrono::duration<double, std::milli>(end - middle).count();
            deviceMs += device / kFramesPerBatch;
            bareMs += reference / kFramesPerBatch;
            // Both batches have the same frame count, so it cancels: 30 ms against 20 ms gives
            // 1.5.
            ratios.push_back(device / reference);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    // Three iterations of nine rounds make 27 per-frame means to average.
    const double rounds = double(state.iterations()) * kRounds;
    state.counters["irenderer_ms_per_frame"] = deviceMs / rounds;
    state.counters["batched_gl_ms_per_frame"] = bareMs / rounds;
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_low"] = ratios.front();
    state.counters["ratio_high"] = ratios.back();
    if (!drawn)
        state.SkipWithError("a device frame failed");
    // The scene lets go of its resources before the renderer shuts down, and the window goes last.
    scene.Destroy();
    renderer->Shutdown();
    renderer.reset();
    SDL_DestroyWindow(deviceWindow);
    D3d9::TestControl::Reset();
}
// Each iteration already repeats its own rounds, so the count is fixed: 3 x 9 x 10 = 270 timed
// frames per side.
BENCHMARK(BM_RatioIRendererToBatchedGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
