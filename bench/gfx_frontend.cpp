// CPU time of one frame through the graphics front end on the null device:
// 2,000 textured 16x16 quad drawables sharing one image, 10% of them changing
// colour each frame (their pooled vertices are rebuilt), gathered from one
// scene, sorted by draw key, prepared and drawn.
//
// The reference draws the same quads with the same device calls in the same
// order (world transform, texture, vertex buffer, one draw of two triangles,
// and one vertex write per changed quad) straight on the null device, so the
// ratio is the front end's own cost: gathering, sorting, preparation and the
// drawable calls.
//
//   BM_FrontEndFrame   one frame through CGfxRenderer::Render
//   BM_BareDeviceFrame the reference
// Counters: "ns_per_drawable" on both; "ratio" on the first, measured against
// a reference frame timed in the same run.
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "render/IRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kQuads = 2000;
constexpr int kChangingEvery = 10; // 10% change colour each frame

struct SVertex
{
    float x, y, z;
    uint32_t argb;
    float u, v;
};

void FillQuad(SVertex (&quad)[6], uint32_t argb)
{
    const SVertex corners[6] = {{0, 0, 0, argb, 0, 0}, {1, 0, 0, argb, 1, 0}, {0, 1, 0, argb, 0, 1},
                                {1, 0, 0, argb, 1, 0}, {1, 1, 0, argb, 1, 1}, {0, 1, 0, argb, 0, 1}};
    std::copy(std::begin(corners), std::end(corners), quad);
}

matrix4 Placement(int i)
{
    matrix4 m;
    m.m[0][0] = 16.0f;
    m.m[1][1] = 16.0f;
    m.m[3][0] = float((i % 64) * 16);
    m.m[3][1] = float((i / 64) * 16);
    return m;
}

// A quad drawable as an image drawable draws: pooled six vertices, rebuilt
// when dirty, drawn with its image's texture.
class BenchQuad final : public CGfxObject2D
{
public:
    bool OnLoadResources() override
    {
        m_range.Alloc(VertexFormat::PosColorTex, 6);
        m_image = CGfxRenderer::GetInstance()->GetImage("atlas");
        return true;
    }
    bool PreRender(const std::shared_ptr<IRenderer>&) override
    {
        if (m_range.IsDirty())
        {
            SVertex quad[6];
            FillQuad(quad, ToARGB(GetColor()));
            m_range.Write(0, 6, quad);
            m_range.ClearDirty();
        }
        return true;
    }
    bool Render(const std::shared_ptr<IRenderer>& device) override
    {
        device->SetWorldTransform(*GetGlobalTransform());
        ApplyBlendMode(*device, GetBlendMode(), GetColor());
        device->SetTexture(0, m_image->GetTexture());
        device->SetVertexBuffer(m_range.GetBuffer());
        device->Render(PrimitiveType::TriangleList, m_range.GetStart(), 2);
        return true;
    }
    bool DoSetColor(const color& value) override
    {
        m_range.SetDirty();
        return CGfxObject2D::DoSetColor(value);
    }

private:
    SGfxVertexRange m_range;
    std::shared_ptr<CGfxImage> m_image;
};

struct SScene
{
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<IGfxScene2D> scene;
    std::vector<std::shared_ptr<BenchQuad>> quads;
    int frame = 0;

    SScene()
    {
        renderer = std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(nullptr, nullptr, RendererType::Null));
        const std::vector<uint32_t> pixels(256 * 256, 0xFFFFFFFFu);
        renderer->LoadImage("atlas", pixels.data(), 256, 256);
        scene = renderer->CreateScene2D();
        for (int i = 0; i < kQuads; ++i)
        {
            auto quad = std::make_shared<BenchQuad>();
            quad->SetTransform(Placement(i));
            quad->SetDrawOrder(uint32_t(kQuads - i));
            quad->LoadResources();
            scene->AddObject(quad);
            quads.push_back(quad);
        }
    }
    ~SScene() { renderer->Finalize(); }

    void Frame()
    {
        ++frame;
        for (int i = frame % kChangingEvery; i < kQuads; i += kChangingEvery)
            quads[size_t(i)]->SetColor(color(1.0f, float(frame % 2), 1.0f, 1.0f));
        renderer->RenderToTarget(nullptr, nullptr, scene);
        renderer->Render();
    }
};

// The same quads drawn straight on the device.
struct SBareScene
{
    std::shared_ptr<CGfxRenderer> renderer; // owns the device
    std::shared_ptr<IRenderer> device;
    std::shared_ptr<IVertexBuffer> vertices;
    std::shared_ptr<ITexture> texture;
    std::vector<matrix4> placements;
    int frame = 0;

    SBareScene()
    {
        renderer = std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(nullptr, nullptr, RendererType::Null));
        device = renderer->GetDeviceRenderer();
        vertices = device->CreateVertexBuffer(VertexFormat::PosColorTex, kQuads * 6);
        const std::vector<uint32_t> pixels(256 * 256, 0xFFFFFFFFu);
        texture = device->CreateTexture(256, 256, pixels.data());
        for (int i = 0; i < kQuads; ++i)
        {
            placements.push_back(Placement(i));
            SVertex quad[6];
            FillQuad(quad, 0xFFFFFFFFu);
            vertices->Write(i * 6, 6, quad);
        }
    }
    ~SBareScene() { renderer->Finalize(); }

    void Frame()
    {
        ++frame;
        for (int i = frame % kChangingEvery; i < kQuads; i += kChangingEvery)
        {
            SVertex quad[6];
            FillQuad(quad, ToARGB(color(1.0f, float(frame % 2), 1.0f, 1.0f)));
            vertices->Write(i * 6, 6, quad);
        }
        device->SetRenderTarget(device->GetDefaultRenderTarget());
        if (!device->BeginScene())
            return;
        device->Clear(true, true);
        for (int i = kQuads - 1; i >= 0; --i)
        {
            device->SetWorldTransform(placements[size_t(i)]);
            device->SetTexture(0, texture);
            device->SetVertexBuffer(vertices);
            device->Render(PrimitiveType::TriangleList, i * 6, 2);
        }
        device->EndScene();
    }
};

template <class Scene> double SecondsPerFrame(Scene& scene, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        scene.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_FrontEndFrame(benchmark::State& state)
{
    SBareScene reference;
    const double bare = SecondsPerFrame(reference, 50);
    SScene scene;
    for (auto _ : state)
        scene.Frame();
    const double ours = SecondsPerFrame(scene, 50);
    state.counters["ns_per_drawable"] = ours * 1e9 / kQuads;
    state.counters["ratio"] = ours / bare;
    state.counters["draws"] = scene.renderer->GetDeviceRenderer()->GetFrameCounters().drawCalls;
}

void BM_BareDeviceFrame(benchmark::State& state)
{
    SBareScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_drawable"] = SecondsPerFrame(scene, 50) * 1e9 / kQuads;
}
} // namespace

BENCHMARK(BM_FrontEndFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDeviceFrame)->Unit(benchmark::kMicrosecond);
