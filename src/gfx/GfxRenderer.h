#pragma once
// The graphics front end: the one renderer object (CGfxRenderer behind
// IGfxRenderer) through which the engine core, the project, the widgets and
// every drawable reach graphics.
//
// It owns the device renderer (chosen by the renderer type number,
// render/d3d9/RendererFactory.h: the Direct3D 9 device on the game window for
// the Direct3D types, the null device for "Null", "OpenGL" and "OpenGLSL";
// when the device cannot start, the null device takes over, keeping the type
// number), the renderer's file access, the image and font managers and the
// vertex and index buffer pools. It makes scenes, viewports, render targets
// and drawables, and keeps the process-wide render flag mask.
//
// A frame: scene code queues render passes (RenderObjects / RenderToTarget:
// target, viewport, scenes) and render textures enqueue themselves; Render
// then gathers the visible drawables of every queued 2D scene and the debug
// scene, prepares them (PreRender, where dirty vertex data is rebuilt), draws
// each queued render texture and then the default window (per pass: viewport,
// clear, orthographic projection over the viewport's pixels, drawables in
// ascending draw-key order, then the overlay queue), presents, and forgets the
// passes. The game window is drawn every frame: without a pass of its own it
// gets one of the debug scene through the main viewport. The statistics a frame leaves in the device (draw
// calls, textures used and their bytes) are the same on every device.
//
// Drawable interfaces (IGfxImage2D, IGfxText2D, ...) come with the drawables'
// own headers; the factories here hand them out: CreateImage2D, CreateText2D,
// CreateWideImage2D, CreateCustom2D, CreateAnimatedCustom2D,
// CreateParticleEmitter2D and CreateChart2D make CGfxImage2D, CGfxText2D,
// CGfxWideImage2D, CGfxCustom2D, CGfxAnimatedCustom2D, CGfxParticleEmitter2D
// and CGfxChart2D.
//
// Main thread only, except the render flag mask, which any thread may read.
#include "gfx/GfxImage2D.h"
#include "gfx/GfxImageResource.h" // IGfxImage: FindImage
#include "gfx/GfxObject.h"
#include "render/IRenderer.h" // IRendererCallback
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxFileSystem;
class CGfxFont;
class CGfxFontManager;
class CGfxImage;
class CGfxImageManager;
class CGfxIndexBufferManager;
class CGfxRenderTarget;
class CGfxRenderTexture;
class CGfxRenderWindow;
class CGfxScene2D;
class CGfxVertexBufferManager;
class CGfxViewport;
class IFileSystem;
class IGfxAnimatedCustom2D;
class IGfxChart2D;
class IGfxCustom2D;
class IGfxFont;
class IGfxImage;
class IGfxParticleEmitter2D;
class IGfxRenderTarget;
class IGfxRenderTexture;
class IGfxRenderWindow;
class IGfxScene;
class IGfxScene2D;
class IGfxText2D;
class IGfxViewport;
class IGfxWideImage2D;
class IHost;
class IKelm;
class IKelmAtlasManager;
class IKelmImageParser;
class IRenderer;
class IStreamReader;
class ITexture;
struct SDisplayMode;
struct SFontDesc;

// Renderer type numbers, as the engine core derives them from the setting
// "RendererType" ("Null", "Direct3D9", "OpenGL", ...).
namespace RendererType
{
enum Value : int
{
    Null = -1,
    Direct3D9 = 0,
    OpenGL = 1,
    Direct3D8 = 2,
    Default = 3,
    OpenGLSL = 5,
    Direct3D10 = 6,
    Direct3D11 = 7,
};
} // namespace RendererType

// Render flag bits of the process-wide mask (IGfxRenderer::SetRenderFlags).
namespace RenderFlags
{
enum Value : uint32_t
{
    Statistics = 0x1,     // the statistics overlay
    FpsChart = 0x2,       // the frame-rate chart (with Statistics)
    LayerDarkening = 0x4, // the layer darkening view and the grey test strip
    TintSnapping = 0x8,   // texts tinted by how their pixel snapping came out
    // The font code generates glyph textures even when prepared ones exist
    // (the engine core sets it from the setting "FORCE_GENERATE_FONTS").
    ForceGenerateFonts = 0x8000,
};
} // namespace RenderFlags

