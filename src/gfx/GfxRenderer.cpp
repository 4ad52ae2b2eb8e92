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
constexpr size_t kFrameTimeSamples = 200;
constexpr float kLayerFactor = 0.87f;
// The name of the placeholder image slot.
constexpr const char* kNoTextureImage = "__NO_TEX__";
// The render texture the game is drawn into in full screen.
constexpr const char* kFullScreenTexture = "__FS_TEX__";

matrix4 Translation(float x, float y)
{
    matrix4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// The font manager's share of a device switch and refresh (nothing until
// fonts exist).
enum class FontStep
{
    Refresh,
    Release,
    Capture,
};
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
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    return matrix4(2.0f / w, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / h, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, -1.0f,
                   1.0f, 0.0f, 1.0f);
}

// The 32x32 placeholder: "NO TEX" in purple over a red, green and clear checker.
std::vector<uint32_t> NoTexturePixels()
{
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
    m_self = self;
    g_instance = self;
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

    m_defaultWindow = std::static_pointer_cast<CGfxRenderWindow>(
        std::dynamic_pointer_cast<CGfxRenderTarget>(CreateRenderWindow()));
    m_defaultWindow->SetDebugFlag(true);
    m_mainViewport = std::static_pointer_cast<CGfxViewport>(CreateViewport());
    m_debugScene = std::dynamic_pointer_cast<CGfxScene2D>(CreateScene2D());
    m_debugScene->SetCutOff(false);
    MakeFpsChart();
    m_previousCounter = GetPerformanceCounter();
    return true;
}

bool CGfxRenderer::InitLowLevelRenderer()
{
    if (!m_device)
        return false;
    m_device->SetCallback(std::static_pointer_cast<IRendererCallback>(m_self.lock()));
    const OsWinData window(m_host != nullptr ? m_host->GetWindowHandle() : nullptr);
    if (!m_device->Init(&window, m_backWidth, m_backHeight))
    {
        TARVO_RENDERER_LOG(3, "RenderSystem failed to init!");
        m_device.reset();
        return false;
    }
    m_device->SetCacheLimit(kTextureCacheLimit);
    m_device->SetVSync(m_vsync);
    if (m_images)
        m_images->AssignImage(kNoTextureImage, CreateImageFromTexture(GetNoTexture(), 32, 32));
    m_lowLevelInitialised = true;
    return true;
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

void CGfxRenderer::EnqueueTarget(const std::shared_ptr<CGfxRenderTarget>& target)
{
    if (target)
        m_targetQueue.emplace_back(target);
}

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
    window->SetSelf(window);
    return window;
}

