/*
 * Owns the device renderer and the managers for images, fonts and pooled buffers, and turns queued
 * passes into frames. Callers queue passes with RenderObjects and targets with Enqueue; Render
 * then prepares each distinct scene once, draws the queued targets, draws the game window last and
 * empties the queues. A device switch frees everything that lives on the old device, starts the
 * new one and reloads in dependency order, falling back to the null device if need be. Initialize
 * must run before use and Finalize takes the parts down, the device last.
 */
#include "gfx/GfxRenderer.h"

#include "core/Kelm.h"
#include "gfx/GfxBufferPool.h"
#include "gfx/GfxChart2D.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxDebugText.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxParticleEmitter2D.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxScreenshot.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxWideImage2D.h"
#include "io/FileSystem.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Threads.h" // GetPerformanceCounter
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/d3d9/RendererFactory.h"
#include "render/textures/TtexConverters.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace Tarvo
{
namespace
{
// The render flag mask that every renderer shares.
std::atomic<uint32_t> g_renderFlags{0};
// The live renderer (CGfxRenderer::GetInstance).
std::weak_ptr<CGfxRenderer> g_instance;

// The device's budget for released textures kept for reuse.
constexpr uint32_t kTextureCacheLimit = 0x3F00000;
// Length of the ring of frame times that StoreFrameTime fills, in microseconds.
constexpr size_t kFrameTimeSamples = 200;
// Handed to the device with layer darkening, which covers the main queue only and is off again
// before the overlay scenes.
constexpr float kLayerFactor = 0.87f;
// The name of the placeholder image slot.
constexpr const char* kNoTextureImage = "__NO_TEX__";
// The font manager's share of a device switch and refresh (nothing until
// fonts exist).
enum class FontStep
{
    Refresh,
    Release,
    Capture,
};
// Tolerates a null manager, so the switch and refresh paths can call it without a check of their
// own.
void RunFontStep([[maybe_unused]] CGfxFontManager* fonts, [[maybe_unused]] FontStep step)
{
    if (fonts == nullptr)
        return;
    if (step == FontStep::Refresh)
        fonts->RefreshInUse();
    else if (step == FontStep::Release)
        fonts->ReleaseAll();
    else
        fonts->CaptureAll();
}

// Orthographic over width x height pixels, origin top left, near 0, far 2:
// x' = 2x/w - 1, y' = 1 - 2y/h, z' = -z/2. A zero side maps to 1 pixel so the
// matrix stays finite.
matrix4 PixelProjection(int width, int height)
{
    // For 800 x 600, pixel (0, 0) maps to (-1, 1), (400, 300) to (0, 0) and (800, 600) to (1, -1).
    // The translation sits in the last row, so points multiply from the left as row vectors.
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    return matrix4(2.0f / w, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / h, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, -1.0f,
                   1.0f, 0.0f, 1.0f);
}

// The 32x32 placeholder: "NO TEX" in purple over a red, green and clear checker.
std::vector<uint32_t> NoTexturePixels()
{
    // Each row must be 32 characters, one for each pixel across; the first and last rows are the
    // gap between repeats of the word.
    static const char* const kRows[7] = {
        "................................", "..#...#..##....#####.###.#...#..",
        "..##..#.#..#.....#...#....#.#...", "..#.#.#.#..#.....#...##....#....",
        "..#..##.#..#.....#...#....#.#...", "..#...#..##......#...###.#...#..",
        "................................"};
    const uint32_t purple = ToARGB(color(0.5f, 0.0f, 0.8f, 1.0f));
    const uint32_t red = ToARGB(color(1.0f, 0.3f, 0.3f, 1.0f));
    const uint32_t green = ToARGB(color(0.3f, 1.0f, 0.3f, 1.0f));
    const uint32_t clear = ToARGB(color(0.0f, 0.0f, 0.0f, 0.0f));
    std::vector<uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            uint32_t& pixel = pixels[size_t(y * 32 + x)];
            // Rows 2 to 29 are 28 rows, so the seven-row pattern repeats four times, and two rows
            // of plain checker remain above and below. Outside the letters the clear test comes
            // before the parity test: where x + y is 5 or 10 the pixel is clear, at 6 it is red
            // and at 7 green.
            if (y >= 2 && y <= 29 && kRows[(y - 2) % 7][x] == '#')
                pixel = purple;
            else if ((x + y) % 5 == 0)
                pixel = clear;
            else
                pixel = (x + y) % 2 == 0 ? red : green;
        }
    return pixels;
}

} // namespace

IGfxProfilerHook::~IGfxProfilerHook() = default;
IGfxRenderer::~IGfxRenderer() = default;

// The ring gets its full size here because StoreFrameTime writes by index and never appends.
CGfxRenderer::CGfxRenderer() : m_frameTimes(kFrameTimeSamples, 0.0f) {}

CGfxRenderer::~CGfxRenderer()
{
    if (g_instance.lock().get() == this)
        g_instance.reset();
}

std::shared_ptr<CGfxRenderer> CGfxRenderer::GetInstance()
{
    return g_instance.lock();
}

