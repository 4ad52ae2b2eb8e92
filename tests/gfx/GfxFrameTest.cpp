// Frames on the null device: passes queued by scene code are prepared once,
// drawn in draw-key order per viewport with the overlay after the main queue,
// and counted in the device's statistics; a device reset in the middle of a
// frame makes drawables rebuild their ranges before they draw.
#include "GfxTestSupport.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxScreenshot.h"
#include "render/RendererCommon.h"
#include "support/LogCapture.h"

#include <array>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Every test calls this after Start, and the quad comes back already loaded. Priority and order
// together form its draw key. Each drawn quad adds itself to the log, so the vector shows the draw
// order; tests that pass a null log read the quad's own counters instead.
std::shared_ptr<TestQuad> Quad(std::vector<TestQuad*>* log, uint32_t priority, uint32_t order,
                               const std::string& texture = std::string())
{
    auto quad = std::make_shared<TestQuad>(texture, log);
    quad->SetDrawPriority(priority);
    quad->SetDrawOrder(order);
    // Loading gives the quad its vertex range at once: the console command test reads a buffer id
    // of at least 0 without rendering a frame. It does not fill the range; a quad hidden by the
    // cut-off still has 0 rebuilds after a frame.
    quad->LoadResources();
    return quad;
}

// Resets the device's drawables in the middle of the preparation, as a device
// reset inside BeginScene does after the frame was prepared.
class ResetTrigger final : public CGfxObject2D
{
public:
    bool PreRender(const std::shared_ptr<IRenderer>&) override
    {
        // The event is raised from inside the renderer's own preparation loop, so drawables
        // prepared earlier in the same frame lose their finished state.
        if (fire)
            CGfxRenderer::GetInstance()->OnDeviceEvent(1);
        // Cleared after the first call, so preparing the trigger again does not raise a second
        // reset. The count of 2 rebuilds in the reset test relies on this.
        fire = false;
        // Preparation reports success, so the frame goes on to draw the quads after the reset.
        return true;
    }
    bool fire = true;
};
} // namespace

TEST_F(FrontEndTest, DrawablesAreDrawnByDrawKeyAndCounted)
{
    // The file is written before Start. Tests that write one later, as the image resource tests
    // do, call RefreshFileMap before they ask for it.
    Write("tile.png", SolidPng(16, 16));
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    // The keys are chosen so that neither insertion order nor draw order alone gives the expected
    // result. Priority decides first: 7/50 comes before 8/0, and 8/0 before 9/1, although 50 is
    // the largest order value.
    auto top = Quad(&drawn, 9, 1, "tile.png");
    auto bottom = Quad(&drawn, 7, 50, "tile.png");
    auto middle = Quad(&drawn, 8, 0);
    auto hidden = Quad(&drawn, 10, 0);
    // The hidden quad has the highest priority, so if it were drawn it would appear last in the
    // log and raise the draw calls from 3 to 4.
    hidden->SetVisible(false);
    for (const auto& quad : {top, bottom, middle, hidden})
        scene->AddObject(quad);

    // An empty scene list is refused and queues no pass, so the counters below belong to the one
    // pass queued next.
    EXPECT_FALSE(renderer.RenderObjects(nullptr, nullptr, {}));
    EXPECT_TRUE(renderer.RenderToTarget(nullptr, nullptr, scene));
    EXPECT_TRUE(renderer.Render());
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{bottom.get(), middle.get(), top.get()}));
    for (const auto& quad : {top, bottom, middle})
    {
        EXPECT_EQ(quad->rebuilds, 1);
        EXPECT_EQ(quad->drawsWithStaleData, 0);
    }
    const SFrameCounters& counters = Device().GetFrameCounters();
    EXPECT_EQ(counters.drawCalls, 3u);
    // Each quad is two triangles, so 3 draw calls make 6 primitives.
    EXPECT_EQ(counters.primitives, 6u);
    EXPECT_EQ(counters.clears, 1u);
    const SRendererStats& stats = Device().GetStats();
    EXPECT_EQ(stats.texturesUsed, 1u); // one texture, counted once
    // The 16x16 picture takes 4 bytes a pixel on the device, 1024 bytes in all. Two quads use it,
    // but the bytes are counted once.
    EXPECT_EQ(stats.textureBytesUsed, 16u * 16u * 4u);
    EXPECT_EQ(stats.vertexBuffersUsed, 1u);
    EXPECT_EQ(renderer.GetDeviceValue(), 16u * 16u * 4u);

    // Passes are forgotten: the next frame without passes draws nothing.
    drawn.clear();
    renderer.Render();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(top->rebuilds, 1); // nothing changed, nothing rebuilt
}