std::shared_ptr<IGfxRenderTexture> CGfxRenderer::CreateRenderTexture(const std::string& name, int width,
                                                                     int height, bool backup)
{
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

// ---- Full screen and display modes

bool CGfxRenderer::SetFullScreenMode(int frontWidth, int frontHeight, int backWidth, int backHeight)
{
    TARVO_RENDERER_LOG(0, "SetFullScreenMode: front(%d, %d), back(%d, %d)", frontWidth, frontHeight, backWidth,
                       backHeight);
    const bool backChanged = backWidth != m_backWidth || backHeight != m_backHeight;
    m_frontWidth = frontWidth;
    m_frontHeight = frontHeight;
    m_backWidth = backWidth;
    m_backHeight = backHeight;
    if (m_defaultWindow)
        m_defaultWindow->Resize(uint32_t(std::max(backWidth, 0)), uint32_t(std::max(backHeight, 0)));
    if (m_fullScreenTexture && backChanged)
    {
        m_fullScreenTexture->ReleaseResources();
        m_fullScreenTexture.reset();
        TARVO_RENDERER_LOG(0, "## Creating render texture (%dx%d) ##", m_backWidth, m_backHeight);
        m_fullScreenTexture = CreateRenderTexture(kFullScreenTexture, m_backWidth, m_backHeight, false);
        m_fullScreenTexture->LoadResources();
    }
    return true;
}

bool CGfxRenderer::SetFullScreen(bool full)
{
    TARVO_RENDERER_LOG(0, "SetFullScreen(%s)", full ? "true" : "false");
    if (full == m_fullScreen)
        return true;
    m_fullScreen = full;
    if (!m_device)
        return false;
    m_renderEnabled = false;
    const int width = full ? m_frontWidth : m_backWidth;
    const int height = full ? m_frontHeight : m_backHeight;
    m_device->SetFullScreen(full, width, height);
    bool actual = m_device->IsFullScreen();
    if (actual != full && m_device->IsResetRequested())
    {
        TARVO_RENDERER_LOG(2, "Renderer require reset");
        m_fullScreen = false;
        if (DoResetRenderer(RendererType::Direct3D9))
        {
            TARVO_RENDERER_LOG(1, "Renderer reset succeded");
            m_fullScreen = full;
            m_device->SetFullScreen(full, width, height);
            actual = m_device->IsFullScreen();
        }
    }
    if (!m_device || actual != full)
    {
        m_fullScreen = actual;
        m_renderEnabled = true;
        TARVO_RENDERER_LOG(3, "EnableFullscreen failed changing to %s", actual ? "false" : "true");
        return false;
    }
    if (full)
    {
        const std::shared_ptr<IRenderTarget> target = m_device->GetDefaultRenderTarget();
        TARVO_RENDERER_LOG(1, "Changed to fullscreen mode with resolution %dx%d, desired res was %dx%d",
                           target ? int(target->GetWidth()) : 0, target ? int(target->GetHeight()) : 0, width,
                           height);
        TARVO_RENDERER_LOG(0, "## Resize window (%dx%d)##", m_frontWidth, m_frontHeight);
        if (m_defaultWindow)
            m_defaultWindow->Resize(uint32_t(m_frontWidth), uint32_t(m_frontHeight));
        CreateFullScreenSet();
    }
    else
    {
        TARVO_RENDERER_LOG(1, "Changed to window mode with resolution %dx%d", width, height);
        ReleaseFullScreenSet();
        TARVO_RENDERER_LOG(0, "## Resize window (%dx%d) ##", m_backWidth, m_backHeight);
        if (m_defaultWindow)
            m_defaultWindow->Resize(uint32_t(m_backWidth), uint32_t(m_backHeight));
    }
    m_renderEnabled = true;
    return true;
}

void CGfxRenderer::CreateFullScreenSet()
{
    TARVO_RENDERER_LOG(0, "## Creating render texture (%dx%d) ##", m_backWidth, m_backHeight);
    m_fullScreenTexture = CreateRenderTexture(kFullScreenTexture, m_backWidth, m_backHeight, false);
    m_fullScreenTexture->LoadResources();
    m_fullScreenScene = std::dynamic_pointer_cast<CGfxScene2D>(CreateScene2D());
    m_fullScreenImage = CreateImage2D();
    m_fullScreenImage->SetTextureName(kFullScreenTexture);
    m_fullScreenImage->LoadResources();
    m_fullScreenImage->SetDrawPriority(0);
    m_fullScreenImage->SetBlendMode(0);
    m_fullScreenCursor = CreateImage2D();
    m_fullScreenCursor->LoadResources();
    m_fullScreenCursor->SetDrawPriority(15);
    m_fullScreenCursor->SetVisible(false);
    m_fullScreenScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_fullScreenImage));
    m_fullScreenScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_fullScreenCursor));
    m_fullScreenScene->SetCutOff(false);
}

void CGfxRenderer::ReleaseFullScreenSet()
{
    TARVO_RENDERER_LOG(0, "## Releasing render texture ##");
    if (m_fullScreenImage)
        m_fullScreenImage->UnloadResources();
    if (m_fullScreenTexture)
        m_fullScreenTexture->ReleaseResources();
    if (m_fullScreenCursor)
        m_fullScreenCursor->UnloadResources();
    m_fullScreenTexture.reset();
    m_fullScreenScene.reset();
    m_fullScreenImage.reset();
    m_fullScreenCursor.reset();
}