// Brackets of named profiling sections (not owned by the renderer).
class IGfxProfilerHook
{
public:
    virtual ~IGfxProfilerHook();
    virtual void BeginSection(const char* name) = 0;
    virtual void EndSection(const char* name) = 0;
};

class IGfxRenderer
{
public:
    virtual ~IGfxRenderer();

    // Factories; each hands out a fresh object.
    virtual std::shared_ptr<IGfxViewport> CreateViewport() = 0;
    virtual std::shared_ptr<IGfxScene2D> CreateScene2D() = 0;
    virtual std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() = 0;
    virtual std::shared_ptr<IGfxRenderTexture> CreateRenderTexture(const std::string& name, int width,
                                                                   int height, bool backup) = 0;
    virtual std::shared_ptr<IGfxText2D> CreateText2D() = 0;
    virtual std::shared_ptr<IGfxImage2D> CreateImage2D() = 0;
    virtual std::shared_ptr<IGfxWideImage2D> CreateWideImage2D() = 0;
    virtual std::shared_ptr<IGfxCustom2D> CreateCustom2D() = 0;
    virtual std::shared_ptr<IGfxAnimatedCustom2D> CreateAnimatedCustom2D() = 0;
    virtual std::shared_ptr<IGfxParticleEmitter2D> CreateParticleEmitter2D() = 0;
    virtual std::shared_ptr<IGfxChart2D> CreateChart2D() = 0;