TEST_F(FrontEndTest, TheCutOffHidesWhatLiesUnderAndTheDebugSceneStaysOnTop)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    auto covered = Quad(&drawn, 7, 3);
    auto dialog = Quad(&drawn, 7, 9);
    scene->AddObject(covered);
    scene->AddObject(dialog);
    auto debugText = Quad(&drawn, 0, 0);
    renderer.GetDebugScene()->AddObject(debugText);

    // The tracked value only rises within a frame: 7/9 becomes the cut-off and returns true, while
    // the lower 7/5 is refused and leaves it alone.
    EXPECT_TRUE(renderer.TrackMaxValue(7, 9));
    EXPECT_FALSE(renderer.TrackMaxValue(7, 5));
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    // The cut-off hides keys below it and keeps an equal one: 7/3 is dropped and 7/9 is drawn. The
    // debug quad at 0/0 lies far below and still appears, because the overlay is not cut.
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{dialog.get(), debugText.get()}));
    // Render puts the cut-off back to 0, so a dialog that wants to hide what lies under it has to
    // track its key again for each frame.
    EXPECT_EQ(renderer.GetDrawCutOff(), 0u);

    // The next frame has no cut-off.
    drawn.clear();
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{covered.get(), dialog.get(), debugText.get()}));
}

// The overlay is never cut off, so what it draws under the frame's cut-off
// (the debug lines lie low) is prepared like the rest before it is drawn;
// what the cut-off hides in the game's scenes is neither prepared nor drawn.
TEST_F(FrontEndTest, TheOverlayUnderTheCutOffIsPreparedBeforeItIsDrawn)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    auto covered = Quad(&drawn, 7, 3);
    auto dialog = Quad(&drawn, 7, 500);
    scene->AddObject(covered);
    scene->AddObject(dialog);
    // Key 7/100 lies between the covered quad at 7/3 and the cut-off at 7/500. It is drawn after
    // the dialog in spite of its lower key, since the overlay is a queue of its own.
    auto debugLines = Quad(&drawn, 7, 100);
    renderer.GetDebugScene()->AddObject(debugLines);

    renderer.TrackMaxValue(7, 500);
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{dialog.get(), debugLines.get()}));
    EXPECT_EQ(debugLines->rebuilds, 1);
    EXPECT_EQ(debugLines->drawsWithStaleData, 0);
    EXPECT_EQ(dialog->drawsWithStaleData, 0);
    EXPECT_EQ(covered->rebuilds, 0);
    EXPECT_EQ(covered->draws, 0);
}

