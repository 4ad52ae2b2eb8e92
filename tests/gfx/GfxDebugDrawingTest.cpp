// The renderer's debug meshes on the null device: the debug lines of one
// frame, the frame-rate chart built from the frame-time ring (newest first)
// while the statistics and chart flags are on, and the grey test strip of
// the layer darkening view.
#include "GfxTestSupport.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxScene.h"
#include "render/IRenderer.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const SGfxMeshArrays& MeshOf(const std::shared_ptr<IGfxCustom2D>& mesh)
{
    return dynamic_cast<CGfxCustom2D&>(*mesh).GetMesh();
}

// The mesh is drawn with the debug scene (asked while it is visible).
bool InDebugScene(CGfxRenderer& renderer, const std::shared_ptr<IGfxCustom2D>& mesh)
{
    CGfxRenderQueue queue;
    std::dynamic_pointer_cast<CGfxScene2D>(renderer.GetDebugScene())->Collect(queue);
    const auto& objects = queue.GetObjects();
    return std::find(objects.begin(), objects.end(), std::dynamic_pointer_cast<CGfxObject>(mesh)) !=
           objects.end();
}

// Leaves the process-wide render flags as the test found them.
class FlagsKept
{
public:
    explicit FlagsKept(CGfxRenderer& renderer) : m_renderer(renderer)
    {
        for (uint32_t bit : {1u, 2u, 4u})
            m_was[bit] = renderer.HasRenderFlags(bit);
        renderer.RemoveRenderFlags(1u | 2u | 4u);
    }
    ~FlagsKept()
    {
        for (const auto& [bit, on] : m_was)
            m_renderer.SetRenderFlags(bit, on);
    }

private:
    CGfxRenderer& m_renderer;
    std::map<uint32_t, bool> m_was;
};
} // namespace

TEST_F(FrontEndTest, DebugLinesAreOneLineMeshForOneFrame)
{
    CGfxRenderer& renderer = Start();
    EXPECT_EQ(renderer.GetDebugLineMesh(), nullptr); // made on first use
    const color red(1, 0, 0, 1), blue(0, 0, 1, 0.5f);
    renderer.AddDebugLine(vec2(10, 20), vec2(30, 40), red);
    renderer.AddDebugLine(vec2(5, 6), vec2(7, 8), blue);
    renderer.Render();

    const std::shared_ptr<IGfxCustom2D> lines = renderer.GetDebugLineMesh();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(InDebugScene(renderer, lines));
    EXPECT_TRUE(lines->IsVisible());
    EXPECT_EQ(lines->GetDrawOrder(), 100u);
    EXPECT_FALSE(lines->IsImageEnabled());
    const SGfxMeshArrays& mesh = MeshOf(lines);
    EXPECT_EQ(mesh.kind, PrimitiveType::LineList);
    ASSERT_EQ(mesh.positions.size(), 4u);
    EXPECT_EQ(mesh.positions[1].x, 30.0f);
    EXPECT_EQ(mesh.positions[2].y, 6.0f);
    ASSERT_EQ(mesh.colors.size(), 4u);
    EXPECT_EQ(mesh.colors[1].r, 1.0f);
    EXPECT_EQ(mesh.colors[3].a, 0.5f);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(Device().GetFrameCounters().primitives, 2u); // the two lines were drawn
    EXPECT_TRUE(renderer.GetDebugLines().empty());

    // A frame without lines hides the mesh; the next with lines shows it again.
    renderer.Render();
    EXPECT_FALSE(lines->IsVisible());
    EXPECT_EQ(Device().GetFrameCounters().primitives, 0u);
    renderer.AddDebugLine(vec2(0, 0), vec2(1, 1), red);
    renderer.Render();
    EXPECT_EQ(renderer.GetDebugLineMesh(), lines);
    EXPECT_TRUE(lines->IsVisible());
    EXPECT_EQ(MeshOf(lines).positions.size(), 2u);
}

TEST_F(FrontEndTest, DebugLinesBeyondSixteenBitIndicesAreCutWithALogLine)
{
    CGfxRenderer& renderer = Start();
    for (int i = 0; i < 40000; ++i)
        renderer.AddDebugLine(vec2(float(i % 1000), 0), vec2(float(i % 1000), 10), color(1, 1, 1, 1));
    LogCapture log;
    renderer.Render();
    EXPECT_TRUE(log.Contains("40000 debug lines added in one frame; the first 32768 are drawn"));
    const SGfxMeshArrays& mesh = MeshOf(renderer.GetDebugLineMesh());
    ASSERT_EQ(mesh.positions.size(), 65536u);
    EXPECT_EQ(mesh.indices.back(), 65535); // the last vertex, not a wrapped one
    EXPECT_EQ(Device().GetFrameCounters().primitives, 32768u);
}

