// The Direct3D 9 device renderer on the OpenGL stand-in, under an X server of
// the test's own: device creation and its logs, the states sent at start-up,
// the target a scene opens on, the frame bracket, and the failures of device
// and resource creation, each reported with its log line.
#include "render/d3d9/D3d9Resources.h"
#include "render/d3d9/RendererFactory.h"
#include "platform/HostWindow.h"
#include "render/null/NullRenderer.h"
#include "D3d9TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::D3d9;
using Tarvo::Test::D3d9RendererTest;
using Tarvo::Test::D3d9TestWindow;
using Tarvo::Test::LogCapture;
using Tarvo::Test::PixelAt;
using Tarvo::Test::ReadBack;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by its exact name, hence the C linkage. The answer holds one
    // pattern per line; a leak is left out when a frame of its allocation stack matches a pattern
    // by function, source file or module name.
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

// Some types keep their number and others fold to 0: 2, 3, 4, 8 and -7 become 0, while 5, 6 and 7
// stay. Keeping a number does not promise a renderer of that number: 5 stays 5, yet its device
// reports -1, as those of 1 and -1 do.
TEST(D3d9RendererFactory, TypesGetTheirDevice)
{
    const struct
    {
        int type;
        int normalised;
        int device;
    } cases[] = {{-1, -1, -1}, {0, 0, 0}, {1, 1, -1}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                 {5, 5, -1},   {6, 6, 0}, {7, 7, 0},  {8, 0, 0}, {-7, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(NormalizeRendererType(c.type), c.normalised);
        // The factory is given the expected normalised number, not the raw one, so a wrong
        // normalisation fails in its own check and leaves the device check meaningful.
        const std::shared_ptr<IRenderer> device = CreateDeviceRenderer(c.normalised);
        // Every row must yield an object, also the ones whose device reports -1; the assertion
        // stops the test before a null pointer is used.
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRendererType(), c.device);
    }
}

TEST(D3d9CheckDXCall, AFailedCallIsLoggedWithItsOperationLineAndFile)
{
    LogCapture log;
    // S_FALSE is a success code although it is not S_OK, so the check has to answer true and stay
    // silent. A comparison with S_OK would fail here.
    EXPECT_TRUE(cD3D9BaseRenderer::CheckDXCall(S_FALSE, "a.cpp", "void Tarvo::cD3D9BaseRenderer::Clear(bool, bool)", 7));
    EXPECT_EQ(log.Count("DirectX error"), 0u);
    // The signature is passed as a compiler would spell it, with return type, namespace and
    // parameters. The log keeps only the class and method: "void
    // Tarvo::cD3D9BaseRenderer::Clear(bool, bool)" becomes 'cD3D9BaseRenderer::Clear'.
    EXPECT_FALSE(cD3D9BaseRenderer::CheckDXCall(D3DERR_INVALIDCALL, "src/render/d3d9/D3d9Renderer.cpp",
                                                "void Tarvo::cD3D9BaseRenderer::Clear(bool, bool)", 571));
    EXPECT_EQ(log.Count("Renderer: DirectX error in function 'cD3D9BaseRenderer::Clear', line 571  (file "
                        "src/render/d3d9/D3d9Renderer.cpp)"),
              1u);
}

TEST_F(D3d9RendererTest, InitLogsTheCapabilitiesTheAdapterAndTheModes)
{
    LogCapture log;
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    EXPECT_EQ(m_renderer->GetRendererType(), 0);
    // Start-up publishes the renderer as the current one; the end of this test checks that
    // Shutdown takes that back.
    EXPECT_EQ(GetCurrentRenderer(), m_renderer.get());
    for (const char* line :
         {"Renderer: Direct3D 9 Info:", "Renderer:   Vsync support:      Yes", "Renderer:   NPOT support:       Yes",
          "Renderer:   Max multitexture:   8", "Renderer:   Hardware T&L:       Yes", "Renderer: Device created !",
          "Renderer: Direct3D 9 Adapter info:", "Renderer: Resource query can't be created",
          "Renderer: Available display modes : "})
        EXPECT_EQ(log.Count(line), 1u) << line;
    const std::shared_ptr<IRenderTarget> window = m_renderer->GetDefaultRenderTarget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetType(), ResourceType::RenderWindow);
    // The default target takes its size from the window, so these two checks tie the device's back
    // buffer to the window the fixture opened.
    EXPECT_EQ(window->GetWidth(), D3d9TestWindow::kWidth);
    EXPECT_EQ(window->GetHeight(), D3d9TestWindow::kHeight);
    EXPECT_TRUE(m_renderer->SupportsNonPow2Textures());

    // Shutdown is called by hand so that its effects can be seen while the renderer object still
    // exists: the global pointer and the device must both be gone, though m_renderer itself is
    // still valid.
    m_renderer->Shutdown();
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    EXPECT_EQ(m_renderer->GetDevice(), nullptr);
}

// The engine keeps clamped, linearly filtered samplers on every stage; the
// device starts with wrapped ones. Every stage must be set at start-up, or
// stages 1 to 7 keep the device's look until a reset re-sends them.
TEST_F(D3d9RendererTest, InitGivesItsWindowTheKeyboardFocus)
{
    // A second window takes the focus first. Without it the renderer's window might hold the focus
    // already, and the check would pass whatever Init does.
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 48, SDL_WINDOW_OPENGL);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_SetWindowInputFocus(other);
    // SDL learns of a focus change from window system events, so they are pumped before Start and
    // again before the focus is read. Otherwise SDL_GetKeyboardFocus could answer with an older
    // state.
    SDL_PumpEvents();
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetKeyboardFocus(), static_cast<SDL_Window*>(m_window));
    SDL_DestroyWindow(other);
}

