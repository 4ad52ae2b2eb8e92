// The cost of surviving a lost device: the time from a scripted loss (one
// lost frame, then a frame that resets the device, reloads and draws) to the
// first good frame, against an ordinary frame of the same scene, both measured
// in interleaved rounds (BenchTiming.h) on the Direct3D 9 device (the OpenGL
// stand-in) under an X server of the bench's own (software OpenGL).
// The scene: 400 textured, blended quads from 16 managed 64x64 textures and
// two 256x256 render textures (one kept by a backup copy) drawn each frame.
// Figures: "ratio" (loss to good frame / ordinary frame), and per reset the
// render targets made again ("targets") and the texture levels the device
// uploaded again ("uploads"; managed textures keep their content and are not
// read from files).
#include "BenchDisplay.h"
#include "BenchTiming.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "render/d3d9/D3d9Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kQuads = 400;
constexpr int kTextures = 16;
constexpr int kTextureSide = 64;
constexpr int kTargetSide = 256;

struct Vertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

matrix4 Ortho(int width, int height)
{
    return matrix4(2.0f / float(width), 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / float(height), 0.0f, 0.0f, 0.0f, 0.0f,
                   1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f);
}

class Scene
{
public:
    bool Create(cD3D9Renderer& renderer)
    {
        m_renderer = &renderer;
        for (int t = 0; t < kTextures; ++t)
        {
            const std::vector<uint32_t> texels(kTextureSide * kTextureSide,
                                               0x80402000u + uint32_t(t) * 0x000A0B0Cu);
            m_textures.push_back(renderer.CreateTexture(kTextureSide, kTextureSide, texels.data()));
            if (!m_textures.back())
                return false;
        }
        for (int r = 0; r < 2; ++r)
        {
            m_targets.push_back(renderer.CreateRenderTexture(kTargetSide, kTargetSide, nullptr));
            if (!m_targets.back())
                return false;
        }
        m_targets[0]->EnableBackup(true);
        std::vector<Vertex> vertices;
        for (int q = 0; q < kQuads; ++q)
        {
            const float x = float((q * 37) % (kWidth - 32)), y = float((q * 53) % (kHeight - 32));
            const uint32_t diffuse = 0xC0FFFFFFu;
            vertices.push_back({x, y, 0.5f, diffuse, 0, 0});
            vertices.push_back({x + 32, y, 0.5f, diffuse, 1, 0});
            vertices.push_back({x, y + 32, 0.5f, diffuse, 0, 1});
            vertices.push_back({x + 32, y, 0.5f, diffuse, 1, 0});
            vertices.push_back({x + 32, y + 32, 0.5f, diffuse, 1, 1});
            vertices.push_back({x, y + 32, 0.5f, diffuse, 0, 1});
        }
        m_vertices = renderer.CreateVertexBuffer(VertexFormat::PosColorTex, kQuads * 6);
        return m_vertices && m_vertices->Write(0, kQuads * 6, vertices.data());
    }
    // Draws the render textures, then the window; true when the window's
    // frame was drawn and presented.
    bool Frame()
    {
        for (const auto& target : m_targets)
            Pass(target, kTargetSide, kTargetSide, 40);
        return Pass(nullptr, kWidth, kHeight, kQuads);
    }
    void Destroy()
    {
        m_renderer->SetTexture(0, nullptr);
        m_renderer->SetVertexBuffer(nullptr);
        m_textures.clear();
        m_targets.clear();
        m_vertices.reset();
    }

private:
    bool Pass(const std::shared_ptr<IRenderTarget>& target, int width, int height, int quads)
    {
        cD3D9Renderer& r = *m_renderer;
        r.SetRenderTarget(target);
        if (!r.BeginScene())
            return false;
        r.SetViewport(0, 0, width, height);
        r.SetClearColor(color(0.1f, 0.1f, 0.1f, 1.0f));
        r.Clear(true, false);
        r.SetProjTransform(Ortho(width, height));
        r.SetViewTransform(matrix4());
        r.SetCullMode(CullMode::None);
        r.EnableAlphaBlend(true);
        r.SetSrcBlend(BlendFactor::SrcAlpha);
        r.SetDstBlend(BlendFactor::InvSrcAlpha);
        r.SetVertexBuffer(m_vertices);
        for (int q = 0; q < quads; ++q)
        {
            r.SetTexture(0,
                         q % 3 == 0 ? m_targets[0]->GetTexture() : m_textures[size_t(q) % m_textures.size()]);
            r.Render(PrimitiveType::TriangleList, q * 6, 2);
        }
        return r.EndScene();
    }

    cD3D9Renderer* m_renderer = nullptr;
    std::vector<std::shared_ptr<ITexture>> m_textures;
    std::vector<std::shared_ptr<IRenderTarget>> m_targets;
    std::shared_ptr<IVertexBuffer> m_vertices;
};

void BM_LossToFirstGoodFrame(benchmark::State& state)
{
    if (!Bench::Display().empty())
    {
        state.SkipWithError(Bench::Display().c_str());
        return;
    }
    D3d9::TestControl::Reset();
    SDL_Window* window = SDL_CreateWindow("loss", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    auto renderer = std::dynamic_pointer_cast<cD3D9Renderer>(CreateD3D9Renderer());
    const OsWinData description(window);
    Scene scene;
    if (window == nullptr || !renderer || !renderer->Init(&description, kWidth, kHeight) ||
        !scene.Create(*renderer))
    {
        state.SkipWithError("no Direct3D 9 device");
        return;
    }
    renderer->SetVSync(false);
    for (int warm = 0; warm < 3; ++warm)
        scene.Frame();

    const uint64_t resetsBefore = D3d9::TestControl::GetCounters().resetsSucceeded;
    uint64_t uploads = 0;
    int targets = 0;
    int64_t recoveries = 0;
    bool good = true;
    auto recover = [&]
    {
        const uint64_t before = D3d9::TestControl::GetCounters().textureUploads;
        D3d9::TestControl::SimulateDeviceLost(1);
        scene.Frame();                // lost: nothing drawn
        good = scene.Frame() && good; // reset, reload, drawn
        uploads += D3d9::TestControl::GetCounters().textureUploads - before;
        targets = renderer->CountResources(ResourceType::RenderWindow) +
                  renderer->CountResources(ResourceType::RenderTexture);
        ++recoveries;
    };
    const Bench::SComparison result = Bench::Compare(state, recover, [&] { good = scene.Frame() && good; });
    for (auto _ : state)
        recover();
    if (!good || D3d9::TestControl::GetCounters().resetsSucceeded - resetsBefore != uint64_t(recoveries))
        state.SkipWithError("a frame after a reset was not drawn");
    state.counters["ordinary_ms"] = 1000.0 * result.referenceSeconds;
    state.counters["recovery_ms"] = 1000.0 * result.oursSeconds;
    result.Report(state, "ratio", "an ordinary frame of the same scene", 0.0);
    state.counters["targets"] = double(targets);
    state.counters["uploads"] = double(uploads) / double(recoveries);
    scene.Destroy();
    renderer->Shutdown();
    renderer.reset();
    SDL_DestroyWindow(window);
    D3d9::TestControl::Reset();
}
BENCHMARK(BM_LossToFirstGoodFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
