// The common renderer's pending state: setters answer the previous value and
// mark only real changes; the flush sends (and counts) exactly the states that
// differ from those applied; layer darkening; the first transforms.
#include "RenderTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using RendererStateTest = RendererTest;

// Records what the flush sends.
class RecordingSink : public IStateSink
{
public:
    void ApplyState(RenderStateId state, uint8_t stage, const SRenderState& /*pending*/) override
    {
        // Keeps the id and stage in call order but not the value, so the tests can check what was
        // sent and when.
        sent.push_back({state, stage});
    }
    struct Sent
    {
        RenderStateId state;
        uint8_t stage;
        // Lets whole lists be compared with EXPECT_EQ, which checks the order and the count too.
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
};

// Opens FlushPendingState with a sink to the test.
class SinkRenderer : public InspectableNullRenderer
{
public:
    int FlushInto(IStateSink& sink) { return FlushPendingState(&sink); }
    void SyncInto(IStateSink& sink) { SyncAppliedState(&sink); }
};

// Compares element by element with an absolute tolerance, so rounding in computed matrices does
// not fail a test.
bool SameMatrix(const matrix4& a, const matrix4& b, float tolerance = 1e-6f)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(a.m[row][column] - b.m[row][column]) > tolerance)
                return false;
    return true;
}
} // namespace

TEST_F(RendererStateTest, SettersAnswerThePreviousValueAndMarkOnlyChanges)
{
    InspectableNullRenderer& r = *m_renderer;
    // Start from a flushed state, so that the flags checked below can only come from this test's
    // own setters.
    r.Flush();
    ASSERT_FALSE(r.StatesDirty());
    EXPECT_EQ(r.SetSrcBlend(BlendFactor::SrcAlpha), BlendFactor::SrcAlpha); // unchanged
    EXPECT_FALSE(r.StatesDirty());
    EXPECT_EQ(r.SetSrcBlend(BlendFactor::One), BlendFactor::SrcAlpha);
    EXPECT_TRUE(r.StatesDirty());
    // The previous value is the pending one: One was never flushed, yet it is what the setter
    // answers.
    EXPECT_EQ(r.SetSrcBlend(BlendFactor::Zero), BlendFactor::One);
    r.Flush();
    // The viewport marks the state even when unchanged.
    int x, y, w, h;
    r.GetViewport(x, y, w, h);
    r.SetViewport(x, y, w, h);
    EXPECT_TRUE(r.StatesDirty());
    r.Flush();
    // Transforms mark their own flag.
    EXPECT_TRUE(SameMatrix(r.SetWorldTransform(matrix4()), matrix4()));
    EXPECT_FALSE(r.TransformsDirty());
    matrix4 moved;
    moved.m[3][0] = 5.0f;
    // Read the view first, because it does not start as the identity as the world transform does.
    const matrix4 view = r.GetViewTransform();
    EXPECT_TRUE(SameMatrix(r.SetWorldTransform(moved), matrix4()));
    EXPECT_TRUE(r.TransformsDirty());
    // Still clear since the last flush: moving the world transform must not touch the state flag.
    EXPECT_FALSE(r.StatesDirty());
    // Each transform answers its own previous value.
    EXPECT_TRUE(SameMatrix(r.SetViewTransform(moved), view));
    EXPECT_TRUE(SameMatrix(r.SetWorldTransform(matrix4()), moved));
    // The layer factor marks nothing.
    r.Flush();
    // 0.9 is the factor the renderer starts with.
    EXPECT_FLOAT_EQ(r.SetLayerFactor(0.5f), 0.9f);
    EXPECT_FALSE(r.StatesDirty());
}