// The values are read back from the device, not from the renderer's cache. Many differ from what
// Direct3D 9 starts with (wrapped addressing, point filtering, counter-clockwise culling, lighting
// on), so a state that was cached but not sent shows up.
TEST_F(D3d9RendererTest, EveryCachedSamplerAndStageStateReachesTheDeviceAtInit)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    for (DWORD stage = 0; stage < 8; ++stage)
    {
        SCOPED_TRACE(stage);
        DWORD value = 0;
        ASSERT_EQ(Device()->GetSamplerState(stage, D3DSAMP_ADDRESSU, &value), D3D_OK);
        EXPECT_EQ(value, DWORD(D3DTADDRESS_CLAMP));
        ASSERT_EQ(Device()->GetSamplerState(stage, D3DSAMP_ADDRESSV, &value), D3D_OK);
        EXPECT_EQ(value, DWORD(D3DTADDRESS_CLAMP));
        ASSERT_EQ(Device()->GetSamplerState(stage, D3DSAMP_MINFILTER, &value), D3D_OK);
        EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
        // A fresh device gives stage n the coordinate set n. Reading 0 on stages 1 to 7 therefore
        // proves that the renderer sent its own value: one set of coordinates feeds all eight
        // stages.
        ASSERT_EQ(Device()->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
        EXPECT_EQ(value, 0u);
        ASSERT_EQ(Device()->GetTextureStageState(stage, D3DTSS_COLOROP, &value), D3D_OK);
        // Stage 0 modulates and the rest are off. Direct3D stops its texture cascade at the first
        // disabled stage, so one textured layer is drawn until a later stage is enabled.
        EXPECT_EQ(value, DWORD(stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE));
        ASSERT_EQ(Device()->GetTextureStageState(stage, D3DTSS_ALPHAOP, &value), D3D_OK);
        EXPECT_EQ(value, DWORD(stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE));
    }
    DWORD value = 0;
    ASSERT_EQ(Device()->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DCULL_NONE));
    ASSERT_EQ(Device()->GetRenderState(D3DRS_SRCBLEND, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DBLEND_SRCALPHA));
    ASSERT_EQ(Device()->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(FALSE));

    // Afterwards only differences go out, translated.
    m_renderer->EnableStage(1, true);
    m_renderer->SetMagFilter(1, TextureFilter::None);
    m_renderer->SetTextureWrapU(1, TextureAddress::Wrap);
    m_renderer->SetColorOp(1, StageOp::SelectArg1);
    m_renderer->SetSrcBlend(BlendFactor::InvBlendFactor);
    // Three vertices make one triangle, the smallest list that counts as a draw. The PosColor
    // layout also decides the vertex format read back at the end: position plus diffuse colour.
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    ASSERT_NE(buffer, nullptr);
    m_renderer->SetVertexBuffer(buffer);
    ASSERT_TRUE(m_renderer->BeginScene());
    // The device is read after a draw, so the test holds whether a setter sends its state at once
    // or leaves it for the draw to send.
    m_renderer->Render(PrimitiveType::TriangleList);
    EXPECT_EQ(m_renderer->GetFrameCounters().drawCalls, 1u);
    EXPECT_TRUE(m_renderer->EndScene());
    ASSERT_EQ(Device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
    ASSERT_EQ(Device()->GetSamplerState(1, D3DSAMP_ADDRESSU, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    ASSERT_EQ(Device()->GetTextureStageState(1, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG1));
    ASSERT_EQ(Device()->GetRenderState(D3DRS_SRCBLEND, &value), D3D_OK);
    EXPECT_EQ(value, DWORD(D3DBLEND_INVBLENDFACTOR));
    ASSERT_EQ(Device()->GetFVF(&value), D3D_OK);
    EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_DIFFUSE);
}

// A stage colour comes from an object's colour, which content may set to any
// float: a channel past the int range reaches the device held at its end
// (not a number as 0), one within it keeps its low eight bits.
TEST_F(D3d9RendererTest, AStageColourPastTheIntRangeReachesTheDeviceHeldAtItsEnd)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    // The four channels cover both ends of the int range, a value that is not a number, and an
    // ordinary overshoot. Red is held at 0x7FFFFFFF, low byte FF; blue at 0x80000000, low byte 00;
    // green becomes 0; alpha is 1.5 x 255 = 382 = 0x17E, low byte 7E. Packed as alpha, red, green,
    // blue this is 0x7EFF0000.
    m_renderer->SetStageConstColor(0, color(1e30f, std::numeric_limits<float>::quiet_NaN(), -1e30f, 1.5f));
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    ASSERT_NE(buffer, nullptr);
    m_renderer->SetVertexBuffer(buffer);
    ASSERT_TRUE(m_renderer->BeginScene());
    // The constant colour is looked up only after a full draw, when the cached stage states have
    // reached the device.
    m_renderer->Render(PrimitiveType::TriangleList);
    EXPECT_TRUE(m_renderer->EndScene());
    DWORD value = 0;
    ASSERT_EQ(Device()->GetTextureStageState(0, D3DTSS_CONSTANT, &value), D3D_OK);
    EXPECT_EQ(value, 0x7EFF0000u) << "alpha 382 & 255, red the int range's end, green 0, blue its other end";
}

// The alpha reference is value x 255 truncated, held within the device's
// 0..255; a value content gives past the int range (or not a number) reaches
// the device as that range's end (0) instead of a float with no int.
TEST_F(D3d9RendererTest, TheAlphaReferenceReachesTheDeviceTruncatedWithinItsRange)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    ASSERT_NE(buffer, nullptr);
    m_renderer->SetVertexBuffer(buffer);
    // The fractions show truncation instead of rounding: 0.5 x 255 = 127.5 gives 127, 0.999 x 255
    // = 254.7 gives 254, and 0.25 x 255 = 63.75 gives 63. 2.0 would be 510 and is held at 255;
    // -0.5 is held at 0.
    const struct
    {
        float value;
        DWORD sent;
    } cases[] = {{0.5f, 127u}, {1.0f, 255u},  {0.999f, 254u}, {2.0f, 255u},
                 {-0.5f, 0u},  {1e30f, 255u}, {-1e30f, 0u},   {std::numeric_limits<float>::quiet_NaN(), 0u},
                 {0.25f, 63u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The reference is set between scenes and the same buffer is drawn again, so from row to
        // row nothing but this state changes.
        m_renderer->SetAlphaRefVal(c.value);
        ASSERT_TRUE(m_renderer->BeginScene());
        m_renderer->Render(PrimitiveType::TriangleList);
        EXPECT_TRUE(m_renderer->EndScene());
        // The starting value lies outside 0..255, so a query that wrote nothing could not pass for
        // a right answer.
        DWORD value = 12345u;
        ASSERT_EQ(Device()->GetRenderState(D3DRS_ALPHAREF, &value), D3D_OK);
        EXPECT_EQ(value, c.sent);
    }
}