bool CGfxRenderer::Initialize(const std::shared_ptr<CGfxRenderer>& self, IHost* host, IKelm* core, int type)
{
    // Set first, since InitLowLevelRenderer locks it to register this renderer as the device's
    // callback. The caller must already hold the renderer in a shared pointer.
    m_self = self;
    g_instance = self;
    // The flag is static, so a renderer finalized earlier in the process has left it set.
    CGfxResource::SetRendererFinalizing(false);
    m_host = host;
    m_core = core;
    m_type = type;
    m_configuredType = type;

    CGfxFileSystem::Source source;
    if (core != nullptr)
        source = [core] { return core->GetFileSystem(); };
    m_fileSystem = std::make_shared<CGfxFileSystem>(source);
    CGfxFileSystem::SetInstance(m_fileSystem);
    // The managers exist before the device starts, because InitLowLevelRenderer puts the
    // placeholder picture into an image slot.
    m_images = std::make_shared<CGfxImageManager>();
    m_fonts = std::make_shared<CGfxFontManager>();
    m_vertexPool = std::make_shared<CGfxVertexBufferManager>();
    CGfxVertexBufferManager::SetInstance(m_vertexPool);
    m_indexPool = std::make_shared<CGfxIndexBufferManager>();
    CGfxIndexBufferManager::SetInstance(m_indexPool);

    m_device = CreateDeviceRenderer(NormalizeRendererType(type));
    if (!m_device)
    {
        TARVO_RENDERER_LOG(3, "RenderSystem failed to create!");
        return false;
    }
    // A failed start has already dropped m_device, so the fallback begins from an empty pointer.
    if (!InitLowLevelRenderer())
    {
        // The device could not start on this machine: the game runs on the null device.
        m_device = CreateDeviceRenderer(RendererType::Null);
        if (!m_device || !InitLowLevelRenderer())
        {
            TARVO_RENDERER_LOG(3, "RenderSystem failed to init!");
            return false;
        }
    }

    // Comes after the device start: the window takes the device's default target in its
    // constructor.
    m_defaultWindow = std::static_pointer_cast<CGfxRenderWindow>(
        std::dynamic_pointer_cast<CGfxRenderTarget>(CreateRenderWindow()));
    // With this flag RenderTargetFrame adds the debug scene to the window's passes.
    m_defaultWindow->SetDebugFlag(true);
    m_mainViewport = std::static_pointer_cast<CGfxViewport>(CreateViewport());
    m_debugScene = std::dynamic_pointer_cast<CGfxScene2D>(CreateScene2D());
    // Sends the debug scene to the overlay queue, where the cut-off set by TrackMaxValue does not
    // hide it.
    m_debugScene->SetCutOff(false);
    MakeFpsChart();
    // Starting point for the first frame time; without it the first sample would count from an
    // arbitrary moment.
    m_previousCounter = GetPerformanceCounter();
    return true;
}

// Starts the current m_device and applies the settings that must survive a switch. Used for the
// first start and for each later device. On failure it drops the device, so callers can test
// m_device for null.
bool CGfxRenderer::InitLowLevelRenderer()
{
    if (!m_device)
        return false;
    // Registered before Init. A device event raised during Init is ignored by OnDeviceEvent,
    // because m_lowLevelInitialised is not set yet.
    m_device->SetCallback(std::static_pointer_cast<IRendererCallback>(m_self.lock()));
    const OsWinData window(m_host != nullptr ? m_host->GetWindowHandle() : nullptr);
    if (!m_device->Init(&window, m_backWidth, m_backHeight))
    {
        TARVO_RENDERER_LOG(3, "RenderSystem failed to init!");
        m_device.reset();
        return false;
    }
    m_device->SetCacheLimit(kTextureCacheLimit);
    // m_vsync outlives the device, so a new one takes over the last setting.
    m_device->SetVSync(m_vsync);
    // Runs for each new device, since the placeholder texture belongs to the device that made it.
    if (m_images)
        m_images->AssignImage(kNoTextureImage, CreateImageFromTexture(GetNoTexture(), 32, 32));
    m_lowLevelInitialised = true;
    return true;
}

// Like the three getters below, works without a core and then reports nothing found.
bool CGfxRenderer::GetFontDesc(const std::string& name, SFontDesc& out) const
{
    return m_core != nullptr && m_core->GetFontDesc(name, out);
}

std::shared_ptr<IKelmImageParser> CGfxRenderer::CreateImageParser() const
{
    return m_core ? m_core->CreateImageParser() : nullptr;
}

std::shared_ptr<IKelmAtlasManager> CGfxRenderer::GetAtlasManager() const
{
    return m_core ? m_core->GetAtlasManager() : nullptr;
}

std::shared_ptr<IFileSystem> CGfxRenderer::GetFileSystem() const
{
    return m_core ? m_core->GetFileSystem() : nullptr;
}

void CGfxRenderer::BeginProfile(const char* name)
{
    if (m_profiler)
        m_profiler->BeginSection(name);
}

void CGfxRenderer::EndProfile(const char* name)
{
    if (m_profiler)
        m_profiler->EndSection(name);
}

// Duplicates are kept: a target enqueued twice in a frame is drawn twice by Render.
void CGfxRenderer::EnqueueTarget(const std::shared_ptr<CGfxRenderTarget>& target)
{
    if (target)
        m_targetQueue.emplace_back(target);
}

