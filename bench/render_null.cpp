// CPU time per frame on the null back end: 2,000 alpha-blended 16x16 quads
// from one texture, each drawn as an image drawable draws (its world
// transform, the texture, the pooled vertex and index buffers, one indexed
// draw of two triangles), inside BeginScene / EndScene.
//
// The reference does the same calls in the same order on a bare device
// interface whose operations only store their arguments (real virtual calls,
// no state comparison, no flush, no books), so the ratio is the cost of the
// device layer's pending-state cache and bookkeeping over bare dispatch.
//
//   BM_NullRendererFrame   one frame through IRenderer on cNullRenderer
//   BM_BareDeviceFrame     the reference
// Counters: "ns_per_frame" (CPU) on both; "ratio" on the first, ours /
// reference in interleaved rounds (BenchTiming.h).
#include "BenchTiming.h"
#include "render/null/NullRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kQuads = 2000;

class IBareDevice
{
public:
    virtual ~IBareDevice() = default;
    virtual void SetWorld(const matrix4& world) = 0;
    virtual void SetTexture(const std::shared_ptr<ITexture>& texture) = 0;
    virtual void SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) = 0;
    virtual void SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) = 0;
    virtual void DrawIndexed(int kind, int base, int vertices, int start, int count) = 0;
};

class BareDevice final : public IBareDevice
{
public:
    void SetWorld(const matrix4& world) override { m_world = world; }
    void SetTexture(const std::shared_ptr<ITexture>& texture) override { m_texture = texture; }
    void SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) override { m_vertices = buffer; }
    void SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) override { m_indices = buffer; }
    void DrawIndexed(int kind, int base, int vertices, int start, int count) override
    {
        m_draws += kind + base + vertices + start + count;
    }
    long Draws() const { return m_draws; }

private:
    matrix4 m_world;
    std::weak_ptr<ITexture> m_texture;
    std::weak_ptr<IVertexBuffer> m_vertices;
    std::weak_ptr<IIndexBuffer> m_indices;
    long m_draws = 0;
};

struct Scene
{
    std::shared_ptr<cNullRenderer> renderer;
    std::shared_ptr<ITexture> texture;
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<IIndexBuffer> indices;
    std::vector<matrix4> worlds;

    Scene()
    {
        renderer = std::make_shared<cNullRenderer>();
        renderer->Init(nullptr, 1280, 720);
        std::vector<uint32_t> pixels(16 * 16, 0x80FFFFFF);
        texture = renderer->CreateTexture(16, 16, pixels.data());
        vertices = renderer->CreateVertexBuffer(VertexFormat::PosColorTex, kQuads * 4);
        indices = renderer->CreateIndexBuffer(kQuads * 6, false);
        for (int i = 0; i < kQuads; ++i)
        {
            matrix4 world;
            world.m[3][0] = float((i * 16) % 1280);
            world.m[3][1] = float((i / 80) * 16);
            worlds.push_back(world);
        }
    }
};

void NullFrame(Scene& scene)
{
    IRenderer& r = *scene.renderer;
    r.BeginScene();
    r.Clear(true, false);
    for (int i = 0; i < kQuads; ++i)
    {
        r.SetWorldTransform(scene.worlds[size_t(i)]);
        r.SetTexture(0, scene.texture);
        r.SetVertexBuffer(scene.vertices);
        r.SetIndexBuffer(scene.indices);
        r.RenderIndexed(PrimitiveType::TriangleList, i * 4, 4, i * 6, 2);
    }
    r.EndScene();
}

void BareFrame(IBareDevice& device, Scene& scene)
{
    for (int i = 0; i < kQuads; ++i)
    {
        device.SetWorld(scene.worlds[size_t(i)]);
        device.SetTexture(scene.texture);
        device.SetVertexBuffer(scene.vertices);
        device.SetIndexBuffer(scene.indices);
        device.DrawIndexed(PrimitiveType::TriangleList, i * 4, 4, i * 6, 2);
    }
}

// The bare device behind a call the optimiser cannot see through.
__attribute__((noinline)) std::unique_ptr<IBareDevice> MakeBareDevice()
{
    return std::make_unique<BareDevice>();
}

void BM_NullRendererFrame(benchmark::State& state)
{
    Scene scene;
    auto device = MakeBareDevice();
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { NullFrame(scene); }, [&] { BareFrame(*device, scene); },
        {Tarvo::Bench::Timer::ThreadCpu});
    for (auto _ : state)
        NullFrame(scene);
    state.counters["ns_per_frame"] = result.oursSeconds * 1e9;
    result.Report(state, "ratio", "the same calls on a bare device that stores its arguments", 0.0);
    state.counters["draws"] = scene.renderer->GetFrameCounters().drawCalls;
}

void BM_BareDeviceFrame(benchmark::State& state)
{
    Scene scene;
    auto device = MakeBareDevice();
    for (auto _ : state)
        BareFrame(*device, scene);
    benchmark::DoNotOptimize(static_cast<BareDevice&>(*device).Draws());
    state.counters["ns_per_frame"] = Tarvo::Bench::SecondsPerFrame([&] { BareFrame(*device, scene); }, 200) * 1e9;
}
} // namespace

BENCHMARK(BM_NullRendererFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDeviceFrame)->Unit(benchmark::kMicrosecond);