// A stage's operations wait while it is disabled and go out when it is
// enabled; an operation without a translation is kept but sends nothing.
TEST_F(D3d9RendererTest, StageOperationsReachTheDeviceOnlyForAnEnabledStage)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    ASSERT_NE(buffer, nullptr);
    m_renderer->SetVertexBuffer(buffer);
    // One whole frame with one triangle, used to push pending states to the device. An ASSERT in a
    // lambda leaves the lambda alone, so a failed BeginScene skips this draw but the test goes on.
    const auto draw = [&]
    {
        ASSERT_TRUE(m_renderer->BeginScene());
        m_renderer->Render(PrimitiveType::TriangleList);
        EXPECT_TRUE(m_renderer->EndScene());
    };
    const auto stageState = [&](D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 12345u;
        // EXPECT is used here because ASSERT returns without a value and so does not compile in a
        // function that returns one. If the query fails, the odd starting value makes the caller's
        // comparison fail too.
        EXPECT_EQ(Device()->GetTextureStageState(2, type, &value), D3D_OK);
        return value;
    };
    // Both operations are set while stage 2 is still disabled, so the draw after them must leave
    // the device at D3DTOP_DISABLE.
    m_renderer->SetColorOp(2, StageOp::SelectArg1);
    m_renderer->SetAlphaOp(2, StageOp::Add);
    draw();
    EXPECT_EQ(stageState(D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(stageState(D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));

    // Nothing but the switch changes here. The operations recorded earlier must arrive without
    // being set again.
    m_renderer->EnableStage(2, true);
    draw();
    EXPECT_EQ(stageState(D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(stageState(D3DTSS_ALPHAOP), DWORD(D3DTOP_ADD));

    // 5 is an operation number without a translation. The device keeps SELECTARG1 from the draw
    // before; it is neither handed a raw 5 nor switched off.
    m_renderer->SetColorOp(2, 5);
    draw();
    EXPECT_EQ(stageState(D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));

    // Disabling replaces both operations on the device, the alpha one included, which had been
    // left at ADD.
    m_renderer->EnableStage(2, false);
    draw();
    EXPECT_EQ(stageState(D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(stageState(D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
}

// Layer darkening: every draw goes out lit, on black ambient, blending by the
// inverse of the layer factor and the factor. Depth stays off without a
// depth buffer whatever is asked.
TEST_F(D3d9RendererTest, LayerDarkeningDrawsWithTheLayerFactorAndDepthIsOnlyRecorded)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    ASSERT_NE(buffer, nullptr);
    m_renderer->SetVertexBuffer(buffer);
    const auto renderState = [&](D3DRENDERSTATETYPE type)
    {
        DWORD value = 12345u;
        EXPECT_EQ(Device()->GetRenderState(type, &value), D3D_OK);
        return value;
    };
    // The starting depth state is read instead of assumed. The request below asks for its
    // opposite, so if it reached the device the last check would see a change.
    const DWORD depthBefore = renderState(D3DRS_ZENABLE);
    // 0.5 x 255 truncated is 127, or 0x7F, and it fills all four bytes of the blend factor:
    // 0x7F7F7F7F. With the two blend modes checked below, a pixel becomes about half the source
    // plus half of what was there.
    m_renderer->SetLayerFactor(0.5f);
    m_renderer->EnableLayerDarkening(true);
    m_renderer->EnableZBuffer(depthBefore == FALSE);
    ASSERT_TRUE(m_renderer->BeginScene());
    m_renderer->Render(PrimitiveType::TriangleList);
    EXPECT_TRUE(m_renderer->EndScene());
    // Start-up turns lighting off, so TRUE here comes from layer darkening. Lit drawing on black
    // ambient, with alpha FF, is what makes the layer dark.
    EXPECT_EQ(renderState(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(renderState(D3DRS_AMBIENT), 0xFF000000u);
    EXPECT_EQ(renderState(D3DRS_BLENDFACTOR), 0x7F7F7F7Fu);
    // Source and destination must use opposite factors. With the same one on both sides, the two
    // weights would not add up to one for factors other than a half.
    EXPECT_EQ(renderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_INVBLENDFACTOR));
    EXPECT_EQ(renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_BLENDFACTOR));
    EXPECT_EQ(renderState(D3DRS_ZENABLE), depthBefore);
}

TEST_F(D3d9RendererTest, TheHalfPixelOffsetShiftsTheViewSentToTheDevice)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    matrix4 view;
    // Direct3D multiplies row vectors, so the translation sits in the fourth row: [3][0] moves
    // along x and [3][1] along y.
    view.m[3][0] = 10.0f;
    m_renderer->SetViewTransform(view);
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 3);
    m_renderer->SetVertexBuffer(buffer);
    ASSERT_TRUE(m_renderer->BeginScene());
    m_renderer->Render(PrimitiveType::TriangleList);
    // Zeroed first, so a query that failed to write could not show the expected 10.
    D3DMATRIX sent{};
    ASSERT_EQ(Device()->GetTransform(D3DTS_VIEW, &sent), D3D_OK);
    EXPECT_EQ(sent.m[3][0], 10.0f);
    EXPECT_EQ(sent.m[3][1], 0.0f);
    // The answer is the former setting, false on a fresh renderer. The new view reaches the device
    // without another draw: x goes from 10 to 9.5 and y from 0 to -0.5, half a unit less on both
    // axes.
    EXPECT_FALSE(m_renderer->SetHalfPixelOffset(true));
    ASSERT_EQ(Device()->GetTransform(D3DTS_VIEW, &sent), D3D_OK);
    EXPECT_EQ(sent.m[3][0], 9.5f);
    EXPECT_EQ(sent.m[3][1], -0.5f);
    // Now the former setting is true. The x value returns to exactly 10, which shows that the
    // offset is applied to the stored view and does not pile up with repeated switching.
    EXPECT_TRUE(m_renderer->SetHalfPixelOffset(false));
    ASSERT_EQ(Device()->GetTransform(D3DTS_VIEW, &sent), D3D_OK);
    EXPECT_EQ(sent.m[3][0], 10.0f);
    EXPECT_TRUE(m_renderer->EndScene());
}

// A scene opens on the current target: a pass meant for a render texture
// lands in it, not in the window.
TEST_F(D3d9RendererTest, BeginSceneOpensOnTheCurrentTargetNotAlwaysTheWindow)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> texture = m_renderer->CreateRenderTexture(32, 16, "pass");
    ASSERT_NE(texture, nullptr);
    const std::shared_ptr<IRenderTarget> window = m_renderer->GetDefaultRenderTarget();

    // The window is set by name so that the later switch has a known former target:
    // SetRenderTarget answers with the target it replaces.
    m_renderer->SetRenderTarget(window);
    ASSERT_TRUE(m_renderer->BeginScene());
    // A Direct3D clear is limited to the viewport, so the viewport is set to the whole target
    // before clearing.
    m_renderer->SetViewport(0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight);
    m_renderer->SetClearColor(color(0.0f, 0.0f, 1.0f, 1.0f));
    m_renderer->Clear(true, false);
    // The pixels are taken before EndScene, because presenting a frame may change what the back
    // buffer holds.
    std::vector<uint8_t> windowPixels = ReadBack(*window);
    EXPECT_TRUE(m_renderer->EndScene());
    ASSERT_FALSE(windowPixels.empty());
    // PixelAt is compared as red, green, blue from the high byte down, without alpha; blue is
    // 0x0000FF.
    EXPECT_EQ(PixelAt(windowPixels, window->GetWidth(), 5, 5), 0x0000FFu);

    EXPECT_EQ(m_renderer->SetRenderTarget(texture), window);
    ASSERT_TRUE(m_renderer->BeginScene());
    m_renderer->SetViewport(0, 0, 32, 16);
    m_renderer->SetClearColor(color(1.0f, 0.0f, 0.0f, 1.0f));
    m_renderer->Clear(true, false);
    // The window is read again while the texture's scene is open. It must still show the blue of
    // the first pass; red would mean that the second pass was drawn on the wrong target.
    windowPixels = ReadBack(*window);
    EXPECT_TRUE(m_renderer->EndScene());
    const std::vector<uint8_t> texturePixels = ReadBack(*texture);
    // Four bytes per pixel, 2048 in all. The size is asserted first because the pixel reads below
    // index into this data.
    ASSERT_EQ(texturePixels.size(), size_t(32 * 16 * 4));
    EXPECT_EQ(PixelAt(texturePixels, 32, 0, 0), 0xFF0000u);
    // The first and the last pixel together show that the clear covered the whole texture and not
    // just a corner.
    EXPECT_EQ(PixelAt(texturePixels, 32, 31, 15), 0xFF0000u);
    ASSERT_FALSE(windowPixels.empty());
    EXPECT_EQ(PixelAt(windowPixels, window->GetWidth(), 5, 5), 0x0000FFu) << "the pass went to the window";
}

// A viewport whose far edge lies past the int range does not fit a target
// that a scene binds: the target is drawn whole, and nothing overflows.
TEST_F(D3d9RendererTest, AViewportPastTheIntRangeDoesNotFitTheTargetItIsBoundTo)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> texture = m_renderer->CreateRenderTexture(32, 16, "far");
    ASSERT_NE(texture, nullptr);
    // The edge lies 5 below the largest int, so adding the width of 100 passes the range by 95.
    // Signed overflow is undefined in C++, and a sum that wrapped to a negative number would look
    // as if it fitted the target.
    const int far = std::numeric_limits<int>::max() - 5;
    ASSERT_TRUE(m_renderer->BeginScene());
    m_renderer->SetViewport(far, far, 100, 100);
    m_renderer->Clear(true, false); // the viewport is sent
    EXPECT_TRUE(m_renderer->EndScene());
    // No viewport is set after the switch, so the texture's scene starts with the far one still
    // recorded. It has to be dropped in favour of the full 32 x 16 area.
    m_renderer->SetRenderTarget(texture);
    ASSERT_TRUE(m_renderer->BeginScene());
    m_renderer->SetClearColor(color(1.0f, 0.0f, 0.0f, 1.0f));
    m_renderer->Clear(true, false);
    EXPECT_TRUE(m_renderer->EndScene());
    const std::vector<uint8_t> pixels = ReadBack(*texture);
    ASSERT_EQ(pixels.size(), size_t(32 * 16 * 4));
    // Red in both corners means the clear was not cut off by the old viewport.
    EXPECT_EQ(PixelAt(pixels, 32, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, 32, 31, 15), 0xFF0000u);
}

TEST_F(D3d9RendererTest, TheFrameBracketHoldsTheLockAndRefusesDrawsOutsideIt)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    EXPECT_FALSE(m_renderer->EndScene()) << "no scene is open";
    // Six vertices hold two triangles or three lines; the counts below build on that.
    auto buffer = m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 6);
    m_renderer->SetVertexBuffer(buffer);
    // A draw between scenes is dropped without being counted.
    m_renderer->Render(PrimitiveType::TriangleList);
    EXPECT_EQ(m_renderer->GetFrameCounters().drawCalls, 0u);

    ASSERT_TRUE(m_renderer->BeginScene());
    // The number is taken inside the scene, since BeginScene is what advances it. The checks below
    // show that neither a refused BeginScene nor EndScene moves it.
    const int frame = m_renderer->GetFrameNumber();
    EXPECT_FALSE(m_renderer->BeginScene()) << "a scene is open already";
    // The arguments are primitive type, first vertex and number of primitives: two triangles from
    // vertex 0 use exactly the six vertices.
    m_renderer->Render(PrimitiveType::TriangleList, 0, 2);
    m_renderer->Render(PrimitiveType::TriangleList, 1, 2); // 1 + 6 > 6
    // 3 is no drawable primitive type here; the call is dropped and leaves both counters alone.
    m_renderer->Render(3);
    // Without a range the whole buffer is drawn: six vertices give three lines.
    m_renderer->Render(PrimitiveType::LineList);
    EXPECT_EQ(m_renderer->GetFrameCounters().drawCalls, 2u);
    // Two triangles and three lines make 5. The refused draws add nothing, not even part of their
    // primitives.
    EXPECT_EQ(m_renderer->GetFrameCounters().primitives, 5u);
    EXPECT_TRUE(m_renderer->EndScene());
    EXPECT_EQ(m_renderer->GetFrameNumber(), frame);
    ASSERT_TRUE(m_renderer->BeginScene());
    EXPECT_EQ(m_renderer->GetFrameNumber(), frame + 1);
    EXPECT_TRUE(m_renderer->EndScene());
}