// One callback carries both ends of a section: a name opens it, and a null or empty name closes
// the one opened last.
void CGfxRenderer::OnRenderProfileScope(const char* name)
{
    if (name != nullptr && *name != '\0')
        BeginProfile(name);
    else
        EndProfile("");
}

// Rebuilds device data after event 1 and ignores other events, as well as any that arrive before
// the device is initialised. Fonts and images are refreshed before the drawables take their ranges
// again.
void CGfxRenderer::OnDeviceEvent(int event)
{
    if (event != 1 || !m_lowLevelInitialised)
        return;
    RunFontStep(m_fonts.get(), FontStep::Refresh);
    if (m_images)
        m_images->RefreshInUse();
    // Every loaded drawable takes its ranges again and marks them dirty; the
    // data is rebuilt before it draws (see Render).
    CGfxObject::ReleaseAllDeviceResources();
    CGfxObject::RestoreAllDeviceResources();
    // Tells RenderTargetFrame to prepare its queues once more, as this event can arrive after the
    // frame's preparation. Render clears the mark at the end of the frame.
    m_deviceRestored = true;
}

// ---- Factories

std::shared_ptr<IGfxViewport> CGfxRenderer::CreateViewport()
{
    return std::make_shared<CGfxViewport>();
}

std::shared_ptr<IGfxScene2D> CGfxRenderer::CreateScene2D()
{
    return std::make_shared<CGfxScene2D>();
}

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::CreateRenderWindow()
{
    auto window = std::make_shared<CGfxRenderWindow>();
    // Possible only once the shared pointer exists. Without the self pointer, Enqueue would pass
    // null and the window would not be queued.
    window->SetSelf(window);
    return window;
}

std::shared_ptr<IGfxRenderTexture> CGfxRenderer::CreateRenderTexture(const std::string& name, int width,
                                                                     int height, bool backup)
{
    // The texture has no device target yet; the caller has to call LoadResources before drawing
    // into it.
    auto texture = std::make_shared<CGfxRenderTexture>(name, width, height, backup);
    texture->SetSelf(texture);
    return texture;
}

std::shared_ptr<IGfxImage2D> CGfxRenderer::CreateImage2D()
{
    return std::make_shared<CGfxImage2D>();
}

std::shared_ptr<IGfxText2D> CGfxRenderer::CreateText2D()
{
    return std::make_shared<CGfxText2D>();
}

std::shared_ptr<IGfxWideImage2D> CGfxRenderer::CreateWideImage2D()
{
    return std::make_shared<CGfxWideImage2D>();
}

std::shared_ptr<IGfxCustom2D> CGfxRenderer::CreateCustom2D()
{
    return std::make_shared<CGfxCustom2D>();
}

std::shared_ptr<IGfxAnimatedCustom2D> CGfxRenderer::CreateAnimatedCustom2D()
{
    return std::make_shared<CGfxAnimatedCustom2D>();
}

std::shared_ptr<IGfxParticleEmitter2D> CGfxRenderer::CreateParticleEmitter2D()
{
    return std::make_shared<CGfxParticleEmitter2D>();
}

std::shared_ptr<IGfxChart2D> CGfxRenderer::CreateChart2D()
{
    return std::make_shared<CGfxChart2D>();
}

// ---- Services

uint32_t CGfxRenderer::GetDeviceValue()
{
    return m_device ? m_device->GetStats().textureBytesUsed : 0;
}

// Gives back pooled buffers no longer referenced and, with flushCache, the textures the device
// keeps for reuse. The usual budget is put back at once, so later releases are cached again.
bool CGfxRenderer::FreeUnreferenced(bool flushCache)
{
    if (m_vertexPool)
        m_vertexPool->FreeUnreferenced();
    if (m_indexPool)
        m_indexPool->FreeUnreferenced();
    // Setting the budget to 0 evicts every cached texture.
    if (m_device && flushCache)
    {
        const uint32_t limit = m_device->GetCacheLimit();
        m_device->SetCacheLimit(0);
        m_device->SetCacheLimit(limit);
    }
    return true;
}

bool CGfxRenderer::RepaintWindow()
{
    return m_device && m_device->BlitToWindow();
}

void CGfxRenderer::SetCursorImage(const std::shared_ptr<IGfxImage2D>& image)
{
    m_cursorImage = image;
}

bool CGfxRenderer::SetVSync(bool on)
{
    // False means that nothing changed. Without a device the wish is not remembered either, so it
    // has to be repeated later.
    if (on == m_vsync || !m_device)
        return false;
    m_vsync = on;
    m_device->SetVSync(on);
    return true;
}

std::shared_ptr<IGfxImage> CGfxRenderer::FindImage(const std::string& name)
{
    return m_images ? m_images->Get(name) : nullptr;
}

std::shared_ptr<CGfxImage> CGfxRenderer::GetImage(const std::string& name)
{
    return m_images ? m_images->GetHandle(name) : nullptr;
}

std::shared_ptr<IGfxFont> CGfxRenderer::FindFont(const std::string& name)
{
    return m_fonts ? m_fonts->Get(name) : nullptr;
}

