#pragma once
// The Direct3D 9 device renderer (renderer type 0): cD3D9BaseRenderer makes the
// device for the game window, runs the frame (BeginScene, Clear, draws,
// EndScene and present), binds render targets, creates the device resources
// and sends render states; cD3D9Renderer adds the fixed-function texture
// stages and lighting.
//
// What it guarantees beyond IRenderer:
// - Init logs the capability block ("Direct3D 9 Info:" ...), the adapter block
//   and the display modes; every failed creation step is logged and answers
//   false, so the front end can fall back to the null renderer.
// - Every state the engine keeps (all stages' samplers and stage states, the
//   render states, transforms and viewport) is sent to the device once at
//   Init; afterwards only differences are sent, just before a draw or a clear.
// - BeginScene binds the current render target (a render texture too), not
//   always the window, and opens the scene on it.
// - Every Direct3D call whose result matters goes through CheckDXCall, which
//   logs "DirectX error in function '%s', line %d  (file %s)"; a failed call
//   never stops the frame.
//
// Device loss and reset:
// - BeginScene asks the device up to five times whether it can draw. A device
//   waiting for a reset is reset (ChangePresentPars) in the same call; a lost
//   device frees every object that does not survive a reset (FreeD3DData with
//   managed objects kept) and the frame draws nothing: BeginScene answers true
//   with the lock released and EndScene false. Five failed resets make
//   BeginScene answer false; the next frame tries again. Nothing spins.
// - A reset frees every default-pool object first (render windows, render
//   textures, the memory surface, the query, every binding), so the device
//   accepts it; afterwards ReloadResources remakes the windows and render
//   textures, re-sends every state, and tells the front end (OnDeviceEvent(1))
//   exactly once per successful reset. Managed textures and buffers keep their
//   content and are never read again.
// - A changed or vanished adapter (name or monitor) sets IsResetRequested: the
//   front end then makes a new renderer; BeginScene fails while it is set.
// - Full screen, the back-buffer size and vertical sync change through a
//   reset. Full-screen sizes snap to the largest 60 Hz mode not above the
//   request. A failed switch puts the windowed flag back.
// - Render textures with backup on copy every finished scene into a managed
//   texture registered under their name, so their picture survives a reset.
//
// The window snapshot of desktop composition needs the composition module,
// which this platform does not have: ReadRenderTarget and BlitToWindow answer
// false and never touch the window.
//
// Threads: the frame, the states and the draws belong to the thread that
// called Init. Resource creation may run on any thread: the device work runs
// outside the renderer lock, the books' updates under it.
#include "platform/d3d9/D3d9.h"
#include "render/RendererCommon.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class cD3D9RenderTarget;
class cD3D9Texture;

// Loads the device module and makes a Direct3D 9 device renderer; empty when
// the module cannot be loaded.
std::shared_ptr<IRenderer> CreateD3D9Renderer();

class cD3D9BaseRenderer : public cRendererCommon, public IStateSink
{
public:
    cD3D9BaseRenderer();
    ~cD3D9BaseRenderer() override;