// Every frame bracket is a profiling section, also one that answers false: an
// end without an open scene still opens and closes its section.
TEST_F(D3d9RendererTest, TheFrameBracketsAreProfilingSectionsEvenWhenRefused)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    struct SCallback : IRendererCallback
    {
        void OnDeviceEvent(int) override {}
        // A name opens a section and an empty string closes the latest one, so a single list of
        // strings records the nesting.
        void OnRenderProfileScope(const char* name) override { events.emplace_back(name); }
        std::vector<std::string> events;
    };
    // The renderer can be handed a weak reference, so the test's own pointer is what keeps the
    // callback alive until the events have been compared.
    const auto callback = std::make_shared<SCallback>();
    m_renderer->SetCallback(callback);
    EXPECT_FALSE(m_renderer->EndScene());
    EXPECT_EQ(callback->events, (std::vector<std::string>{"cD3D9BaseRenderer::EndScene", ""}));
    // Cleared so that the list compared next starts with the first BeginScene.
    callback->events.clear();
    ASSERT_TRUE(m_renderer->BeginScene());
    EXPECT_FALSE(m_renderer->BeginScene());
    EXPECT_TRUE(m_renderer->EndScene());
    // The callback is detached before the comparison, so work done after this point, such as
    // shutting down, cannot add events to the list.
    m_renderer->SetCallback(std::weak_ptr<IRendererCallback>());
    // The accepted and the refused BeginScene give the same pair. The list ends with the opening
    // of EndScene because more sections may be nested inside it; what follows is checked by its
    // balance instead.
    const std::vector<std::string> expected = {"cD3D9BaseRenderer::BeginScene", "", "cD3D9BaseRenderer::BeginScene", "",
                                               "cD3D9BaseRenderer::EndScene"};
    // The slice below takes five events, so a shorter list has to stop the test here.
    ASSERT_GE(callback->events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(callback->events.begin(), callback->events.begin() + 5), expected);
    EXPECT_EQ(callback->events.back(), "");
    // Sections are balanced when exactly half of the events are empty strings: with n sections
    // there are 2n events and n closings.
    EXPECT_EQ(std::count(callback->events.begin(), callback->events.end(), std::string()) * 2,
              std::ptrdiff_t(callback->events.size()))
        << "every section is closed";
}