std::shared_ptr<CGfxFont> CGfxRenderer::GetFont(const std::string& name)
{
    return m_fonts ? m_fonts->GetHandle(name) : nullptr;
}

bool CGfxRenderer::RefreshFonts()
{
    RunFontStep(m_fonts.get(), FontStep::Refresh);
    return true;
}

bool CGfxRenderer::LoadImage(const std::string& name, const uint32_t* pixels, int width, int height)
{
    // The pixels must cover width x height values, in the ToARGB layout that the placeholder uses
    // as well.
    if (!m_images || !m_device || pixels == nullptr)
        return false;
    const std::shared_ptr<ITexture> texture = m_device->CreateTexture(width, height, pixels);
    if (!texture)
        return false;
    return m_images->AssignImage(name, CreateImageFromTexture(texture, uint32_t(width), uint32_t(height)));
}

bool CGfxRenderer::UnloadImage(const std::string& name)
{
    // A slot image, as LoadImage fills it, empties as a render texture's does.
    return m_images && m_images->UnbindRenderTexture(name);
}

bool CGfxRenderer::UnbindRenderTexture(const std::string& name)
{
    return m_images && m_images->UnbindRenderTexture(name);
}

bool CGfxRenderer::IsImageValid(const std::string& name)
{
    if (!m_images)
        return false;
    const std::shared_ptr<CGfxImage> handle = m_images->GetHandle(name);
    return handle && handle->HasImageTexture();
}

bool CGfxRenderer::ReleaseUnusedImages()
{
    if (m_images)
        m_images->ReleaseUnused();
    return true;
}

bool CGfxRenderer::SetRenderFlags(uint32_t bits, bool on)
{
    return on ? AddRenderFlags(bits) : RemoveRenderFlags(bits);
}

bool CGfxRenderer::AddRenderFlags(uint32_t bits)
{
    // One atomic step, so threads changing different bits do not undo each other's changes.
    g_renderFlags.fetch_or(bits);
    return true;
}

bool CGfxRenderer::RemoveRenderFlags(uint32_t bits)
{
    g_renderFlags.fetch_and(~bits);
    return true;
}

bool CGfxRenderer::ToggleRenderFlags(uint32_t bits)
{
    // The mask is switched as a whole: if even one of its bits is on, all of them go off. With
    // bits 1 and 2 in the mask and only 1 set, the result has neither; a second call sets both.
    return SetRenderFlags(bits, !HasRenderFlags(bits));
}

bool CGfxRenderer::HasRenderFlags(uint32_t bits)
{
    // True when at least one bit of the mask is set, not only when all are.
    return (g_renderFlags.load() & bits) != 0;
}

void CGfxRenderer::ClearScreen(bool clearColor, bool clearDepth)
{
    if (m_device && m_device->BeginScene())
    {
        m_device->Clear(clearColor, clearDepth);
        m_device->EndScene();
    }
}

// Milliseconds spent in EndScene since the last call, summed over the drawn targets. Reading
// empties the sum, so a second reader would get 0.
int CGfxRenderer::TakeEndSceneTime()
{
    const int time = m_endSceneTime;
    m_endSceneTime = 0;
    return time;
}

// Raises the cut-off under which the main queue is drawn, and returns whether it rose. The key has
// the layer in the top 4 bits and the order in the lower 28, so any higher layer beats any order:
// layer 2, order 5 gives 0x20000005. The layer must stay below 16, as higher bits are shifted out.
// Equal keys return false, and so does layer 0 with order 0. Render sets the cut-off back to 0.
bool CGfxRenderer::TrackMaxValue(uint32_t layer, uint32_t order)
{
    const uint32_t key = (layer << 28) | (order & 0x0FFFFFFFu);
    if (key <= m_cutOff)
        return false;
    m_cutOff = key;
    return true;
}

bool CGfxRenderer::ConvertStreamToTtex(const std::shared_ptr<IStreamReader>& reader, bool compress,
                                       std::vector<uint8_t>& output)
{
    return ConvertReaderToTtex(reader, compress, output);
}

std::shared_ptr<ITexture> CGfxRenderer::GetNoTexture()
{
    // Made on first use and kept. When creation fails the pointer stays null, so the next call
    // tries again.
    if (!m_noTexture && m_device)
    {
        const std::vector<uint32_t> pixels = NoTexturePixels();
        m_noTexture = m_device->CreateTexture(32, 32, pixels.data());
    }
    return m_noTexture;
}

bool CGfxRenderer::CaptureFrame()
{
    return m_device && m_device->ReadRenderTarget(m_backWidth, m_backHeight);
}

// ---- Device switching

bool CGfxRenderer::SwitchRenderer(int type)
{
    // Compares the type as requested, not its normalised form. Without a device even the same type
    // goes through a full reset.
    if (type == m_type && m_device)
        return true;
    const int previous = m_type;
    if (DoResetRenderer(NormalizeRendererType(type)))
    {
        m_type = type;
        // Remembers the last real device type, so running on the null device does not overwrite
        // it.
        if (type != RendererType::Null)
            m_configuredType = type;
        return true;
    }
    // A failed switch would leave the game without a device, showing nothing
    // until another switch: it goes back to the device it had, else to the
    // null device.
    TARVO_RENDERER_LOG(3, "Switch to renderer type %d failed: going back to type %d", type, previous);
    // Returns false although a device runs again, because it is not the requested one. m_type
    // still names the previous type and needs no change. If the previous type equals the failed
    // one, trying it again is skipped.
    if (previous != type && DoResetRenderer(NormalizeRendererType(previous)))
        return false;
    TARVO_RENDERER_LOG(3, "%s", "Renderer type could not be restored: the null device takes over");
    if (DoResetRenderer(NormalizeRendererType(RendererType::Null)))
        m_type = RendererType::Null;
    return false;
}