    // IRenderer, device part
    bool Init(const OsData* window, int width, int height) override;
    bool Shutdown() override;
    bool EnumDisplayModes(std::vector<SDisplayMode>& modes) override;
    bool SetHalfPixelOffset(bool enable) override;
    // Full screen on or off through a reset (full-screen sizes snapped to a
    // 60 Hz mode); answers the full-screen state before the call.
    bool SetFullScreen(bool full, int width, int height) override;
    // SetFullScreen at the present back-buffer size.
    bool SwitchFullScreen(bool full) override;
    // Vertical sync through a reset; false, nothing changed, without
    // D3DPRESENT_INTERVAL_ONE; else the previous setting.
    bool SetVSync(bool enable) override;
    int GetRendererType() override { return 0; }
    bool IsFullScreen() override;
    void Clear(bool color, bool depth) override;
    bool BeginScene() override;
    bool EndScene() override;
    void RenderIndexed(int kind, int baseVertex, int vertexCount, int startIndex, int primitiveCount) override;
    void RenderIndexed(int kind, int baseVertex, int vertexCount) override;
    void Render(int kind, int startVertex, int primitiveCount) override;
    void Render(int kind) override;
    std::shared_ptr<IVertexDef> CreateVertexDef(int format) override;
    std::shared_ptr<IVertexBuffer> CreateVertexBuffer(int format, int count) override;
    std::shared_ptr<IVertexBuffer> CreateVertexBuffer(const std::shared_ptr<IVertexDef>& definition,
                                                      int count) override;
    std::shared_ptr<IIndexBuffer> CreateIndexBuffer(int count, bool indices32) override;
    std::shared_ptr<IRenderTarget> CreateRenderWindow(const OsData* window) override;
    std::shared_ptr<IRenderTarget> CreateRenderTexture(int width, int height, const char* name) override;
    // A managed 32-bit texture of the size without pixels, named as given
    // (a generated name when empty), registered under its name and kept in
    // the resource list; empty when the device refuses it. The backups of
    // render textures are made so.
    std::shared_ptr<cD3D9Texture> CreateEmptyTexture(int width, int height, const std::string& name);
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }

    // IStateSink: the flush's differences, sent through the Do setters.
    void ApplyState(RenderStateId state, uint8_t stage, const SRenderState& pending) override;

    // True for a successful result; otherwise logs the Direct3D error with the
    // calling operation, line and file, and answers false.
    static bool CheckDXCall(D3d9::HRESULT result, const char* file, const char* function, int line);

    D3d9::IDirect3DDevice9* GetDevice() const { return m_device; }
    bool IsDeviceReady() const { return m_deviceReady; }
    const D3d9::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }

    // Resource services of the back end.
    // Applies the layout when it differs from the bound one (SetFVF).
    virtual bool BindVertexDef(IVertexDef* definition);
    // The bound target becomes the current render target when target was bound.
    virtual void OnRenderTargetReleased(cD3D9RenderTarget* target);
    // Clears every stage the texture is bound to, on the device and in the books.
    virtual void UnbindTexture(cD3D9Texture* texture);
    // Makes the main window target when there is no current target, then
    // (re)creates the current target's surfaces at the back-buffer size.
    virtual void RecreateDefaultWindow();
    // The cached system-memory surface of that format and size (made when
    // missing or different; logs "Creating new mem surface"); owned by the
    // renderer; null without a device.
    D3d9::IDirect3DSurface9* GetMemorySurface(D3d9::D3DFORMAT format, uint32_t width, uint32_t height);

    // Device loss and reset.
    // Frees what a reset needs freed ("FreeD3DData"): the current target's
    // surfaces, the memory surface, the query, every binding, and every
    // registered resource except, with keepManaged, the managed ones.
    virtual void FreeD3DData(bool keepManaged);
    // FreeD3DData(true), then IDirect3DDevice9::Reset with the parameters; on
    // success the parameters (completed by the device) are kept, the resources
    // reloaded, the adapter marked valid and the reset request cleared; on
    // failure "needs reload" is set and the adapter checked.
    virtual bool ChangePresentPars(const D3d9::D3DPRESENT_PARAMETERS& parameters);
    // Nothing unless the device is ready: remakes the default window, tells the
    // callback (OnDeviceEvent(1)), re-sends every state, the viewport and the
    // transforms, remakes every render window and render texture, the query.
    // The viewport goes again where it fits the device's target (after a
    // reset the back buffer, which may have shrunk); else the whole target.
    virtual void ReloadResources();
    // 0 the adapter is the one the device was made on, 1 changed (sets the
    // reset request), 2 no adapter at all. Errors are logged.
    virtual int ValidateAdapter();
    // Stores the back-buffer size (snapped in full screen) and resets the
    // device; false when the device is not ready (the size waits for the next
    // reset) or the reset failed. The same size: true at once.
    virtual bool ResizeBackBuffer(int width, int height);
    bool NeedsReload() const { return m_needsReload; }
    int GetAdapterState() const { return m_adapterState; }

protected:
    cTexture* MakeDeviceTexture() override;

    // Makes the viewport last sent the device's whole target when it does not
    // fit inside it.
    void FitViewportToDeviceTarget();

    // Sent once when Init has made the device: the first stage states.
    virtual void InitStageStates() = 0;

    // The Do setters: translate, send (checked), and note that the device moved.
    virtual void DoSetRenderTarget(const std::shared_ptr<IRenderTarget>& target);
    virtual void DoSetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture);
    virtual bool DoSetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer);
    virtual bool DoSetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer);
    virtual void DoEnableAlphaBlend(bool enable);
    virtual void DoEnableAlphaTest(bool enable);
    virtual void DoEnableZBuffer(bool enable);
    virtual void DoEnableZWrite(bool enable);
    virtual void DoSetDrawMode(int mode);
    virtual void DoSetCullMode(int mode);
    virtual void DoSetAlphaCmpFunc(int func);
    virtual void DoSetAlphaRefVal(float value);
    virtual void DoSetTextureWrapU(uint8_t stage, int mode);
    virtual void DoSetTextureWrapV(uint8_t stage, int mode);
    virtual void DoSetMinFilter(uint8_t stage, int filter);
    virtual void DoSetMagFilter(uint8_t stage, int filter);
    virtual void DoSetViewTransform(const matrix4& value);
    virtual void DoSetProjTransform(const matrix4& value);
    virtual void DoSetWorldTransform(const matrix4& value);
    virtual bool DoSetViewport(int x, int y, int width, int height);
    virtual void DoSetSrcBlend(int factor);
    virtual void DoSetDstBlend(int factor);
    virtual void DoSetBlendOp(int operation);
    virtual void DoSetClearColor(const color& value);
    virtual void DoSetBlendColor(const color& value);
    virtual void DoSetAmbientColor(const color& value);
    // Stage states and lighting (cD3D9Renderer).
    virtual void DoEnableLightening(bool enable) = 0;
    virtual void DoSetTexCoordsIndex(uint8_t stage, uint8_t index) = 0;
    virtual void DoEnableStage(uint8_t stage, bool enable) = 0;
    virtual void DoSetColorOp(uint8_t stage, int operation) = 0;
    virtual void DoSetAlphaOp(uint8_t stage, int operation) = 0;
    virtual void DoSetColorArg(uint8_t stage, uint8_t index, int argument) = 0;
    virtual void DoSetAlphaArg(uint8_t stage, uint8_t index, int argument) = 0;
    virtual void DoSetStageConstColor(uint8_t stage, const color& value) = 0;

    // Hooks of the cooperative-level check in BeginScene: a device that may now
    // be reset (answers whether it was), and a lost device.
    virtual bool OnDeviceNotReset();
    virtual void OnDeviceLost();

    D3d9::IDirect3DDevice9* m_device = nullptr;
    D3d9::D3DCAPS9 m_caps{};
    bool m_deviceReady = false;
    bool m_stageConstantSupported = false;