    // Bytes of textures used in the last frame; 0 without a device.
    virtual uint32_t GetDeviceValue() = 0;
    // Frees pooled buffers nothing references; with flushCache the device's
    // texture cache is emptied too. True.
    virtual bool FreeUnreferenced(bool flushCache) = 0;
    // IRenderer::BlitToWindow when a device exists.
    virtual bool RepaintWindow() = 0;
    // The next frame drawn into the full-screen texture is read back.
    virtual void RequestCapture() = 0;
    // The next frame of the default window is saved as a screenshot.
    virtual void RequestScreenshot() = 0;
    // The next frame of the game's picture is kept as a bitmap (see
    // CGfxRenderer::GetRenderedBitmap).
    virtual void RequestRenderToBitmap() = 0;
    // The image drawn as the software cursor in full screen (kept weakly).
    virtual void SetCursorImage(const std::shared_ptr<IGfxImage2D>& image) = 0;
    virtual void SetCursorOffset(const vec2& offset) = 0;
    // Draws one frame (see the file comment). Always true.
    virtual bool Render() = 0;
    // The type number the renderer runs with (RendererType).
    virtual int GetRendererType() = 0;
    int GetType() { return GetRendererType(); }
    // Replaces the device renderer by one of that type (same type with a
    // device: true, nothing done).
    virtual bool SwitchRenderer(int type) = 0;
    virtual bool GetVSync() = 0;
    // False for the current value or without a device.
    virtual bool SetVSync(bool on) = 0;
    // The image of that name, made and kept when new (a slot image when it
    // cannot be read); no texture is loaded for it. Empty for an empty name.
    virtual std::shared_ptr<IGfxImage> FindImage(const std::string& name) = 0;
    // The font of that name; empty when it cannot be made.
    virtual std::shared_ptr<IGfxFont> FindFont(const std::string& name) = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool SetFullScreen(bool full) = 0;
    virtual std::shared_ptr<IGfxRenderWindow> GetMainRenderWindow() = 0;
    virtual bool SetMainRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window) = 0;
    virtual bool SetFullScreenMode(int frontWidth, int frontHeight, int backWidth, int backHeight) = 0;
    virtual bool GetKeepAspect() = 0;
    virtual bool SetKeepAspect(bool keep) = 0;
    // Full screen with a device: the device default target's size; else false.
    virtual bool GetDisplaySize(int& width, int& height) = 0;
    virtual void SetProfilerHook(IGfxProfilerHook* hook) = 0;
    // Releases every service and the device (see CGfxRenderer::Finalize). True.
    virtual bool Finalize() = 0;
    // Console commands: "switch <gl|dx9|dx10|dx11|null|glsl>" (SwitchRenderer
    // to type 1, 0, 6, 7, -1 or 5; its answer), "fpschart", "vsync",
    // "disable", "enable" (these answer false).
    virtual bool ExecuteCommand(const std::string& command) = 0;
    // Queue one pass (nothing is drawn until Render). An empty target means the
    // default window, an empty viewport the main viewport; false for no scenes.
    virtual bool RenderToTarget(const std::shared_ptr<IGfxRenderTarget>& target,
                                const std::shared_ptr<IGfxViewport>& viewport,
                                const std::shared_ptr<IGfxScene>& scene) = 0;
    virtual bool RenderObjects(const std::shared_ptr<IGfxRenderTarget>& target,
                               const std::shared_ptr<IGfxViewport>& viewport,
                               const std::vector<std::shared_ptr<IGfxScene>>& scenes) = 0;
    virtual std::shared_ptr<IGfxScene2D> GetDebugScene() = 0;
    virtual std::shared_ptr<IGfxRenderWindow> GetDefaultRenderWindow() = 0;
    // Debug texts and lines are for the current frame only.
    virtual void AddDebugTextCentered(const vec2& position, const std::string& text, const color& tint) = 0;
    virtual void AddDebugTextDefault(const std::string& text, const color& tint) = 0;
    virtual void AddDebugLine(const vec2& from, const vec2& to, const color& tint) = 0;
    virtual bool ClearDebugLines() = 0;
    virtual bool EnumDisplayModes(std::vector<SDisplayMode>& modes) = 0;
    virtual bool FindDisplayMode(int width, int height, int adapter, int& outWidth, int& outHeight) = 0;
    // The font manager refreshes every font in use; true.
    virtual bool RefreshFonts() = 0;
    // Fills the slot image of that name with a texture made from 32-bit pixels.
    virtual bool LoadImage(const std::string& name, const uint32_t* pixels, int width, int height) = 0;
    // Releases the texture of the slot image of that name (one LoadImage
    // filled), so that the name can be loaded again; false when no such
    // image holds one.
    virtual bool UnloadImage(const std::string& name) = 0;
    // Empties the render-texture slot image of that name.
    virtual bool UnbindRenderTexture(const std::string& name) = 0;
    virtual bool SetRenderFlags(uint32_t bits, bool on) = 0;
    virtual bool AddRenderFlags(uint32_t bits) = 0;
    virtual bool RemoveRenderFlags(uint32_t bits) = 0;
    virtual bool ToggleRenderFlags(uint32_t bits) = 0;
    // True when any of the bits is set.
    virtual bool HasRenderFlags(uint32_t bits) = 0;
    // The image manager forgets images nobody holds; true.
    virtual bool ReleaseUnusedImages() = 0;
    virtual void ClearScreen(bool clearColor, bool clearDepth) = 0;
    // Milliseconds spent presenting since the last call.
    virtual int TakeEndSceneTime() = 0;
    // Raises the frame's draw cut-off key to (layer << 28 | order); whether it rose.
    virtual bool TrackMaxValue(uint32_t layer, uint32_t order) = 0;
    // The draw-order counter: answers it and adds 1 / sets it.
    virtual int NextId() = 0;
    virtual void SetNextId(int id) = 0;
    virtual bool ReleaseDevice() = 0;
    virtual bool RestoreDevice() = 0;
    // Converts a texture source into the engine's texture container.
    virtual bool ConvertStreamToTtex(const std::shared_ptr<IStreamReader>& reader, bool compress,
                                     std::vector<uint8_t>& output) = 0;
    // Whether the named image holds a texture (loaded for the question).
    virtual bool IsImageValid(const std::string& name) = 0;
};

// One queued pass of a frame.
struct SGfxRenderPass
{
    std::shared_ptr<CGfxRenderTarget> target;
    std::shared_ptr<IGfxViewport> viewport;
    std::vector<std::shared_ptr<IGfxScene>> scenes;
};

// The renderer front end.
class CGfxRenderer final : public IGfxRenderer, public IRendererCallback
{
public:
    CGfxRenderer();
    ~CGfxRenderer() override;
    CGfxRenderer(const CGfxRenderer&) = delete;
    CGfxRenderer& operator=(const CGfxRenderer&) = delete;