// Replaces the device: leaves full screen, frees resources, shuts the old device down, starts the
// new one, then reloads. On failure it returns with no device and with the resources still freed;
// SwitchRenderer then calls it again with another type.
bool CGfxRenderer::DoResetRenderer(int normalisedType)
{
    // Full screen is left for the switch and taken up again on the new device.
    const bool fullScreen = m_fullScreen;
    if (fullScreen)
        SetFullScreen(false);
    TARVO_RENDERER_LOG(1, "Switching low level renderer ...");
    // Resources live on an initialised device only; after a device that
    // failed to start they were freed already and stay marked for the reload.
    if (m_lowLevelInitialised)
        FreeResources();
    TARVO_RENDERER_LOG(1, "Rederer resources freed");
    if (m_device)
    {
        m_device->Shutdown();
        m_device.reset();
    }
    TARVO_RENDERER_LOG(1, "Low level renderer finalized");
    m_fullScreen = false;
    // Cleared before the new device is tried. If that device fails, the next call skips
    // FreeResources, which would otherwise make render textures forget that they were loaded.
    m_lowLevelInitialised = false;
    m_device = CreateDeviceRenderer(normalisedType);
    if (!m_device || !InitLowLevelRenderer())
        return false;
    TARVO_RENDERER_LOG(1, "New low level renderer initialized OK");
    ReloadResources();
    TARVO_RENDERER_LOG(1, "New rederer resources loaded");
    CGfxObject::ForceReloadVB();
    TARVO_RENDERER_LOG(1, "Vertex data reloaded");
    if (fullScreen)
        SetFullScreen(true);
    return true;
}

// Drops whatever belongs to the device while it is still running. Drawables give their ranges back
// before the pools release the buffers underneath, and render textures empty their image slots
// before the image manager releases its own textures.
void CGfxRenderer::FreeResources()
{
    CGfxObject::ReleaseAllDeviceResources();
    m_debugTexts.clear();
    m_debugTextsUsed = 0;
    m_debugLines.clear();
    // The debug line mesh and the grey strip are made again on first use, the
    // FPS chart by ReloadResources.
    ReleaseDebugMeshes();
    m_noTexture.reset();
    CGfxRenderTarget::ReleaseAllDeviceTargets();
    if (m_indexPool)
        m_indexPool->ReleaseBuffers();
    if (m_vertexPool)
        m_vertexPool->ReleaseBuffers();
    RunFontStep(m_fonts.get(), FontStep::Release);
    if (m_images)
        m_images->ReleaseAll();
}

// Builds up from what others depend on: images, fonts and pool buffers first, then targets, which
// bind render textures to their image slots, and drawables after those, since they take ranges
// from the pools and look images up by name.
void CGfxRenderer::ReloadResources()
{
    if (m_images)
        m_images->CaptureAll();
    RunFontStep(m_fonts.get(), FontStep::Capture);
    if (m_vertexPool)
        m_vertexPool->RecreateBuffers();
    if (m_indexPool)
        m_indexPool->RecreateBuffers();
    CGfxRenderTarget::RestoreAllDeviceTargets();
    CGfxObject::RestoreAllDeviceResources();
    MakeFpsChart();
}

// Takes the renderer down with the device last, because textures, fonts and buffers have to be
// released while it still runs. CreateGfxRenderer also calls this after a failed Initialize, so
// each part may be null here.
bool CGfxRenderer::Finalize()
{
    CGfxResource::SetRendererFinalizing(true);
    TARVO_RENDERER_LOG(1, "Destroying Renderer internals...");
    if (m_fullScreenTexture)
        ReleaseFullScreenSet();
    m_noTexture.reset();
    m_debugTexts.clear();
    ReleaseDebugMeshes();
    TARVO_RENDERER_LOG(1, "...OK");
    m_fonts.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    m_images.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Destroying Renderer FileSystem...");
    m_fileSystem.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Destroying IndexBufferManager...");
    m_indexPool.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Destroying VertexBufferManager...");
    m_vertexPool.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Shutting down RenderSystem...");
    if (m_device)
        m_device->Shutdown();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Destroying RenderSystem...");
    m_device.reset();
    TARVO_RENDERER_LOG(1, "...OK");
    TARVO_RENDERER_LOG(1, "Renderer finalized cleanly");
    // Another renderer may have been initialised in the meantime and must keep its place as the
    // instance.
    if (g_instance.lock().get() == this)
        g_instance.reset();
    m_self.reset();
    return true;
}

// ---- Frames

std::shared_ptr<IGfxScene2D> CGfxRenderer::GetDebugScene()
{
    return m_debugScene;
}

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::GetDefaultRenderWindow()
{
    return m_defaultWindow;
}

