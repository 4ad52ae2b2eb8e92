// Device loss and reset on the Direct3D 9 back end, scripted through the
// stand-in's test controls (which refuse a Reset while any default-pool object
// lives, and fill every new default-pool colour buffer with magenta): the
// frames of a loss, the reset and its reload, the five-round limit, a changed
// adapter, render-texture backups, the screen-mode switch and vertical sync.
#include "D3d9TestWindow.h"
#include "render/d3d9/D3d9Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::D3d9;
using Tarvo::Test::D3d9RendererTest;
using Tarvo::Test::D3d9TestWindow;
using Tarvo::Test::LogCapture;
using Tarvo::Test::PixelAt;
using Tarvo::Test::ReadBack;

namespace
{
class CountingCallback final : public IRendererCallback
{
public:
    void OnDeviceEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

// Level 0 of a managed texture as 0xAARRGGBB texels, row by row.
std::vector<uint32_t> TexelsOf(ITexture& texture)
{
    uint16_t pitch = 0;
    auto* bytes = static_cast<const uint8_t*>(texture.Lock(pitch));
    std::vector<uint32_t> texels;
    if (bytes == nullptr)
        return texels;
    for (int y = 0; y < texture.GetHeight(); ++y)
        for (int x = 0; x < texture.GetWidth(); ++x)
            texels.push_back(reinterpret_cast<const uint32_t*>(bytes + size_t(y) * pitch)[x]);
    texture.Unlock();
    return texels;
}

class DeviceLoss : public D3d9RendererTest
{
protected:
    void SetUp() override
    {
        D3d9RendererTest::SetUp();
        m_callback = std::make_shared<CountingCallback>();
        m_renderer->SetCallback(m_callback);
    }
    // One frame on the window that clears it to the colour.
    bool ClearFrame(const color& tint, bool& ended)
    {
        m_renderer->SetRenderTarget(nullptr);
        if (!m_renderer->BeginScene())
            return false;
        m_renderer->SetViewport(0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight);
        m_renderer->SetClearColor(tint);
        m_renderer->Clear(true, false);
        ended = m_renderer->EndScene();
        return true;
    }
    // Draws into the render texture: cleared to the colour.
    void FillTexture(const std::shared_ptr<IRenderTarget>& target, const color& tint)
    {
        m_renderer->SetRenderTarget(target);
        ASSERT_TRUE(m_renderer->BeginScene());
        m_renderer->SetViewport(0, 0, target->GetWidth(), target->GetHeight());
        m_renderer->SetClearColor(tint);
        m_renderer->Clear(true, false);
        ASSERT_TRUE(m_renderer->EndScene());
        m_renderer->SetRenderTarget(nullptr);
    }