// The developer's debug key reaches the device while Ctrl and T are held as
// a frame ends, once per frame; either key alone does nothing.
TEST_F(D3d9RendererTest, EndSceneCallsTheDebugKeyWhileCtrlAndTAreHeld)
{
    // Counts the calls in place of the real debug action, which makes "once per frame" something
    // the test can check.
    class CountingRenderer : public cD3D9Renderer
    {
    public:
        void OnDebugKey() override { ++calls; }
        int calls = 0;
    };
    const auto counting = std::make_shared<CountingRenderer>(); // the fixture loaded the device module
    // The fixture's renderer is replaced before Start, so that Start initialises the counting one.
    // The local pointer keeps its full type, through which the counter is read.
    m_renderer = counting;
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    struct SKeys
    {
        // The simulated keys are shared by the whole program. Resetting them in a destructor also
        // covers a failed ASSERT, which returns early and would leave the keys held for later
        // tests.
        ~SKeys() { Os::StopSimulatingHeldKeys(); }
    } keys;
    // A letter of 0 means that no letter is held. The rows are the full combination, Ctrl alone, T
    // alone, and Ctrl with another letter; the first is the one that counts a call.
    const struct
    {
        bool control;
        char letter;
        int calls;
    } cases[] = {{true, 'T', 1}, {true, 0, 0}, {false, 'T', 0}, {true, 'R', 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Ctrl " << c.control << ", letter " << (c.letter ? c.letter : '-'));
        // The keys are held before the frame begins and stay held through it, so the check inside
        // the scene shows that the call waits for EndScene.
        Os::SimulateHeldKeys(c.control, c.letter);
        // Reset for each row, since the counter would otherwise carry the call of the first row
        // along.
        counting->calls = 0;
        ASSERT_TRUE(m_renderer->BeginScene());
        EXPECT_EQ(counting->calls, 0) << "not while the frame is drawn";
        ASSERT_TRUE(m_renderer->EndScene());
        EXPECT_EQ(counting->calls, c.calls);
    }
}

TEST_F(D3d9RendererTest, AFailedDeviceCreationIsReportedWithItsFallbacks)
{
    // Start-up tries three times before it gives up. Three forced failures use up all the
    // attempts, so the error is logged three times and the final message once.
    D3d9::TestControl::FailNextDeviceCreations(3);
    LogCapture log;
    EXPECT_FALSE(Start());
    EXPECT_EQ(log.Count("Renderer:     Error : D3DERR_NOTAVAILABLE"), 3u);
    EXPECT_EQ(log.Count("Renderer: Failed to create device "), 1u);
    EXPECT_EQ(log.Count("Renderer: Device created !"), 0u);
    EXPECT_EQ(m_renderer->GetDevice(), nullptr);
    // A failed start must not leave the renderer published as the current one, or other code would
    // reach an object without a device.
    EXPECT_EQ(GetCurrentRenderer(), nullptr);

    // One failure: the software fallback makes the device and says so.
    m_renderer = std::dynamic_pointer_cast<cD3D9Renderer>(CreateD3D9Renderer());
    // The factory returns the interface; the cast gives null if the object is of another class,
    // which has to be caught before Start uses it.
    ASSERT_NE(m_renderer, nullptr);
    // With one forced failure the first attempt fails and the second succeeds, so start-up as a
    // whole answers true and both lines below appear once.
    D3d9::TestControl::FailNextDeviceCreations(1);
    LogCapture second;
    EXPECT_TRUE(Start());
    EXPECT_EQ(second.Count("Renderer: Failed to create hardware device - using software instead (HAL)"), 1u);
    EXPECT_EQ(second.Count("Renderer: Device created !"), 1u);
}

TEST_F(D3d9RendererTest, NoWindowNoDevice)
{
    LogCapture log;
    // There are two ways to have no window: no description at all, and a description whose window
    // is null. Both are refused before a device is made, with the same log line, hence the count
    // of 2.
    EXPECT_FALSE(m_renderer->Init(nullptr, 320, 240));
    const OsWinData none(nullptr);
    EXPECT_FALSE(m_renderer->Init(&none, 320, 240));
    EXPECT_EQ(log.Count("Renderer: Failed to create device: no window"), 2u);
    EXPECT_EQ(m_renderer->GetDevice(), nullptr);
}

TEST_F(D3d9RendererTest, EveryCreationFailureAnswersEmptyWithItsLogLine)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    // The renderer registers resources of its own at start-up, so the check at the end compares
    // with this number instead of a fixed one.
    const size_t registered = size_t(m_renderer->GetRegistrySize());
    LogCapture log;
    EXPECT_EQ(m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 0), nullptr);
    // A missing layout fails apart from a bad count: four vertices would be fine, but there is no
    // definition to take the stride from.
    EXPECT_EQ(m_renderer->CreateVertexBuffer(std::shared_ptr<IVertexDef>(), 4), nullptr);
    // Counts are signed, so a negative one must be refused before it is turned into a byte size,
    // where it would become a huge unsigned number.
    EXPECT_EQ(m_renderer->CreateIndexBuffer(-3, false), nullptr);
    EXPECT_EQ(m_renderer->CreateRenderTexture(0, 16, "zero"), nullptr);
    const std::shared_ptr<IRenderTarget> taken = m_renderer->CreateRenderTexture(16, 16, "taken");
    ASSERT_NE(taken, nullptr);
    // Names are compared without regard to case, so "TAKEN" collides with "taken". The test keeps
    // the first texture alive in a variable, so the name is still in use.
    EXPECT_EQ(m_renderer->CreateRenderTexture(16, 16, "TAKEN"), nullptr);
    EXPECT_EQ(m_renderer->CreateRenderWindow(nullptr), nullptr);
    EXPECT_EQ(m_renderer->CreateTexture(0, 4, nullptr), nullptr);
    // The size is valid here; the fourth argument, 7, is what makes the call fail.
    EXPECT_EQ(m_renderer->CreateTexture(4, 4, nullptr, 7), nullptr);
    EXPECT_EQ(log.Count("Renderer: Failed to create a vertex buffer of 0 vertices (format 0x5)"), 1u);
    EXPECT_EQ(log.Count("Renderer: Failed to create an index buffer of -3 indices (16 bits)"), 1u);
    EXPECT_EQ(log.Count("Renderer: Failed to create render texture (0x16)"), 1u);
    EXPECT_EQ(log.Count("Renderer: Failed to create render texture TAKEN: the name is in use"), 1u);
    EXPECT_EQ(log.Count("Renderer: Failed to create a render window: no window"), 1u);
    // Only the good render texture, its texture and the vertex layout asked
    // for (format 5, kept for later buffers) joined the books.
    EXPECT_EQ(m_renderer->GetRegistrySize(), registered + 3);
    EXPECT_EQ(m_renderer->CountResources(ResourceType::VertexDef), 1);
    // Failed creations must not touch the live counters, or the totals would drift with each
    // refusal.
    EXPECT_EQ(m_renderer->GetStats().liveVertexBuffers, 0u);
    EXPECT_EQ(m_renderer->GetStats().liveIndexBuffers, 0u);
}