bool CGfxRenderer::RenderToTarget(const std::shared_ptr<IGfxRenderTarget>& target,
                                  const std::shared_ptr<IGfxViewport>& viewport,
                                  const std::shared_ptr<IGfxScene>& scene)
{
    return RenderObjects(target, viewport, std::vector<std::shared_ptr<IGfxScene>>{scene});
}

// Only queues a pass; drawing happens in Render. A null target means the game window and a null
// viewport the main one. A pass into a render texture is drawn only if that texture is also
// enqueued for the frame; otherwise Render discards it with the rest.
bool CGfxRenderer::RenderObjects(const std::shared_ptr<IGfxRenderTarget>& target,
                                 const std::shared_ptr<IGfxViewport>& viewport,
                                 const std::vector<std::shared_ptr<IGfxScene>>& scenes)
{
    if (scenes.empty())
        return false;
    SGfxRenderPass pass;
    pass.target = target ? std::dynamic_pointer_cast<CGfxRenderTarget>(target)
                         : std::static_pointer_cast<CGfxRenderTarget>(m_defaultWindow);
    pass.viewport = viewport ? viewport : std::static_pointer_cast<IGfxViewport>(m_mainViewport);
    pass.scenes = scenes;
    m_passes.push_back(std::move(pass));
    return true;
}

bool CGfxRenderer::Render()
{
    if (!m_renderEnabled)
        return true;
    BeginProfile("CGfxRenderer::Render");
    UpdateFpsChart();

    // The device asks to be made again, so it is replaced by one of its own type. This comes
    // before preparation, because ranges filled on the old device would be lost.
    if (m_device && m_device->IsResetRequested())
        DoResetRenderer(m_device->GetRendererType());

    if (m_fullScreen)
        PrepareFullScreenFrame();

    PrepareDebugOutput();

    // The game window is drawn every frame: without a pass of its own it gets
    // one of the debug scene through the main viewport (cleared to its colour).
    const bool windowHasPass =
        std::any_of(m_passes.begin(), m_passes.end(),
                    [&](const SGfxRenderPass& pass)
                    { return pass.target == std::static_pointer_cast<CGfxRenderTarget>(m_defaultWindow); });
    if (!windowHasPass && m_defaultWindow && m_debugScene)
        RenderToTarget(m_defaultWindow, m_mainViewport, m_debugScene);

    // Preparation: every distinct 2D scene of the passes, then the debug
    // scene, each as it is drawn: the cut-off applies to the main queue only,
    // so the overlay scenes (debug, full screen) are prepared whole.
    CGfxRenderQueue prepare(m_cutOff);
    CGfxRenderQueue prepareOverlay(0);
    std::vector<CGfxScene2D*> seen;
    const auto collect = [&](const std::shared_ptr<IGfxScene>& scene)
    {
        auto* scene2D = dynamic_cast<CGfxScene2D*>(scene.get());
        // A scene shown in two passes, or a debug scene that already has a pass, is prepared once.
        // Null and other kinds of scene are passed over.
        if (scene2D == nullptr || std::find(seen.begin(), seen.end(), scene2D) != seen.end())
            return;
        seen.push_back(scene2D);
        scene2D->Collect(scene2D->GetCutOff() ? prepare : prepareOverlay);
    };
    for (const SGfxRenderPass& pass : m_passes)
        for (const auto& scene : pass.scenes)
            collect(scene);
    collect(m_debugScene);
    // Runs before the targets are drawn, so vertex data is written ahead of the scenes that use
    // it.
    prepare.PreRenderAll(m_device);
    prepareOverlay.PreRenderAll(m_device);
    prepare.Clear();
    prepareOverlay.Clear();

    // Drawing works on a copy, so a target enqueued meanwhile does not disturb the loop. Such a
    // late entry is dropped when the queue is cleared below. Targets destroyed since they were
    // queued fail to lock and are skipped.
    const std::vector<std::weak_ptr<CGfxRenderTarget>> queued = m_targetQueue;
    for (const auto& entry : queued)
        if (const std::shared_ptr<CGfxRenderTarget> target = entry.lock())
            RenderTargetFrame(target);
    // The window comes last, so that it can show render textures drawn in this same frame.
    RenderTargetFrame(m_defaultWindow);

    // Gives the cursor back after the frame: the game's own image becomes visible again and the
    // full-screen one is hidden.
    if (m_fullScreenCursor && m_fullScreenCursor->IsVisible())
    {
        if (const std::shared_ptr<IGfxImage2D> cursor = m_cursorImage.lock())
            cursor->SetVisible(true);
        m_fullScreenCursor->SetVisible(false);
    }

    m_targetQueue.clear();
    m_passes.clear();
    m_cutOff = 0;
    m_deviceRestored = false;
    StoreFrameTime();
    EndProfile("");
    return true;
}