    std::shared_ptr<CountingCallback> m_callback;
};
} // namespace

// Three lost frames draw nothing (BeginScene true, EndScene false); the next
// resets the device, which the stand-in accepts only when every default-pool
// object (the window's back buffer and chain, render textures, a second
// window's chain) was released; the reload runs once and makes them again.
TEST_F(DeviceLoss, ALossIsSurvivedWithOneResetAndOneReload)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    SDL_Window* other = SDL_CreateWindow("second", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    {
        const OsWinData description(other);
        const std::shared_ptr<IRenderTarget> second = m_renderer->CreateRenderWindow(&description);
        const std::shared_ptr<IRenderTarget> texture = m_renderer->CreateRenderTexture(16, 8, "loss");
        const std::shared_ptr<IVertexBuffer> buffer =
            m_renderer->CreateVertexBuffer(VertexFormat::PosColor, 6);
        ASSERT_TRUE(second && texture && buffer);
        std::vector<uint8_t> vertices(size_t(6 * buffer->GetStride()), 0x3C);
        ASSERT_TRUE(buffer->Write(0, 6, vertices.data()));

        TestControl::SimulateDeviceLost(3);
        const LogCapture log;
        for (int frame = 0; frame < 3; ++frame)
        {
            bool ended = true;
            EXPECT_TRUE(ClearFrame(color(0, 0, 1, 1), ended)) << frame;
            EXPECT_FALSE(ended) << "a lost frame has no scene to end (frame " << frame << ")";
            EXPECT_FALSE(m_renderer->IsDeviceReady());
        }
        EXPECT_TRUE(m_callback->events.empty());
        EXPECT_EQ(TestControl::GetCounters().resetCalls, 0u);
        EXPECT_TRUE(log.Contains("Device is lost"));

        bool ended = false;
        ASSERT_TRUE(ClearFrame(color(0, 1, 0, 1), ended));
        EXPECT_TRUE(ended);
        const TestControl::Counters counters = TestControl::GetCounters();
        EXPECT_EQ(counters.resetCalls, 1u);
        EXPECT_EQ(counters.resetsSucceeded, 1u) << "a default-pool object was still alive at Reset";
        EXPECT_EQ(m_callback->events, std::vector<int>{1});
        EXPECT_TRUE(log.Contains("Performing device reset ..."));
        EXPECT_TRUE(log.Contains("Recreating resources ..."));
        // The device forgot its material and vertex colours; both went again.
        D3DMATERIAL9 material{};
        ASSERT_EQ(Device()->GetMaterial(&material), D3D_OK);
        EXPECT_EQ(material.Ambient.r, 1.0f);
        EXPECT_EQ(material.Ambient.a, 1.0f);
        DWORD colorVertex = FALSE;
        ASSERT_EQ(Device()->GetRenderState(D3DRS_COLORVERTEX, &colorVertex), D3D_OK);
        EXPECT_EQ(colorVertex, DWORD(TRUE));

        // Everything works again: the window, the render texture, the second
        // window, and the managed buffer kept its bytes.
        const std::vector<uint8_t> window = ReadBack(*m_renderer->GetDefaultRenderTarget());
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(PixelAt(window, D3d9TestWindow::kWidth, 10, 10), 0x00FF00u);
        FillTexture(texture, color(1, 0, 0, 1));
        const std::vector<uint8_t> red = ReadBack(*texture);
        ASSERT_FALSE(red.empty());
        EXPECT_EQ(PixelAt(red, 16, 15, 7), 0xFF0000u);
        EXPECT_EQ(ReadBack(*second).size(), size_t(64 * 48 * 4));
        const auto* kept = static_cast<const uint8_t*>(buffer->Lock(0, 6));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(kept, kept + vertices.size()), vertices);
        buffer->Unlock();
    }
    SDL_DestroyWindow(other);
}

// Five failed resets in one frame: BeginScene answers false (no endless
// retry); the next frame's reset succeeds and reloads once.
TEST_F(DeviceLoss, FiveFailedResetsFailTheFrameAndTheNextFrameRecovers)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    TestControl::SimulateDeviceLost(0);
    TestControl::FailNextResets(5);
    const LogCapture log;
    bool ended = false;
    EXPECT_FALSE(ClearFrame(color(1, 0, 0, 1), ended));
    EXPECT_EQ(TestControl::GetCounters().resetCalls, 5u);
    EXPECT_TRUE(m_renderer->NeedsReload());
    EXPECT_TRUE(log.Contains("Device reset failed"));
    EXPECT_TRUE(m_callback->events.empty());

    ASSERT_TRUE(ClearFrame(color(1, 0, 0, 1), ended));
    EXPECT_TRUE(ended);
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 1u);
    EXPECT_FALSE(m_renderer->NeedsReload());
    EXPECT_EQ(m_callback->events, std::vector<int>{1});
    const std::vector<uint8_t> window = ReadBack(*m_renderer->GetDefaultRenderTarget());
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(PixelAt(window, D3d9TestWindow::kWidth, 3, 3), 0xFF0000u);
}