void CGfxRenderer::FitPicture(int backWidth, int backHeight, int displayWidth, int displayHeight, bool keepAspect,
                              int& width, int& height)
{
    width = displayWidth;
    height = displayHeight;
    if (!keepAspect || backWidth <= 0 || backHeight <= 0 || displayWidth <= 0 || displayHeight <= 0)
        return;
    const float aspect = float(backWidth) / float(backHeight);
    if (aspect < float(displayWidth) / float(displayHeight))
        width = int(float(displayHeight) * aspect + 0.5f);
    else
        height = int(float(displayWidth) / aspect + 0.5f);
}

void CGfxRenderer::PrepareFullScreenFrame()
{
    auto texture = std::dynamic_pointer_cast<CGfxRenderTarget>(m_fullScreenTexture);
    const auto window = std::static_pointer_cast<CGfxRenderTarget>(m_defaultWindow);
    if (!texture || !m_fullScreenScene || !m_fullScreenImage)
        return;
    for (SGfxRenderPass& pass : m_passes)
        if (pass.target == window)
            pass.target = texture;
    m_fullScreenTexture->Enqueue();
    RenderToTarget(m_defaultWindow, nullptr, m_fullScreenScene);

    const std::shared_ptr<IRenderTarget> display = m_device ? m_device->GetDefaultRenderTarget() : nullptr;
    const int displayWidth = display ? int(display->GetWidth()) : m_frontWidth;
    const int displayHeight = display ? int(display->GetHeight()) : m_frontHeight;
    int width = 0;
    int height = 0;
    FitPicture(m_backWidth, m_backHeight, displayWidth, displayHeight, m_keepAspect, width, height);
    m_fullScreenImage->SetSize(float(width), float(height));
    m_fullScreenImage->SetAbsoluteTransform(Translation(float((displayWidth - width) / 2),
                                                        float((displayHeight - height) / 2)));

    // The software cursor is drawn at its own size, its hot spot (the cursor
    // offset) where the scaled picture shows the game's cursor position.
    const std::shared_ptr<IGfxImage2D> cursor = m_cursorImage.lock();
    auto* cursorObject = dynamic_cast<CGfxObject*>(cursor.get());
    if (cursorObject == nullptr || !cursor->IsVisible() || !m_fullScreenCursor)
        return;
    cursor->SetVisible(false);
    m_fullScreenCursor->SetVisible(true);
    const float sx = m_backWidth > 0 ? float(width) / float(m_backWidth) : 1.0f;
    const float sy = m_backHeight > 0 ? float(height) / float(m_backHeight) : 1.0f;
    const matrix4* global = cursorObject->GetGlobalTransform();
    const matrix4 placed = global != nullptr ? *global : matrix4();
    const float hotX = placed.m[3][0] + m_cursorOffset.x;
    const float hotY = placed.m[3][1] + m_cursorOffset.y;
    const float left = float((displayWidth - width) / 2);
    const float top = float((displayHeight - height) / 2);
    m_fullScreenCursor->SetAbsoluteTransform(placed * Translation(left + hotX * sx - hotX, top + hotY * sy - hotY));
    m_fullScreenCursor->SetBlendMode(1);
    m_fullScreenCursor->SetColor(cursor->GetColor());
    m_fullScreenCursor->SetTextureName(cursor->GetTextureName());
    m_fullScreenCursor->SetSize(cursor->GetWidth(), cursor->GetHeight());
    m_fullScreenCursor->SetFrame(cursor->GetFrame());
}