TEST_F(FrontEndTest, PassesSharingAViewportAreDrawnOnceAndEachViewportClearsItsRectangle)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto first = renderer.CreateScene2D();
    auto second = renderer.CreateScene2D();
    auto a = Quad(&drawn, 7, 5);
    auto b = Quad(&drawn, 7, 1);
    first->AddObject(a);
    second->AddObject(b);
    auto corner = renderer.CreateViewport();
    // The rectangle is given in fractions of the window, so 0.5 becomes half the window's width in
    // pixels in the checks below.
    corner->SetRect(0.5f, 0.5f, 0.5f, 0.5f);

    renderer.RenderToTarget(nullptr, nullptr, first);
    renderer.RenderToTarget(nullptr, corner, second);
    // A null viewport stands for the main one, so this call joins the pass of the first call
    // instead of making a third. That gives two clears for three calls.
    renderer.RenderToTarget(nullptr, nullptr, second);
    renderer.Render();
    // The main viewport's pass holds both scenes, sorted together; the corner
    // draws b again.
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{b.get(), a.get(), b.get()}));
    EXPECT_EQ(Device().GetFrameCounters().clears, 2u);
    int x, y, w, h;
    // The device still holds the last rectangle set in the frame. It is the corner's, so the
    // corner was drawn after the main viewport.
    Device().GetViewport(x, y, w, h);
    const auto window = renderer.GetDefaultRenderWindow();
    EXPECT_EQ(x, int(window->GetWidth() / 2));
    EXPECT_EQ(w, int(window->GetWidth() / 2));
}

// A pass whose scenes are none of them 2D scenes draws nothing, and its
// viewport is neither set nor cleared.
TEST_F(FrontEndTest, APassWithoutA2DSceneIsSkippedWhole)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    auto shown = Quad(&drawn, 7, 1);
    scene->AddObject(shown);
    // This scene is built directly as the base type and not by CreateScene2D. Its quad is visible
    // and loaded, so only the type of the scene keeps it off the screen.
    auto plain = std::make_shared<CGfxScene>();
    auto unseen = Quad(&drawn, 7, 2);
    plain->AddObject(unseen);
    auto corner = renderer.CreateViewport();
    corner->SetRect(0.5f, 0.5f, 0.5f, 0.5f);

    renderer.RenderToTarget(nullptr, nullptr, scene);
    // Queued last on purpose: if this pass were begun, the corner's rectangle would be left in the
    // device and the check of the whole window would fail.
    renderer.RenderToTarget(nullptr, corner, plain);
    renderer.Render();
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{shown.get()}));
    EXPECT_EQ(Device().GetFrameCounters().clears, 1u);
    int x, y, w, h;
    Device().GetViewport(x, y, w, h);
    const auto window = renderer.GetDefaultRenderWindow();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{0, 0, int(window->GetWidth()), int(window->GetHeight())}))
        << "the main viewport's rectangle, set by the only pass drawn";
}

TEST_F(FrontEndTest, RenderTexturesDrawTheirPassesBeforeTheWindow)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto mirrorScene = renderer.CreateScene2D();
    auto windowScene = renderer.CreateScene2D();
    auto reflected = Quad(&drawn, 7, 0);
    auto shown = Quad(&drawn, 7, 0);
    mirrorScene->AddObject(reflected);
    windowScene->AddObject(shown);
    auto mirror = renderer.CreateRenderTexture("mirror", 32, 32, false);
    ASSERT_TRUE(mirror->LoadResources());

    // The window's pass is queued first, yet the reflected quad is expected first in the log.
    // Queued render textures are drawn before the window whatever the order of the calls.
    renderer.RenderToTarget(nullptr, nullptr, windowScene);
    renderer.RenderToTarget(mirror, nullptr, mirrorScene);
    EXPECT_TRUE(mirror->Enqueue());
    renderer.Render();
    EXPECT_EQ(drawn, (std::vector<TestQuad*>{reflected.get(), shown.get()}));
    EXPECT_EQ(Device().GetFrameCounters().drawCalls, 1u); // counted per device scene: the window's
    EXPECT_EQ(reflected->rebuilds, 1); // prepared once, though queued for a target

    // Not enqueued: its passes are not drawn.
    drawn.clear();
    // Enqueue holds for one frame only. The call made for the frame before does not carry over, so
    // this pass is dropped.
    renderer.RenderToTarget(mirror, nullptr, mirrorScene);
    renderer.Render();
    EXPECT_TRUE(drawn.empty());
}