    // Keeps the self pointer (process-wide), the host and the core (neither
    // owned); makes the file access, the managers and the pools; starts the
    // device of the type on the host's window at the back-buffer size. No
    // device made: logs "RenderSystem failed to create!" and fails. A device
    // that does not initialise is replaced by the null device (the type is
    // kept); when that fails too, logs "RenderSystem failed to init!" and
    // fails. Then makes the default window, the main viewport and the debug scene.
    bool Initialize(const std::shared_ptr<CGfxRenderer>& self, IHost* host, IKelm* core, int type);
    // Initialises the current device for the host's window (callback, cache
    // budget 66,060,288 bytes, vertical sync, the "__NO_TEX__" placeholder
    // image); on failure logs "RenderSystem failed to init!" and drops the device.
    bool InitLowLevelRenderer();

    // The live renderer; empty before Initialize and after Finalize.
    static std::shared_ptr<CGfxRenderer> GetInstance();
    // The device renderer; empty while there is none.
    std::shared_ptr<IRenderer> GetDeviceRenderer() const { return m_device; }
    IHost* GetHost() const { return m_host; }
    IKelm* GetEngineCore() const { return m_core; }
    // What the engine core answers; false or empty without a core.
    bool GetFontDesc(const std::string& name, SFontDesc& out) const;
    std::shared_ptr<IKelmAtlasManager> GetAtlasManager() const;
    std::shared_ptr<IFileSystem> GetFileSystem() const;
    std::shared_ptr<IKelmImageParser> CreateImageParser() const;
    std::shared_ptr<CGfxImageManager> GetImageManager() const { return m_images; }
    std::shared_ptr<CGfxFontManager> GetFontManager() const { return m_fonts; }
    std::shared_ptr<CGfxVertexBufferManager> GetVertexPool() const { return m_vertexPool; }
    std::shared_ptr<CGfxIndexBufferManager> GetIndexPool() const { return m_indexPool; }
    std::shared_ptr<CGfxViewport> GetMainViewport() const { return m_mainViewport; }
    void BeginProfile(const char* name);
    void EndProfile(const char* name);

    // Render targets that asked to be drawn this frame.
    void EnqueueTarget(const std::shared_ptr<CGfxRenderTarget>& target);

    // CGfxRenderer's own operations.
    // IRenderer::ReadRenderTarget at the back-buffer size; false without a device.
    virtual bool CaptureFrame();
    // Saves the device's current render target, cut to width x height from the
    // top left, as a 24-bit BMP: to the given path when one is given,
    // otherwise "Screenshot%03d.bmp" (the first free of 000..998) in the
    // screenshot folder, written durably (see GfxScreenshot.h). False, with a
    // logged warning, without a device or target, for an odd target size or
    // when the frame cannot be read; false, logged as an error, when the file
    // cannot be written (what the path held stays).
    virtual bool SaveScreenshot(int width, int height, const std::string& path = std::string());
    // The 32x32 "NO TEX" placeholder, made on first use while a device exists.
    virtual std::shared_ptr<ITexture> GetNoTexture();
    // One debug text at (x, y), or stacked on the left for (0xFFFF, 0xFFFF);
    // at most 80 per frame.
    virtual void AddDebugText(const std::string& text, const color& tint, uint16_t x, uint16_t y);
    // A user handle on the image of that name (made when new): its textures
    // stay loaded while a handle lives.
    virtual std::shared_ptr<CGfxImage> GetImage(const std::string& name);
    virtual std::shared_ptr<CGfxFont> GetFont(const std::string& name);
    // Draws every queued pass of one target.
    virtual void RenderTargetFrame(const std::shared_ptr<CGfxRenderTarget>& target);

    // The folder screenshots go to when no path is given: the user's pictures
    // folder (XDG_PICTURES_DIR, else ~/Pictures when it exists), else the
    // working folder. Settable for tests; empty restores the default.
    void SetScreenshotFolder(const std::string& folder) { m_screenshotFolder = folder; }
    std::string GetScreenshotFolder() const;

    // IRendererCallback: event 1 (device reset) refreshes fonts and images in
    // use and releases and restores every loaded drawable's device data.
    void OnDeviceEvent(int event) override;
    // The device's profiling scopes go to the profiler hook.
    void OnRenderProfileScope(const char* name) override;