bool CGfxRenderer::FindDisplayMode(int width, int height, int adapter, int& outWidth, int& outHeight)
{
    std::vector<SDisplayMode> modes;
    return EnumDisplayModes(modes) && ChooseDisplayMode(std::move(modes), width, height, adapter, outWidth, outHeight);
}

bool CGfxRenderer::ChooseDisplayMode(std::vector<SDisplayMode> modes, int width, int height, int adapter,
                                     int& outWidth, int& outHeight)
{
    std::sort(modes.begin(), modes.end(), [](const SDisplayMode& a, const SDisplayMode& b)
              { return a.width != b.width ? a.width > b.width : a.height > b.height; });
    for (const SDisplayMode& mode : modes)
    {
        if (mode.width <= uint32_t(width) && mode.height <= uint32_t(height) && mode.adapter == uint32_t(adapter))
        {
            outWidth = int(mode.width);
            outHeight = int(mode.height);
            return true;
        }
    }
    return false;
}

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::GetMainRenderWindow()
{
    return m_mainWindow.lock();
}

bool CGfxRenderer::SetMainRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window)
{
    m_mainWindow = std::dynamic_pointer_cast<CGfxRenderWindow>(window);
    return true;
}

bool CGfxRenderer::GetDisplaySize(int& width, int& height)
{
    if (!m_fullScreen || !m_device)
        return false;
    const std::shared_ptr<IRenderTarget> target = m_device->GetDefaultRenderTarget();
    if (!target)
        return false;
    width = target->GetWidth();
    height = target->GetHeight();
    return true;
}

bool CGfxRenderer::EnumDisplayModes(std::vector<SDisplayMode>& modes)
{
    return m_device && m_device->EnumDisplayModes(modes);
}

bool CGfxRenderer::LoadImage(const std::string& name, const uint32_t* pixels, int width, int height)
{
    if (!m_images || !m_device || pixels == nullptr)
        return false;
    const std::shared_ptr<ITexture> texture = m_device->CreateTexture(width, height, pixels);
    if (!texture)
        return false;
    return m_images->AssignImage(name, CreateImageFromTexture(texture, uint32_t(width), uint32_t(height)));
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
    return SetRenderFlags(bits, !HasRenderFlags(bits));
}

bool CGfxRenderer::HasRenderFlags(uint32_t bits)
{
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

int CGfxRenderer::TakeEndSceneTime()
{
    const int time = m_endSceneTime;
    m_endSceneTime = 0;
    return time;
}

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
    if (type == m_type && m_device)
        return true;
    if (!DoResetRenderer(NormalizeRendererType(type)))
        return false;
    m_type = type;
    if (type != RendererType::Null)
        m_configuredType = type;
    return true;
}