TEST_F(RendererStateTest, BadStagesAndArgumentIndicesAreRefusedWithTheirFallbacks)
{
    InspectableNullRenderer& r = *m_renderer;
    r.Flush();
    // Argument indices are 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(r.SetColorArg(0, 2, StageArg::Diffuse), 2);
    EXPECT_EQ(r.SetAlphaArg(0, 2, StageArg::Diffuse), 2);
    // Stages run from 0 to 7, so 8 is the first one refused. The fallback is a fixed answer for
    // each setter and not a value read from some stage.
    EXPECT_EQ(r.SetColorOp(8, StageOp::Add), 1);
    EXPECT_EQ(r.SetAlphaOp(8, StageOp::Add), 1);
    EXPECT_EQ(r.SetTextureWrapU(8, 0), 0);
    EXPECT_EQ(r.SetTextureWrapV(9, 0), 0);
    EXPECT_EQ(r.SetMinFilter(8, 0), 2);
    EXPECT_EQ(r.SetMagFilter(8, 0), 2);
    EXPECT_FALSE(r.EnableStage(8, true));
    EXPECT_EQ(r.SetTexCoordsIndex(8, 3), 0);
    EXPECT_EQ(r.SetStageConstColor(8, color(0.0f, 0.0f, 0.0f, 0.0f)), color(1.0f, 1.0f, 1.0f, 1.0f));
    // A refused call must leave no trace, neither a dirty flag nor a changed argument on a valid
    // stage.
    EXPECT_FALSE(r.StatesDirty());
    EXPECT_EQ(r.GetColorArg(0, 0), StageArg::Texture);

    // Valid ones answer the defaults as previous values.
    EXPECT_EQ(r.SetColorArg(7, 1, StageArg::Diffuse), StageArg::Current);
    EXPECT_EQ(r.SetMinFilter(3, TextureFilter::Point), TextureFilter::Linear);
    EXPECT_EQ(r.SetTextureWrapU(3, TextureAddress::Wrap), TextureAddress::Clamp);
    // EnableStage answers whether the stage was on before: stage 0 starts enabled, stage 1
    // disabled.
    EXPECT_TRUE(r.EnableStage(0, false));
    EXPECT_FALSE(r.EnableStage(1, true));
    const color previous = r.SetStageConstColor(2, color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(previous, color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(r.GetStageConstColor(2), color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(RendererStateTest, TheFlushSendsExactlyTheDifferencesInItsOrder)
{
    auto renderer = std::make_shared<SinkRenderer>();
    ASSERT_TRUE(renderer->Init(nullptr, 64, 64));
    RecordingSink sink;
    // Right after Init the pending and applied states agree, so there is nothing to send.
    EXPECT_EQ(renderer->FlushInto(sink), 0);

    renderer->SetDstBlend(BlendFactor::One);
    renderer->SetColorOp(0, StageOp::Add);
    renderer->SetSrcBlend(BlendFactor::SrcAlpha); // unchanged
    renderer->SetMagFilter(0, TextureFilter::Point);
    renderer->SetViewport(1, 2, 3, 4);
    matrix4 world;
    world.m[3][1] = 2.0f;
    renderer->SetWorldTransform(world);
    renderer->SetColorOp(2, StageOp::Add); // a disabled stage: not sent
    // Seven setters were called. The unchanged source blend and the operation of disabled stage 2
    // drop out, which leaves five.
    EXPECT_EQ(renderer->FlushInto(sink), 5);
    // The order is the flush's own and not that of the calls: stage states come first, then the
    // global ones, then transforms. DstBlend was set first but is sent third.
    const std::vector<RecordingSink::Sent> expected = {{RenderStateId::ColorOp, 0},
                                                       {RenderStateId::MagFilter, 0},
                                                       {RenderStateId::DstBlend, 0},
                                                       {RenderStateId::Viewport, 0},
                                                       {RenderStateId::WorldTransform, 0}};
    EXPECT_EQ(sink.sent, expected);

    // Setting a value back and forth before the draw sends nothing.
    sink.sent.clear();
    // One is already applied from the flush above, so going to Zero and back ends with no
    // difference. The flush compares values and does not count setter calls.
    renderer->SetDstBlend(BlendFactor::Zero);
    renderer->SetDstBlend(BlendFactor::One);
    EXPECT_EQ(renderer->FlushInto(sink), 0);

    // Enabling stage 2 sends its enabling and both operations, then its changes.
    renderer->EnableStage(2, true);
    // The Add set on stage 2 while it was disabled stayed pending and goes out now. AlphaOp is
    // sent as well, although this test never changed it.
    EXPECT_EQ(renderer->FlushInto(sink), 3);
    const std::vector<RecordingSink::Sent> enabling = {
        {RenderStateId::StageEnabled, 2}, {RenderStateId::ColorOp, 2}, {RenderStateId::AlphaOp, 2}};
    EXPECT_EQ(sink.sent, enabling);

    // A texture bound by identity; an expired one reads as none.
    sink.sent.clear();
    const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
    auto texture = renderer->CreateTexture(2, 2, pixels.data());
    renderer->SetTexture(0, texture);
    renderer->SetTexture(0, texture);
    EXPECT_EQ(renderer->FlushInto(sink), 1);
    // Dropping the test's reference after the bind was flushed must not cause another send.
    texture.reset();
    EXPECT_EQ(renderer->FlushInto(sink), 0);

    // A sync sends every state of every stage and counts nothing.
    sink.sent.clear();
    // The flushes above have already raised this counter, so the check is against its value now
    // and not against zero.
    const uint32_t counted = renderer->GetFrameCounters().stateChanges;
    renderer->SyncInto(sink);
    // 8 stages with 14 states each give 112 entries, and the 21 others bring the total to 133.
    EXPECT_EQ(sink.sent.size(), size_t(8 * 14 + 15 + 6));
    EXPECT_EQ(renderer->GetFrameCounters().stateChanges, counted);
}

TEST_F(RendererStateTest, LayerDarkeningDrawsBlackLayersAndRestoresTheNormalStates)
{
    InspectableNullRenderer& r = *m_renderer;
    // Turning it off while off changes nothing else.
    r.SetClearColor(color(0.5f, 0.5f, 0.5f, 1.0f));
    // The grey clear colour has to survive, which shows that the reset to normal states runs only
    // when darkening was really on.
    EXPECT_FALSE(r.EnableLayerDarkening(false));
    EXPECT_EQ(r.GetClearColor(), color(0.5f, 0.5f, 0.5f, 1.0f));

    EXPECT_FALSE(r.EnableLayerDarkening(true));
    // Set after darkening is turned on, and still expected in the blend colour that the draw
    // applies.
    r.SetLayerFactor(0.75f);
    auto vertices = r.CreateVertexBuffer(VertexFormat::PosColor, 3);
    r.SetVertexBuffer(vertices);
    ASSERT_TRUE(r.BeginScene());
    r.Clear(true, false);
    EXPECT_EQ(r.GetClearColor(), color(1.0f, 1.0f, 1.0f, 1.0f));
    // The draw flushes the pending state, so the applied state can be checked from here on.
    r.Render(PrimitiveType::TriangleList);
    const SRenderState& applied = r.Applied();
    EXPECT_TRUE(applied.lighting);
    EXPECT_EQ(applied.ambientColor, color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(applied.blendColor, color(0.75f, 0.75f, 0.75f, 0.75f));
    // With black ambient light the source adds nothing, and the result is the destination times
    // the factor: at 0.75, a channel of 200 becomes 150.
    EXPECT_EQ(applied.srcBlend, BlendFactor::InvBlendFactor);
    EXPECT_EQ(applied.dstBlend, BlendFactor::BlendFactor);
    EXPECT_TRUE(r.EndScene());

    EXPECT_TRUE(r.EnableLayerDarkening(false));
    // Turning it off sets fixed normal values and does not bring back earlier ones: the clear
    // colour becomes black, not the grey set at the start.
    EXPECT_EQ(r.GetClearColor(), color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(r.IsLayerDarkeningEnabled());
    EXPECT_EQ(r.GetAmbientColor(), color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(r.GetBlendColor(), color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(r.GetSrcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(r.GetDstBlend(), BlendFactor::InvSrcAlpha);
}

TEST_F(RendererStateTest, RenderTargetsSwitchOnlyOutsideAScene)
{
    InspectableNullRenderer& r = *m_renderer;
    auto main = r.GetDefaultRenderTarget();
    auto target = r.CreateRenderTexture(16, 16, "rt");
    EXPECT_EQ(r.SetRenderTarget(target), main);
    EXPECT_EQ(r.GetRenderTarget(), target);
    ASSERT_TRUE(r.BeginScene());
    EXPECT_EQ(r.SetRenderTarget(target), target);
    // Asking for a render texture inside a scene leaves the default target current.
    EXPECT_EQ(r.GetRenderTarget(), main);
    EXPECT_TRUE(r.EndScene());
    r.SetRenderTarget(target);
    // Null selects the default target, and the answer is still the target that was current before.
    EXPECT_EQ(r.SetRenderTarget(nullptr), target);
    EXPECT_EQ(r.GetRenderTarget(), main);
}

TEST_F(RendererStateTest, TheFirstTransformsAreTheDefaultViewAndAPerspective)
{
    const matrix4 view = m_renderer->GetViewTransform();
    // A half turn about y, then a shift of 4 along z. The world origin lands at z = 4 in front of
    // the eye, and the point (0, 0, 4) lands on the eye itself.
    const matrix4 expectedView(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 4, 1);
    EXPECT_TRUE(SameMatrix(view, expectedView));

    matrix4 m;
    ASSERT_TRUE(MakePerspectiveLH(m, float(M_PI / 2.0), 2.0f, 1.0f, 3.0f));
    // A 90 degree field gives a y scale of 1, and aspect 2 halves it for x. Depth uses 3 / (3 - 1)
    // = 1.5, so z = 1 maps to (1.5 - 1.5) / 1 = 0 and z = 3 to (4.5 - 1.5) / 3 = 1.
    const matrix4 expected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0);
    EXPECT_TRUE(SameMatrix(m, expected, 1e-5f));
    matrix4 untouched(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2);
    // A zero field of view and equal near and far planes have no finite projection. Both are
    // refused, and the output matrix keeps its old contents.
    EXPECT_FALSE(MakePerspectiveLH(untouched, 0.0f, 1.0f, 1.0f, 3.0f));
    EXPECT_FALSE(MakePerspectiveLH(untouched, 1.0f, 1.0f, 2.0f, 2.0f));
    EXPECT_EQ(untouched.m[1][2], 2.0f);

    // The null renderer's projection: 45 degrees at the window's aspect.
    matrix4 projection;
    ASSERT_TRUE(MakePerspectiveLH(projection, float(M_PI / 4.0), 320.0f / 240.0f, 0.001f, 1000.0f));
    EXPECT_TRUE(SameMatrix(m_renderer->GetProjTransform(), projection));
}

TEST(RendererLogTest, SeveritiesMapToTheLogKindsWithThePrefix)
{
    LogCapture log;
    RendererLog(0, __FILE__, __LINE__, "f", 0, "debug %d", 0);
    RendererLog(1, __FILE__, __LINE__, "f", 0, "info %d", 1);
    RendererLog(2, __FILE__, __LINE__, "f", 0, "warning %d", 2);
    RendererLog(4, __FILE__, __LINE__, "f", 0, "error %d", 4);
    // Severity 5 is expected to leave no line in the log.
    RendererLog(5, __FILE__, __LINE__, "f", 0, "never %d", 5);
    EXPECT_TRUE(log.Contains("Renderer: info 1"));
    EXPECT_TRUE(log.Contains("Renderer: warning 2"));
    EXPECT_TRUE(log.Contains("Renderer: error 4"));
    EXPECT_FALSE(log.Contains("never 5"));
    // A message longer than the buffer is cut, not overrun.
    const std::string longText(5000, 'x');
    RendererLog(3, __FILE__, __LINE__, "f", 0, "%s", longText.c_str());
    // The limit applies to the message without its prefix: of 5000 characters 2047 remain. This
    // check and the next together pin the cut to exactly that length.
    EXPECT_TRUE(log.Contains("Renderer: " + std::string(2047, 'x')));
    EXPECT_FALSE(log.Contains(std::string(2048, 'x')));
}