TEST_F(D3d9RendererTest, BuffersKeepTheirWritesInsideTheirStorage)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    auto vertices = m_renderer->CreateVertexBuffer(VertexFormat::PosColorTex, 10);
    ASSERT_NE(vertices, nullptr);
    // Three floats of position, four bytes of colour and two texture floats: 12 + 4 + 8 = 24
    // bytes, so ten vertices take 240.
    EXPECT_EQ(vertices->GetStride(), 24);
    EXPECT_EQ(m_renderer->GetStats().liveVertexBufferBytes, 240u);
    std::vector<uint8_t> source(24 * 10, 0xAB);
    // Lock takes the first element and a count. Index 10 is one past the last of ten vertices, so
    // even a single element there is out of range.
    EXPECT_EQ(vertices->Lock(10, 1), nullptr);
    EXPECT_EQ(vertices->Lock(-1, 2), nullptr);
    // 2 + 0x7FFFFFFF does not fit an int. The range check must refuse this without forming the
    // sum, which could wrap to a negative end that seems to lie inside.
    EXPECT_EQ(vertices->Lock(2, 0x7FFFFFFF), nullptr);
    void* last = vertices->Lock(9, 1);
    ASSERT_NE(last, nullptr);
    // A lock that succeeded is given back before the writes below, which need the buffer
    // themselves.
    vertices->Unlock();
    // 5 + 6 = 11 passes the end of ten vertices; the next line with 4 + 6 = 10 ends exactly on it
    // and is accepted.
    EXPECT_FALSE(vertices->Write(5, 6, source.data()));
    EXPECT_TRUE(vertices->Write(4, 6, source.data()));

    auto indices = m_renderer->CreateIndexBuffer(6, false);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetIndexSize(), 2);
    const uint32_t wide[6] = {};
    // The buffer holds 16-bit indices. A 32-bit lock is refused although the range is valid, since
    // the caller would step through the memory at twice the element size.
    EXPECT_EQ(indices->Lock32(0, 1), nullptr);
    EXPECT_FALSE(indices->Write32(0, 6, wide));
    const uint16_t narrow[6] = {0, 1, 2, 1, 3, 2};
    // 1 + 6 = 7 passes the six indices; the same data written from 0 fits exactly.
    EXPECT_FALSE(indices->Write16(1, 6, narrow));
    EXPECT_TRUE(indices->Write16(0, 6, narrow));

    // Release takes the buffer out of the books once.
    vertices->Release();
    // The second call must change nothing. If it counted the buffer out again, the unsigned totals
    // checked below would wrap round to large numbers.
    vertices->Release();
    EXPECT_EQ(m_renderer->GetStats().liveVertexBuffers, 0u);
    EXPECT_EQ(m_renderer->GetStats().liveVertexBufferBytes, 0u);
    // A released buffer reports no elements, so a lock that was valid before now finds nothing to
    // give out.
    EXPECT_EQ(vertices->GetCount(), 0);
    EXPECT_EQ(vertices->Lock(0, 1), nullptr);
}

// Writing no elements inside a buffer is done at once: it answers true and
// leaves the contents alone; an empty write past the end still fails, and an
// empty lock gives no pointer.
TEST_F(D3d9RendererTest, AnEmptyWriteInsideABufferSucceeds)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    auto vertices = m_renderer->CreateVertexBuffer(VertexFormat::PosColorTex, 4);
    ASSERT_NE(vertices, nullptr);
    // A known pattern fills the whole buffer, so a stray write by one of the empty calls would
    // show in the comparison further down.
    const std::vector<uint8_t> filled(24 * 4, 0xAB);
    ASSERT_TRUE(vertices->Write(0, 4, filled.data()));
    // The source pointer is valid, which leaves the zero count as the one unusual thing about
    // these calls.
    const uint8_t nothing[1] = {};
    EXPECT_TRUE(vertices->Write(1, 0, nothing));
    // The start may equal the element count as long as nothing is written: 4 + 0 ends on the end
    // of the buffer. One further, at 5, is outside it.
    EXPECT_TRUE(vertices->Write(4, 0, nothing));
    EXPECT_FALSE(vertices->Write(5, 0, nothing));
    // Lock and Write differ for zero elements: a write can report success, but a lock would have
    // to hand out a pointer to nothing, so it answers null.
    EXPECT_EQ(vertices->Lock(1, 0), nullptr);
    const auto* bytes = static_cast<const uint8_t*>(vertices->Lock(0, 4));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + filled.size()), filled);
    vertices->Unlock();

    auto indices = m_renderer->CreateIndexBuffer(6, false);
    ASSERT_NE(indices, nullptr);
    const uint16_t none16[1] = {};
    const uint32_t none32[1] = {};
    EXPECT_TRUE(indices->Write16(2, 0, none16));
    EXPECT_TRUE(indices->Write16(6, 0, none16));
    EXPECT_FALSE(indices->Write16(7, 0, none16));
    // The index size is checked before the shortcut for empty writes, so a mismatch fails even
    // when there is nothing to copy.
    EXPECT_FALSE(indices->Write32(2, 0, none32)) << "16-bit indices";
    EXPECT_EQ(indices->Lock16(2, 0), nullptr);
}