// A backed-up render texture keeps its picture (made opaque) through a reset
// in a managed copy registered under its name; its own colour buffer comes
// back magenta, as every new default-pool buffer does.
TEST_F(DeviceLoss, ABackupKeepsTheRenderTexturePictureThroughAReset)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(16, 8, "kept");
    ASSERT_NE(target, nullptr);
    const std::shared_ptr<ITexture> own = target->GetTexture();
    ASSERT_TRUE(target->EnableBackup(true));
    const std::shared_ptr<ITexture> backup = target->GetTexture();
    ASSERT_NE(backup, own);
    EXPECT_TRUE(backup->IsManaged());
    EXPECT_EQ(m_renderer->GetTexture("kept"), backup);

    FillTexture(target, color(0.0f, 0.5f, 1.0f, 0.0f)); // alpha 0 is made opaque in the copy
    const std::vector<uint32_t> before = TexelsOf(*backup);
    ASSERT_EQ(before.size(), size_t(backup->GetWidth()) * backup->GetHeight());
    EXPECT_EQ(before[0], 0xFF007FFFu);

    TestControl::SimulateDeviceLost(1);
    bool ended = true;
    EXPECT_TRUE(ClearFrame(color(0, 0, 0, 1), ended));
    EXPECT_FALSE(ended);
    ASSERT_TRUE(ClearFrame(color(0, 0, 0, 1), ended));
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 1u);

    EXPECT_EQ(target->GetTexture(), backup);
    EXPECT_EQ(m_renderer->GetTexture("kept"), backup);
    EXPECT_EQ(TexelsOf(*backup), before);
    const std::vector<uint8_t> redrawn = ReadBack(*target);
    ASSERT_FALSE(redrawn.empty());
    EXPECT_EQ(PixelAt(redrawn, 16, 4, 4), 0xFF00FFu) << "the render texture itself is new after the reset";

    ASSERT_TRUE(target->EnableBackup(false));
    EXPECT_EQ(target->GetTexture(), own);
    EXPECT_EQ(m_renderer->GetTexture("kept"), own);
}

// A backed-up render texture resized to another size, smaller or larger, gets
// a backup of its new size under its name; one of its size stays as it is.
TEST_F(DeviceLoss, AResizedRenderTextureGetsABackupOfItsNewSize)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(16, 8, "sized");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->EnableBackup(true));
    std::shared_ptr<ITexture> backup = target->GetTexture();
    const struct
    {
        uint16_t width, height;
        bool remade;
    } steps[] = {{16, 8, false}, {8, 4, true}, {32, 16, true}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
        ASSERT_TRUE(target->Resize(step.width, step.height));
        const std::shared_ptr<ITexture> now = target->GetTexture();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetWidth(), step.width);
        EXPECT_EQ(now->GetHeight(), step.height);
        EXPECT_EQ(now != backup, step.remade);
        EXPECT_TRUE(now->IsManaged());
        EXPECT_EQ(m_renderer->GetTexture("sized"), now);
        backup = now;
    }
}

// A reset frees the default-pool objects and leaves managed ones alone.
TEST_F(DeviceLoss, FreeD3DDataKeepsManagedObjectsOnly)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::vector<uint32_t> pixels(4 * 4, 0xFF123456u);
    const std::shared_ptr<ITexture> managed = m_renderer->CreateTexture(4, 4, pixels.data());
    const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderTexture(8, 8, nullptr);
    ASSERT_TRUE(managed && target);
    m_renderer->FreeD3DData(true);
    EXPECT_TRUE(managed->IsLoaded());
    EXPECT_FALSE(target->GetTexture()->IsLoaded());
    EXPECT_EQ(static_cast<cD3D9RenderTarget&>(*target).GetColorSurface(), nullptr);
    EXPECT_EQ(static_cast<cD3D9RenderTarget&>(*m_renderer->GetDefaultRenderTarget()).GetColorSurface(),
              nullptr);

    m_renderer->FreeD3DData(false);
    EXPECT_FALSE(managed->IsLoaded());
}