TEST_F(FrontEndTest, TheFrameRateChartShowsTheRingNewestFirstWhileBothFlagsAreOn)
{
    CGfxRenderer& renderer = Start();
    FlagsKept flags(renderer);
    const std::shared_ptr<IGfxCustom2D> chart = renderer.GetFpsChartMesh();
    ASSERT_NE(chart, nullptr); // made with the renderer
    EXPECT_TRUE(InDebugScene(renderer, chart));
    EXPECT_EQ(chart->GetDrawOrder(), 65000u);

    renderer.AddRenderFlags(RenderFlags::FpsChart);
    renderer.Render(); // the chart alone stays hidden
    EXPECT_FALSE(chart->IsVisible());

    renderer.AddRenderFlags(RenderFlags::Statistics);
    renderer.Render(); // built before this frame's time is stored: one sample so far
    EXPECT_TRUE(chart->IsVisible());
    EXPECT_EQ(chart->GetBlendMode(), AlphaBlend::None);
    const float x0 = float(Device().GetRenderTarget()->GetWidth()) - 450.0f;
    const SGfxMeshArrays& mesh = MeshOf(chart);
    EXPECT_EQ(mesh.kind, PrimitiveType::LineList);
    ASSERT_EQ(mesh.positions.size(), 4u + 200u);
    const vec2 box[4] = {vec2(x0, 300), vec2(x0, 450), vec2(x0 + 400, 450), vec2(x0 + 400, 300)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mesh.positions[i].x, box[i].x) << i;
        EXPECT_EQ(mesh.positions[i].y, box[i].y) << i;
    }
    ASSERT_EQ(mesh.indices.size(), 6u + 2u * 199u);
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.begin() + 8),
              (std::vector<uint16_t>{0, 1, 1, 2, 3, 2, 4, 5}));
    EXPECT_EQ(mesh.indices.back(), 203);

    // The newest time (the first frame's, at slot 0) first, then the oldest
    // from slot 1 on: frames without a time count as 50 fps, y 375.
    const float newest = renderer.GetFrameTimes()[0];
    const double fps = 1.0 / ((newest == 0.0f ? 20000.0 : double(newest)) * 0.000001);
    const double y = 450.0 - fps / 100.0 * 150.0; // far above the box for a fast frame
    EXPECT_NEAR(mesh.positions[4].y, y, std::abs(y) * 1e-6 + 1e-3);
    for (size_t k = 1; k < 200; ++k)
    {
        ASSERT_EQ(mesh.positions[4 + k].x, x0 + 2.0f * float(k)) << k;
        ASSERT_EQ(mesh.positions[4 + k].y, 375.0f) << k;
    }

    renderer.RemoveRenderFlags(RenderFlags::FpsChart);
    renderer.Render();
    EXPECT_FALSE(chart->IsVisible());
}

TEST_F(FrontEndTest, TheGreyStripIsFifteenQuadsDarkeningStepByStepShownWithTheDarkeningView)
{
    CGfxRenderer& renderer = Start();
    FlagsKept flags(renderer);
    renderer.Render();
    EXPECT_EQ(renderer.GetGreyStripMesh(), nullptr); // made on first use

    renderer.AddRenderFlags(RenderFlags::LayerDarkening);
    renderer.Render();
    const std::shared_ptr<IGfxCustom2D> strip = renderer.GetGreyStripMesh();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(InDebugScene(renderer, strip));
    EXPECT_TRUE(strip->IsVisible());
    EXPECT_EQ(strip->GetBlendMode(), AlphaBlend::None);
    const SGfxMeshArrays& mesh = MeshOf(strip);
    EXPECT_EQ(mesh.kind, PrimitiveType::TriangleList);
    ASSERT_EQ(mesh.positions.size(), 60u);
    ASSERT_EQ(mesh.indices.size(), 90u);
    for (int k = 0; k < 15; ++k)
    {
        SCOPED_TRACE(k);
        const float grey = std::pow(0.87f, float(k));
        EXPECT_FLOAT_EQ(mesh.colors[4 * k + 3].r, grey);
        EXPECT_EQ(mesh.colors[4 * k].a, 1.0f);
        EXPECT_EQ(mesh.positions[4 * k].x, 50.0f * float(k));          // top left
        EXPECT_EQ(mesh.positions[4 * k + 3].x, 50.0f * float(k) + 50); // bottom right
        EXPECT_EQ(mesh.positions[4 * k + 3].y, 15.0f);
        const uint16_t f = uint16_t(4 * k);
        EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin() + 6 * k, mesh.indices.begin() + 6 * k + 6),
                  (std::vector<uint16_t>{f, uint16_t(f + 1), uint16_t(f + 2), uint16_t(f + 2),
                                         uint16_t(f + 1), uint16_t(f + 3)}));
    }
    EXPECT_EQ(Device().GetFrameCounters().primitives, 30u);

    renderer.RemoveRenderFlags(RenderFlags::LayerDarkening);
    renderer.Render();
    EXPECT_FALSE(strip->IsVisible());
    renderer.AddRenderFlags(RenderFlags::LayerDarkening);
    renderer.Render();
    EXPECT_EQ(renderer.GetGreyStripMesh(), strip); // made once
    EXPECT_TRUE(strip->IsVisible());
}