void CGfxRenderer::StoreFrameTime()
{
    const uint64_t frequency = GetPerformanceFrequency();
    uint32_t frameTime = 0;
    if (frequency != 0)
    {
        const uint64_t now = GetPerformanceCounter();
        // Multiplies before dividing to keep the fraction: at 10,000,000 ticks a second, 166,667
        // ticks give 16,666 microseconds. A frequency of 0 stores 0.
        frameTime = uint32_t((now - m_previousCounter) * 1000000ull / frequency);
        m_previousCounter = now;
    }
    m_frameTimes[m_frameTimeIndex] = float(frameTime);
    // After index 199 the ring starts again at 0 and overwrites the oldest sample.
    m_frameTimeIndex = (m_frameTimeIndex + 1) % kFrameTimeSamples;
}

// Draws the passes of one target inside a single BeginScene and EndScene pair, then serves pending
// picture requests before the scene ends. A target without passes or without a device target is
// skipped, and requests waiting for it stay pending.
void CGfxRenderer::RenderTargetFrame(const std::shared_ptr<CGfxRenderTarget>& target)
{
    if (!target || !m_renderEnabled || !m_device)
        return;

    // This target's passes; passes sharing a viewport merge into the first.
    std::vector<SGfxRenderPass> passes;
    for (const SGfxRenderPass& pass : m_passes)
    {
        if (pass.target != target)
            continue;
        // Each pass clears its viewport before drawing. Kept apart, a second pass on the same
        // viewport could wipe out the first; merged, its scenes join the same queues and are
        // sorted together. The pass stays at the place of the first one.
        const auto same =
            std::find_if(passes.begin(), passes.end(),
                         [&](const SGfxRenderPass& taken) { return taken.viewport == pass.viewport; });
        if (same != passes.end())
            same->scenes.insert(same->scenes.end(), pass.scenes.begin(), pass.scenes.end());
        else
            passes.push_back(pass);
    }
    if (passes.empty())
        return;

    const std::shared_ptr<IRenderTarget> deviceTarget = target->GetDeviceTarget();
    if (!deviceTarget)
        return;
    if (!m_device->SetRenderTarget(deviceTarget))
        return;
    if (!m_device->BeginScene())
        return;

    for (const SGfxRenderPass& pass : passes)
    {
        // Scenes that accept the cut-off go to one queue and the rest to the other. The overlay is
        // drawn second, so it lies on top whatever its layers are.
        CGfxRenderQueue main(m_cutOff);
        CGfxRenderQueue overlay(0);
        bool any2D = false;
        bool debugCollected = false;
        for (const auto& scene : pass.scenes)
        {
            auto* scene2D = dynamic_cast<CGfxScene2D*>(scene.get());
            if (scene2D == nullptr)
                continue;
            any2D = true;
            debugCollected = debugCollected || scene2D == m_debugScene.get();
            scene2D->Collect(scene2D->GetCutOff() ? main : overlay);
        }
        // Skips the pass before the clear below, so a pass without 2D scenes leaves its viewport
        // untouched.
        if (!any2D)
            continue;
        // The debug scene is drawn once, also in the window's pass of the debug scene alone.
        if (target->GetDebugFlag() && m_debugScene && !debugCollected)
            m_debugScene->Collect(overlay);
        if (m_deviceRestored)
        {
            // The device was reset inside BeginScene, after this frame's
            // preparation: rebuild the ranges drawables took again before they draw.
            main.PreRenderAll(m_device);
            overlay.PreRenderAll(m_device);
        }
        main.Sort();
        overlay.Sort();
        if (HasRenderFlags(RenderFlags::LayerDarkening) && !main.IsEmpty())
        {
            m_device->EnableLayerDarkening(true);
            m_device->SetLayerFactor(kLayerFactor);
        }

        int x = 0, y = 0, width = 0, height = 0;
        if (auto* viewport = dynamic_cast<CGfxViewport*>(pass.viewport.get()))
            viewport->ToPixels(target->GetWidth(), target->GetHeight(), x, y, width, height);
        else
        {
            // A viewport of another class has no ToPixels, so its rectangle is copied into one
            // that does.
            CGfxViewport whole;
            whole.SetRect(pass.viewport->GetLeft(), pass.viewport->GetTop(), pass.viewport->GetWidth(),
                          pass.viewport->GetHeight());
            whole.ToPixels(target->GetWidth(), target->GetHeight(), x, y, width, height);
        }
        m_device->SetClearColor(pass.viewport->GetClearColor());
        m_device->SetViewport(x, y, width, height);
        // Depth is cleared for each pass; colour only if the viewport asks for it.
        m_device->Clear(pass.viewport->GetClear(), true);

        // Built from the viewport's pixel size, not the target's, so scene coordinates start at
        // the viewport's top left corner.
        m_device->SetProjTransform(PixelProjection(width, height));
        m_device->SetViewTransform(target->GetViewTransform());
        // With culling off, a quad is drawn whichever way its corners wind. The old mode and
        // offset are kept and put back after the pass.
        const int cull = m_device->SetCullMode(CullMode::None);
        const bool halfPixel = m_device->SetHalfPixelOffset(true);

        main.RenderAll(m_device);
        main.Clear();
        m_device->EnableLayerDarkening(false);
        overlay.RenderAll(m_device);
        overlay.Clear();

        m_device->SetCullMode(cull);
        m_device->SetHalfPixelOffset(halfPixel);
    }

    // The picture requests are served before EndScene, while this target is still the one set on
    // the device. Each flag is cleared only once its own target has been drawn, so a request can
    // wait over several frames.
    if (m_captureRequest && m_fullScreenTexture &&
        target == std::dynamic_pointer_cast<CGfxRenderTarget>(m_fullScreenTexture))
    {
        CaptureFrame();
        m_device->BlitToWindow();
        m_captureRequest = false;
    }
    // The game's picture: the full-screen texture while it exists, else the window.
    const bool gamePicture =
        m_fullScreenTexture ? target == std::dynamic_pointer_cast<CGfxRenderTarget>(m_fullScreenTexture)
                            : target == m_defaultWindow;
    if (m_renderToBitmapRequest && gamePicture)
    {
        KeepRenderedBitmap();
        m_renderToBitmapRequest = false;
    }
    if (m_screenshotRequest && target == m_defaultWindow)
    {
        SaveScreenshot(int(target->GetWidth()), int(target->GetHeight()));
        m_screenshotRequest = false;
    }

    const uint64_t before = GetPerformanceCounter();
    m_device->EndScene();
    const uint64_t frequency = GetPerformanceFrequency();
    // Whole milliseconds, rounded down for each target: two targets at 0.9 ms add 0 to the sum.
    if (frequency != 0)
        m_endSceneTime += int((GetPerformanceCounter() - before) * 1000ull / frequency);
}