// A changed adapter (another monitor under the same name) asks the front end
// for a new renderer; BeginScene refuses to draw meanwhile.
TEST_F(DeviceLoss, AChangedAdapterRequestsANewRenderer)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    EXPECT_EQ(m_renderer->ValidateAdapter(), 0);
    TestControl::ChangeAdapterMonitor();
    const LogCapture log;
    EXPECT_EQ(m_renderer->ValidateAdapter(), 1);
    EXPECT_TRUE(m_renderer->IsResetRequested());
    EXPECT_TRUE(log.Contains("Video adapter isn't valid anymore !"));
    EXPECT_TRUE(log.Contains("    Cur Adapters count 1"));
    EXPECT_FALSE(m_renderer->BeginScene());

    TestControl::SetAdapterCount(0);
    EXPECT_EQ(m_renderer->ValidateAdapter(), 1) << "a changed adapter stays changed";
}

TEST_F(DeviceLoss, NoAdapterLeftIsReportedAsSuch)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    TestControl::SetAdapterCount(0);
    const LogCapture log;
    EXPECT_EQ(m_renderer->ValidateAdapter(), 2);
    EXPECT_FALSE(m_renderer->IsResetRequested());
    EXPECT_TRUE(log.Contains("There is no available video adapters"));
}

// Full-screen sizes snap to the largest 60 Hz mode within the request.
TEST_F(DeviceLoss, FullScreenSnapsToA60HzModeWithinTheRequest)
{
    const std::vector<D3DDISPLAYMODE> modes = {
        {1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {960, 720, 75, D3DFMT_X8R8G8B8}};
    TestControl::SetFakeDisplayModes(modes);
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const struct
    {
        int width, height;
        UINT expectedWidth, expectedHeight;
    } cases[] = {{1000, 700, 800, 600}, {1024, 768, 1024, 768}, {700, 500, 700, 500}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(m_renderer->SetFullScreen(true, c.width, c.height)) << "was windowed";
        EXPECT_TRUE(m_renderer->IsFullScreen());
        EXPECT_EQ(m_renderer->GetPresentParameters().BackBufferWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(m_renderer->GetPresentParameters().BackBufferHeight, c.expectedHeight) << c.height;
        EXPECT_EQ(m_renderer->GetDefaultRenderTarget()->GetWidth(), c.expectedWidth);
        EXPECT_TRUE(m_renderer->SetFullScreen(true, c.width, c.height)) << "no change";
        EXPECT_TRUE(m_renderer->SetFullScreen(false, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight));
        EXPECT_FALSE(m_renderer->IsFullScreen());
    }
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 6u);
}

// Leaving full screen resets to a smaller back buffer: the viewport the last
// full-screen frame used goes again only where it fits the new back buffer,
// else the whole back buffer is the viewport; no call fails on the way.
TEST_F(DeviceLoss, LeavingFullScreenKeepsOnlyAViewportThatFitsTheSmallerBackBuffer)
{
    TestControl::SetFakeDisplayModes({{640, 480, 60, D3DFMT_X8R8G8B8}});
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const struct
    {
        int x, y, width, height; // the last full-screen frame's viewport
        DWORD expectedX, expectedY, expectedWidth, expectedHeight;
    } cases[] = {
        {0, 0, 640, 480, 0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight},   // the whole screen
        {300, 200, 40, 40, 0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight}, // beyond the right edge
        {0, 230, 100, 20, 0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight},  // below the bottom
        {10, 20, 100, 50, 10, 20, 100, 50},                                        // inside: kept
        {0, 0, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight, 0, 0, D3d9TestWindow::kWidth,
         D3d9TestWindow::kHeight}, // exactly the window
    };
    for (const auto& c : cases)
    {
        m_renderer->SetFullScreen(true, 640, 480);
        ASSERT_TRUE(m_renderer->IsFullScreen());
        m_renderer->SetRenderTarget(nullptr);
        ASSERT_TRUE(m_renderer->BeginScene());
        m_renderer->SetViewport(c.x, c.y, c.width, c.height);
        m_renderer->SetClearColor(color(0, 0, 1, 1));
        m_renderer->Clear(true, false);
        ASSERT_TRUE(m_renderer->EndScene());

        const LogCapture log;
        m_renderer->SetFullScreen(false, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight);
        EXPECT_FALSE(m_renderer->IsFullScreen());
        EXPECT_EQ(log.Count("DirectX error"), 0u) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        D3DVIEWPORT9 viewport{};
        ASSERT_EQ(m_renderer->GetDevice()->GetViewport(&viewport), D3D_OK);
        EXPECT_EQ(viewport.X, c.expectedX) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(viewport.Y, c.expectedY) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(viewport.Width, c.expectedWidth) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(viewport.Height, c.expectedHeight) << c.x << "," << c.y << " " << c.width << "x" << c.height;

        // The next windowed frame draws over the whole window.
        bool ended = false;
        ASSERT_TRUE(ClearFrame(color(0, 1, 0, 1), ended));
        EXPECT_TRUE(ended);
        const std::vector<uint8_t> window = ReadBack(*m_renderer->GetDefaultRenderTarget());
        ASSERT_EQ(window.size(), size_t(D3d9TestWindow::kWidth * D3d9TestWindow::kHeight * 4));
        EXPECT_EQ(PixelAt(window, D3d9TestWindow::kWidth, D3d9TestWindow::kWidth - 1, D3d9TestWindow::kHeight - 1),
                  0x00FF00u);
    }
}

// A refused switch puts the windowed flag back (the size stays).
TEST_F(DeviceLoss, AFailedFullScreenSwitchStaysWindowed)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    TestControl::FailNextResets(1);
    EXPECT_FALSE(m_renderer->SetFullScreen(true, 640, 480));
    EXPECT_FALSE(m_renderer->IsFullScreen());
    EXPECT_EQ(m_renderer->GetPresentParameters().BackBufferWidth, 640u);
    bool ended = false;
    ASSERT_TRUE(ClearFrame(color(1, 1, 1, 1), ended)) << "the next frame resets windowed";
    EXPECT_FALSE(m_renderer->IsFullScreen());
}