// A render texture enqueued without a pass of its own is neither begun,
// cleared nor presented; the frame goes on and its time is stored.
TEST_F(FrontEndTest, AQueuedTargetWithoutAPassIsNotDrawn)
{
    CGfxRenderer& renderer = Start();
    auto scene = renderer.CreateScene2D();
    auto quad = Quad(nullptr, 7, 1);
    scene->AddObject(quad);
    auto mirror = renderer.CreateRenderTexture("mirror", 32, 32, false);
    ASSERT_TRUE(mirror->LoadResources());
    // The frame number is read through the common base class of the devices. The cast is to a
    // reference, so a device of another kind would throw here instead of giving a null pointer.
    auto& device = dynamic_cast<cRendererCommon&>(Device());

    const int frames = device.GetFrameNumber();
    const uint32_t index = renderer.GetFrameTimeIndex();
    EXPECT_TRUE(mirror->Enqueue());
    renderer.RenderToTarget(nullptr, nullptr, scene);
    EXPECT_TRUE(renderer.Render());
    EXPECT_EQ(device.GetFrameNumber(), frames + 1) << "the window's device scene only";
    EXPECT_EQ(device.GetFrameCounters().clears, 1u);
    EXPECT_EQ(quad->draws, 1);
    // The frame times form a ring of 200 entries, so index 199 is followed by 0.
    EXPECT_EQ(renderer.GetFrameTimeIndex(), (index + 1) % 200);

    // With a pass it is drawn in the same way as the window.
    EXPECT_TRUE(mirror->Enqueue());
    renderer.RenderToTarget(mirror, nullptr, scene);
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    // The number rises once per device scene: 1 for the first frame, then 2 for the mirror and the
    // window, which makes 3.
    EXPECT_EQ(device.GetFrameNumber(), frames + 3);
}

TEST_F(FrontEndTest, AfterADeviceResetDrawablesRebuildTheirRangesBeforeTheyDraw)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    auto quad = Quad(&drawn, 7, 1);
    auto other = Quad(&drawn, 7, 2);
    auto trigger = std::make_shared<ResetTrigger>();
    trigger->LoadResources();
    scene->AddObject(quad);
    scene->AddObject(other);
    scene->AddObject(trigger); // prepared after the quads
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    // The trigger is not a TestQuad and does not log itself, so 2 entries mean that each quad was
    // drawn once and the reset neither dropped nor doubled a draw.
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(quad->drawsWithStaleData, 0);
    EXPECT_EQ(other->drawsWithStaleData, 0);
    // The first rebuild comes from the normal preparation and the second from the reset that
    // followed it, before the draw.
    EXPECT_EQ(quad->rebuilds, 2);
}