// A format word names its components; each is laid out after the ones before
// it, and only a coordinate nibble of 0x10 or 0x20 adds texture coordinates.
TEST(D3d9VertexDefinition, TheFormatWordGivesTheFlexibleFormatTheSizeAndTheOffsets)
{
    // An offset of 0 stands both for the first component and for an absent one. In 0x2D the normal
    // is missing, so diffuse starts at 12, specular at 16 and the coordinates at 20; two pairs of
    // floats then bring the stride to 20 + 16 = 36.
    const struct
    {
        int format;
        DWORD fvf;
        int stride, normal, diffuse, specular, texCoords;
    } cases[] = {
        {0x15, 0x142, 24, 0, 12, 0, 16}, // the movie panels' layout
        {0x03, 0x012, 24, 12, 0, 0, 0},
        {0x31, 0x002, 12, 0, 0, 0, 0}, // coordinate nibble 0x30: none
        {0x2D, 0x2C2, 36, 0, 12, 16, 20},
        {0x1A, 0x190, 24, 0, 0, 12, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        cD3D9VertexDef definition(c.format);
        EXPECT_EQ(definition.GetFVF(), c.fvf);
        EXPECT_EQ(definition.GetFormat(), c.format);
        EXPECT_EQ(definition.GetStride(), c.stride);
        EXPECT_EQ(definition.GetElementOffset(VertexElement::Position), 0);
        EXPECT_EQ(definition.GetElementOffset(VertexElement::Normal), c.normal);
        EXPECT_EQ(definition.GetElementOffset(VertexElement::Diffuse), c.diffuse);
        EXPECT_EQ(definition.GetElementOffset(VertexElement::Specular), c.specular);
        EXPECT_EQ(definition.GetElementOffset(VertexElement::TexCoords), c.texCoords);
        // 3 joins the bits of two components, so there is no single offset to give and the answer
        // is 0.
        EXPECT_EQ(definition.GetElementOffset(3), 0) << "no single component";
        EXPECT_EQ(definition.GetType(), ResourceType::VertexDef);
        EXPECT_TRUE(definition.IsManaged());
        // The definition is built directly instead of through a renderer. Its layout can be
        // computed, but it has no device to apply itself to, so Apply answers false.
        EXPECT_FALSE(definition.Apply(0)) << "no renderer";
    }
}

// A buffer that holds a device buffer refuses a second creation and keeps
// what it has; an index buffer takes its index size before it asks the device.
TEST_F(D3d9RendererTest, ASecondCreationOfABufferFailsAndKeepsTheFirst)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IVertexBuffer> vertices = m_renderer->CreateVertexBuffer(VertexFormat::PosColorTex, 4);
    auto* d3dVertices = dynamic_cast<cD3D9VertexBuffer*>(vertices.get());
    ASSERT_NE(d3dVertices, nullptr);
    // The raw pointer is kept only for comparison. Finding the same address after the refused call
    // shows that the first device buffer was not replaced.
    IDirect3DVertexBuffer9* const held = d3dVertices->GetD3DBuffer();
    ASSERT_NE(held, nullptr);
    // Both the layout and the count differ from the first creation, so any part of the second one
    // that was taken over would show in the stride, the count or the statistics.
    EXPECT_FALSE(d3dVertices->Create(m_renderer->CreateVertexDef(VertexFormat::PosColor), 8));
    EXPECT_EQ(d3dVertices->GetD3DBuffer(), held);
    EXPECT_EQ(d3dVertices->GetCount(), 4);
    EXPECT_EQ(d3dVertices->GetStride(), 24);
    EXPECT_EQ(m_renderer->GetStats().liveVertexBuffers, 1u);

    const std::shared_ptr<IIndexBuffer> indices = m_renderer->CreateIndexBuffer(6, false);
    auto* d3dIndices = dynamic_cast<cD3D9IndexBuffer*>(indices.get());
    ASSERT_NE(d3dIndices, nullptr);
    // This call differs in count and in index size. Because the buffer already holds a device
    // buffer, it is refused before the size is taken, and the 16-bit lock below still works.
    EXPECT_FALSE(d3dIndices->Create(12, true));
    EXPECT_EQ(d3dIndices->GetIndexSize(), 2);
    EXPECT_EQ(d3dIndices->GetCount(), 6);
    EXPECT_NE(d3dIndices->Lock16(0, 6), nullptr);
    d3dIndices->Unlock();
    EXPECT_EQ(m_renderer->GetStats().liveIndexBuffers, 1u);

    // This buffer was never created, so Create gets as far as taking the index size, 4 bytes,
    // before it fails on the count of 0. The order matters to a caller who reads the size after a
    // failure.
    cD3D9IndexBuffer empty;
    EXPECT_FALSE(empty.Create(0, true));
    EXPECT_EQ(empty.GetIndexSize(), 4) << "the size is taken before the device is asked";
    EXPECT_EQ(empty.GetD3DBuffer(), nullptr);
    EXPECT_EQ(m_renderer->GetStats().liveIndexBuffers, 1u);
}

// A vertex definition that holds a declaration makes it current on the
// device and gives its reference back once, at Release or at its end.
TEST_F(D3d9RendererTest, AShaderVertexDefinitionMakesItsDeclarationCurrentAndGivesItBack)
{
    // A temporary definition made before the device exists: applying it must answer false and not
    // reach for a device.
    EXPECT_FALSE(cD3D9ShaderVertexDef(VertexFormat::PosColorTex).ApplyDeclaration()) << "no renderer yet";
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    IDirect3DDevice9* device = m_renderer->GetDevice();
    ASSERT_NE(device, nullptr);
    // The offsets match the PosColorTex layout of 24 bytes: position at 0, colour at 12,
    // coordinates at 16. That is why the stride and format checks below hold for both
    // descriptions.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    declaration->AddRef(); // the test's own; the other goes to the definition
    {
        // The definition takes over one reference and adds none. Of the two that exist here, one
        // belongs to it and one to the test, which is what lets the test look at the declaration
        // after the definition has let go.
        cD3D9ShaderVertexDef definition(VertexFormat::PosColorTex, declaration);
        EXPECT_EQ(definition.GetFVF(), 0x142u);
        EXPECT_EQ(definition.GetStride(), 24);
        EXPECT_EQ(definition.GetType(), ResourceType::VertexDef);
        EXPECT_EQ(definition.GetDeclaration(), declaration);
        // A different layout is made current first, so the checks below cannot pass on a state
        // left over from earlier.
        ASSERT_EQ(device->SetFVF(D3DFVF_XYZ), D3D_OK);
        EXPECT_TRUE(definition.ApplyDeclaration());
        IDirect3DVertexDeclaration9* current = nullptr;
        ASSERT_EQ(device->GetVertexDeclaration(&current), D3D_OK);
        EXPECT_EQ(current, declaration);
        // GetVertexDeclaration adds a reference to what it returns. It has to be given back, or
        // the counts checked below would be one too high.
        if (current != nullptr)
            current->Release();
        DWORD fvf = 0;
        ASSERT_EQ(device->GetFVF(&fvf), D3D_OK);
        EXPECT_EQ(fvf, 0x142u) << "the declaration's layout is current";

        definition.Release();
        EXPECT_EQ(definition.GetDeclaration(), nullptr);
        // AddRef answers the new count, so 2 means that one reference, the test's own, was left.
        // The Release on the next line undoes this probe.
        EXPECT_EQ(declaration->AddRef(), 2u) << "the definition gave its reference back";
        declaration->Release();
        LogCapture log;
        EXPECT_FALSE(definition.ApplyDeclaration()) << "no declaration to make current";
    }
    // The definition was released by hand before its scope ended. A count of 2 after the probe
    // shows that its destructor did not release a second time.
    EXPECT_EQ(declaration->AddRef(), 2u) << "its end gave back nothing more";
    declaration->Release();
    {
        // A fresh reference for the second definition, which is not released by hand: this time
        // the destructor has to give it back.
        declaration->AddRef();
        const cD3D9ShaderVertexDef definition(VertexFormat::PosColorTex, declaration);
    }
    EXPECT_EQ(declaration->AddRef(), 2u) << "a definition's end gives its reference back";
    declaration->Release();
    // The test's own reference is the last one, so the count reaches 0 and the declaration is
    // freed.
    EXPECT_EQ(declaration->Release(), 0u);
}