TEST_F(DeviceLoss, VerticalSyncGoesThroughAResetOnlyWhereTheDeviceHasIt)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    EXPECT_TRUE(m_renderer->SetVSync(false));
    EXPECT_EQ(m_renderer->GetPresentParameters().PresentationInterval, UINT(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 1u);
    EXPECT_FALSE(m_renderer->SetVSync(true));
    EXPECT_TRUE(m_renderer->GetVSync());
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 2u);
    m_renderer->Shutdown();

    TestControl::Reset();
    TestControl::SetNoVsync(true);
    m_renderer = std::dynamic_pointer_cast<cD3D9Renderer>(CreateD3D9Renderer());
    ASSERT_TRUE(Start());
    const UINT interval = m_renderer->GetPresentParameters().PresentationInterval;
    EXPECT_FALSE(m_renderer->SetVSync(true));
    EXPECT_EQ(m_renderer->GetPresentParameters().PresentationInterval, interval);
    EXPECT_EQ(TestControl::GetCounters().resetCalls, 0u);
}

// Resizing the window target to its size recreates nothing; another size
// resets the back buffer to it.
TEST_F(DeviceLoss, ResizingTheWindowTargetResetsOnlyForANewSize)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const std::shared_ptr<IRenderTarget> window = m_renderer->GetDefaultRenderTarget();
    EXPECT_TRUE(window->Resize(D3d9TestWindow::kWidth, D3d9TestWindow::kHeight));
    EXPECT_EQ(TestControl::GetCounters().resetCalls, 0u);
    EXPECT_TRUE(window->Resize(200, 100));
    EXPECT_EQ(TestControl::GetCounters().resetsSucceeded, 1u);
    EXPECT_EQ(window->GetWidth(), 200);
    EXPECT_EQ(m_renderer->GetPresentParameters().BackBufferHeight, 100u);
    EXPECT_EQ(ReadBack(*window).size(), size_t(200 * 100 * 4));
    EXPECT_TRUE(window->Resize(D3d9TestWindow::kWidth, D3d9TestWindow::kHeight));
}