    // IGfxRenderer
    std::shared_ptr<IGfxViewport> CreateViewport() override;
    std::shared_ptr<IGfxScene2D> CreateScene2D() override;
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override;
    std::shared_ptr<IGfxRenderTexture> CreateRenderTexture(const std::string& name, int width, int height,
                                                           bool backup) override;
    std::shared_ptr<IGfxText2D> CreateText2D() override;
    std::shared_ptr<IGfxImage2D> CreateImage2D() override;
    std::shared_ptr<IGfxWideImage2D> CreateWideImage2D() override;
    std::shared_ptr<IGfxCustom2D> CreateCustom2D() override;
    std::shared_ptr<IGfxAnimatedCustom2D> CreateAnimatedCustom2D() override;
    std::shared_ptr<IGfxParticleEmitter2D> CreateParticleEmitter2D() override;
    std::shared_ptr<IGfxChart2D> CreateChart2D() override;
    uint32_t GetDeviceValue() override;
    bool FreeUnreferenced(bool flushCache) override;
    bool RepaintWindow() override;
    void RequestCapture() override { m_captureRequest = true; }
    void RequestScreenshot() override { m_screenshotRequest = true; }
    // A screenshot is asked for the next frame.
    bool IsScreenshotRequested() const { return m_screenshotRequest; }
    void RequestRenderToBitmap() override { m_renderToBitmapRequest = true; }
    bool IsRenderToBitmapRequested() const { return m_renderToBitmapRequest; }
    // The frame kept for the last render-to-bitmap request: the game's
    // picture (the default window's target; in full screen the texture the
    // game is drawn into), 4 bytes a pixel (blue, green, red, alpha), rows
    // from the top. Empty until a request was served; a frame that cannot be
    // read back (no device, a device without read-back) serves the request
    // with an empty bitmap, logged.
    struct SRenderedBitmap
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        // Frames rendered to a bitmap so far (each request served counts).
        uint32_t serial = 0;
    };
    const SRenderedBitmap& GetRenderedBitmap() const { return m_renderedBitmap; }
    void SetCursorImage(const std::shared_ptr<IGfxImage2D>& image) override;
    void SetCursorOffset(const vec2& offset) override { m_cursorOffset = offset; }
    std::shared_ptr<IGfxImage2D> GetCursorImage() const { return m_cursorImage.lock(); }
    const vec2& GetCursorOffset() const { return m_cursorOffset; }
    bool Render() override;
    int GetRendererType() override { return m_type; }
    bool SwitchRenderer(int type) override;
    bool GetVSync() override { return m_vsync; }
    bool SetVSync(bool on) override;
    std::shared_ptr<IGfxImage> FindImage(const std::string& name) override;
    std::shared_ptr<IGfxFont> FindFont(const std::string& name) override;
    bool IsFullScreen() override { return m_fullScreen; }
    bool SetFullScreen(bool full) override;
    std::shared_ptr<IGfxRenderWindow> GetMainRenderWindow() override;
    bool SetMainRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window) override;
    bool SetFullScreenMode(int frontWidth, int frontHeight, int backWidth, int backHeight) override;
    bool GetKeepAspect() override { return m_keepAspect; }
    bool SetKeepAspect(bool keep) override
    {
        m_keepAspect = keep;
        return true;
    }
    bool GetDisplaySize(int& width, int& height) override;
    void SetProfilerHook(IGfxProfilerHook* hook) override { m_profiler = hook; }
    bool Finalize() override;
    bool ExecuteCommand(const std::string& command) override;
    bool RenderToTarget(const std::shared_ptr<IGfxRenderTarget>& target,
                        const std::shared_ptr<IGfxViewport>& viewport,
                        const std::shared_ptr<IGfxScene>& scene) override;
    bool RenderObjects(const std::shared_ptr<IGfxRenderTarget>& target,
                       const std::shared_ptr<IGfxViewport>& viewport,
                       const std::vector<std::shared_ptr<IGfxScene>>& scenes) override;
    std::shared_ptr<IGfxScene2D> GetDebugScene() override;
    std::shared_ptr<IGfxRenderWindow> GetDefaultRenderWindow() override;
    void AddDebugTextCentered(const vec2& position, const std::string& text, const color& tint) override;
    void AddDebugTextDefault(const std::string& text, const color& tint) override;
    void AddDebugLine(const vec2& from, const vec2& to, const color& tint) override;
    bool ClearDebugLines() override;
    bool EnumDisplayModes(std::vector<SDisplayMode>& modes) override;
    bool FindDisplayMode(int width, int height, int adapter, int& outWidth, int& outHeight) override;
    bool RefreshFonts() override;
    bool LoadImage(const std::string& name, const uint32_t* pixels, int width, int height) override;
    bool UnloadImage(const std::string& name) override;
    bool UnbindRenderTexture(const std::string& name) override;
    bool SetRenderFlags(uint32_t bits, bool on) override;
    bool AddRenderFlags(uint32_t bits) override;
    bool RemoveRenderFlags(uint32_t bits) override;
    bool ToggleRenderFlags(uint32_t bits) override;
    bool HasRenderFlags(uint32_t bits) override;
    bool ReleaseUnusedImages() override;
    void ClearScreen(bool clearColor, bool clearDepth) override;
    int TakeEndSceneTime() override;
    bool TrackMaxValue(uint32_t layer, uint32_t order) override;
    int NextId() override { return m_nextId++; }
    void SetNextId(int id) override { m_nextId = id; }
    bool ReleaseDevice() override { return SwitchRenderer(RendererType::Null); }
    bool RestoreDevice() override { return SwitchRenderer(m_configuredType); }
    bool ConvertStreamToTtex(const std::shared_ptr<IStreamReader>& reader, bool compress,
                             std::vector<uint8_t>& output) override;
    bool IsImageValid(const std::string& name) override;

    // The size the game renders at, given to the device.
    static constexpr int kBackBufferWidth = 1024;
    static constexpr int kBackBufferHeight = 768;
    // Debug texts drawn per frame at most.
    static constexpr uint32_t kMaxDebugTexts = 80;

    // What the frame's debug bookkeeping holds (tests and the overlay).
    struct SDebugLine
    {
        vec2 from;
        vec2 to;
        color tint;
    };
    const std::vector<SDebugLine>& GetDebugLines() const { return m_debugLines; }
    uint32_t GetDebugTextsUsed() const { return m_debugTextsUsed; }
    // The texts of the entries in use (of every pool entry with wholePool).
    std::vector<std::string> GetDebugTexts(bool wholePool = false) const;
    // The mean frame rate of the frame-time ring (microseconds per frame; a
    // time of 0 counts as 0.02 s).
    static float AverageFps(const std::vector<float>& frameTimes);
    // The frame-time ring (microseconds per frame) and its write index.
    const std::vector<float>& GetFrameTimes() const { return m_frameTimes; }
    uint32_t GetFrameTimeIndex() const { return m_frameTimeIndex; }
    uint32_t GetDrawCutOff() const { return m_cutOff; }
    // The debug scene's own meshes: the debug lines (made on the first frame
    // with lines), the frame-rate chart (made by Initialize) and the grey
    // test strip (made on the first frame with the layer darkening view).
    const std::shared_ptr<IGfxCustom2D>& GetDebugLineMesh() const { return m_debugLineMesh; }
    const std::shared_ptr<IGfxCustom2D>& GetFpsChartMesh() const { return m_fpsChartMesh; }
    const std::shared_ptr<IGfxCustom2D>& GetGreyStripMesh() const { return m_greyStripMesh; }

    // The size of the game's picture on a display in full screen: with the
    // aspect kept, as tall as the display and round(height * back aspect)
    // wide when the display is wider than the back buffer, else as wide as
    // the display and round(width / back aspect) tall; without it, the display.
    static void FitPicture(int backWidth, int backHeight, int displayWidth, int displayHeight, bool keepAspect,
                           int& width, int& height);
    // The display mode FindDisplayMode picks from a list: widest first, then
    // tallest, the first within width x height on the adapter (refresh rates
    // not looked at); false, nothing written, without one.
    static bool ChooseDisplayMode(std::vector<SDisplayMode> modes, int width, int height, int adapter,
                                  int& outWidth, int& outHeight);
    // The full-screen set (empty while windowed): the render texture the game
    // is drawn into, and the image that shows it scaled on the window.
    std::shared_ptr<IGfxRenderTexture> GetFullScreenTexture() const { return m_fullScreenTexture; }
    std::shared_ptr<IGfxImage2D> GetFullScreenImage() const { return m_fullScreenImage; }
    std::shared_ptr<IGfxImage2D> GetFullScreenCursor() const { return m_fullScreenCursor; }