TEST_F(FrontEndTest, ConsoleCommandsSwitchDevicesAndFlags)
{
    CGfxRenderer& renderer = Start();
    std::vector<TestQuad*> drawn;
    auto quad = Quad(&drawn, 7, 1);
    const auto before = quad->Range().bufferId;
    ASSERT_GE(before, 0);

    // Switching to another type replaces the device; drawables keep their
    // ranges and rewrite them.
    Tarvo::Test::LogCapture log;
    // Leading spaces and upper case are accepted. Type 1 is the GL device.
    EXPECT_TRUE(renderer.ExecuteCommand("  SWITCH GL"));
    EXPECT_EQ(renderer.GetRendererType(), 1);
    EXPECT_EQ(log.Count("Switching low level renderer ..."), 1u);
    EXPECT_EQ(log.Count("Vertex data reloaded"), 1u);
    EXPECT_TRUE(quad->Range().IsAllocated());
    // The range keeps its place but its contents are marked as outdated, so the quad has to write
    // its vertices again for the new device.
    EXPECT_TRUE(quad->Range().IsDirty());
    EXPECT_TRUE(renderer.ExecuteCommand("switch gl")); // already running
    EXPECT_EQ(log.Count("Switching low level renderer ..."), 1u);
    // The two spaces make the second word empty, so the command fails like an unknown device name
    // and the running device stays.
    EXPECT_FALSE(renderer.ExecuteCommand("switch  null")); // empty second word
    EXPECT_FALSE(renderer.ExecuteCommand("switch metal"));
    EXPECT_EQ(renderer.GetRendererType(), 1);
    EXPECT_FALSE(renderer.ExecuteCommand(""));

    // disable / enable keep the configured type.
    EXPECT_FALSE(renderer.ExecuteCommand("disable"));
    EXPECT_EQ(renderer.GetRendererType(), -1);
    EXPECT_FALSE(renderer.ExecuteCommand("enable"));
    // The configured type is the one set by the switch above, so enable comes back to GL.
    EXPECT_EQ(renderer.GetRendererType(), 1);

    const bool chart = renderer.HasRenderFlags(RenderFlags::FpsChart);
    EXPECT_FALSE(renderer.ExecuteCommand("fpschart"));
    EXPECT_NE(renderer.HasRenderFlags(RenderFlags::FpsChart), chart);
    // Toggled a second time to leave the flag as it was found.
    renderer.ToggleRenderFlags(RenderFlags::FpsChart);

    const bool vsync = Device().GetVSync();
    EXPECT_FALSE(renderer.ExecuteCommand("vsync"));
    // Two toggles bring the device back to its starting value, so the log count of 2 is what shows
    // that both commands worked.
    EXPECT_FALSE(renderer.ExecuteCommand("VSYNC"));
    EXPECT_EQ(Device().GetVSync(), vsync);
    EXPECT_EQ(log.Count("Switching vsync from"), 2u);
    EXPECT_TRUE(renderer.GetVSync()); // the renderer's own flag is untouched
    // Setting the value the flag already has returns false.
    EXPECT_FALSE(renderer.SetVSync(true));
}