// Another window's swap chain is made anew after a reset at the size of the
// window then, not at the size it had before: a window the player resized
// gets a back buffer of its new size.
TEST_F(DeviceLoss, AnotherWindowTakesItsWindowsSizeAgainAfterAReset)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    SDL_Window* other = SDL_CreateWindow("second", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    {
        const OsWinData description(other);
        const std::shared_ptr<IRenderTarget> second = m_renderer->CreateRenderWindow(&description);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->GetWidth(), 64);
        SDL_SetWindowSize(other, 80, 60);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(other, &width, &height);
        ASSERT_EQ(width, 80);
        ASSERT_EQ(height, 60);

        TestControl::SimulateDeviceLost(1);
        bool ended = true;
        ASSERT_TRUE(ClearFrame(color(0, 0, 1, 1), ended));
        ASSERT_TRUE(ClearFrame(color(0, 1, 0, 1), ended));
        ASSERT_EQ(TestControl::GetCounters().resetsSucceeded, 1u);
        EXPECT_EQ(second->GetWidth(), 80);
        EXPECT_EQ(second->GetHeight(), 60);
        EXPECT_EQ(ReadBack(*second).size(), size_t(80 * 60 * 4));
    }
    SDL_DestroyWindow(other);
}

// Without desktop composition there is no window snapshot.
TEST_F(DeviceLoss, TheWindowSnapshotIsNotAvailable)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    EXPECT_FALSE(m_renderer->IsCompositionEnabled());
    EXPECT_FALSE(m_renderer->ReadRenderTarget(D3d9TestWindow::kWidth, D3d9TestWindow::kHeight));
    EXPECT_FALSE(m_renderer->BlitToWindow());
}

// In full screen another window gets no swap chain and cannot present; the
// memory surface is made once per format and size.
TEST_F(DeviceLoss, FullScreenMakesNoSecondSwapChainAndTheMemorySurfaceIsKeptPerSize)
{
    ASSERT_TRUE(Start()) << D3d9TestWindow::Error();
    const LogCapture log;
    D3DSURFACE_DESC description{};
    IDirect3DSurface9* first = m_renderer->GetMemorySurface(D3DFMT_X8R8G8B8, 16, 8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_renderer->GetMemorySurface(D3DFMT_X8R8G8B8, 16, 8), first);
    EXPECT_EQ(log.Count("Creating new mem surface"), 1u);
    IDirect3DSurface9* other = m_renderer->GetMemorySurface(D3DFMT_X8R8G8B8, 32, 8);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->GetDesc(&description), D3D_OK);
    EXPECT_EQ(description.Width, 32u);
    EXPECT_EQ(log.Count("Creating new mem surface"), 2u);

    SDL_Window* second = SDL_CreateWindow("second", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr) << SDL_GetError();
    m_renderer->SetFullScreen(true, 640, 480);
    ASSERT_TRUE(m_renderer->IsFullScreen());
    {
        const OsWinData description2(second);
        const std::shared_ptr<IRenderTarget> target = m_renderer->CreateRenderWindow(&description2);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(static_cast<cD3D9RenderTarget&>(*target).GetColorSurface(), nullptr);
        EXPECT_FALSE(target->FlipBuffer());
        EXPECT_EQ(TestControl::GetCounters().liveSwapChains, 0);
    }
    m_renderer->SetFullScreen(false, D3d9TestWindow::kWidth, D3d9TestWindow::kHeight);
    SDL_DestroyWindow(second);
}