TEST_F(D3d9RendererTest, TextureLocksAndUpdatesStayInsideTheLevel)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::vector<uint32_t> pixels(8 * 8, 0xFF336699u);
    const std::shared_ptr<ITexture> texture = m_renderer->CreateTexture(8, 8, pixels.data());
    ASSERT_NE(texture, nullptr);
    // UpdateData is called on the Direct3D class, so the interface pointer is cast; the shared
    // pointer above still owns the texture.
    auto* device = dynamic_cast<cD3D9Texture*>(texture.get());
    ASSERT_NE(device, nullptr);

    uint16_t pitch = 0;
    void* bits = texture->Lock(pitch);
    ASSERT_NE(bits, nullptr);
    // A row of eight 4-byte pixels takes 32 bytes. The device may pad rows, so the pitch may be
    // larger and code that fills the texture has to step by it.
    EXPECT_GE(pitch, 32);
    // A level can be locked once at a time. The refusal leaves the first lock in place, so one
    // Unlock succeeds and the next has nothing to unlock.
    EXPECT_EQ(texture->Lock(pitch), nullptr) << "locked already";
    EXPECT_TRUE(texture->Unlock());
    EXPECT_FALSE(texture->Unlock());

    {
        LogCapture log;
        const std::vector<uint32_t> larger(16 * 16, 0xFFFFFFFFu);
        // The source must have the size of the texture. 16 x 16 pixels would run past the 8 x 8
        // level, so the call is refused with a log line and not cut down to fit.
        EXPECT_FALSE(device->UpdateData(larger.data(), 16, 16));
        EXPECT_EQ(log.Count("Renderer: Wrong texture size passed to UpdateData"), 1u);
    }
    const std::vector<uint32_t> fresh(8 * 8, 0xFF00FF00u);
    EXPECT_TRUE(device->UpdateData(fresh.data(), 8, 8));

    // A render-target texture cannot be locked.
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(8, 8, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetTexture()->Lock(pitch), nullptr);
    // Direct3D allows render targets only in the default pool, never in the managed one, so such a
    // texture has to be made again after a device reset.
    EXPECT_FALSE(target->GetTexture()->IsManaged());

    // Released twice, counted out once.
    const uint32_t before = m_renderer->GetStats().liveTextures;
    texture->Release();
    texture->Release();
    // The render target's texture is still alive and counted, so the check compares with the
    // number before and expects a drop of exactly one.
    EXPECT_EQ(m_renderer->GetStats().liveTextures, before - 1);
    EXPECT_EQ(texture->Lock(pitch), nullptr);
}

// An empty texture is managed and found by its name (a generated one when
// none is given) until a new registration takes the name over.
TEST_F(D3d9RendererTest, AnEmptyTextureIsManagedAndRegisteredUnderItsName)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<cD3D9Texture> named = m_renderer->CreateEmptyTexture(16, 8, "spare");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->IsManaged());
    EXPECT_EQ(named->GetWidth(), 16);
    EXPECT_EQ(named->GetHeight(), 8);
    EXPECT_EQ(named->GetName(), "spare");
    // The lookup must give the same object that was created, not another texture with an equal
    // name.
    EXPECT_EQ(m_renderer->GetTexture("spare"), named);

    const std::shared_ptr<cD3D9Texture> unnamed = m_renderer->CreateEmptyTexture(4, 4, "");
    ASSERT_NE(unnamed, nullptr);
    // rfind with a start of 0 can match only at the beginning, so this tests for the generated
    // prefix; the rest of the name is left open.
    EXPECT_EQ(unnamed->GetName().rfind("##DYN##RES##", 0), 0u) << unnamed->GetName();
    EXPECT_EQ(m_renderer->GetTexture(unnamed->GetName()), unnamed);

    // Registering a name that is taken moves it to the new texture instead of failing, unlike
    // CreateRenderTexture, which refuses a name in use.
    m_renderer->RegisterTextureName(unnamed, "spare");
    EXPECT_EQ(m_renderer->GetTexture("spare"), unnamed);

    EXPECT_EQ(m_renderer->CreateEmptyTexture(0, 8, "none"), nullptr);
}

TEST_F(D3d9RendererTest, ReadPixelsRefusesAShortBuffer)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(8, 4, nullptr);
    ASSERT_NE(target, nullptr);
    std::vector<uint8_t> pixels(8 * 4 * 4, 0x5A);
    // The target needs 8 x 4 x 4 = 128 bytes and the call offers 127. It must refuse the whole
    // read, not deliver most of it; the untouched 0x5A below shows that nothing was copied to the
    // start.
    EXPECT_FALSE(target->ReadPixels(pixels.data(), uint32_t(pixels.size() - 1)));
    EXPECT_EQ(pixels[0], 0x5A);
    // Exactly 128 bytes is enough, so the limit is inclusive.
    EXPECT_TRUE(target->ReadPixels(pixels.data(), uint32_t(pixels.size())));
}

// A window keeps no backup: asked to switch one on or off, it answers false.
TEST_F(D3d9RendererTest, AWindowRefusesEveryBackupRequest)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> window = m_renderer->GetDefaultRenderTarget();
    ASSERT_NE(window, nullptr);
    for (const bool on : {true, false})
        EXPECT_FALSE(window->EnableBackup(on)) << on;
    // A window target has no texture behind it, so code that wants to draw from a target must
    // check for null.
    EXPECT_EQ(window->GetTexture(), nullptr);
}

// Another window gets a swap chain of its own, sized by the window; a scene on
// it draws there and presents into it.
TEST_F(D3d9RendererTest, AnotherWindowIsATargetOfItsOwn)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    SDL_Window* other = SDL_CreateWindow("second", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    {
        // The inner scope ends the test's hold on the target before SDL_DestroyWindow, so the swap
        // chain does not outlive the window it presents into.
        const OsWinData description(other);
        const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderWindow(&description);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetType(), ResourceType::RenderWindow);
        EXPECT_EQ(target->GetWidth(), 64);
        EXPECT_EQ(target->GetHeight(), 48);
        EXPECT_EQ(target->GetTexture(), nullptr);

        // The scene opened next binds this target, so the clear below goes into the second
        // window's own back buffer.
        m_renderer->SetRenderTarget(target);
        ASSERT_TRUE(m_renderer->BeginScene());
        m_renderer->SetViewport(0, 0, 64, 48);
        m_renderer->SetClearColor(color(0.0f, 1.0f, 0.0f, 1.0f));
        m_renderer->Clear(true, false);
        const std::vector<uint8_t> pixels = ReadBack(*target);
        // Both windows are read in the same scene, before anything is presented: one must hold the
        // green, the other must not.
        const std::vector<uint8_t> window = ReadBack(*m_renderer->GetDefaultRenderTarget());
        EXPECT_TRUE(m_renderer->EndScene());
        ASSERT_EQ(pixels.size(), size_t(64 * 48 * 4));
        EXPECT_EQ(PixelAt(pixels, 64, 63, 47), 0x00FF00u);
        ASSERT_FALSE(window.empty());
        // The game window was not cleared in this test, so its colour is unknown; all that can be
        // asked is that it is not the green of the other pass.
        EXPECT_NE(PixelAt(window, D3d9TestWindow::kWidth, 5, 5), 0x00FF00u) << "the pass went to the game window";
        // Null stands for no chosen target, and a scene must still open after it. Moving off the
        // second window here also matters for the order of destruction: its target is no longer
        // the current one when the scope ends.
        m_renderer->SetRenderTarget(nullptr);
        ASSERT_TRUE(m_renderer->BeginScene());
        EXPECT_TRUE(m_renderer->EndScene());
    }
    SDL_DestroyWindow(other);
}