// ---- Screenshots and the rendered bitmap

void CGfxRenderer::KeepRenderedBitmap()
{
    // Counts failed attempts too, so a reader watching the serial learns that its request was
    // answered. A result of 0 x 0 without pixels then means there is no picture.
    ++m_renderedBitmap.serial;
    m_renderedBitmap.width = 0;
    m_renderedBitmap.height = 0;
    m_renderedBitmap.pixels.clear();
    const std::shared_ptr<IRenderTarget> target = m_device ? m_device->GetRenderTarget() : nullptr;
    const int width = target ? int(target->GetWidth()) : 0;
    const int height = target ? int(target->GetHeight()) : 0;
    if (width == 0 || height == 0)
    {
        TARVO_RENDERER_LOG(2, "No frame rendered to a bitmap: the target is empty");
        return;
    }
    // Four bytes for each pixel; 1920 x 1080 needs 8,294,400 bytes.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!target->ReadPixels(pixels.data(), uint32_t(pixels.size())))
    {
        // The null device draws nothing, so it has nothing to read back: no fault.
        if (m_device->GetRendererType() == -1)
            TARVO_RENDERER_LOG(1, "No frame rendered to a bitmap: the null device draws no pixels");
        else
            TARVO_RENDERER_LOG(2, "No frame rendered to a bitmap: the frame could not be read back");
        return;
    }
    m_renderedBitmap.width = width;
    m_renderedBitmap.height = height;
    m_renderedBitmap.pixels = std::move(pixels);
    TARVO_RENDERER_LOG(1, "Frame rendered to a bitmap (%dx%d)", width, height);
}

std::string CGfxRenderer::GetScreenshotFolder() const
{
    return m_screenshotFolder.empty() ? DefaultScreenshotFolder() : m_screenshotFolder;
}

bool CGfxRenderer::SaveScreenshot(int width, int height, const std::string& path)
{
    const std::shared_ptr<IRenderTarget> target = m_device ? m_device->GetRenderTarget() : nullptr;
    const uint16_t targetWidth = target ? target->GetWidth() : 0;
    const uint16_t targetHeight = target ? target->GetHeight() : 0;
    // A missing target counts as 0 x 0 and ends here too, which is why target is used below
    // without a null check.
    if (targetWidth % 2 != 0 || targetHeight % 2 != 0 || targetWidth == 0 || targetHeight == 0)
    {
        TARVO_RENDERER_LOG(2, "No screenshot: the target's size %dx%d is empty or odd", int(targetWidth),
                           int(targetHeight));
        return false;
    }
    std::vector<uint8_t> pixels(size_t(targetWidth) * targetHeight * 4);
    if (!target->ReadPixels(pixels.data(), uint32_t(pixels.size())))
    {
        TARVO_RENDERER_LOG(2, "No screenshot: the frame could not be read back");
        return false;
    }
    // The picture may be smaller than the target but never larger: with a target 1920 wide, a
    // request for 2500 gives 1920 and one for -5 gives 0.
    const int outWidth = std::clamp(width, 0, int(targetWidth));
    const int outHeight = std::clamp(height, 0, int(targetHeight));
    // The full target width goes along with the output size, as the rows read back are that wide
    // even when the picture is cropped.
    const std::vector<uint8_t> bmp = EncodeScreenshotBmp(pixels.data(), targetWidth, outWidth, outHeight);
    // An explicit path is written as given; without one the file gets a number in the screenshot
    // folder.
    if (!path.empty())
        return WriteScreenshotFile(path, bmp);
    return WriteNumberedScreenshot(GetScreenshotFolder(), bmp);
}

std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, IKelm* core, int type)
{
    auto renderer = std::make_shared<CGfxRenderer>();
    if (!renderer->Initialize(renderer, host, core, type))
    {
        // Takes down the managers, which exist even though no device started, and clears the
        // instance pointer.
        renderer->Finalize();
        return nullptr;
    }
    return renderer;
}
} // namespace Tarvo