bool CGfxRenderer::DoResetRenderer(int normalisedType)
{
    // Full screen is left for the switch and taken up again on the new device.
    const bool fullScreen = m_fullScreen;
    if (fullScreen)
        SetFullScreen(false);
    TARVO_RENDERER_LOG(1, "Switching low level renderer ...");
    FreeResources();
    TARVO_RENDERER_LOG(1, "Rederer resources freed");
    if (m_device)
    {
        m_device->Shutdown();
        m_device.reset();
    }
    TARVO_RENDERER_LOG(1, "Low level renderer finalized");
    m_fullScreen = false;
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

void CGfxRenderer::FreeResources()
{
    CGfxObject::ReleaseAllDeviceResources();
    m_debugTexts.clear();
    m_debugTextsUsed = 0;
    m_debugLines.clear();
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
}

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

    // Preparation: every distinct 2D scene of the passes, then the debug scene.
    CGfxRenderQueue prepare(m_cutOff);
    std::vector<CGfxScene2D*> seen;
    const auto collect = [&](const std::shared_ptr<IGfxScene>& scene)
    {
        auto* scene2D = dynamic_cast<CGfxScene2D*>(scene.get());
        if (scene2D == nullptr || std::find(seen.begin(), seen.end(), scene2D) != seen.end())
            return;
        seen.push_back(scene2D);
        scene2D->Collect(prepare);
    };
    for (const SGfxRenderPass& pass : m_passes)
        for (const auto& scene : pass.scenes)
            collect(scene);
    collect(m_debugScene);
    prepare.PreRenderAll(m_device);
    prepare.Clear();

    const std::vector<std::weak_ptr<CGfxRenderTarget>> queued = m_targetQueue;
    for (const auto& entry : queued)
        if (const std::shared_ptr<CGfxRenderTarget> target = entry.lock())
            RenderTargetFrame(target);
    RenderTargetFrame(m_defaultWindow);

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
        frameTime = uint32_t((now - m_previousCounter) * 1000000ull / frequency);
        m_previousCounter = now;
    }
    m_frameTimes[m_frameTimeIndex] = float(frameTime);
    m_frameTimeIndex = (m_frameTimeIndex + 1) % kFrameTimeSamples;
}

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
            CGfxViewport whole;
            whole.SetRect(pass.viewport->GetLeft(), pass.viewport->GetTop(), pass.viewport->GetWidth(),
                          pass.viewport->GetHeight());
            whole.ToPixels(target->GetWidth(), target->GetHeight(), x, y, width, height);
        }
        m_device->SetClearColor(pass.viewport->GetClearColor());
        m_device->SetViewport(x, y, width, height);
        m_device->Clear(pass.viewport->GetClear(), true);

        m_device->SetProjTransform(PixelProjection(width, height));
        m_device->SetViewTransform(target->GetViewTransform());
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

    if (m_captureRequest && m_fullScreenTexture &&
        target == std::dynamic_pointer_cast<CGfxRenderTarget>(m_fullScreenTexture))
    {
        CaptureFrame();
        m_device->BlitToWindow();
        m_captureRequest = false;
    }
    if (m_screenshotRequest && target == m_defaultWindow)
    {
        SaveScreenshot(int(target->GetWidth()), int(target->GetHeight()));
        m_screenshotRequest = false;
    }

    const uint64_t before = GetPerformanceCounter();
    m_device->EndScene();
    const uint64_t frequency = GetPerformanceFrequency();
    if (frequency != 0)
        m_endSceneTime += int((GetPerformanceCounter() - before) * 1000ull / frequency);
}

// ---- Screenshots

std::string CGfxRenderer::GetScreenshotFolder() const
{
    return m_screenshotFolder.empty() ? DefaultScreenshotFolder() : m_screenshotFolder;
}

bool CGfxRenderer::SaveScreenshot(int width, int height, const std::string& path)
{
    if (!m_device)
        return false;
    const std::shared_ptr<IRenderTarget> target = m_device->GetRenderTarget();
    if (!target)
        return false;
    const uint16_t targetWidth = target->GetWidth();
    const uint16_t targetHeight = target->GetHeight();
    if (targetWidth % 2 != 0 || targetHeight % 2 != 0 || targetWidth == 0 || targetHeight == 0)
        return false;
    std::vector<uint8_t> pixels(size_t(targetWidth) * targetHeight * 4);
    if (!target->ReadPixels(pixels.data(), uint32_t(pixels.size())))
        return false;
    const int outWidth = std::clamp(width, 0, int(targetWidth));
    const int outHeight = std::clamp(height, 0, int(targetHeight));
    const std::vector<uint8_t> bmp = EncodeScreenshotBmp(pixels.data(), targetWidth, outWidth, outHeight);
    if (!path.empty())
        return WriteScreenshotFile(path, bmp);
    return WriteNumberedScreenshot(GetScreenshotFolder(), bmp);
}

std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, IKelm* core, int type)
{
    auto renderer = std::make_shared<CGfxRenderer>();
    if (!renderer->Initialize(renderer, host, core, type))
    {
        renderer->Finalize();
        return nullptr;
    }
    return renderer;
}
} // namespace Tarvo
