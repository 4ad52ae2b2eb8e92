// Frames of 2,000 16x16 quad drawables through the graphics front end, 10%
// of them changing colour each frame (their pooled vertices are rebuilt),
// gathered from one scene, sorted by draw key, prepared and drawn.
//
//   BM_FrontEndD3d9ToBareGL  2,000 image drawables showing 16x16 images of
//                            one atlas, through the front end and the
//                            Direct3D 9 back end, against the bare OpenGL
//                            loop drawing the same quads (BareGlQuads.h), in
//                            interleaved rounds under an X server of the
//                            bench's own; the bare loop recolours the same 10%
//                            of its quads each frame (one buffer upload);
//                            "ratio" is front end / bare OpenGL frame time
//                            (goal at most 2.5).
//   BM_FrontEndImagesNull    the same scene on the null device: the front
//                            end's processor time, "ns_per_drawable".
//   BM_FrontEndFrame         quad drawables on the null device against the
//   BM_BareDeviceFrame       same device calls made directly (the reference
//                            draws with the same calls in the same order:
//                            world transform, texture, vertex buffer, one
//                            draw of two triangles, one vertex write per
//                            changed quad), so "ratio" is the front end's own
//                            cost: gathering, sorting, preparation, calls.
#include "BenchTiming.h"
#include "BareGlQuads.h"
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "kernel/HostInterface.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "render/IRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Tarvo;
using Tarvo::Bench::Compare;
using Tarvo::Bench::SCompareOptions;
using Tarvo::Bench::SComparison;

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

void BM_FrontEndFrame(benchmark::State& state)
{
    SBareScene reference;
    SScene scene;
    const Bench::SComparison result = Bench::Compare(
        state, [&] { scene.Frame(); }, [&] { reference.Frame(); }, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_drawable"] = result.oursSeconds * 1e9 / kQuads;
    result.Report(state, "ratio", "the same device calls made directly", 0.0);
    state.counters["draws"] = scene.renderer->GetDeviceRenderer()->GetFrameCounters().drawCalls;
}

void BM_BareDeviceFrame(benchmark::State& state)
{
    SBareScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_drawable"] = Tarvo::Bench::SecondsPerFrame([&] { scene.Frame(); }, 50) * 1e9 / kQuads;
}
// ---- Image drawables of one atlas

class WindowHost final : public IHost
{
public:
    explicit WindowHost(SDL_Window* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int GetWidth() override { return CGfxRenderer::kBackBufferWidth; }
    int GetHeight() override { return CGfxRenderer::kBackBufferHeight; }

private:
    SDL_Window* m_window;
};

color FromArgb(uint32_t argb)
{
    return color(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                 float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

// The bare loop's quads as image drawables: same places, colours and draw
// order; each shows one of the sixteen 16x16 images of a 64x64 atlas (the
// bare loop's texture sixteen times).
struct SImageScene
{
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<IGfxScene2D> scene;
    std::vector<std::shared_ptr<IGfxImage2D>> images;
    std::vector<color> colours;
    int frame = 0;

    bool Create(IHost* host, int type)
    {
        renderer = std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(host, nullptr, type));
        if (!renderer || renderer->GetDeviceRenderer()->GetRendererType() != type)
            return false;
        renderer->SetVSync(false);
        std::vector<uint32_t> atlas(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                atlas[size_t(y * 64 + x)] = Bench::Texels()[size_t((y % 16) * 16 + x % 16)];
        renderer->LoadImage("atlas", atlas.data(), 64, 64);
        scene = renderer->CreateScene2D();
        for (int q = 0; q < Bench::kQuads; ++q)
        {
            const Bench::Vertex& corner = Bench::Quads()[size_t(q) * 4];
            auto image = renderer->CreateImage2D();
            image->SetTextureName("atlas");
            const float left = float(q % 4) * 0.25f, top = float(q / 4 % 4) * 0.25f;
            image->SetTextureRect(left, top, left + 0.25f, top + 0.25f);
            image->SetSize(float(Bench::kQuadSize), float(Bench::kQuadSize));
            matrix4 place;
            place.m[3][0] = corner.x;
            place.m[3][1] = corner.y;
            image->SetTransform(place);
            colours.push_back(FromArgb(corner.diffuse));
            image->SetColor(colours.back());
            image->SetDrawOrder(uint32_t(q));
            image->LoadResources();
            scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(image));
            images.push_back(image);
        }
        return true;
    }
    ~SImageScene()
    {
        images.clear();
        if (renderer)
            renderer->Finalize();
    }

    void Frame()
    {
        ++frame;
        for (int i = frame % kChangingEvery; i < Bench::kQuads; i += kChangingEvery)
        {
            color c = colours[size_t(i)];
            if (frame % 2 != 0)
                c.g = 1.0f - c.g;
            images[size_t(i)]->SetColor(c);
        }
        renderer->RenderToTarget(nullptr, nullptr, scene);
        renderer->Render();
    }
};

void BM_FrontEndD3d9ToBareGL(benchmark::State& state)
{
    if (!Bench::Display().empty())
    {
        state.SkipWithError(Bench::Display().c_str());
        return;
    }
    D3d9::TestControl::Reset();
    D3d9::TestControl::SetNoVsync(true); // both sides present without waiting for the display
    const int width = CGfxRenderer::kBackBufferWidth, height = CGfxRenderer::kBackBufferHeight;
    SDL_Window* window = Bench::MakeWindow("front end", width, height);
    WindowHost host(window);
    SComparison result;
    uint32_t drawCalls = 0;
    {
        SImageScene scene;
        Bench::BareGL bare;
        if (window == nullptr || !scene.Create(&host, RendererType::Direct3D9) || !bare.Create(width, height))
        {
            state.SkipWithError("the Direct3D 9 front end or the OpenGL reference could not start");
            return;
        }
        // Interleaved rounds of the same number of frames; the bare loop
        // changes the same quads' colours each frame as the scene does. The
        // first frames compile programs and upload data outside the timing.
        int bareFrame = 0;
        auto bareFrameWithChanges = [&]
        {
            bare.ChangeColours(++bareFrame, kChangingEvery);
            bare.Frame();
        };
        SCompareOptions options;
        options.sameCalls = true;
        result = Compare(
            state, [&] { scene.Frame(); }, bareFrameWithChanges, options);
        for (auto _ : state)
            scene.Frame();
        drawCalls = scene.renderer->GetDeviceRenderer()->GetFrameCounters().drawCalls;
    }
    state.counters["frontend_ms_per_frame"] = result.oursSeconds * 1e3;
    state.counters["bare_gl_ms_per_frame"] = result.referenceSeconds * 1e3;
    state.counters["draw_calls"] = drawCalls;
    result.Report(state, "ratio", "bare OpenGL loop, same quads, 10% recoloured per frame", 2.5);
    SDL_DestroyWindow(window);
    D3d9::TestControl::Reset();
}

void BM_FrontEndImagesNull(benchmark::State& state)
{
    SImageScene scene;
    if (!scene.Create(nullptr, RendererType::Null))
    {
        state.SkipWithError("the null device could not start");
        return;
    }
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_drawable"] = Tarvo::Bench::SecondsPerFrame([&] { scene.Frame(); }, 50) * 1e9 / Bench::kQuads;
}

} // namespace

BENCHMARK(BM_FrontEndFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDeviceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrontEndD3d9ToBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrontEndImagesNull)->Unit(benchmark::kMicrosecond);