private:
    bool CreateD3D();
    bool CreateDevice(D3d9::DWORD flags, D3d9::UINT adapter, D3d9::D3DDEVTYPE type);
    void SelectDeviceInitMode(D3d9::DWORD& flags, D3d9::UINT& adapter, D3d9::D3DDEVTYPE& type);
    void CheckDisplayModes();
    void LogCapabilities();
    void LogAdapter();
    bool Draw(int kind, int first, int primitiveCount, bool indexed, bool whole, int baseVertex, int vertexCount);
    void ReleaseDevice();

    struct SMode
    {
        uint16_t width = 0;
        uint16_t height = 0;
        uint16_t refresh = 0;
    };
    // Modes of the adapter in X8R8G8B8, by refresh rate descending, then width
    // and height ascending.
    static void EnumAdapterModes(D3d9::IDirect3D9* direct3d, D3d9::UINT adapter, std::vector<SMode>& modes);

    // The largest 60 Hz mode within width x height (mode list scanned from its
    // end); the size unchanged without one.
    void SnapToDisplayMode(int& width, int& height) const;

    std::recursive_mutex m_lock;
    bool m_needsReload = false;
    int m_adapterState = 0;
    D3d9::IDirect3D9* m_direct3d = nullptr;
    void* m_window = nullptr;
    D3d9::UINT m_adapter = 0;
    std::string m_adapterName;
    D3d9::HMONITOR m_monitor = 0;
    D3d9::D3DPRESENT_PARAMETERS m_presentParameters{};
    D3d9::IDirect3DQuery9* m_resourceQuery = nullptr;
    // The material given to the device at Init, given again after a reset.
    D3d9::D3DMATERIAL9 m_material{};
    D3d9::D3DDEVINFO_RESOURCEMANAGER m_resourceStats{};
    std::shared_ptr<IRenderTarget> m_boundTarget;
    std::vector<SMode> m_modes;
    D3d9::IDirect3DSurface9* m_memorySurface = nullptr;
    D3d9::D3DVIEWPORT9 m_deviceViewport{};
    bool m_halfPixelOffset = false;
    bool m_depthBuffer = false;
    // What the device has bound (not owned): textures per stage, the vertex
    // layout and the buffers.
    cD3D9Texture* m_boundTextures[kMaxTextureStages] = {};
    IVertexDef* m_boundVertexDef = nullptr;
    IVertexBuffer* m_boundVertexBuffer = nullptr;
    IIndexBuffer* m_boundIndexBuffer = nullptr;
};

class cD3D9Renderer : public cD3D9BaseRenderer
{
public:
    cD3D9Renderer() = default;
    ~cD3D9Renderer() override;

    // The device (base Init), then lighting off, then the composition check:
    // without the composition module (always so on this platform) the window
    // snapshot stays unavailable.
    bool Init(const OsData* window, int width, int height) override;
    // The window snapshot: false unless composition was found at Init.
    bool ReadRenderTarget(int width, int height) override;
    bool BlitToWindow() override;
    bool IsCompositionEnabled() const { return m_compositionEnabled; }

protected:
    void InitStageStates() override;
    void DoEnableLightening(bool enable) override;
    void DoSetTexCoordsIndex(uint8_t stage, uint8_t index) override;
    void DoEnableStage(uint8_t stage, bool enable) override;
    void DoSetColorOp(uint8_t stage, int operation) override;
    void DoSetAlphaOp(uint8_t stage, int operation) override;
    void DoSetColorArg(uint8_t stage, uint8_t index, int argument) override;
    void DoSetAlphaArg(uint8_t stage, uint8_t index, int argument) override;
    void DoSetStageConstColor(uint8_t stage, const color& value) override;

private:
    bool m_compositionEnabled = false;
};
} // namespace Tarvo