private:
    struct SDebugText;

    bool DoResetRenderer(int normalisedType);
    // Makes / drops the full-screen render texture, scene and images.
    void CreateFullScreenSet();
    void ReleaseFullScreenSet();
    // Render's full-screen step: the game's passes go to the full-screen
    // texture, the window shows it scaled, the cursor is drawn unscaled.
    void PrepareFullScreenFrame();
    void FreeResources();
    void ReloadResources();
    void PrepareDebugOutput();
    // The statistics overlay: 19 texts at the right of the current target.
    void AddStatisticsTexts();
    // With the statistics and the chart flags: the chart's lines and "Avg Fps %d" below it.
    void UpdateFpsChart();
    void MakeFpsChart();
    void UpdateDebugLines();
    void UpdateGreyStrip();
    void ReleaseDebugMeshes();
    void StoreFrameTime();
    // Reads the current device target into the rendered bitmap.
    void KeepRenderedBitmap();

    std::weak_ptr<CGfxRenderer> m_self;
    IHost* m_host = nullptr;
    IKelm* m_core = nullptr;
    int m_type = RendererType::Null;
    int m_configuredType = RendererType::Null;
    std::shared_ptr<IRenderer> m_device;
    std::shared_ptr<CGfxFileSystem> m_fileSystem;
    std::shared_ptr<CGfxImageManager> m_images;
    std::shared_ptr<CGfxFontManager> m_fonts;
    std::shared_ptr<CGfxVertexBufferManager> m_vertexPool;
    std::shared_ptr<CGfxIndexBufferManager> m_indexPool;
    std::vector<std::weak_ptr<CGfxRenderTarget>> m_targetQueue;
    std::weak_ptr<CGfxRenderWindow> m_mainWindow;
    bool m_fullScreen = false;
    bool m_keepAspect = true;
    int m_backWidth = kBackBufferWidth;
    int m_backHeight = kBackBufferHeight;
    int m_frontWidth = kBackBufferWidth;
    int m_frontHeight = kBackBufferHeight;
    IGfxProfilerHook* m_profiler = nullptr;
    std::weak_ptr<IGfxImage2D> m_cursorImage;
    bool m_captureRequest = false;
    bool m_screenshotRequest = false;
    bool m_renderToBitmapRequest = false;
    SRenderedBitmap m_renderedBitmap;
    bool m_renderEnabled = true;
    std::shared_ptr<CGfxScene2D> m_debugScene;
    vec2 m_cursorOffset;
    bool m_vsync = true;
    std::vector<SGfxRenderPass> m_passes;
    std::shared_ptr<CGfxRenderWindow> m_defaultWindow;
    std::shared_ptr<CGfxViewport> m_mainViewport;
    std::shared_ptr<ITexture> m_noTexture;
    int m_nextId = 0;
    std::vector<float> m_frameTimes;
    uint32_t m_frameTimeIndex = 0;
    uint64_t m_previousCounter = 0;
    std::vector<SDebugText> m_debugTexts;
    uint32_t m_debugTextsUsed = 0;
    std::vector<SDebugLine> m_debugLines;
    std::shared_ptr<IGfxCustom2D> m_debugLineMesh;
    std::shared_ptr<IGfxCustom2D> m_fpsChartMesh;
    std::shared_ptr<IGfxCustom2D> m_greyStripMesh;
    bool m_lowLevelInitialised = false;
    // A device reset happened during the current frame.
    bool m_deviceRestored = false;
    int m_endSceneTime = 0;
    uint32_t m_cutOff = 0;
    std::string m_screenshotFolder;
    std::shared_ptr<IGfxRenderTexture> m_fullScreenTexture;
    std::shared_ptr<CGfxScene2D> m_fullScreenScene;
    std::shared_ptr<IGfxImage2D> m_fullScreenImage;
    std::shared_ptr<IGfxImage2D> m_fullScreenCursor;
};

// Makes the renderer and initialises it with the host, the core and the type;
// empty when that fails (the engine then runs without a renderer).
std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, IKelm* core, int type);
} // namespace Tarvo