TEST_F(FrontEndTest, DebugTextsAreLimitedPerFrameAndTheCountersRestart)
{
    CGfxRenderer& renderer = Start();
    // One text more than the limit of 80: the last one is dropped without an error.
    for (int i = 0; i < 81; ++i)
        renderer.AddDebugTextDefault("line", color(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetDebugTextsUsed(), 80u);
    // Lines are kept apart from the texts, so this one is accepted although the texts are full.
    renderer.AddDebugLine(vec2(0, 0), vec2(10, 10), color(1, 0, 0, 1));
    EXPECT_EQ(renderer.GetDebugLines().size(), 1u);
    renderer.Render();
    EXPECT_EQ(renderer.GetDebugTextsUsed(), 0u);
    EXPECT_TRUE(renderer.GetDebugLines().empty());
    renderer.AddDebugTextCentered(vec2(100, 100), "centre", color(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetDebugTextsUsed(), 1u);
}

TEST_F(FrontEndTest, TheStatisticsOverlayTakesNineteenOfTheNextFramesTexts)
{
    // 32 x 32 pixels at 4 bytes are 4096 bytes, the 4 KB the overlay shows.
    Write("tile.png", SolidPng(32, 32));
    CGfxRenderer& renderer = Start();
    const bool was = renderer.HasRenderFlags(RenderFlags::Statistics);
    renderer.AddRenderFlags(RenderFlags::Statistics);
    std::vector<TestQuad*> drawn;
    auto scene = renderer.CreateScene2D();
    auto quad = Quad(&drawn, 7, 1, "tile.png");
    scene->AddObject(quad);
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render(); // this frame used one 4 KiB texture
    renderer.Render(); // the overlay shows the figures of the frame before
    const std::vector<std::string> texts = renderer.GetDebugTexts();
    ASSERT_EQ(texts.size(), 19u);
    EXPECT_EQ(texts[0], "Renderer : ");
    EXPECT_EQ(texts[1], "Texture usage stats :");
    EXPECT_EQ(texts[2], "Memory : 4 KB");
    EXPECT_EQ(texts[3], "Count  : 1");
    EXPECT_EQ(texts[7], "Vertex buffer usage stats :");
    // The shift by 10 divides by 1024 and rounds down, as the overlay's text does.
    EXPECT_EQ(texts[11], "Memory : " + std::to_string(Device().GetStats().liveVertexBufferBytes >> 10) + " KB");
    EXPECT_EQ(texts[18], "Count  : " + std::to_string(Device().GetStats().liveIndexBuffers));
    // 19 overlay texts and 70 more would be 89, so the last 9 are dropped at the limit of 80.
    for (int i = 0; i < 70; ++i)
        renderer.AddDebugTextDefault("more", color(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetDebugTextsUsed(), 80u); // 61 fitted beside the 19
    renderer.SetRenderFlags(RenderFlags::Statistics, was);
}

TEST_F(FrontEndTest, TheFrameRateAverageFollowsTheOverlay)
{
    // A ring with no measured time yet gives 50 instead of a division by zero.
    EXPECT_EQ(CGfxRenderer::AverageFps(std::vector<float>(200, 0.0f)), 50.0f);
    // Times are in microseconds, so 20000 is a frame at 50 fps.
    std::vector<float> times(200, 20000.0f);
    times[0] = 10000.0f; // one frame at 100 fps
    // The rates are averaged, not the times: (199 * 50 + 100) / 200 is 50.25, while the rate of
    // the mean time of 19950 would be about 50.13.
    EXPECT_FLOAT_EQ(CGfxRenderer::AverageFps(times), 50.25f);

    CGfxRenderer& renderer = Start();
    // Both flags are cleared first, so the test does not depend on the state it finds.
    renderer.RemoveRenderFlags(RenderFlags::Statistics | RenderFlags::FpsChart);
    renderer.AddRenderFlags(RenderFlags::FpsChart);
    renderer.Render(); // the chart alone shows nothing
    EXPECT_EQ(renderer.GetDebugTexts(true).size(), 0u);
    renderer.AddRenderFlags(RenderFlags::Statistics);
    renderer.Render();
    renderer.Render(); // after the 19 overlay texts of the frame before
    const std::vector<std::string> pool = renderer.GetDebugTexts(true);
    ASSERT_EQ(pool.size(), 20u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the measured figure open.
    EXPECT_EQ(pool[19].rfind("Avg Fps ", 0), 0u);
    renderer.RemoveRenderFlags(RenderFlags::Statistics | RenderFlags::FpsChart);
}

TEST_F(FrontEndTest, TheLayerDarkeningViewDarkensTheMainQueueOnly)
{
    CGfxRenderer& renderer = Start();
    const bool was = renderer.HasRenderFlags(RenderFlags::LayerDarkening);
    renderer.AddRenderFlags(RenderFlags::LayerDarkening);
    auto scene = renderer.CreateScene2D();
    auto game = Quad(nullptr, 7, 1);
    auto debug = Quad(nullptr, 15, 1);
    scene->AddObject(game);
    renderer.GetDebugScene()->AddObject(debug);
    renderer.RenderToTarget(nullptr, nullptr, scene);
    renderer.Render();
    EXPECT_EQ(game->drawsDarkened, 1);
    EXPECT_EQ(debug->draws, 1);
    EXPECT_EQ(debug->drawsDarkened, 0);
    // The renderer's flag is still set here, but the device's switch is off again: it is on for
    // the main queue and turned off before the overlay.
    EXPECT_FALSE(Device().IsLayerDarkeningEnabled());
    renderer.SetRenderFlags(RenderFlags::LayerDarkening, was);
}

TEST_F(FrontEndTest, FrameTimesFillTheRingAndEndSceneTimeIsTaken)
{
    CGfxRenderer& renderer = Start();
    const uint32_t index = renderer.GetFrameTimeIndex();
    for (int i = 0; i < 3; ++i)
        renderer.Render();
    EXPECT_EQ(renderer.GetFrameTimeIndex(), (index + 3) % 200);
    // The ring has its full size from the start and does not grow with the frames.
    EXPECT_EQ(renderer.GetFrameTimes().size(), 200u);
    // Taking the time also resets it. This first call throws away what the frames left, so the
    // next one gives 0.
    renderer.TakeEndSceneTime();
    EXPECT_EQ(renderer.TakeEndSceneTime(), 0);
    EXPECT_EQ(renderer.NextId(), 0);
    // The value set is the next one handed out, and the count goes on from there.
    renderer.SetNextId(1);
    EXPECT_EQ(renderer.NextId(), 1);
    EXPECT_EQ(renderer.NextId(), 2);
}

TEST(ScreenshotTest, TheBmpIsCutFromTheTopLeftStoredBottomUpAndPadded)
{
    // A 4x2 BGRA picture; the shot takes 3x2 of it.
    std::vector<uint8_t> bgra(4 * 2 * 4);
    // Each byte holds its own offset, 0 to 31, so the output shows which source byte went where.
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint8_t(i);
    // The first number is the width of the source in pixels, which sets the step between rows at
    // 16 bytes; the other two are the size of the shot.
    const std::vector<uint8_t> bmp = EncodeScreenshotBmp(bgra.data(), 4, 3, 2);
    // BMP header fields are little-endian, so the lowest byte comes first.
    const auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
    const uint32_t row = 12; // 9 bytes padded to 12
    // The file header of 14 bytes and the info header of 40 make 54; with two rows of 12 the file
    // has 78 bytes.
    ASSERT_EQ(bmp.size(), 54u + 2 * row);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32(2), 54u + 2 * row);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    // The positive height is what tells a reader that the rows are stored bottom-up.
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
    EXPECT_EQ(u32(34), 2 * row);
    // The first stored row is the bottom one (source row 1, bytes 16..).
    const std::vector<uint8_t> bottom(bmp.begin() + 54, bmp.begin() + 54 + row);
    // The fourth byte of each pixel (19, 23, 27) is dropped, the fourth pixel (28 to 31) is cut
    // off, and three zeros fill the row to 12 bytes.
    EXPECT_EQ(bottom, (std::vector<uint8_t>{16, 17, 18, 20, 21, 22, 24, 25, 26, 0, 0, 0}));
    const std::vector<uint8_t> top(bmp.begin() + 54 + row, bmp.end());
    EXPECT_EQ(top, (std::vector<uint8_t>{0, 1, 2, 4, 5, 6, 8, 9, 10, 0, 0, 0}));
}

TEST(ScreenshotTest, NumberedShotsTakeTheFirstFreeName)
{
    TempDir dir;
    for (int n = 0; n < 5; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Screenshot%03d.bmp", n);
        // The temporary stream creates the file and closes it at the end of the statement, so
        // names 000 to 004 are taken before the shot is written.
        std::ofstream(dir / name) << "x";
    }
    // The bytes are written as given, so two of them are enough; the picture need not be a
    // complete BMP.
    const std::vector<uint8_t> bytes = {'B', 'M'};
    ASSERT_TRUE(WriteNumberedScreenshot(dir.Path().string(), bytes));
    std::ifstream written(dir / "Screenshot005.bmp", std::ios::binary);
    ASSERT_TRUE(written.is_open());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "BM");
}

TEST_F(FrontEndTest, TheNullDeviceGivesNoScreenshot)
{
    CGfxRenderer& renderer = Start();
    TempDir dir;
    renderer.SetScreenshotFolder(dir.Path().string());
    const LogCapture log;
    EXPECT_FALSE(renderer.SaveScreenshot(1024, 768));
    // A request is carried out during the next Render, while SaveScreenshot tries at once. One
    // failure from each gives the 2 log lines.
    renderer.RequestScreenshot();
    renderer.Render();
    // The folder is empty, so the first free name would be 000 if a shot had been written.
    EXPECT_FALSE(std::filesystem::exists(dir / "Screenshot000.bmp"));
    // Each attempt says why no picture came.
    EXPECT_EQ(log.Count("No screenshot: the frame could not be read back"), 2u)
        << testing::PrintToString(log.Lines());
}
